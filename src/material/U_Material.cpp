/*
 * Lists the items of one kind, materials, sales products or services, in one situation, active or
 * blocked, and drives their maintenance. The constructor builds the queries, the kind selector,
 * the search panel and the grid in that order. FormCreate may refuse the window when a
 * configuration parameter says so, and FormShow then opens the list. Changing kind or situation
 * reopens Q_Material with new parameters. The search panel turns a caption, an operator and a text
 * into a filter through NomeCampo and Predicado. New, change and delete go to the detail window;
 * copy and block/unblock run their own dialogs and reopen the list at the current row.
 */
#include "U_Material.h"

#include "U_Copiar_Materiais.h"
#include "U_Material_Detalhe.h"
#include "U_Motivo_Bloqueio.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBGrid.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/Reconexao.h"
#include "framework/Seletores.h"
#include "framework/ServicosEventos.h"
#include "framework/ServicosTeclas.h"
#include "module/U_Funcoes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::material {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The first three entries are text matches, which B_PesquisaClick recognises by their exact
// wording; index 0, "Contendo", is the default operator.
const QStringList Operadores = {
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

// The list: items of the family/group pairs the session user maintains, with
// the product, layout, classification and fiscal descriptions joined. A stable
// order keeps the pages of a long list from overlapping.
const char* const SqlMaterial = R"(SELECT /*PRG# 1731*/ M.*,
       P.DATA_CRIACAO DATA_CRIACAO_PRODUTO,
       P.USUARIO_CRIACAO USUARIO_CRIACAO_PRODUTO,
       P.DATA_ALTERACAO DATA_ALTERACAO_PRODUTO,
       P.USUARIO_ALTERACAO USUARIO_ALTERACAO_PRODUTO,
       P.Codigo_Produto,
       korva.so_numero(P.codigo_produto)::numeric Codigo_Produto_Numero,
       P.Codigo_Barra Codigo_Barra_Produto,
       P.Descricao Descricao_Produto,
       P.Codigo_Material Produto_Material,
       p.descricao nome_produto,
       L.DESCRICAO DESCRICAO_LAYOUT_EXP,
       C.CODIGO_CLASSIFICACAO Classificacao_Fiscal_Produto,
       M.SITUACAO TIPO,
       T.CODIGO_TIPO_DEVOLUCAO,
       T.DESCRICAO Descricao_Tipo_Devolucao,
       G.CODIGO_GRUPO_ICMS,
       G.DESCRICAO,
       TI.CODIGO_TIPO_EFD,
       TI.DESCRICAO DESC_TIPO_EFD,
       GI.CODIGO CODIGO_GENERO,
       SUBSTR(GI.DESCRICAO,1,150) DESC_GENERO,
       CI.CODIGO CODIGO_CLASSIFICACAO,
       SUBSTR(CI.DESCRICAO,1,150) DESC_CLASSIFICACAO,
       GP.DESCRICAO DESCRICAO_GRUPO_PICKING
  FROM KORVA_MAT.V_Material M
  JOIN KORVA_MAT.GRUPO_USUARIO GU
    ON GU.CODIGO_FAMILIA          = M.CODIGO_FAMILIA
   AND GU.CODIGO_GRUPO            = M.CODIGO_GRUPO
   AND GU.USUARIO                 = TRIM(UPPER(SESSION_USER))
   AND GU.MANUTENCAO              = 1
  LEFT JOIN KORVA_VEN.GRUPO_PICKING GP ON GP.ID_GRUPO_PICKING = M.ID_GRUPO_PICKING
  LEFT JOIN Korva_Ven.Produto P ON P.Codigo_Material = M.Codigo_Material
  LEFT JOIN KORVA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP
  LEFT JOIN KORVA_FIS.Classificacao_Fiscal C ON C.Id_Classificacao_Fiscal = P.Id_Classificacao_Fiscal
  LEFT JOIN KORVA_MAT.TIPO_DEVOLUCAO T ON T.ID_TIPO_DEVOLUCAO = M.TIPO_DEVOLUCAO_DEFAULT
  LEFT JOIN KORVA_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = M.SEQUENCIAL_GRUPO_ICMS
  LEFT JOIN KORVA_FIS.TIPO_ITEM_EFD TI ON TI.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD
  LEFT JOIN KORVA_FIS.GENERO_ITEM GI ON GI.ID_GENERO_ITEM = M.ID_GENERO_ITEM
  LEFT JOIN KORVA_FIS.CLASSIFICACAO_ITEM_NFE CI ON CI.ID_CLASSIFICACAO_ITEM_NFE = M.ID_CLASSIFICACAO_ITEM_NFE
 WHERE M.Tipo_Material           = :tipo_material
   AND M.SITUACAO                = :SITUACAO
/* Clausula ORDER BY */
 ORDER BY CODIGO_MATERIAL, CODIGO_PRODUTO)";

