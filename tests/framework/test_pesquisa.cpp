// The shared lookup dialogs, the title-click sort and the lookup field, against
// the real server, with the dialogs answered by a responder.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace korva;
using ui::pgSingle;
using ui::pgWordSearch;

namespace {

// Statement the dialogs wrap. Its rows are the six pesq_item rows ordered by codigo, and tests
// compare the wrapped SQL against it line for line.
const QString Itens =
    QStringLiteral("select codigo, nome, ativo from public.pesq_item order by codigo");

// Modal runs get what `janela` answers; message boxes get OK.
ui::Respondedor aoAbrir(std::function<QMessageBox::StandardButton()> janela) {
    // janela runs inside the dialog's modal run, so the test body drives the open dialog and its
    // returned button decides how Open ends. A message box gets OK without running janela.
    return [janela = std::move(janela)](ui::Mensagem& m) {
        return m.tipo == ui::Mensagem::Tipo::Janela ? janela() : QMessageBox::Ok;
    };
}

// The dialog runs are filtered out of the recorded messages, so counts and indexes refer to
// message boxes only.
QList<ui::Mensagem> caixasExibidas() {
    QList<ui::Mensagem> caixas;
    for (const ui::Mensagem& m : ui::mensagensExibidas())
        if (m.tipo == ui::Mensagem::Tipo::Caixa) caixas << m;
    return caixas;
}

// fetchAll comes first so fetchedCount covers every row and not just the first page. A set ignores
// order and duplicates. The column defaults to "codigo"; pesq_data passes "id".
std::set<int> codigos(db::Query& q, const QString& coluna = QStringLiteral("codigo")) {
    std::set<int> lidos;
    q.fetchAll();
    const int c = q.fieldByName(coluna).index();
    for (int i = 0; i < q.fetchedCount(); ++i)
        lidos.insert(q.valueAt(i, c).toInt());
    return lidos;
}

// Returns the fetched-row position of the code, or -1 when it is absent; the position is what
// moveTo and inverteMarca take.
int linhaDoCodigo(db::Query& q, int codigo) {
    q.fetchAll();
    const int c = q.fieldByName(QStringLiteral("codigo")).index();
    for (int i = 0; i < q.fetchedCount(); ++i)
        if (q.valueAt(i, c).toInt() == codigo) return i;
    return -1;
}

class Pesquisa : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool criadas = false;
        // The fixture derived below inherits SetUpTestSuite, so it runs once per suite; the flag
        // keeps the tables from being created twice in one process.
        if (std::exchange(criadas, true)) return;
        test::adminExec(QStringLiteral(
            "CREATE TABLE public.pesq_item (codigo numeric(6) PRIMARY KEY, nome varchar(60), "
            "ativo numeric(1))"));
        // The rows serve the expectations: 'O''Brien' tests quoting, 'Gama minúscula' tests case
        // and accents, ativo 0 on codes 4 and 12 tests the active filter, and 12 contains a '2'.
        test::adminExec(QStringLiteral(
            "INSERT INTO public.pesq_item VALUES (1, 'ALFA', 1), (2, 'BETA', 1), "
            "(3, 'O''Brien', 1), (4, 'Gama minúscula', 0), (5, 'BETA NOVA', 1), (12, 'DELTA', 0)"));
        test::adminExec(
            QStringLiteral("CREATE TABLE public.pesq_registro (id numeric(6) PRIMARY KEY, "
                           "codigo_item numeric(6), nome_item varchar(60))"));
        // A single record with both item fields null, which the lookup field tests fill and clear.
        test::adminExec(QStringLiteral("INSERT INTO public.pesq_registro VALUES (1, NULL, NULL)"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.pesq_item TO PUBLIC"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.pesq_registro TO PUBLIC"));
    }

    // Each test gets its own session from the support helper.
    void SetUp() override { db = test::sessionDatabase(); }

    std::unique_ptr<db::Database> db;
};

