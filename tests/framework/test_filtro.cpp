// The filter builder and the parameter-dialog bases, against the real server
// and real widgets on the offscreen platform.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace korva;
using korva::ui::Icone;
using korva::ui::Mensagem;
using korva::ui::TF_FiltroGlobal;

namespace {

// Base statement for every test: one named integer parameter, so codigo >= :pMinimo, plus an
// inline comment that must survive being wrapped.
const QString baseSql = QStringLiteral("SELECT /*PRG# 9*/ codigo, nome, data_cadastro FROM "
                                       "public.filtro_teste WHERE codigo >= :pMinimo");
// Every built statement is expected to start with this wrapping: the base as a subquery aliased X,
// with no space before the closing parenthesis.
const QString prefixo = QStringLiteral("SELECT * FROM ( ") + baseSql + QStringLiteral(") X");

// Keeps list order, so comparisons check the order of the items as well as which items there are.
QStringList itens(const QListWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

// Clearing first leaves exactly one selected item; a failed ASSERT here returns only from this
// helper, and the calling test goes on.
void seleciona(QListWidget* lista, const QString& texto) {
    lista->clearSelection();
    const auto achados = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << qPrintable(texto);
    lista->setCurrentItem(achados.first());
}

// Answers value boxes from a queue (cancel when it runs dry), message boxes
// with OK, and hands a modal window to `naJanela`.
struct Respostas {
    // Consumed front to back, one per value prompt; the button tests check it is empty afterwards
    // to prove every queued value was asked for.
    QStringList valores;
    // With no handler set, a modal window is answered with Cancel, so a visible run ends
    // unaccepted.
    std::function<QMessageBox::StandardButton()> naJanela = [] { return QMessageBox::Cancel; };

    // The lambda captures this, so the Respostas must outlive the EscopoRespondedor using it; each
    // test declares it first for that reason.
    ui::Respondedor respondedor() {
        return [this](Mensagem& m) {
            switch (m.tipo) {
            case Mensagem::Tipo::Entrada:
                // A dry queue is how tests simulate a cancelled prompt, which the filter treats as
                // adding nothing or as a refusal.
                if (valores.isEmpty()) return QMessageBox::Cancel;
                m.valor = valores.takeFirst();
                return QMessageBox::Ok;
            case Mensagem::Tipo::Janela:
                return naJanela();
            // Message boxes fall through to the shared Ok answer below.
            case Mensagem::Tipo::Caixa:
                break;
            }
            return QMessageBox::Ok;
        };
    }
};

// Keeps only message boxes, dropping value prompts and windows; each EscopoRespondedor is expected
// to start with an empty list, as the second block of FailedTrialShowsTheServerMessage counts one
// box again.
QStringList caixas() {
    QStringList r;
    for (const Mensagem& m : ui::mensagensExibidas())
        if (m.tipo == Mensagem::Tipo::Caixa) r << m.texto;
    return r;
}

// Suite fixture: the table and connection are shared by all tests, while the query and filter are
// rebuilt per test.
class Filtro : public ::testing::Test {
protected:
    // Four rows with codigo 1, 2, 12 and 120: one name holds a single quote to test escaping, two
    // rows share 2024-12-31 at different times for the date tests, and the sequence shows whether
    // a trial ever executed nextval.
    static void SetUpTestSuite() {
        for (const char* sql : {
                 "CREATE TABLE public.filtro_teste (codigo numeric(10), nome varchar(60), "
                 "data_cadastro timestamp(0))",
                 "INSERT INTO public.filtro_teste VALUES (1, 'Arruela', '2024-12-31 08:30'),"
                 " (2, 'Parafuso O''Brien', '2024-06-01'), (12, 'Porca', '2023-01-15'),"
                 " (120, 'Arruela lisa', '2024-12-31 00:00')",
                 "CREATE SEQUENCE public.filtro_seq",
                 "GRANT ALL ON public.filtro_teste TO PUBLIC",
                 "GRANT ALL ON SEQUENCE public.filtro_seq TO PUBLIC",
             })
            test::adminExec(QString::fromUtf8(sql));
        // Attached once; every Query and raw exec below goes through this module-wide connection.
        module::Data_Base().attach(test::connect());
    }
    // The module's context goes before the application object does.
    static void TearDownTestSuite() { module::Library::finaliza(); }

    // The caller's query is open with pMinimo = 1, so all four rows qualify before any criterion
    // is applied.
    void SetUp() override {
        main = std::make_unique<db::Query>(&module::Data_Base());
        main->setSql(baseSql);
        // The type is set before the value, matching how codigos restores captured parameters.
        main->paramByName(QStringLiteral("pMinimo")).dataType = db::FieldType::Integer;
        main->paramByName(QStringLiteral("pMinimo")).setValue(QStringLiteral("1"));
        main->open();
        filtro = std::make_unique<TF_FiltroGlobal>();
        filtro->SQL_MAINTABLE = baseSql;
    }

    // Opens a built statement as the list window does: parameters restored.
    QList<qlonglong> codigos(const QString& sql) {
        // Rebuilds each parameter by name with the type and value the filter captured, so a wrong
        // copy shows up as wrong rows or as an open error.
        db::Query q(&module::Data_Base());
        q.setSql(sql);
        for (const auto& p : filtro->ParametersValues) {
            q.paramByName(p.nome).dataType = p.tipo;
            q.paramByName(p.nome).setValue(p.valor);
        }
        q.open();
        QList<qlonglong> r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(QStringLiteral("codigo")).asInteger();
        return r;
    }

    // Reads cell (0,0) through the raw connection, bypassing Query, to inspect the sequence state
    // and row counts directly.
    QVariant valor(const QString& sql) {
        db::Result r = module::Data_Base().connection().exec(sql);
        return r.value(0, 0);
    }

    std::unique_ptr<db::Query> main;
    std::unique_ptr<TF_FiltroGlobal> filtro;
};

// ---- the statement ----------------------------------------------------------

TEST_F(Filtro, BuildsTheStatementAndItsTrial) {
    // resultado is the returned statement's tail, teste is what the trial query ran, and linhas
    // are the codes the returned statement yields.
    struct Caso {
        QString criterio, extra, ordem;
        QString resultado; // after "SELECT * FROM ( base) X"
        QString teste;
        QList<qlonglong> linhas;
    };
    // Ordering is appended after this marker; in the trial, the " and 1 = 0" goes before it,
    // inside the where clause.
    const QString marca = QStringLiteral("/* Clausula ORDER BY */ order by ");
    const QList<Caso> casos{
        {"", "", "", "", " where 1 = 0", {1, 2, 12, 120}},
        {"codigo = 1", "", "", " where (codigo = 1)", " where (codigo = 1) and 1 = 0", {1}},
        {"  ",
         "nome like 'A%'",
         "",
         " where (nome like 'A%')",
         " where (nome like 'A%') and 1 = 0",
         {1, 120}},
        {"codigo < 100",
         "nome like 'P%'",
         "\"nome desc\"",
         " where (codigo < 100) AND (nome like 'P%')" + marca + "\"nome\" desc",
         " where (codigo < 100) AND (nome like 'P%') and 1 = 0" + marca + "\"nome\" desc",
         {12, 2}},
        {"",
         " codigo > 1 ",
         "codigo,\"nome desc\"",
         " where ( codigo > 1 )" + marca + "codigo,\"nome\" desc",
         " where ( codigo > 1 ) and 1 = 0" + marca + "codigo,\"nome\" desc",
         {2, 12, 120}},
    };
    // Cases run in order: empty criterion gives no where but a trial of " where 1 = 0"; a blank
    // memo counts as empty; memo and extra are each parenthesised and joined by AND; a quoted
    // "nome desc" is written "nome" desc.
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.criterio + " | " + c.extra + " | " + c.ordem));
        // A fresh filter per case keeps one case's ordering or extra condition from leaking into
        // the next.
        filtro = std::make_unique<TF_FiltroGlobal>();
        filtro->SQL_MAINTABLE = baseSql;
        filtro->MemoWhere->setPlainText(c.criterio);
        filtro->CONDICAO_EXTRA = c.extra;
        filtro->defineTextoOrdenacao(c.ordem);

