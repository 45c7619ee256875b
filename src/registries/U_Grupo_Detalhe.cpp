/*
 * The record window of one material group, with tabs for accounting, accounts, consumption,
 * suppliers, users and transfers. Its header controls edit the list window's Q_Grupo through
 * DS_Grupo. The transfer, user, supplier, pledge-object and account queries follow Q_Grupo by
 * family and group. FormShow opens those child queries and shows or hides panels from
 * configuration and company data. The buttons in each tab either write a child row at once
 * (suppliers) or go through the sub-windows made in FormCreate (transfers and users). After a
 * commit that is not a delete, the group is posted to the webhook. On close, the shared Estado
 * goes back to "N".
 */
#include "U_Grupo_Detalhe.h"

#include "U_Grupo.h"
#include "U_Grupo_Detalhe_Conta.h"
#include "U_Grupo_Detalhe_Objeto_Empenho.h"
#include "U_Grupo_Detalhe_Transferencia.h"
#include "U_Grupo_Detalhe_Usuario.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/DBListas.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/MensagensVariantes.h"
#include "framework/ServicosPaginas.h"
#include "framework/SubLista.h"
#include "integration/DisparoWebhook.h"
#include "integration/WebhooksApiGrupo.h"
#include "module/U_Funcoes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The inner joins mean that only transfer rows whose company, output category and carrier all
// exist appear in the tab.
const char* const SqlTransferencia =
    R"(SELECT /*PRG # 1672*/ T.*, EMP.RAZAO_SOCIAL DESCRICAO_EMPRESA,
       CAT.DESCRICAO DESCRICAO_CATEGORIA, TRANS.RAZAO_SOCIAL DESCRICAO_TRANSPORTADORA
  FROM KORVA_MAT.GRUPO_PARAMETRO_TRANSFERENCIA T
  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN KORVA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = T.CATEGORIA_SAIDA
  JOIN KORVA_VEN.TRANSPORTADORA TRANS
    ON TRANS.SEQUENCIAL_TRANSPORTADORA = T.SEQUENCIAL_TRANSPORTADORA
 WHERE T.CODIGO_FAMILIA = :CODIGO_FAMILIA
   AND T.CODIGO_GRUPO = :CODIGO_GRUPO
 ORDER BY T.CODIGO_EMPRESA, T.ID_GRUPO_PARAMETRO_TRAN)";

// The group's users and their rights, with each right in words.
const char* const SqlUsuario = R"(SELECT /*PRG # 1672*/ X.*
  FROM (SELECT G.CODIGO_GRUPO, G.CODIGO_FAMILIA, G.USUARIO, U.USERNAME,
               G.AUTORIZA_REQUISICAO, G.REQUISITAR, G.CONFIRMA_COMPRA, G.SOLICITA_COMPRA,
               G.MANUTENCAO, G.PERMITE_COMPRA_DIRETA,
               CASE G.AUTORIZA_REQUISICAO WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END
                 AUTORIZA_REQUISICAO_DESCRICAO,
               CASE G.CONFIRMA_COMPRA WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END
                 CONFIRMA_COMPRA_DESCRICAO,
               CASE G.REQUISITAR WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END REQUISITAR_DESCRICAO,
               CASE G.MANUTENCAO WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END MANUTENCAO_DESCRICAO,
               CASE G.SOLICITA_COMPRA WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END
                 SOLICITA_COMPRA_DESCRICAO,
               CASE WHEN G.PERMITE_COMPRA_DIRETA = 1 THEN 'Sim' ELSE 'Não' END
                 PERMITE_COMPRA_DIRETA_DESC
          FROM KORVA_MAT.GRUPO_USUARIO G
          LEFT JOIN ALL_USERS U ON G.USUARIO = U.USERNAME
         WHERE G.CODIGO_GRUPO = :CODIGO_GRUPO
           AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA) X
 ORDER BY X.USUARIO)";

const char* const SqlFornecedor =
    R"(SELECT /*PRG # 1672*/ GF.CODIGO_FAMILIA, GF.CODIGO_GRUPO, GF.CODIGO_FORNECEDOR,
       F.RAZAO_SOCIAL, F.CIDADE, F.FAX, F.FONE
  FROM KORVA_MAT.GRUPO_FORNECEDOR GF
  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = GF.CODIGO_FORNECEDOR
 WHERE GF.CODIGO_FAMILIA = :CODIGO_FAMILIA
   AND GF.CODIGO_GRUPO = :CODIGO_GRUPO
 ORDER BY GF.CODIGO_FORNECEDOR)";

const QStringList Semana = {QStringLiteral("Domingo"), QStringLiteral("Segunda"),
                            QStringLiteral("Terca"),   QStringLiteral("Quarta"),
                            QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                            QStringLiteral("Sabado")};

// The six right columns of GRUPO_USUARIO. Q_UsuarioAfterInsert uses this list to start every right
// of a new user row at 0.
const char* const ColunasDireitos[] = {"AUTORIZA_REQUISICAO", "CONFIRMA_COMPRA",
                                       "REQUISITAR",          "MANUTENCAO",
                                       "SOLICITA_COMPRA",     "PERMITE_COMPRA_DIRETA"};

QWidget* criaPainel(QWidget* pai, const char* nome) {
    auto* p = new QWidget(pai);
    p->setObjectName(QString::fromLatin1(nome));
    return p;
}

// True only when the parameter exists and equals valor as a number. For example, a null parameter
// gives false, and "1" against 1 gives true.
bool configuracaoLigada(db::Database& db, const char* coluna, double valor) {
    const QVariant v = RetornaParametroConfiguracao(db, QString::fromLatin1(coluna));
    return !v.isNull() && v.toDouble() == valor;
}

} // namespace