TEST(Predicado, OperatorsWriteTheTrimmedValueAsALiteral) {
    const struct {
        const char* operador;
        QString valor;
        QString condicao;
    } casos[] = {
        {"Contendo", QStringLiteral(" ab'c "), QStringLiteral("LIKE '%ab''c%' ")},
        {"Iniciado", QStringLiteral("x"), QStringLiteral("LIKE 'x%' ")},
        {"Finalizado", QStringLiteral("x"), QStringLiteral("LIKE '%x' ")},
        {"Contendo", QString(), QStringLiteral("LIKE '%%' ")},
        {"=", QStringLiteral("O'Brien"), QStringLiteral("= 'O''Brien' ")},
        {">=", QStringLiteral("5"), QStringLiteral(">= '5' ")},
        // A backslash is an ordinary character of the pattern.
        {"Finalizado", QStringLiteral("C:\\"), QStringLiteral("LIKE '%C:\\\\' ")},
        {"=", QStringLiteral("C:\\"), QStringLiteral("= 'C:\\' ")},
        // A blank value is NULL.
        {"=", QString(), QStringLiteral("IS NULL ")},
        {"<>", QStringLiteral("   "), QStringLiteral("IS NOT NULL ")},
        {">=", QString(), QStringLiteral(">= NULL ")},
    };
    // The value is trimmed and its quotes doubled: " ab'c " becomes '%ab''c%'. A blank value turns
    // "=" into IS NULL and "<>" into IS NOT NULL, yet ">=" writes the word NULL as is. Every
    // condition ends in a space.
    for (const auto& c : casos)
        EXPECT_EQ(ui::Predicado(QString::fromLatin1(c.operador), c.valor), c.condicao)
            << c.operador << " " << qPrintable(c.valor);
}

// Case upper uppercases both the column and the value, case lower lowercases both, and identical
// leaves them as typed. A numeric column under LIKE is cast to text, so '%2%' finds 2 and 12.
TEST_F(Pesquisa, SecondDialogWrapsTheStatementAndEachSearchReplacesTheCondition) {
    ui::TF_PesquisaGlobal2 d(*db);
    const struct {
        QRadioButton* caixa;
        const char* coluna;
        const char* operador;
        QString valor;
        QString condicao;
        std::set<int> esperados;
    } casos[] = {
        {d.RadioMaiuscula,
         "nome",
         "Contendo",
         QStringLiteral(" beta "),
         QStringLiteral("WHERE Upper(\"nome\") LIKE '%BETA%' "),
         {2, 5}},
        {d.RadioMinuscula,
         "nome",
         "Iniciado",
         QStringLiteral("Ga"),
         QStringLiteral("WHERE Lower(\"nome\") LIKE 'ga%' "),
         {4}},
        {d.RadioIdentico,
         "nome",
         "Finalizado",
         QStringLiteral("minúscula"),
         QStringLiteral("WHERE \"nome\" LIKE '%minúscula' "),
         {4}},
        {d.RadioIdentico,
         "nome",
         "=",
         QStringLiteral("O'Brien"),
         QStringLiteral("WHERE \"nome\" = 'O''Brien' "),
         {3}},
        {d.RadioMaiuscula,
         "codigo",
         "Contendo",
         QStringLiteral("2"),
         QStringLiteral("WHERE Upper(CAST(\"codigo\" AS text)) LIKE '%2%' "),
         {2, 12}},
        {d.RadioIdentico,
         "codigo",
         ">=",
         QStringLiteral("5"),
         QStringLiteral("WHERE \"codigo\" >= '5' "),
         {5, 12}},
        {d.RadioMaiuscula,
         "nome",
         "<>",
         QStringLiteral("alfa"),
         QStringLiteral("WHERE Upper(\"nome\") <> 'ALFA' "),
         {2, 3, 4, 5, 12}},
    };

    // inicio is the statement split into five lines. Each search inserts its condition at index 4,
    // right after the WHERE marker.
    ui::EscopoRespondedor r(aoAbrir([&] {
        const QStringList inicio{QStringLiteral("SELECT * FROM ("), Itens, QStringLiteral(") T"),
                                 QStringLiteral("/* Clausula WHERE */"),
                                 QStringLiteral("/* Clausula ORDER BY */")};
        EXPECT_EQ(d.Query->sql(), inicio);
        EXPECT_EQ(codigos(*d.Query).size(), 6u);
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("nome")); // DefaultField 2
        EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));

        for (const auto& c : casos) {
            c.caixa->setChecked(true);
            d.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
            d.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
            d.Word_Search->setText(c.valor);
            // The expected list is rebuilt from inicio each time, so a condition left over from
            // the previous case would fail the comparison.
            EXPECT_NO_THROW(d.B_PesquisaClick()) << qPrintable(c.condicao);
            QStringList esperado = inicio;
            esperado.insert(4, c.condicao);
            EXPECT_EQ(d.Query->sql(), esperado);
            EXPECT_EQ(codigos(*d.Query), c.esperados) << qPrintable(c.condicao);
        }

        // A value the column cannot take is refused by the server.
        d.RadioIdentico->setChecked(true);
        d.ComboBox1->setCurrentText(QStringLiteral("codigo"));
        d.ComboBox2->setCurrentText(QStringLiteral("="));
        d.Word_Search->setText(QStringLiteral("abc"));
        // The literal 'abc' is compared with a numeric column, the server rejects it, and DbError
        // leaves B_PesquisaClick.
        EXPECT_THROW(d.B_PesquisaClick(), db::DbError);

        // The title click orders after the condition; searching keeps the order.
        d.RadioMaiuscula->setChecked(true);
        d.ComboBox1->setCurrentText(QStringLiteral("nome"));
        d.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        d.Word_Search->setText(QStringLiteral("a"));
        // Two title clicks on nome, then a new search. The ORDER BY written by the clicks must
        // stay after the new WHERE.
        d.B_PesquisaClick();
        const int colunaNome = d.DBGrid1->modelo()->colunaDoCampo(QStringLiteral("nome"));
        d.DBGrid1TitleClick(colunaNome);
        d.DBGrid1TitleClick(colunaNome);
        d.Word_Search->setText(QStringLiteral("beta"));
        d.B_PesquisaClick();
        // mid(3) skips the three lines of the wrapped statement and compares the clause lines.
        EXPECT_EQ(d.Query->sql().mid(3),
                  (QStringList{QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("WHERE Upper(\"nome\") LIKE '%BETA%' "),
                               QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"nome\"")}));
        // The filter leaves BETA (2) and BETA NOVA (5), and BETA sorts first.
        EXPECT_EQ(d.Query->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("BETA"));
        // Row 1 is BETA NOVA, so Open returns its codigo 5 (result field 1).
        d.Query->moveTo(1);
        return QMessageBox::Ok;
    }));

    const QVariant resultado = d.Open(Itens, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(resultado.toInt(), 5);
    // Open closes the query before returning.
    EXPECT_FALSE(d.Query->active());
}

