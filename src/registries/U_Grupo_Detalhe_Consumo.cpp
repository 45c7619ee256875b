// The two "Consumo" tabs of the group's record window: to which accounts the
// consumption of the group's items may be charged (all, a single one, or the
// listed ones), by empenhos or by the unified chart of accounts.
#include "U_Grupo.h"
#include "U_Grupo_Detalhe.h"
#include "U_Grupo_Detalhe_Assistente.h"
#include "U_Grupo_Detalhe_Objeto_Empenho.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/GradeEditavel.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Seletores.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The values match the order in which the radio buttons are handed to each SeletorRadio, so a
// selector index is also a mode, and one value can select both tabs at once.
enum Modo { Todas = 0, Unica = 1, Diversos = 2 };

// Rows of the empenho tab for the current group: the LEFT JOIN keeps rows with no cost object,
// while the plain JOIN leaves out rows whose empenho is not in EMPENHO.
const char* const SqlObjetoEmpenho =
    R"(SELECT /*PRG # 1672*/ G.*, O.DESCRICAO, E.DESCRICAO DESCRICAO_EMPENHO
  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO G
  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = G.CODIGO_OBJETO_CUSTO
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = G.CODIGO_EMPENHO
 WHERE G.CODIGO_FAMILIA = :CODIGO_FAMILIA
   AND G.CODIGO_GRUPO = :CODIGO_GRUPO
 ORDER BY G.ID_GRUPO_OBJETO_EMPENHO)";

// Reads the same table with the same group filter as SqlObjetoEmpenho, adding the ID and PADRAO
// for the unified grid; rows written through either tab therefore appear in both lists.
const char* const SqlGrupoObjetoEmpenho =
    R"(SELECT /*PRG # 1672*/ G.ID_GRUPO_OBJETO_EMPENHO, G.CODIGO_FAMILIA, G.CODIGO_GRUPO,
       G.CODIGO_OBJETO_CUSTO, G.CODIGO_EMPENHO, G.PADRAO, E.DESCRICAO DESCRICAO_EMPENHO
  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO G
  JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = G.CODIGO_EMPENHO
 WHERE G.CODIGO_FAMILIA = :CODIGO_FAMILIA
   AND G.CODIGO_GRUPO = :CODIGO_GRUPO
 ORDER BY G.ID_GRUPO_OBJETO_EMPENHO)";

// Empenhos standing for active last-level accounts of the same number.
const char* const SqlContaUnificada =
    R"(SELECT /*PRG #7668*/ DISTINCT E.CODIGO_EMPENHO "Conta Contábil",
       E.DESCRICAO "Descrição"
  FROM KORVA_GER.EMPENHO E
  JOIN KORVA_FIS.CONTA_CONTABIL C ON E.CODIGO_EMPENHO = C.CONTA
 WHERE E.TIPO_EMPENHO_FINANCEIRO = 1
   AND E.ATIVO = 1
   AND KORVA_FIS.PKG_CONTA_CONTABIL_POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)";

// Both consumption pages: the modes and the code on top, the list below with
// its buttons on the right.
void dispoePagina(QWidget* pagina, std::initializer_list<QRadioButton*> radios, QWidget* codigo,
                  QWidget* grade, std::initializer_list<QToolButton*> botoesDaLista) {
    // The mode buttons and the code field share the top line, with the code field stretching; the
    // grid below takes all remaining height.
    auto* modos = new QHBoxLayout;
    for (QRadioButton* r : radios)
        modos->addWidget(r);
    modos->addWidget(codigo, 1);
    auto* botoes = new QVBoxLayout;
    for (QToolButton* b : botoesDaLista)
        botoes->addWidget(b);
    botoes->addStretch(1);
    auto* lista = new QHBoxLayout;
    lista->addWidget(grade, 1);
    lista->addLayout(botoes);
    auto* l = new QVBoxLayout(pagina);
    l->addLayout(modos);
    l->addLayout(lista, 1);
}