        // true runs hidden: no window is shown, and only the trial decides.
        const QString sql = filtro->Filtro(main.get(), true);
        EXPECT_EQ(sql, prefixo + c.resultado);
        EXPECT_EQ(filtro->Query1->statementText(), prefixo + c.teste);
        EXPECT_EQ(codigos(sql), c.linhas);
        // Building must leave the memo and ordering text exactly as typed, blanks included.
        EXPECT_EQ(filtro->MemoWhere->toPlainText(), c.criterio);
        EXPECT_EQ(filtro->textoOrdenacao(), c.ordem);
    }
}

// pMinimo becomes 2, so with nome like 'P%' only Parafuso (2) and Porca (12) remain; Arruela (1)
// falls to the parameter.
TEST_F(Filtro, ParametersAreCopiedAndRestoredByName) {
    main->paramByName(QStringLiteral("pMinimo")).setValue(QStringLiteral("2"));
    main->open();
    filtro->MemoWhere->setPlainText(QStringLiteral("nome like 'P%'"));

    const QString sql = filtro->Filtro(main.get(), true);
    ASSERT_EQ(filtro->ParametersCount, 1);
    const auto& p = filtro->ParametersValues.first();
    EXPECT_EQ(p.nome, QStringLiteral("pMinimo"));
    EXPECT_EQ(p.valor, QVariant(QStringLiteral("2")));
    EXPECT_EQ(p.tipo, db::FieldType::Integer);
    // The trial ran with it, and the caller's re-opening finds the rows.
    const db::Param& naTentativa = filtro->Query1->paramByName(QStringLiteral("PMINIMO"));
    EXPECT_EQ(naTentativa.value(), QVariant(QStringLiteral("2")));
    EXPECT_EQ(naTentativa.dataType, db::FieldType::Integer);
    EXPECT_EQ(codigos(sql), (QList<qlonglong>{2, 12}));
}