// Dates compared by their dd/mm/yyyy text, a backslash typed as it is, a blank
// value as NULL; in the dialogs that write the condition and in the one that
// binds the typed word.
TEST_F(Pesquisa, SearchesMatchWhatTheUserReads) {
    // IF NOT EXISTS plus DELETE lets this test run again on the same database with the same three
    // rows.
    test::adminExec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS public.pesq_data (id numeric(6) PRIMARY KEY, nome varchar(60), "
        "dia date, momento timestamp(0))"));
    test::adminExec(QStringLiteral("DELETE FROM public.pesq_data"));
    test::adminExec(QStringLiteral(
        "INSERT INTO public.pesq_data VALUES (1, 'C:\\TEMP', '2024-03-15', '2024-03-15 10:22:11'), "
        "(2, NULL, '2023-12-01', NULL), (3, 'ABC', NULL, '2023-12-01 00:00:00')"));
    test::adminExec(QStringLiteral("GRANT ALL ON public.pesq_data TO PUBLIC"));
    const QString dados = QStringLiteral("select id, nome, dia, momento from public.pesq_data");

    ui::TF_PesquisaGlobal2 d(*db);
    const struct {
        const char* coluna;
        const char* operador;
        QString valor;
        std::set<int> esperados;
    } casos[] = {
        {"dia", "Contendo", QStringLiteral("/03/"), {1}},
        {"dia", "Iniciado", QStringLiteral("01/12"), {2}},
        {"momento", "Finalizado", QStringLiteral("2023"), {3}},
        {"momento", "Iniciado", QStringLiteral("15/03/2024"), {1}},
        {"nome", "Contendo", QStringLiteral("\\"), {1}},
        {"nome", "Finalizado", QStringLiteral("c:\\temp"), {1}},
        {"nome", "Iniciado", QStringLiteral("C:\\T"), {1}},
        {"nome", "=", QString(), {2}},
        {"nome", "<>", QStringLiteral(" "), {1, 3}},
    };
    // Dates match their dd/mm/yyyy text, so "/03/" finds only 15/03/2024. momento ending in "2023"
    // finds only row 3, since row 2's momento is null. Under upper case, "c:\temp" matches
    // C:\TEMP, with the backslash taken literally. " " under "<>" becomes IS NOT NULL and finds
    // rows 1 and 3.
    ui::EscopoRespondedor r(aoAbrir([&] {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " " + c.valor.toStdString());
            d.RadioMaiuscula->setChecked(true);
            d.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
            d.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
            d.Word_Search->setText(c.valor);
            EXPECT_NO_THROW(d.B_PesquisaClick());
            EXPECT_EQ(codigos(*d.Query, QStringLiteral("id")), c.esperados);
        }
        // Cancel is enough here because only the searches are checked, not Open's result.
        return QMessageBox::Cancel;
    }));
    d.Open(dados, 1, 2, 1, pgWordSearch);

    ui::TF_PesquisaGlobal primeiro(*db);
    primeiro.Query->sql() << QStringLiteral("select nome \"Nome\", id \"Código\" from "
                                            "public.pesq_data where upper(nome) like :wordsearch");
    primeiro.ResultField = 2;
    primeiro.WordSearch = true;
    // Here the typed word is bound to :wordsearch. "c:\" under RadioButton2 becomes the pattern
    // C:\%, which matches only row 1. Open then returns column 2 (id), which is 1.
    ui::EscopoRespondedor r1(aoAbrir([&] {
        primeiro.Word_Search->setText(QStringLiteral("c:\\"));
        primeiro.RadioButton2->setChecked(true);
        EXPECT_NO_THROW(primeiro.B_PesquisaClick());
        EXPECT_EQ(primeiro.Query->recordCount(), 1);
        return QMessageBox::Ok;
    }));
    EXPECT_EQ(primeiro.Open().toInt(), 1);
}

