// A small registry written on the list and record window bases, driven end to
// end on the offscreen platform against a table of its own.
#include "app/Library.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "module/U_Datamodule_Library.h"
#include "module/U_Erro.h"
#include "support/JanelasMarca.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;
using QMB = QMessageBox;
using test::TF_Marca;
using test::TF_Marca_Detalhe;

namespace {

class Cadastro : public ::testing::Test {
protected:
    // Creates the registry's test table once per suite, before any test's SetUp deletes from or
    // inserts into it.
    static void SetUpTestSuite() { test::criaTabelaMarca(); }
    // Every test starts from the same state. The table holds exactly rows 1 ACME and 2 Bosch, and
    // no user restriction is left over from an earlier test's restringe call.
    void SetUp() override {
        test::adminExec(QStringLiteral("delete from public.marca_teste"));
        test::adminExec(QStringLiteral("delete from korva.restricao_usuario"));
        test::adminExec(
            QStringLiteral("insert into public.marca_teste values (1, 'ACME'), (2, 'Bosch')"));
        db = test::sessionDatabase();
        erro = std::make_unique<module::TF_Erro>(*db);
        // Exceptions reaching the framework's handler are passed to the error window. TearDown
        // removes the handler again, so it never runs once the fixture's erro is gone.
        instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        // Processing events after show lets the work done on showing run before the test body
        // starts. That work reads the restrictions and opens the list, as the first test checks.
        lista.reset(cria<TF_Marca>(*db));
        lista->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The list window is destroyed before the handler is removed and before db. It takes part
        // in the session that db holds.
        lista.reset();
        instalaTratadorErro({});
    }
    // Finishes the library once, after the last test of the suite.
    static void TearDownTestSuite() { module::Library::finaliza(); }
    // Adds a restriction row for user DEMO, with flags in the order insert, update, delete. In
    // these tests a 1 withholds that right: restringe(1, 0, 0) refuses new rows and restringe(0,
    // 1, 0) opens records view-only.
    void restringe(int insert, int update, int del) {
        test::adminExec(
            QStringLiteral("insert into korva.restricao_usuario values ('DEMO', %1, %2, %3)")
                .arg(insert)
                .arg(update)
                .arg(del));
    }
    // Reads through a connection of its own, so it sees only what was committed. Rows come back as
    // "code:description" sorted as text, e.g. {"1:ACME", "2:Bosch"}.
    QStringList gravadas() {
        auto c = test::connect();
        db::Result r = c->exec(QStringLiteral(
            "select codigo_marca || ':' || descricao from public.marca_teste order by 1"));
        QStringList out;
        for (int i = 0; i < r.rows(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }
    // The record window and the list query are both owned by lista. They are only valid between
    // SetUp and TearDown.
    TF_Marca_Detalhe& detalhe() { return *lista->F_Marca_Detalhe; }
    db::Query& q() { return *lista->Q_Marca; }

    // Declaration order gives destruction order. lista and erro go before db, so neither outlives
    // the session it was built on.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<TF_Marca> lista;
};

// Answers every box with `resposta`; inside the record window runs `age` first.
using test::digita;

// Builds a responder for the message hook. When the record window (a TF_DetailGrid2) opens and
// `age` is given, `age` runs while the window is up and the window is then answered Cancel. Every
// other message, including the record window when `age` is empty, gets `resposta`.
Respondedor responde(QMB::StandardButton resposta, std::function<void(QDialog*)> age = {}) {
    return [=](Mensagem& m) {
        if (m.tipo == Mensagem::Tipo::Janela && qobject_cast<TF_DetailGrid2*>(m.janela) && age) {
            age(m.janela);
            return QMB::Cancel;
        }
        return resposta;
    };
}

// Unrestricted, the list is open with both rows and its button reads "&Altera". A window built
// after restringe(1, 1, 1) has FormCreate called by hand before show. It then disables new and
// delete, and turns Altera into an enabled "&Visualiza".
TEST_F(Cadastro, ShowReadsRestrictionsAndOpensTheList) {
    EXPECT_TRUE(q().active());
    EXPECT_EQ(q().fetchedCount(), 2);
    EXPECT_TRUE(lista->B_Novo->isEnabled());
    EXPECT_EQ(lista->B_Altera->text(), QStringLiteral("&Altera"));

    restringe(1, 1, 1);
    TF_Marca restrita(*db);
    restrita.FormCreate();
    restrita.show();
    QApplication::processEvents();
    EXPECT_FALSE(restrita.B_Novo->isEnabled());
    EXPECT_FALSE(restrita.Novo1->isEnabled());
    EXPECT_EQ(restrita.B_Altera->text(), QStringLiteral("&Visualiza"));
    EXPECT_TRUE(restrita.B_Altera->isEnabled());
    EXPECT_FALSE(restrita.B_Exclui->isEnabled());
}

// Yes answers any confirmation shown while saving. The saved row appears next to the two seeded
// ones, the list is back in Browse, and the record window is hidden.
TEST_F(Cadastro, NewRowIsSavedInOneTransactionAndTheWindowCloses) {
    EscopoRespondedor r(responde(QMB::Yes, [&](QDialog*) {
        digita(detalhe().DBEdit1, QStringLiteral("3"));
        digita(detalhe().DBEdit2, QStringLiteral("Makita"));
        detalhe().B_Grava->click();
    }));
    lista->B_Novo->click();
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch", "3:Makita"}));
    EXPECT_EQ(q().state(), db::DataSetState::Browse);
    EXPECT_FALSE(detalhe().isVisible());
}

// The rule aborts silently when the description is empty, and only the code is typed. So the save
// stays in Insert with the window open. Message 0 is the window itself and message 1 is the rule's
// warning.
TEST_F(Cadastro, RefusingRuleKeepsTheRowInEditAndWritesNothing) {
    q().beforePost = [](db::Query& ds) {
        if (ds.fieldByName(QStringLiteral("DESCRICAO")).asString().isEmpty()) {
            mostraMensagem(QStringLiteral("Informe a descrição!"), QStringLiteral("Atenção"),
                           Icone::Aviso);
            throw db::SilentAbort();
        }
    };
    db::DataSetState estadoAposRecusa{};
    bool aberta = false;
    EscopoRespondedor r(responde(QMB::Ok, [&](QDialog*) {
        digita(detalhe().DBEdit1, QStringLiteral("4"));
        detalhe().B_Grava->click();
        estadoAposRecusa = q().state();
        aberta = detalhe().isVisible();
    }));
    lista->B_Novo->click();
    EXPECT_EQ(estadoAposRecusa, db::DataSetState::Insert);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(mensagensExibidas().at(1).texto, QStringLiteral("Informe a descrição!"));
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch"}));
    EXPECT_EQ(q().fetchedCount(), 2); // the cancelled row is gone when the window closes
}

// The hook inserts row 9 and then a duplicate of key 1, which fails on the primary key. The whole
// transaction is undone: the edit, row 9 and the duplicate. The database message names the
// constraint.
TEST_F(Cadastro, DatabaseErrorInTheCommitHookRollsBackAndShowsTheMessage) {
    detalhe().OnCommit = [&](bool) {
        db->connection().exec(
            QStringLiteral("insert into public.marca_teste values (9, 'Gancho')"));
        db->connection().exec(
            QStringLiteral("insert into public.marca_teste values (1, 'Duplicada')"));
    };
    EscopoRespondedor r(responde(QMB::Ok, [&](QDialog*) {
        digita(detalhe().DBEdit2, QStringLiteral("ACME Ltda"));
        detalhe().B_Grava->click();
    }));
    q().first();
    lista->B_Altera->click();
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch"}));
    bool mostrouErro = false;
    for (const Mensagem& m : mensagensExibidas())
        mostrouErro |= m.texto.contains(QStringLiteral("pk_marca_teste"));
    EXPECT_TRUE(mostrouErro);
}

// Answering No leaves no transaction open and the table untouched. Answering Yes then deletes the
// current row, and the list drops it from 2 fetched rows to 1.
TEST_F(Cadastro, DeleteAsksAndOnlyYesDeletes) {
    q().first();
    {
        EscopoRespondedor r(responde(QMB::No));
        lista->B_Exclui->click();
        EXPECT_EQ(mensagensExibidas().at(0).texto, QStringLiteral("Deseja excluir registro?"));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch"}));
    {
        EscopoRespondedor r(responde(QMB::Yes));
        lista->B_Exclui->click();
    }
    EXPECT_EQ(gravadas(), (QStringList{"2:Bosch"}));
    EXPECT_EQ(q().fetchedCount(), 1);
}

// The commit hook throws, so the delete is undone. The row stays in the table and in the list, and
// no cached update is left waiting.
TEST_F(Cadastro, FailedDeleteKeepsTheRowInTheList) {
    detalhe().OnCommit = [](bool) { throw db::Error(QStringLiteral("Não pode")); };
    q().first();
    EscopoRespondedor r(responde(QMB::Yes));
    lista->B_Exclui->click();
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch"}));
    EXPECT_EQ(q().fetchedCount(), 2);
    EXPECT_FALSE(q().updatesPending());
}

// One case of closing a changed record: the answer given to the question, whether the window ends
// closed, and the rows expected in the table afterwards.
struct CasoFechar {
    QMB::StandardButton resposta;
    bool fecha;
    QStringList gravadas;
};

class FecharComAlteracoes : public Cadastro, public ::testing::WithParamInterface<CasoFechar> {};

TEST_P(FecharComAlteracoes, AsksAndDoesWhatTheAnswerSays) {
    const CasoFechar c = GetParam();
    bool visivel = true;
    // Inside the record window the name is changed and focus moves away, so the edit reaches the
    // field before close() asks its question. That question is answered with c.resposta, and
    // visibility is read right after close returns.
    EscopoRespondedor r([&](Mensagem& m) {
        if (qobject_cast<TF_DetailGrid2*>(m.janela)) {
            digita(detalhe().DBEdit2, QStringLiteral("Outra"));
            detalhe().DBEdit1->setFocus(); // the name's text reaches the field
            detalhe().close();
            visivel = detalhe().isVisible();
            return QMB::Cancel;
        }
        return c.resposta;
    });
    q().first();
    lista->B_Altera->click();
    EXPECT_EQ(visivel, !c.fecha);
    EXPECT_EQ(gravadas(), c.gravadas);
}

// Yes saves and closes, No discards and closes, and Cancel keeps the window open without writing.
INSTANTIATE_TEST_SUITE_P(Respostas, FecharComAlteracoes,
                         ::testing::Values(CasoFechar{QMB::Yes, true, {"1:Outra", "2:Bosch"}},
                                           CasoFechar{QMB::No, true, {"1:ACME", "2:Bosch"}},
                                           CasoFechar{QMB::Cancel, false, {"1:ACME", "2:Bosch"}}));

// The name is changed to X and then typed back to ACME. Each focus change commits the edit, so the
// field ends equal to its old value and close() asks nothing.
TEST_F(Cadastro, ClosingAfterTypingBackTheOldValueDoesNotAsk) {
    EscopoRespondedor r(responde(QMB::Yes, [&](QDialog*) {
        digita(detalhe().DBEdit2, QStringLiteral("X"));
        detalhe().DBEdit1->setFocus();
        digita(detalhe().DBEdit2, QStringLiteral("ACME"));
        detalhe().DBEdit1->setFocus();
        QApplication::processEvents();
        detalhe().close();
    }));
    q().first();
    lista->B_Altera->click();
    EXPECT_EQ(mensagensExibidas().size(), 1); // only the window itself
}

// With update restricted, every disabled button and action is collected while the window is open.
// The window is opened twice in a row so the second view-only opening is checked as well. Sair and
// its action must stay enabled.
TEST_F(Cadastro, ViewOnlyOpeningDisablesEverythingButSairAndGivesItBack) {
    restringe(0, 1, 0);
    QList<QObject*> desabilitados;
    bool gridSomenteLeitura = false;
    auto olha = [&](QDialog*) {
        for (QToolButton* b : detalhe().findChildren<QToolButton*>())
            if (!b->isEnabled()) desabilitados << b;
        for (QAction* a : detalhe().findChildren<QAction*>())
            if (!a->isEnabled()) desabilitados << a;
        gridSomenteLeitura = detalhe().Grid->readOnly();
    };
    {
        EscopoRespondedor r(responde(QMB::Ok, olha));
        q().first();
        lista->B_Altera->click();
        lista->B_Altera->click(); // a second view-only opening in a row
    }
    EXPECT_TRUE(desabilitados.contains(detalhe().B_Grava));
    EXPECT_TRUE(desabilitados.contains(detalhe().B_Novo));
    EXPECT_TRUE(desabilitados.contains(detalhe().Grava1));
    EXPECT_FALSE(desabilitados.contains(detalhe().B_Sair));
    EXPECT_FALSE(desabilitados.contains(detalhe().Sair1));
    EXPECT_TRUE(gridSomenteLeitura);

    // A save that reaches the window anyway is refused.
    q().edit();
    q().fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Burla"));
    detalhe().MainTable = &q();
    {
        EscopoRespondedor r(responde(QMB::Ok));
        // Grava is called directly, bypassing the disabled button. guard must report false, and
        // the table keeps its two rows after the cancel.
        EXPECT_FALSE(guard([&] { detalhe().Grava(); }));
    }
    q().cancel();
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch"}));

    // Once the restriction row is deleted, a new opening has the save, new and grid controls
    // enabled and writable again.
    test::adminExec(QStringLiteral("delete from korva.restricao_usuario"));
    EscopoRespondedor r(responde(QMB::Ok, [&](QDialog*) {}));
    lista->B_Novo->click();
    EXPECT_TRUE(detalhe().B_Grava->isEnabled());
    EXPECT_TRUE(detalhe().B_Novo->isEnabled());
    EXPECT_TRUE(detalhe().Grava1->isEnabled());
    EXPECT_FALSE(detalhe().Grid->readOnly());
}

// NovoRegistro is called directly, skipping the disabled button. It is refused, and the query
// stays in Browse with its two rows and no appended one.
TEST_F(Cadastro, NewRefusedWithoutTheInsertRight) {
    restringe(1, 0, 0);
    EscopoRespondedor r(responde(QMB::Ok));
    EXPECT_FALSE(guard(
        [&] { detalhe().NovoRegistro(q()); })); // even when a caller skips the disabled button
    EXPECT_EQ(q().state(), db::DataSetState::Browse);
    EXPECT_EQ(q().fetchedCount(), 2);
}

// The exit handler is installed inside the open window, and focus is placed on the edit before
// typing. Saving makes focus leave once, so the handler runs exactly once and the new name is
// written.
TEST_F(Cadastro, ExitRuleRunsOnceWhenSaving) {
    int vezes = 0;
    EscopoRespondedor r(responde(QMB::Ok, [&](QDialog*) {
        detalhe().DBEdit2->OnExit = [&](QObject*) { ++vezes; };
        detalhe().DBEdit2->setFocus();
        QApplication::processEvents();
        digita(detalhe().DBEdit2, QStringLiteral("ACME S.A."));
        detalhe().B_Grava->click();
    }));
    q().first();
    lista->B_Altera->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME S.A.", "2:Bosch"}));
}

// Clicking column 1 orders by "descricao" ASC, and clicking it again flips to DESC. Each click
// rewrites the text after the marker line and reads the list again, so the first row goes from
// ACME to Bosch. The quoted column is kept as the last ordering.
TEST_F(Cadastro, TitleClickSortsAndTogglesWithTheMarkerLines) {
    lista->OnCliqueTitulo(lista->DBGrid1, 1);
    EXPECT_TRUE(q().statementText().endsWith(
        QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"descricao\" ASC /* ORDER ASC */")));
    EXPECT_EQ(q().fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("ACME"));
    lista->OnCliqueTitulo(lista->DBGrid1, 1);
    EXPECT_TRUE(q().statementText().endsWith(
        QStringLiteral("ORDER BY \"descricao\" DESC /* ORDER DESC */")));
    EXPECT_EQ(q().fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("Bosch"));
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"descricao\""));

