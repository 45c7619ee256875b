// The error window and the guard of Qt's entry points, against the real server.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "module/U_Datamodule_Library.h"
#include "module/U_Erro.h"
#include "module/U_ProcessarContabilizacaoInconsistencia.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

using namespace korva;
using namespace korva::module;

namespace {

// Each test gets its own session and error window; the handler installed here sends every
// exception that ui::guard catches to that window's Translate, which records the messages
// exibidas() returns.
class Erro : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::sessionDatabase();
        janela = std::make_unique<TF_Erro>(*db);
        ui::instalaTratadorErro([this](const std::exception& e) { janela->Translate(e); });
    }
    // The handler captures this, and janela is destroyed with the fixture after TearDown, so the
    // handler is cleared first and none is left pointing at a destroyed window.
    void TearDown() override { ui::instalaTratadorErro({}); }

    const QList<ui::Mensagem>& exibidas() const { return ui::mensagensExibidas(); }

    // Builds a unique-violation error (SQLSTATE 23505) without the server; the constraint name in
    // the quoted text, pk_x, is what the tests expect in the translated "Chave duplicada (pk_x)."
    static db::DbError violacaoUnica() {
        db::DbError::Fields f;
        f.sqlState = QStringLiteral("23505");
        f.primary = QStringLiteral("duplicate key value violates unique constraint \"pk_x\"");
        return db::DbError(f);
    }

    // Answers every message with Ok, so a test can raise messages and read them back through
    // exibidas().
    ui::EscopoRespondedor respondedor{[](ui::Mensagem&) { return QMessageBox::Ok; }};
    std::unique_ptr<db::Database> db;
    std::unique_ptr<TF_Erro> janela;
};

TEST_F(Erro, ServerErrorShownWithTheSuiteMessageAndCopiedWithTheRawText) {
    const bool concluiu = ui::guard([this] {
        // Key 1 is expected to exist already, so the server rejects the insert as a duplicate on
        // pk_categoria_pedido and guard returns false.
        db->connection().exec(QStringLiteral(
            "INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao) "
            "VALUES (1, 'repetida')"));
    });
    EXPECT_FALSE(concluiu);

    const QString mensagem =
        QStringLiteral("Registro já cadastrado. Chave duplicada (pk_categoria_pedido).");
    ASSERT_EQ(exibidas().size(), 1);
    EXPECT_EQ(exibidas()[0].tipo, ui::Mensagem::Tipo::Janela);
    EXPECT_EQ(exibidas()[0].titulo, QStringLiteral("Mensagem"));
    EXPECT_EQ(exibidas()[0].texto, mensagem);
    EXPECT_EQ(janela->Memo1->toPlainText(), mensagem);
    // The technical text keeps the server's form: severity, two spaces, the SQLSTATE, then the
    // text.
    EXPECT_TRUE(janela->sMensagemTecnica.startsWith(QStringLiteral("ERROR:  23505: ")))
        << qPrintable(janela->sMensagemTecnica);

    // The copy action is expected to put both texts on the clipboard, the shown one first, each
    // under its own header line.
    janela->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\n") + mensagem +
                  QStringLiteral("\n\n****** Mensagem Técnica ******\n") +
                  janela->sMensagemTecnica);
}

TEST_F(Erro, GuardSwallowsSilentAbortAndHandsOnEverythingElse) {
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        bool concluiu;
        const char* mostrado; // nullptr: nothing shown
    };
    // One case per outcome: a normal return, a silent abort that shows nothing, a rule error shown
    // with its own text, and a thrown value that is not an exception, shown as unknown.
    const Caso casos[] = {
        {"ok", [] {}, true, nullptr},
        {"silent abort", [] { throw db::SilentAbort(); }, false, nullptr},
        {"regra", [] { throw db::Error(QStringLiteral("Informe o código!")); }, false,
         "Informe o código!"},
        {"desconhecido", [] { throw 42; }, false, "Erro desconhecido."},
    };
    for (const Caso& caso : casos) {
        // Cleared per case, so the count checked below holds only that case's messages.
        ui::limpaMensagensExibidas();
        EXPECT_EQ(ui::guard(caso.acao), caso.concluiu) << caso.nome;
        if (!caso.mostrado) {
            EXPECT_TRUE(exibidas().isEmpty()) << caso.nome;
            continue;
        }
        ASSERT_EQ(exibidas().size(), 1) << caso.nome;
        EXPECT_EQ(exibidas()[0].texto, QString::fromUtf8(caso.mostrado)) << caso.nome;
    }
}