TEST_F(Pesquisa, CancelReturnsNullAndSingleStyleHidesThePanel) {
    ui::TF_PesquisaGlobal2 d(*db);
    ui::EscopoRespondedor r(aoAbrir([&] {
        // pgSingle hides the search panel and disables its action; Cancel makes Open return a null
        // QVariant.
        EXPECT_TRUE(d.Panel1->isHidden());
        EXPECT_FALSE(d.Pesquisar1->isEnabled());
        return QMessageBox::Cancel;
    }));
    EXPECT_TRUE(d.Open(Itens, 1, 1, 1, pgSingle).isNull());
    EXPECT_FALSE(d.Query->active());
}

TEST_F(Pesquisa, FifthDialogOrdersHidesRowidAndTakesASingleMatchAtOnce) {
    ui::TF_PesquisaGlobal5 d(*db);
    const QString sql =
        QStringLiteral("select codigo \"ROWID\", nome, codigo from public.pesq_item");
    // Six SQL lines: the five wrapped lines plus the ORDER BY built from the last Open argument,
    // so ALFA comes first. ROWID is dropped from the column list and from the grid, leaving two of
    // three columns shown.
    ui::EscopoRespondedor r(aoAbrir([&] {
        EXPECT_EQ(d.Query->sql().size(), 6);
        EXPECT_EQ(d.Query->sql().constLast(), QStringLiteral("ORDER BY \"nome\""));
        EXPECT_EQ(d.Query->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("ALFA"));
        // The column was chosen before ROWID left the list.
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(d.ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(d.DBGrid1->model()->columnCount(), 2);
        EXPECT_EQ(d.Tag, 1);

        // B_Localiza stays disabled until a word is typed. "bet" finds BETA and BETA NOVA, so the
        // dialog stays open on row 0.
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        d.Word_Search->setText(QStringLiteral("bet"));
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        d.B_Localiza->click(); // two rows: the dialog stays open
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Query->recNo(), 0);

        d.Word_Search->setText(QStringLiteral("nova"));
        // "nova" finds only BETA NOVA, which accepts the dialog at once. Open returns field 3
        // (codigo) of that row, which is 5.
        d.B_Localiza->click(); // one row: taken at once
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.DBGrid1->model()->columnCount(), 2);
        return QMessageBox::Cancel; // the single match already closed it
    }));
    EXPECT_EQ(d.Open(sql, 3, 2, 3, pgWordSearch, QStringLiteral("nome")).toInt(), 5);
}

