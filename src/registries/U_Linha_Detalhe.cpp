/*
 * Edits one product line in a tabbed record window whose fields are bound to the list's DS_Linha.
 * Every change therefore lands in TF_Linha's Q_Linha and goes through that window's save rules.
 * Three child queries, for agents, cities and customers, follow Q_Linha's SEQUENCIAL_LINHA. They
 * are reopened on each show and after each city or customer is added, and their new rows take a
 * sequence id and the line's key after insert. Agents are edited through
 * TF_Linha_Detalhe_Representante, while a chosen city or customer is written at once. The
 * budget-account check is shared with TF_Linha through IN-list key 0.
 */
#include "U_Linha_Detalhe.h"

#include "U_Linha_Detalhe_Representante.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/DBListas.h"
#include "framework/Editor.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/HabilitaComponente.h"
#include "framework/Janela.h"
#include "framework/MensagensVariantes.h"
#include "framework/ServicosPaginas.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// An inner join, so a link whose agent is missing from REPRESENTANTE is not listed. Agent kinds
// other than R, S and V show as 'Revenda'. PRINCIPAL 1 shows 'Sim' and anything else 'Não'.
const char* const SqlRepresentante =
    R"(SELECT /*PRG #4173*/ L.SEQUENCIAL_LINHA_REPRESENTANTE, R.RAZAO_SOCIAL,
       L.CODIGO_REPRESENTANTE, L.SEQUENCIAL_LINHA, L.DESCONTO, L.ACRESCIMO, L.PRINCIPAL,
       L.ALTERADO,
       CASE R.TIPO_AGENTE WHEN 'R' THEN 'Representante' WHEN 'S' THEN 'Supervisor'
                          WHEN 'V' THEN 'Vendedor' ELSE 'Revenda' END TIPO,
       CASE WHEN L.PRINCIPAL = 1 THEN 'Sim' ELSE 'Não' END AGENTE_PRINCIPAL
  FROM KORVA_VEN.LINHA_REPRESENTANTE L
  JOIN KORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
 WHERE L.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
 ORDER BY R.RAZAO_SOCIAL)";

// Only ID_CIDADE is stored for a city. CODIGO, DESCRICAO and UF come from the join, which is why a
// newly written city row is read again through abreComLinha.
const char* const SqlCidade =
    R"(SELECT /*PRG #4173*/ LC.ID_LINHA_CIDADE, LC.SEQUENCIAL_LINHA, LC.ID_CIDADE, C.CODIGO,
       C.DESCRICAO, C.UF
  FROM KORVA_VEN.LINHA_CIDADE LC
  JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = LC.ID_CIDADE
 WHERE LC.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
 ORDER BY C.DESCRICAO)";

// CGC is renamed CNPJ for the grid column of that name. The two sale flags are read but not shown
// in the grid.
const char* const SqlCliente =
    R"(SELECT /*PRG #4173*/ LC.ID_LINHA_CLIENTE, LC.SEQUENCIAL_LINHA, LC.CODIGO_CLIENTE,
       LC.COMPORTA_VENDA, LC.VENDA_BLOQUEADA, C.RAZAO_SOCIAL, C.CGC CNPJ
  FROM KORVA_VEN.LINHA_CLIENTE LC
  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LC.CODIGO_CLIENTE
 WHERE LC.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA
 ORDER BY C.RAZAO_SOCIAL)";

// The agent's name and its history by kind, newest first (an agent without
// history gives one row without kind).
const char* const SqlHistoricoRepresentante =
    R"(select /*PRG #4173*/ representante.razao_social, tipo, max(data) data
  from korva_fin.representante representante
  left join korva_fin.hist_bloqueio_representante hist
    on hist.codigo_representante = representante.codigo_representante
 where representante.codigo_representante = :CODIGO_REPRESENTANTE
 group by representante.razao_social, tipo
 order by data desc nulls last)";

// These boxes store the integers 1 and 0, the same values Q_LinhaAfterInsert puts into these
// fields.
DBCheckBox* criaCaixa(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo,
                      const QString& texto) {
    auto* c = criaControle<DBCheckBox>(pai, nome, fonte, QString::fromLatin1(campo));
    c->setText(texto);
    c->setValores(1, 0);
    return c;
}

QLabel* criaRotulo(QWidget* pai, const char* nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A single-result search whose answer is the column numbered coluna, counted from 1. The unit and
// currency SELECTs put the code second, hence 2.
BuscaPesquisa primeira(const QString& sql, int coluna) {
    return BuscaPesquisa{.sql = sql, .resultField = coluna, .style = pgSingle};
}

// The second dialog with the search panel on the first column, "Contendo".
BuscaPesquisa segunda(const QString& sql) {
    // In both SELECTs passed here, column 2 is the code and column 1 is the name.
    return BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                         .sql = sql,
                         .resultField = 2,
                         .defaultField = 1,
                         .defaultOperator = 1};
}

ValidacaoPesquisa descricaoDe(const char* tabela, const char* coluna, const char* chave,
                              const char* destino) {
    return ValidacaoPesquisa{.tabela = QString::fromLatin1(tabela),
                             .campo = QString::fromLatin1(coluna),
                             .campoChave = QString::fromLatin1(chave),
                             .campoDescricao = QString::fromLatin1(destino)};
}

} // namespace

TF_Linha_Detalhe::TF_Linha_Detalhe(TF_Linha& lista)
    : TF_DetailGrid2(&lista), lista_(lista), database_(lista.database()) {
    setObjectName(QStringLiteral("F_Linha_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Linha"));
    db::DataSource* fonte = lista.DS_Linha;
    // The order matters. The child queries and data sources must exist before the tabs that bind
    // to them, and montaCabecalho creates Corpo's layout, which the cast further down needs.
    montaConsultas();
    montaCabecalho(fonte);
    PageControl1 = new QTabWidget(Corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaRepresentantes();
    montaCidades();
    montaClientes();
    montaCotas(fonte);
    montaOrcamento(fonte);
    montaContabilidade(fonte);
    montaLogistica(fonte);
    // The logistics tab stays current only until FormShow, which switches to the agents tab.
    PageControl1->setCurrentWidget(TabSheet7);
    // The quota fields are enabled or cleared only when the quota tab is shown or its radio group
    // is clicked, not at show time. guard wraps the call.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet4) guard([this] { aplicaFormaApuracao(); });
    });
    // However the line gets saved (a list's "Adiciona" saves a new one and
    // keeps it open), the box follows whether it is still new.
    for (auto sinal : {&db::Query::stateChanged, &db::Query::currentChanged})
        connect(lista.Q_Linha, sinal, this, [this] { aplicaVerificaProducao(); });
    // qobject_cast yields the QVBoxLayout that montaCabecalho set on Corpo; without that layout it
    // would be null.
    qobject_cast<QVBoxLayout*>(Corpo->layout())->addWidget(PageControl1, 1);
    // Called last, once every edit and search button it binds has been created.
    ligaPesquisas();
    resize(760, 560);
}

