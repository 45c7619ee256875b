/*
 * Edits one item of TF_Material's list in a tabbed window whose controls are bound to the list's
 * Q_Material through DS_Material. Side queries for stock, addresses, conversions, suppliers,
 * products, quotas, notes and blocking history each follow Q_Material's CODIGO_MATERIAL and are
 * read again when their page is shown. Field-exit rules and lookups write straight into
 * Q_Material, and the layout changes with the item's kind (M, P or S). When a save commits,
 * gravacaoConfirmada locks the code and kind, seeds suppliers from the group, checks for a default
 * conversion unit and fires the product webhook from the shared EstadoItem. FormClose then resets
 * that state, whether or not the window closes.
 */
#include "U_Material_Detalhe.h"

#include "U_Material.h"
#include "U_Material_Detalhe_Conversao_Unidade.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/SqlText.h"
#include "framework/C_EntryGrid2.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/ServicosPaginas.h"
#include "framework/SubLista.h"
#include "integration/DisparoWebhook.h"
#include "integration/WebhooksApiProdutos.h"
#include "module/U_Funcoes.h"
#include "product/U_Material_Detalhe_Produto.h"
#include "registries/U_Familia.h"
#include "registries/U_Grupo.h"
#include "registries/U_Identificacao.h"
#include "registries/U_Linha.h"
#include "registries/U_Marca.h"
#include "registries/U_Unidade_Medida.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::material {

using namespace korva::ui;

namespace {

// Lists each warehouse row of the item in ESTOQUE with its names joined in. The LEFT JOINs keep
// rows that have no unit, address or identification, and ATIVADO turns the ATIVO flag into a
// caption. Permissao comes from a server function for each row's company. This list is given only
// a delete statement (see montaConsultas), so its rows are never inserted or changed through it.
const char* const SqlEnderecamento =
    R"(SELECT /*PRG# 1733*/ E.*, A.NOME NOME_ALMOXARIFADO, A.CODIGO_EMPRESA,
       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, EA.DESCRICAO ENDERECAMENTO,
       I.DESCRICAO DESCRICAO_IDENTIFICACAO,
       CASE WHEN E.ATIVO = 1 THEN 'Sim' ELSE 'Não' END ATIVADO,
       KORVA.permissao_empresa(A.CODIGO_EMPRESA) Permissao
  FROM KORVA_MAT.ESTOQUE E
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = E.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN KORVA_MAT.IDENTIFICACAO I ON I.CODIGO_IDENTIFICACAO = E.CODIGO_IDENTIFICACAO
 WHERE E.CODIGO_MATERIAL = :material
 ORDER BY E.CODIGO_ALMOXARIFADO)";

// Per warehouse that has balances of the item: its cost and quantity today.
const char* const SqlEstoque =
    R"(SELECT /*PRG# 1733*/ X.*, SUM(X.SALDO) OVER () ESTOQUE_TOTAL
  FROM (SELECT A.CODIGO_ALMOXARIFADO, A.NOME, A.CODIGO_EMPRESA,
               korva_mat.custo_medio(:material, LOCALTIMESTAMP(0), A.CODIGO_EMPRESA) CUSTO_MEDIO,
               korva_mat.estoque_atual_almoxarifado(:material, A.CODIGO_ALMOXARIFADO,
                                                    LOCALTIMESTAMP(0)) SALDO
          FROM KORVA_MAT.ALMOXARIFADO A
         WHERE A.CODIGO_ALMOXARIFADO IN (SELECT S.CODIGO_ALMOXARIFADO
                                           FROM KORVA_MAT.SALDO_ESTOQUE S
                                          WHERE S.CODIGO_MATERIAL = :material)) X
 ORDER BY X.CODIGO_ALMOXARIFADO)";

// Always one row with two dates computed on the server, the last entry up to now and the last
// exit. The stock page's labels read it.
const char* const SqlInformativo =
    R"(SELECT /*PRG# 1733*/ korva_mat.data_ultima_entrada(:material, LOCALTIMESTAMP(0)) ULTIMA_ENTRADA,
       korva_mat.data_ultima_saida(:material) ULTIMA_SAIDA)";

// The item's equivalent units in id order. The inner join leaves out any row whose unit code has
// no UNIDADE_MEDIDA row.
const char* const SqlUnidadeEquivalente =
    R"(SELECT /*PRG# 1733*/ UE.*, UM.DESCRICAO DESCRICAO_UNIDADE_MEDIDA
  FROM KORVA_MAT.UNIDADE_EQUIVALENTE UE
  JOIN KORVA_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = UE.CODIGO_UNIDADE_MEDIDA
 WHERE UE.CODIGO_MATERIAL = :material
 ORDER BY UE.ID_UNIDADE_EQUIVALENTE)";

// DATA is cast to a date, and ORDER BY DATA resolves to that output column, so notes come newest
// day first and, within one day, higher id first.
const char* const SqlObservacao =
    R"(SELECT /*PRG# 1733*/ ID_OBSERVACAO_MATERIAL, CODIGO_MATERIAL, CAST(DATA AS date) DATA,
       USUARIO, OBSERVACAO
  FROM KORVA_MAT.OBSERVACAO_MATERIAL
 WHERE CODIGO_MATERIAL = :material
 ORDER BY DATA DESC, ID_OBSERVACAO_MATERIAL DESC)";

// The blocking history, oldest first. TIPO 'B' reads as Bloqueado and every other value as
// Desbloqueado.
const char* const SqlBloqueio =
    R"(SELECT /*PRG# 1733*/ DATA, MOTIVO,
       CASE WHEN TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END ACAO, USUARIO
  FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL
 WHERE CODIGO_MATERIAL = :material
 ORDER BY DATA)";

// Keyed by the product's sequence, not by the item, which is why Q_Cota_Produto follows Q_Produto
// instead of Q_Material.
const char* const SqlCotaProduto =
    R"(SELECT /*PRG# 1733*/ CP.ID_COTA_VENDA_PRODUTO, CP.ID_COTA_VENDA, CP.SEQUENCIAL_PRODUTO,
       C.CODIGO_COTA, C.DESCRICAO_COTA
  FROM KORVA_VEN.COTA_VENDA_PRODUTO CP
  JOIN KORVA_VEN.COTA_VENDA C ON C.ID_COTA_VENDA = CP.ID_COTA_VENDA
 WHERE CP.SEQUENCIAL_PRODUTO = :sequencial_produto
 ORDER BY C.CODIGO_COTA)";

// The placeholder is :CODIGO_MATERIAL in upper case, matching the name given in ligaListasAoItem.
// Any UNIDADE_DEFAULT other than 0 is captioned 'Sim'.
const char* const SqlConversaoUnidade =
    R"(SELECT /*PRG# 1733*/ C.*,
       CASE WHEN C.UNIDADE_DEFAULT = 0 THEN 'Não' ELSE 'Sim' END DESCRICAO_DEFAULT
  FROM KORVA_MAT.V_CONVERSAO_UNIDADE C
 WHERE C.CODIGO_MATERIAL = :CODIGO_MATERIAL
 ORDER BY C.UNIDADE_MEDIDA_CONVERSAO)";

// The placeholder here is :codigo_material in lower case, and ligaListasAoItem binds it under that
// exact name.
const char* const SqlFornecimento = R"(SELECT /*PRG# 1733*/ *
  FROM KORVA_MAT.V_MATERIAL_FORNECEDOR
 WHERE CODIGO_MATERIAL = :codigo_material
 ORDER BY SEQUENCIAL_MATERIAL_FORNECEDOR)";

// The supplier's material code is the item's code as text: one parameter for
// a number and a text column, so the server is told its type once.
const char* const SqlFornecedoresDoGrupo =
    R"(INSERT /*PRG# 1733*/ INTO KORVA_MAT.Material_Fornecedor (sequencial_material_fornecedor, codigo_fornecedor, codigo_material, 
                                           descricao, codigo_unidade_medida, codigo_material_fornecedor) 
            SELECT nextval('korva_mat.sq_material_fornecedor'), gf.codigo_fornecedor, CAST(:codigo_material AS numeric), 
                   :descricao, :codigo_unidade_medida, CAST(CAST(:codigo_material AS numeric) AS varchar) 
              FROM KORVA_MAT.Grupo_Fornecedor gf 
             WHERE gf.codigo_familia = :codigo_familia 
               AND gf.codigo_grupo   = :codigo_grupo 
               AND NOT EXISTS (select 1 from korva_mat.material_fornecedor mf 
                                where mf.codigo_material            = :codigo_material 
                                  and mf.codigo_fornecedor          = gf.codigo_fornecedor) )";

// Reads one fiscal classification's validity window and NCM by its id. Q_ValidaVigencia runs it
// with :ID_CLASSIFICACAO_FISCAL bound.
const char* const SqlValidaVigencia =
    R"(SELECT CF.FIM_VIGENCIA, CF.INICIO_VIGENCIA, CF.CODIGO_NCM, CF.ID_CLASSIFICACAO_FISCAL
  FROM KORVA_FIS.CLASSIFICACAO_FISCAL CF
  WHERE ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL)";

// Builds a read-only grid bound to fonte and named nome. The stock balances and the blocking
// history use it because they are only ever viewed in this window.
DBGrid* gradeSomenteLeitura(QWidget* pai, const char* nome, db::DataSource* fonte) {
    auto* g = new DBGrid(pai, QString::fromLatin1(nome));
    g->setDataSource(fonte);
    g->setReadOnly(true);
    return g;
}

// The current company as SQL literal text, ready to splice after "CODIGO_EMPRESA = ". The lookups
// call it each time they build their SQL or condition.
QString empresaAtual(db::Database& database) {
    return db::valueLiteral(module::RetornaEmpresa(database));
}

// Reads a list again, for the item as it is now.
void reabre(db::Query& q) {
    q.close();
    q.open();
}

} // namespace

// The list passes in its own state: Estado is initialised from lista.Estado and lista_ keeps the
// list, whose Q_Material holds the row being edited.
TF_Material_Detalhe::TF_Material_Detalhe(TF_Material& lista)
    : TF_DetailGrid2(&lista), Estado(lista.Estado), lista_(lista) {
    setObjectName(QStringLiteral("F_Material_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Suprimento"));
    db::DataSource* fonte = lista.DS_Material;
    // Queries and data sources must exist before any page is built, because the pages bind grids
    // and labels to DS_Unidade_Equivalente, DS_Estoque, DS_Informativo, DS_Produto and the others,
    // which would still be null otherwise.
    montaConsultas();
    montaCabecalho(fonte);
    // Each page builder adds its tab to PageControl1, so the tab order follows the call order:
    // Geral, Estoque, Compra, Produtos, Observação, Faturamento, EFD, and then the history and
    // label pages.
    PageControl1 = new QTabWidget(Corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaGeral(fonte);
    montaEstoque(fonte);
    montaCompra(fonte);
    montaProdutos();
    montaObservacao();
    montaFaturamento(fonte);
    montaEfd(fonte);
    montaHistoricos();
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(Panel1);
    corpo->addWidget(PageControl1, 1);
    // Lookups, field rules and conversion handlers come after the pages, because they attach to
    // edits and sublists those builders created, such as DBEdit4 or SL_Conversao_Unidade.
    ligaPesquisas();
    ligaRegrasDosCampos();
    ligaConversoes();
    // Every grid in the window, including the grids inside each SubLista, sorts by the column
    // whose title is clicked. The call runs through guard, as the tab change below does.
    for (DBGrid* g : findChildren<DBGrid*>())
        connect(g, &DBGrid::tituloClicado, this,
                [g](int c) { guard([&] { OrdenaColuna(g, c); }); });
    // Changing tabs reads again the lists the new page shows (PageControl1Change).
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { guard([this] { PageControl1Change(); }); });
    resize(960, 560);
}

TF_Material_Detalhe::~TF_Material_Detalhe() = default;

// The registries of the item's codes open modally over it.
void TF_Material_Detalhe::ligaCadastros() {
    db::Database& database = *lista_.Q_Material->database();
    const std::pair<const char*, std::pair<QWidget*, void (*)(db::Database&, QWidget*)>>
        cadastros[] = {{"B_CadFamilia", {DBEdit4, registries::abreCadastroFamilia}},
                       {"B_CadIdentificacao", {DBEdit3, registries::abreCadastroIdentificacao}},
                       {"B_CadMarca", {DBEdit15, registries::abreCadastroMarca}},
                       {"B_CadUnidade", {DBEdit11, registries::abreCadastroUnidadeMedida}},
                       {"B_CadLinha", {DBEdit35, registries::abreCadastroLinha}}};
    // The lambda keeps the registry function by value, so each button opens its own registry over
    // this window with the item's database.
    for (const auto& [nome, cadastro] : cadastros) {
        const auto [edit, abre] = cadastro;
        ligaCadastro(Corpo->findChild<QToolButton*>(QString::fromLatin1(nome)), edit,
                     [this, &database, abre] { abre(database, this); });
    }
}

