/*
 * Builds the shared environment for the integration tests. Once per suite it starts a local test
 * server (HTTP, HTTPS with a freshly made self-signed certificate, and a port with no listener).
 * It also creates a temporary settings file found through an environment variable, fixture rows
 * for a family, group and item, and a data-module session prepared like the application's. Before
 * each test, SetUp rewrites the default settings, points the API and resource at the server, and
 * drains the server's request log. Everything lives in one file-static Ambiente, so sessao,
 * servidor and consulta work only between SetUpTestSuite and TearDownTestSuite.
 */
#include "IntegracaoTeste.h"

#include "integration/WebhooksApiConn.h"
#include "module/U_Datamodule_Library.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QJsonDocument>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::test {

namespace {

// A port that was free a moment ago and has no listener now.
int portaSemServidor() {
    // The zeroed address has port 0, so bind lets the kernel pick a free loopback port, which
    // getsockname then reads back. The socket is closed without listen(), so connecting to that
    // port is refused while nothing else takes it.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        throw std::runtime_error("no free port");
    ::close(s);
    return ntohs(a.sin_port);
}

// Members are destroyed in reverse order: leitor, then modulo, then the folder, then the server
// process.
struct Ambiente {
    ServidorTeste servidor;
    QTemporaryDir pasta;
    std::unique_ptr<module::TDataModule_Library> modulo;
    std::unique_ptr<db::Connection> leitor;
};
std::unique_ptr<Ambiente> ambiente;

} // namespace

const QString IntegracaoTeste::usuario = QStringLiteral("integrador");
const QString IntegracaoTeste::senha = QStringLiteral("Sēgredo;#42,x");

ServidorTeste::ServidorTeste() {
    const QString cert = pasta_.filePath(QStringLiteral("cert.pem"));
    const QString chave = pasta_.filePath(QStringLiteral("chave.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral(KORVA_OPENSSL),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", chave, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the certificate");

    // Only stderr is forwarded. stdout stays readable here for the first line, which carries the
    // two ports separated by a space, for example "8081 8443".
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(QStringLiteral(KORVA_PYTHON3),
                    {QStringLiteral(KORVA_SERVIDOR_TESTE),
                     pasta_.filePath(QStringLiteral("requisicoes.jsonl")), cert, chave});
    if (!processo_.waitForStarted(10000)) throw std::runtime_error("test server did not start");
    while (!processo_.canReadLine())
        if (!processo_.waitForReadyRead(10000)) throw std::runtime_error("test server is silent");
    const QList<QByteArray> portas = processo_.readLine().trimmed().split(' ');
    portaHttp_ = portas.value(0).toInt();
    portaHttps_ = portas.value(1).toInt();
    portaRecusada_ = portaSemServidor();
}

// kill() does not wait, so the destructor waits up to 5 s for the process to end before the
// temporary folder goes away.
ServidorTeste::~ServidorTeste() {
    processo_.kill();
    processo_.waitForFinished(5000);
}

QString ServidorTeste::urlHttp() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(portaHttp_);
}
QString ServidorTeste::urlHttps() const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(portaHttps_);
}
QString ServidorTeste::urlRecusada() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(portaRecusada_);
}

// The file is opened read-write so the same handle can read it and then truncate it. Each
// non-empty line is one JSON object. resize(0) empties the file, so the next call returns only
// later requests. If the file cannot be opened, the result is an empty list.
QList<QJsonObject> ServidorTeste::requisicoes() {
    QFile f(pasta_.filePath(QStringLiteral("requisicoes.jsonl")));
    QList<QJsonObject> lidas;
    if (!f.open(QIODevice::ReadWrite)) return lidas;
    while (!f.atEnd()) {
        const QByteArray linha = f.readLine().trimmed();
        if (!linha.isEmpty()) lidas << QJsonDocument::fromJson(linha).object();
    }
    f.resize(0);
    return lidas;
}

