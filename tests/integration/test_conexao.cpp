// The integration client against a real peer: what it sends, what it makes of
// the reply, and what the log keeps.
#include "IntegracaoTeste.h"
#include "db/Errors.h"
#include "integration/WebhooksApiConn.h"
#include "integration/WebhooksApiProdutos.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <optional>

using namespace korva;
using namespace korva::integration;
using korva::test::adminExec;

namespace {

// Fixture for the tests of TConexao against the recording peer from IntegracaoTeste. It adds a
// reader for the integration log and a builder for the document each request carries.
class Conexao : public test::IntegracaoTeste {
protected:
    // One integracao_log row as the tests compare it. The reply and the message stay QVariant so
    // that a SQL NULL stays apart from an empty string.
    struct Linha {
        QString situacao;
        QVariant retorno; // null: recorded empty
        QVariant mensagem;
    };
    // Returns every log row written for one key, oldest first by id. Each test uses keys no other
    // test uses, so the result holds only that test's sends.
    static std::vector<Linha> log(const QString& chave) {
        const db::Result r = consulta(
            QStringLiteral("SELECT situacao, json_retorno, mensagem_retorno FROM "
                           "korva_mat.integracao_log WHERE chave = $1 ORDER BY id_integracao_log"),
            {chave});
        std::vector<Linha> linhas;
        for (int i = 0; i < r.rows(); ++i)
            linhas.push_back({r.value(i, 0).toString(), r.value(i, 1), r.value(i, 2)});
        return linhas;
    }
    // Builds the head document for a Produtos insert with the given id. The tests send it as the
    // body and then check that the peer got these same bytes.
    static JsonObjeto documento(double id) {
        return TConexao::RetornaHeadJson(QStringLiteral("Produtos"), QStringLiteral("insert"), id);
    }
};

// The reply from the peer's "ok" and "mensagem" services: status OK with a message.
const QString ReplyOk = QStringLiteral(R"({"status":"OK","message":"Recebido"})");
// The reply from the peer's "erro" service. Its message comes back as the refusal text of the
// send.
const QString ReplyErro =
    QStringLiteral(R"({"status":"ERRO","message":"Código recusado pelo destino"})");
// The message written and raised when a reply does not carry both status and message, as the "fora
// do padrao" case shows.
const QString ForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Morvelan ERP! Campos esperados: "
                   "status e message, por favor verifique!");
// The situacao values found in integracao_log. They are compared as whole strings, so any change
// in their wording breaks these tests.
const QString Concluida = QStringLiteral("Integração Concluida");
const QString PendenteCliente = QStringLiteral("Integração Pendente (Cliente)");
const QString PendenteServidor = QStringLiteral("Integração Pendente (Servidor)");
const QString Recusada = QStringLiteral("Conexão Recusada (Servidor não está online)");

// The integration client opens its own database connection with the session's login and settings.
TEST_F(Conexao, SecondConnectionIsTheSessionsLoginWithItsFormatsCompanyAndZone) {
    TConexao conexao(sessao());
    const db::Result r = conexao.Conexao().connection().exec(
        QStringLiteral("SELECT current_user, current_database(), pg_backend_pid(), "
                       "current_setting('TimeZone'), korva.pkg_korva_get_empresa(), "
                       "current_setting('DateStyle'), current_setting('application_name')"));
    const db::Result sessaoPid =
        sessao().connection().exec(QStringLiteral("SELECT pg_backend_pid()"));
    EXPECT_EQ(r.value(0, 0).toString(), qEnvironmentVariable("KORVA_TEST_USER", "demo"));
    EXPECT_EQ(r.value(0, 1).toString(), test::databaseName());
    // A different backend pid proves this is a second connection. Its log writes therefore do not
    // ride on the session's transaction, which the rollback test below relies on.
    EXPECT_NE(r.value(0, 2), sessaoPid.value(0, 0));
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("America/Noronha"));
    EXPECT_EQ(r.value(0, 4).toInt(), 2); // the session's DEFAULT COMPANY
    EXPECT_EQ(r.value(0, 5).toString(), QStringLiteral("ISO, DMY"));
    // The expected application_name holds a quote and a backslash, so it reaches the server only
    // if the value is escaped.
    EXPECT_EQ(r.value(0, 6).toString(), QStringLiteral("a'b\\c"));
}

