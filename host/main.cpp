// The host program: opens the session, writes the session-parameter rows and
// runs the module's main window through its C interface.
//
//   suprimentos-host [CONNINFO]
//
// CONNINFO is a libpq connection string; without it the PG* variables apply.
// SUPRIMENTOS_IDIOMA (1-3) and SUPRIMENTOS_EMPRESA choose the language and the
// company, SUPRIMENTOS_ESPERA_BLOQUEIO the seconds a save waits for a record
// another user holds; SUPRIMENTOS_MODULE names the module to load.
#include "app/Exports.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimeZone>
#include <cstdio>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

bool temTela() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

void informaErro(const QString& texto) {
    std::fprintf(stderr, "suprimentos-host: %s\n", texto.toUtf8().constData());
    if (temTela()) QMessageBox::critical(nullptr, QStringLiteral("Suprimentos"), texto);
}

struct FechaConexao {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conexao = std::unique_ptr<PGconn, FechaConexao>;

// Runs one statement with its parameters bound; the server's message on failure.
bool executa(PGconn* c, const char* sql, const std::vector<QByteArray>& parametros, QString* erro) {
    std::vector<const char*> valores;
    for (const QByteArray& p : parametros)
        valores.push_back(p.constData());
    PGresult* r = PQexecParams(c, sql, static_cast<int>(valores.size()), nullptr, valores.data(),
                               nullptr, nullptr, 0);
    const ExecStatusType s = PQresultStatus(r);
    const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (!ok && erro) *erro = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQclear(r);
    return ok;
}

QByteArray variavel(const char* nome, const char* padrao) {
    const QByteArray v = qgetenv(nome).trimmed();
    return v.isEmpty() ? QByteArray(padrao) : v;
}

QByteArray codigoEmpresa() {
    const QByteArray texto = variavel("SUPRIMENTOS_EMPRESA", "1");
    bool ok = false;
    texto.toDouble(&ok);
    if (ok) return texto;
    std::fprintf(stderr, "suprimentos-host: SUPRIMENTOS_EMPRESA não é um número; usando 1\n");
    return "1";
}

QByteArray nomeServidor(PGconn* c) {
    QByteArray servidor = PQhost(c);
    const QByteArray porta = PQport(c);
    if (!porta.isEmpty()) servidor += ':' + porta;
    return servidor + '/' + PQdb(c);
}

// The user's clock: LOCALTIMESTAMP of this session is the time the user sees.
void defineFusoHorario(PGconn* c) {
    const QByteArray fuso = QTimeZone::systemTimeZoneId();
    if (fuso.isEmpty()) return;
    QString erro;
    if (!executa(c, "SELECT pg_catalog.set_config('TimeZone', $1, false)", {fuso}, &erro))
        std::fprintf(stderr, "suprimentos-host: fuso horário %s não aceito pelo servidor: %s\n",
                     fuso.constData(), erro.toUtf8().constData());
}

// The session as the module expects it: formats, company and the parameter
// rows. No password row: the module takes what it needs from this connection.
bool preparaSessao(PGconn* c, QString* erro) {
    defineFusoHorario(c);
    const QByteArray empresa = codigoEmpresa();
    if (!executa(c, "SELECT korva.limpa_sessoes_encerradas()", {}, erro) ||
        !executa(c, "SELECT korva.set_nls_parameters()", {}, erro) ||
        !executa(c, "SELECT korva.pkg_korva_set_empresa($1)", {empresa}, erro))
        return false;

    std::vector<std::pair<QByteArray, QByteArray>> parametros{
        {"*BDE*LANGUAGE", variavel("SUPRIMENTOS_IDIOMA", "1")},
        {"*BDE*DEFAULT COMPANY", empresa},
        {"*BDE*SERVER NAME", nomeServidor(c)},
        {"*BDE*USER NAME", PQuser(c)},
    };
    // Without it the module keeps the session's own limit or its default.
    if (const QByteArray espera = qgetenv("SUPRIMENTOS_ESPERA_BLOQUEIO").trimmed();
        !espera.isEmpty())
        parametros.emplace_back("*BDE*LOCK TIMEOUT", espera);
    int posicao = 0;
    for (const auto& [nome, valor] : parametros) {
        if (!executa(c,
                     "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                     {nome, valor, QByteArray::number(++posicao)}, erro))
            return false;
    }
    return true;
}

struct Modulo {
    void* handle = nullptr;
    DBSyncFunc dbSync = nullptr;
    ExecutaMaterialFunc executaMaterial = nullptr;
    LibExitFunc libExit = nullptr;
    UltimoErroFunc ultimoErro = nullptr;
};

QString caminhoDoModulo() {
    const QString escolhido = qEnvironmentVariable("SUPRIMENTOS_MODULE");
    if (!escolhido.isEmpty()) return escolhido;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libsuprimentos.so");
}

template <typename F> F resolve(void* handle, const char* nome) {
    return reinterpret_cast<F>(dlsym(handle, nome));
}

bool carregaModulo(Modulo& m, QString* erro) {
    const QString caminho = caminhoDoModulo();
    m.handle = dlopen(caminho.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
        *erro = QStringLiteral("Não foi possível carregar o módulo %1: %2")
                    .arg(caminho, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    m.dbSync = resolve<DBSyncFunc>(m.handle, "DBSync");
    m.executaMaterial = resolve<ExecutaMaterialFunc>(m.handle, "executa_material");
    m.libExit = resolve<LibExitFunc>(m.handle, "LibExit");
    m.ultimoErro = resolve<UltimoErroFunc>(m.handle, "UltimoErro");
    if (!m.dbSync || !m.executaMaterial || !m.libExit || !m.ultimoErro) {
        *erro = QStringLiteral("O módulo %1 não exporta as funções esperadas.").arg(caminho);
        dlclose(m.handle);
        m.handle = nullptr;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // With TZ unset every local time conversion re-reads the zone file: pin it.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", QTimeZone::systemTimeZoneId());
    QApplication app(argc, argv);

    Conexao conexao(PQconnectdb(argc > 1 ? argv[1] : ""));
    if (!conexao || PQstatus(conexao.get()) != CONNECTION_OK) {
        informaErro(
            QStringLiteral("Não foi possível conectar ao banco de dados: ") +
            QString::fromUtf8(conexao ? PQerrorMessage(conexao.get()) : "sem memória").trimmed());
        return 1;
    }

    QString erro;
    if (!preparaSessao(conexao.get(), &erro)) {
        informaErro(QStringLiteral("Não foi possível preparar a sessão: ") + erro);
        return 1;
    }

    Modulo modulo;
    if (!carregaModulo(modulo, &erro)) {
        informaErro(erro);
        return 1;
    }

    int status = 0;
    if (modulo.dbSync(nullptr, conexao.get(), nullptr) != 0) {
        informaErro(QStringLiteral("Falha ao sincronizar o módulo: ") +
                    QString::fromUtf8(modulo.ultimoErro()));
        status = 1;
    } else {
        modulo.executaMaterial(nullptr, true);
        // The module has already shown this error in its own window.
        if (const char* falha = modulo.ultimoErro(); falha && *falha) {
            std::fprintf(stderr, "suprimentos-host: %s\n", falha);
            status = 1;
        }
    }

    modulo.libExit();
    dlclose(modulo.handle);
    return status;
}