// The base setup runs first. OnCommit then routes each committed save or delete to
// gravacaoConfirmada, which gets true for a deletion. The conversion window is handed
// DS_Conversao_Unidade and Q_Material, and the product window is handed this window, before the
// sub-records, commands and registries are wired.
void TF_Material_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    OnCommit = [this](bool exclusao) { gravacaoConfirmada(exclusao); };
    F_Material_Detalhe_Conversao_Unidade =
        cria<TF_Material_Detalhe_Conversao_Unidade>(this, DS_Conversao_Unidade, *lista_.Q_Material);
    F_Material_Detalhe_Produto = cria<produto::TF_Material_Detalhe_Produto>(*this);
    criaSubRegistros();
    ligaComandos();
    ligaComandosDosProdutos();
    ligaCadastros();
}

// Read from Q_Material's current row each time it is called, so it follows whatever row the list
// points at; for a new item it is whatever has been typed so far.
QVariant TF_Material_Detalhe::codigoMaterial() const {
    return lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
}

// montaProduto runs first because DS_Produto wraps Q_Produto and montaConsultasDoItem makes the
// quotas follow Q_Produto. ligaListasAoItem runs last, once every query it ties to the item
// exists.
void TF_Material_Detalhe::montaConsultas() {
    db::Database& database = *lista_.Q_Material->database();
    montaProduto(database);

    Q_Enderecamento = new db::Query(&database, this);
    Q_Enderecamento->setObjectName(QStringLiteral("Q_Enderecamento"));
    Q_Enderecamento->setSql(QString::fromUtf8(SqlEnderecamento));
    Q_Enderecamento->pageSize = 0;
    // Only a delete statement is given. A row is removed by warehouse and item, using the OLD_
    // values as they were read, so a row whose keys were edited in memory is still found.
    upd_Enderecamento_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.ESTOQUE"),
        QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO"),
        QStringLiteral("   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL")};
    Q_Enderecamento->updateObject = &upd_Enderecamento_;

    DS_Produto = new db::DataSource(Q_Produto, this);
    DS_Enderecamento = new db::DataSource(Q_Enderecamento, this);
    DS_Enderecamento->autoEdit = false;
    montaConversoes(database);
    montaConsultasDoItem(database);

    Q_ValidaVigencia = new db::Query(&database, this);
    Q_ValidaVigencia->setObjectName(QStringLiteral("Q_ValidaVigencia"));
    Q_ValidaVigencia->setSql(QString::fromUtf8(SqlValidaVigencia));
    ligaListasAoItem();
}

// A product counts as being edited when updates are pending, or when it is in insert or edit state
// with a field changed. An insert or edit with nothing changed is not counted, and the reread
// drops it. The reopened query is returned so callers can test it at once.
db::Query& TF_Material_Detalhe::abreProdutos() {
    // Reading the products again would drop a product still being edited.
    if (Q_Produto->updatesPending() ||
        (Q_Produto->state() != db::DataSetState::Browse && db::RegistroAlterado(Q_Produto))) {
        mostraMensagem(QStringLiteral("Há um produto em edição: grave-o ou cancele-o antes de "
                                      "continuar."),
                       tituloDoTipo(Icone::Aviso), Icone::Aviso);
        // The message is shown here, and SilentAbort ends the calling action too. In
        // PageControl1Change, for example, the products check and the history search after this
        // call are skipped.
        throw db::SilentAbort();
    }
    reabre(*Q_Produto);
    return *Q_Produto;
}

// The insert stores 0 for a missing factor or default flag through COALESCE, while the update
// writes both as given. Both update and delete find the row by its old material and unit, so
// changing a row's unit updates the row stored under its former unit.
void TF_Material_Detalhe::montaConversoes(db::Database& database) {
    Q_Conversao_Unidade = new db::Query(&database, this);
    Q_Conversao_Unidade->setObjectName(QStringLiteral("Q_Conversao_Unidade"));
    Q_Conversao_Unidade->setSql(QString::fromUtf8(SqlConversaoUnidade));
    Q_Conversao_Unidade->pageSize = 0;
    upd_Conversao_Unidade_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_MAT.CONVERSAO_UNIDADE"),
        QStringLiteral("  (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
                       "UNIDADE_DEFAULT)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "  (:CODIGO_MATERIAL, :UNIDADE_MEDIDA_CONVERSAO, COALESCE(:FATOR_CONVERSAO,0), "
            "COALESCE(:UNIDADE_DEFAULT,0))")};
    upd_Conversao_Unidade_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_MAT.CONVERSAO_UNIDADE"),
        QStringLiteral("   SET CODIGO_MATERIAL = :CODIGO_MATERIAL,"),
        QStringLiteral("       UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO,"),
        QStringLiteral("       FATOR_CONVERSAO = :FATOR_CONVERSAO,"),
        QStringLiteral("       UNIDADE_DEFAULT = :UNIDADE_DEFAULT"),
        QStringLiteral(" WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL"),
        QStringLiteral("   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO")};
    upd_Conversao_Unidade_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.CONVERSAO_UNIDADE"),
        QStringLiteral(" WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL"),
        QStringLiteral("   AND UNIDADE_MEDIDA_CONVERSAO = :OLD_UNIDADE_MEDIDA_CONVERSAO")};
    Q_Conversao_Unidade->updateObject = &upd_Conversao_Unidade_;
    // The factor is shown with four decimals; the format is set again after each open.
    Q_Conversao_Unidade->afterOpen = [](db::Query& q) {
        q.fieldByName(QStringLiteral("FATOR_CONVERSAO")).displayFormat =
            QStringLiteral("##,##0.0000");
    };
    // New conversion rows get the item's code and a default flag of 0. The post is checked in
    // Q_Conversao_UnidadeBeforePost.
    Q_Conversao_Unidade->afterInsert = [this](db::Query& q) { Q_Conversao_UnidadeAfterInsert(q); };
    Q_Conversao_Unidade->beforePost = [this](db::Query& q) { Q_Conversao_UnidadeBeforePost(q); };
    DS_Conversao_Unidade = new db::DataSource(Q_Conversao_Unidade, this);

    // The supplier list has no update object here; rows come from SqlFornecedoresDoGrupo in
    // criaFornecedoresDoGrupo and are read through the view.
    Q_Fornecimento = new db::Query(&database, this);
    Q_Fornecimento->setObjectName(QStringLiteral("Q_Fornecimento"));
    Q_Fornecimento->setSql(QString::fromUtf8(SqlFornecimento));
    Q_Fornecimento->pageSize = 0;
    DS_Fornecimento = new db::DataSource(Q_Fornecimento, this);
    DS_Fornecimento->autoEdit = false;
}

// Like abreFornecedores and abreEnderecamento, it rereads and returns the query so the caller can
// test it at once; criaFornecedoresDoGrupo, for instance, checks whether the result is empty.
db::Query& TF_Material_Detalhe::abreConversoes() {
    reabre(*Q_Conversao_Unidade);
    return *Q_Conversao_Unidade;
}

db::Query& TF_Material_Detalhe::abreFornecedores() {
    reabre(*Q_Fornecimento);
    return *Q_Fornecimento;
}

db::Query& TF_Material_Detalhe::abreEnderecamento() {
    reabre(*Q_Enderecamento);
    return *Q_Enderecamento;
}

// ---- layout ----------------------------------------------------------------------