// The reason's description and type are copied from its own row, so a reason id with no row
// selects nothing and inserts zero rows; b_bloquearClick relies on that count.
const char* const SqlBloquear = R"(INSERT /*PRG# 1731*/ INTO KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL
       (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, MOTIVO, TIPO, USUARIO,
        ID_MOTIVO_BLOQUEIO_MATERIAL)
SELECT nextval('KORVA_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL'), :CODIGO_MATERIAL, LOCALTIMESTAMP(0),
       M.DESCRICAO, M.TIPO, UPPER(SESSION_USER), M.ID_MOTIVO_BLOQUEIO_MATERIAL
  FROM KORVA_MAT.MOTIVO_BLOQUEIO_MATERIAL M
 WHERE M.ID_MOTIVO_BLOQUEIO_MATERIAL = :ID_MOTIVO_BLOQUEIO_MATERIAL)";

// One item's stock rows in one warehouse.
const char* const SqlVerificaEstoque = R"( Select /*PRG# 1731*/ *
   from korva_mat.estoque
  where codigo_material     = :codigo_material
    and codigo_almoxarifado = :codigo_almoxarifado)";

struct ColunaTipo {
    QString campo;
    QString titulo;
};

QRadioButton* criaRadio(QWidget* pai, const char* nome, const QString& texto) {
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// The buddy lets the label's & letter move focus to its control.
QLabel* criaRotulo(QWidget* pai, const QString& texto, QWidget* companheiro) {
    auto* l = new QLabel(texto, pai);
    l->setBuddy(companheiro);
    return l;
}

} // namespace

// ---- search fields ------------------------------------------------------------

QStringList CamposPesquisa(const QString& tipoMaterial) {
    // The order matters: index 1 is the description caption that FormShow and trocaTipo select by
    // default. Any kind other than "M" and "P", the empty one included, gets the service captions.
    if (tipoMaterial == u"M")
        return {QStringLiteral("Código Material"),
                QStringLiteral("Material"),
                QStringLiteral("Código Familia"),
                QStringLiteral("Familia"),
                QStringLiteral("Código Grupo"),
                QStringLiteral("Grupo"),
                QStringLiteral("NCM"),
                QStringLiteral("Almoxarifado"),
                QStringLiteral("Marca"),
                QStringLiteral("Unidade Medida"),
                QStringLiteral("XYZ"),
                QStringLiteral("Classificacao Fiscal"),
                QStringLiteral("Data Criação"),
                QStringLiteral("Usuário Criação"),
                QStringLiteral("Data Alteração"),
                QStringLiteral("Usuário Alteração")};
    if (tipoMaterial == u"P")
        return {QStringLiteral("Código Produto"),
                QStringLiteral("Produto"),
                QStringLiteral("Código Familia"),
                QStringLiteral("Familia"),
                QStringLiteral("Código Grupo"),
                QStringLiteral("Grupo"),
                QStringLiteral("NCM"),
                QStringLiteral("Código Barra Produto"),
                QStringLiteral("Classificação Fiscal Produto"),
                QStringLiteral("Data Criação"),
                QStringLiteral("Usuário Criação"),
                QStringLiteral("Data Alteração"),
                QStringLiteral("Usuário Alteração")};
    return {QStringLiteral("Código Serviço"),
            QStringLiteral("Serviço"),
            QStringLiteral("Código Familia"),
            QStringLiteral("Familia"),
            QStringLiteral("Código Grupo"),
            QStringLiteral("Grupo"),
            QStringLiteral("NCM")};
}

