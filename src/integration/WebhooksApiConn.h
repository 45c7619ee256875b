#pragma once

#include "JsonOrdenado.h"
#include "db/Database.h"

#include <QString>
#include <functional>

struct pg_conn;

namespace korva::integration {

// The integration the registry webhooks are sent to.
inline const QString ApiWebhooks = QStringLiteral("MorvelanWebhooks");

// Log status of a connection the peer refused, as the log's readers know it.
inline constexpr int StatusConexaoRecusada = 10061;

// True when a resource named `nomeRecurso` (any case) is configured for an
// integration whose name contains `nomeApi` (any case) and whose URL is set.
// Runs on the given (session) database. The one place of this statement.
bool RecursoIntegracaoHabilitado(db::Database& sessao, const QString& nomeApi,
                                 const QString& nomeRecurso);

// Prepares a connection the module opens itself the way the session data
// module prepares its own (formats, the session's company). The module
// installs it once at load; TConexao refuses to work without it.
using PreparacaoConexao = std::function<void(db::Connection& conexao)>;
void definePreparacaoConexao(PreparacaoConexao preparacao);

// A libpq connection string that reaches the same server, database and login
// as `conexao`: every parameter libpq reports for it (PQconninfo), quoted by
// libpq's rules. A password appears only when the host gave one; otherwise
// libpq reads its password file itself.
QString conninfoDaConexao(pg_conn* conexao);

// HTTP method of an operation letter.
enum class Metodo { Post, Put, Delete, Consulta, Patch };

// The integration client. Created for one send and freed right after.
//
// It owns a second database connection (`Conexao`) to the session's server,
// database and login, with the session's formats, company and TimeZone: the
// configuration is read and the log written there, each write committed at
// once, so the log survives a save that is rolled back on the session.
class TConexao {
public:
    // Opens the second connection. Throws db::Error when it cannot.
    explicit TConexao(db::Database& sessao);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    db::Database& Conexao() { return conexao_; }

    // RecursoIntegracaoHabilitado on the session database.
    bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
    // The resource's service path; the resource name when none is configured.
    QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
    // "delete" for "D...", "insert" for "I...", otherwise "update".
    static QString RetornaOperacao(const QString& AOperacao);
    // {"documento":..., "operacao":..., "id_integracao":<number>}
    static JsonObjeto RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                      double Aid_integracao);

    // Sends the document to the API's URL + "/" + service and logs the
    // exchange. Returns the reply (or "OK" with AJsonRetorno "N"), the reply of
    // an HTTP error status, or the error document when the API has no URL.
    // Throws db::Error, after logging, when the transport fails, the reply is
    // not what the protocol expects, or (AJsonRetorno "N") its status is not
    // "OK". AStatusCode gets the HTTP status (0 when no reply came).
    QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                        const QString& Aid_integracao, const JsonObjeto& AJson, int& AStatusCode,
                        const QString& AMetodoLog, const QString& AJsonRetorno);

    // Writes one exchange to the log (nothing when the service has no
    // resource row): resolves the earlier pending rows of the same resource,
    // identifier and key, and, when there were none, stamps the resource with
    // the time and the outcome's short text.
    void GravaLogIntegracao(const QString& AServico, Metodo AMetodo, int AStatusCode,
                            const QString& AChave, const QString& AJsonEnvio,
                            const QString& AJsonRetorno, const QString& APrefixo,
                            const QString& ANomeApi, const QString& AMensagem);

    // First letter: "I" POST, "U" PUT, "D" DELETE, "G" query; anything else patch.
    static Metodo RetornaMetodo(const QString& AOperacao);
    // The resource whose service is `ANomeServico`; the service when none.
    QString RetornaNomeRecurso(const QString& ANomeApi, const QString& ANomeServico);
    // Next value of a sequence, on the session database. "Sequence <name> não
    // existe!" when there is no such sequence; other failures as they come.
    qlonglong ProximoSequencialIntegracao(const QString& ASequencia);

private:
    db::Database& sessao_;
    db::Database conexao_;
};

} // namespace korva::integration
