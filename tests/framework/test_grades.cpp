// Grids beyond the read-only list: several selected rows, a check column that
// is never written, row and column colours, columns changed at run time, a
// grid edited in place with a lookup in a cell, memo cells with their pop-up
// and check columns shown in words.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/CabecalhoBandas.h"
#include "framework/DBGrid.h"
#include "framework/EditorMemo.h"
#include "framework/GradeEditavel.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;

namespace {

class Grades : public ::testing::Test {
protected:
    // Creates and fills the three tables once per test program. std::exchange returns the old flag
    // and sets it, so the later suites that inherit this setup (GradeDeTextos, GradeEmEdicao) skip
    // it; a second CREATE TABLE without IF NOT EXISTS would otherwise fail.
    static void SetUpTestSuite() {
        static bool criadas = false;
        if (std::exchange(criadas, true)) return;
        test::adminExec(QStringLiteral(
            "CREATE TABLE public.grade_item (codigo numeric(6) PRIMARY KEY, nome varchar(40), "
            "ativo numeric(1), sel numeric(1))"));
        // Items 2 and 5 have ativo 0 and items 2 and 4 start with sel 1. This gives the colour,
        // check and marking tests both kinds of row.
        test::adminExec(QStringLiteral(
            "INSERT INTO public.grade_item VALUES (1, 'ALFA', 1, 0), (2, 'BETA', 0, 1), "
            "(3, 'GAMA', 1, 0), (4, 'DELTA', 1, 1), (5, 'EPSILON', 0, 0)"));
        test::adminExec(QStringLiteral(
            "CREATE TABLE public.grade_linha (id numeric(6) PRIMARY KEY, codigo_item numeric(6), "
            "nome_item varchar(40))"));
        // Row 10 has no item yet and row 20 points to item 1, which the cell editor tests expect
        // to read back as the text "1".
        test::adminExec(QStringLiteral(
            "INSERT INTO public.grade_linha VALUES (10, NULL, NULL), (20, 1, 'ALFA')"));
        test::adminExec(QStringLiteral(
            "CREATE TABLE public.grade_obs (id numeric(6) PRIMARY KEY, observacao text, "
            "aplicar numeric(1), ativo char(1))"));
        // Row 1 mixes \n and \r\n line breaks for the memo tests. Row 3 is all NULL, and row 4
        // holds aplicar 2 and a lower-case 's', for the check-word tests.
        test::adminExec(
            QStringLiteral("INSERT INTO public.grade_obs VALUES (1, E'Primeira linha\\nsegunda "
                           "linha\\r\\nterceira', 1, 'S'), "
                           "(2, 'Curta', 0, 'N'), (3, NULL, NULL, NULL), (4, 'Outra', 2, 's')"));
        // The tables are made through test::adminExec, while the fixture reads and writes through
        // the session database, so each table is opened to every role.
        test::adminExec(QStringLiteral("GRANT ALL ON public.grade_obs TO PUBLIC"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.grade_item TO PUBLIC"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.grade_linha TO PUBLIC"));
    }

    // The grid is bound to its source before open(). With pageSize 2 the open fetches only the
    // first page, so actions that reach codes 3 to 5 must fetch the rest themselves.
    void SetUp() override {
        db = test::sessionDatabase();
        itens = std::make_unique<db::Query>(db.get());
        itens->setSql(QStringLiteral(
            "select codigo, nome, ativo, sel from public.grade_item order by codigo"));
        itens->pageSize = 2; // the grid's actions must reach rows not fetched yet
        fonte = std::make_unique<db::DataSource>(itens.get());
        grade = std::make_unique<DBGrid>();
        grade->setDataSource(fonte.get());
        itens->open();
    }

    // Turns grid row numbers into the codigo values of those rows, so expectations are written by
    // item code. For example, rows {0, 2} give {1, 3} under "order by codigo".
    QList<int> codigos(const QList<int>& linhas) const {
        QList<int> lista;
        const int c = itens->fieldByName(QStringLiteral("codigo")).index();
        for (int linha : linhas)
            lista << itens->valueAt(linha, c).toInt();
        return lista;
    }

    // Reads through the grid's model, not the query, so check state, colours and shown text come
    // from the grid's own mapping of each cell.
    QVariant celula(int linha, int coluna, int papel = Qt::DisplayRole) const {
        return grade->model()->index(linha, coluna).data(papel);
    }

