/*
 * Edits one storage row of an item: warehouse, storage address, unit, stock minimum and maximum,
 * active flag and identification, plus the item's XYZ classification. The constructor binds each
 * control to a column and attaches the search fields. FormShow decides whether the warehouse can
 * still be chosen. The two exit handlers check the typed warehouse and address against the
 * database and copy derived columns (company, warehouse name, address id) into the row. A refusal
 * shows an error and throws db::SilentAbort, so the code after the check never runs and the row
 * keeps the values set at that point.
 */
#include "U_Detalhe_Material_Enderecamento.h"

#include "db/Consulta.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"

#include <QFormLayout>
#include <QToolButton>

namespace korva::material {

using namespace korva::ui;

namespace {

// Shows the error, returns focus to the offending control, then throws, so the caller's later
// steps (storing an id, for instance) never run.
[[noreturn]] void recusa(const QString& texto, QWidget* foco) {
    mostraMensagem(texto, tituloDoTipo(Icone::Erro), Icone::Erro);
    if (foco) foco->setFocus();
    throw db::SilentAbort();
}

} // namespace

TF_Detalhe_Material_Enderecamento::TF_Detalhe_Material_Enderecamento(QWidget* owner,
                                                                     db::DataSource* fonte,
                                                                     db::DataSource* material)
    : TF_DetailGrid2(owner) {
    setObjectName(QStringLiteral("F_Detalhe_Material_Enderecamento"));
    setWindowTitle(QStringLiteral("Detalhes Endereçamento"));
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_ALMOXARIFADO"));
    DBEdit1->setMaximumWidth(80);
    b_almoxarifado = criaBotaoPesquisa(Corpo, "b_almoxarifado");
    DBText1 = criaControle<DBText>(Corpo, "DBText1", fonte, QStringLiteral("NOME_ALMOXARIFADO"));
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("ENDERECAMENTO"));
    b_enderecamento = criaBotaoPesquisa(Corpo, "b_enderecamento");
    DBEdit11 =
        criaControle<DBEdit>(Corpo, "DBEdit11", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit11->setMaiusculas(true);
    DBEdit11->setMaximumWidth(80);
    b_unidade = criaBotaoPesquisa(Corpo, "b_unidade");
    DBText8 =
        criaControle<DBText>(Corpo, "DBText8", fonte, QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"));
    DBEdit7 = criaControle<DBCalcEdit>(Corpo, "DBEdit7", fonte, QStringLiteral("ESTOQUE_MINIMO"));
    DBEdit8 = criaControle<DBCalcEdit>(Corpo, "DBEdit8", fonte, QStringLiteral("ESTOQUE_MAXIMO"));
    DBCheckBox1 = criaControle<DBCheckBox>(Corpo, "DBCheckBox1", fonte, QStringLiteral("ATIVO"));
    DBCheckBox1->setText(QStringLiteral("Ativo"));
    // ATIVO is stored as the numbers 1 and 0 rather than as a boolean.
    DBCheckBox1->setValores(1, 0);
    DBEdit3 = criaControle<DBEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("CODIGO_IDENTIFICACAO"));
    DBEdit3->setMaximumWidth(80);
    b_identificacao = criaBotaoPesquisa(Corpo, "b_identificacao");
    DBText2 =
        criaControle<DBText>(Corpo, "DBText2", fonte, QStringLiteral("DESCRICAO_IDENTIFICACAO"));
    // Bound to `material`, not `fonte`: choosing X, Y or Z writes the item's own row, shared by
    // all its storage rows. NoFocus keeps it out of the tab order.
    AdrockDBRadioGroup2 =
        criaControle<DBRadioGroup>(Corpo, "AdrockDBRadioGroup2", material, QStringLiteral("XYZ"));
    AdrockDBRadioGroup2->setTitle(QStringLiteral("Classificação"));
    AdrockDBRadioGroup2->setItens({{QStringLiteral("X"), QStringLiteral("X")},
                                   {QStringLiteral("Y"), QStringLiteral("Y")},
                                   {QStringLiteral("Z"), QStringLiteral("Z")}});
    AdrockDBRadioGroup2->setColunas(3);
    AdrockDBRadioGroup2->setFocusPolicy(Qt::NoFocus);

    // The warehouse search offers only warehouses of companies for which korva.permissao_empresa
    // returns 1, the same filter DBEdit1Exit applies to a typed code.
    new CampoPesquisa(
        DBEdit1, b_almoxarifado,
        BuscaPesquisa{.sql = QStringLiteral(
                          "select Nome \"Nome\", codigo_almoxarifado \"Código\" from "
                          "korva_mat.v_almoxarifado  WHERE Nome like :wordsearch AND "
                          "korva.permissao_empresa(codigo_empresa) = 1 order by \"Nome\"")});
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    // montaSql builds the statement each time the search runs, so the list follows the warehouse
    // the row holds at that moment rather than the one it held at construction.
    new CampoPesquisa(DBEdit2, b_enderecamento,
                      BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                    .montaSql = [this] { return sqlEnderecos(); },
                                    .resultField = 1,
                                    .defaultField = 1});
    DBEdit2->OnExit = [this](QObject*) { DBEdit2Exit(); };
    // Besides the pick list, the validation names the table, key column and description column
    // used to check a typed unit code and fill the row's description field.
    new CampoPesquisa(
        DBEdit11, b_unidade,
        BuscaPesquisa{.sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA "
                          "\"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO"),
                      .style = pgSingle},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Mat.Unidade_Medida"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                          .campoDescricao = QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")});
    new CampoPesquisa(
        DBEdit3, b_identificacao,
        BuscaPesquisa{.sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_IDENTIFICACAO "
                          "\"Código\" FROM KORVA_MAT.IDENTIFICACAO ORDER BY DESCRICAO"),
                      .style = pgSingle},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Mat.Identificacao"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_IDENTIFICACAO"),
                          .campoDescricao = QStringLiteral("DESCRICAO_IDENTIFICACAO")});

    // Rows appear in this order; the code rows put the edit, its search button and, where present,
    // the description text on one line.
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Almoxarifado"),
                 linhaCodigo(Corpo, DBEdit1, b_almoxarifado, DBText1));
    form->addRow(QStringLiteral("Endereçamento"), linhaCodigo(Corpo, DBEdit2, b_enderecamento));
    form->addRow(QStringLiteral("Unidade Medida"),
                 linhaCodigo(Corpo, DBEdit11, b_unidade, DBText8));
    form->addRow(QStringLiteral("Estoque Mínimo"), DBEdit7);
    form->addRow(QStringLiteral("Estoque Máximo"), DBEdit8);
    form->addRow(DBCheckBox1);
    form->addRow(QStringLiteral("Identificação"),
                 linhaCodigo(Corpo, DBEdit3, b_identificacao, DBText2));
    form->addRow(AdrockDBRadioGroup2);
    resize(560, 330);
}