    // A query whose SQL has no marker line is wrapped as SELECT * FROM (...) X. The marker and a
    // plain ORDER BY are then appended, without a direction comment, and the query is left open.
    db::Query semMarca(db.get());
    semMarca.setSql(QStringLiteral("select codigo_marca from public.marca_teste"));
    db::DataSource fonte(&semMarca);
    DBGrid grade;
    grade.setDataSource(&fonte);
    semMarca.open();
    OrdenaColuna(&grade, 0);
    EXPECT_EQ(semMarca.statementText(),
              QStringLiteral("SELECT * FROM (select codigo_marca from public.marca_teste) X\n"
                             "/* Clausula ORDER BY */\nORDER BY \"codigo_marca\""));
    EXPECT_TRUE(semMarca.active());
}

// The extra condition is kept and the list is read again with it. The same condition written in
// other case is not taken as unchanged, so Bosch no longer matches and 0 rows come back.
TEST_F(Cadastro, HiddenFilterNarrowsAndTheSameSearchInOtherCaseReads) {
    lista->AplicaFiltro(QStringLiteral("descricao = 'Bosch'"));
    EXPECT_EQ(q().fetchedCount(), 1);
    EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, QStringLiteral("descricao = 'Bosch'"));
    lista->AplicaFiltro(QStringLiteral("descricao = 'BOSCH'"));
    EXPECT_EQ(q().fetchedCount(), 0); // compared exactly: the list was read again
}