// The save is rolled back, yet the log rows written during it remain, with times in the session's
// zone.
TEST_F(Conexao, LogSurvivesTheRollbackOfTheSaveAndKeepsTheUsersClock) {
    sessao().startTransaction();
    sessao().connection().exec(QStringLiteral(
        "INSERT INTO korva_mat.material (codigo_material, nome, tipo_material, codigo_familia, "
        "codigo_grupo, codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd) "
        "VALUES (970050, 'Somente na transação', 'P', 9701, 9702, 'UN', 1, 8)"));
    // The "erro" service replies with status ERRO, so the send fails without raising and leaves
    // two log rows.
    aponta(servidor().urlHttp(), QStringLiteral("erro"));
    // Read on the session, where the row exists only inside the save.
    EXPECT_EQ(TProdutos(sessao()).Post_Produto(QStringLiteral("970050"), QStringLiteral("I"),
                                               QStringLiteral("N")),
              QStringLiteral("Código recusado pelo destino"));
    // This rolls back only the session's transaction. The material row is gone afterwards, but the
    // log rows written over the client's own connection are not.
    sessao().rollback();

    EXPECT_EQ(consulta(QStringLiteral("SELECT 1 FROM korva_mat.material "
                                      "WHERE codigo_material = 970050"))
                  .rows(),
              0);
    // The second column is true when timestamp_log is within 300 seconds of the current time in
    // America/Noronha. That holds only if the log writes the local clock of that zone.
    const db::Result r = consulta(QStringLiteral(
        "SELECT json_envio, abs(extract(epoch FROM timestamp_log - "
        "  (now() AT TIME ZONE 'America/Noronha'))) < 300 "
        "FROM korva_mat.integracao_log WHERE chave = '970050' ORDER BY id_integracao_log"));
    // Two rows, as in the "status ERRO" case below: the completed reply and then the pending
    // client failure.
    ASSERT_EQ(r.rows(), 2);
    // The first row's json_envio has the name that existed only inside the rolled-back
    // transaction. This shows the product was read on the session, not on the second connection.
    EXPECT_TRUE(r.value(0, 0).toString().contains(QStringLiteral("Somente na transação")));
    EXPECT_TRUE(r.value(0, 1).toBool()) << "timestamp_log not in the session's zone";
}