    // Members are destroyed in reverse order: the grid goes first, then its source, then the
    // query, and the database last.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> itens;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<DBGrid> grade;
};

// Answers Ok to every message, for tests that only count and inspect what was shown.
QMessageBox::StandardButton respondeOk(Mensagem&) {
    return QMessageBox::Ok;
}

// Select-all must reach rows not fetched yet. exatamenteUmaSelecionada shows its text as
// information whenever the selection is not exactly one row, with five rows and with none alike.
TEST_F(Grades, SelectAllItemReachesEveryRowAndTheOneRowCheckSpeaksUp) {
    grade->setSelecaoMultipla(true);
    QAction* tudo = grade->criaItemSelecionaTudo(QStringLiteral("Selecciona&r Tudo"));
    EXPECT_TRUE(grade->actions().contains(tudo));
    EXPECT_EQ(grade->contextMenuPolicy(), Qt::ActionsContextMenu);

    // Each test here reads mensagensExibidas() as holding only the messages shown while its
    // current responder scope is alive.
    EscopoRespondedor r(respondeOk);
    tudo->trigger();
    // Only codes 1 and 2 were fetched by open(), yet all five codes come back selected.
    EXPECT_EQ(codigos(grade->linhasSelecionadas()), (QList<int>{1, 2, 3, 4, 5}));
    // The field is named in upper case here and in lower case below, and both resolve.
    EXPECT_EQ(grade->valoresSelecionados(QStringLiteral("CODIGO")).size(), 5);
    // Five rows is not exactly one, so the call returns false and shows its text once.
    EXPECT_FALSE(grade->exatamenteUmaSelecionada(QStringLiteral("Selecione um registro!!!")));
    ASSERT_EQ(mensagensExibidas().size(), 1);
    EXPECT_EQ(mensagensExibidas().at(0).texto, QStringLiteral("Selecione um registro!!!"));
    EXPECT_EQ(mensagensExibidas().at(0).icone, Icone::Informacao);

    // An empty selection fails the same way and adds a second message.
    grade->clearSelection();
    EXPECT_FALSE(grade->exatamenteUmaSelecionada(QStringLiteral("Selecione um registro!!!")));
    EXPECT_EQ(mensagensExibidas().size(), 2);

    // Row 2 is code 3. A single row passes without a message, and selecting it moves the query's
    // current record there too.
    grade->selectRow(2);
    EXPECT_TRUE(grade->exatamenteUmaSelecionada(QStringLiteral("Selecione um registro!!!")));
    EXPECT_EQ(mensagensExibidas().size(), 2);
    EXPECT_EQ(grade->valoresSelecionados(QStringLiteral("codigo")),
              (QVariantList{itens->valueAt(2, 0)}));
    EXPECT_EQ(itens->recNo(), 2);
}

// A list longer than the guard's limit is read whole only when the user agrees,
// and the reading can be stopped.
TEST_F(Grades, SelectingAllOfAHugeListAsksFirstAndCanBeDeclined) {
    // IF NOT EXISTS lets the table survive reruns. Its 100001 rows are read a page of 100 at a
    // time, so the grid must ask before fetching all of them.
    test::adminExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.grade_enorme AS"
                                   " SELECT g AS codigo FROM generate_series(1, 100001) g"));
    test::adminExec(QStringLiteral("GRANT SELECT ON public.grade_enorme TO PUBLIC"));
    itens->setSql(QStringLiteral("select codigo from public.grade_enorme order by codigo"));
    itens->orderKey = {QStringLiteral("codigo")};
    itens->pageSize = 100;
    itens->open();
    grade->setSelecaoMultipla(true);

    {
        // Declining: the question quotes the row count with a dot as thousands separator, and it
        // uses the question icon.
        EscopoRespondedor r([](Mensagem&) { return QMessageBox::No; });
        grade->selecionaTudo();
        ASSERT_EQ(mensagensExibidas().size(), 1);
        EXPECT_TRUE(mensagensExibidas().at(0).texto.contains(QStringLiteral("100.001 registros")));
        EXPECT_EQ(mensagensExibidas().at(0).icone, Icone::Pergunta);
    }
    // After the refusal nothing beyond the first page was fetched, and at most the current row is
    // selected.
    EXPECT_EQ(itens->fetchedCount(), 100);
    EXPECT_LE(grade->linhasSelecionadas().size(), 1);

    {
        // Agreeing fetches every row and selects each one.
        EscopoRespondedor r([](Mensagem&) { return QMessageBox::Yes; });
        grade->selecionaTudo();
    }
    EXPECT_EQ(itens->fetchedCount(), 100001);
    EXPECT_EQ(grade->linhasSelecionadas().size(), 100001);
}

