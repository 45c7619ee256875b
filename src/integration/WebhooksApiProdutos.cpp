/*
 * Announces one material, product or service to the webhooks API under the resource "Produtos".
 * Post_Produto puts the query of the material row, its bound code, its id column, the log key and
 * its not-found text into a RegistroWebhook, and returns what enviaRegistro gives back.
 */
#include "WebhooksApiProdutos.h"

#include "EnvioRegistro.h"

namespace korva::integration {

QString TProdutos::Post_Produto(const QString& AId_Produto, const QString& AOperacao,
                                const QString& AJsonRetorno) noexcept {
    RegistroWebhook r;
    r.recurso = QStringLiteral("Produtos");
    // Columns are renamed for the sent document: codigo_material goes out as codigo_produto and
    // tipo_material as tipo.
    r.sql = {QStringLiteral("SELECT m.codigo_material codigo_produto,"),
             QStringLiteral("       m.nome,"),
             QStringLiteral("       m.tipo_material tipo,"),
             QStringLiteral("       m.codigo_unidade_medida,"),
             QStringLiteral("       m.codigo_almoxarifado,"),
             QStringLiteral("       m.codigo_familia,"),
             QStringLiteral("       m.codigo_grupo"),
             QStringLiteral("  FROM korva_mat.material m"),
             QStringLiteral(" WHERE m.codigo_material = :codigo_material")};
    r.codigos = {{QStringLiteral("codigo_material"), AId_Produto}};
    // The id column names the alias in the select list, not the table column the WHERE clause
    // binds.
    r.colunaId = QStringLiteral("codigo_produto");
    r.chave = AId_Produto;
    r.naoEncontrado = QStringLiteral("Produto não foi encontrado, Verifique.");
    return enviaRegistro(sessao_, r, AOperacao, AJsonRetorno);
}

} // namespace korva::integration