TF_Linha_Detalhe::~TF_Linha_Detalhe() = default;

void TF_Linha_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    // Created here rather than in the constructor, so the agent handlers need FormCreate to have
    // run.
    F_Linha_Detalhe_Representante = cria<TF_Linha_Detalhe_Representante>(*this);
}

// ---- queries ------------------------------------------------------------------------

void TF_Linha_Detalhe::montaConsultas() {
    Q_Linha_Representante = new db::Query(&database_, this);
    Q_Linha_Representante->setObjectName(QStringLiteral("Q_Linha_Representante"));
    Q_Linha_Representante->setSql(QString::fromUtf8(SqlRepresentante));
    Q_Linha_Representante->pageSize = 0;
    // SEQUENCIAL_LINHA is written on insert only; the update never moves an agent row to another
    // line.
    upd_Linha_Representante_.insertSql = {
        QStringLiteral("INSERT /*PRG #4173*/ INTO KORVA_VEN.LINHA_REPRESENTANTE"),
        QStringLiteral(
            "  (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, SEQUENCIAL_LINHA,"),
        QStringLiteral("   DESCONTO, ACRESCIMO, PRINCIPAL)"),
        QStringLiteral("VALUES (:SEQUENCIAL_LINHA_REPRESENTANTE, :CODIGO_REPRESENTANTE,"),
        QStringLiteral("        :SEQUENCIAL_LINHA, :DESCONTO, :ACRESCIMO, :PRINCIPAL)")};
    upd_Linha_Representante_.modifySql = {
        QStringLiteral("UPDATE /*PRG #4173*/ KORVA_VEN.LINHA_REPRESENTANTE"),
        QStringLiteral("   SET CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,"),
        QStringLiteral("       DESCONTO = :DESCONTO,"),
        QStringLiteral("       ACRESCIMO = :ACRESCIMO,"),
        QStringLiteral("       PRINCIPAL = :PRINCIPAL"),
        QStringLiteral(" WHERE SEQUENCIAL_LINHA_REPRESENTANTE = "
                       ":OLD_SEQUENCIAL_LINHA_REPRESENTANTE")};
    upd_Linha_Representante_.deleteSql = {
        QStringLiteral("DELETE /*PRG #4173*/ FROM KORVA_VEN.LINHA_REPRESENTANTE"),
        QStringLiteral(" WHERE SEQUENCIAL_LINHA_REPRESENTANTE = "
                       ":OLD_SEQUENCIAL_LINHA_REPRESENTANTE")};
    Q_Linha_Representante->updateObject = &upd_Linha_Representante_;
    // Discount and surcharge show with two decimals after each open.
    Q_Linha_Representante->afterOpen = [](db::Query& q) {
        for (const char* nome : {"ACRESCIMO", "DESCONTO"})
            q.fieldByName(QString::fromLatin1(nome)).displayFormat = QStringLiteral("##0.00");
    };
    Q_Linha_Representante->afterInsert = [this](db::Query& q) {
        Q_Linha_RepresentanteAfterInsert(q);
    };
    DS_Linha_Representante = new db::DataSource(Q_Linha_Representante, this);

    Q_Linha_Cidade = new db::Query(&database_, this);
    Q_Linha_Cidade->setObjectName(QStringLiteral("Q_Linha_Cidade"));
    Q_Linha_Cidade->setSql(QString::fromUtf8(SqlCidade));
    Q_Linha_Cidade->pageSize = 0;
    // Cities and customers have insert and delete SQL but no update, matching their hidden
    // Modifica buttons: a row is only ever added or removed.
    upd_Linha_Cidade_.insertSql = {
        QStringLiteral("INSERT /*PRG #4173*/ INTO KORVA_VEN.LINHA_CIDADE"),
        QStringLiteral("  (ID_LINHA_CIDADE, SEQUENCIAL_LINHA, ID_CIDADE)"),
        QStringLiteral("VALUES (:ID_LINHA_CIDADE, :SEQUENCIAL_LINHA, :ID_CIDADE)")};
    upd_Linha_Cidade_.deleteSql = {
        QStringLiteral("DELETE /*PRG #4173*/ FROM KORVA_VEN.LINHA_CIDADE"),
        QStringLiteral(" WHERE ID_LINHA_CIDADE = :OLD_ID_LINHA_CIDADE")};
    Q_Linha_Cidade->updateObject = &upd_Linha_Cidade_;
    Q_Linha_Cidade->afterOpen = [this](db::Query&) { marcaTodos(); };
    Q_Linha_Cidade->afterInsert = [this](db::Query& q) { Q_Linha_CidadeAfterInsert(q); };
    // The insert writes ID_CIDADE, while the search gives the city's CODIGO, so the id is looked
    // up before each post.
    Q_Linha_Cidade->beforePost = [this](db::Query& q) { Q_Linha_CidadeBeforePost(q); };
    DS_Linha_Cidade = new db::DataSource(Q_Linha_Cidade, this);

    Q_Linha_Cliente = new db::Query(&database_, this);
    Q_Linha_Cliente->setObjectName(QStringLiteral("Q_Linha_Cliente"));
    Q_Linha_Cliente->setSql(QString::fromUtf8(SqlCliente));
    Q_Linha_Cliente->pageSize = 0;
    upd_Linha_Cliente_.insertSql = {
        QStringLiteral("INSERT /*PRG #4173*/ INTO KORVA_VEN.LINHA_CLIENTE"),
        QStringLiteral("  (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE)"),
        QStringLiteral("VALUES (:ID_LINHA_CLIENTE, :SEQUENCIAL_LINHA, :CODIGO_CLIENTE)")};
    upd_Linha_Cliente_.deleteSql = {
        QStringLiteral("DELETE /*PRG #4173*/ FROM KORVA_VEN.LINHA_CLIENTE"),
        QStringLiteral(" WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE")};
    Q_Linha_Cliente->updateObject = &upd_Linha_Cliente_;
    Q_Linha_Cliente->afterOpen = [this](db::Query&) { marcaTodos(); };
    Q_Linha_Cliente->afterInsert = [this](db::Query& q) { Q_Linha_ClienteAfterInsert(q); };
    DS_Linha_Cliente = new db::DataSource(Q_Linha_Cliente, this);
}