// The row is changed behind the list's back. Refreshing by key field reads the new description
// into the current row without leaving anything to write.
TEST_F(Cadastro, RowRefreshTakesTheDatabaseValuesWithoutWriting) {
    q().first();
    test::connect()->exec(QStringLiteral(
        "update public.marca_teste set descricao = 'ACME Novo' where codigo_marca = 1"));
    lista->AtualizaValueFields(QStringLiteral("codigo_marca"));
    EXPECT_EQ(q().fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("ACME Novo"));
    EXPECT_FALSE(q().updatesPending());
}

// Languages 2, 3 and 1 each change the record window's captions and its delete question. The loop
// ends on 1, so the window is left in the language the other tests expect.
TEST_F(Cadastro, RecordWindowCaptionsFollowTheSessionLanguage) {
    auto& modulo = module::Library::instance().dataModule();
    for (auto [idioma, novo, sair, pergunta] :
         {std::tuple{2, "&Nuevo", "&Salir", "Desea borrar el registro?"},
          std::tuple{3, "&New", "E&xit", "Do you delete record?"},
          std::tuple{1, "&Novo", "&Sair", "Deseja excluir registro?"}}) {
        modulo.setLanguage(idioma);
        QApplication::processEvents();
        EXPECT_EQ(detalhe().B_Novo->text(), QString::fromUtf8(novo));
        EXPECT_EQ(detalhe().B_Sair->text(), QString::fromUtf8(sair));
        EXPECT_EQ(detalhe().IDS_0(), QString::fromUtf8(pergunta));
    }
}

