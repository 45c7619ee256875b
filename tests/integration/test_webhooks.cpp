// The registry documents and the step the record windows run on commit.
#include "IntegracaoTeste.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "integration/DisparoWebhook.h"
#include "integration/JsonOrdenado.h"
#include "integration/WebhooksApiConn.h"
#include "integration/WebhooksApiFamilia.h"
#include "integration/WebhooksApiGrupo.h"
#include "integration/WebhooksApiProdutos.h"
#include "support/TestDatabase.h"

#include <functional>

using namespace korva;
using namespace korva::integration;
using korva::test::adminExec;

namespace {

class Webhooks : public test::IntegracaoTeste {};

// Each registry document must reach the peer and the log byte for byte, with its members in a
// fixed order.
TEST_F(Webhooks, DocumentsAreWrittenMemberByMemberInTheAgreedOrder) {
    aponta(servidor().urlHttp(), QStringLiteral("produtos"));
    const struct {
        const char* recurso;
        std::function<QString()> envia;
        QString caminho;
        QString chave;
        QString identificador;
        QByteArray corpo;
    } casos[] = {
        {"Produtos",
         [] {
             return TProdutos(sessao()).Post_Produto(QStringLiteral("970001"), QStringLiteral("U"),
                                                     QStringLiteral("N"));
         },
         "/produtos", "970001", "ALTERAÇÃO",
         R"({"documento":"Produtos","operacao":"update","id_integracao":970001,"dados":{)"
         R"("codigo_produto":970001,"nome":"Parafuso \"M8\" Açúcar","tipo":"M",)"
         R"("codigo_unidade_medida":"UN","codigo_almoxarifado":1,"codigo_familia":9701,)"
         R"("codigo_grupo":9702}})"},
        {"Grupos",
         [] {
             return TGrupo(sessao()).Post_Grupo(QStringLiteral("9701"), QStringLiteral("9702"),
                                                QStringLiteral("N"), QStringLiteral("I"));
         },
         "/grupos", "9702", "INCLUSÃO",
         R"({"documento":"Grupos","operacao":"insert","id_integracao":9702,"dados":{)"
         R"("codigo_familia":9701,"codigo_grupo":9702,"descricao":"Fixadores"}})"},
        {"Familia",
         [] {
             return TFamilia(sessao()).Post_Familia(QStringLiteral("9701"), QStringLiteral("I"),
                                                    QStringLiteral("N"));
         },
         "/familia", "9701", "INCLUSÃO",
         R"({"documento":"Familia","operacao":"insert","id_integracao":9701,"dados":{)"
         R"("codigo_familia":9701,"descricao":"Metais"}})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recurso);
        EXPECT_EQ(c.envia(), QStringLiteral("OK"));
        const QList<QJsonObject> recebidas = servidor().requisicoes();
        ASSERT_EQ(recebidas.size(), 1);
        EXPECT_EQ(recebidas[0]["method"].toString(), QStringLiteral("POST"));
        EXPECT_EQ(recebidas[0]["path"].toString(), c.caminho);
        EXPECT_EQ(recebidas[0]["body"].toString().toUtf8(), c.corpo);

        const db::Result log = consulta(
            QStringLiteral("SELECT identificador, json_envio FROM korva_mat.integracao_log "
                           "WHERE chave = $1 ORDER BY id_integracao_log DESC LIMIT 1"),
            {c.chave});
        ASSERT_EQ(log.rows(), 1);
        // Post_Produto with "U" is logged as ALTERAÇÃO, and the group and family inserts as
        // INCLUSÃO.
        EXPECT_EQ(log.value(0, 0).toString(), c.identificador);
        EXPECT_EQ(log.value(0, 1).toString().toUtf8(), c.corpo);
    }
}

// Column names come out in lower case, and a NULL becomes a value chosen by the column's type.
TEST_F(Webhooks, RowBecomesAnObjectWithLowerCaseNamesAndNullsByType) {
    db::Query q(&sessao());
    q.pageSize = 0;
    q.setSql(QStringLiteral(
        "SELECT 'a\"b\\c'::varchar \"Texto\", NULL::varchar texto_nulo, 'memo'::text memo, "
        "12.50::numeric(10,2) decimal, 7::numeric inteiro, NULL::numeric numero_nulo, "
        "DATE '2026-03-05' data, TIMESTAMP '2026-03-05 14:07:09' data_hora, "
        "NULL::date data_nula, NULL::timestamp data_hora_nula"));
    q.open();
    // A null varchar becomes "", and a null numeric becomes 0. A null date or timestamp becomes
    // JSON null. 12.50 becomes 12.5. The quote and the backslash in the text are escaped.
    EXPECT_EQ(linhaParaJson(q).toJson(),
              QByteArray(R"({"texto":"a\"b\\c","texto_nulo":"","memo":"memo","decimal":12.5,)"
                         R"("inteiro":7,"numero_nulo":0,"data":"2026-03-05",)"
                         R"("data_hora":"2026-03-05 14:07:09","data_nula":null,)"
                         R"("data_hora_nula":null})"));
}