void TF_Linha_Detalhe::abreComLinha(db::Query& q) {
    // Binds the query's SEQUENCIAL_LINHA parameter to Q_Linha's field of that name. Closing and
    // reopening rereads the rows even when the query was already open for the same line, so a row
    // just written comes back with its joined columns.
    q.followMaster(lista_.Q_Linha,
                   {{QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")}});
    q.close();
    q.open();
}

void TF_Linha_Detalhe::abreSubConsultas() {
    for (db::Query* q : {Q_Linha_Representante, Q_Linha_Cidade, Q_Linha_Cliente})
        abreComLinha(*q);
}

// "Todas Cidades" / "Todos Clientes": no rows means every one.
void TF_Linha_Detalhe::marcaTodos() {
    // The boxes are disabled and only report. An open query with no rows means the line applies to
    // every city or customer; a closed query leaves them unticked.
    cbTodasCidades->setChecked(Q_Linha_Cidade->active() && Q_Linha_Cidade->isEmpty());
    cbTodosClientes->setChecked(Q_Linha_Cliente->active() && Q_Linha_Cliente->isEmpty());
}

// ---- layout ---------------------------------------------------------------------------

void TF_Linha_Detalhe::montaCabecalho(db::DataSource* fonte) {
    auto* cabecalho = new QWidget(Corpo);
    cabecalho->setObjectName(QStringLiteral("Panel1"));
    DBEdit1 = criaControle<DBEdit>(cabecalho, "DBEdit1", fonte, QStringLiteral("CODIGO_LINHA"));
    // When a new line's code edit is left, the code is copied into the shipping order (see
    // DBEdit1Exit).
    DBEdit1->OnExit = [this](QObject* sender) { DBEdit1Exit(sender); };
    DBEdit2 = criaControle<DBEdit>(cabecalho, "DBEdit2", fonte, QStringLiteral("DESCRICAO"));
    DBEdit3 = criaControle<DBEdit>(cabecalho, "DBEdit3", fonte, QStringLiteral("SIGLA"));
    DBEdit4 = criaControle<DBEdit>(cabecalho, "DBEdit4", fonte, QStringLiteral("ORDEM_EXPEDICAO"));
    DBEdit8 =
        criaControle<DBCalcEdit>(cabecalho, "DBEdit8", fonte, QStringLiteral("DESCONTO_TROCA"));
    DBCheckBox1 = criaCaixa(cabecalho, "DBCheckBox1", fonte, "PERMITE_DESCONTO",
                            QStringLiteral("Permite Desconto na Venda"));
    DBCheckBox2 = criaCaixa(cabecalho, "DBCheckBox2", fonte, "PRODUTO_TERCEIRO",
                            QStringLiteral("Produto Terceiro"));
    DBCheckBox3 = criaCaixa(cabecalho, "DBCheckBox3", fonte, "PRODUTO_EXPORTACAO",
                            QStringLiteral("Produto Exportação"));
    DBRadioGroup1 =
        criaControle<DBRadioGroup>(cabecalho, "DBRadioGroup1", fonte, QStringLiteral("ORIGEM"));
    DBRadioGroup1->setTitle(QStringLiteral("Origem"));
    // Stores the codes P, M, T, E and I; 'P' is the default Q_LinhaAfterInsert sets. Five columns
    // put all the items on one row.
    DBRadioGroup1->setItens({{QStringLiteral("Desossa"), QStringLiteral("P")},
                             {QStringLiteral("Miúdos"), QStringLiteral("M")},
                             {QStringLiteral("Tendal"), QStringLiteral("T")},
                             {QStringLiteral("Embutidos"), QStringLiteral("E")},
                             {QStringLiteral("Industrializado"), QStringLiteral("I")}});
    DBRadioGroup1->setColunas(5);

    // DBEdit8 is followed by a '%' label on the same row.
    auto* desconto = new QWidget(cabecalho);
    auto* dl = new QHBoxLayout(desconto);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(DBEdit8);
    dl->addWidget(new QLabel(QStringLiteral("%"), desconto));
    dl->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEdit2);
    form->addRow(QStringLiteral("Sigla"), DBEdit3);
    form->addRow(QStringLiteral("Ordem para Expedição"), DBEdit4);
    form->addRow(QStringLiteral("Desconto de Troca"), desconto);
    auto* caixas = new QVBoxLayout;
    caixas->addWidget(DBCheckBox1);
    caixas->addWidget(DBCheckBox2);
    caixas->addWidget(DBCheckBox3);
    caixas->addStretch(1);
    auto* topo = new QHBoxLayout;
    topo->addLayout(form, 1);
    topo->addLayout(caixas);
    auto* l = new QVBoxLayout(cabecalho);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(topo);
    l->addWidget(DBRadioGroup1);
    (new QVBoxLayout(Corpo))->addWidget(cabecalho);
}

void TF_Linha_Detalhe::montaRepresentantes() {
    TabSheet1 = criaPagina(PageControl1, "TabSheet1", QStringLiteral("Agentes de Vendas"));
    ListaRepresentante =
        new SubLista(TabSheet1, QStringLiteral("ListaRepresentante"), DS_Linha_Representante);
    ListaRepresentante->Grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is read-only; rows change only through the list's buttons, which call the handlers
    // set below.
    ListaRepresentante->Grid->setReadOnly(true);
    ListaRepresentante->Grid->defineColunas(
        {{.campo = QStringLiteral("AGENTE_PRINCIPAL"), .titulo = QStringLiteral("Principal")},
         {.campo = QStringLiteral("CODIGO_REPRESENTANTE"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("RAZAO_SOCIAL"),
          .titulo = QStringLiteral("Razão  Social"),
          .largura = 250},
         {.campo = QStringLiteral("TIPO"), .titulo = QStringLiteral("Tipo ")},
         {.campo = QStringLiteral("DESCONTO"), .titulo = QStringLiteral("Desconto %")},
         {.campo = QStringLiteral("ACRESCIMO"), .titulo = QStringLiteral("Acréscimo %")}});
    ListaRepresentante->B_Adiciona->setText(QStringLiteral("&Adiciona"));
    ListaRepresentante->B_Modifica->setText(QStringLiteral("&Modifica"));
    ListaRepresentante->B_Exclui->setText(QStringLiteral("&Exclui"));
    ListaRepresentante->defineConsultaPai(lista_.Q_Linha);
    ListaRepresentante->aoAdicionar = [this] { AdicionaRepresentanteClick(); };
    ListaRepresentante->aoModificar = [this] { ModificaRepresentanteClick(); };
    ListaRepresentante->aoExcluir = [this] { ExcluiRepresentanteClick(); };
    (new QVBoxLayout(TabSheet1))->addWidget(ListaRepresentante);
}

void TF_Linha_Detalhe::montaCidades() {
    TabSheet2 = criaPagina(PageControl1, "TabSheet2", QStringLiteral("Cidades"));
    cbTodasCidades = new QCheckBox(QStringLiteral("Todas Cidades"), TabSheet2);
    cbTodasCidades->setObjectName(QStringLiteral("cbTodasCidades"));
    // Disabled, so only marcaTodos sets it from the rows.
    cbTodasCidades->setEnabled(false);
    ListaCidade = new SubLista(TabSheet2, QStringLiteral("ListaCidade"), DS_Linha_Cidade);
    ListaCidade->Grid->setObjectName(QStringLiteral("DBGrid2"));
    ListaCidade->Grid->setReadOnly(true);
    ListaCidade->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO"), .titulo = QStringLiteral("Nome"), .largura = 250},
         {.campo = QStringLiteral("UF"), .titulo = QStringLiteral("UF")}});
    // The mnemonics use letters other than the agents tab's A, M and E.
    ListaCidade->B_Adiciona->setText(QStringLiteral("A&diciona"));
    ListaCidade->B_Exclui->setText(QStringLiteral("E&xclui"));
    ListaCidade->Adiciona1->setText(QStringLiteral("&Adiciona"));
    ListaCidade->Exclui1->setText(QStringLiteral("&Exclui"));
    // Modifica is hidden because Q_Linha_Cidade has no update SQL.
    ListaCidade->B_Modifica->setVisible(false);
    ListaCidade->Modifica1->setVisible(false);
    ListaCidade->defineConsultaPai(lista_.Q_Linha);
    ListaCidade->aoAdicionar = [this] { AdicionaCidadeClick(); };
    ListaCidade->aoExcluir = [this] { ExcluiCidadeClick(); };
    auto* l = new QVBoxLayout(TabSheet2);
    l->addWidget(cbTodasCidades);
    l->addWidget(ListaCidade, 1);
}

void TF_Linha_Detalhe::montaClientes() {
    TabSheet3 = criaPagina(PageControl1, "TabSheet3", QStringLiteral("Clientes"));
    cbTodosClientes = new QCheckBox(QStringLiteral("Todos Clientes"), TabSheet3);
    cbTodosClientes->setObjectName(QStringLiteral("cbTodosClientes"));
    cbTodosClientes->setEnabled(false);
    ListaCliente = new SubLista(TabSheet3, QStringLiteral("ListaCliente"), DS_Linha_Cliente);
    ListaCliente->Grid->setObjectName(QStringLiteral("DBGrid3"));
    ListaCliente->Grid->setReadOnly(true);
    ListaCliente->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_CLIENTE"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("RAZAO_SOCIAL"),
          .titulo = QStringLiteral("Razão Social"),
          .largura = 250},
         {.campo = QStringLiteral("CNPJ"), .titulo = QStringLiteral("CNPJ")}});
    ListaCliente->B_Adiciona->setText(QStringLiteral("Ad&iciona"));
    ListaCliente->B_Exclui->setText(QStringLiteral("Excl&ui"));
    ListaCliente->Adiciona1->setText(QStringLiteral("&Adiciona"));
    ListaCliente->Exclui1->setText(QStringLiteral("&Exclui"));
    // Hidden for the same reason: Q_Linha_Cliente has no update SQL.
    ListaCliente->B_Modifica->setVisible(false);
    ListaCliente->Modifica1->setVisible(false);
    ListaCliente->defineConsultaPai(lista_.Q_Linha);
    ListaCliente->aoAdicionar = [this] { AdicionaClienteClick(); };
    ListaCliente->aoExcluir = [this] { ExcluiClienteClick(); };
    auto* l = new QVBoxLayout(TabSheet3);
    l->addWidget(cbTodosClientes);
    l->addWidget(ListaCliente, 1);
}