// Each case sets the peer and the service, sends one document, and then checks four things: the
// result or the raised error, the HTTP status, the log rows, and what the peer recorded.
TEST_F(Conexao, RepliesAndFailuresAreReturnedOrRaisedAndLogged) {
    enum Destino { Http, Https, Recusada_ };
    const QVariant Vazio;                              // recorded empty
    // A marker in the expected log rows for the error document of the raised message. It is
    // replaced once that message is known.
    const QVariant DocErro = QStringLiteral("<erro>"); // the error document of what was raised
    struct Caso {
        const char* nome;
        Destino destino;
        QString servico;
        // The last argument of RequestJson. With "S" the raw reply is returned, as in "reply
        // kept". With "N", "OK" is returned on success.
        QString jsonRetorno;
        std::optional<QString> resultado; // returned; otherwise raised
        QString erroContem;
        // Expected HTTP status. It is 0 when no reply arrived: a timeout, an untrusted certificate
        // or a refused connection.
        int status;
        std::vector<Linha> log;
    };
    const std::vector<Caso> casos{
        {"ok", Http, "ok", "N", QStringLiteral("OK"), {}, 200, {{Concluida, ReplyOk, ReplyOk}}},
        {"reply kept", Http, "ok", "S", ReplyOk, {}, 200, {{Concluida, ReplyOk, ReplyOk}}},
        {"mensagem",
         Http,
         "mensagem",
         "N",
         QStringLiteral("OK"),
         {},
         200,
         {{Concluida, ReplyOk, ReplyOk}}},
        {"fora do padrao",
         Http,
         "fora",
         "N",
         std::nullopt,
         ForaDoPadrao,
         200,
         {{PendenteCliente, QStringLiteral(R"({"resultado":"aceito"})"), ForaDoPadrao}}},
        {"status ERRO",
         Http,
         "erro",
         "N",
         std::nullopt,
         "Código recusado pelo destino",
         200,
         {{Concluida, ReplyErro, ReplyErro}, {PendenteCliente, DocErro, DocErro}}},
        {"403 empty",
         Http,
         "proibido",
         "N",
         QStringLiteral(
             R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})"),
         {},
         403,
         {{PendenteCliente, Vazio,
           QStringLiteral(
               R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})")}}},
        {"500",
         Http,
         "falha",
         "N",
         QStringLiteral("Falha interna do destino"),
         {},
         500,
         {{PendenteServidor, Vazio, QStringLiteral("Falha interna do destino")}}},
        {"redirect not followed",
         Http,
         "redireciona",
         "N",
         QStringLiteral(
             R"({"errorCode":"404","status":"Erro","message":"302 : Resposta HTTP sem conteúdo"})"),
         {},
         302,
         {{PendenteCliente, Vazio,
           QStringLiteral(
               R"({"errorCode":"404","status":"Erro","message":"302 : Resposta HTTP sem conteúdo"})")}}},
        {"500 empty",
         Http,
         "vazio",
         "N",
         QStringLiteral(
             R"({"errorCode":"404","status":"Erro","message":"500 : Resposta HTTP sem conteúdo"})"),
         {},
         500,
         {{PendenteServidor, Vazio,
           QStringLiteral(
               R"({"errorCode":"404","status":"Erro","message":"500 : Resposta HTTP sem conteúdo"})")}}},
        {"silent peer",
         Http,
         "silencio",
         "N",
         std::nullopt,
         "tempo limite total (timeout_total, 2 s)",
         0,
         {{PendenteCliente, DocErro, DocErro}}},
        {"untrusted certificate",
         Https,
         "ok",
         "N",
         std::nullopt,
         "certificado",
         0,
         {{PendenteCliente, DocErro, DocErro}}},
        {"refused",
         Recusada_,
         "ok",
         "N",
         std::nullopt,
         "conexão recusada",
         0,
         {{Recusada, DocErro, DocErro}}},
    };

    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Keys run 971001, 971002 and so on, one per case, so each case's log query sees only its
        // own rows.
        const QString chave = QString::number(971000 + ++n);
        aponta(c.destino == Http    ? servidor().urlHttp()
               : c.destino == Https ? servidor().urlHttps()
                                    : servidor().urlRecusada(),
               c.servico);
        // Built from the same key so that the document's id matches the log key.
        const JsonObjeto doc = documento(chave.toDouble());

        // Starts at -1 so a call that never writes status fails every expected value. The no-reply
        // cases expect 0, which the call must set.
        int status = -1;
        std::optional<QString> resultado;
        QString erro;
        QElapsedTimer relogio;
        relogio.start();
        try {
            resultado = TConexao(sessao()).RequestJson(ApiWebhooks, "I", c.servico, chave, doc,
                                                       status, "I", c.jsonRetorno);
        } catch (const db::Error& e) {
            erro = e.message();
        }
        // The silent peer must be cut off by the configured 2-second total timeout, well inside 8
        // seconds.
        EXPECT_LT(relogio.elapsed(), 8000);
        EXPECT_EQ(status, c.status);
        // Cases with an expected result must return it. The others must raise a db::Error whose
        // message contains erroContem, ignoring case.
        if (c.resultado) {
            EXPECT_EQ(resultado, c.resultado);
        } else {
            EXPECT_FALSE(resultado.has_value());
            EXPECT_TRUE(erro.contains(c.erroContem, Qt::CaseInsensitive)) << qPrintable(erro);
        }

        // The row count is checked with ASSERT, so a count mismatch stops the case before rows are
        // indexed.
        const std::vector<Linha> linhas = log(chave);
        ASSERT_EQ(linhas.size(), c.log.size());
        for (size_t i = 0; i < linhas.size(); ++i) {
            const auto esperado = [&](const QVariant& v) {
                // For raised cases the log must hold exactly RetornaJsonErro of the raised
                // message, in both the reply column and the message column.
                return v == DocErro ? QVariant(RetornaJsonErro(erro)) : v;
            };
            EXPECT_EQ(linhas[i].situacao, c.log[i].situacao);
            EXPECT_EQ(linhas[i].retorno, esperado(c.log[i].retorno));
            EXPECT_EQ(linhas[i].mensagem, esperado(c.log[i].mensagem));
        }

        // The API's URL ends in "/": one request, with a single "/" before the service.
        const QList<QJsonObject> recebidas = servidor().requisicoes();
        // Only plain HTTP cases reach the recording peer. The certificate case fails during the
        // handshake and the refused case never connects, so the peer records nothing for them.
        if (c.destino == Http) {
            ASSERT_EQ(recebidas.size(), 1);
            // The path is exactly "/" plus the service, which shows the URL's trailing "/" was not
            // doubled.
            EXPECT_EQ(recebidas[0]["path"].toString(), u'/' + c.servico);
            EXPECT_EQ(recebidas[0]["body"].toString(), doc.toString());
        } else {
            EXPECT_TRUE(recebidas.isEmpty());
        }
    }

    int status = -1;
    // An API name with no registered URL is not raised. Its error document is returned, and
    // nothing is sent.
    EXPECT_EQ(TConexao(sessao()).RequestJson("SemCadastro", "I", "ok", "1", documento(1), status,
                                             "I", "N"),
              RetornaJsonErro(QStringLiteral("URL API não informado.")));
    EXPECT_TRUE(servidor().requisicoes().isEmpty());
}