void TF_Material_Detalhe::montaCabecalho(db::DataSource* fonte) {
    // The header stays above the tabs on every page: code, description in upper case, family and
    // group with their lookups, and the kind, stored in TIPO_MATERIAL as M, P or S.
    Panel1 = new QWidget(Corpo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBEdit1 = criaControle<DBEdit>(Panel1, "DBEdit1", fonte, QStringLiteral("CODIGO_MATERIAL"));
    DBEditDesc = criaControle<DBEdit>(Panel1, "DBEditDesc", fonte, QStringLiteral("NOME"));
    DBEditDesc->setMaiusculas(true);
    DBEdit4 = criaControle<DBEdit>(Panel1, "DBEdit4", fonte, QStringLiteral("CODIGO_FAMILIA"));
    b_familia = criaBotaoPesquisa(Panel1, "b_familia");
    DBEdit5 = criaControle<DBEdit>(Panel1, "DBEdit5", fonte, QStringLiteral("CODIGO_GRUPO"));
    b_grupo = criaBotaoPesquisa(Panel1, "b_grupo");
    AdrockDBRadioGroup1 = criaControle<DBRadioGroup>(Panel1, "AdrockDBRadioGroup1", fonte,
                                                     QStringLiteral("TIPO_MATERIAL"));
    AdrockDBRadioGroup1->setTitle(QStringLiteral("Tipo"));
    AdrockDBRadioGroup1->setItens({{QStringLiteral("Material"), QStringLiteral("M")},
                                   {QStringLiteral("Produto"), QStringLiteral("P")},
                                   {QStringLiteral("Serviço"), QStringLiteral("S")}});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Material"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEditDesc);
    form->addRow(QStringLiteral("Família"),
                 linhaCodigo(Panel1, DBEdit4, b_familia, criaTexto(Panel1, fonte, "FAMILIA"),
                             criaBotaoCadastro(Panel1, "B_CadFamilia")));
    // The group registry opens modally over the item.
    QToolButton* cadastroGrupo = criaBotaoCadastro(Panel1, "B_CadGrupo");
    // TF_Grupo opens modally over the item with Q_Material's database, looked up at the moment of
    // the click.
    ligaCadastro(cadastroGrupo, DBEdit5,
                 [this] { abreModal<registries::TF_Grupo>(*lista_.Q_Material->database(), this); });
    form->addRow(
        QStringLiteral("Grupo"),
        linhaCodigo(Panel1, DBEdit5, b_grupo, criaTexto(Panel1, fonte, "GRUPO"), cadastroGrupo));
    // The form takes the spare width and the kind's radio group sits at its right.
    auto* l = new QHBoxLayout(Panel1);
    l->addLayout(form, 1);
    l->addWidget(AdrockDBRadioGroup1);
}

void TF_Material_Detalhe::montaGeral(db::DataSource* fonte) {
    // The upper form sits in a borderless scroll area whose height aplicaLayoutDoTipo fixes at 128
    // or 178, with notes and equivalent units filling the page below it.
    TabSheet1 = criaPagina(PageControl1, "TabSheet1", QStringLiteral("Geral"));
    QWidget* p = TabSheet1;
    auto* rolagem = new QScrollArea(p);
    rolagem->setObjectName(QStringLiteral("PanelGeral"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    PanelGeral = rolagem;
    auto* g = new QWidget(rolagem);
    rolagem->setWidget(g);
    DBEdit3 = criaControle<DBEdit>(g, "DBEdit3", fonte, QStringLiteral("CODIGO_IDENTIFICACAO"));
    b_identificacao = criaBotaoPesquisa(g, "b_identificacao");
    DBEdit15 = criaControle<DBEdit>(g, "DBEdit15", fonte, QStringLiteral("CODIGO_MARCA"));
    b_marca = criaBotaoPesquisa(g, "b_marca");
    DBEdit11 = criaControle<DBEdit>(g, "DBEdit11", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit11->setMaiusculas(true);
    b_unidade = criaBotaoPesquisa(g, "b_unidade");
    DBRadioGroupXYZ =
        criaControle<DBRadioGroup>(g, "DBRadioGroupXYZ", fonte, QStringLiteral("XYZ"));
    DBRadioGroupXYZ->setTitle(QStringLiteral("Classificação"));
    DBRadioGroupXYZ->setItens({{QStringLiteral("X"), QStringLiteral("X")},
                               {QStringLiteral("Y"), QStringLiteral("Y")},
                               {QStringLiteral("Z"), QStringLiteral("Z")}});
    DBRadioGroupXYZ->setColunas(3);
    DBCheckAplicacaoDireta = criaControle<DBCheckBox>(g, "DBCheckAplicacaoDireta", fonte,
                                                      QStringLiteral("APLICACAO_DIRETA"));
    DBCheckAplicacaoDireta->setText(QStringLiteral("Aplicação Direta"));
    // The check boxes store different types: APLICACAO_DIRETA takes 1 or 0, while
    // UTILIZA_LOTE_VALIDADE takes "S" or "N".
    DBCheckAplicacaoDireta->setValores(1, 0);
    DBEdit19 = criaControle<DBCalcEdit>(g, "DBEdit19", fonte, QStringLiteral("PESO_BRUTO"));
    DBEdit20 = criaControle<DBCalcEdit>(g, "DBEdit20", fonte, QStringLiteral("PESO_LIQUIDO"));
    DBEdit10 =
        criaControle<DBEdit>(g, "DBEdit10", fonte, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"));
    b_classificacao_fiscal = criaBotaoPesquisa(g, "b_classificacao_fiscal");
    DBEdit18 = criaControle<DBEdit>(g, "DBEdit18", fonte, QStringLiteral("ID_LAYOUT_EXP"));
    b_layout_exp = criaBotaoPesquisa(g, "b_layout_exp");
    DBCheckLoteValidade = criaControle<DBCheckBox>(g, "DBCheckLoteValidade", fonte,
                                                   QStringLiteral("UTILIZA_LOTE_VALIDADE"));
    DBCheckLoteValidade->setText(QStringLiteral("Utiliza Controle de Lote de Validade"));
    DBCheckLoteValidade->setValores(QStringLiteral("S"), QStringLiteral("N"));
    DBCheckDestacaIpi = criaControle<DBCheckBox>(g, "DBCheckDestacaIpi", fonte,
                                                 QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"));
    DBCheckDestacaIpi->setText(QStringLiteral("Destaca IPI Base de Cálculo Imposto"));
    DBCheckDestacaIpi->setValores(1, 0);
    DBEdit14 = criaControle<DBEdit>(g, "DBEdit14", fonte, QStringLiteral("CODIGO_BARRA"));
    DBComboPadraoBarra = criaControle<DBComboBox>(g, "DBComboPadraoBarra", fonte,
                                                  QStringLiteral("PADRAO_CODIGO_BARRA"));
    // The barcode standard stores "UI" for internal use or the GTIN length as text; DBEdit14Exit
    // fills in "UI" when a barcode is typed with no standard chosen.
    DBComboPadraoBarra->setItens({{QStringLiteral("Uso Interno"), QStringLiteral("UI")},
                                  {QStringLiteral("GTIN-8"), QStringLiteral("8")},
                                  {QStringLiteral("GTIN-12"), QStringLiteral("12")},
                                  {QStringLiteral("GTIN-13"), QStringLiteral("13")},
                                  {QStringLiteral("GTIN-14"), QStringLiteral("14")}});
    // The memo is parented to the page, not to the scrolled form, because it goes in the lower
    // Observações box.
    DBMemoObservacao =
        criaControle<DBMemo>(p, "DBMemoObservacao", fonte, QStringLiteral("OBSERVACAO"));

    // formGeral_ is kept so that aplicaLayoutDoTipo can hide and show its rows by the widget each
    // row holds.
    formGeral_ = new QFormLayout(g);
    formGeral_->addRow(QStringLiteral("Identificação"),
                       linhaCodigo(g, DBEdit3, b_identificacao,
                                   criaTexto(g, fonte, "DESCRICAO_IDENTIFICACAO"),
                                   criaBotaoCadastro(g, "B_CadIdentificacao")));
    formGeral_->addRow(QStringLiteral("Marca"),
                       linhaCodigo(g, DBEdit15, b_marca, criaTexto(g, fonte, "DESCRICAO_MARCA"),
                                   criaBotaoCadastro(g, "B_CadMarca")));
    formGeral_->addRow(QStringLiteral("Unidade Principal"),
                       linhaCodigo(g, DBEdit11, b_unidade, criaTexto(g, fonte, "UNIDADE_MEDIDA"),
                                   criaBotaoCadastro(g, "B_CadUnidade")));
    formGeral_->addRow(DBRadioGroupXYZ);
    formGeral_->addRow(DBCheckAplicacaoDireta);
    formGeral_->addRow(QStringLiteral("Peso Bruto"), DBEdit19);
    formGeral_->addRow(QStringLiteral("Peso Líquido"), DBEdit20);
    // Code, button, NCM label and NCM text share one wrapper widget, so a single setRowVisible
    // call hides the whole classification row.
    LinhaClassificacaoFiscal = new QWidget(g);
    auto* ncmLinha = new QHBoxLayout(LinhaClassificacaoFiscal);
    ncmLinha->setContentsMargins(0, 0, 0, 0);
    ncmLinha->addWidget(linhaCodigo(g, DBEdit10, b_classificacao_fiscal), 0);
    ncmLinha->addWidget(new QLabel(QStringLiteral("Código NCM"), LinhaClassificacaoFiscal));
    ncmLinha->addWidget(criaTexto(LinhaClassificacaoFiscal, fonte, "CODIGO_NCM"), 1);
    formGeral_->addRow(QStringLiteral("Classificação Fiscal"), LinhaClassificacaoFiscal);
    // The label-layout row is kept for the same reason: aplicaLayoutDoTipo shows it only for
    // products.
    LinhaTipoEtiqueta =
        linhaCodigo(g, DBEdit18, b_layout_exp, criaTexto(g, fonte, "DESCRICAO_LAYOUT_EXP"));
    formGeral_->addRow(QStringLiteral("Tipo Etiqueta"), LinhaTipoEtiqueta);
    formGeral_->addRow(DBCheckLoteValidade);
    formGeral_->addRow(DBCheckDestacaIpi);
    // The barcode and its standard share one row widget, which is hidden for products.
    LinhaCodigoBarra = new QWidget(g);
    auto* barraLinha = new QHBoxLayout(LinhaCodigoBarra);
    barraLinha->setContentsMargins(0, 0, 0, 0);
    barraLinha->addWidget(DBEdit14, 1);
    barraLinha->addWidget(DBComboPadraoBarra);
    formGeral_->addRow(QStringLiteral("Código Barra"), LinhaCodigoBarra);

    // Bound to DS_Unidade_Equivalente, which already exists because montaConsultas ran before the
    // pages.
    auto* equivalentes = new QGroupBox(QStringLiteral("Un&idades Equivalentes"), p);
    SL_Unidade_Equivalente = new SubLista(equivalentes, QStringLiteral("SL_Unidade_Equivalente"),
                                          DS_Unidade_Equivalente, AtalhosSubLista::comEnter());
    DBGridUnidadeEquivalente = SL_Unidade_Equivalente->Grid;
    DBGridUnidadeEquivalente->setObjectName(QStringLiteral("DBGridUnidadeEquivalente"));
    // Half a page wide: the unit's name leaves the factor in sight.
    DBGridUnidadeEquivalente->defineColunas({{.campo = QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"),
                                              .titulo = QStringLiteral("Unidade Medida"),
                                              .largura = 160},
                                             {.campo = QStringLiteral("FATOR_CONVERSAO"),
                                              .titulo = QStringLiteral("Fator Conversão"),
                                              .alinhamento = Qt::AlignRight | Qt::AlignVCenter,
                                              .formato = QStringLiteral(",0.000000")}});
    (new QVBoxLayout(equivalentes))->addWidget(SL_Unidade_Equivalente);
    auto* obs = new QGroupBox(QStringLiteral("&Observações"), p);
    (new QVBoxLayout(obs))->addWidget(DBMemoObservacao);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(equivalentes, 1);
    baixo->addWidget(obs, 1);
    // The scroll area keeps its fixed height on top and the lower row of equivalents and notes
    // takes the rest of the page.
    auto* l = new QVBoxLayout(p);
    l->addWidget(PanelGeral);
    l->addLayout(baixo, 1);
}

void TF_Material_Detalhe::montaEstoque(db::DataSource* fonte) {
    // The stock page pairs the item's warehouse, return type, picking group and transfer ICMS
    // fields with read-only balances and the warehouse list, which are read only when this page is
    // shown.
    TabSheet3 = criaPagina(PageControl1, "TabSheet3", QStringLiteral("Estoque"));
    QWidget* p = TabSheet3;
    DBEditDurabilidade = criaControle<DBCalcEdit>(p, "DBEditDurabilidade", fonte,
                                                  QStringLiteral("DURABILIDADE_EPI"));
    DBEditDurabilidade->setSomenteInteiros(true);
    DBRadioGroupValidacao = criaControle<DBRadioGroup>(
        p, "DBRadioGroupValidacao", fonte, QStringLiteral("TIPO_VALIDACAO_DURABILIDADE"));
    DBRadioGroupValidacao->setTitle(QStringLiteral("Validação Durabilidade"));
    DBRadioGroupValidacao->setItens({{QStringLiteral("Material"), QStringLiteral("M")},
                                     {QStringLiteral("Grupo"), QStringLiteral("G")}});
    DBRadioGroupValidacao->setColunas(2);
    DBEdit13 = criaControle<DBEdit>(p, "DBEdit13", fonte, QStringLiteral("CODIGO_ALMOXARIFADO"));
    b_almoxarifado = criaBotaoPesquisa(p, "b_almoxarifado");
    DBEdit37 = criaControle<DBEdit>(p, "DBEdit37", fonte, QStringLiteral("CODIGO_TIPO_DEVOLUCAO"));
    b_Devolucao = criaBotaoPesquisa(p, "b_Devolucao");
    DBEditCustoMercado =
        criaControle<DBCalcEdit>(p, "DBEditCustoMercado", fonte, QStringLiteral("CUSTO_MERCADO"));
    DBEditCustoMercado->setToolTip(
        QStringLiteral("Valor inicial a ser considerado quando ainda não se tem movimentação de "
                       "compra registrada no sistema"));
    edtGrupoSeparacao =
        criaControle<DBEdit>(p, "edtGrupoSeparacao", fonte, QStringLiteral("ID_GRUPO_PICKING"));
    b_GrupoSeparacao = criaBotaoPesquisa(p, "b_GrupoSeparacao");
    GroupBoxTransferencia = new QGroupBox(QStringLiteral("Transferência"), p);
    GroupBoxTransferencia->setObjectName(QStringLiteral("GroupBoxTransferencia"));
    DBEdit24 = criaControle<DBEdit>(GroupBoxTransferencia, "DBEdit24", fonte,
                                    QStringLiteral("CODIGO_GRUPO_ICMS"));
    B_ICMS = criaBotaoPesquisa(GroupBoxTransferencia, "B_ICMS");
    auto* transf = new QFormLayout(GroupBoxTransferencia);
    transf->addRow(QStringLiteral("Grupo ICMS"),
                   linhaCodigo(GroupBoxTransferencia, DBEdit24, B_ICMS,
                               criaTexto(GroupBoxTransferencia, fonte, "DESCRICAO"),
                               criaBotaoCadastro(GroupBoxTransferencia, "B_CadGrupoIcms")));
    // These labels read Q_Informativo and Q_Estoque, not the item, so they show the values from
    // the last reread of those lists.
    DBTextUltimaEntrada = criaTexto(p, DS_Informativo, "ULTIMA_ENTRADA");
    DBTextUltimaSaida = criaTexto(p, DS_Informativo, "ULTIMA_SAIDA");
    DBTextEstoqueAtual = criaTexto(p, DS_Estoque, "ESTOQUE_TOTAL");

    // formEstoque_ is kept so that aplicaLayoutDoTipo can hide the durability, validation and
    // return-type rows for anything but materials.
    formEstoque_ = new QFormLayout;
    formEstoque_->addRow(QStringLiteral("Durabilidade EPI"), DBEditDurabilidade);
    formEstoque_->addRow(DBRadioGroupValidacao);
    // aplicaLayoutDoTipo hides this row through DBEdit37's parent widget.
    formEstoque_->addRow(
        QStringLiteral("Tipo de Devolução"),
        linhaCodigo(p, DBEdit37, b_Devolucao, criaTexto(p, fonte, "DESCRICAO_TIPO_DEVOLUCAO")));
    formEstoque_->addRow(QStringLiteral("Almoxarifado Padrão"),
                         linhaCodigo(p, DBEdit13, b_almoxarifado,
                                     criaTexto(p, fonte, "NOME_ALMOXARIFADO"),
                                     criaBotaoCadastro(p, "B_CadAlmoxarifado")));
    formEstoque_->addRow(GroupBoxTransferencia);
    formEstoque_->addRow(QStringLiteral("Última Entrada"), DBTextUltimaEntrada);
    formEstoque_->addRow(QStringLiteral("Ultima Saída"), DBTextUltimaSaida);
    formEstoque_->addRow(QStringLiteral("Estoque Atual "), DBTextEstoqueAtual);
    formEstoque_->addRow(QStringLiteral("Valor Última Compra"), DBEditCustoMercado);
    formEstoque_->addRow(QStringLiteral("Grupo de Separação"),
                         linhaCodigo(p, edtGrupoSeparacao, b_GrupoSeparacao,
                                     criaTexto(p, fonte, "DESCRICAO_GRUPO_PICKING")));

    auto* saldos = new QGroupBox(QStringLiteral("Estoque por Almoxarifado"), p);
    // The balances are only viewed; each row is one warehouse holding a balance of the item.
    DBGridEstoque = gradeSomenteLeitura(saldos, "DBGridEstoque", DS_Estoque);
    DBGridEstoque->defineColunas(
        {{.campo = QStringLiteral("CODIGO_ALMOXARIFADO"), .titulo = QStringLiteral("Almoxarifado")},
         {.campo = QStringLiteral("NOME"), .titulo = QStringLiteral("Descrição")},
         {.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("CUSTO_MEDIO"),
          .titulo = QStringLiteral("Custo Médio"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter,
          .formato = QStringLiteral("#,0.000000")},
         {.campo = QStringLiteral("SALDO"),
          .titulo = QStringLiteral("Saldo"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter,
          .formato = QStringLiteral("##,###,##0.000")}});
    (new QVBoxLayout(saldos))->addWidget(DBGridEstoque);
    auto* almoxarifados = new QGroupBox(QStringLiteral("Almoxarifados"), p);
    // The warehouse list edits Q_Enderecamento, whose only write is the delete set in
    // montaConsultas.
    SL_Enderecamento = new SubLista(almoxarifados, QStringLiteral("SL_Enderecamento"),
                                    DS_Enderecamento, AtalhosSubLista::comEnter());
    DBGridEnderecamento = SL_Enderecamento->Grid;
    DBGridEnderecamento->setObjectName(QStringLiteral("DBGridEnderecamento"));
    DBGridEnderecamento->defineColunas(
        {{.campo = QStringLiteral("CODIGO_ALMOXARIFADO"), .titulo = QStringLiteral("Almoxarifado")},
         {.campo = QStringLiteral("NOME_ALMOXARIFADO"), .titulo = QStringLiteral("Descrição")},
         {.campo = QStringLiteral("ATIVADO"), .titulo = QStringLiteral("Ativo")},
         {.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("ENDERECAMENTO"), .titulo = QStringLiteral("Endereçamento")},
         {.campo = QStringLiteral("CODIGO_UNIDADE_MEDIDA"), .titulo = QStringLiteral("Und")},
         {.campo = QStringLiteral("ESTOQUE_MINIMO"),
          .titulo = QStringLiteral("Estoque Mínimo"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter,
          .formato = QStringLiteral("##,###,##0.00")},
         {.campo = QStringLiteral("ESTOQUE_MAXIMO"),
          .titulo = QStringLiteral("Estoque Máximo"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter,
          .formato = QStringLiteral("##,###,##0.00")}});
    (new QVBoxLayout(almoxarifados))->addWidget(SL_Enderecamento);
    auto* l = new QVBoxLayout(p);
    l->addLayout(formEstoque_);
    l->addWidget(saldos, 1);
    l->addWidget(almoxarifados, 1);
}

void TF_Material_Detalhe::montaCompra(db::DataSource* fonte) {
    // Purchase form (FORMA_COMPRA stored as PC, DI or AM, plus lead time in whole units and the
    // economic lot) above two lists, conversions and suppliers, each with half of the remaining
    // height.
    TabSheet5 = criaPagina(PageControl1, "TabSheet5", QStringLiteral("Compra"));
    QWidget* p = TabSheet5;
    DBRadioGroupFormaCompra = criaControle<DBRadioGroup>(p, "DBRadioGroupFormaCompra", fonte,
                                                         QStringLiteral("FORMA_COMPRA"));
    DBRadioGroupFormaCompra->setTitle(QStringLiteral("Forma Compra "));
    DBRadioGroupFormaCompra->setItens({{QStringLiteral("Processo de Compra"), QStringLiteral("PC")},
                                       {QStringLiteral("Compra Direta"), QStringLiteral("DI")},
                                       {QStringLiteral("Ambos"), QStringLiteral("AM")}});
    DBRadioGroupFormaCompra->setColunas(3);
    DBEditLeadTime =
        criaControle<DBCalcEdit>(p, "DBEditLeadTime", fonte, QStringLiteral("LEAD_TIME"));
    DBEditLeadTime->setSomenteInteiros(true);
    DBEditLoteEconomico =
        criaControle<DBCalcEdit>(p, "DBEditLoteEconomico", fonte, QStringLiteral("LOTE_ECONOMICO"));

    auto* conversoes = new QGroupBox(QStringLiteral("Conversão de Unidades"), p);
    SL_Conversao_Unidade =
        new SubLista(conversoes, QStringLiteral("SL_Conversao_Unidade"), DS_Conversao_Unidade);
    // The suppliers' list on the same page keeps the usual letters.
    SL_Conversao_Unidade->B_Adiciona->setText(QStringLiteral("Ad&iciona"));
    SL_Conversao_Unidade->B_Modifica->setText(QStringLiteral("M&odifica"));
    SL_Conversao_Unidade->B_Exclui->setText(QStringLiteral("Excl&ui"));
    SL_Conversao_Unidade->Grid->defineColunas(
        {{.campo = QStringLiteral("UNIDADE_MEDIDA"), .titulo = QStringLiteral("Unidade Compra")},
         {.campo = QStringLiteral("FATOR_CONVERSAO"),
          .titulo = QStringLiteral("Fator Conversão"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter},
         {.campo = QStringLiteral("DESCRICAO_DEFAULT"), .titulo = QStringLiteral("Padrão")}});
    (new QVBoxLayout(conversoes))->addWidget(SL_Conversao_Unidade);

    auto* fornecedores = new QGroupBox(QStringLiteral("Fornecedores"), p);
    // The supplier grid is read-only and allows several rows to be selected at once.
    SL_Fornecimento = new SubLista(fornecedores, QStringLiteral("SL_Fornecimento"), DS_Fornecimento,
                                   AtalhosSubLista::comEnter());
    DBGridFornecedor = SL_Fornecimento->Grid;
    DBGridFornecedor->setObjectName(QStringLiteral("DBGridFornecedor"));
    DBGridFornecedor->setReadOnly(true);
    DBGridFornecedor->setSelecaoMultipla(true);
    DBGridFornecedor->defineColunas(
        {{.campo = QStringLiteral("CODIGO_FORNECEDOR"), .titulo = QStringLiteral("Fornecedor")},
         {.campo = QStringLiteral("RAZAO_SOCIAL"), .titulo = QStringLiteral("Razão Social")},
         {.campo = QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"),
          .titulo = QStringLiteral("Cod. Fabricante")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição Material Fornecedor")},
         {.campo = QStringLiteral("CODIGO_UNIDADE_MEDIDA"), .titulo = QStringLiteral("UND.")}});
    (new QVBoxLayout(fornecedores))->addWidget(SL_Fornecimento);

    auto* form = new QFormLayout;
    form->addRow(DBRadioGroupFormaCompra);
    form->addRow(QStringLiteral("Lead Time"), DBEditLeadTime);
    form->addRow(QStringLiteral("Lote Econômico"), DBEditLoteEconomico);
    auto* l = new QVBoxLayout(p);
    l->addLayout(form);
    l->addWidget(conversoes, 1);
    l->addWidget(fornecedores, 1);
}

void TF_Material_Detalhe::montaProdutos() {
    // Shown only for product items (see aplicaLayoutDoTipo). The product list takes two thirds of
    // the height and the quotas of the current product take the rest; the price-table button
    // starts disabled.
    TabSheet4 = criaPagina(PageControl1, "TabSheet4", QStringLiteral("Produtos"));
    QWidget* p = TabSheet4;
    SL_Produto = new SubLista(p, QStringLiteral("SL_Produto"), DS_Produto);
    SL_Produto->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_PRODUTO"), .titulo = QStringLiteral("Produto")},
         {.campo = QStringLiteral("SIGLA_TAMANHO"), .titulo = QStringLiteral("Tam.")},
         {.campo = QStringLiteral("DESCRICAO_PRODUTO"), .titulo = QStringLiteral("Descrição")},
         {.campo = QStringLiteral("CODIGO_UNIDADE_MEDIDA"), .titulo = QStringLiteral("UND.")},
         {.campo = QStringLiteral("CODIGO_BARRA"), .titulo = QStringLiteral("Código Barras")},
         {.campo = QStringLiteral("CODIGO_LINHA"), .titulo = QStringLiteral("Linha")}});
    B_TabelaPrecos = new QToolButton(p);
    B_TabelaPrecos->setObjectName(QStringLiteral("B_TabelaPrecos"));
    B_TabelaPrecos->setText(QStringLiteral("Tabela Preços"));
    B_TabelaPrecos->setEnabled(false);
    auto* cotas = new QGroupBox(QStringLiteral("Cotas"), p);
    SL_Cota_Produto = new SubLista(cotas, QStringLiteral("SL_Cota_Produto"), DS_Cota_Produto,
                                   AtalhosSubLista::comEnter());
    // "&Exclui" is the quotas'; the products' list above takes other letters.
    SL_Cota_Produto->B_Adiciona->setText(QStringLiteral("Ad&iciona"));
    SL_Produto->B_Exclui->setText(QStringLiteral("Excl&ui"));
    SL_Cota_Produto->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_COTA"), .titulo = QStringLiteral("Cota")},
         {.campo = QStringLiteral("DESCRICAO_COTA"), .titulo = QStringLiteral("Descrição")}});
    (new QVBoxLayout(cotas))->addWidget(SL_Cota_Produto);
    auto* l = new QVBoxLayout(p);
    l->addWidget(SL_Produto, 2);
    l->addWidget(B_TabelaPrecos, 0, Qt::AlignLeft);
    l->addWidget(cotas, 1);
}

void TF_Material_Detalhe::montaObservacao() {
    TabSheet8 = criaPagina(PageControl1, "TabSheet8", QStringLiteral("Observação"));
    SL_Observacao = new SubLista(TabSheet8, QStringLiteral("SL_Observacao"), DS_Observacao_Material,
                                 AtalhosSubLista::comEnter());
    SL_Observacao->Grid->defineColunas(
        {{.campo = QStringLiteral("ID_OBSERVACAO_MATERIAL"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DATA"), .titulo = QStringLiteral("Data")},
         {.campo = QStringLiteral("USUARIO"), .titulo = QStringLiteral("Usuário"), .largura = 100},
         {.campo = QStringLiteral("OBSERVACAO"), .titulo = QStringLiteral("Observação")}});
    // The text is what a person reads here: it takes the room left.
    SL_Observacao->Grid->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(TabSheet8))->addWidget(SL_Observacao);
}

void TF_Material_Detalhe::montaFaturamento(db::DataSource* fonte) {
    // DBEdit35 and DBEdit39 are bound to DS_Produto, so they edit the current product's line and
    // ICMS group, not the item. habilitaFaturamento enables them only while billing is on.
    TabSheet7 = criaPagina(PageControl1, "TabSheet7", QStringLiteral("Faturamento"));
    QWidget* p = TabSheet7;
    DBCheckFaturamento = criaControle<DBCheckBox>(p, "DBCheckFaturamento", fonte,
                                                  QStringLiteral("HABILITA_FATURAMENTO"));
    DBCheckFaturamento->setText(QStringLiteral("Habilita para o Faturamento"));
    DBCheckFaturamento->setValores(1, 0);
    DBEdit35 = criaControle<DBEdit>(p, "DBEdit35", DS_Produto, QStringLiteral("CODIGO_LINHA"));
    b_linha = criaBotaoPesquisa(p, "b_linha");
    DBEdit39 = criaControle<DBEdit>(p, "DBEdit39", DS_Produto, QStringLiteral("CODIGO_GRUPO_ICMS"));
    SpeedButton8 = criaBotaoPesquisa(p, "SpeedButton8");
    SpeedButton7 = new QToolButton(p);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("Gerar Produto"));
    // Enabled with billing (habilitaFaturamento).
    SpeedButton7->setEnabled(false);
    GroupBoxServicos = new QGroupBox(QStringLiteral("Faturamento de Serviços"), p);
    GroupBoxServicos->setObjectName(QStringLiteral("GroupBoxServicos"));
    QWidget* s = GroupBoxServicos;
    // TIPO_SERVICO stores M, V, H or K, and QUANTIDADE_SERVICO stores U, D or H. Their box is
    // shown only for services, when the page is opened (PageControl1Change).
    DBComboBox1 = criaControle<DBComboBox>(s, "DBComboBox1", fonte, QStringLiteral("TIPO_SERVICO"));
    DBComboBox1->setItens({{QStringLiteral("Mensalidade"), QStringLiteral("M")},
                           {QStringLiteral("Valor Total"), QStringLiteral("V")},
                           {QStringLiteral("Horas"), QStringLiteral("H")},
                           {QStringLiteral("Km"), QStringLiteral("K")}});
    DBComboBox2 =
        criaControle<DBComboBox>(s, "DBComboBox2", fonte, QStringLiteral("QUANTIDADE_SERVICO"));
    DBComboBox2->setItens({{QStringLiteral("Usuarios"), QStringLiteral("U")},
                           {QStringLiteral("Sob demanda"), QStringLiteral("D")},
                           {QStringLiteral("Horas"), QStringLiteral("H")}});
    DBEdit2 = criaControle<DBEdit>(s, "DBEdit2", fonte, QStringLiteral("CODIGO_ATIVIDADE"));
    B_Atividade = criaBotaoPesquisa(s, "B_Atividade");
    auto* servicos = new QFormLayout(s);
    servicos->addRow(QStringLiteral("Tipo Serviço"), DBComboBox1);
    servicos->addRow(QStringLiteral("Apontamento"), DBComboBox2);
    servicos->addRow(
        QStringLiteral("Código Atividade"),
        linhaCodigo(s, DBEdit2, B_Atividade, criaTexto(s, fonte, "DESCRICAO_ATIVIDADE")));
    auto* form = new QFormLayout(p);
    form->addRow(DBCheckFaturamento);
    form->addRow(QStringLiteral("Linha"),
                 linhaCodigo(p, DBEdit35, b_linha, criaTexto(p, DS_Produto, "DESCRICAO_LINHA"),
                             criaBotaoCadastro(p, "B_CadLinha")));
    form->addRow(QStringLiteral("Grupo ICMS"),
                 linhaCodigo(p, DBEdit39, SpeedButton8,
                             criaTexto(p, DS_Produto, "DESCRICAO_GRUPO_ICMS"),
                             criaBotaoCadastro(p, "B_CadGrupoIcmsProduto")));
    form->addRow(SpeedButton7);
    form->addRow(GroupBoxServicos);
}

void TF_Material_Detalhe::montaEfd(db::DataSource* fonte) {
    // EFD codes with lookups, then free fields. The ANP and RECOPI fields are switched on and off
    // by aplicaRegraAnp and aplicaRegraPapelImune, and PAPEL_IMUNE is stored as 1 or 0.
    TabSheet9 = criaPagina(PageControl1, "TabSheet9", QStringLiteral("EFD"));
    QWidget* p = TabSheet9;
    DBEdit25 = criaControle<DBEdit>(p, "DBEdit25", fonte, QStringLiteral("CODIGO_TIPO_EFD"));
    SpeedButton10 = criaBotaoPesquisa(p, "SpeedButton10");
    DBEdit40 = criaControle<DBEdit>(p, "DBEdit40", fonte, QStringLiteral("CODIGO_GENERO"));
    SpeedButton11 = criaBotaoPesquisa(p, "SpeedButton11");
    DBEdit41 = criaControle<DBEdit>(p, "DBEdit41", fonte, QStringLiteral("CODIGO_CLASSIFICACAO"));
    SpeedButton12 = criaBotaoPesquisa(p, "SpeedButton12");
    auto* codigoEx =
        criaControle<DBEdit>(p, "DBEditCodigoEx", fonte, QStringLiteral("CODIGO_EX_IPI"));
    auto* lst = criaControle<DBEdit>(p, "DBEditCodigoLst", fonte, QStringLiteral("CODIGO_LST"));
    auto* aliquota = criaControle<DBCalcEdit>(p, "DBEditAliquotaIcms", fonte,
                                              QStringLiteral("ALIQUOTA_ICMS_INTERNO"));
    DBEditANP = criaControle<DBEdit>(p, "DBEditANP", fonte, QStringLiteral("CODIGO_PRODUTO_ANP"));
    DBEditPercentualGN = criaControle<DBCalcEdit>(p, "DBEditPercentualGN", fonte,
                                                  QStringLiteral("ANP_PERCENTUAL_MIXGN"));
    DBEditDescricaoANP = criaControle<DBEdit>(p, "DBEditDescricaoANP", fonte,
                                              QStringLiteral("DESCRICAO_PRODUTO_ANP"));
    DBCheckPapelImune =
        criaControle<DBCheckBox>(p, "DBCheckPapelImune", fonte, QStringLiteral("PAPEL_IMUNE"));
    DBCheckPapelImune->setText(QStringLiteral("Papel Imune"));
    DBCheckPapelImune->setValores(1, 0);
    DBEditRecopi = criaControle<DBEdit>(p, "DBEditRecopi", fonte, QStringLiteral("NUMERO_RECOPI"));
    auto* percentual = new QWidget(p);
    auto* pl = new QHBoxLayout(percentual);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(aliquota);
    pl->addWidget(new QLabel(QStringLiteral("%"), percentual));
    pl->addStretch(1);
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Tipo"),
                 linhaCodigo(p, DBEdit25, SpeedButton10, criaTexto(p, fonte, "DESC_TIPO_EFD")));
    form->addRow(QStringLiteral("Gênero"),
                 linhaCodigo(p, DBEdit40, SpeedButton11, criaTexto(p, fonte, "DESC_GENERO")));
    form->addRow(
        QStringLiteral("Classificação"),
        linhaCodigo(p, DBEdit41, SpeedButton12, criaTexto(p, fonte, "DESC_CLASSIFICACAO")));
    form->addRow(QStringLiteral("Código EX"), codigoEx);
    form->addRow(QStringLiteral("Código do Serviço"), lst);
    form->addRow(QStringLiteral("Alíquota ICMS"), percentual);
    form->addRow(QStringLiteral("Código ANP"), DBEditANP);
    form->addRow(QStringLiteral("Percentual de Gás Natural p/ GLP"), DBEditPercentualGN);
    form->addRow(QStringLiteral("Descrição ANP"), DBEditDescricaoANP);
    form->addRow(DBCheckPapelImune);
    form->addRow(QStringLiteral("Número RECOPI"), DBEditRecopi);
}

void TF_Material_Detalhe::montaHistoricos() {
    // montaHistorico fills the change-history page. The label page is left empty here and FormShow
    // hides it.
    tabHistorico = criaPagina(PageControl1, "tabHistorico", QStringLiteral("Histórico Alteração"));
    montaHistorico();
    TS_Bloqueio = criaPagina(PageControl1, "TS_Bloqueio", QStringLiteral("Histórico de Bloqueio "));
    DBGrid* bloqueios = gradeSomenteLeitura(TS_Bloqueio, "DBGridBloqueio", DS_Bloqueio);
    bloqueios->defineColunas(
        {{.campo = QStringLiteral("DATA"), .titulo = QStringLiteral("Data")},
         {.campo = QStringLiteral("MOTIVO"), .titulo = QStringLiteral("Motivo")},
         {.campo = QStringLiteral("ACAO"), .titulo = QStringLiteral("Ação")},
         {.campo = QStringLiteral("USUARIO"), .titulo = QStringLiteral("Usuário")}});
    (new QVBoxLayout(TS_Bloqueio))->addWidget(bloqueios);
    TabSheetEtiqueta = criaPagina(PageControl1, "TabSheetEtiqueta", QStringLiteral("Etiqueta"));
}

// ---- lookups ----------------------------------------------------------------------

void TF_Material_Detalhe::ligaPesquisas() {
    // Helpers for this method: primeira is a plain search over one SQL, and segunda uses the
    // Global2 dialog with resultField 1 and a defaultField of 2 unless given, as with 3 for the
    // fiscal classification. descreve builds a validation from table, description column, key
    // column and the Q_Material field that receives the description.
    db::Database& database = *lista_.Q_Material->database();
    auto empresa = [&database] { return empresaAtual(database); };
    auto primeira = [](const QString& sql) { return BuscaPesquisa{.sql = sql}; };
    auto segunda = [](const QString& sql, int padrao = 2) {
        return BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                             .sql = sql,
                             .resultField = 1,
                             .defaultField = padrao};
    };
    auto descreve = [](const char* tabela, const char* campo, const char* chave,
                       const char* destino) {
        return ValidacaoPesquisa{.tabela = QString::fromLatin1(tabela),
                                 .campo = QString::fromLatin1(campo),
                                 .campoChave = QString::fromLatin1(chave),
                                 .campoDescricao = QString::fromLatin1(destino)};
    };

    pesquisaFamilia_ = new CampoPesquisa(
        DBEdit4, b_familia,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ NOME \"Nome\", CODIGO_FAMILIA \"Código\" "
                                "FROM KORVA_MAT.FAMILIA ORDER BY NOME")),
        descreve("KORVA_MAT.FAMILIA", "NOME", "CODIGO_FAMILIA", "FAMILIA"));

    // The group's search and its validation are both limited to the item's current family.
    // condicaoFamilia reads CODIGO_FAMILIA each time it runs, so changing the family changes the
    // groups offered. The search also requires ATIVO = 1; the validation does not, and DBEdit5Exit
    // checks the group's activity on its own.
    ValidacaoPesquisa grupo = descreve("KORVA_MAT.GRUPO", "NOME", "CODIGO_GRUPO", "GRUPO");
    auto condicaoFamilia = [this] {
        return QStringLiteral("CODIGO_FAMILIA = ") +
               db::valueLiteral(
                   lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    };
    grupo.montaCondicao = condicaoFamilia;
    pesquisaGrupo_ = new CampoPesquisa(
        DBEdit5, b_grupo,
        BuscaPesquisa{.montaSql =
                          [condicaoFamilia] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ NOME \"Nome\", CODIGO_GRUPO "
                                         "\"Código\" FROM KORVA_MAT.GRUPO WHERE ") +
                                     condicaoFamilia() +
                                     QStringLiteral(" AND ATIVO = 1 ORDER BY NOME");
                          }},
        grupo);

    pesquisaIdentificacao_ =
        new CampoPesquisa(DBEdit3, b_identificacao,
                          primeira(QStringLiteral(
                              "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_IDENTIFICACAO "
                              "\"Código\" FROM KORVA_MAT.IDENTIFICACAO ORDER BY DESCRICAO")),
                          descreve("KORVA_MAT.IDENTIFICACAO", "DESCRICAO", "CODIGO_IDENTIFICACAO",
                                   "DESCRICAO_IDENTIFICACAO"));
    // The brand search filters by the typed word against the upper-cased description through
    // :wordsearch.
    pesquisaMarca_ = new CampoPesquisa(
        DBEdit15, b_marca,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ DESCRICAO \"Nome\", CODIGO_MARCA \"Código\" "
                                "FROM KORVA_MAT.MARCA WHERE UPPER(DESCRICAO) LIKE :wordsearch "
                                "ORDER BY DESCRICAO")),
        descreve("KORVA_MAT.MARCA", "DESCRICAO", "CODIGO_MARCA", "DESCRICAO_MARCA"));
    pesquisaUnidade_ =
        new CampoPesquisa(DBEdit11, b_unidade,
                          primeira(QStringLiteral(
                              "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA "
                              "\"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO")),
                          descreve("KORVA_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
                                   "UNIDADE_MEDIDA"));

    // The classification lookup fills three fields in column order: description,
    // ID_CLASSIFICACAO_FISCAL and CODIGO_NCM, which is the NCM text shown beside the code on the
    // Geral page.
    ValidacaoPesquisa classificacao{
        .tabela = QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"),
        .campoChave = QStringLiteral("CODIGO_CLASSIFICACAO"),
        .colunas = QStringLiteral("SUBSTR(DESCRICAO,1,255), ID_CLASSIFICACAO_FISCAL, CODIGO_NCM"),
        .camposDestino = {QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"),
                          QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QStringLiteral("CODIGO_NCM")}};
    new CampoPesquisa(
        DBEdit10, b_classificacao_fiscal,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_CLASSIFICACAO \"Código\", CODIGO_NCM "
                               "\"Código NCM\", SUBSTR(DESCRICAO,1,255) \"Descrição\" "
                               "FROM KORVA_FIS.CLASSIFICACAO_FISCAL"),
                3),
        classificacao);
    auto* layout = new CampoPesquisa(
        DBEdit18, b_layout_exp,
        segunda(
            QStringLiteral("SELECT /*PRG# 1733*/ ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" "
                           "FROM KORVA_VEN.LAYOUT_EXP WHERE ATIVO = 1")),
        descreve("KORVA_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_EXP"));
    // Setting OnExit here makes this lambda responsible for calling the lookup's Exit.
    // DBEdit18Exit runs first and throws on an inactive layout, so in that case the description
    // lookup never runs and focus stays in the edit.
    DBEdit18->OnExit = [this, layout](QObject* s) {
        DBEdit18Exit();
        layout->Exit(s);
    };

    // Both the search and the validation are limited to the current company. The search reads the
    // V_ALMOXARIFADO view while the validation checks ALMOXARIFADO, and a failed validation shows
    // the message below with an information icon.
    ValidacaoPesquisa almoxarifado =
        descreve("KORVA_MAT.ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO");
    almoxarifado.montaCondicao = [empresa] {
        return QStringLiteral("CODIGO_EMPRESA = ") + empresa();
    };
    almoxarifado.ignoraZero = true;
    almoxarifado.mensagem =
        QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!");
    almoxarifado.icone = Icone::Informacao;
    pesquisaAlmoxarifado_ = new CampoPesquisa(
        DBEdit13, b_almoxarifado,
        BuscaPesquisa{.montaSql =
                          [empresa] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ NOME \"Nome\", "
                                         "CODIGO_ALMOXARIFADO \"Código\" FROM "
                                         "KORVA_MAT.V_ALMOXARIFADO WHERE UPPER(NOME) LIKE "
                                         ":wordsearch AND CODIGO_EMPRESA = ") +
                                     empresa() + QStringLiteral(" ORDER BY NOME");
                          }},
        almoxarifado);

    // Return types are limited to the current company; the search also lists the company column.
    ValidacaoPesquisa devolucao = descreve("KORVA_MAT.TIPO_DEVOLUCAO", "DESCRICAO",
                                           "CODIGO_TIPO_DEVOLUCAO", "DESCRICAO_TIPO_DEVOLUCAO");
    devolucao.montaCondicao = [empresa] { return QStringLiteral("CODIGO_EMPRESA = ") + empresa(); };
    new CampoPesquisa(
        DBEdit37, b_Devolucao,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .montaSql =
                          [empresa] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ CODIGO_TIPO_DEVOLUCAO "
                                         "\"Código\", DESCRICAO \"Descrição\", "
                                         "CODIGO_EMPRESA \"Empresa\" FROM "
                                         "KORVA_MAT.TIPO_DEVOLUCAO WHERE CODIGO_EMPRESA = ") +
                                     empresa();
                          },
                      .resultField = 1,
                      .defaultField = 2},
        devolucao);
    // The transfer ICMS group writes its description into Q_Material's DESCRICAO, which is the
    // text shown inside the Transferência box.
    new CampoPesquisa(
        DBEdit24, B_ICMS,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_GRUPO_ICMS "
                                "\"Código\" FROM KORVA_VEN.GRUPO_ICMS ORDER BY DESCRICAO")),
        descreve("KORVA_VEN.GRUPO_ICMS", "DESCRICAO", "CODIGO_GRUPO_ICMS", "DESCRICAO"));
    // The EFD type fills both its description and ID_TIPO_ITEM_EFD from the row found.
    new CampoPesquisa(
        DBEdit25, SpeedButton10,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_TIPO_EFD \"Código\", DESCRICAO "
                               "\"Descrição\" FROM KORVA_FIS.TIPO_ITEM_EFD")),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_FIS.TIPO_ITEM_EFD"),
                          .campoChave = QStringLiteral("CODIGO_TIPO_EFD"),
                          .colunas = QStringLiteral("DESCRICAO, ID_TIPO_ITEM_EFD"),
                          .camposDestino = {QStringLiteral("DESC_TIPO_EFD"),
                                            QStringLiteral("ID_TIPO_ITEM_EFD")}});
    ValidacaoPesquisa picking = descreve("KORVA_VEN.GRUPO_PICKING", "DESCRICAO", "ID_GRUPO_PICKING",
                                         "DESCRICAO_GRUPO_PICKING");
    picking.ignoraZero = true;
    picking.mensagem = QStringLiteral("Grupo de Separação não cadastrado no sistema!");
    picking.icone = Icone::Informacao;
    new CampoPesquisa(edtGrupoSeparacao, b_GrupoSeparacao,
                      primeira(QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", ID_GRUPO_PICKING "
                          "\"Código\" FROM KORVA_VEN.GRUPO_PICKING WHERE UPPER(DESCRICAO) LIKE "
                          ":wordsearch ORDER BY DESCRICAO")),
                      picking);
    // Genre and NF-e classification fill their description, cut to 150 characters, and their id.
    new CampoPesquisa(
        DBEdit40, SpeedButton11,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO \"Código\", SUBSTR(DESCRICAO,1,150) "
                               "\"Descrição\" FROM KORVA_FIS.GENERO_ITEM")),
        ValidacaoPesquisa{
            .tabela = QStringLiteral("KORVA_FIS.GENERO_ITEM"),
            .campoChave = QStringLiteral("CODIGO"),
            .colunas = QStringLiteral("SUBSTR(DESCRICAO,1,150), ID_GENERO_ITEM"),
            .camposDestino = {QStringLiteral("DESC_GENERO"), QStringLiteral("ID_GENERO_ITEM")}});
    new CampoPesquisa(
        DBEdit41, SpeedButton12,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO \"Código\", SUBSTR(DESCRICAO,1,150) "
                               "\"Descrição\" FROM KORVA_FIS.CLASSIFICACAO_ITEM_NFE")),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_FIS.CLASSIFICACAO_ITEM_NFE"),
                          .campoChave = QStringLiteral("CODIGO"),
                          .colunas =
                              QStringLiteral("SUBSTR(DESCRICAO,1,150), ID_CLASSIFICACAO_ITEM_NFE"),
                          .camposDestino = {QStringLiteral("DESC_CLASSIFICACAO"),
                                            QStringLiteral("ID_CLASSIFICACAO_ITEM_NFE")}});
    // The user types CODIGO_ATIVIDADE, and the row found fills the description and
    // ID_CODIGO_ATIVIDADE. A code not found shows "Código Atividade não cadastrado!" with a
    // warning icon.
    auto* atividade = new CampoPesquisa(
        DBEdit2, B_Atividade,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ ID_CODIGO_ATIVIDADE \"Código\", CODIGO_ATIVIDADE "
                          "\"Atividade\", DESCRICAO \"Descrição\" FROM KORVA_MAT.CODIGO_ATIVIDADE "
                          "ORDER BY CODIGO_ATIVIDADE"),
                      .resultField = 2,
                      .defaultField = 3},
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_MAT.CODIGO_ATIVIDADE"),
                          .campoChave = QStringLiteral("CODIGO_ATIVIDADE"),
                          .ignoraZero = true,
                          .mensagem = QStringLiteral("Código Atividade não cadastrado!"),
                          .icone = Icone::Aviso,
                          .colunas = QStringLiteral("DESCRICAO, ID_CODIGO_ATIVIDADE"),
                          .camposDestino = {QStringLiteral("DESCRICAO_ATIVIDADE"),
                                            QStringLiteral("ID_CODIGO_ATIVIDADE")}});
    atividade->semF3 = true;
    ligaPesquisasDoProduto();
}