// Maps a search caption to the list's column. Each table omits its kind's last caption; for kind
// "M", "Usuário Alteração" finds no row and comes back as "usuario_alteracao" through the
// fallback.
QString NomeCampo(const QString& campo, const QString& tipoMaterial) {
    using Par = std::pair<const char16_t*, const char*>;
    static const Par materiais[] = {{u"Código Material", "codigo_material"},
                                    {u"Material", "nome"},
                                    {u"Código Familia", "codigo_familia"},
                                    {u"Familia", "familia"},
                                    {u"Código Grupo", "codigo_grupo"},
                                    {u"Grupo", "grupo"},
                                    {u"NCM", "codigo_ncm"},
                                    {u"Almoxarifado", "nome_almoxarifado"},
                                    {u"Marca", "descricao_marca"},
                                    {u"Unidade Medida", "unidade_medida"},
                                    {u"XYZ", "XYZ"},
                                    {u"Classificacao Fiscal", "codigo_classificacao_fiscal"},
                                    {u"Data Criação", "data_criacao"},
                                    {u"Usuário Criação", "usuario_criacao"},
                                    {u"Data Alteração", "data_alteracao"}};
    static const Par produtos[] = {
        {u"Código Produto", "codigo_produto"},
        {u"Produto", "descricao_produto"},
        {u"Código Familia", "codigo_familia"},
        {u"Familia", "familia"},
        {u"Código Grupo", "codigo_grupo"},
        {u"Grupo", "grupo"},
        {u"NCM", "codigo_ncm"},
        {u"Código Barra Produto", "codigo_barra_produto"},
        {u"Classificação Fiscal Produto", "Classificacao_Fiscal_Produto"},
        {u"Data Criação", "data_criacao_produto"},
        {u"Usuário Criação", "usuario_criacao_produto"},
        {u"Data Alteração", "data_alteracao_produto"}};
    static const Par servicos[] = {{u"Código Serviço", "codigo_material"}, {u"Serviço", "nome"},
                                   {u"Código Familia", "codigo_familia"},  {u"Familia", "familia"},
                                   {u"Código Grupo", "codigo_grupo"},      {u"NCM", "codigo_ncm"}};
    auto procura = [&](const auto& tabela, const char* ultimo) {
        // Captions are compared exactly and case-sensitively, so they must match CamposPesquisa's
        // spelling character for character.
        for (const Par& p : tabela)
            if (campo == QStringView(p.first)) return QString::fromLatin1(p.second);
        return QString::fromLatin1(ultimo); // a caption not listed falls to the last row
    };
    if (tipoMaterial == u"M") return procura(materiais, "usuario_alteracao");
    if (tipoMaterial == u"P") return procura(produtos, "usuario_alteracao_produto");
    // Services fall back to "grupo", which stands for their "Grupo" caption.
    return procura(servicos, "grupo");
}

// ---- construction -----------------------------------------------------------------

TF_Material::TF_Material(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Material"));
    setWindowTitle(QStringLiteral("Suprimentos"));
    B_Print->setEnabled(true);

    separador(ToolBar1);
    b_bloquear = criaBotao(ToolBar1, "b_bloquear", QStringLiteral("&Bloquear"),
                           QStringLiteral("Bloquear /Desbloquear Materiais"));
    // Given both captions the button shows, since atualizaBotaoBloqueio switches between them.
    cabeLegendas(b_bloquear, {QStringLiteral("&Bloquear"), QStringLiteral("Des&bloquear")});
    SpeedButton1 = criaBotao(ToolBar1, "SpeedButton1", QStringLiteral("&Copiar"),
                             QStringLiteral("Copiar Materiais"));
    separador(ToolBar1);

    MudarFoco1 = criaItemMudarFoco(this);
    // Ctrl+B in the popup menu triggers the same block/unblock as the button.
    Bloquear1 = criaItem(this, PopupMenu1, "Bloquear1", QStringLiteral("&Bloquear"),
                         QKeySequence(Qt::CTRL | Qt::Key_B), b_bloquear);
    Copiar1 = criaItemCopiar(this, PopupMenu1, SpeedButton1);
    Permisses1->setVisible(false);
    aoClicar(b_bloquear, [this] { b_bloquearClick(); });
    aoClicar(SpeedButton1, [this] { SpeedButton1Click(); });

    // Queries come first because the grid binds DS_Material. The two group boxes must exist before
    // the layout below places them.
    montaConsultas();
    montaTipos();
    montaPesquisa();
    montaGrade();

    auto* topo = new QHBoxLayout;
    topo->addWidget(GroupBox1);
    topo->addWidget(GroupBox2, 1);
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addLayout(topo);
    corpo->addWidget(DBGrid1, 1);
    Grid = DBGrid1;
    resize(1000, 600);
}

TF_Material::~TF_Material() = default;