// The queries are built first, because the headers and tabs bind controls and sub-lists to their
// data sources. montaCabecalho creates Corpo's vertical layout, which the constructor then takes
// back through qobject_cast to add the tab control. That step must therefore run before the
// qobject_cast.
TF_Grupo_Detalhe::TF_Grupo_Detalhe(TF_Grupo& lista)
    : TF_DetailGrid2(&lista), Estado(lista.Estado), lista_(lista), database_(lista.database()) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Grupo"));
    db::DataSource* fonte = lista.DS_Grupo;
    montaConsultas();
    montaCabecalho(fonte);
    PageControl1 = new QTabWidget(Corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaContabilidade(fonte);
    montaContas();
    montaConsumo(fonte);
    montaConsumoUnificado(fonte);
    montaFornecedores();
    montaUsuarios();
    montaTransferencias();
    auto* corpo = qobject_cast<QVBoxLayout*>(Corpo->layout());
    corpo->addWidget(PageControl1, 1);
    ligaPesquisas();
    resize(780, 560);
}

TF_Grupo_Detalhe::~TF_Grupo_Detalhe() = default;

void TF_Grupo_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    // OnCommit receives whether the commit was a delete. enviaWebhook returns at once in that
    // case.
    OnCommit = [this](bool exclusao) { enviaWebhook(exclusao); };
    F_Grupo_Detalhe_Transferencia = cria<TF_Grupo_Detalhe_Transferencia>(*this);
    F_Grupo_Detalhe_Usuario = cria<TF_Grupo_Detalhe_Usuario>(*this);
    F_Grupo_Detalhe_Objeto_Empenho = cria<TF_Grupo_Detalhe_Objeto_Empenho>(*this);
    F_Grupo_Detalhe_Conta = cria<TF_Grupo_Detalhe_Conta>(*this);
}

// ---- queries ------------------------------------------------------------------------