void TF_Linha_Detalhe::montaCotas(db::DataSource* fonte) {
    TabSheet4 = criaPagina(PageControl1, "TabSheet4", QStringLiteral("Cotas"));
    rgFormaApuracao = criaControle<DBRadioGroup>(TabSheet4, "rgFormaApuracao", fonte,
                                                 QStringLiteral("FORMA_APURACAO_COTA"));
    rgFormaApuracao->setTitle(QStringLiteral("Formato Apuração"));
    rgFormaApuracao->setItens({{QStringLiteral("Quantidade"), QStringLiteral("Q")},
                               {QStringLiteral("Peso"), QStringLiteral("P")},
                               {QStringLiteral("Financeiro"), QStringLiteral("F")}});
    // A click re-applies which quota base is enabled and, while editing, clears the others.
    rgFormaApuracao->OnClick = [this](QObject*) { aplicaFormaApuracao(); };
    DBEdit5 = criaControle<DBEdit>(TabSheet4, "DBEdit5", fonte,
                                   QStringLiteral("CODIGO_UNIDADE_QUANTIDADE"));
    b_und_quantidade = criaBotaoPesquisa(TabSheet4, "b_und_quantidade");
    DBEdit6 =
        criaControle<DBEdit>(TabSheet4, "DBEdit6", fonte, QStringLiteral("CODIGO_UNIDADE_PESO"));
    b_und_peso = criaBotaoPesquisa(TabSheet4, "b_und_peso");
    DBEdit7 = criaControle<DBEdit>(TabSheet4, "DBEdit7", fonte,
                                   QStringLiteral("CODIGO_MOEDA_FINANCEIRO"));
    b_moeda = criaBotaoPesquisa(TabSheet4, "b_moeda");
    auto* form = new QFormLayout;
    // Each row holds the code edit, its search button and the description column from Q_Linha's
    // SELECT.
    form->addRow(QStringLiteral("Unidade"),
                 linhaCodigo(TabSheet4, DBEdit5, b_und_quantidade, fonte,
                             QStringLiteral("DESCRICAO_UNIDADE_QUANTIDADE")));
    form->addRow(QStringLiteral("Unidade"), linhaCodigo(TabSheet4, DBEdit6, b_und_peso, fonte,
                                                        QStringLiteral("DESCRICAO_UNIDADE_PESO")));
    form->addRow(QStringLiteral("Moeda"), linhaCodigo(TabSheet4, DBEdit7, b_moeda, fonte,
                                                      QStringLiteral("DESCRICAO_MOEDA")));
    auto* l = new QHBoxLayout(TabSheet4);
    l->addWidget(rgFormaApuracao);
    l->addLayout(form, 1);
}