QRadioButton* criaRadio(QWidget* pai, const char* nome, const QString& texto) {
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

QToolButton* criaBotaoLista(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    // List buttons start disabled; aplicaModoEmpenho and aplicaModoUnificado enable them only in
    // "Diversos".
    b->setEnabled(false);
    return b;
}

// The grid's pop-up items press the list's buttons, while they are enabled;
// their keys act only in the grid (Insert elsewhere is the window's Novo).
void criaMenuDaLista(DBGrid* grade, QToolButton* adiciona, QToolButton* exclui) {
    auto* menu = new QMenu(grade);
    const auto item = [&](const char* nome, const QString& texto, const QKeySequence& tecla,
                          QToolButton* botao) {
        auto* a = menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(tecla);
        // WidgetShortcut makes Insert and Ctrl+Delete act only while the grid has focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        grade->addAction(a);
        segueBotao(a, botao);
        QObject::connect(a, &QAction::triggered, botao, [botao] { botao->click(); });
    };
    item("Adiciona1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert), adiciona);
    item("Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), exclui);
    // The signal's point is in viewport coordinates for a scroll area, hence the mapping through
    // the viewport.
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        grade, &QWidget::customContextMenuRequested, grade,
        [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
}

} // namespace

// ---- queries ------------------------------------------------------------------------------

void TF_Grupo_Detalhe::montaConsultasConsumo() {
    Q_Objeto_Empenho = new db::Query(&database_, this);
    Q_Objeto_Empenho->setObjectName(QStringLiteral("Q_Objeto_Empenho"));
    Q_Objeto_Empenho->setSql(QString::fromUtf8(SqlObjetoEmpenho));
    Q_Objeto_Empenho->pageSize = 0;
    // The insert leaves out ID_GRUPO_OBJETO_EMPENHO and PADRAO, unlike the unified query's insert,
    // which writes both.
    upd_Objeto_Empenho_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
        QStringLiteral("  (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO)"),
        QStringLiteral("VALUES (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_OBJETO_CUSTO, "
                       ":CODIGO_EMPENHO)")};
    // The cost object may be empty: located so that an empty one matches too.
    const QStringList porValoresAntigos = {
        QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
        QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral("   AND CODIGO_OBJETO_CUSTO IS NOT DISTINCT FROM "
                       ":OLD_CODIGO_OBJETO_CUSTO::numeric"),
        QStringLiteral("   AND CODIGO_EMPENHO = :OLD_CODIGO_EMPENHO")};
    // Modify and delete use the same WHERE clause built from the old family, group, cost object
    // and empenho, because this query's statements do not use the row ID.
    upd_Objeto_Empenho_.modifySql =
        QStringList{QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
                    QStringLiteral("   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
                    QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO")} +
        porValoresAntigos;
    upd_Objeto_Empenho_.deleteSql =
        QStringList{QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO")} +
        porValoresAntigos;
    Q_Objeto_Empenho->updateObject = &upd_Objeto_Empenho_;
    Q_Objeto_Empenho->afterInsert = [this](db::Query& q) { Q_Objeto_EmpenhoAfterInsert(q); };
    DS_Objeto_Empenho = new db::DataSource(Q_Objeto_Empenho, this);

    Q_GrupoObjetoEmpenho = new db::Query(&database_, this);
    Q_GrupoObjetoEmpenho->setObjectName(QStringLiteral("Q_GrupoObjetoEmpenho"));
    Q_GrupoObjetoEmpenho->setSql(QString::fromUtf8(SqlGrupoObjetoEmpenho));
    Q_GrupoObjetoEmpenho->pageSize = 0;
    // The unified query writes the ID itself, taken from the sequence in the after-insert hook,
    // and finds rows by their old ID.
    upd_GrupoObjetoEmpenho_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
        QStringLiteral("  (ID_GRUPO_OBJETO_EMPENHO, CODIGO_FAMILIA, CODIGO_GRUPO,"),
        QStringLiteral("   CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, PADRAO)"),
        QStringLiteral("VALUES (:ID_GRUPO_OBJETO_EMPENHO, :CODIGO_FAMILIA, :CODIGO_GRUPO,"),
        QStringLiteral("        :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :PADRAO)")};
    upd_GrupoObjetoEmpenho_.modifySql = {
        QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
        QStringLiteral("   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
        QStringLiteral("       PADRAO = :PADRAO"),
        QStringLiteral(" WHERE ID_GRUPO_OBJETO_EMPENHO = :OLD_ID_GRUPO_OBJETO_EMPENHO")};
    upd_GrupoObjetoEmpenho_.deleteSql = {
        QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO"),
        QStringLiteral(" WHERE ID_GRUPO_OBJETO_EMPENHO = :OLD_ID_GRUPO_OBJETO_EMPENHO")};
    Q_GrupoObjetoEmpenho->updateObject = &upd_GrupoObjetoEmpenho_;
    // Hook order for a unified row: the keys are filled after append, the account is checked
    // before post, and the row is written and the single-default rule applied after post.
    Q_GrupoObjetoEmpenho->afterInsert = [this](db::Query& q) {
        Q_GrupoObjetoEmpenhoAfterInsert(q);
    };
    Q_GrupoObjetoEmpenho->beforePost = [this](db::Query& q) { Q_GrupoObjetoEmpenhoBeforePost(q); };
    Q_GrupoObjetoEmpenho->afterPost = [this](db::Query& q) { Q_GrupoObjetoEmpenhoAfterPost(q); };
    DS_GrupoObjetoEmpenho = new db::DataSource(Q_GrupoObjetoEmpenho, this);
}

void TF_Grupo_Detalhe::reabreObjetoEmpenho() {
    // Run after the wizard and before every mode check, so the list includes rows written
    // elsewhere, such as by the server routine.
    abreComGrupo(*Q_Objeto_Empenho);
}

// ---- layout ---------------------------------------------------------------------------------

void TF_Grupo_Detalhe::montaConsumo(db::DataSource* fonte) {
    TabSheet4 = new QWidget(PageControl1);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Consumo"));
    RadioButton5 = criaRadio(TabSheet4, "RadioButton5", QStringLiteral("Todas as Contas"));
    RadioButton1 = criaRadio(TabSheet4, "RadioButton1", QStringLiteral("Empenho Único"));
    RadioButton2 = criaRadio(TabSheet4, "RadioButton2", QStringLiteral("Diversos"));
    modoEmpenho_ = new SeletorRadio({RadioButton5, RadioButton1, RadioButton2}, this);
    // The handler applies or overrides the mode itself and returns true on every path.
    modoEmpenho_->AoMudar = [this](int novo, int) { return modoEmpenhoEscolhido(novo); };
    // DBEdit6 and DBEdit10 are both bound to the group's CODIGO_EMPENHO, so the single account
    // typed on either tab is the same field.
    DBEdit6 = criaControle<DBEdit>(TabSheet4, "DBEdit6", fonte, QStringLiteral("CODIGO_EMPENHO"));
    B_Empenho = criaBotaoPesquisa(TabSheet4, "B_Empenho");
    DBGrid2 = new DBGrid(TabSheet4, QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Objeto_Empenho);
    // The grid is read-only: rows change only through the detail form and the list buttons.
    DBGrid2->setReadOnly(true);
    DBGrid2->defineColunas(
        {{.campo = QStringLiteral("CODIGO_OBJETO_CUSTO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO"), .titulo = QStringLiteral("Objeto de Custo")},
         {.campo = QStringLiteral("CODIGO_EMPENHO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO_EMPENHO"), .titulo = QStringLiteral("Empenho")}});
    // Clicking a column title sorts by that column; a failure is handled by guard.
    connect(DBGrid2, &DBGrid::tituloClicado, this,
            [this](int c) { guard([&] { OrdenaColuna(DBGrid2, c); }); });
    B_Adiciona_Objeto_Empenho =
        criaBotaoLista(TabSheet4, "B_Adiciona_Objeto_Empenho", QStringLiteral("Ad&iciona"));
    B_Exclui_Objeto_Empenho =
        criaBotaoLista(TabSheet4, "B_Exclui_Objeto_Empenho", QStringLiteral("Excl&ui"));
    btnAssistente = criaBotaoLista(TabSheet4, "btnAssistente", QStringLiteral("Assis&tente"));
    // Enabled here, but aplicaModoEmpenho sets it again from the mode, so outside "Diversos" it
    // ends up disabled.
    btnAssistente->setEnabled(true);
    aoClicar(B_Adiciona_Objeto_Empenho, [this] { B_Adiciona_Objeto_EmpenhoClick(); });
    aoClicar(B_Exclui_Objeto_Empenho, [this] { B_Exclui_Objeto_EmpenhoClick(); });
    aoClicar(btnAssistente, [this] { btnAssistenteClick(); });
    criaMenuDaLista(DBGrid2, B_Adiciona_Objeto_Empenho, B_Exclui_Objeto_Empenho);

    dispoePagina(TabSheet4, {RadioButton5, RadioButton1, RadioButton2},
                 linhaCodigo(TabSheet4, DBEdit6, B_Empenho, fonte, QStringLiteral("DESCRICAO")),
                 DBGrid2, {B_Adiciona_Objeto_Empenho, B_Exclui_Objeto_Empenho, btnAssistente});

    auto* empenho = new CampoPesquisa(
        DBEdit6, B_Empenho,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral("SELECT /*PRG # 1672*/ CODIGO_EMPENHO \"Código\", "
                                            "DESCRICAO \"Descrição\" FROM Korva_Ger.Empenho"),
                      .resultField = 1,
                      .defaultField = 2},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Ger.Empenho"),
                          .campo = QStringLiteral("Descricao"),
                          .campoChave = QStringLiteral("Codigo_Empenho"),
                          .campoDescricao = QStringLiteral("DESCRICAO")});
    empenho->f3SoComBotaoHabilitado = true;
}

void TF_Grupo_Detalhe::montaConsumoUnificado(db::DataSource* fonte) {
    TabSheet5 = new QWidget(PageControl1);
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Consumo"));
    RadioButton6 = criaRadio(TabSheet5, "RadioButton6", QStringLiteral("Todas as Contas"));
    RadioButton3 = criaRadio(TabSheet5, "RadioButton3", QStringLiteral("Conta Contábil Única"));
    RadioButton4 = criaRadio(TabSheet5, "RadioButton4", QStringLiteral("Diversos"));
    modoUnificado_ = new SeletorRadio({RadioButton6, RadioButton3, RadioButton4}, this);
    // This first choice is made before AoMudar is assigned; selecaoInicialConsumo later sets the
    // real mode from the group row.
    modoUnificado_->seleciona(Unica);
    modoUnificado_->AoMudar = [this](int novo, int anterior) {
        return modoUnificadoEscolhido(novo, anterior);
    };
    DBEdit10 = criaControle<DBEdit>(TabSheet5, "DBEdit10", fonte, QStringLiteral("CODIGO_EMPENHO"));
    SpeedButton4 = criaBotaoPesquisa(TabSheet5, "SpeedButton4");
    cxGrid1 = new DBGrid(TabSheet5, QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(DS_GrupoObjetoEmpenho);
    cxGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_EMPENHO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO_EMPENHO"), .titulo = QStringLiteral("Conta Contábil")},
         {.campo = QStringLiteral("PADRAO"), .titulo = QStringLiteral("Padrão")}});
    // PADRAO is shown as a mark, with 1 and 0 as its two values.
    cxGrid1->setColunaMarcado(QStringLiteral("PADRAO"), 1, 0);
    gradeUnificada_ = new GradeEditavel(cxGrid1);
    // Only the account code can be typed in place; its lookup lists the active last-level accounts
    // of SqlContaUnificada.
    gradeUnificada_->editavel(QStringLiteral("CODIGO_EMPENHO"));
    gradeUnificada_->pesquisa(QStringLiteral("CODIGO_EMPENHO"), [] {
        return abrePesquisa(BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                          .sql = QString::fromUtf8(SqlContaUnificada),
                                          .resultField = 1,
                                          .defaultField = 2});
    });
    gradeUnificada_->validacao(
        QStringLiteral("CODIGO_EMPENHO"), [this](db::Query& q, db::Field& f) {
            // DESCRICAO_EMPENHO is a join column that no insert or modify statement writes; it is
            // filled here only so the grid shows the account's name at once.
            q.fieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
                .setValue(RetornaValorCampo(database_, QStringLiteral("KORVA_GER.EMPENHO"),
                                            QStringLiteral("DESCRICAO"),
                                            QStringLiteral("CODIGO_EMPENHO"), f.value()));
        });
    SpeedButton5 = criaBotaoLista(TabSheet5, "SpeedButton5", QStringLiteral("Ad&iciona"));
    b_modificaconsumo = criaBotaoLista(TabSheet5, "b_modificaconsumo", QStringLiteral("M&odifica"));
    SpeedButton6 = criaBotaoLista(TabSheet5, "SpeedButton6", QStringLiteral("Excl&ui"));
    aoClicar(SpeedButton5, [this] { SpeedButton5Click(); });
    aoClicar(b_modificaconsumo, [this] { b_modificaconsumoClick(); });
    aoClicar(SpeedButton6, [this] { SpeedButton6Click(); });
    criaMenuDaLista(cxGrid1, SpeedButton5, SpeedButton6);

    dispoePagina(TabSheet5, {RadioButton6, RadioButton3, RadioButton4},
                 linhaCodigo(TabSheet5, DBEdit10, SpeedButton4, fonte, QStringLiteral("DESCRICAO")),
                 cxGrid1, {SpeedButton5, b_modificaconsumo, SpeedButton6});

    // Unlike the empenho tab's lookup, this one lists only active empenhos of financial type 1.
    auto* conta = new CampoPesquisa(
        DBEdit10, SpeedButton4,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral("SELECT /*PRG # 1672*/ CODIGO_EMPENHO \"Código\", "
                                            "DESCRICAO \"Descrição\" FROM Korva_Ger.Empenho "
                                            "WHERE tipo_empenho_financeiro = 1 AND ativo = 1"),
                      .resultField = 1,
                      .defaultField = 2},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Ger.Empenho"),
                          .campo = QStringLiteral("Descricao"),
                          .campoChave = QStringLiteral("Codigo_Empenho"),
                          .campoDescricao = QStringLiteral("DESCRICAO")});
    conta->f3SoComBotaoHabilitado = true;
}