// First call: the default handler cancels the window, so the caller's current statement comes back
// untouched.
TEST_F(Filtro, VisibleRunReturnsTheCurrentStatementUnlessOk) {
    Respostas r;
    ui::EscopoRespondedor escopo(r.respondedor());
    filtro->MemoWhere->setPlainText(QStringLiteral("codigo = 1"));
    EXPECT_EQ(filtro->Filtro(main.get(), false), main->statementText());

    // Clicking OK inside the modal handler ends the window from within; the handler's own Cancel
    // answer is then ignored.
    TF_FiltroGlobal* janela = filtro.get();
    r.naJanela = [janela] {
        janela->B_OK->click();
        return QMessageBox::Cancel; // the window already ended by itself
    };
    EXPECT_EQ(filtro->Filtro(main.get(), false), prefixo + " where (codigo = 1)");
}

TEST_F(Filtro, FailedTrialShowsTheServerMessage) {
    // Lines are separated by \r, followed by the server's text; 42601 is the server's syntax-error
    // code.
    const QString inicio = QStringLiteral(
        "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\rERROR:  42601: ");

    // Visible: the window stays open with the criterion as typed.
    Respostas r;
    TF_FiltroGlobal* janela = filtro.get();
    bool aceitou = true;
    // Runs inside the modal window: a broken criterion is typed and OK clicked, and the failed
    // trial keeps the dialog from being accepted.
    r.naJanela = [&] {
        janela->MemoWhere->setPlainText(QStringLiteral("codigo = = 1"));
        janela->B_OK->click();
        aceitou = janela->result() == QDialog::Accepted;
        return QMessageBox::Cancel;
    };
    {
        ui::EscopoRespondedor escopo(r.respondedor());
        // The failure leaves the caller's statement in place rather than the broken one.
        EXPECT_EQ(filtro->Filtro(main.get(), false), main->statementText());
        EXPECT_FALSE(aceitou);
        EXPECT_EQ(filtro->MemoWhere->toPlainText(), QStringLiteral("codigo = = 1"));
        ASSERT_EQ(caixas().size(), 1);
        EXPECT_TRUE(caixas().first().startsWith(inicio)) << qPrintable(caixas().first());
        EXPECT_EQ(ui::mensagensExibidas().last().icone, Icone::Erro);
    }
    // Hidden: the same message, then the caller's action ends silently.
    {
        // A bad extra condition with an empty memo still fails the trial, since extra is joined in
        // even without a criterion.
        ui::EscopoRespondedor escopo(r.respondedor());
        filtro->CONDICAO_EXTRA = QStringLiteral("codigo <");
        filtro->MemoWhere->clear();
        // Hidden runs have no window to stay in, so after the box the failure surfaces as
        // SilentAbort for the caller.
        EXPECT_THROW(filtro->Filtro(main.get(), true), db::SilentAbort);
        ASSERT_EQ(caixas().size(), 1);
        EXPECT_TRUE(caixas().first().startsWith(inicio)) << qPrintable(caixas().first());
    }
    // Neither failure may leave a transaction open on the shared connection.
    EXPECT_FALSE(module::Data_Base().inTransaction());
}