// A missing record, an unconnected database or a resource that is not configured gives a returned
// result, never an exception, and nothing is sent.
TEST_F(Webhooks, MissingRecordsAndUnconfiguredResourcesNeverRaise) {
    const struct {
        const char* caso;
        std::function<QString()> envia;
        QString resultado;
    } casos[] = {
        {"no item", [] { return TProdutos(sessao()).Post_Produto("970999", "I", "N"); },
         QStringLiteral("Produto não foi encontrado, Verifique.")},
        {"code not a number", [] { return TProdutos(sessao()).Post_Produto("97a", "I", "N"); },
         QStringLiteral("Produto não foi encontrado, Verifique.")},
        {"group of another family",
         [] { return TGrupo(sessao()).Post_Grupo("1", "9702", "N", "I"); },
         QStringLiteral("Grupo não foi encontrado, Verifique.")},
        {"no family", [] { return TFamilia(sessao()).Post_Familia("9799", "I", "N"); },
         QStringLiteral("Familia não foi encontrada, Verifique.")},
        {"no session",
         [] {
             // A Database that was never connected gives the fixed message and no query.
             db::Database semConexao;
             return TFamilia(semConexao).Post_Familia("9701", "I", "N");
         },
         QStringLiteral("Data Base Não Conectado")},
        {"resource not configured",
         [] {
             // With the resource renamed, Post_Produto returns "OK" without sending. The name is
             // restored before returning so the later cases still find the resource.
             adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso "
                                      "SET nome_recurso = 'Produtos_off' "
                                      "WHERE nome_recurso = 'Produtos'"));
             const QString r = TProdutos(sessao()).Post_Produto("970001", "I", "N");
             adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso "
                                      "SET nome_recurso = 'Produtos' "
                                      "WHERE nome_recurso = 'Produtos_off'"));
             return r;
         },
         QStringLiteral("OK")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.envia(), c.resultado);
        EXPECT_TRUE(servidor().requisicoes().isEmpty());
    }
}

TEST_F(Webhooks, CommitStepSendsOnlyWhenDueAndTurnsFailuresIntoPrefixedErrors) {
    const QString prefixo = PrefixoErroWebhooksCr;
    // Builds a sender that always returns the given text.
    const auto devolve = [](QString texto) { return [texto] { return texto; }; };
    const struct {
        const char* caso;
        QString recurso;
        QString tipo;
        QString envia;
        std::function<QString()> envio;
        bool chamado;
        QString erro; // empty: no error
        QString enviaDepois;
    } casos[] = {
        {"insert", "Produtos", "I", "S", devolve("OK"), true, {}, "N"},
        {"update", "Grupos", "U", "S", devolve("OK"), true, {}, "N"},
        {"no operation", "Produtos", "N", "S", devolve("OK"), false, {}, "S"},
        {"nothing to announce", "Produtos", "I", "N", devolve("OK"), false, {}, "N"},
        {"resource not configured", "Clientes", "I", "S", devolve("OK"), false, {}, "S"},
        {"refused", "Familia", "U", "S", devolve("Recusado"), true, prefixo + "Recusado", "S"},
        {"send failed", "Produtos", "I", "S",
         []() -> QString { throw db::Error(QStringLiteral("Sem conexão")); }, true,
         prefixo + "Sem conexão", "S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        bool chamado = false;
        QString envia = c.envia;
        QString erro;
        try {
            DisparaWebhook(sessao(), c.recurso, c.tipo, envia, prefixo, [&] {
                chamado = true;
                return c.envio();
            });
        } catch (const db::Error& e) {
            erro = e.message();
        }
        EXPECT_EQ(chamado, c.chamado);
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(envia, c.enviaDepois);
    }

    // The whole way: the endpoint's "ERRO" becomes the save's error.
    aponta(servidor().urlHttp(), QStringLiteral("erro"));
    QString envia = QStringLiteral("S");
    try {
        // With the real sender, the endpoint's ERRO text becomes the save's error and envia stays
        // "S".
        DisparaWebhook(sessao(), QStringLiteral("Produtos"), QStringLiteral("U"), envia,
                       PrefixoErroWebhooks,
                       [] { return TProdutos(sessao()).Post_Produto("970001", "U", "N"); });
        ADD_FAILURE() << "the refused document did not stop the save";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(),
                  PrefixoErroWebhooks + QStringLiteral("Código recusado pelo destino"));
    }
    EXPECT_EQ(envia, QStringLiteral("S"));

    // The check of the resource fails too: the same prefix, nothing sent.
    adminExec(QStringLiteral("ALTER TABLE korva_mat.integracao_recurso RENAME TO recurso_fora"));
    bool chamado = false;
    try {
        DisparaWebhook(sessao(), QStringLiteral("Produtos"), QStringLiteral("U"), envia,
                       PrefixoErroWebhooks, [&] {
                           chamado = true;
                           return QStringLiteral("OK");
                       });
        ADD_FAILURE() << "a failed resource check was taken as a disabled resource";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(PrefixoErroWebhooks)) << qPrintable(e.message());
    }
    // The table is renamed back before the last check so the database is left as it was found.
    adminExec(QStringLiteral("ALTER TABLE korva_mat.recurso_fora RENAME TO integracao_recurso"));
    EXPECT_FALSE(chamado);
}

} // namespace