// The billing product's line and ICMS group, typed on the "Faturamento" page.
void TF_Material_Detalhe::ligaPesquisasDoProduto() {
    // The line lookup sits on DBEdit35, which is bound to DS_Produto; it fills the line's
    // description and SEQUENCIAL_LINHA from KORVA_VEN.LINHA.
    auto* linha = new CampoPesquisa(
        DBEdit35, b_linha,
        BuscaPesquisa{.sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_LINHA \"Código\" "
                          "FROM KORVA_VEN.LINHA ORDER BY DESCRICAO")},
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_VEN.LINHA"),
                          .campoChave = QStringLiteral("CODIGO_LINHA"),
                          .colunas = QStringLiteral("DESCRICAO, SEQUENCIAL_LINHA"),
                          .camposDestino = {QStringLiteral("DESCRICAO_LINHA"),
                                            QStringLiteral("SEQUENCIAL_LINHA")}});
    linha->f3SoComBotaoHabilitado = true;
    // When products exist and the current one is only being browsed, it is put into edit before
    // the lookup writes the line.
    DBEdit35->OnExit = [this, linha](QObject* s) {
        if (Q_Produto->state() == db::DataSetState::Browse && temProduto()) Q_Produto->edit();
        linha->Exit(s);
    };
    auto* icms = new CampoPesquisa(
        DBEdit39, SpeedButton8,
        BuscaPesquisa{
            .sql = QStringLiteral("SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_GRUPO_ICMS "
                                  "\"Código\" FROM KORVA_VEN.GRUPO_ICMS ORDER BY DESCRICAO")},
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_VEN.GRUPO_ICMS"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_GRUPO_ICMS"),
                          .campoDescricao = QStringLiteral("DESCRICAO_GRUPO_ICMS")});
    // Unlike the line, the ICMS group lookup runs only when the product is already in insert or
    // edit; leaving the edit while browsing does nothing.
    DBEdit39->OnExit = [this, icms](QObject* s) {
        if (Q_Produto->state() != db::DataSetState::Browse) icms->Exit(s);
    };
}