TEST_F(Pesquisa, FirstDialogBindsTheTypedWordAndSortsByTitle) {
    ui::TF_PesquisaGlobal d(*db);
    d.Query->sql() << QStringLiteral(
        "select nome \"Nome\", codigo \"Código\" from public.pesq_item "
        "where upper(nome) like :wordsearch");
    d.ResultField = 2;
    d.WordSearch = true;
    const QString texto = d.Query->statementText();

    // Before any search the parameter holds "%%", so all six rows show.
    ui::EscopoRespondedor r(aoAbrir([&] {
        auto& wordsearch = d.Query->paramByName(QStringLiteral("wordsearch"));
        EXPECT_FALSE(d.Panel1->isHidden());
        EXPECT_TRUE(d.Pesquisar1->isEnabled());
        EXPECT_EQ(wordsearch.value().toString(), QStringLiteral("%%"));
        EXPECT_EQ(d.Query->recordCount(), 6);

        // " beta" is trimmed and uppercased, and RadioButton2 adds a trailing %. The value is
        // bound while the statement text stays as it was.
        d.Word_Search->setText(QStringLiteral(" beta"));
        d.RadioButton2->setChecked(true);
        d.B_PesquisaClick();
        EXPECT_EQ(wordsearch.value().toString(), QStringLiteral("BETA%"));
        EXPECT_EQ(d.Query->statementText(), texto); // bound, never written in
        EXPECT_EQ(d.Query->recordCount(), 2);

        // The sort keeps the condition and its bound value.
        d.DBGrid1TitleClick(0);
        EXPECT_TRUE(d.Query->statementText().endsWith(
            QStringLiteral(" order by \"Nome\" ASC /* ORDER ASC */")));
        EXPECT_EQ(d.Query->recordCount(), 2);
        d.DBGrid1TitleClick(0);
        EXPECT_EQ(d.Query->fieldByName(QStringLiteral("Nome")).asString(),
                  QStringLiteral("BETA NOVA"));

        // RadioButton3 puts the % in front. Only BETA NOVA matches, so Open returns its Código, 5.
        d.Word_Search->setText(QStringLiteral("nova"));
        d.RadioButton3->setChecked(true);
        d.B_PesquisaClick();
        EXPECT_EQ(d.Query->paramByName(QStringLiteral("wordsearch")).value().toString(),
                  QStringLiteral("%NOVA"));
        return QMessageBox::Ok;
    }));
    EXPECT_EQ(d.Open().toInt(), 5);
    EXPECT_FALSE(d.Query->active());

    d.Query->sql() = QStringList{QStringLiteral("select nome, codigo from public.pesq_item")};
    // With WordSearch off, the panel is hidden and the search action disabled, and Cancel yields
    // null.
    d.WordSearch = false;
    ui::EscopoRespondedor semBusca(aoAbrir([&] {
        EXPECT_TRUE(d.Panel1->isHidden());
        EXPECT_FALSE(d.Pesquisar1->isEnabled());
        return QMessageBox::Cancel;
    }));
    EXPECT_TRUE(d.Open().isNull());
}

TEST_F(Pesquisa, TitleClickSortTogglesKeepsTheConditionAndRestoresOnFailure) {
    // A bare query and grid. OrdenaGridPesquisa rewrites the query's SQL directly, with no dialog
    // involved.
    db::Query q(db.get());
    db::DataSource ds(&q);
    ui::DBGrid grade;
    grade.setDataSource(&ds);
    auto ordena = [&](const char* campo) {
        ui::OrdenaGridPesquisa(&grade, grade.modelo()->colunaDoCampo(QString::fromLatin1(campo)));
    };
    const QString base = QStringLiteral("select codigo, nome from public.pesq_item");
    const QString asc = QStringLiteral(" order by \"nome\" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" order by \"nome\" DESC /* ORDER DESC */");

    q.setSql(base);
    q.open();
    // Clicks cycle ascending, descending, ascending. ALFA is first ascending; O'Brien is first
    // descending.
    ordena("nome");
    EXPECT_EQ(q.statementText(), base + asc);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("ALFA"));
    ordena("nome");
    EXPECT_EQ(q.statementText(), base + desc);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("O'Brien"));
    ordena("nome");
    EXPECT_EQ(q.statementText(), base + asc);

    // The condition and its parameter survive; the old ordering goes.
    q.setSql(base + QStringLiteral("\nwhere codigo >= :minimo\norder by codigo desc"));
    q.paramByName(QStringLiteral("minimo")).setValue(5);
    q.open();
    ordena("nome");
    EXPECT_EQ(q.statementText(), base + QStringLiteral(" where codigo >= :minimo") + asc);
    EXPECT_EQ(codigos(q), (std::set<int>{5, 12}));

    // Only ordering is the clicked column, without a direction: removed.
    q.setSql(base + QStringLiteral(" order by \"nome\""));
    q.open();
    ordena("nome");
    EXPECT_EQ(q.statementText(), base);

    // "where" inside a column name splits the statement badly: restored.
    const QString estranha =
        QStringLiteral("select codigo as somewhere, nome from public.pesq_item");
    q.setSql(estranha);
    q.open();
    // The rewrite fails, an error box titled "Erro no filtro!" is shown, SilentAbort is thrown,
    // and the original statement is reopened.
    ui::EscopoRespondedor r(aoAbrir([] { return QMessageBox::Ok; }));
    EXPECT_THROW(ordena("nome"), db::SilentAbort);
    ASSERT_EQ(caixasExibidas().size(), 1);
    EXPECT_EQ(caixasExibidas()[0].texto, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(caixasExibidas()[0].icone, ui::Icone::Erro);
    EXPECT_EQ(q.statementText(), estranha);
    EXPECT_TRUE(q.active());
}