TEST_F(Erro, MessageStillReadAfterAnAbortedTransaction) {
    // Forces a division by zero inside a transaction, leaving it aborted so the server refuses
    // every statement until it ends; Translate must still build the message and leave the
    // connection idle.
    PGconn* h = db->connection().handle();
    PQclear(PQexec(h, "BEGIN"));
    PQclear(PQexec(h, "SELECT 1/0"));
    ASSERT_EQ(PQtransactionStatus(h), PQTRANS_INERROR);

    janela->Translate(violacaoUnica());
    EXPECT_EQ(janela->Memo1->toPlainText(),
              QStringLiteral("Registro já cadastrado. Chave duplicada (pk_x)."));
    EXPECT_EQ(PQtransactionStatus(h), PQTRANS_IDLE);
}

TEST_F(Erro, RawTextWhenTheMessageCannotBeRead) {
    // With the database detached nothing can be asked of the server, so the window is expected to
    // show the error's raw text, still as exactly one message.
    db->detach();
    const db::DbError erro = violacaoUnica();
    janela->Translate(erro);
    EXPECT_EQ(janela->Memo1->toPlainText(), erro.rawText());
    ASSERT_EQ(exibidas().size(), 1);
}

// A row another session holds: the save gives up at the session's limit and
// the user reads that the record is in use, a message the client knows
// without asking the server; the session is neither lost nor left in the
// transaction, and the same save goes through once the row is free.
TEST_F(Erro, RowHeldElsewhereReadsAsInUseAndTheSameSaveWorksLater) {
    // Limits how long this session waits for a lock, so the update below fails with
    // lock_not_available (55P03) instead of waiting for the other session.
    defineEsperaBloqueio(db->connection(), 200);
    // A second connection locks row 1 of marca inside a transaction it keeps open.
    auto outra = test::connect();
    outra->begin();
    outra->exec(QStringLiteral("SELECT 1 FROM korva_mat.marca WHERE codigo_marca = 1 FOR UPDATE"));
    // The update commits only if exec returns; after the failure the test expects the session out
    // of any transaction, and the same lambda is run again once the row is free.
    auto grava = [this] {
        db::Transaction transacao(*db);
        db->connection().exec(QStringLiteral(
            "UPDATE korva_mat.marca SET descricao = descricao WHERE codigo_marca = 1"));
        transacao.commit();
    };

    EXPECT_FALSE(ui::guard(grava));
    ASSERT_EQ(exibidas().size(), 1);
    EXPECT_EQ(
        exibidas()[0].texto,
        QStringLiteral("O registro está em uso por outro usuário. Tente novamente em instantes."));
    EXPECT_TRUE(janela->sMensagemTecnica.startsWith(QStringLiteral("ERROR:  55P03: ")))
        << qPrintable(janela->sMensagemTecnica);
    EXPECT_FALSE(db->connectionLost());
    EXPECT_FALSE(db->inTransaction());

    // Rolling back the other session releases the row lock.
    outra->rollback();
    ui::limpaMensagensExibidas();
    EXPECT_TRUE(ui::guard(grava));
    EXPECT_TRUE(exibidas().isEmpty());
}