void TF_Material_Detalhe::montaConsultasDoItem(db::Database& database) {
    // Builds a list query with its data source, autoEdit off, all parented to this window.
    auto consulta = [&](db::Query*& q, db::DataSource*& ds, const char* nome, const char* sql) {
        q = new db::Query(&database, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(QString::fromUtf8(sql));
        q->pageSize = 0;
        ds = new db::DataSource(q, this);
        ds->autoEdit = false;
    };
    consulta(Q_Estoque, DS_Estoque, "Q_Estoque", SqlEstoque);
    consulta(Q_Informativo, DS_Informativo, "Q_Informativo", SqlInformativo);
    consulta(Q_Unidade_Equivalente, DS_Unidade_Equivalente, "Q_Unidade_Equivalente",
             SqlUnidadeEquivalente);
    consulta(Q_Observacao_Material, DS_Observacao_Material, "Q_Observacao_Material", SqlObservacao);
    consulta(Q_Bloqueio, DS_Bloqueio, "Q_Bloqueio", SqlBloqueio);
    consulta(Q_Cota_Produto, DS_Cota_Produto, "Q_Cota_Produto", SqlCotaProduto);
    // The total is shown with the same three decimals as the Saldo column.
    Q_Estoque->afterOpen = [](db::Query& q) {
        q.fieldByName(QStringLiteral("ESTOQUE_TOTAL")).displayFormat =
            QStringLiteral("##,###,##0.000");
    };
    // The quotas follow the current product.
    Q_Cota_Produto->followMaster(
        Q_Produto, {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}});
    connect(Q_Produto, &db::Query::currentChanged, this,
            [this] { guard([this] { reabre(*Q_Cota_Produto); }); });
}