TEST_F(Filtro, TrialCannotWrite) {
    struct Caso {
        QString criterio;
        bool aceito;
        QString erro;
    };
    // Each case is checked afterwards against the sequence and row count, so any executed side
    // effect would show.
    const QList<Caso> casos{
        // The trial is checked by the server, never run: the call never runs.
        {"nextval('public.filtro_seq') > 0", true, ""},
        {"nextval('public.filtro_seq') > 0) OR (1 = 1", true, ""},
        // A value the column's type refuses is caught by the check.
        {"codigo = 'abc'", false, "22P02"},
        // One statement per call: a second one is refused whole.
        {"1 = 1); DELETE FROM public.filtro_teste; SELECT (1", false, "ERROR:  42601: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.criterio));
        // Everything is answered Ok; no window is shown in hidden runs.
        ui::EscopoRespondedor escopo([](Mensagem&) { return QMessageBox::Ok; });
        filtro->MemoWhere->setPlainText(c.criterio);
        if (c.aceito) {
            EXPECT_NO_THROW(filtro->Filtro(main.get(), true));
            EXPECT_TRUE(caixas().isEmpty());
        } else {
            EXPECT_THROW(filtro->Filtro(main.get(), true), db::SilentAbort);
            ASSERT_EQ(caixas().size(), 1);
            EXPECT_TRUE(caixas().first().contains(c.erro)) << qPrintable(caixas().first());
        }
        EXPECT_FALSE(module::Data_Base().inTransaction());
        // is_called stays false only if nextval was never executed by any trial.
        EXPECT_EQ(valor(QStringLiteral("SELECT is_called FROM public.filtro_seq")),
                  QVariant(false));
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM public.filtro_teste")).toInt(), 4);
    }
    // The session itself is left writable.
    EXPECT_EQ(valor(QStringLiteral("SELECT nextval('public.filtro_seq')")).toInt(), 1);
}

// An uncommitted insert of row 7 sits in the open transaction; the trial must see it and must not
// end the transaction.
TEST_F(Filtro, TrialInsideAnOpenTransactionLeavesItOpen) {
    db::Database& banco = module::Data_Base();
    db::Transaction transacao(banco);
    banco.connection().exec(
        QStringLiteral("INSERT INTO public.filtro_teste VALUES (7, 'Trava', NULL)"));
    filtro->MemoWhere->setPlainText(QStringLiteral("codigo = 7"));
    const QString sql = filtro->Filtro(main.get(), true);
    EXPECT_TRUE(banco.inTransaction());
    // Row 7 is visible only within this same session's transaction, so finding it shows the trial
    // and re-open shared it.
    EXPECT_EQ(codigos(sql), QList<qlonglong>{7});
}

// ---- the ordering page ------------------------------------------------------

TEST_F(Filtro, OrderingListsAndCommaText) {
    // Preset ordering; the cancelled visible run still fills the page's lists from the opened
    // query's columns.
    filtro->defineTextoOrdenacao(QStringLiteral("codigo,\"nome desc\""));
    ui::EscopoRespondedor escopo([](Mensagem&) { return QMessageBox::Cancel; });
    filtro->Filtro(main.get(), false);
    // The where list holds every column sorted; the available ordering list omits columns already
    // ordered, and "nome desc" counts as nome.
    EXPECT_EQ(itens(filtro->ListFieldWhere), (QStringList{"codigo", "data_cadastro", "nome"}));
    EXPECT_EQ(itens(filtro->ListFieldOrder), QStringList{"data_cadastro"});

    // Removing an entry returns the bare column name without its desc suffix, in sorted position.
    seleciona(filtro->ListFieldOrderSelect, QStringLiteral("nome desc"));
    filtro->B_Remove->click();
    EXPECT_EQ(itens(filtro->ListFieldOrder), (QStringList{"data_cadastro", "nome"}));
    seleciona(filtro->ListFieldOrderSelect, QStringLiteral("codigo"));
    filtro->B_Remove->click();
    EXPECT_EQ(itens(filtro->ListFieldOrder), (QStringList{"codigo", "data_cadastro", "nome"}));
    EXPECT_EQ(filtro->ListFieldOrderSelect->count(), 0);

    // With ckDesc checked the added entry gets " desc"; when written out it is quoted because it
    // contains a space, while plain nome stays bare.
    filtro->ckDesc->setChecked(true);
    seleciona(filtro->ListFieldOrder, QStringLiteral("data_cadastro"));
    filtro->B_adiciona->click();
    filtro->ckDesc->setChecked(false);
    seleciona(filtro->ListFieldOrder, QStringLiteral("nome"));
    filtro->B_adiciona->click();
    filtro->ListFieldOrder->clearSelection();
    filtro->B_adiciona->click(); // nothing selected: nothing happens
    EXPECT_EQ(itens(filtro->ListFieldOrder), QStringList{"codigo"});
    EXPECT_EQ(filtro->textoOrdenacao(), QStringLiteral("\"data_cadastro desc\",nome"));

    // Parsing rules checked by round trip: spaces split like commas, doubled quotes inside quotes
    // become one, a trailing comma yields an empty entry, and a quoted comma stays inside its
    // entry.
    const QList<QPair<QString, QStringList>> textos{
        {"a b", {"a", "b"}},
        {" \"x \"\"y\"\"\" , z", {"x \"y\"", "z"}},
        {"a,", {"a", ""}},
        {"\"a,b\"", {"a,b"}},
    };
    // Writing the parsed entries back and re-parsing them must give the same list.
    for (const auto& [texto, esperado] : textos) {
        filtro->defineTextoOrdenacao(texto);
        EXPECT_EQ(itens(filtro->ListFieldOrderSelect), esperado) << qPrintable(texto);
        const QString escrito = filtro->textoOrdenacao();
        filtro->defineTextoOrdenacao(escrito);
        EXPECT_EQ(itens(filtro->ListFieldOrderSelect), esperado) << qPrintable(escrito);
    }

    // The desc word moves outside the quotes keeping its case; entries without it pass through
    // unchanged.
    const QList<QPair<QString, QString>> ordens{
        {"codigo,\"nome desc\"", "codigo,\"nome\" desc"},
        {"\"a DESC\",\"b desc\"", "\"a\" DESC,\"b\" desc"},
        {"codigo", "codigo"},
    };
    for (const auto& [texto, esperado] : ordens)
        EXPECT_EQ(TF_FiltroGlobal::AjustaOrdemDecrescente(texto), esperado);
}

// ---- the operator buttons ---------------------------------------------------

TEST_F(Filtro, OperatorButtonsWriteTermsTheServerAccepts) {
    // campo is selected in the where list, botoes are clicked in order, valores answer the
    // prompts, and escrito is the memo text expected afterwards.
    struct Caso {
        QString campo;
        QList<const char*> botoes;
        QStringList valores;
        QString escrito;
        QList<qlonglong> linhas; // empty: the trial refuses the criterion
    };
    // Traces: single quotes are doubled; a text match on a number casts it to text; a value is
    // trimmed; a date equality picks only row 120, since row 1 is at 08:30; 1/1/2024 is padded to
    // 01/01/2024; a non-number against codigo is quoted and the trial refuses it.
    const QList<Caso> casos{
        {"nome", {"SpeedButton3"}, {"Parafuso O'Brien"}, " \"nome\" = 'Parafuso O''Brien'", {2}},
        {"codigo", {"SpeedButton11"}, {"12"}, " CAST(\"codigo\" AS text) like '%12%'", {12, 120}},
        // a date as the user reads it, whatever its time
        {"data_cadastro",
         {"SpeedButton10"},
         {"31/12/2024"},
         " to_char(\"data_cadastro\", 'DD/MM/YYYY') like '%31/12/2024'",
         {1, 120}},
        {"nome", {"SpeedButton7"}, {" Arruela "}, " \"nome\" like 'Arruela%'", {1, 120}},
        {"nome", {"SpeedButton10"}, {"O'Brien"}, " \"nome\" like '%O''Brien'", {2}},
        {"codigo", {"SpeedButton14"}, {"12"}, " \"codigo\" < 12", {1, 2}},
        {"codigo", {"SpeedButton16"}, {"1.5"}, " \"codigo\" > 1.5", {2, 12, 120}},
        {"codigo", {"SpeedButton6"}, {"1 or 1=1"}, " \"codigo\" <> '1 or 1=1'", {}},
        {"data_cadastro",
         {"SpeedButton3"},
         {"31/12/2024"},
         " \"data_cadastro\" = TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         {120}},
        {"data_cadastro",
         {"SpeedButton12"},
         {"1/1/2024", "31/12/2024"},
         " \"data_cadastro\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', "
         "'DD-MM-YYYY')",
         {2, 120}},
        {"codigo", {"SpeedButton12"}, {"1", "12"}, " \"codigo\" BETWEEN 1 AND 12", {1, 2, 12}},
        {"codigo",
         {"SpeedButton4", "SpeedButton3", "SpeedButton8", "SpeedButton3", "SpeedButton5",
          "SpeedButton9", "SpeedButton13"},
         {"1", "120", "100"},
         " (  \"codigo\" = 1 OR  \"codigo\" = 120 )  AND  \"codigo\" <= 100",
         {1}},
        // an empty or cancelled value adds nothing
        {"nome", {"SpeedButton15", "SpeedButton11"}, {""}, "", {1, 2, 12, 120}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.escrito));
        // A new filter per case, so the memo starts empty and the expected text is the whole of
        // it.
        filtro = std::make_unique<TF_FiltroGlobal>();
        filtro->SQL_MAINTABLE = baseSql;
        Respostas r;
        r.valores = c.valores;
        // Runs inside the modal window, so the buttons act on a live dialog; OK then ends it with
        // the written criterion.
        r.naJanela = [&] {
            seleciona(filtro->ListFieldWhere, c.campo);
            for (const char* botao : c.botoes)
                filtro->findChild<QToolButton*>(botao)->click();
            EXPECT_EQ(filtro->MemoWhere->toPlainText(), c.escrito);
            EXPECT_TRUE(r.valores.isEmpty());
            filtro->B_OK->click();
            return QMessageBox::Cancel;
        };
        ui::EscopoRespondedor escopo(r.respondedor());
        const QString sql = filtro->Filtro(main.get(), false);
        // A refused criterion leaves the caller's statement and shows exactly one error box.
        if (c.linhas.isEmpty()) {
            EXPECT_EQ(sql, main->statementText());
            EXPECT_EQ(caixas().size(), 1);
        } else {
            EXPECT_TRUE(caixas().isEmpty()) << qPrintable(caixas().join(u'\n'));
            EXPECT_EQ(codigos(sql), c.linhas);
        }
    }
}

// The table separates refusals made before asking for a value from those made after it.
TEST_F(Filtro, OperatorRefusals) {
    const QString invalida = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
    const QString semCampo = QStringLiteral("Selecione um campo disponível!");
    struct Caso {
        QString campo; // empty: none selected
        const char* botao;
        QStringList valores;
        QList<Mensagem::Tipo> tipos; // what was shown, in order
        QString texto;               // the message box's text
    };
    using T = Mensagem::Tipo;
    // With no field selected one button still prompts before refusing; others refuse at once. An
    // ISO-form or impossible date is refused, and an empty first date stops the second prompt, so
    // its value stays queued.
    const QList<Caso> casos{
        {"", "SpeedButton3", {"5"}, {T::Entrada, T::Caixa}, semCampo},
        {"", "SpeedButton12", {}, {T::Caixa}, semCampo},
        {"", "SpeedButton11", {}, {T::Caixa}, "Nenhum campo foi selecionado !"},
        {"data_cadastro", "SpeedButton3", {"2024-12-31"}, {T::Entrada, T::Caixa}, invalida},
        {"data_cadastro", "SpeedButton16", {"31/02/2024"}, {T::Entrada, T::Caixa}, invalida},
        // an empty date is no date either; the final value is never asked
        {"data_cadastro", "SpeedButton12", {"", "31/12/2024"}, {T::Entrada, T::Caixa}, invalida},
    };
    // A hidden run fills the field lists; the dialog's buttons stay usable afterwards.
    filtro->Filtro(main.get(), true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        Respostas r;
        r.valores = c.valores;
        ui::EscopoRespondedor escopo(r.respondedor());
        filtro->ListFieldWhere->clearSelection();
        if (!c.campo.isEmpty()) seleciona(filtro->ListFieldWhere, c.campo);
        // A known memo text shows that every refusal leaves it unchanged.
        filtro->MemoWhere->setPlainText(QStringLiteral("codigo = 1"));
        filtro->findChild<QToolButton*>(c.botao)->click();

        EXPECT_EQ(filtro->MemoWhere->toPlainText(), QStringLiteral("codigo = 1"));
        // Collects every message shown in this scope, prompts included, to check the exact order
        // of prompt and box.
        QList<T> tipos;
        for (const Mensagem& m : ui::mensagensExibidas())
            tipos << m.tipo;
        EXPECT_EQ(tipos, c.tipos);
        ASSERT_FALSE(ui::mensagensExibidas().isEmpty());
        EXPECT_EQ(ui::mensagensExibidas().last().texto, c.texto);
        EXPECT_EQ(ui::mensagensExibidas().last().icone, Icone::Erro);
    }
}

// A German locale uses '.' as its date separator; typed dates are rewritten with it.
TEST_F(Filtro, DateUsesTheUsersSeparator) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    filtro->Filtro(main.get(), true);
    seleciona(filtro->ListFieldWhere, QStringLiteral("data_cadastro"));
    // Both the locale's '.' and a '/' typed by the user come out as 31.12.2024.
    for (const QString& digitado : {QStringLiteral("31.12.2024"), QStringLiteral("31/12/2024")})
        EXPECT_EQ(filtro->FormataValorFiltro(digitado),
                  QStringLiteral("TO_DATE('31.12.2024', 'DD-MM-YYYY')"));
    // Restored before asserting on the server, so later tests see the previous default.
    QLocale::setDefault(antes);
    // The server reads the dotted date with the dash format as 2024-12-31.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT TO_DATE('31.12.2024', 'DD-MM-YYYY') = DATE '2024-12-31'")),
        QVariant(true));
}