// ---- modes -----------------------------------------------------------------------------------

bool TF_Grupo_Detalhe::temObjetosEmpenho() {
    reabreObjetoEmpenho();
    return !Q_Objeto_Empenho->isEmpty();
}

void TF_Grupo_Detalhe::aplicaModoEmpenho(int modo) {
    // Controls follow the mode at any time, but the group row is written only while it is being
    // edited or inserted. For example, mode 2 sets PERMITE_TODAS_CONTAS_CONSUMO to 0 and clears
    // the code and description, while mode 1 keeps them.
    db::Query& q = *lista_.Q_Grupo;
    const bool diversos = modo == Diversos;
    DBEdit6->setEnabled(modo == Unica);
    aplicaCorEdicao(DBEdit6, modo == Unica);
    B_Empenho->setEnabled(modo == Unica);
    B_Adiciona_Objeto_Empenho->setEnabled(diversos);
    B_Exclui_Objeto_Empenho->setEnabled(diversos);
    btnAssistente->setEnabled(diversos);
    DBGrid2->setEnabled(diversos);
    if (!editando(q)) return;
    q.fieldByName(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO")).setValue(modo == Todas ? 1 : 0);
    if (modo != Unica) {
        q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).clear();
        q.fieldByName(QStringLiteral("DESCRICAO")).clear();
    }
}