void TF_Grupo_Detalhe::montaConsultas() {
    Q_Transferencia = new db::Query(&database_, this);
    Q_Transferencia->setObjectName(QStringLiteral("Q_Transferencia"));
    Q_Transferencia->setSql(QString::fromUtf8(SqlTransferencia));
    Q_Transferencia->pageSize = 0;
    // ID_GRUPO_PARAMETRO_TRAN is not typed by the user. Q_TransferenciaAfterInsert fills it from
    // the sequence before the row is written.
    ups_Transferecia_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_PARAMETRO_TRANSFERENCIA"),
        QStringLiteral("  (ID_GRUPO_PARAMETRO_TRAN, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA,"),
        QStringLiteral("   CATEGORIA_SAIDA, SEQUENCIAL_TRANSPORTADORA)"),
        QStringLiteral("VALUES (:ID_GRUPO_PARAMETRO_TRAN, :CODIGO_FAMILIA, :CODIGO_GRUPO,"),
        QStringLiteral("        :CODIGO_EMPRESA, :CATEGORIA_SAIDA, :SEQUENCIAL_TRANSPORTADORA)")};
    // The update and delete find the row by its old ID only. The family and group of a transfer
    // are never rewritten here.
    ups_Transferecia_.modifySql = {
        QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_PARAMETRO_TRANSFERENCIA"),
        QStringLiteral("   SET CODIGO_EMPRESA = :CODIGO_EMPRESA,"),
        QStringLiteral("       CATEGORIA_SAIDA = :CATEGORIA_SAIDA,"),
        QStringLiteral("       SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral(" WHERE ID_GRUPO_PARAMETRO_TRAN = :OLD_ID_GRUPO_PARAMETRO_TRAN")};
    ups_Transferecia_.deleteSql = {
        QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_PARAMETRO_TRANSFERENCIA"),
        QStringLiteral(" WHERE ID_GRUPO_PARAMETRO_TRAN = :OLD_ID_GRUPO_PARAMETRO_TRAN")};
    Q_Transferencia->updateObject = &ups_Transferecia_;
    Q_Transferencia->afterInsert = [this](db::Query& q) { Q_TransferenciaAfterInsert(q); };
    Q_Transferencia->beforePost = [this](db::Query& q) { Q_TransferenciaBeforePost(q); };
    DS_Transferencia = new db::DataSource(Q_Transferencia, this);

    Q_Usuario = new db::Query(&database_, this);
    Q_Usuario->setObjectName(QStringLiteral("Q_Usuario"));
    Q_Usuario->setSql(QString::fromUtf8(SqlUsuario));
    Q_Usuario->pageSize = 0;
    const QString colunas = QStringLiteral("CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, "
                                           "AUTORIZA_REQUISICAO, CONFIRMA_COMPRA, REQUISITAR, "
                                           "MANUTENCAO, SOLICITA_COMPRA, PERMITE_COMPRA_DIRETA");
    upd_Usuario_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_USUARIO (") + colunas +
            QStringLiteral(")"),
        QStringLiteral("VALUES (:CODIGO_FAMILIA, :CODIGO_GRUPO, :USUARIO, :AUTORIZA_REQUISICAO,"),
        QStringLiteral("        :CONFIRMA_COMPRA, :REQUISITAR, :MANUTENCAO, :SOLICITA_COMPRA,"),
        QStringLiteral("        :PERMITE_COMPRA_DIRETA)")};
    // The keys are set from the new values but matched on OLD_ values, so changing the user of a
    // row moves that row instead of inserting a second one.
    upd_Usuario_.modifySql = {
        QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_USUARIO"),
        QStringLiteral("   SET CODIGO_FAMILIA = :CODIGO_FAMILIA, CODIGO_GRUPO = :CODIGO_GRUPO,"),
        QStringLiteral("       USUARIO = :USUARIO, AUTORIZA_REQUISICAO = :AUTORIZA_REQUISICAO,"),
        QStringLiteral("       CONFIRMA_COMPRA = :CONFIRMA_COMPRA, REQUISITAR = :REQUISITAR,"),
        QStringLiteral("       MANUTENCAO = :MANUTENCAO, SOLICITA_COMPRA = :SOLICITA_COMPRA,"),
        QStringLiteral("       PERMITE_COMPRA_DIRETA = :PERMITE_COMPRA_DIRETA"),
        QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
        QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral("   AND USUARIO = :OLD_USUARIO")};
    upd_Usuario_.deleteSql = {QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_USUARIO"),
                              QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
                              QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
                              QStringLiteral("   AND USUARIO = :OLD_USUARIO")};
    // The description columns read by the grid come from the SELECT. Q_UsuarioBeforePost refreshes
    // them for the row being posted.
    Q_Usuario->updateObject = &upd_Usuario_;
    Q_Usuario->afterInsert = [this](db::Query& q) { Q_UsuarioAfterInsert(q); };
    Q_Usuario->beforePost = [this](db::Query& q) { Q_UsuarioBeforePost(q); };
    DS_Usuario = new db::DataSource(Q_Usuario, this);

    Q_Fornecedor = new db::Query(&database_, this);
    Q_Fornecedor->setObjectName(QStringLiteral("Q_Fornecedor"));
    Q_Fornecedor->setSql(QString::fromUtf8(SqlFornecedor));
    Q_Fornecedor->pageSize = 0;
    upd_Fornecedor_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_FORNECEDOR"),
        QStringLiteral("  (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_FORNECEDOR)"),
        QStringLiteral("VALUES (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_FORNECEDOR)")};
    // Suppliers are only added and removed through ListaFornecedor, whose modify button is hidden,
    // so this statement is not reached from this window.
    upd_Fornecedor_.modifySql = {
        QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_FORNECEDOR"),
        QStringLiteral("   SET CODIGO_FAMILIA = :CODIGO_FAMILIA, CODIGO_GRUPO = :CODIGO_GRUPO,"),
        QStringLiteral("       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
        QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
        QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral("   AND CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR")};
    upd_Fornecedor_.deleteSql = {
        QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_FORNECEDOR"),
        QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
        QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral("   AND CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR")};
    Q_Fornecedor->updateObject = &upd_Fornecedor_;
    DS_Fornecedor = new db::DataSource(Q_Fornecedor, this);
    montaConsultasConsumo();
    montaConsultaContas();
    // Each child query is keyed by the current family and group of the list's Q_Grupo. The loop
    // therefore needs the consumption and account queries to have been created by the two calls
    // just above.
    for (db::Query* q : {Q_Transferencia, Q_Usuario, Q_Fornecedor, Q_Objeto_Empenho,
                         Q_GrupoObjetoEmpenho, Q_GrupoConta})
        q->followMaster(lista_.Q_Grupo,
                        {{QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_FAMILIA")},
                         {QStringLiteral("CODIGO_GRUPO"), QStringLiteral("CODIGO_GRUPO")}});
}

// Closing and opening again makes the query read the master's current key, so a changed group code
// or a newly saved group is picked up.
void TF_Grupo_Detalhe::abreComGrupo(db::Query& q) {
    q.close();
    q.open();
}

// Q_GrupoConta is not in this list. FormShow opens it separately, after these queries.
void TF_Grupo_Detalhe::abreSubConsultas() {
    for (db::Query* q :
         {Q_Transferencia, Q_Usuario, Q_Fornecedor, Q_Objeto_Empenho, Q_GrupoObjetoEmpenho})
        abreComGrupo(*q);
}

// ---- layout ---------------------------------------------------------------------------

void TF_Grupo_Detalhe::montaCabecalho(db::DataSource* fonte) {
    auto* cabecalho = criaPainel(Corpo, "Panel1");
    DBEdit1 = criaControle<DBEdit>(cabecalho, "DBEdit1", fonte, QStringLiteral("CODIGO_FAMILIA"));
    b_Familia = criaBotaoPesquisa(cabecalho, "b_Familia");
    DBEdit2 = criaControle<DBEdit>(cabecalho, "DBEdit2", fonte, QStringLiteral("CODIGO_GRUPO"));
    DBEdit3 = criaControle<DBEdit>(cabecalho, "DBEdit3", fonte, QStringLiteral("NOME_GRUPO"));
    // The group name is kept in upper case as it is typed.
    DBEdit3->setMaiusculas(true);
    DBComboBox1 =
        criaControle<DBComboBox>(cabecalho, "DBComboBox1", fonte, QStringLiteral("SEMANA_COMPRA"));
    DBComboBox1->setItensTexto(Semana);

    pnlMargemLucro = criaPainel(cabecalho, "pnlMargemLucro");
    DBEdit7 =
        criaControle<DBEdit>(pnlMargemLucro, "DBEdit7", fonte, QStringLiteral("MARGEM_LUCRO"));
    auto* lucro = new QHBoxLayout(pnlMargemLucro);
    lucro->setContentsMargins(0, 0, 0, 0);
    lucro->addWidget(new QLabel(QStringLiteral("Margem de Lucro"), pnlMargemLucro));
    lucro->addWidget(DBEdit7);
    lucro->addWidget(new QLabel(QStringLiteral("%"), pnlMargemLucro));
    lucro->addStretch(1);

    pnlButton = criaPainel(cabecalho, "pnlButton");
    DBCheckBox1 =
        criaControle<DBCheckBox>(pnlButton, "DBCheckBox1", fonte, QStringLiteral("ATIVO"));
    DBCheckBox1->setText(QStringLiteral("Ativo"));
    // ATIVO is stored as 1 when the box is ticked and 0 when it is cleared;
    // GERA_SOLICITACAO_AUTOMATICA and UTILIZA_CUSTO_VENDA_PRODUTO below use the same pair.
    DBCheckBox1->setValores(1, 0);
    lblMargem = criaPainel(pnlButton, "lblMargem");
    DBEdit9 = criaControle<DBEdit>(lblMargem, "DBEdit9", fonte, QStringLiteral("MARGEM"));
    auto* margem = new QHBoxLayout(lblMargem);
    margem->setContentsMargins(0, 0, 0, 0);
    margem->addWidget(new QLabel(QStringLiteral("Margem"), lblMargem));
    margem->addWidget(DBEdit9);
    margem->addWidget(new QLabel(QStringLiteral("%"), lblMargem));
    DBCheckBox2 = criaControle<DBCheckBox>(pnlButton, "DBCheckBox2", fonte,
                                           QStringLiteral("GERA_SOLICITACAO_AUTOMATICA"));
    DBCheckBox2->setText(QStringLiteral("Gerar Solicitação de compra automática"));
    DBCheckBox2->setValores(1, 0);
    auto* tolerancia = new QGroupBox(
        QStringLiteral("Índice Tolerância para Fechamento da Recepção Física"), pnlButton);
    DBEdit4 =
        criaControle<DBEdit>(tolerancia, "DBEdit4", fonte, QStringLiteral("INDICE_TOLERANCIA"));
    // Leaving the tolerance field checks the 100% limit before the user can move on.
    DBEdit4->OnExit = [this](QObject*) { ToleranciaExit(); };
    auto* tl = new QHBoxLayout(tolerancia);
    tl->addWidget(new QLabel(QStringLiteral("Quantidade"), tolerancia));
    tl->addWidget(DBEdit4);
    tl->addWidget(new QLabel(QStringLiteral("%"), tolerancia));
    auto* botoes = new QVBoxLayout(pnlButton);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addWidget(DBCheckBox1);
    botoes->addWidget(lblMargem);
    botoes->addWidget(DBCheckBox2);
    botoes->addWidget(tolerancia);

    auto* form = new QFormLayout;
    form->addRow(
        QStringLiteral("Família"),
        linhaCodigo(cabecalho, DBEdit1, b_Familia, criaTexto(cabecalho, fonte, "NOME_FAMILIA")));
    // The group code has no lookup button and no description beside it, unlike the family row
    // above.
    form->addRow(QStringLiteral("Grupo"), linhaCodigo(cabecalho, DBEdit2, nullptr, nullptr));
    form->addRow(QStringLiteral("Descrição"), DBEdit3);
    form->addRow(QStringLiteral("Semana"), DBComboBox1);
    form->addRow(pnlMargemLucro);
    auto* l = new QHBoxLayout(cabecalho);
    l->addLayout(form, 1);
    l->addWidget(pnlButton);
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(cabecalho);
}

void TF_Grupo_Detalhe::montaContabilidade(db::DataSource* fonte) {
    TabSheet1 = criaPagina(PageControl1, "TabSheet1", QStringLiteral("Contabilidade"));
    Panel6 = criaPainel(TabSheet1, "Panel6");
    DBEdit5 = criaControle<DBEdit>(Panel6, "DBEdit5", fonte, QStringLiteral("NUMERO_CONTA"));
    // The account lookup is attached to this button in ligaPesquisas.
    SpeedButton2 = criaBotaoPesquisa(Panel6, "SpeedButton2");
    DBEdit8 = criaControle<DBEdit>(Panel6, "DBEdit8", fonte, QStringLiteral("CODIGO_HISTORICO"));
    b_historico = criaBotaoPesquisa(Panel6, "b_historico");
    auto* form = new QFormLayout(Panel6);
    form->addRow(
        QStringLiteral("Conta Estoque"),
        linhaCodigo(Panel6, DBEdit5, SpeedButton2, criaTexto(Panel6, fonte, "CONTA_DESCRICAO")));
    form->addRow(
        QStringLiteral("Histórico"),
        linhaCodigo(Panel6, DBEdit8, b_historico, criaTexto(Panel6, fonte, "DESCRICAO_HISTORICO")));
    Panel5 = criaPainel(TabSheet1, "Panel5");
    pnlGeraCustoVendaProduto = criaPainel(TabSheet1, "pnlGeraCustoVendaProduto");
    dbcGerarCustoVendaPrroduto =
        criaControle<DBCheckBox>(pnlGeraCustoVendaProduto, "dbcGerarCustoVendaPrroduto", fonte,
                                 QStringLiteral("UTILIZA_CUSTO_VENDA_PRODUTO"));
    dbcGerarCustoVendaPrroduto->setText(QStringLiteral("Gerar Custo Venda Produto"));
    dbcGerarCustoVendaPrroduto->setValores(1, 0);
    (new QHBoxLayout(pnlGeraCustoVendaProduto))->addWidget(dbcGerarCustoVendaPrroduto);
    auto* l = new QVBoxLayout(TabSheet1);
    l->addWidget(Panel6);
    l->addWidget(Panel5, 1);
    l->addWidget(pnlGeraCustoVendaProduto);
}

void TF_Grupo_Detalhe::montaFornecedores() {
    TabSheet2 = criaPagina(PageControl1, "TabSheet2", QStringLiteral("Fornecedores"));
    // The supplier list is read-only in the grid. Rows change only through the add and delete
    // handlers, and modify is hidden in both the button and the menu.
    ListaFornecedor = new SubLista(TabSheet2, QStringLiteral("ListaFornecedor"), DS_Fornecedor);
    ListaFornecedor->Grid->setObjectName(QStringLiteral("DBGrid3"));
    ListaFornecedor->Grid->setReadOnly(true);
    ListaFornecedor->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_FORNECEDOR"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("RAZAO_SOCIAL"), .titulo = QStringLiteral("Razão Social")},
         {.campo = QStringLiteral("CIDADE"), .titulo = QStringLiteral("Cidade")},
         {.campo = QStringLiteral("FAX"), .titulo = QStringLiteral("Fax")},
         {.campo = QStringLiteral("FONE"), .titulo = QStringLiteral("Fone")}});
    ListaFornecedor->B_Adiciona->setText(QStringLiteral("Ad&iciona"));
    ListaFornecedor->B_Exclui->setText(QStringLiteral("Excl&ui"));
    ListaFornecedor->B_Modifica->setVisible(false);
    ListaFornecedor->Modifica1->setVisible(false);
    // Each sub-list is tied to Q_Grupo as its parent query.
    ListaFornecedor->defineConsultaPai(lista_.Q_Grupo);
    ListaFornecedor->aoAdicionar = [this] { AdicionaFornecedorClick(); };
    ListaFornecedor->aoExcluir = [this] { ExcluiFornecedorClick(); };
    (new QVBoxLayout(TabSheet2))->addWidget(ListaFornecedor);
}