// A second-generation record window over the same registry.
class TF_Marca_Detalhe5 : public TF_DetailGrid5 {
public:
    // Builds a grid named DBGrid1 inside Corpo over the given source, so CliqueTitulo has a grid
    // to sort.
    explicit TF_Marca_Detalhe5(QWidget* owner, db::DataSource* fonte) : TF_DetailGrid5(owner) {
        Grade = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
        Grade->setDataSource(fonte);
        (new QVBoxLayout(Corpo))->addWidget(Grade);
    }
    DBGrid* Grade;
};

// ExcluiRegistro is called with asking switched off, so the answer passed in decides. No keeps the
// row and Yes deletes it, and no message box is shown at all.
TEST_F(Cadastro, SecondGenerationDeleteTakesTheCallersAnswerAndTitleSortUsesTheMarkers) {
    std::unique_ptr<TF_Marca_Detalhe5> d5(cria<TF_Marca_Detalhe5>(nullptr, lista->DS_Marca));
    q().first();
    {
        EscopoRespondedor r(responde(QMB::Yes));
        d5->ExcluiRegistro(q(), false, QMB::No); // not asked, answered No
        d5->ExcluiRegistro(q(), false, QMB::Yes);
        EXPECT_TRUE(mensagensExibidas().isEmpty());
    }
    EXPECT_EQ(gravadas(), (QStringList{"2:Bosch"}));

    // The second generation writes no direction comment. A click on another column replaces the
    // ordering, leaving exactly one marker, and the query stays open.
    d5->CliqueTitulo(d5->Grade, 1);
    EXPECT_TRUE(q().statementText().endsWith(
        QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"descricao\"")));
    d5->CliqueTitulo(d5->Grade, 0); // replaces the ordering, keeps one marker
    EXPECT_EQ(q().statementText().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    EXPECT_TRUE(q().active());
}

} // namespace
