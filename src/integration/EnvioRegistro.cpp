/*
 * Sends one registry record. enviaRegistro first checks that the resource is enabled. It then
 * reads the record on the session, with the codes bound as numbers, and places the row under a
 * head that carries the operation and the integration id. The document always goes out as a POST
 * through a TConexao. Every exception is turned into the returned text, so callers compare the
 * result with "OK".
 */
#include "EnvioRegistro.h"

#include "WebhooksApiConn.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"

namespace korva::integration {

double codigoNumerico(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // For example " 12 " gives 12, while "abc" gives 0 and the query then looks for code 0.
    return ok ? v : 0;
}

QString enviaRegistro(db::Database& sessao, const RegistroWebhook& registro,
                      const QString& operacao, const QString& jsonRetorno) noexcept {
    try {
        // A resource that is not configured counts as success, so the save goes on without
        // sending.
        if (!RecursoIntegracaoHabilitado(sessao, ApiWebhooks, registro.recurso))
            return QStringLiteral("OK");
        // The connection is built before the record is read; if it cannot be prepared, its
        // db::Error becomes the returned text.
        TConexao conexao(sessao);

        db::Query q(&sessao);
        q.pageSize = 0;
        q.sql() = registro.sql;
        for (const auto& [parametro, codigo] : registro.codigos)
            q.paramByName(parametro).setValue(codigoNumerico(codigo));
        q.open();
        // The record's own not-found text is returned, and callers treat it as a failure because
        // it is not "OK".
        if (q.isEmpty()) return registro.naoEncontrado;

        JsonObjeto documento =
            TConexao::RetornaHeadJson(registro.recurso, TConexao::RetornaOperacao(operacao),
                                      q.fieldByName(registro.colunaId).asFloat());
        documento.objeto(QStringLiteral("dados"), linhaParaJson(q));

        const QString servico = conexao.RetornaNomeServico(ApiWebhooks, registro.recurso);
        int status = 0;
        // Always a POST: the operation travels in the document and in the log.
        return conexao.RequestJson(ApiWebhooks, QStringLiteral("I"), servico,
                                   db::numberLiteral(codigoNumerico(registro.chave)), documento,
                                   status, operacao, jsonRetorno);
    } catch (const db::Error& e) {
        // The failure's message is returned rather than thrown, because the function is noexcept.
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Falha desconhecida ao enviar o registro.");
    }
}

} // namespace korva::integration