void TF_Grupo_Detalhe::montaUsuarios() {
    TabSheet3 = criaPagina(PageControl1, "TabSheet3", QStringLiteral("Usuários"));
    ListaUsuario = new SubLista(TabSheet3, QStringLiteral("ListaUsuario"), DS_Usuario);
    ListaUsuario->Grid->setReadOnly(true);
    ListaUsuario->Grid->defineColunas(
        {{.campo = QStringLiteral("USUARIO"), .titulo = QStringLiteral("Usuário")},
         {.campo = QStringLiteral("AUTORIZA_REQUISICAO_DESCRICAO"),
          .titulo = QStringLiteral("Autoriza Requisição")},
         {.campo = QStringLiteral("REQUISITAR_DESCRICAO"), .titulo = QStringLiteral("Requisitar")},
         {.campo = QStringLiteral("CONFIRMA_COMPRA_DESCRICAO"),
          .titulo = QStringLiteral("Autoriza Solicitação")},
         {.campo = QStringLiteral("SOLICITA_COMPRA_DESCRICAO"),
          .titulo = QStringLiteral("Solicita Compra")},
         {.campo = QStringLiteral("MANUTENCAO_DESCRICAO"), .titulo = QStringLiteral("Manutenção")},
         {.campo = QStringLiteral("PERMITE_COMPRA_DIRETA_DESC"),
          .titulo = QStringLiteral("Compra Direta")}});
    // A click on a column title sorts the user list by that column. Any error is handled through
    // guard.
    connect(ListaUsuario->Grid, &DBGrid::tituloClicado, this,
            [this](int c) { guard([&] { OrdenaColuna(ListaUsuario->Grid, c); }); });
    ListaUsuario->B_Adiciona->setObjectName(QStringLiteral("b_adiciona"));
    ListaUsuario->B_Modifica->setObjectName(QStringLiteral("b_modifica"));
    ListaUsuario->B_Exclui->setObjectName(QStringLiteral("b_exclui"));
    ListaUsuario->B_Adiciona->setText(QStringLiteral("Ad&iciona"));
    ListaUsuario->B_Modifica->setText(QStringLiteral("Modi&fica"));
    ListaUsuario->B_Exclui->setText(QStringLiteral("Excl&ui"));
    ListaUsuario->defineConsultaPai(lista_.Q_Grupo);
    // Granting is the administrators' work (the server refuses it too).
    const auto administrador = [this] {
        return UsuarioPossuiPapel(database_, QStringLiteral("KORVA_ADMIN"));
    };
    ListaUsuario->podeAdicionar = administrador;
    ListaUsuario->podeModificar = administrador;
    ListaUsuario->podeExcluir = administrador;
    ListaUsuario->aoAdicionar = [this] { AdicionaUsuarioClick(); };
    // The user sub-window edits the current Q_Usuario row, keyed by USUARIO.
    ListaUsuario->aoModificar = [this] {
        modificaSubRegistro(*F_Grupo_Detalhe_Usuario, *Q_Usuario, {QStringLiteral("USUARIO")});
    };
    ListaUsuario->aoExcluir = [this] { F_Grupo_Detalhe_Usuario->ExcluiRegistro(*Q_Usuario); };
    (new QVBoxLayout(TabSheet3))->addWidget(ListaUsuario);
}