// Every list of the item reads by the item's code as it is when it reads.
void TF_Material_Detalhe::ligaListasAoItem() {
    // Each name must match the placeholder in that query's SQL: :CODIGO_MATERIAL for conversions,
    // :codigo_material for suppliers, :material for the stock and history lists. Quotas follow
    // Q_Produto instead.
    const auto pelo = [this](db::Query* q, const char* parametro) {
        q->followMaster(lista_.Q_Material,
                        {{QString::fromLatin1(parametro), QStringLiteral("CODIGO_MATERIAL")}});
    };
    pelo(Q_Produto, "CODIGO_MATERIAL");
    pelo(Q_Conversao_Unidade, "CODIGO_MATERIAL");
    pelo(Q_Fornecimento, "codigo_material");
    pelo(Q_Enderecamento, "material");
    for (db::Query* q :
         {Q_Estoque, Q_Informativo, Q_Bloqueio, Q_Unidade_Equivalente, Q_Observacao_Material})
        pelo(q, "material");
}

// Called from FormShow. Conversions are read first; the products may throw if one is still in
// edit. The stock and address lists are left until the stock page is shown.
void TF_Material_Detalhe::abreListasDoItem() {
    abreConversoes();
    abreProdutos();
    abreFornecedores();
    for (db::Query* q : {Q_Informativo, Q_Bloqueio, Q_Unidade_Equivalente, Q_Observacao_Material})
        reabre(*q);
}

// ---- purchase-unit conversions -----------------------------------------------------

