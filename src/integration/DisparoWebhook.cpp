/*
 * Runs a webhook send as one step of a save. Every failure, whether of the enabled-resource check
 * or of the send itself, is raised as a db::Error carrying the caller's prefix. DisparaWebhook
 * derives the condition from the operation letter and the flag, and sets the flag to "N" only
 * after a send that returned "OK".
 */
#include "DisparoWebhook.h"

#include "WebhooksApiConn.h"
#include "db/Errors.h"

namespace korva::integration {

bool DisparaWebhookQuando(db::Database& sessao, const QString& recurso, bool condicao,
                          const QString& prefixoErro, const EnvioWebhook& envia) {
    // With the condition false nothing touches the database.
    if (!condicao) return false;
    QString resultado;
    try {
        // A failure of the check itself is a failure to communicate too.
        if (!RecursoIntegracaoHabilitado(sessao, ApiWebhooks, recurso)) return false;
        resultado = envia();
    } catch (const db::SilentAbort&) {
        throw;
    } catch (const db::Error& e) {
        throw db::Error(prefixoErro + e.message());
    } catch (const std::exception& e) {
        throw db::Error(prefixoErro + QString::fromUtf8(e.what()));
    }
    // Any text but exactly "OK", such as an error JSON, is raised and rolls the save back.
    if (resultado != QLatin1String("OK")) throw db::Error(prefixoErro + resultado);
    return true;
}

void DisparaWebhook(db::Database& sessao, const QString& recurso, const QString& tipoOperacao,
                    QString& enviaWebHooks, const QString& prefixoErro, const EnvioWebhook& envia) {
    const bool condicao =
        (tipoOperacao == QLatin1String("I") || tipoOperacao == QLatin1String("U")) &&
        enviaWebHooks == QLatin1String("S");
    // A disabled resource returns false, so the flag stays "S".
    if (DisparaWebhookQuando(sessao, recurso, condicao, prefixoErro, envia))
        enviaWebHooks = QStringLiteral("N");
}

} // namespace korva::integration