void TF_Grupo_Detalhe::montaTransferencias() {
    TabSheet6 = criaPagina(PageControl1, "TabSheet6", QStringLiteral("Transferência"));
    ListaTransferencia =
        new SubLista(TabSheet6, QStringLiteral("ListaTransferencia"), DS_Transferencia);
    ListaTransferencia->Grid->setObjectName(QStringLiteral("DBGrid5"));
    ListaTransferencia->Grid->setReadOnly(true);
    ListaTransferencia->Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListaTransferencia->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Código Empresa")},
         {.campo = QStringLiteral("DESCRICAO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("DESCRICAO_CATEGORIA"),
          .titulo = QStringLiteral("Categoria Saida")},
         {.campo = QStringLiteral("DESCRICAO_TRANSPORTADORA"),
          .titulo = QStringLiteral("Transportadora")}});
    ListaTransferencia->B_Exclui->setText(QStringLiteral("Excluir"));
    ListaTransferencia->Adiciona1->setText(QStringLiteral("Adicionar"));
    ListaTransferencia->Modifica1->setText(QStringLiteral("Modificar"));
    ListaTransferencia->Exclui1->setText(QStringLiteral("Excluir"));
    ListaTransferencia->defineConsultaPai(lista_.Q_Grupo);
    ListaTransferencia->aoAdicionar = [this] { AdicionaTransferenciaClick(); };
    ListaTransferencia->aoModificar = [this] { ModificaTransferenciaClick(); };
    ListaTransferencia->aoExcluir = [this] { ExcluiTransferenciaClick(); };
    (new QVBoxLayout(TabSheet6))->addWidget(ListaTransferencia);
}