void TF_Grupo_Detalhe::aplicaModoUnificado(int modo) {
    db::Query& q = *lista_.Q_Grupo;
    const bool diversos = modo == Diversos;
    DBEdit10->setEnabled(modo == Unica);
    aplicaCorEdicao(DBEdit10, modo == Unica);
    SpeedButton4->setEnabled(modo == Unica);
    for (QToolButton* b : {SpeedButton5, b_modificaconsumo, SpeedButton6})
        b->setEnabled(diversos);
    // Diversos opens the grid disabled: its buttons enable it.
    cxGrid1->setEnabled(false);
    if (!editando(q)) return;
    q.fieldByName(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO")).setValue(modo == Todas ? 1 : 0);
    if (modo != Unica) {
        q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).clear();
        q.fieldByName(QStringLiteral("DESCRICAO")).clear();
    }
}

// A single account excludes listed ones: the change is refused while the
// group has rows, and "Diversos" stays.
bool TF_Grupo_Detalhe::modoEmpenhoEscolhido(int modo) {
    // Because temObjetosEmpenho reopens the list first, rows saved by the wizard or by the other
    // tab also count; choosing "Todas as Contas" is not checked and leaves the rows in place.
    if (modo == Unica && temObjetosEmpenho()) {
        advertencia(QStringLiteral("Existe Objeto(s) de Custo e/ou Empenho(s) cadastrados.\r"
                                   "Processamento cancelado !"));
        // The selector is moved back to "Diversos" and its controls are applied explicitly, so
        // buttons and fields match the refused state.
        modoEmpenho_->seleciona(Diversos);
        aplicaModoEmpenho(Diversos);
        RadioButton2->setFocus();
        return true;
    }
    aplicaModoEmpenho(modo);
    return true;
}