// ---- parameter dialogs --------------------------------------------------------

class FilterDerivado : public ui::TFilter {
public:
    // Counts runs of the override, proving it replaced the base handler rather than running beside
    // it.
    int oks = 0;
    void B_OKClick() override {
        ++oks;
        accept();
    }
};

// A field whose exit rule may refuse: as the data-aware edits do, a refusal
// puts the focus back in the control once the event is over.
class EditComSaida : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // A rule that throws is a refusal: guard then reports false, as the Filter5 test's throwing
    // rule relies on.
    std::function<void()> regra;
    int saidas = 0;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        ++saidas;
        // Deferring setFocus with a zero timer lets the focus change in progress finish; setting
        // it inside the handler would be overridden by that change.
        if (!ui::guard(regra)) QTimer::singleShot(0, this, [this] { setFocus(); });
    }
};

// Sent synchronously to whichever widget holds focus; the "\r" text accompanies the key code, as a
// real keystroke would.
void tecla(int codigo) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QKeyEvent e(QEvent::KeyPress, codigo, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(foco, &e);
}

// The window is shown and activated, and events are processed before and after focusing, so the
// chosen widget really becomes the application's focus widget.
void mostra(QDialog& janela, QWidget* foco) {
    janela.show();
    janela.activateWindow();
    QApplication::processEvents();
    foco->setFocus();
    QApplication::processEvents();
}