// ---- lookups ------------------------------------------------------------------------

void TF_Grupo_Detalhe::ligaPesquisas() {
    // Every lookup here opens the same global dialog. It returns column 1 and uses column 2 as the
    // default field, so the dialog works on the name while the code goes into the edit.
    auto segunda = [](const QString& sql) {
        return BuscaPesquisa{
            .dialogo = DialogoPesquisa::Global2, .sql = sql, .resultField = 1, .defaultField = 2};
    };
    ValidacaoPesquisa familia{.tabela = QStringLiteral("Korva_Mat.Familia"),
                              .campo = QStringLiteral("Nome"),
                              .campoChave = QStringLiteral("Codigo_Familia"),
                              .campoDescricao = QStringLiteral("NOME_FAMILIA")};
    // The family lookup validates the typed code against Korva_Mat.Familia and fills NOME_FAMILIA.
    // F3 works only while b_Familia is enabled, which aplicaVisibilidade allows only for a new
    // group.
    auto* pesquisaFamilia = new CampoPesquisa(
        DBEdit1, b_Familia,
        segunda(QStringLiteral("SELECT /*PRG # 1672*/ CODIGO_FAMILIA \"Código\", NOME "
                               "\"Família\" FROM KORVA_MAT.FAMILIA")),
        familia);
    pesquisaFamilia->f3SoComBotaoHabilitado = true;
    // Leaving the family of a new group proposes its code again, once per
    // family: every command runs this exit while the family has the focus.
    DBEdit1->OnExit = [this, pesquisaFamilia](QObject* sender) {
        pesquisaFamilia->Exit(sender);
        db::Query& q = *lista_.Q_Grupo;
        // Only a new group gets a code proposal. An existing group keeps its code, and its family
        // edit is read-only anyway.
        if (q.state() == db::DataSetState::Insert) lista_.propoeCodigoSeOutraFamilia(q);
    };

    // The account lookup offers only accounts for which pkg_conta_contabil_possui_filhos returns
    // 0.
    new CampoPesquisa(
        DBEdit5, SpeedButton2,
        segunda(QStringLiteral(
            "SELECT /*PRG # 1672*/ CONTA \"Conta\", DESCRICAO \"Descrição\", CLASSIFICACAO "
            "\"Classificação\" FROM KORVA_FIS.CONTA_CONTABIL WHERE "
            "korva_fis.pkg_conta_contabil_possui_filhos(codigo_conta_contabil) = 0")),
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Fis.Conta_Contabil"),
                          .campo = QStringLiteral("Descricao"),
                          .campoChave = QStringLiteral("Conta"),
                          .campoDescricao = QStringLiteral("CONTA_DESCRICAO")});
    new CampoPesquisa(
        DBEdit8, b_historico,
        segunda(QStringLiteral("SELECT /*PRG # 1672*/ codigo_historico \"Código\", descricao "
                               "\"Descrição\" FROM KORVA_FIS.historico")),
        ValidacaoPesquisa{.tabela = QStringLiteral("korva_fis.historico"),
                          .campo = QStringLiteral("descricao"),
                          .campoChave = QStringLiteral("codigo_historico"),
                          .campoDescricao = QStringLiteral("descricao_historico")});
}

// ---- opening and closing ----------------------------------------------------------------

void TF_Grupo_Detalhe::FormShow() {
    // FirstTabField is set before the base FormShow runs. The child queries are opened after it,
    // so they read the key of the row the base class has just prepared.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    abreSubConsultas();
    abreComGrupo(*Q_GrupoConta);
    aplicaVisibilidade();
    selecaoInicialConsumo();
    selecionaPagina(PageControl1, QStringLiteral("TabSheet1"));
    DBEdit1->setFocus();
}

