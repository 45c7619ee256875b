/*
 * Builds the record window for one family, whose controls are all bound to the list's DS_Familia,
 * so edits land in the list's current Q_Familia row and are checked by the list's query events.
 * The constructor lays out a header with code and name and two tabs, then attaches lookups that
 * fill descriptions and hidden keys when a code field is left. FormShow applies the opening mode:
 * either an ordinary new or changed family, or a basic-data-only opening set by
 * CompletaDadosBasicos and undone when that call ends. After a commit the family is posted to the
 * webhooks using the shared EstadoFamilia, which FormClose resets once the window actually closes.
 */
#include "U_Familia_Detalhe.h"

#include "U_Familia.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/ServicosPaginas.h"
#include "integration/DisparoWebhook.h"
#include "integration/WebhooksApiFamilia.h"
#include "module/U_Funcoes.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

QGroupBox* criaCaixa(QWidget* pai, const char* nome, const QString& titulo) {
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    return caixa;
}

// Writes a column of the row only when the value really changes, so a field
// left as it was does not count as a change.
void escreve(db::Field& campo, const QVariant& valor) {
    // Returning here keeps a row that is in Browse from being put into Edit, so merely leaving a
    // field unchanged does not open an edit on the list's row.
    if (mesmoValor(campo.value(), valor)) return;
    db::Query& q = campo.dataSet();
    // A row in Browse has to be put into edit before setValue; a row already in Insert or Edit is
    // written as it stands.
    if (q.state() == db::DataSetState::Browse) q.edit();
    campo.setValue(valor);
}

// A button of the tool bar is shown and hidden through its action there.
void mostraNaBarra(QToolBar* barra, QWidget* botao, bool visivel) {
    // A widget added to a QToolBar is shown and hidden through its action, so the action's
    // visibility is set; a button that is not on the bar matches no action and nothing changes.
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == botao) a->setVisible(visivel);
}

// F3 in `edit` searches with `pesquisa`, whichever field that one fills.
void f3Pesquisa(DBEdit* edit, CampoPesquisa* pesquisa) {
    // The handler already installed is kept and called for every other key, so this wrapper adds
    // F3 without dropping earlier key handling.
    const auto anterior = edit->OnKeyDown;
    edit->OnKeyDown = [pesquisa, anterior](QKeyEvent* e) {
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
            // Accepting F3 and returning here means the earlier handler never sees that key.
            e->accept();
            pesquisa->botaoClick();
            return;
        }
        if (anterior) anterior(e);
    };
}

} // namespace

