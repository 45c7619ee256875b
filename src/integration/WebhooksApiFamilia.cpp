/*
 * Announces one family to the webhooks API. Post_Familia first checks that the session is
 * connected, and returns "Data Base Não Conectado" if it is not. Otherwise it fills a
 * RegistroWebhook with the resource, the query and its bound code, and hands it to enviaRegistro.
 */
#include "WebhooksApiFamilia.h"

#include "EnvioRegistro.h"
#include "db/Database.h"

namespace korva::integration {

QString TFamilia::Post_Familia(const QString& Aid_Familia, const QString& AOperacao,
                               const QString& AJsonRetorno) noexcept {
    if (!sessao_.connected()) return QStringLiteral("Data Base Não Conectado");
    RegistroWebhook r;
    r.recurso = QStringLiteral("Familia");
    r.sql = {QStringLiteral("SELECT f.codigo_familia,"), QStringLiteral("       f.nome descricao"),
             QStringLiteral("  FROM korva_mat.familia f"),
             QStringLiteral(" WHERE f.codigo_familia = :codigo_familia")};
    r.codigos = {{QStringLiteral("codigo_familia"), Aid_Familia}};
    r.colunaId = QStringLiteral("codigo_familia");
    // The family code is both the bound value and the log key.
    r.chave = Aid_Familia;
    r.naoEncontrado = QStringLiteral("Familia não foi encontrada, Verifique.");
    return enviaRegistro(sessao_, r, AOperacao, AJsonRetorno);
}

} // namespace korva::integration