void TF_Linha_Detalhe::montaOrcamento(db::DataSource* fonte) {
    TabSheet5 = criaPagina(PageControl1, "TabSheet5", QStringLiteral("Orçamento"));
    // aplicaRotulos sets this label's text on each show, to Empenho or Conta Contábil.
    Label13 = criaRotulo(TabSheet5, "Label13");
    DBEdit10 = criaControle<DBEdit>(TabSheet5, "DBEdit10", fonte, QStringLiteral("CODIGO_EMPENHO"));
    SpeedButton5 = criaBotaoPesquisa(TabSheet5, "SpeedButton5");
    DBEdit9 =
        criaControle<DBEdit>(TabSheet5, "DBEdit9", fonte, QStringLiteral("CODIGO_OBJETO_CUSTO"));
    SpeedButton2 = criaBotaoPesquisa(TabSheet5, "SpeedButton2");
    auto* form = new QFormLayout(TabSheet5);
    // The EMPENHO description is filled by DBEdit10Exit, not by a lookup validation.
    form->addRow(Label13, linhaCodigo(TabSheet5, DBEdit10, SpeedButton5,
                                      criaTexto(TabSheet5, fonte, "EMPENHO")));
    form->addRow(
        QStringLiteral("Objeto de Custo"),
        linhaCodigo(TabSheet5, DBEdit9, SpeedButton2, criaTexto(TabSheet5, fonte, "OBJETO_CUSTO")));
}

void TF_Linha_Detalhe::montaContabilidade(db::DataSource* fonte) {
    TabSheet6 = criaPagina(PageControl1, "TabSheet6", QStringLiteral("Contabilidade"));
    // Label14 and Label15 are also labelled by aplicaRotulos, for the cash and the credit account.
    Label14 = criaRotulo(TabSheet6, "Label14");
    DBEdit11 =
        criaControle<DBEdit>(TabSheet6, "DBEdit11", fonte, QStringLiteral("CODIGO_EMPENHO_VISTA"));
    b_empenho_vista = criaBotaoPesquisa(TabSheet6, "b_empenho_vista");
    Label15 = criaRotulo(TabSheet6, "Label15");
    DBEdit12 =
        criaControle<DBEdit>(TabSheet6, "DBEdit12", fonte, QStringLiteral("CODIGO_EMPENHO_PRAZO"));
    b_empenho_prazo = criaBotaoPesquisa(TabSheet6, "b_empenho_prazo");
    auto* form = new QFormLayout(TabSheet6);
    form->addRow(Label14, linhaCodigo(TabSheet6, DBEdit11, b_empenho_vista, fonte,
                                      QStringLiteral("DESCRICAO_EMPENHO_VISTA")));
    form->addRow(Label15, linhaCodigo(TabSheet6, DBEdit12, b_empenho_prazo, fonte,
                                      QStringLiteral("DESCRICAO_EMPENHO_PRAZO")));
}

void TF_Linha_Detalhe::montaLogistica(db::DataSource* fonte) {
    TabSheet7 = criaPagina(PageControl1, "TabSheet7", QStringLiteral("Logística"));
    lblLocalEmbarque = criaRotulo(TabSheet7, "lblLocalEmbarque");
    lblLocalEmbarque->setText(QStringLiteral("Local Embarque"));
    rgLocalEmbarque = criaControle<DBRadioGroup>(TabSheet7, "rgLocalEmbarque", fonte,
                                                 QStringLiteral("LOCAL_EMBARQUE"));
    rgLocalEmbarque->setItens({{QStringLiteral("Caixaria"), QStringLiteral("1")},
                               {QStringLiteral("Tendal"), QStringLiteral("2")}});
    rgLocalEmbarque->setColunas(2);
    // Enabled only while the line is new; see aplicaVerificaProducao.
    cbVerifProdExp = criaCaixa(TabSheet7, "cbVerifProdExp", fonte, "VALIDA_PRODUCAO_EXPEDICAO",
                               QStringLiteral("Verifica Produção Durante a Expedição"));
    cbVerifPalletExp =
        criaCaixa(TabSheet7, "cbVerifPalletExp", fonte, "VALIDA_PALLETIZACAO_EXPEDICAO",
                  QStringLiteral("Verifica Palletização Durante a Expedição"));
    rgMetodoArmazenagem = criaControle<DBRadioGroup>(TabSheet7, "rgMetodoArmazenagem", fonte,
                                                     QStringLiteral("HABILITA_PEPS"));
    rgMetodoArmazenagem->setTitle(QStringLiteral("Método de Armazenagem e Distribuição"));
    rgMetodoArmazenagem->setItens(
        {{QStringLiteral("Nenhum"), QStringLiteral("0")},
         {QStringLiteral("FIFO - First-In, First-Out ou Primeiro que Entra é o Primeiro que Sai "
                         "(PEPS)"),
          QStringLiteral("1")},
         {QStringLiteral("FEFO - First-Expire, First-Out ou Primeiro que Vence é o Primeiro que "
                         "Sai"),
          QStringLiteral("2")}});
    rgMetodoArmazenagem->OnClick = [this](QObject*) { rgMetodoArmazenagemClick(); };
    DBEdit13 =
        criaControle<DBEdit>(TabSheet7, "DBEdit13", fonte, QStringLiteral("DIAS_ALERTA_PEPS"));
    DBEdit14 =
        criaControle<DBEdit>(TabSheet7, "DBEdit14", fonte, QStringLiteral("DIAS_BLOQUEIO_PEPS"));
    for (DBEdit* dias : {DBEdit13, DBEdit14})
        dias->setTamanhoMaximo(4);
    auto* dias = new QFormLayout;
    dias->addRow(QStringLiteral("Quantidade dias Alerta"), DBEdit13);
    dias->addRow(QStringLiteral("Quantidade dias Bloqueio"), DBEdit14);
    auto* embarque = new QHBoxLayout;
    embarque->addWidget(lblLocalEmbarque);
    embarque->addWidget(rgLocalEmbarque, 1);
    auto* l = new QVBoxLayout(TabSheet7);
    l->addLayout(embarque);
    l->addWidget(cbVerifProdExp);
    l->addWidget(cbVerifPalletExp);
    l->addWidget(rgMetodoArmazenagem);
    l->addLayout(dias);
    l->addStretch(1);
}

// ---- lookups ------------------------------------------------------------------------

