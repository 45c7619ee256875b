// Keys every window shares (Enter and Esc in the parameter dialogs, Esc in a
// modal window, menu items that follow their buttons, Tab out of read-only
// grids and memos), tool-bar buttons that fit their captions, grid columns
// sized by their fields and the sort arrow read from the statement.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/OrdemConsulta.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

using namespace korva;
using namespace korva::ui;

namespace {

// Shows the window, makes it active and waits until the window system reports it active, since key
// clicks reach the focus widget of the active window. A failed ASSERT here returns only from this
// helper, so the calling test goes on.
void ativa(QWidget& janela) {
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// ---- parameter dialogs: Enter moves on, Esc cancels ------------------------------

// A parameter dialog of either kind with an edit, a memo, a grid and a button
// of its own, in that order.
template <class Base> class Dialogo : public Base {
public:
    // The controls are created and laid out in the order edit, memo, grid, button. Qt's default
    // tab order for siblings follows creation order, so this is the chain that the "moves on"
    // cases expect, for example edit to memo.
    explicit Dialogo(db::DataSource* fonte) {
        edit = new QLineEdit(this->Corpo);
        memo = new QPlainTextEdit(this->Corpo);
        grade = new DBGrid(this->Corpo);
        grade->setDataSource(fonte);
        botao = new QPushButton(QStringLiteral("Marcar"), this->Corpo);
        // Each press of the dialog's own button adds one here. The test compares the count with
        // clicou, so a key that presses the button twice would fail.
        QObject::connect(botao, &QPushButton::clicked, this, [this] { ++cliques; });
        this->CorpoLayout->addWidget(edit);
        this->CorpoLayout->addWidget(memo);
        this->CorpoLayout->addWidget(grade);
        this->CorpoLayout->addWidget(botao);
    }
    QLineEdit* edit;
    QPlainTextEdit* memo;
    DBGrid* grade;
    QPushButton* botao;
    int cliques = 0;
};

// Counts what its buttons did; with `menu` it declares the "&OK" (Enter) and
// "&Cancela" (Esc) pop-up menu.
class Confirmacao : public Dialogo<TFilter> {
public:
    // Without the menu this is a plain TFilter, and Enter falls back to moving on. With it, Enter
    // and Esc go to the overrides below.
    Confirmacao(db::DataSource* fonte, bool menu) : Dialogo(fonte) {
        if (menu) criaMenuOkCancela();
    }
    int oks = 0;
    int cancelas = 0;
    // Both overrides count the call and then close through accept or reject. After the key,
    // result() shows which path ran, and oks/cancelas show it ran exactly once.
    void B_OKClick() override {
        ++oks;
        accept();
    }
    void B_CancelaClick() override {
        ++cancelas;
        reject();
    }
};

// Filter5 dialogs never become a Confirmacao, so the test checks only their visibility, focus,
// memo, grid and button effects. It does not check OK/Cancel counts for them.
enum class Tipo { Filter, FilterComMenu, Filter5 };
enum class Foco { Edit, Memo, Grade, Botao };
// Aceito and Recusado expect the dialog hidden with that result. Aberto expects it still shown,
// with focus on focoDepois.
enum class Fim { Aceito, Recusado, Aberto };

// The three trailing flags default to false, so most rows give only the first six fields. A row
// that needs clicou must also spell out the two flags before it.
struct CasoTecla {
    const char* nome;
    Tipo tipo;
    Foco foco;
    Qt::Key tecla;
    Fim fim;
    Foco focoDepois;        // where the focus is while the dialog stays open
    bool novaLinha = false; // the memo took a new line
    bool proximaColuna = false;
    bool clicou = false; // the dialog's own button was pressed
};

class Grade : public ::testing::Test {
protected:
    // The query yields two rows and two columns (codigo, nome). That is enough for a grid to have
    // a second column to move to and more than one cell to walk.
    void SetUp() override {
        db = test::sessionDatabase();
        q = std::make_unique<db::Query>(db.get());
        q->setSql(QStringLiteral("select * from (values (1, 'A'), (2, 'B')) v(codigo, nome)"));
        fonte = std::make_unique<db::DataSource>(q.get());
        q->open();
    }
    // Members are destroyed in reverse order: fonte, then q, then db. Each is released before the
    // object it was built on.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> q;
    std::unique_ptr<db::DataSource> fonte;
};

class Teclas : public Grade, public ::testing::WithParamInterface<CasoTecla> {};

// This works for any D with edit, memo, grade and botao members, both Dialogo<TFilter5> and
// Confirmacao. The final nullptr is reached only by a value outside the four enumerators.
template <class D> QWidget* controle(D* d, Foco foco) {
    switch (foco) {
    case Foco::Edit:
        return d->edit;
    case Foco::Memo:
        return d->memo;
    case Foco::Grade:
        return d->grade;
    case Foco::Botao:
        return d->botao;
    }
    return nullptr;
}

TEST_P(Teclas, EnterMovesOnOrPressesAndOnlyTheOkMenuConfirms) {
    const CasoTecla& c = GetParam();
    std::unique_ptr<QDialog> janela;
    Confirmacao* confirmacao = nullptr;
    QWidget *alvo, *depois;
    QPlainTextEdit* memo;
    DBGrid* grade;
    int* cliques;
    // The TFilter5 branch leaves confirmacao null, which later turns off the oks/cancelas checks.
    // The raw pointers taken here point into the dialog that janela owns from the next lines on.
    if (c.tipo == Tipo::Filter5) {
        auto* d = new Dialogo<TFilter5>(fonte.get());
        alvo = controle(d, c.foco), depois = controle(d, c.focoDepois);
        memo = d->memo, grade = d->grade, cliques = &d->cliques;
        janela.reset(d);
    } else {
        confirmacao = new Confirmacao(fonte.get(), c.tipo == Tipo::FilterComMenu);
        alvo = controle(confirmacao, c.foco), depois = controle(confirmacao, c.focoDepois);
        memo = confirmacao->memo, grade = confirmacao->grade, cliques = &confirmacao->cliques;
        janela.reset(confirmacao);
    }
    ativa(*janela);
    // The current cell starts at column 0, so proximaColuna can be checked as "now at column 1".
    // Enter in the grid must move exactly one cell to the right.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    alvo->setFocus();
    QApplication::processEvents();
    // The value -1 is neither Accepted (1) nor Rejected (0). A dialog that closes without setting
    // a result therefore fails both EXPECT_EQ checks instead of passing as Rejected.
    janela->setResult(-1);

    QTest::keyClick(alvo, c.tecla);

    switch (c.fim) {
    case Fim::Aceito:
        EXPECT_FALSE(janela->isVisible());
        EXPECT_EQ(janela->result(), QDialog::Accepted);
        break;
    case Fim::Recusado:
        EXPECT_FALSE(janela->isVisible());
        EXPECT_EQ(janela->result(), QDialog::Rejected);
        break;
    case Fim::Aberto:
        EXPECT_TRUE(janela->isVisible());
        // Here "moved on" shows up. For FilterEnterInEditMovesOn the focus must now be the memo.
        // For the grid and button cases it must stay where it was.
        EXPECT_EQ(QApplication::focusWidget(), depois);
        break;
    }
    if (confirmacao) {
        EXPECT_EQ(confirmacao->oks, c.fim == Fim::Aceito ? 1 : 0);
        EXPECT_EQ(confirmacao->cancelas, c.fim == Fim::Recusado ? 1 : 0);
    }
    // A newline appears only when the memo took Enter as text, as in FilterEnterInMemoIsANewLine.
    // In Filter5EnterInMemoMovesOn the memo stays empty and focus reaches the grid.
    EXPECT_EQ(memo->toPlainText().contains(u'\n'), c.novaLinha);
    EXPECT_EQ(grade->currentIndex().column(), c.proximaColuna ? 1 : 0);
    EXPECT_EQ(*cliques, c.clicou ? 1 : 0);
}

// Without the menu, a TFilter moves on from the edit but keeps Enter in the memo (new line), the
// grid (next column) and a button (press). With the menu, Enter confirms from edit, grid and
// button alike. TFilter5 also leaves the memo. Esc rejects in each kind tried. The lambda names
// every instance after nome.
INSTANTIATE_TEST_SUITE_P(
    Dialogos, Teclas,
    ::testing::Values(CasoTecla{"FilterEnterInEditMovesOn", Tipo::Filter, Foco::Edit,
                                Qt::Key_Return, Fim::Aberto, Foco::Memo},
                      CasoTecla{"FilterKeypadEnterMovesOn", Tipo::Filter, Foco::Edit, Qt::Key_Enter,
                                Fim::Aberto, Foco::Memo},
                      CasoTecla{"FilterEsc", Tipo::Filter, Foco::Edit, Qt::Key_Escape,
                                Fim::Recusado, Foco::Edit},
                      CasoTecla{"FilterEscInMemo", Tipo::Filter, Foco::Memo, Qt::Key_Escape,
                                Fim::Recusado, Foco::Memo},
                      CasoTecla{"FilterEnterInMemoIsANewLine", Tipo::Filter, Foco::Memo,
                                Qt::Key_Return, Fim::Aberto, Foco::Memo, true},
                      CasoTecla{"FilterEnterInGridMovesToTheNextColumn", Tipo::Filter, Foco::Grade,
                                Qt::Key_Return, Fim::Aberto, Foco::Grade, false, true},
                      CasoTecla{"FilterEnterOnAButtonPressesIt", Tipo::Filter, Foco::Botao,
                                Qt::Key_Return, Fim::Aberto, Foco::Botao, false, false, true},
                      CasoTecla{"OkMenuEnterInEditConfirms", Tipo::FilterComMenu, Foco::Edit,
                                Qt::Key_Return, Fim::Aceito, Foco::Edit},
                      CasoTecla{"OkMenuKeypadEnterInGridConfirms", Tipo::FilterComMenu, Foco::Grade,
                                Qt::Key_Enter, Fim::Aceito, Foco::Grade},
                      CasoTecla{"OkMenuEnterOnAButtonConfirms", Tipo::FilterComMenu, Foco::Botao,
                                Qt::Key_Return, Fim::Aceito, Foco::Botao},
                      CasoTecla{"OkMenuEsc", Tipo::FilterComMenu, Foco::Edit, Qt::Key_Escape,
                                Fim::Recusado, Foco::Edit},
                      CasoTecla{"Filter5EnterInEditMovesOn", Tipo::Filter5, Foco::Edit,
                                Qt::Key_Return, Fim::Aberto, Foco::Memo},
                      CasoTecla{"Filter5Esc", Tipo::Filter5, Foco::Edit, Qt::Key_Escape,
                                Fim::Recusado, Foco::Edit},
                      CasoTecla{"Filter5EnterInMemoMovesOn", Tipo::Filter5, Foco::Memo,
                                Qt::Key_Return, Fim::Aberto, Foco::Grade},
                      CasoTecla{"Filter5EnterInGridMovesToTheNextColumn", Tipo::Filter5,
                                Foco::Grade, Qt::Key_Return, Fim::Aberto, Foco::Grade, false, true},
                      CasoTecla{"Filter5EnterOnAButtonPressesIt", Tipo::Filter5, Foco::Botao,
                                Qt::Key_Return, Fim::Aberto, Foco::Botao, false, false, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- modal windows and menu items -------------------------------------------------

class ListaQueImprime : public TF_EntryGrid2 {
public:
    int impressoes = 0;
    // Counts calls so that the shortcut test can tell whether the print action reached the window.
    void B_PrintClick() override { ++impressoes; }
};

TEST(Janelas, EscClosesAWindowRunModallyOnly) {
    ListaQueImprime modal;
    // Modality is set before ativa shows the window. That is the window Esc must close. The
    // second, non-modal window gets the same key and must stay open.
    modal.setWindowModality(Qt::ApplicationModal);
    ativa(modal);
    QTest::keyClick(&modal, Qt::Key_Escape);
    EXPECT_FALSE(modal.isVisible());

    ListaQueImprime livre;
    ativa(livre);
    QTest::keyClick(&livre, Qt::Key_Escape);
    EXPECT_TRUE(livre.isVisible());
}

TEST(Janelas, MenuItemsFollowTheirButtonsSoADisabledButtonsShortcutDoesNothing) {
    ListaQueImprime lista;
    ativa(lista);
    // Imprime1 starts disabled like B_Print. Ctrl+P must leave impressoes at 0 until the button is
    // enabled, and then call B_PrintClick once.
    ASSERT_FALSE(lista.B_Print->isEnabled()); // printing is off in the base
    EXPECT_FALSE(lista.Imprime1->isEnabled());
    QTest::keyClick(&lista, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(lista.impressoes, 0);

    lista.B_Print->setEnabled(true);
    EXPECT_TRUE(lista.Imprime1->isEnabled());
    QTest::keyClick(&lista, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(lista.impressoes, 1);

    // Disabling Novo turns off only Novo1. Altera1 keeps its state, so each menu item follows its
    // own button and no other.
    lista.B_Novo->setEnabled(false);
    EXPECT_FALSE(lista.Novo1->isEnabled());
    EXPECT_TRUE(lista.Altera1->isEnabled());
}

TEST(Janelas, ToolBarButtonsFitTheirLongestCaption) {
    ListaQueImprime lista;
    // cabeLegendas receives every caption the button may show. The width is taken from the longest
    // one before the window appears, so later caption changes need no new layout of the bar.
    QToolButton* botao = criaBotao(lista.ToolBar1, "b_teste", QStringLiteral("&Bloquear"), {});
    cabeLegendas(botao,
                 {QStringLiteral("&Bloquear"), QStringLiteral("Des&bloquear definitivamente")});
    lista.resize(1200, 400); // room for the bar: no button goes to its extension
    ativa(lista);
    // The width is taken while the short caption is shown. After switching to the long caption the
    // width must be unchanged, and still at least the new sizeHint, so the text is not cut.
    const int largura = botao->width();
    EXPECT_GE(botao->height(), 26);
    EXPECT_GE(lista.B_Sair->width(), 67);
    botao->setText(QStringLiteral("Des&bloquear definitivamente"));
    QApplication::processEvents();
    EXPECT_GE(botao->width(), botao->sizeHint().width());
    EXPECT_EQ(botao->width(), largura); // the bar does not shift

    // A caption nobody declared still widens the button instead of being cut.
    lista.B_Filtro->setText(QStringLiteral("&Filtrar todos os registros da lista"));
    // processEvents lets the tool bar handle the new caption before the width is compared with
    // sizeHint.
    QApplication::processEvents();
    EXPECT_GE(lista.B_Filtro->width(), lista.B_Filtro->sizeHint().width());
}

// ---- Tab ----------------------------------------------------------------------------

TEST_F(Grade, TabLeavesReadOnlyGridsAndMemosButWalksTheCellsOfAnEditableGrid) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* antes = new QLineEdit(&janela);
    auto* grade = new DBGrid(&janela);
    auto* memo = new DBMemo(&janela);
    auto* depois = new QLineEdit(&janela);
    // The casts give the braced list a single element type. Otherwise QLineEdit*, DBGrid* and
    // DBMemo* could not form one initializer_list.
    for (QWidget* w : {static_cast<QWidget*>(antes), static_cast<QWidget*>(grade),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(depois)})
        l->addWidget(w);
    grade->setDataSource(fonte.get());
    grade->setReadOnly(true);
    ativa(janela);

    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // The grid is read-only, so Tab leaves it for the memo, the next widget. Tab in the memo then
    // goes to depois and must not add a tab character to its text.
    QTest::keyClick(grade, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), depois);
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // Cells the user edits: Tab goes to the next cell.
    grade->setReadOnly(false);
    grade->setColunaMarca(QStringLiteral("codigo"));
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTest::keyClick(grade, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grade);
    EXPECT_EQ(grade->currentIndex().column(), 1);
}

// ---- columns --------------------------------------------------------------------------

class Colunas : public ::testing::Test {
protected:
    // The query is set but not opened. Each test can then declare columns with defineColunas
    // before the first open sizes them. The grid has no parent and is never shown.
    void SetUp() override {
        db = test::sessionDatabase();
        q = std::make_unique<db::Query>(db.get());
        q->setSql(QStringLiteral(
            "select * from (values (cast('ALMOXARIFADO CENTRAL DE TESTE' as varchar(40)), 7, "
            "cast('X' as varchar(3)), date '2024-12-31'), "
            "(cast('ALMOXARIFADO DE PRODUTOS ACABADOS' as varchar(40)), 8, 'Y', null)) "
            "v(nome_almoxarifado, codigo, sigla, data)"));
        fonte = std::make_unique<db::DataSource>(q.get());
        grade = std::make_unique<DBGrid>();
        grade->setDataSource(fonte.get());
    }
    // Looks a column up by field name through the model. The checks therefore do not depend on the
    // order in which the columns were declared.
    int coluna(const char* campo) const {
        return grade->modelo()->colunaDoCampo(QString::fromLatin1(campo));
    }
    // Nothing of the cell's text or of the title is cut off.
    void cabe(int c) const {
        const QFontMetrics medida(grade->font());
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha) {
            const QString texto = grade->model()->index(linha, c).data().toString();
            EXPECT_GT(grade->columnWidth(c), medida.horizontalAdvance(texto))
                << texto.toStdString();
        }
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GT(grade->columnWidth(c),
                  grade->horizontalHeader()->fontMetrics().horizontalAdvance(titulo))
            << titulo.toStdString();
    }
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> q;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<DBGrid> grade;
};

TEST_F(Colunas, TakeTheirFieldsDisplaySizeAndTitleUnlessTheWindowDeclaresAWidth) {
    // Only sigla declares a width (50). The others leave it out and must be sized from their
    // fields and titles. codigo gets a title longer than its values, so the title sets that width.
    grade->defineColunas({{.campo = QStringLiteral("nome_almoxarifado"), .titulo = {}},
                          {.campo = QStringLiteral("codigo"),
                           .titulo = QStringLiteral("Código do almoxarifado principal")},
                          {.campo = QStringLiteral("sigla"), .titulo = {}, .largura = 50},
                          {.campo = QStringLiteral("data"), .titulo = {}}});
    q->open();
    // sigla is left out because its declared 50 wins even if its text or title would need more.
    for (const char* campo : {"nome_almoxarifado", "codigo", "data"}) {
        SCOPED_TRACE(campo);
        cabe(coluna(campo));
    }
    EXPECT_EQ(grade->columnWidth(coluna("sigla")), 50);
    // A text field is as wide as its declared size, beyond the rows read.
    const int digito = QFontMetrics(grade->font()).horizontalAdvance(u'0');
    EXPECT_GE(grade->columnWidth(coluna("nome_almoxarifado")), 40 * digito);

    // Reopening (a search, a sort) keeps the width the user gave.
    grade->setColumnWidth(coluna("nome_almoxarifado"), 333);
    // Closing and reopening stands for a new search or sort. The 333 set by hand must survive it,
    // not be recomputed from the fields.
    q->close();
    q->open();
    EXPECT_EQ(grade->columnWidth(coluna("nome_almoxarifado")), 333);
}

TEST_F(Colunas, LookupGridsWithoutDeclaredColumnsAreSizedEachOpening) {
    // Without defineColunas every column is sized, sigla included, since no window-declared width
    // exists to keep.
    q->open();
    for (const char* campo : {"nome_almoxarifado", "codigo", "sigla", "data"}) {
        SCOPED_TRACE(campo);
        cabe(coluna(campo));
    }
    q->close(); // a lookup dialog closes its query between openings
    q->open();
    cabe(coluna("nome_almoxarifado"));
}

TEST_F(Colunas, ALookupDialogShowsItsNamesWholeAndTheArrowOfItsOrder) {
    TF_PesquisaGlobal5 dialogo(*db);
    bool viu = false;
    // Messages from other windows get Ok. For a message from the lookup dialog, its grid is
    // checked at that moment and the responder answers Cancel.
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela != &dialogo) return QMessageBox::Ok;
        DBGrid* g = dialogo.DBGrid1;
        const int c = g->modelo()->colunaDoCampo(QStringLiteral("nome_almoxarifado"));
        const QFontMetrics medida(g->font());
        for (int linha = 0; linha < g->model()->rowCount(); ++linha) {
            const QString nome = g->model()->index(linha, c).data().toString();
            EXPECT_GT(g->columnWidth(c), medida.horizontalAdvance(nome)) << nome.toStdString();
            // viu is set only inside the row loop. EXPECT_TRUE(viu) fails both when no message
            // reached the responder and when the grid had no rows.
            viu = true;
        }
        EXPECT_TRUE(g->horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(g->horizontalHeader()->sortIndicatorSection(), c);
        return QMessageBox::Cancel;
    });
    // The fixture's statement is passed along with nome_almoxarifado as the field name. The
    // responder expects the sort arrow on that field's column.
    dialogo.Open(q->statementText(), 2, 1, 1, pgWordSearch, QStringLiteral("nome_almoxarifado"));
    EXPECT_TRUE(viu);
}

TEST_F(Colunas, TheSortArrowShowsTheColumnTheStatementIsOrderedBy) {
    QHeaderView* titulos = grade->horizontalHeader();
    q->open();
    // The fixture's statement has no ORDER BY, so no arrow is shown until a column is sorted.
    EXPECT_FALSE(titulos->isSortIndicatorShown());

    OrdenaColuna(grade.get(), coluna("codigo"));
    EXPECT_TRUE(titulos->isSortIndicatorShown());
    EXPECT_EQ(titulos->sortIndicatorSection(), coluna("codigo"));
    EXPECT_EQ(titulos->sortIndicatorOrder(), Qt::AscendingOrder);

    // " DESC" is appended to the statement that OrdenaColuna left, which the test expects to end
    // in the codigo term. On reopening, the arrow reads the direction from the new text.
    q->setSql(q->statementText() + QStringLiteral(" DESC"));
    q->open();
    EXPECT_EQ(titulos->sortIndicatorSection(), coluna("codigo"));
    EXPECT_EQ(titulos->sortIndicatorOrder(), Qt::DescendingOrder);

    // An ORDER BY on an expression names no column, so the arrow is hidden rather than left on
    // codigo.
    q->setSql(QStringLiteral("select 1 as codigo, 'A' as nome order by upper('A')"));
    q->open();
    EXPECT_FALSE(titulos->isSortIndicatorShown());
}

struct CasoOrdem {
    const char* sql;
    std::optional<OrdemConsulta> ordem;
};

TEST(OrdemConsulta, FirstTermOfTheStatementsOwnOrderBy) {
    // Only the outermost ORDER BY counts, and only its first term. Quotes and table prefixes are
    // stripped, and DESC makes it descending. Text inside string literals or comments is ignored.
    // An expression or a position gives nothing, and NULLS FIRST does not change the direction.
    const CasoOrdem casos[] = {
        {"select * from t", std::nullopt},
        {"select * from t\n/* Clausula ORDER BY */", std::nullopt},
        {"SELECT * FROM (select * from t order by a) X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" "
         "ASC /* ORDER ASC */, CODIGO",
         OrdemConsulta{"NOME", false}},
        {"SELECT * FROM (select * from t order by a) X", std::nullopt},
        {"SELECT * FROM ( s ) X where (\"A\" = 1)/* Clausula ORDER BY */ order by CODIGO,\"NOME\" "
         "desc",
         OrdemConsulta{"CODIGO", false}},
        {"select * from t order by \"NOME\" desc", OrdemConsulta{"NOME", true}},
        {"select * from t order by X.\"Código\" DESC /* ORDER DESC */",
         OrdemConsulta{"Código", true}},
        {"select * from t order by m.nome", OrdemConsulta{"nome", false}},
        {"select 'order by x' from t", std::nullopt},
        {"select * from t order by upper(nome)", std::nullopt},
        {"select * from t order by 2", std::nullopt},
        {"select * from t order by nome nulls first", OrdemConsulta{"nome", false}},
    };
    for (const CasoOrdem& c : casos) {
        SCOPED_TRACE(c.sql);
        const auto ordem = ordemDaConsulta(QString::fromUtf8(c.sql));
        // This is an ASSERT, so a mismatch ends the test. After it, ordem and c.ordem both hold a
        // value or both are empty, which lets the lines below dereference c.ordem.
        ASSERT_EQ(ordem.has_value(), c.ordem.has_value());
        if (!ordem) continue;
        EXPECT_EQ(ordem->coluna, c.ordem->coluna);
        EXPECT_EQ(ordem->decrescente, c.ordem->decrescente);
    }
}

} // namespace