// The check column's marks live in the grid. They start from the field values, but clicks, invert,
// mark-all and unmark-all never write to the query.
TEST_F(Grades, CheckColumnMarksRowsWithoutTouchingTheQuery) {
    grade->setColunaMarca(QStringLiteral("SEL"));
    // sel is the fourth field of the select list, so its column is 3.
    const int sel = 3;
    EXPECT_TRUE(grade->model()->flags(grade->model()->index(0, sel)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grade->model()->flags(grade->model()->index(0, 1)) & Qt::ItemIsUserCheckable);
    // Row 1 is code 2, with sel 1: the cell is checked and shows no text.
    EXPECT_EQ(celula(1, sel, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(celula(1, sel).toString().isEmpty());

    // A click on the box, as the delegate sends it.
    grade->model()->setData(grade->model()->index(0, sel), Qt::Checked, Qt::CheckStateRole);

    // One step of the marking sequence: a label for failures, the action to run, and the codes
    // expected marked afterwards.
    struct Caso {
        const char* acao;
        std::function<void()> faz;
        QList<int> marcados; // by code
    };
    // The steps run in order, each on the result of the one before. The click gave {1, 2, 4}, so
    // invert gives {3, 5}; all gives 1 to 5; none gives {}; and inverting the empty set gives all
    // five again.
    const std::vector<Caso> casos = {
        {"clicked", [] {}, {1, 2, 4}},
        {"invert", [&] { grade->inverteMarcas(); }, {3, 5}},
        {"select all", [&] { grade->marcaTodas(); }, {1, 2, 3, 4, 5}},
        {"unselect all", [&] { grade->desmarcaTodas(); }, {}},
        {"invert again", [&] { grade->inverteMarcas(); }, {1, 2, 3, 4, 5}},
    };
    for (const Caso& caso : casos) {
        caso.faz();
        EXPECT_EQ(codigos(grade->linhasMarcadas()), caso.marcados) << caso.acao;
    }
    // By now all five rows are fetched, yet no update is pending, the query is still browsing, and
    // row 0's sel is still 0.
    EXPECT_EQ(itens->fetchedCount(), 5);
    EXPECT_FALSE(itens->updatesPending());
    EXPECT_EQ(itens->state(), db::DataSetState::Browse);
    EXPECT_EQ(itens->valueAt(0, sel).toInt(), 0);

    // Reading the rows again starts from their values.
    itens->close();
    itens->open();
    itens->fetchAll();
    EXPECT_EQ(codigos(grade->linhasMarcadas()), (QList<int>{2, 4}));

    // On a read-only grid setData on the check is refused, and row 0 stays unmarked.
    grade->setReadOnly(true);
    EXPECT_FALSE(
        grade->model()->setData(grade->model()->index(0, sel), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(grade->marcada(0));
}

// Cancelling a new row removes it under the grid: the query, not the grid,
// says which row is current then.
TEST_F(Grades, CancelledNewRowLeavesTheGridOnTheQuerysRow) {
    // An appended row lands at index 5, after the five fetched rows, wherever the cursor was.
    // After cancel the grid's current row must follow the query back to the row it left.
    grade->show();
    // All rows are fetched first, so the new row always sits at index 5.
    itens->fetchAll();
    int postagens = 0; // a cancel never posts the row it drops
    // Counts every post attempt; the test ends by requiring zero.
    itens->beforePost = [&](db::Query&) { ++postagens; };
    // Row 4 sits just before the new row and row 1 does not. Checking both shows the grid follows
    // the query rather than stepping back to a neighbour.
    for (const int antes : {4, 1}) {
        itens->moveTo(antes);
        itens->append();
        ASSERT_EQ(grade->currentIndex().row(), 5);
        itens->fieldByName(QStringLiteral("codigo")).setValue(9);
        itens->cancel();
        EXPECT_EQ(itens->state(), db::DataSetState::Browse) << antes;
        EXPECT_EQ(itens->fetchedCount(), 5) << antes;
        EXPECT_FALSE(itens->updatesPending()) << antes;
        EXPECT_EQ(itens->recNo(), antes);
        EXPECT_EQ(grade->currentIndex().row(), antes);
    }
    EXPECT_EQ(postagens, 0);
}

// The grid goes with its source to another dataset and leaves the old one; a
// source destroyed first leaves it on the query it showed until it is reset.
TEST_F(Grades, GridFollowsItsSourceToAnotherDatasetAndOutlivesTheSource) {
    grade->show();
    db::Query obs(db.get());
    obs.setSql(QStringLiteral("select id, observacao from public.grade_obs order by id"));
    obs.open();
    // Rebinding the source's dataset takes the grid to obs: four rows, id 4 last, and the current
    // row tracks obs.
    fonte->setDataSet(&obs);
    ASSERT_EQ(grade->model()->rowCount(), 4);
    EXPECT_EQ(celula(3, 0).toString(), QStringLiteral("4"));
    obs.moveTo(2);
    EXPECT_EQ(grade->currentIndex().row(), 2);

    // Moving and closing the old item query no longer affects the grid.
    itens->moveTo(1);
    itens->close();
    EXPECT_EQ(grade->model()->rowCount(), 4);
    EXPECT_EQ(grade->currentIndex().row(), 2);

    // Destroying the source clears the grid's pointer to it, yet the grid still follows obs
    // closing and opening.
    fonte.reset();
    EXPECT_EQ(grade->dataSource(), nullptr);
    obs.close();
    EXPECT_EQ(grade->model()->rowCount(), 0);
    obs.open();
    EXPECT_EQ(grade->model()->rowCount(), 4);

    // An explicit null source detaches the grid from obs as well, so reopening obs shows nothing.
    grade->setDataSource(nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 0);
    obs.close();
    obs.open();
    EXPECT_EQ(grade->model()->rowCount(), 0);
}

TEST_F(Grades, InactiveRowsInRedAndOddColumnsTinted) {
    // The callback gets the query and a row number. Rows whose ativo is not 1, codes 2 and 5,
    // count as inactive.
    grade->setLinhaInativa([](db::Query& q, int linha) {
        return q.valueAt(linha, q.fieldByName(QStringLiteral("ativo")).index()).toInt() != 1;
    });
    grade->setColunasAlternadas();
    itens->fetchAll();
    // Column 2 is ativo. Inactive rows draw in red and active rows return an invalid QColor,
    // meaning no colour of the grid's own.
    for (int linha = 0; linha < itens->fetchedCount(); ++linha) {
        const bool inativa = itens->valueAt(linha, 2).toInt() != 1;
        EXPECT_EQ(celula(linha, 0, Qt::ForegroundRole).value<QColor>(),
                  inativa ? QColor(Qt::red) : QColor())
            << linha;
    }
    // The grid sets white as the highlighted text colour.
    EXPECT_EQ(grade->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    // Only the odd column 1 gets the tint; columns 0 and 2 return no background.
    EXPECT_FALSE(celula(0, 0, Qt::BackgroundRole).isValid());
    EXPECT_EQ(celula(0, 1, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 225));
    EXPECT_FALSE(celula(0, 2, Qt::BackgroundRole).isValid());

    // A row colour of the window's own wins over the tint.
    grade->setEstiloLinha([](int linha, EstiloLinha& e) {
        if (linha == 0) e.fundo = Qt::green;
    });
    EXPECT_EQ(celula(0, 1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
}

TEST_F(Grades, ColumnsChangeFieldTitleVisibilityAndWidthAtRunTime) {
    // Designated initialisers: only the first column is given a width, 80.
    grade->defineColunas(
        {{.campo = QStringLiteral("codigo"), .titulo = QStringLiteral("Material"), .largura = 80},
         {.campo = QStringLiteral("nome"), .titulo = QStringLiteral("Nome")},
         {.campo = QStringLiteral("ativo"), .titulo = QStringLiteral("Ativo")},
         {.campo = QStringLiteral("sel"), .titulo = QStringLiteral("Sel")}});
    auto titulo = [&](int c) { return grade->model()->headerData(c, Qt::Horizontal).toString(); };

    // Column 0 now shows nome under a new title but keeps its width of 80, so the width belongs to
    // the position, not to the field.
    grade->setCampoDaColuna(0, QStringLiteral("nome"), QStringLiteral("Produto"));
    EXPECT_EQ(titulo(0), QStringLiteral("Produto"));
    EXPECT_EQ(celula(0, 0).toString(), QStringLiteral("ALFA"));
    EXPECT_EQ(grade->columnWidth(0), 80);

    grade->setTituloDaColuna(1, QStringLiteral("Conta Contábil"));
    EXPECT_EQ(titulo(1), QStringLiteral("Conta Contábil"));

    // Hiding a column this way removes it from the model. Three columns are left, and position 1
    // now maps to ativo.
    grade->setColunaVisivel(1, false);
    EXPECT_EQ(grade->model()->columnCount(), 3);
    EXPECT_EQ(grade->campoDaColuna(1)->fieldName().toLower(), QStringLiteral("ativo"));

    // Width 0 keeps the column where it is, so later changes by position still hold.
    grade->setLarguraDaColuna(2, 0);
    // Positions 2 here and 1 in setColunaVisivel count the defined columns, hidden ones included.
    // Defined column 2 is ativo, which now shows as view column 1, and that is the column hidden.
    EXPECT_EQ(grade->model()->columnCount(), 3);
    EXPECT_TRUE(grade->isColumnHidden(1));
    // Bringing back defined column 1 puts it at view column 1 again, which pushes ativo to view
    // column 2, still hidden.
    grade->setColunaVisivel(1, true);
    EXPECT_FALSE(grade->isColumnHidden(1));
    EXPECT_TRUE(grade->isColumnHidden(2));
    // A non-zero width on defined column 2 shows ativo again at 50.
    grade->setLarguraDaColuna(2, 50);
    EXPECT_FALSE(grade->isColumnHidden(2));
    EXPECT_EQ(grade->columnWidth(2), 50);
}

TEST_F(Grades, BandsSpanTheirColumnsAndFollowTheirWidths) {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    // Reparenting hands the grid to janela. The guard, declared after janela, runs first and takes
    // it back so janela's destructor does not delete a widget the unique_ptr still owns.
    grade->setParent(&janela);
    const auto devolve = qScopeGuard([&] { grade->setParent(nullptr); }); // the fixture owns it
    // Two bands of two columns each: "Material" over columns 0-1 and "Aplicar" over 2-3. The band
    // header is owned by janela.
    auto* bandas = new CabecalhoBandas(
        grade.get(), {{QStringLiteral("Material"), 2}, {QStringLiteral("Aplicar"), 2}}, &janela);
    layout->addWidget(bandas);
    layout->addWidget(grade.get());
    janela.resize(600, 300);
    janela.show();
    // Events are processed so the layout and header geometry are final before positions are
    // measured.
    QApplication::processEvents();

    // The band's edges are those of its first and last column titles.
    auto bordaDoTitulo = [&](int c) {
        return grade->horizontalHeader()
            ->mapTo(&janela, QPoint(grade->horizontalHeader()->sectionViewportPosition(c), 0))
            .x();
    };
    // QRect::right() is left + width - 1, hence the + 1 when matching the band's right edge to the
    // last column's right edge.
    auto confere = [&](int banda, int primeira, int ultima) {
        const QRect r = bandas->retanguloDaBanda(banda);
        EXPECT_EQ(bandas->mapTo(&janela, r.topLeft()).x(), bordaDoTitulo(primeira)) << banda;
        EXPECT_EQ(bandas->mapTo(&janela, r.topRight()).x() + 1,
                  bordaDoTitulo(ultima) + grade->columnWidth(ultima))
            << banda;
    };
    confere(0, 0, 1);
    confere(1, 2, 3);
    // Widening column 0 by 40 moves band 0's right edge and all of band 1.
    grade->setColumnWidth(0, grade->columnWidth(0) + 40);
    confere(0, 0, 1);
    confere(1, 2, 3);
    // With column 1 hidden, band 0 shrinks to column 0 alone.
    grade->setColumnHidden(1, true);
    confere(0, 0, 0);

    bandas->hide();
    EXPECT_FALSE(bandas->isVisible());
}

// Observations in memo cells and two check columns, over cached rows.
class GradeDeTextos : public Grades {
protected:
    // Adds a second query over grade_obs with cached updates. Edits are posted into the query's
    // cache and reach the table only through applyUpdates, using the UPDATE keyed by the row's old
    // id.
    void SetUp() override {
        Grades::SetUp();
        obs = std::make_unique<db::Query>(db.get());
        obs->setSql(QStringLiteral(
            "select id, observacao, aplicar, ativo from public.grade_obs order by id"));
        upd.modifySql = {QStringLiteral("update public.grade_obs set observacao = :observacao, "
                                        "aplicar = :aplicar, ativo = :ativo where id = :OLD_id")};
        obs->updateObject = &upd;
        fonteObs = std::make_unique<db::DataSource>(obs.get());
        grdObs = std::make_unique<DBGrid>(nullptr, QStringLiteral("Grid_Formula"));
        grdObs->setDataSource(fonteObs.get());
        grdObs->defineColunas(
            {{.campo = QStringLiteral("id"), .titulo = QStringLiteral("Id")},
             {.campo = QStringLiteral("observacao"), .titulo = QStringLiteral("Observação EFD")},
             {.campo = QStringLiteral("aplicar"), .titulo = QStringLiteral(" Aplicar ")},
             {.campo = QStringLiteral("ativo"), .titulo = QStringLiteral("Ativo")}});
        obs->open();
    }

    // Reads the cached value in obs, which may hold changes not yet applied.
    QVariant valor(int linha, const char* campo) const {
        return obs->valueAt(linha, obs->fieldByName(QString::fromLatin1(campo)).index());
    }
    // Uses its own connection, so it sees only what was committed to the table.
    QString committed(int id, const char* coluna) const {
        auto outra = test::connect();
        return outra
            ->exec(QStringLiteral("select %1 from public.grade_obs where id = %2")
                       .arg(QString::fromLatin1(coluna))
                       .arg(id))
            .value(0, 0)
            .toString();
    }

    std::unique_ptr<db::Query> obs;
    db::UpdateSql upd;
    std::unique_ptr<db::DataSource> fonteObs;
    std::unique_ptr<DBGrid> grdObs;
};

// The memo cell shows one line. The pop-up shows the whole text and writes only when neither the
// grid nor the column is read-only and the answer is Ok.
TEST_F(GradeDeTextos, MemoCellShowsOneLineAndThePopUpTheWholeTextWritingOnlyWhereEditable) {
    grdObs->resize(600, 200);
    grdObs->show();
    QApplication::processEvents();
    // The original text of row 0, checked at the end to show that each case left it unchanged.
    const QString inteiro = valor(0, "observacao").toString();
    // Both \n and \r\n breaks show as single spaces in the cell.
    grdObs->setColunaMemo(QStringLiteral("observacao"));
    EXPECT_EQ(grdObs->model()->index(0, 1).data().toString(),
              QStringLiteral("Primeira linha segunda linha terceira"));
    // The editor shows line breaks its own way.
    auto comoMostrado = [](QString t) {
        // Stored \r\n comes back from the editor as \n.
        return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };

    enum class Abre { DuploClique, F2, Enter };
    // Each case gives read-only flags for the grid and the column, the way the pop-up is opened,
    // the pop-up's answer and whether the text must change. Only the last two cases write.
    const struct {
        const char* nome;
        bool gradeSomenteLeitura;
        bool colunaSomenteLeitura;
        Abre abre;
        QMessageBox::StandardButton resposta;
        bool grava;
    } casos[] = {
        {"read-only grid", true, false, Abre::DuploClique, QMessageBox::Ok, false},
        {"read-only column", false, true, Abre::F2, QMessageBox::Ok, false},
        {"cancelled", false, false, Abre::Enter, QMessageBox::Cancel, false},
        {"editable, double click", false, false, Abre::DuploClique, QMessageBox::Ok, true},
        {"editable, F2", false, false, Abre::F2, QMessageBox::Ok, true},
    };
    // Counts the grid's duploClique signal, which a double click on a memo cell must not emit.
    int duplos = 0;
    QObject::connect(grdObs.get(), &DBGrid::duploClique, [&] { ++duplos; });
    const QString novo = QStringLiteral("Texto novo\nsegunda linha");
    for (const auto& c : casos) {
        // setColunaMemo is called again with the case's read-only flag, and the field name in
        // upper case still resolves.
        grdObs->setReadOnly(c.gradeSomenteLeitura);
        grdObs->setColunaMemo(QStringLiteral("OBSERVACAO"), c.colunaSomenteLeitura);
        // Each case starts on column 0, so the mouse or key path has to reach the memo cell
        // itself.
        grdObs->setCurrentIndex(grdObs->model()->index(0, 0));
        const QString antes = valor(0, "observacao").toString();
        QString visto;
        bool somenteLeitura = false;
        int largura = 0;
        // The pop-up arrives as the message's window. The responder records its text, read-only
        // state and width, checks its title is the column title, types "Texto novo", Return,
        // "segunda linha" (the value novo) and gives the case's answer. Any other window is
        // cancelled.
        EscopoRespondedor r([&](Mensagem& m) {
            auto* editor = dynamic_cast<EditorMemo*>(m.janela);
            if (!editor) return QMessageBox::Cancel;
            visto = editor->Memo->toPlainText();
            somenteLeitura = editor->Memo->isReadOnly();
            largura = editor->width();
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Observação EFD")) << c.nome;
            editor->Memo->selectAll();
            QTest::keyClicks(editor->Memo, QStringLiteral("Texto novo"));
            QTest::keyClick(editor->Memo, Qt::Key_Return);
            QTest::keyClicks(editor->Memo, QStringLiteral("segunda linha"));
            return c.resposta;
        });
        // This local celula hides the fixture's celula() method for the rest of the loop body.
        const QModelIndex celula = grdObs->model()->index(0, 1);
        switch (c.abre) {
        case Abre::DuploClique:
            QTest::mouseDClick(grdObs->viewport(), Qt::LeftButton, {},
                               grdObs->visualRect(celula).center());
            break;
        case Abre::F2:
        case Abre::Enter:
            grdObs->setCurrentIndex(celula);
            QTest::keyClick(grdObs.get(), c.abre == Abre::F2 ? Qt::Key_F2 : Qt::Key_Return);
            break;
        }
        // Each way of opening shows exactly one pop-up.
        ASSERT_EQ(mensagensExibidas().size(), 1) << c.nome;
        EXPECT_EQ(visto, comoMostrado(antes)) << c.nome;
        EXPECT_EQ(somenteLeitura, c.gradeSomenteLeitura || c.colunaSomenteLeitura) << c.nome;
        EXPECT_EQ(largura, 660) << c.nome;
        // Only an accepted edit on a writable cell changes the text. It is posted into the cache
        // at once, so the query is back in Browse with an update pending.
        EXPECT_EQ(valor(0, "observacao").toString(), c.grava ? novo : antes) << c.nome;
        EXPECT_EQ(obs->updatesPending(), c.grava) << c.nome;
        EXPECT_EQ(obs->state(), db::DataSetState::Browse) << c.nome;
        // Dropping the cached change lets the next case start from the same text.
        if (c.grava) obs->cancelUpdates();
    }
    EXPECT_EQ(duplos, 0); // a double click on a memo cell is the memo's
    EXPECT_EQ(valor(0, "observacao").toString(), inteiro);

    // What the pop-up wrote is what the save writes.
    EscopoRespondedor r([](Mensagem& m) {
        static_cast<EditorMemo*>(m.janela)->Memo->setPlainText(QStringLiteral("Gravada"));
        return QMessageBox::Ok;
    });
    // Row 2 is id 3, whose text is NULL; the pop-up must still open and write.
    grdObs->setCurrentIndex(grdObs->model()->index(2, 1)); // a null text
    // Opens the pop-up on the current cell and returns true here, on the memo column. On column 0
    // below it returns false and opens nothing.
    ASSERT_TRUE(grdObs->editaMemoAtual());
    // The cached change is applied inside a transaction, and commitUpdates comes after the commit,
    // clearing the cache only once the rows are stored.
    db::Transaction t(*db);
    obs->applyUpdates();
    t.commit();
    obs->commitUpdates();
    // Another connection sees the new text for id 3 and the untouched original for id 1.
    EXPECT_EQ(committed(3, "observacao"), QStringLiteral("Gravada"));
    EXPECT_EQ(committed(1, "observacao"), inteiro);

    // Elsewhere F2 and the double click are the grid's own.
    grdObs->setCurrentIndex(grdObs->model()->index(0, 0));
    EXPECT_FALSE(grdObs->editaMemoAtual());
    QTest::mouseDClick(grdObs->viewport(), Qt::LeftButton, {},
                       grdObs->visualRect(grdObs->model()->index(1, 0)).center());
    // Off the memo column the double click is the grid's own and emits duploClique. The message
    // count stays at the one pop-up from this responder scope.
    EXPECT_EQ(duplos, 1);
    EXPECT_EQ(mensagensExibidas().size(), 1);
}

TEST_F(GradeDeTextos, CheckColumnsShowTheirValuesInWordsAndSpaceWritesTheOtherValue) {
    // aplicar uses the default values: 1 marks, while 0, NULL and 2 show as unmarked. ativo uses
    // 'S'/'N', and the lower-case 's' in row 3 also shows as marked.
    grdObs->setColunaMarcado(QStringLiteral("aplicar"));
    grdObs->setColunaMarcado(QStringLiteral("ATIVO"), QStringLiteral("S"), QStringLiteral("N"));
    // Positions of aplicar and ativo in the columns defined by the fixture.
    const int aplicar = 2, ativo = 3;
    const struct {
        int linha;
        const char* aplicar; // as shown
        const char* ativo;
    } mostrados[] = {
        {0, "Marcado", "Marcado"},       // 1, 'S'
        {1, "Desmarcado", "Desmarcado"}, // 0, 'N'
        {2, "Desmarcado", "Desmarcado"}, // null, null
        {3, "Desmarcado", "Marcado"},    // 2, 's'
    };
    // Every cell shows its word, a matching check state and the user-checkable flag.
    for (const auto& m : mostrados) {
        for (const auto& [coluna, texto] :
             {std::pair{aplicar, m.aplicar}, std::pair{ativo, m.ativo}}) {
            const QModelIndex i = grdObs->model()->index(m.linha, coluna);
            EXPECT_EQ(i.data().toString(), QString::fromLatin1(texto)) << m.linha << " " << coluna;
            EXPECT_EQ(i.data(Qt::CheckStateRole).toInt(),
                      texto[0] == 'M' ? Qt::Checked : Qt::Unchecked);
            EXPECT_TRUE(grdObs->model()->flags(i) & Qt::ItemIsUserCheckable);
        }
    }

    // Shown so key clicks reach the grid.
    grdObs->show();
    auto espaco = [&](int linha, int coluna) {
        grdObs->setCurrentIndex(grdObs->model()->index(linha, coluna));
        QTest::keyClick(grdObs.get(), Qt::Key_Space);
    };
    // The taps run in order. Row 2's aplicar goes NULL → 1 → 0. Row 3's 2, shown unmarked, becomes
    // 1. ativo writes 'S' and 'N'.
    const struct {
        int linha, coluna;
        QVariant gravado;
        const char* mostrado;
    } toques[] = {
        {2, aplicar, 1, "Marcado"}, // null marks
        {2, aplicar, 0, "Desmarcado"},
        {3, aplicar, 1, "Marcado"}, // any other value marks too
        {1, ativo, QStringLiteral("S"), "Marcado"},
        {0, ativo, QStringLiteral("N"), "Desmarcado"},
    };
    for (const auto& t : toques) {
        espaco(t.linha, t.coluna);
        const QModelIndex i = grdObs->model()->index(t.linha, t.coluna);
        // EditRole gives the stored value and DisplayRole the word. Browse after each tap shows
        // the change was posted into the cache at once.
        EXPECT_EQ(i.data(Qt::EditRole).toString(), t.gravado.toString())
            << t.linha << " " << t.coluna;
        EXPECT_EQ(i.data().toString(), QString::fromLatin1(t.mostrado))
            << t.linha << " " << t.coluna;
        EXPECT_EQ(obs->state(), db::DataSetState::Browse);
    }
    // All taps are pending in the cache; cancelling them restores the fixture's values.
    EXPECT_TRUE(obs->updatesPending());
    obs->cancelUpdates();

    // Read-only grid or column: shown, never changed.
    grdObs->setColunaMarcado(QStringLiteral("ATIVO"), QStringLiteral("S"), QStringLiteral("N"),
                             true);
    espaco(0, ativo);
    EXPECT_FALSE(grdObs->model()->flags(grdObs->model()->index(0, ativo)) &
                 Qt::ItemIsUserCheckable);
    // With the whole grid read-only, space on aplicar leaves row 0's 1 as it was.
    grdObs->setReadOnly(true);
    espaco(0, aplicar);
    EXPECT_EQ(valor(0, "aplicar").toInt(), 1);
    EXPECT_EQ(valor(0, "ativo").toString(), QStringLiteral("S"));
    EXPECT_FALSE(obs->updatesPending());
}

// The lines of a record, whose item code is edited in place.
class GradeEmEdicao : public Grades {
protected:
    // Adds a cached-update query over grade_linha, a grid on it and an editor in which only
    // codigo_item is edited in place.
    void SetUp() override {
        Grades::SetUp();
        linhas = std::make_unique<db::Query>(db.get());
        linhas->setSql(QStringLiteral(
            "select id, codigo_item, nome_item from public.grade_linha order by id"));
        upd.modifySql = {QStringLiteral("update public.grade_linha set codigo_item = :codigo_item, "
                                        "nome_item = :nome_item where id = :OLD_id")};
        linhas->updateObject = &upd;
        fonteLinhas = std::make_unique<db::DataSource>(linhas.get());
        lista = std::make_unique<DBGrid>(nullptr, QStringLiteral("grdLinhas"));
        lista->setDataSource(fonteLinhas.get());
        linhas->open();

        // The lookup counts its calls and returns escolha. An invalid QVariant stands for a
        // cancelled lookup, which leaves the cell as it was.
        edicao = new GradeEditavel(lista.get());
        edicao
            ->pesquisa(QStringLiteral("codigo_item"),
                       [this] {
                           ++pesquisas;
                           return escolha;
                       })
            .validacao(QStringLiteral("codigo_item"), [this](db::Query& q, db::Field& codigo) {
                // The description comes from the item; an unknown code is refused.
                itens->fetchAll();
                if (!itens->locate({QStringLiteral("codigo")}, {codigo.value()}))
                    throw db::SilentAbort();
                q.fieldByName(QStringLiteral("nome_item"))
                    .setValue(itens->fieldByName(QStringLiteral("nome")).value());
            });
        // Starts on row 0, column 1, the codigo_item cell.
        lista->setCurrentIndex(lista->model()->index(0, 1));
    }

    QVariant valor(int linha, const char* campo) const {
        return linhas->valueAt(linha, linhas->fieldByName(QString::fromLatin1(campo)).index());
    }

    std::unique_ptr<db::Query> linhas;
    db::UpdateSql upd;
    std::unique_ptr<db::DataSource> fonteLinhas;
    std::unique_ptr<DBGrid> lista;
    GradeEditavel* edicao = nullptr;
    QVariant escolha;
    int pesquisas = 0;
};

// Only codigo_item, which has a lookup and a check, is editable. A read-only grid makes it
// read-only too, and F3 then runs no lookup.
TEST_F(GradeEmEdicao, OnlyDeclaredColumnsAreEditable) {
    auto editavel = [&](int c) {
        return bool(lista->model()->flags(lista->model()->index(0, c)) & Qt::ItemIsEditable);
    };
    EXPECT_FALSE(editavel(0));
    EXPECT_TRUE(editavel(1));
    EXPECT_FALSE(editavel(2));
    lista->setReadOnly(true);
    EXPECT_FALSE(editavel(1));
    escolha = 3;
    QTest::keyClick(lista.get(), Qt::Key_F3);
    EXPECT_EQ(pesquisas, 0);
}

// F3 on codigo_item runs the lookup. Its 3 passes the check, which fills in GAMA, and the row is
// posted into the cache.
TEST_F(GradeEmEdicao, F3LookupFillsTheSiblingColumnAndPostsTheCachedRow) {
    escolha = 3;
    QTest::keyClick(lista.get(), Qt::Key_F3);
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(valor(0, "codigo_item").toInt(), 3);
    EXPECT_EQ(valor(0, "nome_item").toString(), QStringLiteral("GAMA"));
    EXPECT_EQ(linhas->state(), db::DataSetState::Browse);
    EXPECT_TRUE(linhas->updatesPending());

    // A cancelled lookup changes nothing; F3 elsewhere runs none.
    escolha = QVariant();
    QTest::keyClick(lista.get(), Qt::Key_F3);
    EXPECT_EQ(valor(0, "codigo_item").toInt(), 3);
    lista->setCurrentIndex(lista->model()->index(0, 2));
    QTest::keyClick(lista.get(), Qt::Key_F3);
    EXPECT_EQ(pesquisas, 2);
}

// Typing a code into the cell's line editor goes through the same check as the lookup.
TEST_F(GradeEmEdicao, TypedCodeInTheCellEditorIsCheckedAndFillsTheRow) {
    lista->show();
    lista->setCurrentIndex(lista->model()->index(1, 1));
    lista->edit(lista->currentIndex());
    // The cell editor is the QLineEdit named TextoCelula; row 20 shows its item code 1.
    auto* texto = lista->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), QStringLiteral("1"));
    texto->selectAll();
    QTest::keyClicks(texto, QStringLiteral("4"));
    lista->setCurrentIndex(lista->model()->index(1, 2)); // leaving the cell commits it
    // Code 4 passes the check and fills in DELTA.
    EXPECT_EQ(valor(1, "codigo_item").toInt(), 4);
    EXPECT_EQ(valor(1, "nome_item").toString(), QStringLiteral("DELTA"));
    EXPECT_EQ(linhas->state(), db::DataSetState::Browse);

    // An unknown code is refused before the post: the row stays in edit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    lista->setCurrentIndex(lista->model()->index(1, 1));
    lista->edit(lista->currentIndex());
    texto = lista->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
    ASSERT_NE(texto, nullptr);
    texto->selectAll();
    // 99 is none of the item codes 1 to 5.
    QTest::keyClicks(texto, QStringLiteral("99"));
    lista->setCurrentIndex(lista->model()->index(1, 2));
    // The check refused it, so the row stays in Edit. cancel() restores the 4 posted before.
    EXPECT_EQ(linhas->state(), db::DataSetState::Edit);
    linhas->cancel();
    EXPECT_EQ(valor(1, "codigo_item").toInt(), 4);
}

// The cell's lookup button ignores the 99 typed into the editor and takes the lookup's choice, 2,
// which fills in BETA.
TEST_F(GradeEmEdicao, ButtonInTheCellRunsTheLookupInsteadOfTheTypedText) {
    lista->show();
    lista->edit(lista->currentIndex());
    auto* texto = lista->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
    auto* botao = lista->findChild<QToolButton*>(QStringLiteral("BotaoPesquisaCelula"));
    ASSERT_NE(texto, nullptr);
    ASSERT_NE(botao, nullptr);
    QTest::keyClicks(texto, QStringLiteral("99"));
    escolha = 2;
    botao->click();
    // Waits up to 200 steps of 10 ms for the lookup to run after the click, in case it is queued
    // rather than run inside click().
    for (int espera = 0; espera < 200 && pesquisas == 0; ++espera)
        QTest::qWait(10);
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(valor(0, "codigo_item").toInt(), 2);
    EXPECT_EQ(valor(0, "nome_item").toString(), QStringLiteral("BETA"));
    EXPECT_EQ(linhas->state(), db::DataSetState::Browse);
}

// A window whose Enter rule moves through the grid's columns.
class JanelaDeLinhas : public JanelaComBarra {
public:
    // ModoEnter::ColunaDaGrade is given to the base class; the window has no other content of its
    // own.
    JanelaDeLinhas() : JanelaComBarra(nullptr, ModoEnter::ColunaDaGrade) {}
};

// Return in the cell editor commits code 5, which the check completes with EPSILON, and moves to
// the next column.
TEST_F(GradeEmEdicao, EnterInTheCellEditorAcceptsTheValueAndMovesToTheNextCell) {
    JanelaDeLinhas janela;
    (new QVBoxLayout(janela.Corpo))->addWidget(lista.get());
    // The layout reparents the grid into janela.Corpo. The guard, declared after janela, runs
    // first and takes the grid back so janela does not delete it.
    const auto devolve = qScopeGuard([&] { lista->setParent(nullptr); }); // the fixture owns it
    janela.show();
    QApplication::processEvents();
    lista->setCurrentIndex(lista->model()->index(1, 1));
    lista->edit(lista->currentIndex());
    auto* texto = lista->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
    ASSERT_NE(texto, nullptr);
    texto->selectAll();
    QTest::keyClicks(texto, QStringLiteral("5"));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_EQ(lista->currentIndex().column(), 2);
    EXPECT_EQ(valor(1, "nome_item").toString(), QStringLiteral("EPSILON"));
    EXPECT_EQ(linhas->state(), db::DataSetState::Browse);
}

} // namespace
