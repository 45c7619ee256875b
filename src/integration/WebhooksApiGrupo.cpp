/*
 * Announces one material group to the webhooks API. Post_Grupo builds a RegistroWebhook and hands
 * it to enviaRegistro, whose result it returns. Unlike the family sender, it does not check the
 * connection first.
 */
#include "WebhooksApiGrupo.h"

#include "EnvioRegistro.h"

namespace korva::integration {

QString TGrupo::Post_Grupo(const QString& ACodigo_Familia, const QString& ACodigo_Grupo,
                           const QString& AJsonRetorno, const QString& AOperacao) noexcept {
    RegistroWebhook r;
    r.recurso = QStringLiteral("Grupos");
    r.sql = {QStringLiteral("SELECT g.codigo_familia,"),
             QStringLiteral("       g.codigo_grupo,"),
             QStringLiteral("       g.nome descricao"),
             QStringLiteral("  FROM korva_mat.grupo g"),
             QStringLiteral(" WHERE g.codigo_grupo   = :codigo_grupo"),
             QStringLiteral("   AND g.codigo_familia = :codigo_familia")};
    // A group is found only by both codes together, so the family code is bound as well even
    // though it is not the key.
    r.codigos = {{QStringLiteral("codigo_grupo"), ACodigo_Grupo},
                 {QStringLiteral("codigo_familia"), ACodigo_Familia}};
    r.colunaId = QStringLiteral("codigo_grupo");
    // The log key is the group code alone, so two groups with the same code in different families
    // share a key.
    r.chave = ACodigo_Grupo;
    r.naoEncontrado = QStringLiteral("Grupo não foi encontrado, Verifique.");
    return enviaRegistro(sessao_, r, AOperacao, AJsonRetorno);
}

} // namespace korva::integration