QString TF_Linha_Detalhe::sqlEmpenhos() const {
    QString sql = QStringLiteral("SELECT /*PRG #4173*/ DISTINCT e.codigo_empenho \"Código\", "
                                 "e.descricao \"Empenho\" FROM korva_ger.empenho e "
                                 "WHERE UPPER(e.descricao) LIKE :wordsearch AND e.ativo = 1");
    // Under the unified chart, the EXISTS adds the leaf-account rule of sqlEmpenhoUnificado. The
    // lookup then offers only codes that the save check accepts.
    if (lista_.planoUnificado())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil cc "
                              "WHERE cc.conta = e.codigo_empenho "
                              "AND korva_fis.pkg_conta_contabil_possui_filhos("
                              "cc.codigo_conta_contabil) = 0)");
    return sql;
}

// The accounts are read again for the line's budget account as it is now: a
// new line, or one whose account was cleared, is never offered what the
// check of another line (or of the account before) left in IN-list key 0.
QString TF_Linha_Detalhe::sqlObjetosCusto() {
    QString sql = QStringLiteral("SELECT /*PRG #4173*/ o.codigo_objeto_custo \"Código\", "
                                 "o.descricao \"Objeto de Custo\" FROM korva_ger.objeto_custo o");
    // Outside the unified chart every cost object is offered, with no filter on ATIVO.
    if (!lista_.planoUnificado()) return sql;
    const db::Field& orcamento = lista_.Q_Linha->fieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // Also keeps the sums in contasOrcamento_ and rewrites IN-list key 0 for this budget code.
    contasOrcamento_ = lista_.verificaContaOrcamento(orcamento.value());
    // With no cost-object link among the budget's accounts, no WHERE is added and every object is
    // offered. Otherwise only objects linked to an account of this number under key 0 are offered,
    // with the number written into the SQL through db::numberLiteral.
    if (contasOrcamento_.possuiObjetoCusto >= 1) {
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 "
                              "FROM korva_fis.conta_contabil_objeto_custo co "
                              "JOIN korva_fis.conta_contabil cc "
                              "ON cc.codigo_conta_contabil = co.codigo_conta_contabil "
                              "JOIN korva.clausula_in ci "
                              "ON ci.chave = 0 AND ci.numero = cc.codigo_conta_contabil "
                              "WHERE co.codigo_objeto_custo = o.codigo_objeto_custo "
                              "AND cc.conta = ") +
               db::numberLiteral(orcamento.asFloat()) + u')';
    }
    return sql;
}

void TF_Linha_Detalhe::ligaPesquisas() {
    const QString unidades =
        QStringLiteral("SELECT /*PRG #4173*/ descricao \"Descricao\", codigo_unidade_medida "
                       "\"Código\" FROM KORVA_MAT.Unidade_Medida");
    // Units and currency validate the typed code and fill their description column. These are the
    // three quota bases.
    auto* quantidade =
        new CampoPesquisa(DBEdit5, b_und_quantidade, primeira(unidades, 2),
                          descricaoDe("KORVA_MAT.unidade_medida", "Descricao",
                                      "Codigo_Unidade_Medida", "DESCRICAO_UNIDADE_QUANTIDADE"));
    auto* peso = new CampoPesquisa(DBEdit6, b_und_peso, primeira(unidades, 2),
                                   descricaoDe("KORVA_MAT.unidade_medida", "Descricao",
                                               "Codigo_Unidade_Medida", "DESCRICAO_UNIDADE_PESO"));
    auto* moeda = new CampoPesquisa(
        DBEdit7, b_moeda,
        primeira(QStringLiteral("SELECT /*PRG #4173*/ descricao \"Descricao\", codigo_indice "
                                "\"Código\" FROM KORVA_FIN.Indice"),
                 2),
        descricaoDe("KORVA_FIN.indice", "Descricao", "Codigo_indice", "DESCRICAO_MOEDA"));
    // Set for the three quota bases, of which aplicaFormaApuracao leaves at most one button
    // enabled.
    for (CampoPesquisa* c : {quantidade, peso, moeda})
        c->f3SoComBotaoHabilitado = true;

    // montaSql builds the SELECT at each search, so it follows the current chart setting. Column 1
    // is the code.
    const BuscaPesquisa empenhos{.montaSql = [this] { return sqlEmpenhos(); }, .resultField = 1};
    // The budget edit gets no description validation; DBEdit10Exit fills EMPENHO instead.
    new CampoPesquisa(DBEdit10, SpeedButton5, empenhos);
    new CampoPesquisa(
        DBEdit11, b_empenho_vista, empenhos,
        descricaoDe("korva_ger.empenho", "descricao", "codigo_empenho", "DESCRICAO_EMPENHO_VISTA"));
    new CampoPesquisa(
        DBEdit12, b_empenho_prazo, empenhos,
        descricaoDe("korva_ger.empenho", "descricao", "codigo_empenho", "DESCRICAO_EMPENHO_PRAZO"));
    // The budget edit keeps its own exit (the account check).
    DBEdit10->OnExit = [this](QObject* sender) { DBEdit10Exit(sender); };

    // The SQL depends on the budget account at the moment of the search.
    new CampoPesquisa(
        DBEdit9, SpeedButton2,
        BuscaPesquisa{
            .montaSql = [this] { return sqlObjetosCusto(); }, .resultField = 1, .style = pgSingle},
        descricaoDe("korva_ger.objeto_custo", "Descricao", "codigo_objeto_custo", "OBJETO_CUSTO"));
}

// ---- opening ------------------------------------------------------------------------

void TF_Linha_Detalhe::FormShow() {
    // FirstTabField is set before TF_DetailGrid2::FormShow, so that call already sees the code
    // edit.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    db::Query& q = *lista_.Q_Linha;
    // True when Q_Linha is inserting, meaning the window was opened for a new line.
    const bool novo = q.state() == db::DataSetState::Insert;
    aplicaRotulos();
    // For an existing line under the unified chart, the budget check runs and may clear and
    // disable the cost object. It also calls q.edit() when editando(q) is false. A new line, or
    // the non-unified chart, leaves the cost object enabled.
    if (lista_.planoUnificado() && !novo)
        verificaContaOrcamento();
    else
        habilitaObjetoCusto(true);
    // The child queries are reopened on each show, for the line now current.
    abreSubConsultas();
    const QVariant empresa = RetornaEmpresa(database_);
    // The shipping place is shown only when the company's branch is 'FRIG'; with no company it
    // stays hidden.
    const bool frigorifico =
        !empresa.isNull() && RetornaRamoAtividade(database_, empresa.toDouble()) == u"FRIG";
    rgLocalEmbarque->setVisible(frigorifico);
    lblLocalEmbarque->setVisible(frigorifico);
    aplicaVerificaProducao();
    aplicaMetodoArmazenagem();
    // The agents tab is always the one shown first.
    PageControl1->setCurrentWidget(TabSheet1);
    DBEdit1->setFocus();
}