void TF_Detalhe_Material_Enderecamento::FormShow() {
    // The warehouse can be set only on a row being inserted; on an existing row both the edit and
    // its search button are disabled, and the first focused field becomes the address.
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    DBEdit1->setEnabled(novo);
    aplicaCorEdicao(DBEdit1, novo);
    b_almoxarifado->setEnabled(novo);
    FirstTabField = novo ? DBEdit1 : DBEdit2;
    TF_DetailGrid2::FormShow();
}

// A warehouse of a company the user may act on; 0 or empty is left to the save.
void TF_Detalhe_Material_Enderecamento::DBEdit1Exit() {
    // In Browse there is nothing being edited, so nothing is checked.
    if (!MainTable || MainTable->state() == db::DataSetState::Browse) return;
    db::Query& q = *MainTable;
    const db::Field& codigo = q.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"));
    if (codigo.isNull() || codigo.asFloat() == 0) return;
    db::Database& database = *q.database();
    // The name is looked up with the permission filter, so an unknown warehouse and one of a
    // company the user may not act on both come back null.
    const QVariant nome = db::RetornaValorCampo(
        database, QStringLiteral("Korva_Mat.v_Almoxarifado"), QStringLiteral("nome"),
        QStringLiteral("codigo_almoxarifado"), codigo.value(),
        QStringLiteral("korva.permissao_empresa(codigo_empresa) = 1"));
    if (nome.isNull()) {
        mostraMensagem(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!"),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        // Name, company and code are cleared together, so the row never keeps a code whose name or
        // company belongs to a refused warehouse.
        for (const char* c : {"NOME_ALMOXARIFADO", "CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO"})
            q.fieldByName(QString::fromLatin1(c)).clear();
        throw db::SilentAbort();
    }
    // The company is read without the permission filter; the name lookup above has already passed
    // it for this code.
    q.fieldByName(QStringLiteral("CODIGO_EMPRESA"))
        .setValue(db::RetornaValorCampo(database, QStringLiteral("Korva_Mat.Almoxarifado"),
                                        QStringLiteral("codigo_empresa"),
                                        QStringLiteral("codigo_almoxarifado"), codigo.value()));
    q.fieldByName(QStringLiteral("NOME_ALMOXARIFADO")).setValue(nome);
}

// The addresses of the row's warehouse; with none chosen yet the list is
// empty, and the statement stays well formed.
QString TF_Detalhe_Material_Enderecamento::sqlEnderecos() const {
    // Building the statement also moves focus to the address edit, a side effect of each search.
    DBEdit2->setFocus();
    const QVariant almoxarifado =
        MainTable ? MainTable->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value()
                  : QVariant();
    // The warehouse is spliced into the text as a literal rather than bound, and only active
    // addresses are offered.
    return QStringLiteral("select Descricao \"Descrição\" from korva_mat.endereco_almoxarifado "
                          "where codigo_almoxarifado =") +
           db::valueLiteral(almoxarifado) + QStringLiteral(" and ativo = 1");
}

void TF_Detalhe_Material_Enderecamento::DBEdit2Exit() {
    if (!MainTable || MainTable->state() == db::DataSetState::Browse) return;
    db::Query& q = *MainTable;
    const QString texto = q.fieldByName(QStringLiteral("ENDERECAMENTO")).asString();
    // An address of only spaces counts as empty and is not checked.
    if (texto.trimmed().isEmpty()) return;
    // Matches the exact description within the row's warehouse; COALESCE makes an address whose
    // ativo is null count as active.
    db::Consulta endereco(*q.database(),
                          {QStringLiteral("select Descricao \"Descrição\",            "),
                           QStringLiteral("       id_endereco_almoxarifado \"Código\","),
                           QStringLiteral("      COALESCE(ativo,1)Status                 "),
                           QStringLiteral("  from korva_mat.endereco_almoxarifado   "),
                           QStringLiteral(" where descricao = :enderecamento        "),
                           QStringLiteral("   and codigo_almoxarifado   = :codigo   ")});
    endereco.bind(QStringLiteral("enderecamento"), texto);
    endereco.bind(QStringLiteral("codigo"),
                  q.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).value());
    endereco->open();
    if (endereco->isEmpty()) {
        // Not a refusal: the row can still be saved without an address.
        mostraMensagem(QStringLiteral("Endereçamento não cadastrado no Sistema!"),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        q.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).clear();
        q.fieldByName(QStringLiteral("ENDERECAMENTO")).clear();
        return;
    }
    // An inactive address is refused; ID_ENDERECO_ALMOXARIFADO keeps whatever value it held before
    // this exit.
    if (endereco->fieldByName(QStringLiteral("Status")).asInteger() == 0)
        recusa(QStringLiteral("ATENÇÃO: Endereçamento ") + texto +
                   QStringLiteral(", não está ativo no Sistema. Por favor verifique!"),
               DBEdit2);
    // Only a found and active address stores its id, read from the column aliased "Código".
    q.fieldByName(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))
        .setValue(endereco->fieldByName(QStringLiteral("Código")).value());
}

} // namespace korva::material
