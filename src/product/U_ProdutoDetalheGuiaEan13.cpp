/*
 * Manages the barcodes (GTINs) registered for a product and the dialog that edits one of them.
 * GtinsDoProduto keeps a query of the product's rows in KORVA_VEN.PRODUTO_EAN, follows the product
 * master query, fills key fields on each insert and writes inserts, edits and deletes back by row
 * id. The dialog binds company, barcode and standard controls to a data source, shows the company
 * name and proposes the product's own barcode for new rows. Before saving, it checks length,
 * digits and check digit for the GTIN standards, and aborts silently after showing a message.
 */
#include "U_ProdutoDetalheGuiaEan13.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/Query.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"
#include "product/CodigoBarras.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace korva::produto {

using namespace korva::ui;

namespace {

// Lists the product's barcodes. A null standard is shown as UI, and because the CASE tests the raw
// column, it is also described as Uso Interno.
const char SqlEan13[] =
    R"(SELECT /*PRG# 1737*/ id_produto_ean, sequencial_produto, codigo_empresa, empresa, codigo_ean,
       COALESCE(padrao, 'UI' ) padrao,
       CASE padrao WHEN '8' THEN 'GTIN-8' WHEN '12' THEN 'GTIN-12' WHEN '13' THEN 'GTIN-13'
                   WHEN '14' THEN 'GTIN-14' ELSE 'Uso Interno' END descricao_padrao
  FROM korva_ven.produto_ean
 WHERE sequencial_produto = :sequencial_produto)";

// Fixed list of standards for the combo. Ordering by description puts 'GTIN-08' before 'GTIN-12'
// because of the zero padding, and puts 'Uso Interno' last.
const char SqlPadroes[] = R"(SELECT /*PRG# 1737*/ codigo, descricao
  FROM (VALUES ('UI', 'Uso Interno'), ('8', 'GTIN-08'), ('12', 'GTIN-12'),
               ('13', 'GTIN-13'), ('14', 'GTIN-14')) p (codigo, descricao)
 ORDER BY descricao)";

// True when every character is a digit or one of the control characters 8, 13 or 27. An empty
// string yields true, so callers check the length first.
bool soDigitos(const QString& texto) {
    for (const QChar c : texto)
        if ((c < u'0' || c > u'9') && c != QChar(8) && c != QChar(13) && c != QChar(27))
            return false;
    return true;
}

} // namespace

// Q_EAN13 and DS_EAN13 are parented to pai, while the update statements live in upd_, which
// Q_EAN13 only points to.
GtinsDoProduto::GtinsDoProduto(db::Database& database, db::Query& produto, QObject* pai)
    : produto_(produto), upd_(std::make_unique<db::UpdateSql>()) {
    Q_EAN13 = new db::Query(&database, pai);
    Q_EAN13->setObjectName(QStringLiteral("Q_EAN13"));
    Q_EAN13->setSql(QString::fromUtf8(SqlEan13));
    Q_EAN13->pageSize = 0;
    upd_->insertSql = {
        QStringLiteral("INSERT /*PRG# 1737*/ INTO KORVA_VEN.PRODUTO_EAN"),
        QStringLiteral(
            "  (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, EMPRESA, CODIGO_EAN, "
            "PADRAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_PRODUTO_EAN, :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA, :EMPRESA, "
                       ":CODIGO_EAN, :PADRAO)")};
    // The WHERE uses the old id, so an edit that changes ID_PRODUTO_EAN still finds its row.
    upd_->modifySql = {QStringLiteral("UPDATE /*PRG# 1737*/ KORVA_VEN.PRODUTO_EAN"),
                       QStringLiteral("   SET ID_PRODUTO_EAN = :ID_PRODUTO_EAN,"),
                       QStringLiteral("       SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,"),
                       QStringLiteral("       CODIGO_EMPRESA = :CODIGO_EMPRESA,"),
                       QStringLiteral("       EMPRESA = :EMPRESA,"),
                       QStringLiteral("       CODIGO_EAN = :CODIGO_EAN,"),
                       QStringLiteral("       PADRAO = :PADRAO"),
                       QStringLiteral(" WHERE ID_PRODUTO_EAN = :OLD_ID_PRODUTO_EAN")};
    upd_->deleteSql = {QStringLiteral("DELETE /*PRG# 1737*/ FROM KORVA_VEN.PRODUTO_EAN"),
                       QStringLiteral(" WHERE ID_PRODUTO_EAN = :OLD_ID_PRODUTO_EAN")};
    Q_EAN13->updateObject = upd_.get();
    // Each new row gets its keys here, before the user types anything.
    Q_EAN13->afterInsert = [this](db::Query& q) { Q_EAN13AfterInsert(q); };
    DS_EAN13 = new db::DataSource(Q_EAN13, pai);
}