// A save commits the new line without a change of state: the box is read again.
void TF_Linha_Detalhe::Grava() {
    TF_DetailGrid2::Grava();
    aplicaVerificaProducao();
}

void TF_Linha_Detalhe::aplicaVerificaProducao() {
    const db::Query& q = *lista_.Q_Linha;
    // Enabled while Q_Linha is inserting, or after a save while the row is still marked Inserted.
    // A line loaded from the table keeps the box disabled, and sqlModifica never writes this
    // field.
    cbVerifProdExp->setEnabled(q.active() && (q.state() == db::DataSetState::Insert ||
                                              q.updateStatus() == db::UpdateStatus::Inserted));
}

void TF_Linha_Detalhe::aplicaRotulos() {
    const bool unificado = lista_.planoUnificado();
    Label13->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    Label14->setText(unificado ? QStringLiteral("Conta Contábil a Vista")
                               : QStringLiteral("Empenho a Vista"));
    Label15->setText(unificado ? QStringLiteral("Conta Contábil a Prazo")
                               : QStringLiteral("Empenho a Prazo"));
}

// ---- header and tabs ----------------------------------------------------------------

void TF_Linha_Detalhe::DBEdit1Exit(QObject*) {
    db::Query& q = *lista_.Q_Linha;
    // Only a new line takes its shipping order from the code, overwriting what was there. For
    // example, code '0042' sets ORDEM_EXPEDICAO to '0042'.
    if (q.state() != db::DataSetState::Insert) return;
    q.fieldByName(QStringLiteral("ORDEM_EXPEDICAO"))
        .setValue(q.fieldByName(QStringLiteral("CODIGO_LINHA")).asString());
}

void TF_Linha_Detalhe::DBEdit10Exit(QObject*) {
    db::Query& q = *lista_.Q_Linha;
    const db::Field& orcamento = q.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // A blank budget code does nothing, so the cost object keeps its state.
    if (orcamento.asString().trimmed().isEmpty()) return;
    // Under the unified chart this also puts Q_Linha into edit, so the description below is then
    // always written.
    if (lista_.planoUnificado()) verificaContaOrcamento();
    if (!editando(q)) return;
    // Looks the description up in korva_ger.empenho by code and writes whatever comes back.
    q.fieldByName(QStringLiteral("EMPENHO"))
        .setValue(RetornaValorCampo(database_, QStringLiteral("korva_ger.empenho"),
                                    QStringLiteral("descricao"), QStringLiteral("codigo_empenho"),
                                    orcamento.value()));
}

void TF_Linha_Detalhe::verificaContaOrcamento() {
    db::Query& q = *lista_.Q_Linha;
    // Re-fills IN-list key 0 and the sums for the current budget code.
    contasOrcamento_ =
        lista_.verificaContaOrcamento(q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    // Puts Q_Linha into edit when it is not already, so the clears below can be written.
    if (!editando(q)) q.edit();
    // Only the cost-centre sum is tested. For example, two accounts with flags 0 and null give 0,
    // so the object is cleared and its edit and button disabled; a sum of 1 or more keeps them
    // enabled.
    if (contasOrcamento_.possuiCentroCusto != 0) {
        habilitaObjetoCusto(true);
        return;
    }
    q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).clear();
    q.fieldByName(QStringLiteral("OBJETO_CUSTO")).clear();
    habilitaObjetoCusto(false);
}

void TF_Linha_Detalhe::habilitaObjetoCusto(bool habilita) {
    HabilitaComponente(DBEdit9, habilita);
    SpeedButton2->setEnabled(habilita);
}

void TF_Linha_Detalhe::aplicaFormaApuracao() {
    db::Query& q = *lista_.Q_Linha;
    const QString forma = q.fieldByName(QStringLiteral("FORMA_APURACAO_COTA")).asString();
    // One entry per quota base: its FORMA_APURACAO_COTA code, its edit and button, and the two
    // fields cleared when another base is chosen.
    const struct {
        const char* forma;
        DBEdit* edit;
        QToolButton* botao;
        const char* codigo;
        const char* descricao;
    } bases[] = {{"Q", DBEdit5, b_und_quantidade, "CODIGO_UNIDADE_QUANTIDADE",
                  "DESCRICAO_UNIDADE_QUANTIDADE"},
                 {"P", DBEdit6, b_und_peso, "CODIGO_UNIDADE_PESO", "DESCRICAO_UNIDADE_PESO"},
                 {"F", DBEdit7, b_moeda, "CODIGO_MOEDA_FINANCEIRO", "DESCRICAO_MOEDA"}};
    for (const auto& b : bases) {
        // Example: with forma 'P' the weight row is enabled, while quantity and currency are
        // disabled and, when editing, their codes and descriptions cleared. A blank or unknown
        // forma disables all three.
        const bool desta = forma == QLatin1String(b.forma);
        HabilitaComponente(b.edit, desta);
        b.botao->setEnabled(desta);
        // Outside edit, the other bases' fields are left as they are.
        if (desta || !editando(q)) continue;
        q.fieldByName(QString::fromLatin1(b.codigo)).clear();
        q.fieldByName(QString::fromLatin1(b.descricao)).clear();
    }
}

void TF_Linha_Detalhe::aplicaMetodoArmazenagem() {
    const db::Field& metodo = lista_.Q_Linha->fieldByName(QStringLiteral("HABILITA_PEPS"));
    // Null or 0 (Nenhum) disables both day edits; 1 or 2 enables them.
    const bool controla = !metodo.isNull() && metodo.asInteger() != 0;
    HabilitaComponente(DBEdit13, controla);
    HabilitaComponente(DBEdit14, controla);
}

void TF_Linha_Detalhe::rgMetodoArmazenagemClick() {
    aplicaMetodoArmazenagem();
    db::Query& q = *lista_.Q_Linha;
    // Any click while editing clears both day counts, even a change from FIFO to FEFO.
    if (!editando(q)) return;
    q.fieldByName(QStringLiteral("DIAS_ALERTA_PEPS")).clear();
    q.fieldByName(QStringLiteral("DIAS_BLOQUEIO_PEPS")).clear();
}

// ---- agents ---------------------------------------------------------------------------

void TF_Linha_Detalhe::AdicionaRepresentanteClick() {
    // The line is saved before the agent window opens, so the agent row points at a stored line.
    gravaPaiPrimeiro(*this);
    // SEQUENCIAL_LINHA_REPRESENTANTE is passed as the key of the child row.
    adicionaSubRegistro(*F_Linha_Detalhe_Representante, *Q_Linha_Representante,
                        {QStringLiteral("SEQUENCIAL_LINHA_REPRESENTANTE")});
}

