// The module boundary against the real server: DBSync with the host's
// connection and its session rows, refused connections, the language, the
// clock check of the modal main window and the session data module.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/Mensagens.h"
#include "material/U_Material.h"
#include "module/U_Datamodule_Library.h"
#include "module/U_Funcoes.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korva;
using namespace korva::module;

namespace {

// A connection as the host holds it.
struct ConexaoHost {
    // No setup is run here, so each test decides the session's state itself.
    explicit ConexaoHost(const QString& conninfo) : c(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~ConexaoHost() { PQfinish(c); }
    ConexaoHost(const ConexaoHost&) = delete;
    ConexaoHost& operator=(const ConexaoHost&) = delete;

    // Runs sql through PQexecParams with text parameters whose types the server infers. v points
    // into the caller's QByteArrays, which stay alive for the call. Anything other than COMMAND_OK
    // or TUPLES_OK fails the test with PQerrorMessage.
    void exec(const char* sql, const std::vector<QByteArray>& parametros = {}) {
        std::vector<const char*> v;
        for (const auto& p : parametros)
            v.push_back(p.constData());
        PGresult* r = PQexecParams(c, sql, static_cast<int>(v.size()), nullptr, v.data(), nullptr,
                                   nullptr, 0);
        const auto s = PQresultStatus(r);
        PQclear(r);
        ASSERT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) << PQerrorMessage(c);
    }
    // Adds one korva_session row through this connection. posicao goes into n_value, which orders
    // the parameters DBSync builds: positions 1, 2, 3, 4 give SERVER NAME, LANGUAGE, USER NAME,
    // AB.
    void gravaParametro(const char* nome, const char* valor, int posicao) {
        exec("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ($1, $2, $3)",
             {nome, valor, QByteArray::number(posicao)});
    }
    // Counts the korva_session rows this connection sees.
    int linhasDeSessao() {
        PGresult* r = PQexec(c, "SELECT count(*) FROM korva.korva_session");
        const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
        PQclear(r);
        return n;
    }

    PGconn* c;
};

class Sessao : public ::testing::Test {
protected:
    // Detaches the module after every test, so each one starts with a fresh DBSync.
    void TearDown() override { fronteira::LibExit(); }