// -1 is a sentinel: seeing Rejected afterwards proves each click set the result, even on the base
// class's OK.
TEST(Filter, ButtonsEndTheRunAndDerivedHandlersTakeTheirPlace) {
    ui::TFilter base;
    base.setResult(-1);
    base.B_OK->click();
    EXPECT_EQ(base.result(), QDialog::Rejected);
    base.setResult(-1);
    base.B_Cancela->click();
    EXPECT_EQ(base.result(), QDialog::Rejected);

    // The window handler clicks OK while executa runs modally, so the override's accept ends the
    // run.
    FilterDerivado derivado;
    ui::EscopoRespondedor escopo([&](Mensagem&) {
        derivado.B_OK->click();
        return QMessageBox::Cancel;
    });
    EXPECT_EQ(derivado.executa(), QDialog::Accepted);
    EXPECT_EQ(derivado.oks, 1);
}

// Four controls in the body, in tab order: edit, memo, grid bound to the main query (three
// columns), then a last edit.
TEST_F(Filtro, EnterInTheParameterDialogs) {
    struct Controles {
        QLineEdit* edit;
        QPlainTextEdit* memo;
        ui::DBGrid* grade;
        QLineEdit* ultimo;
    };
    db::DataSource fonte(main.get());
    // The widgets are parented to the body, so each dialog owns and deletes them.
    auto monta = [&](ui::DialogoParametros& d) {
        Controles c{new QLineEdit(d.Corpo), new QPlainTextEdit(d.Corpo), new ui::DBGrid(d.Corpo),
                    new QLineEdit(d.Corpo)};
        c.grade->setDataSource(&fonte);
        for (QWidget* w : {static_cast<QWidget*>(c.edit), static_cast<QWidget*>(c.memo),
                           static_cast<QWidget*>(c.grade), static_cast<QWidget*>(c.ultimo)})
            d.CorpoLayout->addWidget(w);
        return c;
    };

    // TFilter: Enter in the memo inserts a new line, and Return in the grid moves across columns
    // instead of leaving.
    ui::TFilter f2;
    Controles c2 = monta(f2);
    mostra(f2, c2.memo);
    tecla(Qt::Key_Enter);
    EXPECT_EQ(c2.memo->toPlainText(), QStringLiteral("\n")); // a new line, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), c2.memo);
    c2.grade->setFocus();
    // Column 2 is the last of codigo, nome, data_cadastro, so Return wraps to column 0.
    c2.grade->setCurrentIndex(c2.grade->model()->index(0, 2));
    tecla(Qt::Key_Return);
    EXPECT_EQ(c2.grade->currentIndex().column(), 0); // from the last column to the first
    EXPECT_EQ(QApplication::focusWidget(), c2.grade);
    EXPECT_TRUE(f2.isVisible());
    // Anywhere else Enter moves on: only the dialog's buttons end it.
    c2.edit->setFocus();
    // From the first edit Return moves focus to the next control, the memo, and the dialog stays
    // open.
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c2.memo);
    EXPECT_TRUE(f2.isVisible());
    f2.hide();

    // TFilter5 differs: Return in the memo moves on to the grid without inserting a line, and in
    // the grid it steps from column 0 to 1.
    ui::TFilter5 f5;
    Controles c5 = monta(f5);
    mostra(f5, c5.memo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(c5.memo->toPlainText(), QString());
    EXPECT_EQ(QApplication::focusWidget(), c5.grade);
    c5.grade->setCurrentIndex(c5.grade->model()->index(0, 0));
    tecla(Qt::Key_Return);
    EXPECT_EQ(c5.grade->currentIndex().column(), 1);
    f5.hide();
}