void IntegracaoTeste::SetUpTestSuite() {
    ambiente = std::make_unique<Ambiente>();
    // A proxy from the environment must not stand between the client and 127.0.0.1.
    qputenv("no_proxy", "*");
    // The settings path is exported before anything reads it. Each rewrite by escreveConfiguracao
    // then lands in this suite's temporary folder.
    qputenv("SUPRIMENTOS_INTEGRACAO_CONF",
            ambiente->pasta.filePath(QStringLiteral("integracao.ini")).toUtf8());
    escreveConfiguracao(configuracaoPadrao());

    // An item of its own family and group, with codes far from the demo's.
    for (const char* sql :
         {"DELETE FROM korva_mat.material WHERE codigo_material BETWEEN 970000 AND 979999",
          "DELETE FROM korva_mat.grupo WHERE codigo_grupo = 9702",
          "DELETE FROM korva_mat.familia WHERE codigo_familia = 9701",
          "INSERT INTO korva_mat.familia (codigo_familia, nome) VALUES (9701, 'Metais')",
          "INSERT INTO korva_mat.grupo (codigo_grupo, codigo_familia, nome) "
          "  VALUES (9702, 9701, 'Fixadores')",
          "INSERT INTO korva_mat.material (codigo_material, nome, tipo_material, "
          "  codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo, "
          "id_tipo_item_efd) "
          "  VALUES (970001, 'Parafuso \"M8\" Açúcar', 'M', 'UN', 1, 9701, 9702, 8)"})
        adminExec(QString::fromUtf8(sql));

    ambiente->modulo = std::make_unique<module::TDataModule_Library>();
    db::Database& s = *ambiente->modulo->Database1;
    // Quotes and backslashes in a parameter must survive the copy of the conninfo.
    s.attach(db::Connection::open(conninfo() + QStringLiteral(" application_name='a\\'b\\\\c'")));
    // Company 2 and a non-default TimeZone are set on this session. Code under test that ignores
    // them gives values that differ from the fixture's.
    s.setParams({QStringLiteral("DEFAULT COMPANY=2")});
    s.connection().exec(QStringLiteral("SELECT korva.set_nls_parameters()"));
    s.connection().exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(2)"));
    s.connection().exec(QStringLiteral("SET TimeZone = 'America/Noronha'"));
    module::TDataModule_Library* modulo = ambiente->modulo.get();
    // Connections that the integration code opens are prepared by the module's
    // Database1AfterConnect. The lambda holds a raw pointer to the module, so TearDownTestSuite
    // clears it before ambiente is released.
    integration::definePreparacaoConexao(
        [modulo](db::Connection& c) { modulo->Database1AfterConnect(c); });
    // A separate connection, so consulta sees only what the session has committed.
    ambiente->leitor = connect();
}

void IntegracaoTeste::TearDownTestSuite() {
    integration::definePreparacaoConexao({});
    ambiente.reset();
}

// Every test starts from the default settings and the "ok" resource on the HTTP URL. The call to
// requisicoes() discards requests left by earlier tests.
void IntegracaoTeste::SetUp() {
    escreveConfiguracao(configuracaoPadrao());
    aponta(servidor().urlHttp(), QStringLiteral("ok"));
    servidor().requisicoes();
}

db::Database& IntegracaoTeste::sessao() {
    return *ambiente->modulo->Database1;
}
ServidorTeste& IntegracaoTeste::servidor() {
    return ambiente->servidor;
}

db::Result IntegracaoTeste::consulta(const QString& sql, const QVariantList& params) {
    return ambiente->leitor->exec(sql, params);
}

void IntegracaoTeste::aponta(const QString& url, const QString& servico) {
    adminExec(QStringLiteral("UPDATE korva_mat.integracao_api SET url = '%1', usuario = NULL"
                             " WHERE nome = 'MorvelanWebhooks'")
                  .arg(url));
    adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso SET stored_procedure = '%1' "
                             " WHERE nome_recurso = 'Produtos'")
                  .arg(servico));
}

QByteArray IntegracaoTeste::configuracaoPadrao() {
    // The password is written between double quotes; the user name is not. Both connection and
    // total timeouts are 2 s.
    return "[MorvelanWebhooks]\nusuario=" + usuario.toUtf8() + "\nsenha=\"" + senha.toUtf8() +
           "\"\n[http]\ntimeout_conexao=2\ntimeout_total=2\n";
}

void IntegracaoTeste::escreveConfiguracao(const QByteArray& texto, bool soDoDono) {
    QFile f(qEnvironmentVariable("SUPRIMENTOS_INTEGRACAO_CONF"));
    // Truncate drops any longer earlier content. A failed ASSERT returns only from this helper.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
    f.close();
    // With soDoDono the file is owner read/write only (0600). Otherwise group and others may also
    // read it (0644).
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (!soDoDono) p |= QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(f.setPermissions(p));
}

} // namespace korva::test