void TF_Material_Detalhe::ligaConversoes() {
    // Add and modify pass the key pair of material and conversion unit. Before adding, the item is
    // saved with Tag set to 1, so the commit hook skips the default-unit check that a first
    // conversion could not yet pass.
    SL_Conversao_Unidade->defineConsultaPai(lista_.Q_Material);
    const QStringList chaves{QStringLiteral("CODIGO_MATERIAL"),
                             QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")};
    SL_Conversao_Unidade->aoAdicionar = [this, chaves] {
        gravaSemUnidadePadrao();
        adicionaSubRegistro(*F_Material_Detalhe_Conversao_Unidade, *Q_Conversao_Unidade, chaves);
    };
    SL_Conversao_Unidade->aoModificar = [this, chaves] {
        modificaSubRegistro(*F_Material_Detalhe_Conversao_Unidade, *Q_Conversao_Unidade, chaves);
    };
    SL_Conversao_Unidade->aoExcluir = [this] {
        F_Material_Detalhe_Conversao_Unidade->ExcluiRegistro(*Q_Conversao_Unidade);
    };
}

// Tag is 1 only for the length of this save. The destructor of VoltaTag puts it back to 0 on
// return and when gravaPaiPrimeiro throws. With a new item and its first conversion, for example:
// Tag becomes 1, the item commits, gravacaoConfirmada skips verificaUnidadePadrao, and Tag returns
// to 0.
void TF_Material_Detalhe::gravaSemUnidadePadrao() {
    struct VoltaTag {
        int& tag;
        ~VoltaTag() { tag = 0; }
    } voltaTag{Tag};
    Tag = 1;
    gravaPaiPrimeiro(*this);
}

// A new conversion takes the item's code from Q_Material and starts as not the default.
void TF_Material_Detalhe::Q_Conversao_UnidadeAfterInsert(db::Query& q) {
    q.fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(codigoMaterial());
    q.fieldByName(QStringLiteral("UNIDADE_DEFAULT")).setValue(0);
}

void TF_Material_Detalhe::Q_Conversao_UnidadeBeforePost(db::Query& q) {
    // The caption is set here so the grid shows Sim or Não for the new value without reading the
    // list again.
    const bool padrao = q.fieldByName(QStringLiteral("UNIDADE_DEFAULT")).asInteger() == 1;
    q.fieldByName(QStringLiteral("DESCRICAO_DEFAULT"))
        .setValue(padrao ? QStringLiteral("Sim") : QStringLiteral("Não"));
    // A factor of 0 or below shows the warning and ends the post, so the row stays in edit.
    if (q.fieldByName(QStringLiteral("FATOR_CONVERSAO")).asFloat() > 0) return;
    mostraMensagem(QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero"),
                   QStringLiteral("Atenção"), Icone::Aviso);
    throw db::SilentAbort();
}

// ---- the commit hook ----------------------------------------------------------------

void TF_Material_Detalhe::gravacaoConfirmada(bool exclusao) {
    // A deletion needs none of this. After a save the item exists, so its code and kind can no
    // longer be edited.
    if (exclusao) return;
    AdrockDBRadioGroup1->setReadOnly(true);
    DBEdit1->setEnabled(false);
    aplicaCorEdicao(DBEdit1, false);
    criaFornecedoresDoGrupo();
    // The default-unit check is skipped while gravaSemUnidadePadrao is saving. When the check
    // fails it throws, so no webhook is sent for that save.
    if (Tag != 1) verificaUnidadePadrao();
    enviaWebhook();
}

// A new item buys from its group's suppliers until it has suppliers of its own.
void TF_Material_Detalhe::criaFornecedoresDoGrupo() {
    // The code is read before abreFornecedores, and the list is left alone if it has any row. The
    // insert copies every supplier of the item's family and group, and its NOT EXISTS skips
    // suppliers the item already has, so running it twice adds no duplicates. The list is then
    // read again to show the new rows.
    const QVariant material = codigoMaterial();
    if (!abreFornecedores().isEmpty()) return;
    db::Query& m = *lista_.Q_Material;
    db::Consulta insere(*m.database(), {QString::fromUtf8(SqlFornecedoresDoGrupo)});
    insere.bind(QStringLiteral("codigo_material"), material);
    insere.bind(QStringLiteral("descricao"), m.fieldByName(QStringLiteral("NOME")).value());
    insere.bind(QStringLiteral("codigo_unidade_medida"),
                m.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).value());
    insere.bind(QStringLiteral("codigo_familia"),
                m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    insere.bind(QStringLiteral("codigo_grupo"),
                m.fieldByName(QStringLiteral("CODIGO_GRUPO")).value());
    insere->execSQL();
    abreFornecedores();
}

void TF_Material_Detalhe::verificaUnidadePadrao() {
    // Looks for a conversion of the item flagged unit_default = 1. If there is none, it shows an
    // error and throws.
    db::Consulta padrao(*lista_.Q_Material->database(),
                        {QStringLiteral("SELECT /*PRG# 1733*/ * FROM KORVA_MAT.Conversao_Unidade "),
                         QStringLiteral("WHERE (codigo_material = :material"),
                         QStringLiteral("  AND  unidade_default = 1)")});
    padrao.bind(QStringLiteral("material"), codigoMaterial());
    padrao->open();
    if (!padrao->isEmpty()) return;
    mostraMensagem(QStringLiteral("É necessário ter uma unidade conversão marcada como default !"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    throw db::SilentAbort();
}

void TF_Material_Detalhe::enviaWebhook() {
    // DisparaWebhook gets the operation and the send flag from Estado. The lambda it receives
    // posts the product with the item's code, read once before the call.
    db::Database& database = *lista_.Q_Material->database();
    const QString codigo =
        lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asString();
    integration::DisparaWebhook(database, QStringLiteral("Produtos"), Estado.Tipo_Operacao,
                                Estado.EnviaWebHooks, integration::PrefixoErroWebhooks, [&] {
                                    return integration::TProdutos(database).Post_Produto(
                                        codigo, Estado.Tipo_Operacao, QStringLiteral("N"));
                                });
}

// ---- field rules ---------------------------------------------------------------------

void TF_Material_Detalhe::ligaRegrasDosCampos() {
    // The papel-imune check applies its rule on click only while the window is visible; FormShow
    // applies it itself. A click on the kind relays the pages with clique set.
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    DBEdit5->OnExit = [this](QObject* s) { DBEdit5Exit(s); };
    DBEdit14->OnExit = [this](QObject*) { DBEdit14Exit(); };
    DBEditANP->OnExit = [this](QObject*) { aplicaRegraAnp(true); };
    DBCheckPapelImune->OnClick = [this](QObject*) {
        if (isVisible()) aplicaRegraPapelImune();
    };
    AdrockDBRadioGroup1->OnClick = [this](QObject*) { aplicaLayoutDoTipo(true); };
}

// A code typed into a new item must be free; the drawn one comes back.
void TF_Material_Detalhe::DBEdit1Exit() {
    // The code edit is enabled only for a new item that is not yet saved (FormShow,
    // gravacaoConfirmada). If any item already has the code, the code remembered in FormShow is
    // put back, focus returns to the edit and the exit is aborted.
    if (!DBEdit1->isEnabled()) return;
    db::Consulta existe(*lista_.Q_Material->database(),
                        {QStringLiteral("SELECT /*PRG# 1733*/ 1 FROM KORVA_MAT.MATERIAL "),
                         QStringLiteral(" WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL")});
    existe.bind(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial());
    if (existe.primeiroValor().isNull()) return;
    mostraMensagem(QStringLiteral("ATENÇÃO: Já existe um material cadastrado com este código!"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(codigoLembrado_);
    DBEdit1->setFocus();
    throw db::SilentAbort();
}

void TF_Material_Detalhe::DBEdit4Exit(QObject* sender) {
    // The lookup runs first so the family's description is set. The family's defaults are copied
    // only into a new item.
    pesquisaFamilia_->Exit(sender);
    if (lista_.Q_Material->state() == db::DataSetState::Insert) aplicaPadroesDaFamilia();
}

void TF_Material_Detalhe::DBEdit5Exit(QObject* sender) {
    pesquisaGrupo_->Exit(sender);
    db::Query& m = *lista_.Q_Material;
    const db::Field& grupo = m.fieldByName(QStringLiteral("CODIGO_GRUPO"));
    // An empty or zero group is not checked. A group missing from the family reads as null, toInt
    // gives 0, and it is reported as inactive like a group with ATIVO 0.
    if (grupo.isNull() || grupo.asFloat() == 0) return;
    db::Consulta ativo(*m.database(),
                       {QStringLiteral("SELECT /*PRG# 1733*/ ATIVO FROM KORVA_MAT.GRUPO "),
                        QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA "),
                        QStringLiteral("   AND CODIGO_GRUPO = :CODIGO_GRUPO")});
    ativo.bind(QStringLiteral("CODIGO_FAMILIA"),
               m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    ativo.bind(QStringLiteral("CODIGO_GRUPO"), grupo.value());
    if (ativo.primeiroValor().toInt() == 1) return;
    mostraMensagem(QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    throw db::SilentAbort();
}

// A label layout typed must be an active one; its description follows.
void TF_Material_Detalhe::DBEdit18Exit() {
    // An empty layout passes. LayoutExportacaoAtivo must return 1 for the layout to be accepted.
    const db::Field& layout = lista_.Q_Material->fieldByName(QStringLiteral("ID_LAYOUT_EXP"));
    if (layout.isNull() ||
        module::LayoutExportacaoAtivo(*lista_.Q_Material->database(), layout.asFloat()) == 1)
        return;
    mostraMensagem(QStringLiteral("O Layout (") + layout.asString() +
                       QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    DBEdit18->setFocus();
    throw db::SilentAbort();
}

void TF_Material_Detalhe::DBEdit14Exit() {
    db::Query& m = *lista_.Q_Material;
    // When a barcode is typed and no standard is chosen, the standard becomes "UI", with the item
    // put into edit if it was only being browsed. A blank or all-space barcode leaves the standard
    // as it is.
    if (m.fieldByName(QStringLiteral("CODIGO_BARRA")).asString().trimmed().isEmpty()) return;
    db::Field& padrao = m.fieldByName(QStringLiteral("PADRAO_CODIGO_BARRA"));
    if (!padrao.asString().isEmpty()) return;
    if (m.state() == db::DataSetState::Browse) m.edit();
    padrao.setValue(QStringLiteral("UI"));
}

// What a new item takes from the family it is put in.
void TF_Material_Detalhe::aplicaPadroesDaFamilia() {
    // Unit, warehouse, XYZ, identification and brand are copied only when the family has a value
    // (non-empty or non-zero), and each copy runs that field's lookup Exit so its description
    // fills. Direct application, purchase form and lead time are always copied, even when null,
    // overwriting what was typed.
    db::Query& m = *lista_.Q_Material;
    db::Consulta familia(*m.database(),
                         {QStringLiteral("SELECT /*PRG# 1733*/ * FROM KORVA_MAT.FAMILIA "),
                          QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA")});
    familia.bind(QStringLiteral("CODIGO_FAMILIA"),
                 m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    familia->open();
    if (familia->isEmpty()) return;
    auto valor = [&](const char* c) { return familia->fieldByName(QString::fromLatin1(c)); };
    auto copia = [&](const char* destino, const db::Field& origem, CampoPesquisa* pesquisa) {
        m.fieldByName(QString::fromLatin1(destino)).setValue(origem.value());
        if (pesquisa) pesquisa->Exit(pesquisa->edit());
    };
    if (!valor("CODIGO_UNIDADE_MEDIDA").asString().isEmpty())
        copia("CODIGO_UNIDADE_MEDIDA", valor("CODIGO_UNIDADE_MEDIDA"), pesquisaUnidade_);
    if (valor("CODIGO_ALMOXARIFADO").asFloat() != 0)
        copia("CODIGO_ALMOXARIFADO", valor("CODIGO_ALMOXARIFADO"), pesquisaAlmoxarifado_);
    if (!valor("CLASSIFICACAO_XYZ").asString().isEmpty())
        copia("XYZ", valor("CLASSIFICACAO_XYZ"), nullptr);
    if (valor("CODIGO_IDENTIFICACAO").asFloat() != 0)
        copia("CODIGO_IDENTIFICACAO", valor("CODIGO_IDENTIFICACAO"), pesquisaIdentificacao_);
    if (valor("CODIGO_MARCA").asFloat() != 0)
        copia("CODIGO_MARCA", valor("CODIGO_MARCA"), pesquisaMarca_);
    copia("APLICACAO_DIRETA", valor("APLICACAO_DIRETA"), nullptr);
    copia("FORMA_COMPRA", valor("FORMA_COMPRA"), nullptr);
    copia("LEAD_TIME", valor("LEAD_TIME"), nullptr);
}

// With no ANP code while the item is being edited, the gas percentage and ANP description are
// cleared. Both fields are enabled only when there is a code, and focus moves to the description
// only on exit from the code, not when the window opens.
void TF_Material_Detalhe::aplicaRegraAnp(bool focaDescricao) {
    db::Query& m = *lista_.Q_Material;
    const bool temCodigo =
        !m.fieldByName(QStringLiteral("CODIGO_PRODUTO_ANP")).asString().trimmed().isEmpty();
    if (!temCodigo && (m.state() != db::DataSetState::Browse)) {
        m.fieldByName(QStringLiteral("ANP_PERCENTUAL_MIXGN")).clear();
        m.fieldByName(QStringLiteral("DESCRICAO_PRODUTO_ANP")).clear();
    }
    for (QWidget* w :
         {static_cast<QWidget*>(DBEditPercentualGN), static_cast<QWidget*>(DBEditDescricaoANP)}) {
        w->setEnabled(temCodigo);
        aplicaCorEdicao(w, temCodigo);
    }
    if (temCodigo && focaDescricao) DBEditDescricaoANP->setFocus();
}

// Papel imune enables RECOPI and disables the three ANP fields, and unchecking does the reverse.
// While editing, checking it clears the ANP code, percentage and description, and unchecking
// clears NUMERO_RECOPI.
void TF_Material_Detalhe::aplicaRegraPapelImune() {
    db::Query& m = *lista_.Q_Material;
    const bool imune = m.fieldByName(QStringLiteral("PAPEL_IMUNE")).asInteger() == 1;
    const bool editando = m.state() != db::DataSetState::Browse;
    DBEditRecopi->setEnabled(imune);
    aplicaCorEdicao(DBEditRecopi, imune);
    if (editando) {
        if (imune) {
            for (const char* c :
                 {"CODIGO_PRODUTO_ANP", "ANP_PERCENTUAL_MIXGN", "DESCRICAO_PRODUTO_ANP"})
                m.fieldByName(QString::fromLatin1(c)).clear();
        } else {
            m.fieldByName(QStringLiteral("NUMERO_RECOPI")).clear();
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(DBEditANP), static_cast<QWidget*>(DBEditPercentualGN),
                       static_cast<QWidget*>(DBEditDescricaoANP)}) {
        w->setEnabled(!imune);
        aplicaCorEdicao(w, !imune);
    }
}

// ---- pages ---------------------------------------------------------------------------

void TF_Material_Detalhe::PageControl1Change() {
    // Nothing is read while the window is hidden or has no main table, as when tabs change during
    // construction or setup.
    if (!isVisible() || !MainTable) return;
    QWidget* pagina = PageControl1->currentWidget();
    // Addresses and balances are read only on this page.
    if (pagina == TabSheet3) {
        abreEnderecamento();
        reabre(*Q_Estoque);
    } else if (pagina == TabSheet5) {
        // A view-only window has nothing to save (and may not).
        if (!somenteLeitura()) gravaSemUnidadePadrao();
        abreConversoes();
    } else if (pagina == TabSheet7) {
        // The services box is shown only for kind S.
        GroupBoxServicos->setVisible(tipoMaterial() == u"S");
    }
    // Products are read again on every tab change, and this throws if a product is still in edit.
    // The product page with no product asks for products to be generated from the family.
    abreProdutos();
    if (pagina == TabSheet4 && !temProduto()) geraProdutosDaFamilia();
    if (pagina == tabHistorico) pesquisaHistorico();
}

// ---- opening and closing ------------------------------------------------------------

void TF_Material_Detalhe::FormShow() {
    // The label page is hidden, and the code is remembered so DBEdit1Exit can restore it. Only a
    // new item may change its code and kind, and tabbing starts at the code for a new item or at
    // the description otherwise.
    mostraPagina(PageControl1, QStringLiteral("TabSheetEtiqueta"), false);
    codigoLembrado_ = codigoMaterial();
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    AdrockDBRadioGroup1->setReadOnly(!novo);
    DBEdit1->setEnabled(novo);
    aplicaCorEdicao(DBEdit1, novo);
    FirstTabField = novo ? static_cast<QWidget*>(DBEdit1) : DBEditDesc;
    TF_DetailGrid2::FormShow();
    // Tag starts at 0 so that a normal save runs the default-unit check.
    Tag = 0;
    abreListasDoItem();
    selecionaPagina(PageControl1, QStringLiteral("TabSheet1"));
    aplicaLayoutDoTipo();
    // Direct application is disabled for services and the transfer box is shown only for
    // materials. Both are set when the window opens; a later click on the kind changes direct
    // application only through aplicaLayoutDoTipo.
    DBCheckAplicacaoDireta->setEnabled(tipoMaterial() != u"S");
    GroupBoxTransferencia->setVisible(tipoMaterial() == u"M");
    habilitaFaturamento();
    preparaHistorico();
    DBEditDesc->setFocus();
    // From this point the list's rules are told to check the product's child tables.
    Estado.ValidarTabelasFilhasProduto = true;
    aplicaRegraAnp(false);
    aplicaRegraPapelImune();
}

QString TF_Material_Detalhe::tipoMaterial() const {
    return lista_.Q_Material->fieldByName(QStringLiteral("TIPO_MATERIAL")).asString();
}

// Rows and tabs follow the kind. A product shows the Produtos tab, lot validity and label layout,
// and hides the Faturamento tab, barcode and fiscal classification. A service hides the weights
// and gets a 128-high panel. With clique, direct application becomes enabled for M and disabled
// for P, while S leaves it unchanged.
void TF_Material_Detalhe::aplicaLayoutDoTipo(bool clique) {
    const QString tipo = tipoMaterial();
    const bool material = tipo == u"M", produto = tipo == u"P", servico = tipo == u"S";
    mostraPagina(PageControl1, QStringLiteral("TabSheet3"), true);
    mostraPagina(PageControl1, QStringLiteral("TabSheet4"), produto);
    mostraPagina(PageControl1, QStringLiteral("TabSheet7"), !produto);
    if (clique && !servico) DBCheckAplicacaoDireta->setEnabled(material);
    formGeral_->setRowVisible(DBCheckLoteValidade, produto);
    formGeral_->setRowVisible(LinhaCodigoBarra, !produto);
    formGeral_->setRowVisible(LinhaTipoEtiqueta, produto);
    formGeral_->setRowVisible(DBEdit19, !servico);
    formGeral_->setRowVisible(DBEdit20, !servico);
    formGeral_->setRowVisible(LinhaClassificacaoFiscal, !produto);
    formGeral_->setRowVisible(DBCheckDestacaIpi, material);
    formEstoque_->setRowVisible(DBEditDurabilidade, material);
    formEstoque_->setRowVisible(DBRadioGroupValidacao, material);
    formEstoque_->setRowVisible(DBEdit37->parentWidget(), material);
    PanelGeral->setFixedHeight(servico ? 128 : 178);
}

// False also when the product query is closed.
bool TF_Material_Detalhe::temProduto() const {
    return Q_Produto->active() && !Q_Produto->isEmpty();
}

void TF_Material_Detalhe::habilitaFaturamento() {
    db::Query& m = *lista_.Q_Material;
    // With billing on and a product present, the product is put into edit and the button reads
    // "Atualizar Produto". With billing on, no product and the item being edited, the flag is
    // stored back as 0.
    const bool habilitado = m.fieldByName(QStringLiteral("HABILITA_FATURAMENTO")).asInteger() == 1;
    QString legenda = QStringLiteral("Gerar Produto");
    if (habilitado) {
        if (temProduto()) {
            if (Q_Produto->state() == db::DataSetState::Browse) Q_Produto->edit();
            legenda = QStringLiteral("Atualizar Produto");
        } else if (m.state() != db::DataSetState::Browse) {
            m.fieldByName(QStringLiteral("HABILITA_FATURAMENTO")).setValue(0);
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(DBEdit35), static_cast<QWidget*>(DBEdit39)}) {
        w->setEnabled(habilitado);
        aplicaCorEdicao(w, habilitado);
    }
    b_linha->setEnabled(habilitado);
    SpeedButton8->setEnabled(habilitado);
    SpeedButton7->setEnabled(habilitado);
    SpeedButton7->setText(legenda);
}

// A product item whose family controls quotas needs one on its main product.
bool TF_Material_Detalhe::cotaDoProdutoPrincipal() {
    // It passes for anything but a product item with products, and when the family's
    // OBRIGATORIO_CONTROLE_COTA is not 1. Otherwise one of the item's products with
    // QUANTIDADE_CAIXA = 1 must have a quota. On failure it shows the message and returns false,
    // leaving callers to decide what to do.
    if (tipoMaterial() != u"P" || !temProduto()) return true;
    db::Query& m = *lista_.Q_Material;
    db::Consulta controla(*m.database(),
                          {QStringLiteral("SELECT /*PRG# 1733*/ OBRIGATORIO_CONTROLE_COTA "),
                           QStringLiteral("  FROM KORVA_MAT.FAMILIA "),
                           QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA")});
    controla.bind(QStringLiteral("CODIGO_FAMILIA"),
                  m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    if (controla.primeiroValor().toInt() != 1) return true;
    db::Consulta cota(*m.database(),
                      {QStringLiteral("SELECT /*PRG# 1733*/ 1 "),
                       QStringLiteral("  FROM KORVA_VEN.COTA_VENDA_PRODUTO CP "),
                       QStringLiteral("  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
                                      "CP.SEQUENCIAL_PRODUTO "),
                       QStringLiteral(" WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL "),
                       QStringLiteral("   AND P.QUANTIDADE_CAIXA = 1")});
    cota.bind(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial());
    if (!cota.primeiroValor().isNull()) return true;
    mostraMensagem(QStringLiteral("ATENÇÃO: É necessário configurar as cotas para o produto "
                                  "principal !"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    return false;
}

void TF_Material_Detalhe::B_NovoClick() {
    // A new record is refused while the main product lacks its quota.
    if (!cotaDoProdutoPrincipal()) throw db::SilentAbort();
    TF_DetailGrid2::B_NovoClick();
}

// A product item closes only with a product in its own unit; without any
// product it is deleted (when the user may delete).
bool TF_Material_Detalhe::podeFecharProduto() {
    db::Query& m = *lista_.Q_Material;
    // Every refusal puts the item back into edit through Altera if it was only being browsed, and
    // then returns false.
    auto voltaAEditar = [&] {
        if (m.state() == db::DataSetState::Browse) Altera();
        return false;
    };
    if (!cotaDoProdutoPrincipal()) return voltaAEditar();
    if (temProduto()) {
        const QString unidade = m.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString();
        bool naUnidade = false;
        const int coluna = Q_Produto->fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).index();
        // Product rows are scanned by column index until one has the item's main unit. For
        // example, with main unit UN and products in CX and UN, the second row matches.
        for (int i = 0; i < Q_Produto->recordCount() && !naUnidade; ++i)
            naUnidade = Q_Produto->valueAt(i, coluna).toString() == unidade;
        if (naUnidade) return true;
        mostraMensagem(QStringLiteral("ATENÇÃO! É necessário definir um produto com a unidade de "
                                      "venda igual a unidade principal!"),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        return voltaAEditar();
    }
    // With no product, answering No keeps the window open.
    if (mostraMensagem(QStringLiteral("Não foi gravado nenhum produto. O Material será excluído! "
                                      "Deseja continuar?"),
                       tituloDoTipo(Icone::Pergunta), Icone::Pergunta,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // An item never saved, either still in insert or inserted with updates pending, is only
    // cancelled.
    const bool novo = m.state() == db::DataSetState::Insert ||
                      (!m.isEmpty() && m.updateStatus() == db::UpdateStatus::Inserted);
    if (novo) {
        cancelaPendente();
        return true;
    }
    // Deleting needs the right; without it the item stays as saved.
    if (NO_Delete) {
        cancelaPendente();
        return true;
    }
    // Otherwise pending edits are dropped before the saved item is deleted.
    if (m.state() != db::DataSetState::Browse) m.cancel();
    if (m.updatesPending()) Cancela();
    excluiConfirmado(m);
    return true;
}

bool TF_Material_Detalhe::FormClose() {
    // Every kind asks before pending edits are dropped; a product item first
    // checks its products.
    // A view-only window always closes: its checks ask what only an editor can do.
    // A new item nobody typed into was never written: nothing to check or remove.
    db::Query& m = *lista_.Q_Material;
    // A new item with no field changed is taken as never written.
    const bool novoIntocado = m.state() == db::DataSetState::Insert && !db::RegistroAlterado(&m);
    const bool verificaProdutos =
        tipoMaterial() == u"P" && !NO_Update && !somenteLeitura() && !novoIntocado;
    // The base close runs only when podeFecharProduto returns true.
    const bool fecha = verificaProdutos ? podeFecharProduto() && TF_DetailGrid2::FormClose()
                                        : TF_DetailGrid2::FormClose();
    // The shared state is reset after every close attempt, including one that is refused.
    Estado.Tipo_Operacao = QStringLiteral("N");
    Estado.EnviaWebHooks = QStringLiteral("N");
    return fecha;
}

} // namespace korva::material