void TF_Grupo_Detalhe::aplicaVisibilidade() {
    // A group is "new" only while the main table is in insert state. The family, its lookup button
    // and the sales-cost check box can then be edited; otherwise they are locked.
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    DBEdit1->setReadOnly(!novo);
    aplicaCorEdicao(DBEdit1, novo);
    b_Familia->setEnabled(novo);
    dbcGerarCustoVendaPrroduto->setEnabled(novo);

    const QVariant empresa = RetornaEmpresa(database_);
    // The margin field appears only when the current company's line of business is exactly "AGRI".
    // With no company, it stays hidden.
    const bool agricola =
        !empresa.isNull() && RetornaRamoAtividade(database_, empresa.toDouble()) == u"AGRI";
    lblMargem->setVisible(agricola);
    // The profit-margin panel is shown when PARAMETRO_EMPRESA has any row at all.
    pnlMargemLucro->setVisible(
        !db::Consulta(database_, {QStringLiteral(" SELECT 1 FROM KORVA_PDV.PARAMETRO_EMPRESA ")})
             .primeiroValor()
             .isNull());

    // The two accounting panels switch on utiliza_grupo_contas. Only a parameter equal to 0 shows
    // Panel6; a null or any other value shows Panel5. For example, a parameter of 1 makes
    // porEmpresa true and hides Panel6.
    const bool porEmpresa = !configuracaoLigada(database_, "utiliza_grupo_contas", 0);
    Panel5->setVisible(porEmpresa);
    Panel6->setVisible(!porEmpresa);

    // plano_contas_unificado equal to 1 shows TabSheet5 and hides TabSheet4; any other value, or
    // no value, does the opposite.
    const bool unificado = configuracaoLigada(database_, "plano_contas_unificado", 1);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5), unificado);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), !unificado);
}

bool TF_Grupo_Detalhe::FormClose() {
    // A pledge-object row still being edited is posted whether or not the base class lets the
    // window close. Estado is reset only when it does close.
    const bool fecha = TF_DetailGrid2::FormClose();
    if (editando(*Q_GrupoObjetoEmpenho)) Q_GrupoObjetoEmpenho->post();
    if (fecha) {
        Estado.Tipo_Operacao = QStringLiteral("N");
        Estado.EnviaWebHooks = QStringLiteral("N");
    }
    return fecha;
}

void TF_Grupo_Detalhe::ToleranciaExit() {
    db::Query& q = *lista_.Q_Grupo;
    if (!editando(q)) return;
    // 100 is accepted, and 100.5 is refused. The SilentAbort keeps the focus in DBEdit4 and stops
    // the action that caused the exit.
    if (q.fieldByName(QStringLiteral("INDICE_TOLERANCIA")).asFloat() > 100) {
        advertencia(QStringLiteral("O valor digitado não pode ser maior que 100%"));
        DBEdit4->setFocus();
        throw db::SilentAbort();
    }
}

// ---- webhook ----------------------------------------------------------------------------

void TF_Grupo_Detalhe::enviaWebhook(bool exclusao) {
    // Deletes send nothing. For saves, the family and group are read as strings before the call,
    // and Estado decides the operation sent and whether the webhook is fired at all.
    if (exclusao) return;
    db::Query& q = *lista_.Q_Grupo;
    const QString familia = q.fieldByName(QStringLiteral("CODIGO_FAMILIA")).asString();
    const QString grupo = q.fieldByName(QStringLiteral("CODIGO_GRUPO")).asString();
    integration::DisparaWebhook(database_, QStringLiteral("Grupos"), Estado.Tipo_Operacao,
                                Estado.EnviaWebHooks, integration::PrefixoErroWebhooksCr, [&] {
                                    return integration::TGrupo(database_).Post_Grupo(
                                        familia, grupo, QStringLiteral("N"), Estado.Tipo_Operacao);
                                });
}

// ---- suppliers ----------------------------------------------------------------------------

void TF_Grupo_Detalhe::AdicionaFornecedorClick() {
    db::Query& grupo = *lista_.Q_Grupo;
    // A supplier link is written at once, so a group whose key is not yet on the server is saved
    // first.
    gravaPaiSeChaveNova(*this, *Q_Fornecedor);
    // The codes go into the lookup SQL as literals, so the dialog lists only suppliers not yet
    // linked to this family and group.
    const QString familia =
        db::valueLiteral(grupo.fieldByName(QStringLiteral("CODIGO_FAMILIA")).asString());
    const QString codigo =
        db::valueLiteral(grupo.fieldByName(QStringLiteral("CODIGO_GRUPO")).asString());
    const QVariant escolhido = abrePesquisa(BuscaPesquisa{
        .dialogo = DialogoPesquisa::Global2,
        .sql = QStringLiteral("SELECT /*PRG # 1672*/ F.CODIGO_FORNECEDOR \"Código\", "
                              "F.RAZAO_SOCIAL \"Razão Social\", F.NOME_FANTASIA \"Nome Fantasia\", "
                              "korva.formata_cnpj(F.CGC) \"CNPJ\" "
                              "FROM KORVA_MAT.Fornecedor F "
                              "JOIN korva_ven.v_entidade E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                              "WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.GRUPO_FORNECEDOR GF "
                              "WHERE GF.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR "
                              "AND GF.CODIGO_FAMILIA = ") +
               familia + QStringLiteral(" AND GF.CODIGO_GRUPO = ") + codigo + QStringLiteral(")"),
        .resultField = 1,
        .defaultField = 2});
    if (escolhido.isNull()) return;
    const QVariant entidade = RetornaValorCampo(database_, QStringLiteral("KORVA_MAT.FORNECEDOR"),
                                                QStringLiteral("ID_ENTIDADE"),
                                                QStringLiteral("CODIGO_FORNECEDOR"), escolhido);
    // A supplier whose entity is inactive is refused before any row is appended.
    if (EntidadeAtiva(database_, entidade.toDouble()) == 0) {
        erro(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar "
                            "o Cadastro de Entidades! "));
        throw db::SilentAbort();
    }
    Q_Fornecedor->append();
    Q_Fornecedor->fieldByName(QStringLiteral("CODIGO_FAMILIA"))
        .setValue(grupo.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    Q_Fornecedor->fieldByName(QStringLiteral("CODIGO_GRUPO"))
        .setValue(grupo.fieldByName(QStringLiteral("CODIGO_GRUPO")).value());
    Q_Fornecedor->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(escolhido);
    // The link is written immediately. The reopen then reads the name, city and phones, which come
    // only from the join in SqlFornecedor.
    gravaAgora(*Q_Fornecedor);
    abreComGrupo(*Q_Fornecedor);
}