// Operations I, U and D become POST, PUT and DELETE. G is refused before sending. Every request
// uses HTTP/1.1 and the same fixed headers.
TEST_F(Conexao, OperationChoosesTheMethodAndHeadersFollowTheProtocol) {
    const struct {
        const char* operacao;
        const char* metodo; // nullptr: nothing is sent
    } casos[] = {{"I", "POST"}, {"U", "PUT"}, {"D", "DELETE"}, {"G", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        int status = 0;
        try {
            TConexao(sessao()).RequestJson(ApiWebhooks, c.operacao, "ok", "972000", documento(7),
                                           status, "I", "N");
            // Returning without a throw is right only for operations that have a method. For G the
            // call must raise.
            EXPECT_TRUE(c.metodo);
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.metodo) << qPrintable(e.message());
        }
        const QList<QJsonObject> recebidas = servidor().requisicoes();
        if (!c.metodo) {
            EXPECT_TRUE(recebidas.isEmpty());
            continue;
        }
        ASSERT_EQ(recebidas.size(), 1);
        const QJsonObject r = recebidas[0];
        // The peer records header names in lower case, so they are looked up that way.
        const QJsonObject h = r["headers"].toObject();
        EXPECT_EQ(r["method"].toString(), QLatin1String(c.metodo));
        EXPECT_EQ(r["version"].toString(), QStringLiteral("HTTP/1.1"));
        EXPECT_EQ(r["body"].toString(), documento(7).toString());
        EXPECT_EQ(h["content-type"].toString(), QStringLiteral("application/json"));
        EXPECT_EQ(h["content-encoding"].toString(), QStringLiteral("UTF-8"));
        EXPECT_EQ(
            h["accept"].toString(),
            QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        EXPECT_EQ(h["user-agent"].toString(),
                  QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    }
}

// A failed send that follows an earlier failure for the same key marks the earlier row as resolved
// by the new one. The resource keeps its last message.
TEST_F(Conexao, SecondFailedSendResolvesTheFirstRowAndKeepsTheLastMessage) {
    // Clears the resource's last message and pointer so the first send's effect on them can be
    // seen.
    adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso SET ultima_mensagem = NULL, "
                             "ponteiro_integracao = NULL WHERE nome_recurso = 'Produtos'"));
    const auto envia = [&](const QString& url) {
        aponta(url, QStringLiteral("falha"));
        int status = 0;
        try {
            // The seventh argument "U" is what writes "ALTERAÇÃO" as the row's identificador, as
            // checked below.
            TConexao(sessao()).RequestJson(ApiWebhooks, "I", "falha", "973000", documento(973000),
                                           status, "U", "N");
        } catch (const db::Error&) {
        }
    };
    const QString recurso =
        QStringLiteral("SELECT ultima_mensagem, ponteiro_integracao IS NOT NULL "
                       "FROM korva_mat.integracao_recurso WHERE nome_recurso = 'Produtos'");
    const QString linhas = QStringLiteral(
        "SELECT id_integracao_log, situacao, resolve_integracao, id_resolve_integracao, "
        "identificador FROM korva_mat.integracao_log WHERE chave = '973000' "
        "ORDER BY id_integracao_log");

    // The connection is refused. The resource gets the message "Não Houve Integração" and a
    // pointer is set.
    envia(servidor().urlRecusada());
    db::Result r = consulta(recurso);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Não Houve Integração"));
    EXPECT_TRUE(r.value(0, 1).toBool());

    envia(servidor().urlHttp()); // 500
    r = consulta(linhas);
    ASSERT_EQ(r.rows(), 2);
    // The earlier row now has resolve_integracao 0 and id_resolve_integracao set to the newer
    // row's id. The newer row keeps 1 and has no pointer, so it is the open failure.
    EXPECT_EQ(r.value(0, 1).toString(), Recusada);
    EXPECT_EQ(r.value(0, 2).toInt(), 0);
    EXPECT_EQ(r.value(0, 3), r.value(1, 0));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("ALTERAÇÃO"));
    EXPECT_EQ(r.value(1, 1).toString(), PendenteServidor);
    EXPECT_EQ(r.value(1, 2).toInt(), 1);
    EXPECT_TRUE(r.value(1, 3).isNull());
    // The second failure leaves the resource's last message as the first one set it.
    EXPECT_EQ(consulta(recurso).value(0, 0).toString(), QStringLiteral("Não Houve Integração"));
}