void TF_Linha_Detalhe::ModificaRepresentanteClick() {
    gravaPaiPrimeiro(*this);
    modificaSubRegistro(*F_Linha_Detalhe_Representante, *Q_Linha_Representante,
                        {QStringLiteral("SEQUENCIAL_LINHA_REPRESENTANTE")});
}

void TF_Linha_Detalhe::ExcluiRepresentanteClick() {
    // Deleting an agent does not save the line first.
    F_Linha_Detalhe_Representante->ExcluiRegistro(*Q_Linha_Representante);
}

void TF_Linha_Detalhe::Q_Linha_RepresentanteAfterInsert(db::Query& q) {
    // The id comes from the sequence when the row is appended. SEQUENCIAL_LINHA copies Q_Linha's
    // key.
    q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA_REPRESENTANTE"))
        .setValue(ProximoSequencial(database_, QStringLiteral("Korva_Ven.Sq_Linha_Representante")));
    q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"))
        .setValue(lista_.Q_Linha->fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).value());
}

void TF_Linha_Detalhe::verificaRepresentante(db::Query& q) {
    // The newest kind decides. For example, with rows of kind B (newer) and of another kind
    // (older), the agent is blocked. An agent without history has a null kind and passes.
    db::Consulta historico(database_, {QString::fromUtf8(SqlHistoricoRepresentante)});
    historico.bind(QStringLiteral("CODIGO_REPRESENTANTE"),
                   q.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    historico->open();
    const auto coluna = [&](const char* nome) {
        // An empty result, such as an unknown agent code, gives null for every column, so
        // RAZAO_SOCIAL is then set to null.
        return historico->isEmpty() ? QVariant()
                                    : historico->fieldByName(QString::fromLatin1(nome)).value();
    };
    // A block clears the code and the name, focuses the code and throws SilentAbort, so the caller
    // stops there.
    if (coluna("tipo").toString() == u"B") {
        erro(QStringLiteral("Representante Bloqueado!"));
        q.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).clear();
        q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).clear();
        editorDe(q).focaCampo(QStringLiteral("CODIGO_REPRESENTANTE"));
        throw db::SilentAbort();
    }
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setValue(coluna("razao_social"));
}

// ---- cities and customers -------------------------------------------------------------

// The chosen code becomes a row written at once; a new line is saved first.
void TF_Linha_Detalhe::adicionaEscolhido(db::Query& filhos, const QString& sql,
                                         const char* campoCodigo) {
    // Only an inserting line is saved here; an existing one is left as it is.
    if (lista_.Q_Linha->state() == db::DataSetState::Insert) gravaPaiPrimeiro(*this);
    const QVariant escolhido = abrePesquisa(segunda(sql));
    // A cancelled search returns null and adds nothing, although a new line has already been saved
    // by then.
    if (escolhido.isNull()) return;
    filhos.append();
    filhos.fieldByName(QString::fromLatin1(campoCodigo)).setValue(escolhido);
    gravaAgora(filhos);
    abreComLinha(filhos);
}

void TF_Linha_Detalhe::excluiAgora(db::Query& filhos) {
    // Nothing happens on an empty list, and No is the default answer.
    if (filhos.isEmpty()) return;
    if (mostraMensagem(QStringLiteral("Deseja excluir registro?"), QStringLiteral("Confirmação"),
                       Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    filhos.remove();
    // Written at once. The query is not reopened, so marcaTodos is called here; for example,
    // removing the last city ticks 'Todas Cidades'.
    gravaAgora(filhos);
    marcaTodos();
}

void TF_Linha_Detalhe::AdicionaCidadeClick() {
    // Focus moves to the grid before the search dialog opens.
    ListaCidade->Grid->setFocus();
    // The chosen code, column 2 'Código', goes into CODIGO, and Q_Linha_CidadeBeforePost turns it
    // into ID_CIDADE.
    adicionaEscolhido(*Q_Linha_Cidade,
                      QStringLiteral("SELECT /*PRG #4173*/ Descricao \"Nome Cidade\", Codigo "
                                     "\"Código\", uf \"UF\" FROM KORVA_FIN.Cidade "
                                     "ORDER BY Descricao"),
                      "CODIGO");
}

void TF_Linha_Detalhe::ExcluiCidadeClick() {
    excluiAgora(*Q_Linha_Cidade);
}

void TF_Linha_Detalhe::AdicionaClienteClick() {
    ListaCliente->Grid->setFocus();
    // The insert SQL writes CODIGO_CLIENTE directly, so customers need no beforePost.
    adicionaEscolhido(*Q_Linha_Cliente,
                      QStringLiteral("SELECT /*PRG #4173*/ Razao_Social \"Razão Social\", "
                                     "Codigo_Cliente \"Código\", cgc \"CNPJ\" "
                                     "FROM KORVA_FIN.Cliente ORDER BY Razao_Social"),
                      "CODIGO_CLIENTE");
}

void TF_Linha_Detalhe::ExcluiClienteClick() {
    excluiAgora(*Q_Linha_Cliente);
}

void TF_Linha_Detalhe::Q_Linha_CidadeAfterInsert(db::Query& q) {
    // Same pattern as the agents: a sequence id and the current line's key.
    q.fieldByName(QStringLiteral("ID_LINHA_CIDADE"))
        .setValue(ProximoSequencial(database_, QStringLiteral("KORVA_VEN.SQ_LINHA_CIDADE")));
    q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"))
        .setValue(lista_.Q_Linha->fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).value());
}

void TF_Linha_Detalhe::Q_Linha_CidadeBeforePost(db::Query& q) {
    // Resolves the Id_Cidade of the KORVA_FIN.Cidade row whose Codigo is the chosen code. The
    // value is written as returned, so a code with no match leaves ID_CIDADE with whatever
    // RetornaValorCampo gives.
    q.fieldByName(QStringLiteral("ID_CIDADE"))
        .setValue(RetornaValorCampo(database_, QStringLiteral("KORVA_FIN.Cidade"),
                                    QStringLiteral("Id_Cidade"), QStringLiteral("Codigo"),
                                    q.fieldByName(QStringLiteral("CODIGO")).value()));
}

void TF_Linha_Detalhe::Q_Linha_ClienteAfterInsert(db::Query& q) {
    // Same pattern as cities, with the customer sequence.
    q.fieldByName(QStringLiteral("ID_LINHA_CLIENTE"))
        .setValue(ProximoSequencial(database_, QStringLiteral("KORVA_VEN.SQ_LINHA_CLIENTE")));
    q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"))
        .setValue(lista_.Q_Linha->fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).value());
}

} // namespace korva::registries