void TF_Material::montaConsultas() {
    Q_Material = new db::Query(&database_, this);
    Q_Material->setObjectName(QStringLiteral("Q_Material"));
    Q_Material->setSql(QString::fromUtf8(SqlMaterial));
    // Both parameters are typed as strings before any value is set.
    Q_Material->paramByName(QStringLiteral("tipo_material")).dataType = db::FieldType::String;
    Q_Material->paramByName(QStringLiteral("SITUACAO")).dataType = db::FieldType::String;
    // Lists the same columns as the statement's ORDER BY.
    Q_Material->orderKey = {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO")};
    // Twenty relations, most of them small code tables: searching the join
    // order cost far more than reading a page.
    Q_Material->joinOrderAsWritten = true;
    // The grid reads the list through this source.
    DS_Material = new db::DataSource(Q_Material, this);
    DS_Material->setObjectName(QStringLiteral("DS_Material"));

    // All units, opened in FormCreate.
    TB_Unidade_Medida = new db::Query(&database_, this);
    TB_Unidade_Medida->setObjectName(QStringLiteral("TB_Unidade_Medida"));
    TB_Unidade_Medida->setSql(
        QStringLiteral("SELECT /*PRG# 1731*/ * FROM KORVA_MAT.UNIDADE_MEDIDA"));
    DS_Unidade_Medida = new db::DataSource(TB_Unidade_Medida, this);
    DS_Unidade_Medida->setObjectName(QStringLiteral("DS_Unidade_Medida"));

    Q_Bloquear = new db::Query(&database_, this);
    Q_Bloquear->setObjectName(QStringLiteral("Q_Bloquear"));
    Q_Bloquear->setSql(QString::fromUtf8(SqlBloquear));

    Q_VerificaEstoqueAlmoxarifado = new db::Query(&database_, this);
    Q_VerificaEstoqueAlmoxarifado->setObjectName(QStringLiteral("Q_VerificaEstoqueAlmoxarifado"));
    Q_VerificaEstoqueAlmoxarifado->setSql(QString::fromUtf8(SqlVerificaEstoque));
}

void TF_Material::montaTipos() {
    GroupBox1 = new QGroupBox(Corpo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = criaRadio(GroupBox1, "RadioButton1", QStringLiteral("Materiais"));
    RadioButton2 = criaRadio(GroupBox1, "RadioButton2", QStringLiteral("Produtos"));
    RadioButton3 = criaRadio(GroupBox1, "RadioButton3", QStringLiteral("Serviços"));
    auto* l = new QVBoxLayout(GroupBox1);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        l->addWidget(r);
    seletorTipo_ = new SeletorRadio({RadioButton1, RadioButton2, RadioButton3}, this);
    // The handler is assigned after the initial selection, so that selection cannot reach
    // trocaTipo, which needs the grid built later.
    seletorTipo_->seleciona(0);
    seletorTipo_->AoMudar = [this](int novo, int) {
        trocaTipo(novo);
        return true;
    };
}

void TF_Material::montaPesquisa() {
    GroupBox2 = new QGroupBox(Corpo);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ComboBox1 = new QComboBox(GroupBox2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(CamposPesquisa(QStringLiteral("M")));
    ComboBox2 = new QComboBox(GroupBox2);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(Operadores);
    Word_Search = new QLineEdit(GroupBox2);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The filter selects the text on focus and searches when focus leaves (see eventFilter).
    Word_Search->installEventFilter(this);
    B_Pesquisa = new QToolButton(GroupBox2);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    // StrongFocus lets the button take focus on a click; saidaDentroDaJanela checks for exactly
    // that.
    B_Pesquisa->setFocusPolicy(Qt::StrongFocus);
    aoClicar(B_Pesquisa, [this] { B_PesquisaClick(); });

    // Alt+N is "&Novo", Alt+I "&Imprime" and Alt+C "&Copiar" on this window's
    // tool bar: the search panel's captions take other letters.
    auto* caixaLetras = new QWidget(GroupBox2);
    RadioMaiuscula = criaRadio(caixaLetras, "RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = criaRadio(caixaLetras, "RadioMinuscula", QStringLiteral("Minúsc&ulas"));
    RadioIdentico = criaRadio(caixaLetras, "RadioIdentico", QStringLiteral("I&dêntico"));
    // By default the typed text is upper-cased before searching.
    RadioMaiuscula->setChecked(true);
    auto* letras = new QHBoxLayout(caixaLetras);
    letras->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        letras->addWidget(r);

    rgAtivosBloqueados = new QGroupBox(GroupBox2);
    rgAtivosBloqueados->setObjectName(QStringLiteral("rgAtivosBloqueados"));
    auto* ativos =
        criaRadio(rgAtivosBloqueados, "rgAtivosBloqueados_Ativos", QStringLiteral("Ativos"));
    auto* bloqueados = criaRadio(rgAtivosBloqueados, "rgAtivosBloqueados_Bloqueados",
                                 QStringLiteral("Bloqueados"));
    auto* situacoes = new QHBoxLayout(rgAtivosBloqueados);
    situacoes->addWidget(ativos);
    situacoes->addWidget(bloqueados);
    // Index 0 is "Ativos" and 1 is "Bloqueados"; situacaoSelecionada maps 1 to "B" and anything
    // else to "D".
    seletorSituacao_ = new SeletorRadio({ativos, bloqueados}, this);
    seletorSituacao_->seleciona(0);
    seletorSituacao_->AoMudar = [this](int, int) {
        rgAtivosBloqueadosClick();
        return true;
    };

    auto* g = new QGridLayout(GroupBox2);
    g->addWidget(criaRotulo(GroupBox2, QStringLiteral("Campo"), ComboBox1), 0, 0);
    g->addWidget(criaRotulo(GroupBox2, QStringLiteral("&Operador"), ComboBox2), 0, 1);
    g->addWidget(criaRotulo(GroupBox2, QStringLiteral("Con&teúdo"), Word_Search), 0, 2);
    g->addWidget(ComboBox1, 1, 0);
    g->addWidget(ComboBox2, 1, 1);
    g->addWidget(Word_Search, 1, 2);
    g->addWidget(B_Pesquisa, 1, 3);
    g->addWidget(caixaLetras, 2, 0, 1, 2);
    g->addWidget(rgAtivosBloqueados, 2, 2, 1, 2);
    g->setColumnStretch(2, 1);
}

// Column indices matter to trocaTipo. With 9 base columns, the item audit columns come at indices
// 9–12 and the product audit columns ("_PRODUTO") at 13–16, the latter hidden at first.
void TF_Material::montaGrade() {
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Material);
    DBGrid1->setReadOnly(true);
    QList<ColunaGrid> colunas = {
        {.campo = QStringLiteral("CODIGO_MATERIAL"), .titulo = QStringLiteral("Material")},
        {.campo = QStringLiteral("NOME"), .titulo = QStringLiteral("Nome"), .largura = 300},
        {.campo = QStringLiteral("CODIGO_UNIDADE_MEDIDA"), .titulo = QStringLiteral("Und")},
        {.campo = QStringLiteral("DESCRICAO_IDENTIFICACAO"),
         .titulo = QStringLiteral("Identificação")},
        {.campo = QStringLiteral("FAMILIA"), .titulo = QStringLiteral("Família")},
        {.campo = QStringLiteral("GRUPO"), .titulo = QStringLiteral("Grupo")},
        {.campo = QStringLiteral("CODIGO_NCM"), .titulo = QStringLiteral("NCM")},
        {.campo = QStringLiteral("CODIGO_ALMOXARIFADO"), .titulo = QStringLiteral("Depósito")},
        {.campo = QStringLiteral("NOME_ALMOXARIFADO"), .titulo = QStringLiteral("Almoxarifado")}};
    const QStringList auditoria = {
        QStringLiteral("DATA_CRIACAO"), QStringLiteral("USUARIO_CRIACAO"),
        QStringLiteral("DATA_ALTERACAO"), QStringLiteral("USUARIO_ALTERACAO")};
    const QStringList titulos = {QStringLiteral("Data Criação"), QStringLiteral("Usuário Criação"),
                                 QStringLiteral("Data Alteração"),
                                 QStringLiteral("Usuário Alteração")};
    for (int i = 0; i < 4; ++i)
        colunas.append({.campo = auditoria[i], .titulo = titulos[i]});
    for (int i = 0; i < 4; ++i)
        colunas.append({.campo = auditoria[i] + QStringLiteral("_PRODUTO"),
                        .titulo = titulos[i],
                        .visivel = false});
    DBGrid1->defineColunas(colunas);
    // Rows whose TIPO (the statement's alias of SITUACAO) is "B" are drawn as inactive; a negative
    // field index is treated as not blocked.
    DBGrid1->setLinhaInativa([](db::Query& q, int linha) {
        const int c = q.fieldByName(QStringLiteral("TIPO")).index();
        return c >= 0 && q.valueAt(linha, c).toString() == u"B";
    });
    connect(DBGrid1, &DBGrid::tituloClicado, this, [this](int c) {
        guard([&] {
            OnCliqueTitulo(DBGrid1, c);
            OrdenaColuna(DBGrid1, c);
        });
    });
    // A double click acts as "Alterar" only while that button is enabled, so whatever disables the
    // button also disables the double click.
    connect(DBGrid1, &DBGrid::duploClique, this, [this] {
        if (B_Altera->isEnabled()) B_Altera->click();
    });
}

// ---- lifecycle ------------------------------------------------------------------

void TF_Material::FormCreate() {
    // The flag starts true and is cleared only on refusal; FormShow and FormDestroy test it to
    // skip the base class work that never started.
    vAtivaCadProdutoSuprimento = true;
    const QVariant ativa =
        RetornaParametroConfiguracao(database_, QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    // Only a parameter equal to 1 refuses the window; null or any other value lets it open.
    if (!ativa.isNull() && ativa.toDouble() == 1) {
        mostraMensagem(
            QStringLiteral(
                "É necessário configurar o sistema para ativar a utilização deste cadastro! "
                "Desative o parâmetro \"Ativa Cadastro Produto/Suprimento\" nas "
                "Configurações do Sistema!\" "),
            QStringLiteral("Erro"), Icone::Erro);
        vAtivaCadProdutoSuprimento = false;
        fechaAoProcessar(this);
        return;
    }
    // MainTable is set after the base FormCreate, and the detail window is created last, from the
    // finished window.
    TF_EntryGrid2::FormCreate();
    TB_Unidade_Medida->open();
    MainTable = Q_Material;
    ligaRegras();
    F_Material_Detalhe = cria<TF_Material_Detalhe>(*this);
}

void TF_Material::FormShow() {
    if (!vAtivaCadProdutoSuprimento) return;
    // Index 1 is the description caption of every kind.
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(0);
    Q_Material->close();
    // The list is closed and its parameters set before the base show opens it, so the first page
    // already uses kind "M" and the chosen situation.
    Q_Material->paramByName(QStringLiteral("tipo_material")).setValue(QStringLiteral("M"));
    Q_Material->paramByName(QStringLiteral("SITUACAO")).setValue(situacaoSelecionada());
    // The base's show opens the list (once).
    TF_EntryGrid2::FormShow();
    // The copy button follows the same insert permission as SpeedButton1Click checks.
    SpeedButton1->setEnabled(!NO_Insert);
    atualizaBotaoBloqueio();
    // The company's line of business is read here and used later by trocaTipo: "FRIG" makes the
    // product column numeric.
    v_RamoAtividade =
        db::Consulta(database_, {QStringLiteral("select /*PRG# 1731*/ ramo_atividade from "
                                                "korva_fis.empresa where codigo_empresa = "
                                                "KORVA.PKG_KORVA_Get_Empresa() ")})
            .primeiroValor()
            .toString();
}

void TF_Material::FormDestroy() {
    if (!vAtivaCadProdutoSuprimento) return;
    TF_EntryGrid2::FormDestroy();
}

// Leaving the search box for another control of this window searches; another
// window taking the focus (the record window over an item being inserted,
// a message box) does not, nor does the search button taken by the mouse or
// its shortcut: its click searches next (a refused search shows one message).
bool TF_Material::saidaDentroDaJanela(const QFocusEvent* e) const {
    // Also false while a row of the list is being inserted or edited. A click on "Pesquisar"
    // yields MouseFocusReason with the button focused, so leaving the box does not search and the
    // click searches once.
    const Qt::FocusReason r = e->reason();
    const bool botaoVaiPesquisar = QApplication::focusWidget() == B_Pesquisa &&
                                   (r == Qt::MouseFocusReason || r == Qt::ShortcutFocusReason);
    return isVisible() && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
           !botaoVaiPesquisar &&
           (!Q_Material->active() || Q_Material->state() == db::DataSetState::Browse);
}

bool TF_Material::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == Word_Search) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonDblClick) {
            // Queued so the selection is made after the line edit has handled the event itself,
            // which could otherwise replace the selection.
            QMetaObject::invokeMethod(Word_Search, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (e->type() == QEvent::FocusOut &&
                   saidaDentroDaJanela(static_cast<QFocusEvent*>(e))) {
            guard([this] { B_PesquisaClick(); });
        }
    }
    // Every event, handled or not, still goes to the base filter.
    return TF_EntryGrid2::eventFilter(alvo, e);
}

// ---- kind and situation ------------------------------------------------------------

QString TF_Material::tipoMarcado() const {
    // Empty when no kind is checked; MudaQueries then leaves the list closed.
    if (RadioButton1->isChecked()) return QStringLiteral("M");
    if (RadioButton2->isChecked()) return QStringLiteral("P");
    if (RadioButton3->isChecked()) return QStringLiteral("S");
    return {};
}

QString TF_Material::situacaoSelecionada() const {
    return seletorSituacao_->selecionado() == 1 ? QStringLiteral("B") : QStringLiteral("D");
}

void TF_Material::escolheTipo(const QString& tipo) {
    // Any value but "P" or "S" selects materials.
    const int indice = tipo == u"P" ? 1 : tipo == u"S" ? 2 : 0;
    // Selecting the kind already shown returns without reopening the list.
    if (seletorTipo_->selecionado() == indice) return;
    seletorTipo_->seleciona(indice);
    trocaTipo(indice);
}

void TF_Material::trocaTipo(int indice) {
    const QString tipo = indice == 1   ? QStringLiteral("P")
                         : indice == 2 ? QStringLiteral("S")
                                       : QStringLiteral("M");
    if (tipo == u"P") {
        // For "FRIG" companies the first column shows the numeric form of the product code, so it
        // sorts as a number.
        const QString campo = v_RamoAtividade == u"FRIG" ? QStringLiteral("CODIGO_PRODUTO_NUMERO")
                                                         : QStringLiteral("CODIGO_PRODUTO");
        DBGrid1->setCampoDaColuna(0, campo, QStringLiteral("Produto"));
    } else {
        DBGrid1->setCampoDaColuna(0, QStringLiteral("CODIGO_MATERIAL"),
                                  tipo == u"M" ? QStringLiteral("Material")
                                               : QStringLiteral("Serviço"));
    }
    // The list is reopened before the captions change, so the new captions match the kind the list
    // now holds.
    MudaQueries();
    ComboBox1->clear();
    ComboBox1->addItems(CamposPesquisa(tipo));
    // Columns 9–12, the item audit columns, show only for materials.
    for (int c = 9; c <= 12; ++c)
        DBGrid1->setColunaVisivel(c, tipo == u"M");
    // For materials and products, columns 13–16 show only for products.
    if (tipo != u"S")
        for (int c = 13; c <= 16; ++c)
            DBGrid1->setColunaVisivel(c, tipo == u"P");
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(0);
}

void TF_Material::MudaQueries() {
    CursorEspera espera;
    Q_Material->close();
    const QString tipo = tipoMarcado();
    // With no kind checked the list stays closed.
    if (tipo.isEmpty()) return;
    Q_Material->paramByName(QStringLiteral("tipo_material")).setValue(tipo);
    Q_Material->paramByName(QStringLiteral("SITUACAO")).setValue(situacaoSelecionada());
    Q_Material->open();
}

void TF_Material::rgAtivosBloqueadosClick() {
    db::Param& situacao = Q_Material->paramByName(QStringLiteral("SITUACAO"));
    // Choosing the situation the list already holds does nothing. With "D" open, picking
    // "Bloqueados" gives "B", so the list is closed and reopened.
    if (situacao.value().toString() == situacaoSelecionada()) return;
    CursorEspera espera;
    Q_Material->close();
    situacao.setValue(situacaoSelecionada());
    Q_Material->open();
}

// ---- search --------------------------------------------------------------------

void TF_Material::B_PesquisaClick() {
    CursorEspera espera;
    // An empty box clears the filter and shows the whole list.
    if (Word_Search->text().isEmpty()) {
        AplicaFiltro(QString());
        return;
    }
    QString valor = Word_Search->text();
    // "Idêntico" leaves the text as typed.
    if (RadioMaiuscula->isChecked())
        valor = valor.toUpper();
    else if (RadioMinuscula->isChecked())
        valor = valor.toLower();
    // The kind is taken from the parameter the list was opened with, so the column mapping matches
    // the open list.
    const QString tipo =
        Q_Material->paramByName(QStringLiteral("tipo_material")).value().toString();
    QString coluna = NomeCampo(ComboBox1->currentText(), tipo);
    const QString operador = ComboBox2->currentText();
    // LIKE compares text: a number or a date column as the user reads it.
    const bool comparaTexto =
        operador == u"Contendo" || operador == u"Iniciado" || operador == u"Finalizado";
    // The field's type can be read only from an open list; on a closed one the column is used as
    // it is.
    if (comparaTexto && Q_Material->active())
        coluna = db::comparedAsText(coluna, Q_Material->fieldByName(coluna).dataType());
    // For example, caption "Material", operator "Contendo" and text "parafuso" with "Maiúsculas"
    // give column "nome", with Predicado building the rest from "Contendo" and "PARAFUSO".
    AplicaFiltro(coluna + u' ' + Predicado(operador, valor));
}

// ---- record window ------------------------------------------------------------

void TF_Material::B_NovoClick() {
    Estado.Tipo_Operacao = QStringLiteral("I");
    // The detail window inserts into Q_Material itself; the operation kind is set before it opens.
    F_Material_Detalhe->NovoRegistro(*Q_Material);
}

void TF_Material::B_AlteraClick() {
    // The base step runs first, and only then is the operation marked "U" and the record opened.
    TF_EntryGrid2::B_AlteraClick();
    Estado.Tipo_Operacao = QStringLiteral("U");
    F_Material_Detalhe->AlteraRegistro(*Q_Material);
}

void TF_Material::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    F_Material_Detalhe->ExcluiRegistro(*Q_Material);
}

// A copy creates an item: refused, as "Novo", to who may not insert.
void TF_Material::SpeedButton1Click() {
    // Checked here as well as by the button's enabled state, so the menu item cannot get round it.
    if (NO_Insert) return;
    const QString tipo = tipoMarcado();
    // Any kind other than "M" and "P" opens the copy as a service.
    const QString modo = tipo == u"M"   ? QStringLiteral("Material")
                         : tipo == u"P" ? QStringLiteral("Produto")
                                        : QStringLiteral("Serviço");
    // The dialog lives on the stack and runs modally; copiasFeitas is read after it closes.
    TF_Copiar_Materiais dialogo(database_, modo, this);
    dialogo.executa();
    // The items copied join the list where it stands.
    if (dialogo.copiasFeitas > 0)
        reabreNaLinha(*Q_Material,
                      {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO")});
}

// ---- block / unblock -----------------------------------------------------------

bool TF_Material::itemBloqueado() const {
    // A closed or empty list counts as not blocked.
    return Q_Material->active() && !Q_Material->isEmpty() &&
           Q_Material->fieldByName(QStringLiteral("TIPO")).asString() == u"B";
}

void TF_Material::atualizaBotaoBloqueio() {
    b_bloquear->setText(itemBloqueado() ? QStringLiteral("Des&bloquear")
                                        : QStringLiteral("&Bloquear"));
}

// Keeps the button's caption in step with the current row.
void TF_Material::Q_MaterialAfterScroll(db::Query&) {
    atualizaBotaoBloqueio();
}

void TF_Material::b_bloquearClick() {
    if (!Q_Material->active() || Q_Material->isEmpty()) return;
    const QString tipoItem = Q_Material->fieldByName(QStringLiteral("TIPO_MATERIAL")).asString();
    // A blocked item asks for an unblocking reason ("D"), any other item for a blocking one ("B").
    const QString tipoMotivo = itemBloqueado() ? QStringLiteral("D") : QStringLiteral("B");
    // The workflow notice is due whether the reason was given or not.
    struct Aviso {
        TF_Material* janela;
        QString tipoItem, tipoMotivo;
        // The destructor runs on every way out: cancel, missing reason, success or an exception.
        // guard keeps an error in the notice from leaving the destructor.
        ~Aviso() {
            guard([this] { janela->avisaWorkflowDesbloqueio(tipoItem, tipoMotivo); });
        }
    } aviso{this, tipoItem, tipoMotivo};

    TF_Motivo_Bloqueio dialogo(database_, tipoMotivo, this);
    // A cancelled dialog writes nothing but still refreshes the caption and, through the
    // destructor, the notice.
    if (dialogo.executa() != QDialog::Accepted) {
        atualizaBotaoBloqueio();
        return;
    }
    const QVariant material = Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    Q_Bloquear->paramByName(QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL"))
        .setValue(dialogo.motivo());
    Q_Bloquear->paramByName(QStringLiteral("CODIGO_MATERIAL")).setValue(material);
    // The reason is read by the insert itself: one removed meanwhile writes
    // nothing, and the user hears of it.
    bool gravado = false;
    // execSQL's count of affected rows tells a written history row from a reason that no longer
    // exists.
    gravaEmTransacao(
        database_, [&] { gravado = Q_Bloquear->execSQL() != 0; }, [] {});
    if (!gravado) {
        mostraMensagem(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"),
                       QStringLiteral("Aviso"), Icone::Aviso);
        atualizaBotaoBloqueio();
        return;
    }
    // Reopens at the same item, so the list and the caption reflect what the database now holds.
    reabreNaLinha(*Q_Material,
                  {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO")});
    atualizaBotaoBloqueio();
}

void TF_Material::avisaWorkflowDesbloqueio(const QString& tipoItem, const QString& tipoMotivo) {
    // Only products being unblocked can need the notice.
    if (tipoItem != u"P" || tipoMotivo != u"D") return;
    const QVariant workflow =
        db::Consulta(database_,
                     {QStringLiteral("select /*PRG# 1731*/ utiliza_workflow_produtos"),
                      QStringLiteral("  from korva_mat.parametro_materiais"),
                      QStringLiteral(" where codigo_empresa = korva.pkg_korva_get_empresa()")})
            .primeiroValor();
    // The message appears only when the session company's parameter equals 1; null or any other
    // value says nothing.
    if (!workflow.isNull() && workflow.toDouble() == 1)
        mostraMensagem(
            QStringLiteral(
                "Está ativo o Workflow para aprovação de desbloqueio. Esse processo deverá ser "
                "efetivado no Workflow."),
            QStringLiteral("Informação"), Icone::Informacao);
}

} // namespace korva::material