TEST(Filter5, ButtonsLeaveTheFieldFirstAndARefusalKeepsTheDialog) {
    struct Caso {
        bool recusa;
        bool ok;
        int resultado; // -1: still open
    };
    // Per case: whether the field's exit rule refuses, which button is clicked, and the resulting
    // dialog result.
    const QList<Caso> casos{
        {false, true, QDialog::Accepted},
        {false, false, QDialog::Rejected},
        {true, true, -1},
        {true, false, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.recusa << c.ok);
        ui::EscopoRespondedor escopo([](Mensagem&) { return QMessageBox::Ok; });
        // A fresh dialog per case, so focus and result never carry over between cases.
        ui::TFilter5 janela;
        auto* campo = new EditComSaida(janela.Corpo);
        auto* outro = new QLineEdit(janela.Corpo);
        janela.CorpoLayout->addWidget(campo);
        janela.CorpoLayout->addWidget(outro);
        // A refusal shows its own warning box and throws SilentAbort, so the only box is the
        // rule's.
        campo->regra = [&] {
            if (c.recusa) {
                ui::mostraMensagem(QStringLiteral("Código inválido!"), QStringLiteral("Atenção"),
                                   Icone::Aviso);
                throw db::SilentAbort();
            }
        };
        mostra(janela, campo);
        // -1 marks that the click has not ended the dialog; it stays -1 when the refusal keeps the
        // dialog open.
        janela.setResult(-1);
        (c.ok ? janela.SpeedButton2 : janela.SpeedButton1)->click();

        // Exactly one exit: the field is left before the button acts, and a refusal is not
        // retried.
        EXPECT_EQ(campo->saidas, 1);
        EXPECT_EQ(janela.result(), c.resultado);
        EXPECT_EQ(janela.isVisible(), c.resultado == -1);
        if (c.recusa) {
            EXPECT_EQ(QApplication::focusWidget(), campo);
            EXPECT_EQ(caixas(), QStringList{"Código inválido!"});
        }
    }
}

} // namespace