GtinsDoProduto::~GtinsDoProduto() = default;

void GtinsDoProduto::abre() {
    // Binds sequencial_produto to the master's SEQUENCIAL_PRODUTO. Closing before opening reloads
    // the list even when it is already open.
    Q_EAN13->followMaster(
        &produto_, {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}});
    Q_EAN13->close();
    Q_EAN13->open();
}

// Links the new row to the current product, takes its id from the KORVA_VEN.SQ_Produto_EAN
// sequence and defaults the standard to UI. With UI, the digit checks stay off until the user
// picks a GTIN standard.
void GtinsDoProduto::Q_EAN13AfterInsert(db::Query& q) {
    q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .setValue(produto_.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    q.fieldByName(QStringLiteral("ID_PRODUTO_EAN"))
        .setValue(
            module::ProximoSequencial(*q.database(), QStringLiteral("KORVA_VEN.SQ_Produto_EAN")));
    q.fieldByName(QStringLiteral("PADRAO")).setValue(QStringLiteral("UI"));
}

TF_ProdutoDetalheGuiaEan13::TF_ProdutoDetalheGuiaEan13(QWidget* owner, db::DataSource* fonte,
                                                       db::Query& produto)
    : TF_DetailGrid2(owner), produto_(produto) {
    setObjectName(QStringLiteral("F_ProdutoDetalheGuiaEan13"));
    setWindowTitle(QStringLiteral("Detalhes GTIN"));
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_EMPRESA"));
    DBEdit1->setMaximumWidth(80);
    b_idioma = criaBotaoPesquisa(Corpo, "b_idioma");
    Label4 = new QLabel(Corpo);
    Label4->setObjectName(QStringLiteral("Label4"));
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("EMPRESA"));
    DBEdit3 = criaControle<DBEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("CODIGO_EAN"));
    DBEdit3->OnKeyDown = [this](QKeyEvent* e) { DBEdit3KeyDown(e); };

    // The combo's list comes from a fixed VALUES query and is opened in FormShow, not here.
    Q_Padrao = new db::Query(produto.database(), this);
    Q_Padrao->setObjectName(QStringLiteral("Q_Padrao"));
    Q_Padrao->setSql(QString::fromUtf8(SqlPadroes));
    Q_Padrao->pageSize = 0;
    DBLookupComboBox1 =
        criaControle<DBLookupComboBox>(Corpo, "DBLookupComboBox1", fonte, QStringLiteral("PADRAO"));
    DBLookupComboBox1->setListSource(new db::DataSource(Q_Padrao, this));
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));

    // Lets the user look up a company by name. The search SQL filters razao_social with the
    // :wordsearch parameter.
    empresa_ = new CampoPesquisa(
        DBEdit1, b_idioma,
        BuscaPesquisa{.sql = QStringLiteral("Select codigo_empresa \"Codigo\", razao_social "
                                            "\"Razão social\"\nFROM korva_fis.empresa\n"
                                            "WHERE razao_social like :wordsearch "),
                      .resultField = 1});
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };

    auto* empresa = new QWidget(Corpo);
    auto* linha = new QHBoxLayout(empresa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(DBEdit1);
    linha->addWidget(b_idioma);
    linha->addWidget(Label4, 1);
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Código Empresa"), empresa);
    form->addRow(QStringLiteral("Empresa"), DBEdit2);
    form->addRow(QStringLiteral("Código Barras"), DBEdit3);
    form->addRow(QStringLiteral("Padrão"), DBLookupComboBox1);
    resize(460, 190);
}

void TF_ProdutoDetalheGuiaEan13::FormShow() {
    // Runs the exit handler once so Label4 shows the name of a company already in the row. The
    // standard list is reloaded after the base form has shown.
    FirstTabField = DBEdit1;
    DBEdit1->atualiza();
    DBEdit1Exit(DBEdit1);
    TF_DetailGrid2::FormShow();
    Q_Padrao->close();
    Q_Padrao->open();
}