// Estado is a reference to the list's own state, so the operation the list sets before opening
// this window is the one read when the save is announced.
TF_Familia_Detalhe::TF_Familia_Detalhe(TF_Familia& lista)
    : TF_DetailGrid2(&lista), Estado(lista.Estado), lista_(lista), database_(lista.database()) {
    setObjectName(QStringLiteral("F_Familia_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Família"));
    // montaCabecalho creates Corpo's vertical layout; the cast further down relies on it and would
    // give null if the header were not built first.
    montaCabecalho();
    PageControl1 = new QTabWidget(Corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaGeral();
    // TabSheet2 must exist before the two group boxes are built, since both use it as their
    // parent.
    TabSheet2 = criaPagina(PageControl1, "TabSheet2", QStringLiteral("Informações Iniciais"));
    montaDadosBasicos();
    montaDadosProduto();
    auto* informacoes = new QVBoxLayout(TabSheet2);
    informacoes->addWidget(GroupBox1);
    informacoes->addWidget(GroupBox2);
    informacoes->addStretch(1);
    qobject_cast<QVBoxLayout*>(Corpo->layout())->addWidget(PageControl1, 1);
    // Lookups are attached last because they wrap edits and buttons created above.
    ligaPesquisas();
    resize(680, 560);
}

TF_Familia_Detalhe::~TF_Familia_Detalhe() = default;

void TF_Familia_Detalhe::FormCreate() {
    TF_DetailGrid2::FormCreate();
    // The inherited FormCreate runs first; OnCommit is then set so every commit of this window,
    // deletions included, reaches enviaWebhook, which decides what to announce.
    OnCommit = [this](bool exclusao) { enviaWebhook(exclusao); };
}

// ---- layout ---------------------------------------------------------------------------

void TF_Familia_Detalhe::montaCabecalho() {
    // Every control here reads and writes the list's data source, so the window has no query of
    // its own.
    db::DataSource* fonte = lista_.DS_Familia;
    auto* cabecalho = new QWidget(Corpo);
    cabecalho->setObjectName(QStringLiteral("Panel1"));
    DBEdit12 = criaControle<DBEdit>(cabecalho, "DBEdit12", fonte, QStringLiteral("CODIGO_FAMILIA"));
    DBEdit2 = criaControle<DBEdit>(cabecalho, "DBEdit2", fonte, QStringLiteral("NOME"));
    auto* form = new QFormLayout(cabecalho);
    form->addRow(QStringLiteral("Código"), linhaCodigo(cabecalho, DBEdit12, nullptr, nullptr));
    form->addRow(QStringLiteral("Descrição"), DBEdit2);
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(cabecalho);
}

void TF_Familia_Detalhe::montaGeral() {
    db::DataSource* fonte = lista_.DS_Familia;
    TabSheet1 = criaPagina(PageControl1, "TabSheet1", QStringLiteral("Geral"));
    DBCheckBox1 = criaControle<DBCheckBox>(TabSheet1, "DBCheckBox1", fonte,
                                           QStringLiteral("IMPRIME_INVENTARIO"));
    DBCheckBox1->setText(QStringLiteral("Imprimir Registro Inventário"));
    DBCheckBox1->setValores(1, 0);
    DBCheckBox2 = criaControle<DBCheckBox>(TabSheet1, "DBCheckBox2", fonte,
                                           QStringLiteral("LOTE_VALIDADE_COMPRA"));
    DBCheckBox2->setText(QStringLiteral("Informa Lote Validade na Compra"));
    DBCheckBox2->setValores(1, 0);
    auto* l = new QVBoxLayout(TabSheet1);
    l->addWidget(DBCheckBox1);
    l->addWidget(DBCheckBox2);
    l->addStretch(1);
}

void TF_Familia_Detalhe::montaDadosBasicos() {
    db::DataSource* fonte = lista_.DS_Familia;
    GroupBox1 = criaCaixa(TabSheet2, "GroupBox1", QStringLiteral("Dados Básicos"));
    QWidget* g = GroupBox1;
    DBEdit4 = criaControle<DBEdit>(g, "DBEdit4", fonte, QStringLiteral("CODIGO_IDENTIFICACAO"));
    b_identificacao = criaBotaoPesquisa(g, "b_identificacao");
    DBEdit1 = criaControle<DBEdit>(g, "DBEdit1", fonte, QStringLiteral("CODIGO_MARCA"));
    b_marca = criaBotaoPesquisa(g, "b_marca");
    DBEdit6 = criaControle<DBEdit>(g, "DBEdit6", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit6->setMaiusculas(true);
    b_unidade = criaBotaoPesquisa(g, "b_unidade");
    DBEdit5 = criaControle<DBEdit>(g, "DBEdit5", fonte, QStringLiteral("CODIGO_ALMOXARIFADO"));
    b_almoxarifado = criaBotaoPesquisa(g, "b_almoxarifado");
    DBEdit10 = criaControle<DBEdit>(g, "DBEdit10", fonte, QStringLiteral("LEAD_TIME"));
    DBRadioGroup1 =
        criaControle<DBRadioGroup>(g, "DBRadioGroup1", fonte, QStringLiteral("FORMA_COMPRA"));
    DBRadioGroup1->setTitle(QStringLiteral("Forma Compra"));
    // Each item pairs the caption shown with the value stored in FORMA_COMPRA, so the column
    // receives PC, DI or A.
    DBRadioGroup1->setItens({{QStringLiteral("Processo de Compra"), QStringLiteral("PC")},
                             {QStringLiteral("Compra Direta"), QStringLiteral("DI")},
                             {QStringLiteral("Ambos"), QStringLiteral("A")}});
    DBRadioGroup1->setColunas(3);
    DBRadioGroup2 =
        criaControle<DBRadioGroup>(g, "DBRadioGroup2", fonte, QStringLiteral("CLASSIFICACAO_XYZ"));
    DBRadioGroup2->setTitle(QStringLiteral("Classificação"));
    DBRadioGroup2->setItens({{QStringLiteral("X"), QStringLiteral("X")},
                             {QStringLiteral("Y"), QStringLiteral("Y")},
                             {QStringLiteral("Z"), QStringLiteral("Z")}});
    DBRadioGroup2->setColunas(3);
    DBCheckBox3 =
        criaControle<DBCheckBox>(g, "DBCheckBox3", fonte, QStringLiteral("APLICACAO_DIRETA"));
    DBCheckBox3->setText(QStringLiteral("Aplicação Direta"));
    DBCheckBox3->setValores(1, 0);
    edtTipoEFD = criaControle<DBEdit>(g, "edtTipoEFD", fonte, QStringLiteral("CODIGO_TIPO_EFD"));
    btnTipoEFD = criaBotaoPesquisa(g, "btnTipoEFD");

    auto* form = new QFormLayout(g);
    // Each coded field shares a row with its lookup button and the data-source column that shows
    // the description found for it.
    form->addRow(
        QStringLiteral("Identificação"),
        linhaCodigo(g, DBEdit4, b_identificacao, fonte, QStringLiteral("DESCRICAO_IDENTIFICACAO")));
    form->addRow(QStringLiteral("Marca"),
                 linhaCodigo(g, DBEdit1, b_marca, fonte, QStringLiteral("DESCRICAO_MARCA")));
    form->addRow(
        QStringLiteral("Unidade Medida"),
        linhaCodigo(g, DBEdit6, b_unidade, fonte, QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")));
    form->addRow(QStringLiteral("Almoxarifado"), linhaCodigo(g, DBEdit5, b_almoxarifado, fonte,
                                                             QStringLiteral("NOME_ALMOXARIFADO")));
    form->addRow(QStringLiteral("Lead Time"), linhaCodigo(g, DBEdit10, nullptr, nullptr));
    form->addRow(DBRadioGroup1);
    auto* xyz = new QHBoxLayout;
    xyz->addWidget(DBRadioGroup2);
    xyz->addWidget(DBCheckBox3);
    xyz->addStretch(1);
    form->addRow(xyz);
    form->addRow(
        QStringLiteral("Tipo EFD"),
        linhaCodigo(g, edtTipoEFD, btnTipoEFD, fonte, QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")));
}

void TF_Familia_Detalhe::montaDadosProduto() {
    db::DataSource* fonte = lista_.DS_Familia;
    GroupBox2 = criaCaixa(TabSheet2, "GroupBox2", QStringLiteral("Dados Básicos para Produto"));
    QWidget* g = GroupBox2;
    edtLinha = criaControle<DBEdit>(g, "edtLinha", fonte, QStringLiteral("CODIGO_LINHA"));
    b_Linha = criaBotaoPesquisa(g, "b_Linha");
    edtGrupoICMS =
        criaControle<DBEdit>(g, "edtGrupoICMS", fonte, QStringLiteral("CODIGO_GRUPO_ICMS"));
    btnGrupoICMS = criaBotaoPesquisa(g, "btnGrupoICMS");
    edtEspecieVolume =
        criaControle<DBEdit>(g, "edtEspecieVolume", fonte, QStringLiteral("ESPECIE_VOLUME"));
    auto* form = new QFormLayout(g);
    form->addRow(QStringLiteral("Linha"),
                 linhaCodigo(g, edtLinha, b_Linha, fonte, QStringLiteral("DESCRICAO_LINHA")));
    form->addRow(QStringLiteral("Grupo ICMS"), linhaCodigo(g, edtGrupoICMS, btnGrupoICMS, fonte,
                                                           QStringLiteral("DESCRICAO_GRUPO_ICMS")));
    form->addRow(QStringLiteral("Espécie Volume"), edtEspecieVolume);
}

// ---- lookups ------------------------------------------------------------------------

void TF_Familia_Detalhe::ligaPesquisas() {
    // Builds the validation of a simple lookup: the table and column to read, the key matched
    // against the typed code and the row column that receives the description.
    auto descreve = [](const char* tabela, const char* campo, const char* chave,
                       const char* destino) {
        return ValidacaoPesquisa{.tabela = QString::fromLatin1(tabela),
                                 .campo = QString::fromLatin1(campo),
                                 .campoChave = QString::fromLatin1(chave),
                                 .campoDescricao = QString::fromLatin1(destino)};
    };
    // Every lookup made here answers F3 only while its button is enabled.
    auto pesquisa = [](DBEdit* edit, QToolButton* botao, const char* sql,
                       std::optional<ValidacaoPesquisa> validacao) {
        auto* p = new CampoPesquisa(edit, botao, BuscaPesquisa{.sql = QString::fromUtf8(sql)},
                                    std::move(validacao));
        p->f3SoComBotaoHabilitado = true;
        return p;
    };

    pesquisa(DBEdit4, b_identificacao,
             "SELECT /*PRG # 1676*/ descricao \"Descrição\", codigo_identificacao \"Código\" "
             "FROM korva_mat.identificacao",
             descreve("Korva_Mat.Identificacao", "descricao", "codigo_identificacao",
                      "DESCRICAO_IDENTIFICACAO"));
    pesquisa(DBEdit1, b_marca,
             "SELECT /*PRG # 1676*/ descricao \"Descrição\", codigo_marca \"Código\" "
             "FROM korva_mat.marca",
             descreve("Korva_Mat.Marca", "descricao", "codigo_marca", "DESCRICAO_MARCA"));
    pesquisa(DBEdit6, b_unidade,
             "SELECT /*PRG # 1676*/ descricao \"Descrição\", codigo_unidade_medida \"Código\" "
             "FROM korva_mat.unidade_medida",
             descreve("Korva_Mat.Unidade_Medida", "descricao", "codigo_unidade_medida",
                      "DESCRICAO_UNIDADE_MEDIDA"));

    ValidacaoPesquisa almoxarifado =
        descreve("Korva_Mat.v_Almoxarifado", "nome", "codigo_almoxarifado", "NOME_ALMOXARIFADO");
    // The warehouse lookup is the only one here given ignoraZero and a message of its own; its
    // search filters names through :wordsearch.
    almoxarifado.ignoraZero = true;
    almoxarifado.mensagem = QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!");
    pesquisa(DBEdit5, b_almoxarifado,
             "SELECT /*PRG # 1676*/ Nome \"Nome\", codigo_almoxarifado \"Código\" "
             "FROM korva_mat.v_almoxarifado WHERE Nome LIKE :wordsearch",
             almoxarifado);

    // The typed code stays for the user to correct; EFD codes such as "00"
    // are real codes, so only an empty text counts as none.
    pesquisaTipoEFD_ =
        pesquisa(edtTipoEFD, btnTipoEFD,
                 "SELECT /*PRG # 1676*/ T.DESCRICAO \"Descrição\", T.CODIGO_TIPO_EFD \"Código\" "
                 "FROM KORVA_FIS.TIPO_ITEM_EFD T ORDER BY T.DESCRICAO",
                 ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_FIS.TIPO_ITEM_EFD"),
                                   .campoChave = QStringLiteral("CODIGO_TIPO_EFD"),
                                   .mensagem = QStringLiteral("Tipo EFD não localizado!"),
                                   .limpaCodigo = false,
                                   .colunas = QStringLiteral("ID_TIPO_ITEM_EFD, DESCRICAO"),
                                   .camposDestino = {QStringLiteral("ID_TIPO_ITEM_EFD"),
                                                     QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")}});
    // Leaving the EFD field goes through edtTipoEFDExit, which clears the linked columns for an
    // empty code and otherwise hands the exit to this lookup.
    edtTipoEFD->OnExit = [this](QObject* s) { edtTipoEFDExit(s); };

    // ligaPesquisaLinha must run before the next line: f3Pesquisa copies pesquisaLinha_ into its
    // handler when called, so calling it earlier would capture a null lookup.
    ligaPesquisaLinha();

    // F3 in the ICMS group searches lines (only the button searches groups).
    f3Pesquisa(edtGrupoICMS, pesquisaLinha_);
    pesquisaGrupoICMS_ =
        pesquisa(edtGrupoICMS, btnGrupoICMS,
                 "SELECT /*PRG # 1676*/ G.DESCRICAO \"Descrição\", G.CODIGO_GRUPO_ICMS \"Código\" "
                 "FROM KORVA_VEN.GRUPO_ICMS G ORDER BY G.DESCRICAO",
                 ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_VEN.GRUPO_ICMS"),
                                   .campoChave = QStringLiteral("CODIGO_GRUPO_ICMS"),
                                   .mensagem = QStringLiteral("Grupo ICMS não localizado!"),
                                   .limpaCodigo = false,
                                   .colunas = QStringLiteral("SEQUENCIAL_GRUPO_ICMS, DESCRICAO"),
                                   .camposDestino = {QStringLiteral("SEQUENCIAL_GRUPO_ICMS"),
                                                     QStringLiteral("DESCRICAO_GRUPO_ICMS")}});
    // semF3 keeps the group lookup out of F3, leaving that key to the line search installed just
    // above.
    pesquisaGrupoICMS_->semF3 = true;
    // As with the EFD type, an empty group code clears the sequence and description, and a typed
    // one goes to the lookup's own exit.
    edtGrupoICMS->OnExit = [this](QObject* s) { edtGrupoICMSExit(s); };
}

void TF_Familia_Detalhe::ligaPesquisaLinha() {
    // The line lookup is given no validation; edtLinhaExit fills the description and sequence
    // instead.
    pesquisaLinha_ = new CampoPesquisa(
        edtLinha, b_Linha,
        BuscaPesquisa{.sql = QStringLiteral("SELECT /*PRG # 1676*/ descricao \"Descrição\", "
                                            "Codigo_Linha \"Código\" FROM KORVA_VEN.Linha")});
    edtLinha->OnExit = [this](QObject*) { edtLinhaExit(); };
    // Species volume shares the line search by F3 and rechecks the line when left, so the line's
    // description and sequence are refreshed from either field.
    f3Pesquisa(edtEspecieVolume, pesquisaLinha_);
    edtEspecieVolume->OnExit = [this](QObject*) { edtLinhaExit(); };
}

// An unknown code stores line 0 (no line); clearing the code leaves the line
// stored as it was.
void TF_Familia_Detalhe::edtLinhaExit() {
    db::Query& q = *lista_.Q_Familia;
    // With no open row there are no fields to write, so leaving the field does nothing.
    if (q.state() == db::DataSetState::Inactive || q.isEmpty()) return;
    db::Field& codigo = q.fieldByName(QStringLiteral("CODIGO_LINHA"));
    db::Field& descricao = q.fieldByName(QStringLiteral("DESCRICAO_LINHA"));
    const QString texto = codigo.asString().trimmed();
    // An empty code clears the code and description; SEQUENCIAL_LINHA is not touched in this
    // branch.
    if (texto.isEmpty()) {
        escreve(codigo, QVariant());
        escreve(descricao, QVariant());
        return;
    }
    // Description and sequence are read by two separate queries, both keyed by the trimmed text.
    escreve(descricao,
            RetornaValorCampo(database_, QStringLiteral("KORVA_VEN.Linha"),
                              QStringLiteral("Descricao"), QStringLiteral("Codigo_Linha"), texto));
    db::Consulta linha(database_, {QStringLiteral("SELECT /*PRG # 1676*/ LINHA.SEQUENCIAL_LINHA"),
                                   QStringLiteral("  FROM KORVA_VEN.LINHA"),
                                   QStringLiteral(" WHERE CODIGO_LINHA = :CODIGO_LINHA")});
    linha.bind(QStringLiteral("CODIGO_LINHA"), texto);
    // When no line has the code the value is null and 0 is written, so typing an unknown code such
    // as ZZ stores SEQUENCIAL_LINHA 0.
    const QVariant sequencial = linha.primeiroValor();
    escreve(q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")),
            sequencial.isNull() ? QVariant(0) : sequencial);
}

// A cleared code clears the reference with its description, so the family
// does not keep a type it no longer shows.
void TF_Familia_Detalhe::edtTipoEFDExit(QObject* sender) {
    db::Query& q = *lista_.Q_Familia;
    // The text is trimmed first, so a code of only spaces counts as empty too.
    if (q.fieldByName(QStringLiteral("CODIGO_TIPO_EFD")).asString().trimmed().isEmpty()) {
        escreve(q.fieldByName(QStringLiteral("ID_TIPO_ITEM_EFD")), QVariant());
        escreve(q.fieldByName(QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")), QVariant());
        return;
    }
    // A non-empty code is validated by the lookup, which writes ID_TIPO_ITEM_EFD and the
    // description into the row.
    pesquisaTipoEFD_->Exit(sender);
}

void TF_Familia_Detalhe::edtGrupoICMSExit(QObject* sender) {
    db::Query& q = *lista_.Q_Familia;
    if (q.fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS")).asString().trimmed().isEmpty()) {
        escreve(q.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")), QVariant());
        escreve(q.fieldByName(QStringLiteral("DESCRICAO_GRUPO_ICMS")), QVariant());
        return;
    }
    pesquisaGrupoICMS_->Exit(sender);
}

// ---- opening and closing ----------------------------------------------------------------

void TF_Familia_Detalhe::FormShow() {
    // FirstTabField is set before the inherited show so it is already in place when that show
    // runs.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow();
    // The mode is applied on every show, since the same window serves both ordinary and basic-data
    // openings.
    aplicaModoDeAbertura();
    // When TabSheet1 cannot be selected, the second page is chosen instead.
    if (!selecionaPagina(PageControl1, QStringLiteral("TabSheet1")))
        selecionaPagina(PageControl1, QStringLiteral("TabSheet2"));
}

// The code is typed only for a new family: a change never writes it.
void TF_Familia_Detalhe::aplicaModoDeAbertura() {
    // A null MainTable counts as not new, so the code stays read-only.
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    // Trace: a new family in ordinary mode gives true; a changed family, or any basic-data
    // opening, gives false.
    const bool codigoEditavel = novo && !soDadosBasicos_;
    DBEdit12->setReadOnly(!codigoEditavel);
    aplicaCorEdicao(DBEdit12, codigoEditavel);
    DBEdit2->setReadOnly(soDadosBasicos_);
    aplicaCorEdicao(DBEdit2, !soDadosBasicos_);
    mostraNaBarra(ToolBar1, B_Novo, !soDadosBasicos_);
    Novo1->setVisible(!soDadosBasicos_);
    // Nothing in this method re-enables B_Novo; CompletaDadosBasicos does that when its call ends.
    if (soDadosBasicos_) B_Novo->setEnabled(false);
    // The Geral page is hidden so only the basic-data page can be filled.
    mostraPagina(PageControl1, QStringLiteral("TabSheet1"), !soDadosBasicos_);
}

void TF_Familia_Detalhe::CompletaDadosBasicos(db::Query& familia) {
    // Devolve's destructor runs when AlteraRegistro returns or throws, so the window always leaves
    // basic-data mode: the flag is cleared, B_Novo is re-enabled and the controls are reset.
    struct Devolve {
        TF_Familia_Detalhe* janela;
        ~Devolve() {
            janela->soDadosBasicos_ = false;
            janela->B_Novo->setEnabled(true);
            janela->aplicaModoDeAbertura();
        }
    } devolve{this};
    // The flag must be set before AlteraRegistro so the opening mode used during that call is the
    // basic-data one.
    soDadosBasicos_ = true;
    AlteraRegistro(familia);
}

bool TF_Familia_Detalhe::FormClose() {
    // The inherited close may still save (the unsaved-changes question), and
    // that save must be announced: the state is reset only once it closes.
    const bool fecha = TF_DetailGrid2::FormClose();
    // If the inherited close is refused, Estado keeps its values for the window that stays open.
    if (fecha) {
        Estado.Tipo_Operacao = QStringLiteral("N");
        Estado.EnviaWebHooks = QStringLiteral("N");
    }
    return fecha;
}

// ---- webhook ----------------------------------------------------------------------------

void TF_Familia_Detalhe::enviaWebhook(bool exclusao) {
    // Deletions are never announced from here.
    if (exclusao) return;
    // The code is read from the list's current row, the one just committed.
    const QString codigo =
        lista_.Q_Familia->fieldByName(QStringLiteral("CODIGO_FAMILIA")).asString();
    // DisparaWebhook receives the shared operation and flag set by the list's events; the callback
    // does the actual post of the family.
    integration::DisparaWebhook(database_, QStringLiteral("Familia"), Estado.Tipo_Operacao,
                                Estado.EnviaWebHooks, integration::PrefixoErroWebhooksCr, [&] {
                                    return integration::TFamilia(database_).Post_Familia(
                                        codigo, Estado.Tipo_Operacao, QStringLiteral("N"));
                                });
}

} // namespace korva::registries