// Basic credentials come from the settings file. When the file has no API section, the table's
// user is sent with no password. A file readable by others is refused. No credential ever lands in
// the log.
TEST_F(Conexao, CredentialsComeFromTheOwnersSettingsFileAndNeverReachTheLog) {
    // Sends once and returns the authorization header the peer received, or an empty string when
    // the number of requests is not exactly one.
    const auto autorizacao = [&] {
        int status = 0;
        TConexao(sessao()).RequestJson(ApiWebhooks, "I", "ok", "974000", documento(1), status, "I",
                                       "N");
        const QList<QJsonObject> r = servidor().requisicoes();
        return r.size() == 1 ? r[0]["headers"].toObject()["authorization"].toString() : QString();
    };
    // The expected value is "Basic " plus base64 of user:password.
    const QString basic = QStringLiteral("Basic ") +
                          QString::fromLatin1((usuario + u':' + senha).toUtf8().toBase64());
    EXPECT_EQ(autorizacao(), basic);

    // Without the API in the file: the table's user (the table keeps no password).
    adminExec(QStringLiteral("UPDATE korva_mat.integracao_api SET usuario = ' usuario_tabela '"));
    escreveConfiguracao("[http]\ntimeout_total=2\n");
    EXPECT_EQ(autorizacao(), QStringLiteral("Basic ") +
                                 QString::fromLatin1(QByteArray("usuario_tabela:").toBase64()));

    // A file others may read is refused before anything is sent.
    escreveConfiguracao(configuracaoPadrao(), false);
    int status = 0;
    try {
        TConexao(sessao()).RequestJson(ApiWebhooks, "I", "ok", "974001", documento(1), status, "I",
                                       "N");
        ADD_FAILURE() << "a settings file open to others was read";
    } catch (const db::Error& e) {
        // The error tells the user to restrict the file with chmod 600.
        EXPECT_TRUE(e.message().contains(QStringLiteral("chmod 600"))) << qPrintable(e.message());
    }
    EXPECT_TRUE(servidor().requisicoes().isEmpty());

    // mid(6) drops "Basic ", leaving the encoded token. Casting each row to text searches every
    // column of every log row for the password and for the token.
    for (const QString& segredo : {senha, basic.mid(6)})
        EXPECT_EQ(consulta(QStringLiteral("SELECT count(*) FROM korva_mat.integracao_log l "
                                          "WHERE strpos(l::text, $1) > 0"),
                           {segredo})
                      .value(0, 0)
                      .toInt(),
                  0)
            << qPrintable(segredo);
}