bool TF_Grupo_Detalhe::modoUnificadoEscolhido(int modo, int anterior) {
    // Leaving "Todas as Contas" lands on the single account, whichever
    // button was clicked.
    if (anterior == Todas && modo != Todas) {
        modoUnificado_->seleciona(Unica);
        aplicaModoUnificado(Unica);
        db::Query& q = *lista_.Q_Grupo;
        if (editando(q)) {
            // aplicaModoUnificado(Unica) keeps the code, so it is emptied here to leave the user a
            // blank single account.
            q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).clear();
            q.fieldByName(QStringLiteral("DESCRICAO")).clear();
        }
        return true;
    }
    if (modo == Unica && temObjetosEmpenho()) {
        advertencia(QStringLiteral("Existe Empenho(s) cadastrados.\rProcessamento cancelado !"));
        modoUnificado_->seleciona(Diversos);
        aplicaModoUnificado(Diversos);
        RadioButton4->setFocus();
        return true;
    }
    aplicaModoUnificado(modo);
    return true;
}

// Priority: a non-zero PERMITE_TODAS_CONTAS_CONSUMO wins; otherwise an inserted row is "Unica";
// otherwise a null code means "Diversos" and a filled one means "Unica". For example, a saved
// group with the flag at 0 and code 5 opens in "Unica".
void TF_Grupo_Detalhe::selecaoInicialConsumo() {
    db::Query& q = *lista_.Q_Grupo;
    const db::Field& todas = q.fieldByName(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO"));
    const bool semCodigo = q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).isNull();
    int modo = semCodigo ? Diversos : Unica;
    if (q.state() == db::DataSetState::Insert) modo = Unica;
    if (!todas.isNull() && todas.asFloat() != 0) modo = Todas;
    modoEmpenho_->seleciona(modo);
    // Both selectors receive one mode, so the two tabs always open in agreement.
    modoUnificado_->seleciona(modo);
    // While the row is being edited, these calls write back the flag that was just read, and in
    // "Diversos" they clear an already empty code.
    aplicaModoEmpenho(modo);
    aplicaModoUnificado(modo);
}