// A failing delete is discarded and shown (the user must know the link stays).
void TF_Grupo_Detalhe::ExcluiFornecedorClick() {
    // Nothing happens on an empty list. No is the default answer, so pressing Enter keeps the row.
    if (Q_Fornecedor->isEmpty()) return;
    if (mostraMensagem(QStringLiteral("Deseja excluir registro?"), QStringLiteral("Confirmação"),
                       Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    Q_Fornecedor->remove();
    // The delete is written immediately, like the insert.
    gravaAgora(*Q_Fornecedor);
}

// ---- transfers ----------------------------------------------------------------------------

// A transfer is written at once, so a group not on the server under its key
// (new, or its code changed) is saved first; otherwise it is only posted.
void TF_Grupo_Detalhe::preparaGrupoParaTransferencia() {
    if (Q_Transferencia->masterKeyUnsaved())
        gravaPaiPrimeiro(*this);
    else
        postaPaiPrimeiro(*lista_.Q_Grupo);
}

void TF_Grupo_Detalhe::AdicionaTransferenciaClick() {
    preparaGrupoParaTransferencia();
    adicionaSubRegistro(*F_Grupo_Detalhe_Transferencia, *Q_Transferencia,
                        {QStringLiteral("ID_GRUPO_PARAMETRO_TRAN")});
}

void TF_Grupo_Detalhe::ModificaTransferenciaClick() {
    preparaGrupoParaTransferencia();
    modificaSubRegistro(*F_Grupo_Detalhe_Transferencia, *Q_Transferencia,
                        {QStringLiteral("ID_GRUPO_PARAMETRO_TRAN")});
}

void TF_Grupo_Detalhe::ExcluiTransferenciaClick() {
    F_Grupo_Detalhe_Transferencia->ExcluiRegistro(*Q_Transferencia, true);
}

void TF_Grupo_Detalhe::Q_TransferenciaAfterInsert(db::Query& q) {
    db::Query& grupo = *lista_.Q_Grupo;
    // Each new transfer takes the next value of the sequence as its ID, then copies the family and
    // group from the current group row.
    q.fieldByName(QStringLiteral("ID_GRUPO_PARAMETRO_TRAN"))
        .setValue(
            ProximoSequencial(database_, QStringLiteral("KORVA_MAT.SQ_GRUPO_PARAMETRO_TRANS")));
    for (const char* chave : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        q.fieldByName(QString::fromLatin1(chave))
            .setValue(grupo.fieldByName(QString::fromLatin1(chave)).value());
}

void TF_Grupo_Detalhe::Q_TransferenciaBeforePost(db::Query& q) {
    verificaTransportadora(q);
}

void TF_Grupo_Detalhe::verificaTransportadora(db::Query& q) {
    const db::Field& transportadora = q.fieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    // An empty or zero carrier skips the check. Any other carrier must belong to an active entity,
    // or the post stops with an error.
    if (transportadora.isNull() || transportadora.asFloat() == 0) return;
    const QVariant entidade = RetornaValorCampo(
        database_, QStringLiteral("KORVA_VEN.TRANSPORTADORA"), QStringLiteral("ID_ENTIDADE"),
        QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), transportadora.value());
    if (EntidadeAtiva(database_, entidade.toDouble()) == 0) {
        erro(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. "
                            "Verificar o Cadastro de Entidades! "));
        throw db::SilentAbort();
    }
}

// ---- users --------------------------------------------------------------------------------

void TF_Grupo_Detalhe::AdicionaUsuarioClick() {
    gravaPaiSeChaveNova(*this, *Q_Usuario);
    adicionaSubRegistro(*F_Grupo_Detalhe_Usuario, *Q_Usuario, {QStringLiteral("USUARIO")});
}

void TF_Grupo_Detalhe::Q_UsuarioAfterInsert(db::Query& q) {
    db::Query& grupo = *lista_.Q_Grupo;
    for (const char* chave : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        q.fieldByName(QString::fromLatin1(chave))
            .setValue(grupo.fieldByName(QString::fromLatin1(chave)).value());
    // A new user starts with no rights. The sub-window then sets the ones wanted.
    for (const char* direito : ColunasDireitos)
        q.fieldByName(QString::fromLatin1(direito)).setValue(0);
}

void TF_Grupo_Detalhe::Q_UsuarioBeforePost(db::Query& q) {
    const std::pair<const char*, const char*> descricoes[] = {
        {"AUTORIZA_REQUISICAO", "AUTORIZA_REQUISICAO_DESCRICAO"},
        {"CONFIRMA_COMPRA", "CONFIRMA_COMPRA_DESCRICAO"},
        {"REQUISITAR", "REQUISITAR_DESCRICAO"},
        {"MANUTENCAO", "MANUTENCAO_DESCRICAO"},
        {"PERMITE_COMPRA_DIRETA", "PERMITE_COMPRA_DIRETA_DESC"},
        {"SOLICITA_COMPRA", "SOLICITA_COMPRA_DESCRICAO"}};
    for (const auto& [direito, texto] : descricoes) {
        const db::Field& f = q.fieldByName(QString::fromLatin1(direito));
        // A null right leaves its description as it was. Otherwise 1 gives "Sim" and any other
        // value gives "Não", so the grid matches the posted row without a reopen.
        if (f.isNull()) continue;
        q.fieldByName(QString::fromLatin1(texto))
            .setValue(f.asInteger() == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
}

} // namespace korva::registries