void TF_ProdutoDetalheGuiaEan13::DBEdit1Exit(QObject*) {
    // Does nothing until a main table is set, which also covers the call from FormShow.
    if (!MainTable) return;
    db::Field& empresa = MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA"));
    // Label4 is left unchanged when the code is blank.
    if (!DBEdit1->text().trimmed().isEmpty())
        Label4->setText(module::RetornaValorCampo(*MainTable->database(),
                                                  QStringLiteral("KORVA_FIS.Empresa"),
                                                  QStringLiteral("Razao_Social"),
                                                  QStringLiteral("Codigo_empresa"), empresa.value())
                            .toString());
    // Only a new row gets a proposed barcode.
    if (MainTable->state() != db::DataSetState::Insert) return;
    const QVariant barra = produto_.fieldByName(QStringLiteral("CODIGO_BARRA")).value();
    db::Consulta registrado(*MainTable->database(),
                            {QStringLiteral("SELECT 1 FROM KORVA_VEN.PRODUTO_EAN P "),
                             QStringLiteral("WHERE P.CODIGO_EAN = :CODIGO_EAN"),
                             QStringLiteral("AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    registrado.bind(QStringLiteral("CODIGO_EAN"), barra);
    // A null company is bound as 0.
    registrado.bind(QStringLiteral("CODIGO_EMPRESA"), empresa.isNull() ? 0 : empresa.asFloat());
    // No matching row means the product's CODIGO_BARRA is not yet registered for this company, so
    // it is proposed as the new row's code. Otherwise CODIGO_EAN keeps whatever it had.
    if (registrado.primeiroValor().isNull())
        MainTable->fieldByName(QStringLiteral("CODIGO_EAN")).setValue(barra);
}

// Only digits and backspace, unless the standard is internal use.
void TF_ProdutoDetalheGuiaEan13::DBEdit3KeyDown(QKeyEvent* e) {
    // Every key is let through when there is no main table or the standard is UI.
    if (!MainTable || MainTable->fieldByName(QStringLiteral("PADRAO")).asString() == u"UI") return;
    const QString texto = e->text();
    // Empty text covers keys that produce no character, such as the arrow keys.
    if (texto.isEmpty() || texto == QChar(8)) return;
    const QChar c = texto.front();
    // Printable non-digits get the event accepted. Non-printable characters such as Enter or
    // Escape fall through untouched.
    if (c.isPrint() && (c < u'0' || c > u'9')) e->accept();
}

void TF_ProdutoDetalheGuiaEan13::validaCodigo() {
    const QString padrao = MainTable->fieldByName(QStringLiteral("PADRAO")).asString();
    const QString codigo =
        MainTable->fieldByName(QStringLiteral("CODIGO_EAN")).asString().trimmed();
    // Only the four GTIN standards are checked; UI codes may have any length and characters.
    if (padrao == u"8" || padrao == u"12" || padrao == u"13" || padrao == u"14") {
        const QString nome =
            padrao == u"8" ? QStringLiteral("GTIN-08") : QStringLiteral("GTIN-") + padrao;
        // The standard code is also the required length. For '13' the code must have 13
        // characters, so '789123' (6 characters) fails here.
        if (codigo.size() != padrao.toInt()) {
            mostraMensagem(QStringLiteral("É necessario que o código de Barras tenha ") + padrao +
                               QStringLiteral(" caracteres para o padrão ") + nome +
                               QStringLiteral("!"),
                           tituloDoTipo(Icone::Erro), Icone::Erro);
            // SilentAbort stops the save after the message has already been shown.
            throw db::SilentAbort();
        }
        if (!soDigitos(codigo)) {
            mostraMensagem(QStringLiteral("Para padrão ") + nome +
                               QStringLiteral(" é permitido somente números!"),
                           tituloDoTipo(Icone::Erro), Icone::Erro);
            throw db::SilentAbort();
        }
        // Reached only with a code of the right length made of digits.
        confirmaDigitoVerificador(codigo);
    }
    // Keeps the row's description in step with the chosen standard, using the combo's displayed
    // text.
    MainTable->fieldByName(QStringLiteral("DESCRICAO_PADRAO"))
        .setValue(DBLookupComboBox1->currentText());
}

// Retailers and the tax authority reject a GTIN whose last digit is not its
// check digit: such a row is saved only when the user insists.
void TF_ProdutoDetalheGuiaEan13::confirmaDigitoVerificador(const QString& codigo) {
    const std::optional<int> esperado = digitoVerificadorGtin(codigo);
    // No prompt when no check digit can be computed or the last digit already matches. For
    // example, a computed 7 against a code ending in 7 returns here.
    if (!esperado || codigo.back().digitValue() == *esperado) return;
    // No is the default button, so accepting the default cancels the save.
    if (mostraMensagem(QStringLiteral("O dígito verificador do GTIN não confere (esperado ") +
                           QString::number(*esperado) + QStringLiteral("). Gravar assim mesmo?"),
                       tituloDoTipo(Icone::Pergunta), Icone::Pergunta,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        throw db::SilentAbort();
}

void TF_ProdutoDetalheGuiaEan13::validaGravacao() {
    // Codes are checked only when db::editando reports the main table as being edited.
    if (db::editando(*MainTable)) validaCodigo();
}

} // namespace korva::produto