    static Library& biblioteca() { return Library::instance(); }
    // The parameter list the last DBSync left on the library's database.
    static const QStringList& parametros() { return biblioteca().database().params(); }
};

// "*BDE*A*BDE*B" becoming "AB" shows that every occurrence of the prefix is stripped, not just the
// leading one. OUTRO has no prefix, is not taken, and stays in the table.
TEST_F(Sessao, DBSyncTakesOwnRowsInOrderWithoutPrefixAndConsumesThem) {
    ConexaoHost host(test::conninfo());
    host.gravaParametro("*BDE*USER NAME", "DEMO", 3);
    host.gravaParametro("*BDE*SERVER NAME", "servidor:5432/suprimentos", 1);
    host.gravaParametro("*BDE*LANGUAGE", "2", 2);
    host.gravaParametro("*BDE*A*BDE*B", "x", 4);
    host.gravaParametro("OUTRO", "fica", 0);

    ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
    EXPECT_STREQ(fronteira::UltimoErro(), "");
    EXPECT_EQ(parametros(), (QStringList{"SERVER NAME=servidor:5432/suprimentos", "LANGUAGE=2",
                                         "USER NAME=DEMO", "AB=x"}));
    EXPECT_EQ(biblioteca().dataModule().language(), TDataModule_Library::Espanhol);
    EXPECT_EQ(host.linhasDeSessao(), 1); // only the row without the prefix is left

    // The module now works on the host's session.
    EXPECT_EQ(RetornaUsuario(Data_Base()), QStringLiteral("DEMO"));
    // The module works on the host's own PGconn, the same pointer.
    EXPECT_EQ(biblioteca().database().connection().handle(), host.c);

    // A second DBSync finds no rows: an empty list, Portuguese again.
    ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
    EXPECT_TRUE(parametros().isEmpty());
    EXPECT_EQ(biblioteca().dataModule().language(), TDataModule_Library::Portugues);
}

// Before each case the language is set to Ingles, so a fallback is visible as a change. "x", no
// row and the out-of-range "9" all give 1. " 2 " gives 2, so surrounding blanks are accepted.
TEST_F(Sessao, LanguageFallsBackToPortuguese) {
    struct Caso {
        const char* valor; // nullptr: no row
        int idioma;
    };
    for (const Caso& caso :
         {Caso{"3", 3}, Caso{"x", 1}, Caso{nullptr, 1}, Caso{"9", 1}, Caso{" 2 ", 2}}) {
        biblioteca().dataModule().setLanguage(TDataModule_Library::Ingles);
        ConexaoHost host(test::conninfo());
        if (caso.valor) host.gravaParametro("*BDE*LANGUAGE", caso.valor, 1);
        ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
        EXPECT_EQ(biblioteca().dataModule().language(), caso.idioma)
            << (caso.valor ? caso.valor : "(sem linha)");
    }
}

// Both connections write the same names. DBSync on a takes only a's values, and b's rows wait for
// b's own DBSync.
TEST_F(Sessao, EachConnectionReadsOnlyItsOwnRows) {
    ConexaoHost a(test::conninfo());
    ConexaoHost b(test::conninfo());
    a.gravaParametro("*BDE*USER NAME", "A", 1);
    b.gravaParametro("*BDE*USER NAME", "B", 1);
    a.gravaParametro("*BDE*LANGUAGE", "3", 2);
    b.gravaParametro("*BDE*LANGUAGE", "2", 2);

    ASSERT_EQ(fronteira::DBSync(a.c), 0) << fronteira::UltimoErro();
    EXPECT_EQ(parametros(), (QStringList{"USER NAME=A", "LANGUAGE=3"}));
    EXPECT_EQ(b.linhasDeSessao(), 2); // a's DBSync consumed only a's rows

    ASSERT_EQ(fronteira::DBSync(b.c), 0) << fronteira::UltimoErro();
    EXPECT_EQ(parametros(), (QStringList{"USER NAME=B", "LANGUAGE=2"}));
}

TEST_F(Sessao, DBSyncGivesTheSessionTheProcessZoneUnlessTheHostSetOne) {
    const QString processo = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // The process zone must differ from the database's, otherwise the first case could not tell
    // the two apart.
    ASSERT_NE(processo, QStringLiteral("Pacific/Kiritimati"));
    // A server (here: the database) in another zone than this process.
    test::adminExec(QStringLiteral("ALTER DATABASE \"%1\" SET TimeZone = 'Pacific/Kiritimati'")
                        .arg(test::databaseName()));
    const struct {
        const char* nome;
        const char* definidoPeloHost; // nullptr: the host set nothing
        QString esperado;
    } casos[] = {
        {"server's zone", nullptr, processo},
        {"host's zone", "America/Noronha", QStringLiteral("America/Noronha")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ConexaoHost host(test::conninfo());
        if (c.definidoPeloHost)
            host.exec("SELECT set_config('TimeZone', $1, false)", {c.definidoPeloHost});
        ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
        EXPECT_EQ(biblioteca()
                      .database()
                      .connection()
                      .exec(QStringLiteral("SHOW TimeZone"))
                      .value(0, 0)
                      .toString(),
                  c.esperado);
        // Detaches before the next case opens its own host.
        fronteira::LibExit();
    }
    test::adminExec(
        QStringLiteral("ALTER DATABASE \"%1\" RESET TimeZone").arg(test::databaseName()));
}

// A save never waits forever for a row another session holds: DBSync gives
// the session the LOCK TIMEOUT parameter (seconds), else keeps a limit the
// host's session already has, else five seconds; a reconnected session waits
// alike.
TEST_F(Sessao, DBSyncLimitsTheWaitForRowsHeldElsewhere) {
    // Traced outcomes: "0.5" seconds gives 500ms; "x" and "0" fall back to 5s; a host's 7s is kept
    // when there is no parameter; a parameter of 2 wins over the host's 7s.
    const struct {
        const char* nome;
        const char* parametro;        // nullptr: no row
        const char* definidoPeloHost; // nullptr: the host set nothing
        QString esperado;
    } casos[] = {
        {"padrão", nullptr, nullptr, QStringLiteral("5s")},
        {"parâmetro", "2", nullptr, QStringLiteral("2s")},
        {"parâmetro com fração", "0.5", nullptr, QStringLiteral("500ms")},
        {"parâmetro que não é número", "x", nullptr, QStringLiteral("5s")},
        {"zero não é esperar para sempre", "0", nullptr, QStringLiteral("5s")},
        {"limite da sessão do host", nullptr, "7s", QStringLiteral("7s")},
        {"parâmetro acima do limite do host", "2", "7s", QStringLiteral("2s")},
    };
    auto limite = [] {
        return biblioteca()
            .database()
            .connection()
            .exec(QStringLiteral("SHOW lock_timeout"))
            .value(0, 0)
            .toString();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ConexaoHost host(test::conninfo());
        if (c.definidoPeloHost)
            host.exec("SELECT set_config('lock_timeout', $1, false)", {c.definidoPeloHost});
        if (c.parametro) host.gravaParametro("*BDE*LOCK TIMEOUT", c.parametro, 1);
        ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
        EXPECT_EQ(limite(), c.esperado);
        fronteira::LibExit();
    }

    ConexaoHost host(test::conninfo());
    host.gravaParametro("*BDE*LOCK TIMEOUT", "2", 1);
    ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
    // After reconnect the new session still waits 2s, so the limit is applied again on the new
    // session.
    biblioteca().database().reconnect();
    EXPECT_EQ(limite(), QStringLiteral("2s"));
}

// Each handle here must be refused: nonzero return, an UltimoErro containing the case's fragment,
// and the module left detached.
TEST_F(Sessao, DBSyncRefusesUnusableConnectionsWithAnError) {
    // No server listens at that socket path; connect_timeout=1 makes the attempt give up within a
    // second.
    ConexaoHost porta(QStringLiteral("host=/nao/existe port=1 connect_timeout=1"));
    // Started but never polled, so the connection stays in progress.
    PGconn* iniciada = PQconnectStart("host=/nao/existe port=1");
    // The postgres database lacks the suite's schema, so korva_session is missing.
    ConexaoHost estrangeira(QStringLiteral("dbname=postgres user=demo"));
    ConexaoHost semPadrao(test::conninfo() +
                          QStringLiteral(" options='-c standard_conforming_strings=off'"));
    ConexaoHost encerrada(test::conninfo());
    encerrada.gravaParametro("*BDE*LANGUAGE", "2", 1);
    // The backend is ended after the row is written, so the client handle is what remains of a
    // session the server has closed.
    test::adminExec(
        QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(PQbackendPID(encerrada.c)));

    struct Caso {
        const char* nome;
        PGconn* handle;
        const char* trecho; // part of the error returned
    };
    const Caso casos[] = {
        {"nula", nullptr, "não informada"},
        {"porta errada", porta.c, "não está aberta"},
        {"conexão em andamento", iniciada, "não está aberta"},
        {"standard_conforming_strings off", semPadrao.c, "standard_conforming_strings"},
        {"banco sem o esquema da suíte", estrangeira.c, "korva_session"},
        {"sessão encerrada no servidor", encerrada.c, "ERROR:  "},
    };
    for (const Caso& caso : casos) {
        // A good DBSync first: a refused one must leave the module detached.
        ConexaoHost boa(test::conninfo());
        ASSERT_EQ(fronteira::DBSync(boa.c), 0) << fronteira::UltimoErro();

        EXPECT_NE(fronteira::DBSync(caso.handle), 0) << caso.nome;
        EXPECT_TRUE(
            QString::fromUtf8(fronteira::UltimoErro()).contains(QString::fromUtf8(caso.trecho)))
            << caso.nome << ": " << fronteira::UltimoErro();
        EXPECT_FALSE(biblioteca().database().connected()) << caso.nome;
    }
    // This handle has no ConexaoHost owner, so it is finished by hand.
    PQfinish(iniciada);
}

// ---- main window -----------------------------------------------------------

class JanelaPrincipal : public Sessao {
protected:
    void SetUp() override {
        agora = QDateTime(QDate(2025, 3, 10), QTime(14, 0));
        // The local clock returns agora, which each test moves as it needs.
        biblioteca().relogioLocal = [this] { return agora; };
        // The main window reads the registry when it is created.
        ASSERT_EQ(fronteira::DBSync(host.c), 0) << fronteira::UltimoErro();
    }
    // Members are built before SetUp runs, so this handle exists when SetUp calls DBSync.
    ConexaoHost host{test::conninfo()};
    // The server clock is the local clock shifted by ms milliseconds, positive or negative.
    void servidorDefasado(qint64 ms) {
        biblioteca().relogioServidor = [this, ms] { return agora.addMSecs(ms); };
    }

    QDateTime agora;
    // Every window and box is answered Ok and recorded for mensagensExibidas().
    ui::EscopoRespondedor respondedor{[](ui::Mensagem&) { return QMessageBox::Ok; }};
};

TEST_F(JanelaPrincipal, ModalClockCheckAllowsExactlyAnEighthOfADay) {
    // 3 × 3600 × 1000 = 10,800,000 ms, three hours, one eighth of 24 hours.
    constexpr qint64 oitavo = 3LL * 3600 * 1000;
    struct Caso {
        qint64 defasagem;
        bool abre;
    };
    // An offset of exactly ±oitavo opens the window and one second more refuses it, so the bound
    // is inclusive on both sides.
    for (const Caso& caso : {Caso{oitavo, true}, Caso{-oitavo, true}, Caso{oitavo + 1000, false},
                             Caso{-oitavo - 1000, false}, Caso{0, true}}) {
        // Cleared per case, so exibidas holds only this call's single message.
        ui::limpaMensagensExibidas();
        servidorDefasado(caso.defasagem);
        fronteira::executa_material(true);

        const auto& exibidas = ui::mensagensExibidas();
        ASSERT_EQ(exibidas.size(), 1) << caso.defasagem;
        if (caso.abre) {
            EXPECT_EQ(exibidas[0].tipo, ui::Mensagem::Tipo::Janela) << caso.defasagem;
            EXPECT_EQ(exibidas[0].titulo, QStringLiteral("Suprimentos"));
        } else {
            EXPECT_EQ(exibidas[0].tipo, ui::Mensagem::Tipo::Caixa) << caso.defasagem;
            EXPECT_EQ(
                exibidas[0].texto,
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            EXPECT_EQ(exibidas[0].icone, ui::Icone::Aviso);
            EXPECT_EQ(exibidas[0].botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        EXPECT_TRUE(biblioteca().F_Material.isNull()) << "a modal window is freed on return";
    }
}

TEST_F(JanelaPrincipal, ModelessWindowsSkipTheClockAndLiveUntilLibExit) {
    // 400 days of skew would fail any clock check, and the server clock lambda records a failure
    // if it is read at all.
    agora = agora.addDays(400);
    biblioteca().relogioServidor = []() -> QDateTime {
        ADD_FAILURE() << "modeless windows do not read the server clock";
        return {};
    };

    fronteira::executa_material(false);
    QPointer<material::TF_Material> primeira = biblioteca().F_Material;
    // A second modeless call creates a new window rather than reusing the first.
    fronteira::executa_material(false);
    QPointer<material::TF_Material> segunda = biblioteca().F_Material;

    ASSERT_TRUE(primeira && segunda);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira->isVisible() && segunda->isVisible());
    EXPECT_TRUE(ui::mensagensExibidas().isEmpty());

    segunda->close(); // closing only hides
    EXPECT_TRUE(segunda && !segunda->isVisible());

    fronteira::LibExit();
    EXPECT_TRUE(primeira.isNull() && segunda.isNull());
}

TEST_F(JanelaPrincipal, ModalWithoutDatabaseShowsTheErrorAndReturnsIt) {
    // A refused DBSync leaves the module detached: the window's first read
    // fails, which is shown and returned.
    EXPECT_NE(fronteira::DBSync(nullptr), 0);
    fronteira::executa_material(true);
    const QString erro = QString::fromUtf8(fronteira::UltimoErro());
    EXPECT_TRUE(erro.contains(QStringLiteral("não está conectado"))) << qPrintable(erro);
    ASSERT_EQ(ui::mensagensExibidas().size(), 1);
    EXPECT_EQ(ui::mensagensExibidas()[0].texto, erro);
    EXPECT_EQ(ui::mensagensExibidas()[0].icone, ui::Icone::Erro);
    EXPECT_TRUE(biblioteca().F_Material.isNull());
}

// ---- session data module ---------------------------------------------------

TEST(DataModule, SetEmpresaAndOwnConnectionSetup) {
    TDataModule_Library dm;
    EXPECT_EQ(dm.Database1->objectName(), QStringLiteral("Data_Base"));
    // The data module's database works on a plain test connection with no DBSync.
    dm.Database1->attach(test::connect());

    dm.SetEmpresa(2);
    EXPECT_EQ(RetornaEmpresa(*dm.Database1), QVariant(2));

    struct Caso {
        QString parametro;
        int empresa;
    };
    // "DEFAULT COMPANY=2" gives 2; a non-number or no parameter gives 1.
    for (const Caso& caso :
         {Caso{"DEFAULT COMPANY=2", 2}, Caso{"DEFAULT COMPANY=x", 1}, Caso{"", 1}}) {
        dm.Database1->setParams(caso.parametro.isEmpty() ? QStringList()
                                                         : QStringList{caso.parametro});
        // DateStyle is first set to another value, so the check shows that Database1AfterConnect
        // sets "ISO, DMY" on every call.
        dm.Database1->connection().exec(QStringLiteral("SET DateStyle = 'Postgres, MDY'"));
        dm.Database1AfterConnect(dm.Database1->connection());
        EXPECT_EQ(RetornaEmpresa(*dm.Database1), QVariant(caso.empresa))
            << qPrintable(caso.parametro);
        EXPECT_EQ(dm.Database1->connection().parameterStatus("DateStyle"),
                  QStringLiteral("ISO, DMY"));
    }
}

TEST(DataModule, LanguageSignalsOnlyChanges) {
    TDataModule_Library dm;
    QList<int> sinais;
    QObject::connect(&dm, &TDataModule_Library::languageChanged, [&](int i) { sinais << i; });
    // The repeated 2 emits nothing. setLanguage(0) emits 1 and leaves language() at 1, so 0
    // becomes 1 before the change is compared and signalled.
    dm.setLanguage(2);
    dm.setLanguage(2);
    dm.setLanguage(0);
    EXPECT_EQ(sinais, (QList<int>{2, 1}));
    EXPECT_EQ(dm.language(), 1);
}

} // namespace
