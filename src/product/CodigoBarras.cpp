/*
 * Fills a product's barcode from its registered EAN contract and computes GTIN check digits
 * locally. GeraCodigoBarras runs only when the VALIDAR_EAN_PRODUTO configuration is 1. It finds
 * the contract whose product range holds the code, appends the code's last three digits, asks a
 * server function for the check digit, and writes the result to the product row's CODIGO_BARRA.
 * digitoVerificadorGtin makes the same kind of check without the database.
 */
#include "product/CodigoBarras.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"

namespace korva::produto {

namespace {

bool soDigitos(const QString& texto) {
    // Empty text does not count as a number.
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The code as formatted by "000" (a number, at least three digits), of which
// only the last three characters enter the barcode. Text arithmetic: a long
// code must not overflow.
QString referenciaDoItem(const QString& codigo) {
    QString numero = codigo;
    // Leading zeros are stripped but one digit is always kept. "0012345" becomes "12345" and gives
    // "345"; "7" gives "007"; "0" gives "000".
    while (numero.size() > 1 && numero.startsWith(u'0'))
        numero.remove(0, 1);
    return numero.rightJustified(3, u'0').right(3);
}

} // namespace

void GeraCodigoBarras(db::Query& produto, const std::function<void()>& focaCodigo) {
    db::Database& database = *produto.database();
    if (module::RetornaParametroConfiguracao(database, QStringLiteral("VALIDAR_EAN_PRODUTO"))
            .toInt() != 1)
        return;
    db::Field& barra = produto.fieldByName(QStringLiteral("CODIGO_BARRA"));
    // An existing barcode is kept, except on an inserted row, where it is always regenerated.
    if (!barra.isNull() && produto.state() != db::DataSetState::Insert) return;

    const QString codigo =
        produto.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().trimmed();
    if (!soDigitos(codigo))
        throw db::Error(QStringLiteral("O código do produto \"") + codigo +
                        QStringLiteral("\" não é um número: o código de barras não pode ser "
                                       "gerado pelo contrato EAN."));

    // Overlapping contracts: the one whose range starts last (the narrowest
    // inside a wider one) wins, then the oldest registered.
    db::Consulta contrato(
        database,
        {QStringLiteral("SELECT /*PRG# 1737*/ * FROM KORVA_MAT.EAN_HOMOLOGADO EH"),
         QStringLiteral(" WHERE EH.FAIXA_PRODUTO_INICIAL <= :CODIGO_PRODUTO"),
         QStringLiteral("   AND EH.FAIXA_PRODUTO_FINAL   >= :CODIGO_PRODUTO"),
         QStringLiteral(" ORDER BY EH.FAIXA_PRODUTO_INICIAL DESC, EH.ID_EAN_HOMOLOGADO")});
    // The code is bound as text and compared against the range columns.
    contrato.bind(QStringLiteral("CODIGO_PRODUTO"), codigo);
    contrato->open();
    if (contrato->isEmpty()) {
        ui::mostraMensagem(QStringLiteral("Contrato EAN não encontrado para o código do produto!"),
                           ui::tituloDoTipo(ui::Icone::Informacao), ui::Icone::Informacao);
        if (focaCodigo) focaCodigo();
        // The user has already seen the message and the focus has moved, so the abort carries no
        // text of its own.
        throw db::SilentAbort();
    }
    const QString base = contrato->fieldByName(QStringLiteral("CONTRATO")).asString().trimmed() +
                         referenciaDoItem(codigo);

    db::Consulta digito(database, {QStringLiteral(" SELECT /*PRG# 1737*/ "
                                                  "KORVA.GERA_DIGITO_BARCODE(:P_TIPO, :P_BARCODE) "
                                                  "DIGITO ")});
    // Requests a 13-digit barcode check digit.
    digito.bind(QStringLiteral("P_TIPO"), 13);
    digito.bind(QStringLiteral("P_BARCODE"), base);
    const QVariant valor = digito.primeiroValor();
    if (valor.isNull())
        throw db::Error(QStringLiteral("Não foi possível calcular o dígito verificador do código "
                                       "de barras ") +
                        base + QStringLiteral("."));
    // The barcode is the contract, then the three-digit reference, then the digit.
    barra.setValue(base + valor.toString());
}

std::optional<int> digitoVerificadorGtin(const QString& codigo) {
    const qsizetype n = codigo.size();
    // Accepts only the GTIN-8, 12, 13 and 14 lengths. The last digit is the check position and is
    // excluded from the sum.
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(codigo)) return std::nullopt;
    int soma = 0;
    // Weights 3 and 1 alternate from the digit left of the check digit.
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += codigo.at(i).digitValue() * peso;
    // The outer % 10 turns a sum that is already a multiple of 10 into 0 instead of 10.
    return (10 - soma % 10) % 10;
}

} // namespace korva::produto