// Over plain HTTP, credentials go only to loopback unless permite_credenciais_http=sim is set. A
// request with no credentials goes to any host.
TEST_F(Conexao, CredentialsCrossPlainHttpOnlyToLoopbackUnlessAllowed) {
    // 0.0.0.0 reaches the peer on this machine but is not a loopback address.
    const QString outroEndereco =
        servidor().urlHttp().replace(QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0"));
    // Holds only timeouts and no credentials, so nothing stops the send to a non-loopback host.
    const QByteArray semCredenciais = "[http]\ntimeout_conexao=2\ntimeout_total=2\n";
    const QByteArray permite = configuracaoPadrao() + "permite_credenciais_http=sim\n";
    const struct {
        const char* nome;
        QString url;
        QByteArray configuracao;
        bool enviada;
        bool comCredenciais;
    } casos[] = {
        {"loopback", servidor().urlHttp(), configuracaoPadrao(), true, true},
        {"other host, credentials", outroEndereco, configuracaoPadrao(), false, false},
        {"other host, allowed", outroEndereco, permite, true, true},
        {"other host, no credentials", outroEndereco, semCredenciais, true, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        aponta(c.url, QStringLiteral("ok"));
        escreveConfiguracao(c.configuracao);
        // Keys 975001 to 975004, one per case.
        const QString chave = QString::number(975000 + ++n);
        int status = 0;
        QString erro;
        try {
            TConexao(sessao()).RequestJson(ApiWebhooks, "I", "ok", chave, documento(1), status, "I",
                                           "N");
        } catch (const db::Error& e) {
            erro = e.message();
        }
        const QList<QJsonObject> recebidas = servidor().requisicoes();
        // Only the blocked case sends nothing. Its error must name the setting that allows the
        // send, and it must log one pending client row.
        ASSERT_EQ(recebidas.size(), c.enviada ? 1 : 0) << qPrintable(erro);
        if (c.enviada) {
            EXPECT_TRUE(erro.isEmpty()) << qPrintable(erro);
            EXPECT_EQ(recebidas[0]["headers"].toObject().contains("authorization"),
                      c.comCredenciais);
        } else {
            EXPECT_TRUE(erro.contains(QStringLiteral("permite_credenciais_http=sim")))
                << qPrintable(erro);
            ASSERT_EQ(log(chave).size(), 1u);
            EXPECT_EQ(log(chave)[0].situacao, PendenteCliente);
        }
    }
}

// A reply larger than limite_resposta_mb is raised, and its body is not stored in the log.
TEST_F(Conexao, OversizedReplyIsDroppedWithItsMessage) {
    aponta(servidor().urlHttp(), QStringLiteral("grande"));
    // With a limit of 1 MB the 2 MB reply must fail, and the message gives the limit in bytes: 1 ×
    // 1024 × 1024 = 1048576.
    escreveConfiguracao(configuracaoPadrao() + "limite_resposta_mb=1\n");
    int status = 0;
    try {
        TConexao(sessao()).RequestJson(ApiWebhooks, "I", "grande", "976000", documento(1), status,
                                       "I", "N");
        ADD_FAILURE() << "a 2 MB reply passed a 1 MB limit";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("passou do limite de 1048576 bytes")))
            << qPrintable(e.message());
    }
    // The log row stays under 2000 characters, so the 2 MB body was not written into it.
    const db::Result r = consulta(QStringLiteral(
        "SELECT max(length(coalesce(json_retorno, '')) + length(coalesce(mensagem_retorno, ''))) "
        "FROM korva_mat.integracao_log WHERE chave = '976000'"));
    EXPECT_LT(r.value(0, 0).toInt(), 2000);

    // The default limit (10 MB) takes it.
    escreveConfiguracao(configuracaoPadrao());
    // The same reply passes under the default limit, and the call still writes status.
    EXPECT_EQ(TConexao(sessao()).RequestJson(ApiWebhooks, "I", "grande", "976001", documento(1),
                                             status, "I", "N"),
              QStringLiteral("OK"));
}

TEST_F(Conexao, SubSecondTimeoutsAreRaisedToOneSecond) {
    // The peer answers after 0.4 s: a 0.1 s timeout taken as given would fire.
    aponta(servidor().urlHttp(), QStringLiteral("lento"));
    // Both timeouts are 0.1 s. "OK" is returned only if they were raised to at least the 0.4 s the
    // peer takes.
    escreveConfiguracao("[http]\ntimeout_conexao=0.1\ntimeout_total=0.1\n");
    int status = 0;
    EXPECT_EQ(TConexao(sessao()).RequestJson(ApiWebhooks, "I", "lento", "977000", documento(1),
                                             status, "I", "N"),
              QStringLiteral("OK"));
}

// Lists of reasons are kept apart: only a missing sequence gives the "não existe" message, while a
// sequence the user may not read raises PrivilegeError.
TEST_F(Conexao, SequenceNaoExisteOnlyWhenTheSequenceIsMissing) {
    TConexao conexao(sessao());
    // The spaces around the name are trimmed, and the next call returns a larger value from the
    // same sequence.
    const qlonglong a = conexao.ProximoSequencialIntegracao(" korva_mat.sq_integracao_log ");
    EXPECT_GT(conexao.ProximoSequencialIntegracao("korva_mat.sq_integracao_log"), a);
    try {
        conexao.ProximoSequencialIntegracao("korva_mat.sq_nao_ha");
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence korva_mat.sq_nao_ha não existe!"));
    }
    adminExec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_teste_fechada"));
    // The sequence exists but has no grants, so failing to read it must not be reported as a
    // missing sequence.
    adminExec(QStringLiteral(
        "REVOKE ALL ON SEQUENCE korva_mat.sq_teste_fechada FROM korva_user, PUBLIC"));
    EXPECT_THROW(conexao.ProximoSequencialIntegracao("korva_mat.sq_teste_fechada"),
                 db::PrivilegeError);
}

} // namespace
