// A session whose server process ends (killed, server restarted, link cut
// around COMMIT): one question in Portuguese, a reconnect on the host's own
// handle set up as before, and the typed row saved exactly once.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/Mensagens.h"
#include "integration/WebhooksApiConn.h"
#include "module/U_Funcoes.h"
#include "support/JanelasMarca.h"
#include "support/ProxyPostgres.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korva;
using namespace korva::ui;
using QMB = QMessageBox;
using test::TF_Marca;

namespace {

// Every connection-loss box starts with this text. The tests compare whole box texts with it,
// except the second box of a stopped server, which is checked only by prefix.
constexpr auto Perdida = "A conexão com o servidor foi perdida.";

// The host's connection, prepared as the suite's host prepares its session.
struct ConexaoHost {
    // Opens the handle with PQconnectdb and runs three setup statements, clearing each result
    // without checking it. ajustes() later reads empresa 7 and America/Recife back through the
    // module's connection, so a reconnect has to reproduce these settings.
    explicit ConexaoHost(const QString& conninfo) : c(PQconnectdb(conninfo.toUtf8().constData())) {
        for (const char* sql :
             {"SELECT korva.set_nls_parameters()", "SELECT korva.pkg_korva_set_empresa(7)",
              "SET TimeZone = 'America/Recife'"})
            PQclear(PQexec(c, sql));
    }
    // PQfinish runs when the fixture replaces or drops the host. Copying is deleted so two owners
    // never finish the same PGconn.
    ~ConexaoHost() { PQfinish(c); }
    ConexaoHost(const ConexaoHost&) = delete;
    ConexaoHost& operator=(const ConexaoHost&) = delete;
    PGconn* c;
};

// Runs the pg-cluster script. "start" also passes --throwaway, the PGHOST directory and PGPORT;
// any other action passes only the directory. It waits up to 90000 ms and fails the test on a
// timeout or a nonzero exit, printing the script's stderr.
void cluster(const char* acao) {
    const QString dir = qEnvironmentVariable("PGHOST");
    QStringList args{QString::fromLatin1(acao)};
    if (QLatin1String(acao) == QLatin1String("start"))
        args << QStringLiteral("--throwaway") << dir << qEnvironmentVariable("PGPORT");
    else
        args << dir;
    QProcess p;
    p.start(QStringLiteral(KORVA_SCRIPTS_DIR "/pg-cluster"), args);
    ASSERT_TRUE(p.waitForFinished(90000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Where the session dies during a save: never, after typing but before the click, in the first
// call of the commit hook, or by stopping the whole server before the click.
enum class Perda { Nenhuma, AntesDeGravar, NoGancho, ServidorParado };

class Reconexao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::criaTabelaMarca(); }
    // Every test starts from exactly 1:ACME and 2:Bosch, the rows that gravadas() expects ahead of
    // the new 3:Makita.
    void SetUp() override {
        test::adminExec(QStringLiteral("delete from public.marca_teste"));
        test::adminExec(
            QStringLiteral("insert into public.marca_teste values (1, 'ACME'), (2, 'Bosch')"));
    }
    // The list window is dropped before LibExit runs, so it no longer exists when the module shuts
    // down.
    void TearDown() override {
        lista.reset();
        module::fronteira::LibExit();
    }

    // DBSync attaches the module to the host handle; 0 means success, and otherwise UltimoErro
    // holds the reason. The list is then opened on the module's database with the given page size
    // and shown. Pending events are processed before the settings are recorded in antes.
    void sincroniza(const QString& conninfo, int tamanhoPagina = 100) {
        host = std::make_unique<ConexaoHost>(conninfo);
        ASSERT_EQ(module::fronteira::DBSync(host->c), 0) << module::fronteira::UltimoErro();
        lista.reset(cria<TF_Marca>(module::Data_Base()));
        lista->Q_Marca->pageSize = tamanhoPagina;
        lista->show();
        QApplication::processEvents();
        antes = ajustes();
    }

    // Reads four settings as one '|'-joined row and splits it: empresa at index 0, then TimeZone,
    // DateStyle and standard_conforming_strings. Because current_setting is called with true, a
    // missing empresa comes back null, and concat_ws drops it.
    QStringList ajustes() {
        const db::Result r = module::Data_Base().connection().exec(
            QStringLiteral("SELECT concat_ws('|', current_setting('korva.empresa', true), "
                           "current_setting('TimeZone'), current_setting('DateStyle'), "
                           "current_setting('standard_conforming_strings'))"));
        return r.value(0, 0).toString().split(u'|');
    }

    // The admin connection ends the server backend behind the host handle and waits up to 5000 ms
    // for it. The client-side PGconn stays allocated.
    void mataSessao() {
        test::adminExec(
            QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(PQbackendPID(host->c)));
    }

    // Reads on a separate connection, so it sees only committed rows, as "code:description" in
    // order.
    QStringList gravadas() {
        auto c = test::connect();
        const db::Result r = c->exec(QStringLiteral(
            "select codigo_marca || ':' || descricao from public.marca_teste order by 1"));
        QStringList out;
        for (int i = 0; i < r.rows(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    // The new row typed in the record window and saved; `apos` runs while the
    // window is still up, after the click.
    void gravaNovaMarca(Perda perda, std::function<QMB::StandardButton(Mensagem&)> caixa,
                        std::function<void()> apos = {}) {
        test::TF_Marca_Detalhe& detalhe = *lista->F_Marca_Detalhe;
        // Counts calls of the commit hook. NoGancho kills the session only on the first call, so
        // the retried commit after the reconnect goes through.
        int ganchos = 0;
        detalhe.OnCommit = [&](bool) {
            if (perda == Perda::NoGancho && ganchos++ == 0) {
                mataSessao();
                // Sends a statement on the now terminated session from inside the hook.
                module::Data_Base().connection().exec(QStringLiteral("SELECT 1"));
            }
        };
        // Every message reaches this responder. The record window arrives as a Janela message, and
        // the typing and the click happen there. Any other message is a box: its text goes into
        // caixas and caixa chooses the answer.
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.tipo != Mensagem::Tipo::Janela) {
                caixas << m.texto;
                return caixa(m);
            }
            test::digita(detalhe.DBEdit1, QStringLiteral("3"));
            test::digita(detalhe.DBEdit2, QStringLiteral("Makita"));
            // Both kinds of loss happen after typing and before the click, so the save itself
            // meets the dead connection.
            if (perda == Perda::AntesDeGravar) mataSessao();
            if (perda == Perda::ServidorParado) cluster("stop");
            detalhe.B_Grava->click();
            if (apos) apos();
            return QMB::Cancel;
        });
        // The responder's window branch runs during this click.
        lista->B_Novo->click();
        // The hook captures ganchos and perda by reference; clearing it here keeps later commits
        // from reaching this finished frame.
        detalhe.OnCommit = nullptr;
    }

    std::unique_ptr<ConexaoHost> host;
    std::unique_ptr<TF_Marca> lista;
    // Snapshot from ajustes() taken in sincroniza; every test compares the reconnected session
    // with it.
    QStringList antes;
    // Texts of every box shown, in order.
    QStringList caixas;
};

struct CasoPerda {
    const char* nome;
    Perda perda;
};

class PerdaNaGravacao : public Reconexao, public ::testing::WithParamInterface<CasoPerda> {};

// Every point of loss ends with the row written once, the session set up as
// before and the integration's own connection working on its next use.
TEST_P(PerdaNaGravacao, ReconnectSavesTheTypedRowOnceOnASessionLikeTheOld) {
    sincroniza(test::conninfo());
    const Perda perda = GetParam().perda;
    // Stays true until the cluster has been started again.
    bool servidorParado = perda == Perda::ServidorParado;
    gravaNovaMarca(perda, [&](Mensagem&) {
        // Trace with the server stopped: box 1 (Perdida) gets Retry, which still cannot connect,
        // and box 2 ("ainda não responde") appears. On box 2 the cluster is started and Retry is
        // returned, so that retry saves.
        if (servidorParado && caixas.size() == 2) {
            cluster("start");
            servidorParado = false;
        }
        return QMB::Retry;
    });

    // Exactly one 3:Makita row, so the retried save never wrote twice.
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch", "3:Makita"}));
    EXPECT_FALSE(lista->F_Marca_Detalhe->isVisible());
    EXPECT_EQ(lista->Q_Marca->state(), db::DataSetState::Browse);
    EXPECT_FALSE(lista->Q_Marca->updatesPending());
    if (perda == Perda::Nenhuma) {
        EXPECT_TRUE(caixas.isEmpty());
    }
    if (perda == Perda::AntesDeGravar || perda == Perda::NoGancho) {
        EXPECT_EQ(caixas, QStringList{Perdida});
    }
    if (perda == Perda::ServidorParado) {
        ASSERT_EQ(caixas.size(), 2);
        EXPECT_EQ(caixas[0], Perdida);
        EXPECT_TRUE(caixas[1].startsWith(Perdida));
        EXPECT_TRUE(caixas[1].contains(QStringLiteral("O servidor ainda não responde")));
    }
    EXPECT_EQ(ajustes(), antes);
    EXPECT_EQ(antes[0], QStringLiteral("7"));
    EXPECT_EQ(antes[1], QStringLiteral("America/Recife"));
    EXPECT_EQ(module::RetornaUsuario(module::Data_Base()), QStringLiteral("DEMO"));
    // A fresh integration connection built on the module's database; its query runs on the
    // reconnected session.
    integration::TConexao integracao(module::Data_Base());
    EXPECT_FALSE(integracao.RecursoHabilitado(QStringLiteral("WEBHOOKS"), QStringLiteral("x")));
}

// Each case's nome becomes the suffix of the generated test name.
INSTANTIATE_TEST_SUITE_P(Pontos, PerdaNaGravacao,
                         ::testing::Values(CasoPerda{"sem_perda", Perda::Nenhuma},
                                           CasoPerda{"antes_de_gravar", Perda::AntesDeGravar},
                                           CasoPerda{"no_gancho_do_commit", Perda::NoGancho},
                                           CasoPerda{"servidor_parado_e_religado",
                                                     Perda::ServidorParado}),
                         [](const auto& info) { return std::string(info.param.nome); });

// corte picks whether the proxy drops the link before COMMIT reaches the server or after the
// server ran it. mantido tells whether the server kept the transaction.
struct CasoCommit {
    const char* nome;
    test::ProxyPostgres::Corte corte;
    bool mantido;
};

class PerdaNoCommit : public Reconexao, public ::testing::WithParamInterface<CasoCommit> {};

// The answer to COMMIT lost: the server's record of the transaction decides;
// a kept one is never written again, a lost one is.
TEST_P(PerdaNoCommit, TheServerSaysWhetherTheSaveWasKept) {
    // The module talks to the server through this proxy, so only the next COMMIT can be cut.
    test::ProxyPostgres proxy;
    sincroniza(proxy.conninfo());
    // Armed only after sincroniza, so the session setup passes through uncut.
    proxy.cortaProximoCommit(GetParam().corte);
    gravaNovaMarca(Perda::Nenhuma, [](Mensagem&) { return QMB::Retry; });

    EXPECT_TRUE(proxy.cortou());
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch", "3:Makita"}));
    EXPECT_FALSE(lista->F_Marca_Detalhe->isVisible());
    EXPECT_FALSE(lista->Q_Marca->updatesPending());
    ASSERT_FALSE(caixas.isEmpty());
    EXPECT_EQ(caixas[0], Perdida);
    // A kept transaction adds a second box saying it was already concluded, and nothing is written
    // again. A lost one shows only Perdida, and the Retry writes the row. Either way gravadas()
    // shows a single 3:Makita.
    const bool avisouMantida =
        caixas.size() == 2 && caixas[1].contains(QStringLiteral("já havia sido concluída"));
    EXPECT_EQ(avisouMantida, GetParam().mantido);
    EXPECT_EQ(caixas.size(), GetParam().mantido ? 2 : 1);
    EXPECT_EQ(ajustes(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Commit, PerdaNoCommit,
    ::testing::Values(
        CasoCommit{"nao_chegou_ao_servidor", test::ProxyPostgres::Corte::AntesDoCommit, false},
        CasoCommit{"resposta_perdida", test::ProxyPostgres::Corte::DepoisDoCommit, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The first box is answered Cancel, so the window stays in Insert with "Makita" typed. The apos
// callback clicks Grava again; that second Perdida box gets Retry and the save completes.
TEST_F(Reconexao, CancelKeepsTheWindowAndWhatWasTyped) {
    sincroniza(test::conninfo());
    gravaNovaMarca(
        Perda::AntesDeGravar,
        [&](Mensagem&) { return caixas.size() == 1 ? QMB::Cancel : QMB::Retry; },
        [&] {
            test::TF_Marca_Detalhe& detalhe = *lista->F_Marca_Detalhe;
            EXPECT_TRUE(detalhe.isVisible());
            EXPECT_EQ(lista->Q_Marca->state(), db::DataSetState::Insert);
            EXPECT_EQ(detalhe.DBEdit2->text(), QStringLiteral("Makita"));
            EXPECT_EQ(caixas, QStringList{Perdida});
            // A later "&Grava" asks again, and this time the user reconnects.
            detalhe.B_Grava->click();
            EXPECT_FALSE(detalhe.isVisible());
        });
    EXPECT_EQ(caixas, (QStringList{Perdida, Perdida}));
    EXPECT_EQ(gravadas(), (QStringList{"1:ACME", "2:Bosch", "3:Makita"}));
}

// Scrolling on after a reconnect reads the page that failed: no row skipped
// or repeated. Declining leaves the list as it was, asking nothing more.
TEST_F(Reconexao, ListReadsOnFromItsRowAfterReconnect) {
    // Adds codes 3 to 7. With page size 2 the list reads 1–2, then 3–4, 5–6 and 7.
    test::adminExec(QStringLiteral(
        "insert into public.marca_teste select g, 'M' || g from generate_series(3, 7) g"));
    sincroniza(test::conninfo(), 2);
    QAbstractItemModel* modelo = lista->DBGrid1->model();
    ASSERT_EQ(modelo->rowCount(), 2);
    // Killed after the first page, so the next page read is the one that fails.
    mataSessao();

    EscopoRespondedor r([&](Mensagem& m) {
        caixas << m.texto;
        return caixas.size() == 1 ? QMB::Cancel : QMB::Retry;
    });
    // The first box is declined: the row count stays 2 and canFetchMore turns false.
    modelo->fetchMore({});
    EXPECT_EQ(modelo->rowCount(), 2);
    EXPECT_FALSE(modelo->canFetchMore({}));      // no box at every scroll
    guard([&] { lista->Q_Marca->fetchMore(); }); // the next read asks again
    while (modelo->canFetchMore({}))
        modelo->fetchMore({});
    QStringList codigos;
    for (int i = 0; i < modelo->rowCount(); ++i)
        codigos << modelo->index(i, 0).data().toString();
    // Codes 1 to 7, each exactly once: the read after the reconnect resumed at code 3.
    EXPECT_EQ(codigos, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(caixas, (QStringList{Perdida, Perdida}));
    EXPECT_EQ(ajustes(), antes);
}

} // namespace