// A lookup sorted by a column whose values repeat, read past its first page:
// the whole row breaks the ties, so each row comes once.
TEST_F(Pesquisa, SortByARepeatedColumnScrolledPastTheFirstPage) {
    db::Query q(db.get());
    db::DataSource ds(&q);
    ui::DBGrid grade;
    grade.setDataSource(&ds);
    // A page size of 2 makes the six rows arrive over three fetches, and ativo has only two
    // values, so rows tie across page boundaries.
    q.pageSize = 2;
    q.setSql(QStringLiteral("select ativo, nome, codigo from public.pesq_item"));
    q.open();
    ui::OrdenaGridPesquisa(&grade, grade.modelo()->colunaDoCampo(QStringLiteral("ativo")));
    QList<int> lidos;
    for (q.first(); !q.eof(); q.next())
        lidos << q.fieldByName(QStringLiteral("codigo")).asInteger();
    db::Result todos =
        db->connection().exec(QStringLiteral("select count(*) from public.pesq_item"));
    // Reading exactly as many rows as the table holds, with no code repeated, shows that no row
    // was skipped or fetched twice.
    EXPECT_EQ(lidos.size(), todos.value(0, 0).toInt());
    EXPECT_EQ(QSet<int>(lidos.begin(), lidos.end()).size(), lidos.size());
}