// ---- cost-object list (empenho tab) --------------------------------------------------------

void TF_Grupo_Detalhe::B_Adiciona_Objeto_EmpenhoClick() {
    DBGrid2->setEnabled(true);
    // The group is passed through gravaPaiSeChaveNova before the detail form opens, because the
    // new row copies the group's keys in Q_Objeto_EmpenhoAfterInsert.
    gravaPaiSeChaveNova(*this, *Q_Objeto_Empenho);
    adicionaSubRegistro(*F_Grupo_Detalhe_Objeto_Empenho, *Q_Objeto_Empenho,
                        {QStringLiteral("ID_GRUPO_OBJETO_EMPENHO")});
}

void TF_Grupo_Detalhe::B_Exclui_Objeto_EmpenhoClick() {
    DBGrid2->setEnabled(true);
    // With no rows there is nothing to delete and no prompt appears.
    if (Q_Objeto_Empenho->isEmpty()) return;
    F_Grupo_Detalhe_Objeto_Empenho->ExcluiRegistro(*Q_Objeto_Empenho);
}

void TF_Grupo_Detalhe::Q_Objeto_EmpenhoAfterInsert(db::Query& q) {
    db::Query& grupo = *lista_.Q_Grupo;
    // The keys come from the group's current row; both list queries filter on them, so the new row
    // appears after the next reopen.
    for (const char* chave : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        q.fieldByName(QString::fromLatin1(chave))
            .setValue(grupo.fieldByName(QString::fromLatin1(chave)).value());
}

void TF_Grupo_Detalhe::btnAssistenteClick() {
    db::Query& grupo = *lista_.Q_Grupo;
    // The callback reads the group row by reference when "Gerar" runs, while this modal dialog is
    // still open; afterwards the empenho list is reopened to show the generated rows.
    TF_Grupo_Detalhe_Assistente assistente(
        database_,
        [&grupo] {
            return std::pair{grupo.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value(),
                             grupo.fieldByName(QStringLiteral("CODIGO_GRUPO")).value()};
        },
        [this] { reabreObjetoEmpenho(); }, this);
    assistente.executa();
}

// ---- unified grid: rows written one by one ----------------------------------------------------

void TF_Grupo_Detalhe::gravaGrupoAntesDoConsumo() {
    // aplicaModoUnificado leaves the grid disabled, so each unified button enables it, then saves
    // the group before any row is touched.
    cxGrid1->setEnabled(true);
    gravaPaiPrimeiro(*this, true);
}

void TF_Grupo_Detalhe::SpeedButton5Click() {
    gravaGrupoAntesDoConsumo();
    // The append fires the after-insert hook, which fills the ID, the group keys and PADRAO; the
    // user then types the account in the grid.
    Q_GrupoObjetoEmpenho->append();
    cxGrid1->setFocus();
}

void TF_Grupo_Detalhe::b_modificaconsumoClick() {
    gravaGrupoAntesDoConsumo();
    cxGrid1->setFocus();
    // Edit is only started when a row exists; focus goes to the grid first, so editing continues
    // there.
    if (!Q_GrupoObjetoEmpenho->isEmpty()) Q_GrupoObjetoEmpenho->edit();
}

void TF_Grupo_Detalhe::SpeedButton6Click() {
    gravaGrupoAntesDoConsumo();
    if (Q_GrupoObjetoEmpenho->isEmpty()) return;
    // No is the default button, and any answer other than Yes leaves the row.
    if (mostraMensagem(QStringLiteral("Deseja excluir registro?"), QStringLiteral("Confirmação"),
                       Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    Q_GrupoObjetoEmpenho->remove();
    // The deletion is written at once, as the after-post hook does for inserts and edits, so each
    // row change stands alone.
    gravaAgora(*Q_GrupoObjetoEmpenho);
}

void TF_Grupo_Detalhe::Q_GrupoObjetoEmpenhoAfterInsert(db::Query& q) {
    // The ID is known before posting, which lets regraPadraoUnico find the row again by it.
    q.fieldByName(QStringLiteral("ID_GRUPO_OBJETO_EMPENHO"))
        .setValue(
            ProximoSequencial(database_, QStringLiteral("KORVA_MAT.SQ_GRUPO_OBJETO_EMPENHO")));
    db::Query& grupo = *lista_.Q_Grupo;
    for (const char* chave : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        q.fieldByName(QString::fromLatin1(chave))
            .setValue(grupo.fieldByName(QString::fromLatin1(chave)).value());
    // A new row starts unmarked, so it only affects the single-default rule once the user marks
    // it.
    q.fieldByName(QStringLiteral("PADRAO")).setValue(0);
}

void TF_Grupo_Detalhe::Q_GrupoObjetoEmpenhoBeforePost(db::Query& q) {
    validaContaUnificada(q);
}

void TF_Grupo_Detalhe::validaContaUnificada(db::Query& q) {
    const db::Field& empenho = q.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // An empty account is accepted without a query.
    if (empenho.isNull()) return;
    // The account is accepted only when it is an active financial-type-1 empenho equal to an
    // account of the chart that has no children, the same filter the grid's lookup uses.
    db::Consulta c(database_,
                   {QStringLiteral(" SELECT /*PRG #1497*/ E.CODIGO_EMPENHO "),
                    QStringLiteral("   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC "),
                    QStringLiteral("  WHERE E.ATIVO                   = 1 "),
                    QStringLiteral("    AND E.TIPO_EMPENHO_FINANCEIRO = 1 "),
                    QStringLiteral("    AND E.CODIGO_EMPENHO = CC.CONTA "),
                    QStringLiteral("       AND KORVA_FIS.PKG_CONTA_CONTABIL_POSSUI_FILHOS("
                                   "CC.CODIGO_CONTA_CONTABIL) = 0       "),
                    QStringLiteral("    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO ")});
    c.bind(QStringLiteral("CODIGO_EMPENHO"), empenho.value());
    if (c.primeiroValor().isNull()) {
        erro(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É "
                            "necessário configurá-la no cadastro de Plano de Contas! "));
        // The message has already been shown; throwing from the before-post hook stops the row
        // from being posted.
        throw db::SilentAbort();
    }
}

void TF_Grupo_Detalhe::Q_GrupoObjetoEmpenhoAfterPost(db::Query& q) {
    // The row is written first, and only then are the default marks counted across the fetched
    // rows.
    gravaAgora(q);
    regraPadraoUnico(q);
}

// At most one default row: the row just saved loses its mark when another
// row already has it. The row is found again by its key: several rows may
// share an account (one per cost object).
void TF_Grupo_Detalhe::regraPadraoUnico(db::Query& q) {
    // The ID is read before the scan, so the locate below can put the cursor back on this row.
    const QVariant codigo = q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
    const QVariant id = q.fieldByName(QStringLiteral("ID_GRUPO_OBJETO_EMPENHO")).value();
    vCodigoEmpenho = codigo.toDouble();
    const int padrao = q.fieldByName(QStringLiteral("PADRAO")).index();
    int marcadas = 0;
    bool falhou = false;
    // The scan stops at the second marked row; for example, marks 1, 0, 1 trigger the warning on
    // the third row, while a single mark lets the loop finish silently.
    for (int linha = 0; linha < q.fetchedCount(); ++linha) {
        if (q.valueAt(linha, padrao).toInt() == 1) ++marcadas;
        if (marcadas > 1) {
            advertencia(
                QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (uma) conta contábil "
                               "como padrão na aba consumo! Por favor verifique."));
            falhou = true;
            break;
        }
    }
    // The locate runs on both paths, so the cursor always ends on the saved row.
    q.locate({QStringLiteral("ID_GRUPO_OBJETO_EMPENHO")}, {id});
    if (!falhou) return;
    // The just-saved row is the one unmarked, not the older one: if row A was already marked and
    // row B was marked now, B is posted again with PADRAO 0, and the count then finds one mark.
    q.edit();
    q.fieldByName(QStringLiteral("PADRAO")).setValue(0);
    q.post();
    // The warning has already been shown; the throw ends the caller's flow after the correction.
    throw db::SilentAbort();
}

} // namespace korva::registries