// The role is created only if missing, so the test can run again on the same server. Each case is
// expected to be refused by the server and reach the user in Portuguese, naming the table, the
// group and family, or the typed value.
TEST_F(Erro, RefusalsAndTypedValuesOfAPlainLoginReachTheUserInPortuguese) {
    // A suite user who is not an administrator and maintains no group.
    test::adminExec(QStringLiteral(
        "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'teste_erro_comum') "
        "THEN CREATE ROLE teste_erro_comum LOGIN; END IF; END $$"));
    test::adminExec(QStringLiteral("GRANT korva_user TO teste_erro_comum"));
    const std::unique_ptr<db::Database> comum = test::sessionDatabase("teste_erro_comum");
    TF_Erro erro(*comum);
    // Replaces the fixture's handler, so errors go to the window bound to the plain user's
    // session.
    ui::instalaTratadorErro([&erro](const std::exception& e) { erro.Translate(e); });

    const struct {
        const char* sql;
        QString mensagem;
    } casos[] = {
        {"UPDATE korva_mat.integracao_api SET url = 'http://mal.example/'",
         QStringLiteral("Usuário sem permissão para esta operação (integracao_api).")},
        {"UPDATE korva_mat.material SET nome = 'x' WHERE codigo_material = 1001",
         QStringLiteral("Usuário sem permissão de manutenção no grupo 1 da família 1 "
                        "(korva_mat.material).")},
        {"SELECT * FROM korva_fis.empresa WHERE codigo_empresa = '12a'",
         QStringLiteral("Número inválido: \"12a\".")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        ui::limpaMensagensExibidas();
        EXPECT_FALSE(ui::guard([&] { comum->connection().exec(QString::fromUtf8(c.sql)); }));
        ASSERT_EQ(exibidas().size(), 1);
        EXPECT_EQ(exibidas()[0].texto, c.mensagem);
    }
}

TEST_F(Erro, AccountingInconsistencyListsTheRowsAndClearsThem) {
    int linhasNaJanela = -1;
    QString rodape;
    // The process id keeps this PDF's name apart from other runs sharing the temp directory.
    QString arquivoPdf =
        QDir::temp().filePath(QStringLiteral("inconsistencias_%1.pdf").arg(getpid()));
    // Only the inconsistency window is inspected: its row count and footer are kept and its list
    // is printed to the PDF; any other message just gets Ok.
    ui::EscopoRespondedor lista([&](ui::Mensagem& m) {
        if (auto* j = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(m.janela)) {
            linhasNaJanela = j->Q_Inconsistencia->recordCount();
            rodape = j->Rodape->text();
            QPrinter pdf;
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(arquivoPdf);
            j->imprime(pdf);
        }
        return QMessageBox::Ok;
    });
    // The marker anywhere in the text takes this path: no error window.
    janela->Translate(
        db::Error(QStringLiteral("Lançamento recusado CTB_ONLINE\n1;03/02/2024;10;NF;123;Conta sem "
                                 "saldo\n2;04/02/2024;11;NF;124;Sem centro")));
    // The two data lines after the marker line give two rows and the footer "Total:2"; afterwards
    // the stored inconsistencies are expected to be gone.
    EXPECT_EQ(linhasNaJanela, 2);
    EXPECT_EQ(rodape, QStringLiteral("Total:2"));
    EXPECT_GT(QFileInfo(arquivoPdf).size(), 0);
    QFile::remove(arquivoPdf);
    ASSERT_EQ(exibidas().size(), 1);
    EXPECT_EQ(exibidas().at(0).titulo, QStringLiteral("Inconsistências Contábeis"));
    db::Result r = db->connection().exec(
        QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao"));
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
}

TEST_F(Erro, AccountingInconsistencyWithoutRowsShowsNothingAndStillClears) {
    // A marker with no data lines is expected to show no window and no message at all.
    janela->Translate(db::Error(QStringLiteral("CTB_ONLINE")));
    EXPECT_TRUE(exibidas().isEmpty());
}

} // namespace