TEST_F(Pesquisa, ReportDialogMarksRowsFiltersActiveAndPaintsInactiveRed) {
    ui::TF_PesquisaGlobal5Report d(*db);
    const QString sql =
        QStringLiteral("select codigo, nome, ativo, 0 sel from public.pesq_item order by codigo");
    // ResultField 1 is codigo, DefaultField 2 is nome and DefaultOperator 3 is the preset
    // operator. utilizaMultiplasSelecao allows marking several rows in the sel column.
    d.Parametros.Sql = sql;
    d.Parametros.ResultField = 1;
    d.Parametros.DefaultField = 2;
    d.Parametros.DefaultOperator = 3;
    d.Parametros.Style = pgWordSearch;
    d.Parametros.utilizaMultiplasSelecao = true;

    ui::EscopoRespondedor r(aoAbrir([&] {
        // This dialog wraps the statement as "SELECT T.*  FROM (...) T ", with two spaces.
        EXPECT_EQ(d.Query->sql().constFirst(),
                  QStringLiteral("SELECT T.*  FROM (") + sql + QStringLiteral(") T "));
        EXPECT_EQ(d.campoAtivo(), QStringLiteral("ATIVO"));
        EXPECT_FALSE(d.b_SelecionarTodos->isHidden());
        EXPECT_FALSE(d.chkAtivos->isHidden());

        // The row position of inactive code 4 and active code 1. Only the inactive row gets a red
        // foreground; the active one gets no color.
        const int inativa = linhaDoCodigo(*d.Query, 4);
        const int ativa = linhaDoCodigo(*d.Query, 1);
        auto corDoTexto = [&](int linha) {
            return d.DBGrid1->model()->data(d.DBGrid1->model()->index(linha, 0),
                                            Qt::ForegroundRole);
        };
        EXPECT_EQ(corDoTexto(inativa).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(corDoTexto(ativa).isValid());

        auto marcados = [&] {
            std::set<int> m;
            const int sel = d.Query->fieldByName(QStringLiteral("sel")).index();
            const int cod = d.Query->fieldByName(QStringLiteral("codigo")).index();
            for (int i = 0; i < d.Query->fetchedCount(); ++i)
                if (d.Query->valueAt(i, sel).toInt() == 1)
                    m.insert(d.Query->valueAt(i, cod).toInt());
            return m;
        };
        d.b_SelecionarTodos->click();
        EXPECT_EQ(marcados().size(), 6u);
        d.b_InverterSelecao->click();
        EXPECT_TRUE(marcados().empty());

        // Only the active ones; the marks follow the search.
        d.chkInativos->click();
        EXPECT_TRUE(d.Query->sql().join(u'\n').contains(QStringLiteral(" AND ATIVO = 1 ")));
        EXPECT_EQ(codigos(*d.Query), (std::set<int>{1, 2, 3, 5}));
        // Row 2 is marked by hand. The double click on row 5 marks it and confirms, so the Cancel
        // below does not undo it.
        d.inverteMarca(linhaDoCodigo(*d.Query, 2));
        d.Query->moveTo(linhaDoCodigo(*d.Query, 5));
        d.DBGrid1DblClick(); // marks and confirms
        EXPECT_EQ(marcados(), (std::set<int>{2, 5}));
        return QMessageBox::Cancel;
    }));
    // Open returns the result field of every marked row as text, in row order.
    const std::optional<QStringList> escolhidos = d.Open();
    ASSERT_TRUE(escolhidos.has_value());
    EXPECT_EQ(*escolhidos, (QStringList{QStringLiteral("2"), QStringLiteral("5")}));

    ui::EscopoRespondedor cancela(aoAbrir([] { return QMessageBox::Cancel; }));
    // With nothing confirmed, a cancelled run yields no value.
    EXPECT_FALSE(d.Open().has_value());
}

// ---- the lookup field -----------------------------------------------------------------

class CampoPesquisa : public Pesquisa {
protected:
    void SetUp() override {
        Pesquisa::SetUp();
        dialogo = std::make_unique<ui::TF_PesquisaGlobal5>(*db);
        // The lookup field uses the shared global dialog, so it is pointed at this fixture's
        // dialog. TearDown nulls it before the unique_ptr destroys the dialog.
        ui::F_PesquisaGlobal5 = dialogo.get();
        registro = std::make_unique<db::Query>(db.get());
        registro->setSql(
            QStringLiteral("select id, codigo_item, nome_item from public.pesq_registro"));
        registro->open();
        fonte = std::make_unique<db::DataSource>(registro.get());
        janela = std::make_unique<QWidget>();
        DBEdit1 = ui::criaControle<ui::DBEdit>(janela.get(), "DBEdit1", fonte.get(),
                                               QStringLiteral("codigo_item"));
        b_item = ui::criaBotaoPesquisa(janela.get(), "b_item");
        // A chosen code is checked against pesq_item with ATIVO = 1. On success, nome is written
        // to nome_item; otherwise the message is shown.
        campo = new ui::CampoPesquisa(
            DBEdit1, b_item,
            {.dialogo = ui::DialogoPesquisa::Global5,
             .sql = QStringLiteral("select nome \"Nome\", codigo \"Código\" from public.pesq_item"),
             .resultField = 2},
            ui::ValidacaoPesquisa{.tabela = QStringLiteral("public.pesq_item"),
                                  .campo = QStringLiteral("nome"),
                                  .campoChave = QStringLiteral("codigo"),
                                  .condicao = QStringLiteral("ATIVO = 1"),
                                  .campoDescricao = QStringLiteral("nome_item"),
                                  .mensagem = QStringLiteral("Item não cadastrado ou inativo!")});
    }
    void TearDown() override { ui::F_PesquisaGlobal5 = nullptr; }

    // Answers the dialog by choosing the row of `nome` (empty: cancel).
    ui::Respondedor escolhe(const QString& nome) {
        return aoAbrir([this, nome] {
            if (nome.isEmpty()) return QMessageBox::Cancel;
            // locate places the dialog's current row on the named item, so OK returns that row's
            // Código.
            dialogo->Query->locate({QStringLiteral("Nome")}, {nome});
            return QMessageBox::Ok;
        });
    }

    QVariant valor(const char* nome) {
        return registro->fieldByName(QString::fromLatin1(nome)).value();
    }

    std::unique_ptr<ui::TF_PesquisaGlobal5> dialogo;
    std::unique_ptr<db::Query> registro;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<QWidget> janela;
    ui::DBEdit* DBEdit1 = nullptr;
    QToolButton* b_item = nullptr;
    ui::CampoPesquisa* campo = nullptr;
};

TEST_F(CampoPesquisa, F3OpensTheDialogAndTheChosenCodeIsCheckedAndDescribed) {
    ui::EscopoRespondedor r(escolhe(QStringLiteral("BETA NOVA")));
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // F3 sent to the edit opens the dialog. The record goes into Edit and takes code 5 and its
    // name, with no message box.
    QApplication::sendEvent(DBEdit1, &f3);

    ASSERT_EQ(ui::mensagensExibidas().size(), 1); // the dialog only
    EXPECT_EQ(registro->state(), db::DataSetState::Edit);
    EXPECT_EQ(valor("codigo_item").toInt(), 5);
    EXPECT_EQ(valor("nome_item").toString(), QStringLiteral("BETA NOVA"));
    EXPECT_EQ(DBEdit1->text(), QStringLiteral("5"));
}

TEST_F(CampoPesquisa, CodeNotFoundShowsTheMessageClearsBothAndAborts) {
    // Chosen in the dialog, which lists inactive items too.
    ui::EscopoRespondedor r(escolhe(QStringLiteral("DELTA")));
    b_item->click();
    ASSERT_EQ(caixasExibidas().size(), 1);
    EXPECT_EQ(caixasExibidas()[0].texto, QStringLiteral("Item não cadastrado ou inativo!"));
    EXPECT_EQ(caixasExibidas()[0].icone, ui::Icone::Informacao);
    EXPECT_TRUE(valor("codigo_item").isNull());
    EXPECT_TRUE(valor("nome_item").isNull());

    // Typed and left in the edit (the record window runs the rule on save too).
    ui::limpaMensagensExibidas();
    registro->fieldByName(QStringLiteral("codigo_item")).setValue(999);
    registro->fieldByName(QStringLiteral("nome_item")).setValue(QStringLiteral("velho"));
    // 999 is not in pesq_item, so leaving the edit clears both fields and throws SilentAbort after
    // the box.
    EXPECT_THROW(DBEdit1->OnExit(DBEdit1), db::SilentAbort);
    EXPECT_EQ(caixasExibidas().size(), 1);
    EXPECT_TRUE(valor("codigo_item").isNull());
    EXPECT_TRUE(valor("nome_item").isNull());
}

TEST_F(CampoPesquisa, CancelLeavesTheFieldAndSkipsTheExitRule) {
    registro->edit();
    registro->fieldByName(QStringLiteral("codigo_item")).setValue(999);
    registro->fieldByName(QStringLiteral("nome_item")).setValue(QStringLiteral("velho"));
    // A cancelled dialog leaves both fields as they were and shows no box.
    ui::EscopoRespondedor r(escolhe(QString()));
    b_item->click();
    EXPECT_TRUE(caixasExibidas().isEmpty());
    EXPECT_EQ(valor("codigo_item").toInt(), 999);
    EXPECT_EQ(valor("nome_item").toString(), QStringLiteral("velho"));
}

TEST(Biblioteca, SharedDialogsLiveFromLoadToLibExit) {
    module::Library& biblioteca = module::Library::instance();
    // Each shared global points at the dialog the library owns.
    EXPECT_EQ(ui::F_PesquisaGlobal, &biblioteca.pesquisaGlobal());
    EXPECT_EQ(ui::F_PesquisaGlobal2, &biblioteca.pesquisaGlobal2());
    EXPECT_EQ(ui::F_PesquisaGlobal5, &biblioteca.pesquisaGlobal5());
    EXPECT_EQ(ui::F_PesquisaGlobal5Report, &biblioteca.pesquisaGlobal5Report());
    QPointer<QDialog> relatorio = &biblioteca.pesquisaGlobal5Report();
    // LibExit nulls all four globals and destroys the report dialog, which the QPointer shows by
    // becoming null.
    module::fronteira::LibExit();
    EXPECT_EQ(ui::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(ui::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(ui::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(ui::F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(relatorio.isNull());
}

} // namespace
