/*
 * Talks to the integration APIs configured in the korva_mat tables. TConexao opens a second
 * PostgreSQL connection with the session's own connection options, runs the installed preparation
 * callback on it and copies the session's time zone. Service and resource lookups and the log
 * writes go through that second connection, so log rows are committed on their own even when the
 * save rolls back. The enabled check and the sequence read use the session. RequestJson reads the
 * API row, sends through enviaJson using the file's credentials, normalizes the reply and logs
 * each outcome through GravaLogIntegracao. definePreparacaoConexao must run before any TConexao is
 * built.
 */
#include "WebhooksApiConn.h"

#include "ClienteHttp.h"
#include "ConfiguracaoIntegracao.h"
#include "db/Consulta.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <libpq-fe.h>
#include <optional>

namespace korva::integration {

namespace {

PreparacaoConexao& preparacaoInstalada() {
    // The function-local static is built on first use and stays empty until
    // definePreparacaoConexao assigns it; while it is empty, TConexao's constructor throws.
    static PreparacaoConexao preparacao;
    return preparacao;
}

using db::Consulta;

// Quotes a value for a libpq connection string: backslashes and single quotes are escaped, and the
// whole value is wrapped in single quotes, e.g. pa'ss becomes 'pa\'ss'.
QString valorConninfo(const char* valor) {
    QString v = QString::fromUtf8(valor);
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// The server's ways of saying "there is no such sequence".
bool sequenciaInexistente(const db::DbError& e) {
    // Besides a missing relation (42P01), an unknown schema (3F000), a malformed name (42602) and
    // a name that is not a sequence (42809) all count as "no such sequence".
    static const QStringList estados{QStringLiteral("42P01"), QStringLiteral("3F000"),
                                     QStringLiteral("42602"), QStringLiteral("42809")};
    return estados.contains(e.sqlState());
}

struct Desfecho {
    QString situacao;
    QString ultimaMensagem;
    // 1 marks the log row as pending and 0 as resolved; GravaLogIntegracao later closes pending
    // rows by matching this flag.
    int resolve;
};

// Outcome of an exchange by the status the log records.
Desfecho desfechoDoStatus(int status) {
    const QString pendencias = QStringLiteral("Integração com pendências");
    // The ranges leave gaps: 404 gives "Pendente (Cliente)", 503 gives "Pendente (Servidor)", and
    // 450, 600 or 0 fall through to "ERRO DESCONHECIDO".
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, 1};
    // The connection-refused status is tested only after the HTTP ranges.
    if (status == StatusConexaoRecusada)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"),
                QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, 1};
}

// This word becomes the log's identificador, which is how a new row finds the older pending rows
// it closes. Changing a word would leave the rows already written with the old word pending.
QString palavraDoMetodo(Metodo metodo) {
    switch (metodo) {
    case Metodo::Post:
        return QStringLiteral("INCLUSÃO");
    case Metodo::Put:
        return QStringLiteral("ALTERAÇÃO");
    case Metodo::Consulta:
        return QStringLiteral("CONSULTA");
    case Metodo::Delete:
        return QStringLiteral("EXCLUSÃO");
    case Metodo::Patch:
        break;
    }
    // Patch, and any value outside the enum, is logged as "PATCH".
    return QStringLiteral("PATCH");
}

// Used when a reply lacks "status" or "message", or does not parse as an object.
const QString ForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Morvelan ERP! Campos esperados: "
                   "status e message, por favor verifique!");

} // namespace

void definePreparacaoConexao(PreparacaoConexao preparacao) {
    // Connections already built keep the preparation they ran with; only later TConexao objects
    // use the new one.
    preparacaoInstalada() = std::move(preparacao);
}

bool RecursoIntegracaoHabilitado(db::Database& sessao, const QString& nomeApi,
                                 const QString& nomeRecurso) {
    // The resource name is compared by case-insensitive equality, but the API name only by a
    // case-insensitive substring. For example, "webhooks" matches an API named "MorvelanWebhooks",
    // and a % or _ in nomeApi acts as a wildcard. An API with no url counts as disabled.
    Consulta c(
        sessao,
        {QStringLiteral("select 1"), QStringLiteral("  from korva_mat.integracao_api ia,"),
         QStringLiteral("       korva_mat.integracao_recurso ir"),
         QStringLiteral(" where upper(ir.nome_recurso) = upper(:NomeRecurso)"),
         QStringLiteral("   and ir.id_integracao_api   = ia.id_integracao_api"),
         QStringLiteral("   and upper(ia.nome)         like concat('%', upper(:nomeApi), '%')"),
         QStringLiteral("   and ia.url                 is not null")});
    c.bind(QStringLiteral("nomeApi"), nomeApi);
    c.bind(QStringLiteral("NomeRecurso"), nomeRecurso);
    c->open();
    // Any matching row is enough; several APIs matching the substring still give true.
    return !c->isEmpty();
}

QString conninfoDaConexao(pg_conn* conexao) {
    PQconninfoOption* opcoes = PQconninfo(conexao);
    // A null result is the only failure handled; the message reports it as lack of memory.
    if (!opcoes) throw db::Error(QStringLiteral("Sem memória para os dados da conexão."));
    QStringList partes;
    for (const PQconninfoOption* o = opcoes; o->keyword; ++o) {
        // Options without a value are left out so the new connection takes libpq's defaults for
        // them.
        if (!o->val || !*o->val) continue;
        partes << QString::fromLatin1(o->keyword) + u'=' + valorConninfo(o->val);
    }
    PQconninfoFree(opcoes);
    // The result has the form host='h' dbname='d', one keyword=value pair per option, separated by
    // spaces.
    return partes.join(u' ');
}

TConexao::TConexao(db::Database& sessao) : sessao_(sessao) {
    const PreparacaoConexao& preparacao = preparacaoInstalada();
    if (!preparacao)
        throw db::Error(QStringLiteral("A conexão da integração não pode ser preparada: o módulo "
                                       "não foi carregado."));
    db::Connection& daSessao = sessao_.connection();
    conexao_.setObjectName(QStringLiteral("Conexao"));
    // A separate connection lets GravaLogIntegracao commit log rows while the session's save is
    // still open, or after it is rolled back.
    conexao_.attach(db::Connection::open(conninfoDaConexao(daSessao.handle())));
    // The preparation runs on the new connection before any statement of this class uses it.
    preparacao(conexao_.connection());
    // Log times are written by the server: in the user's zone, as on the session.
    const db::Result zona = daSessao.exec(QStringLiteral("SHOW TimeZone"));
    // With false as the third argument the setting lasts for the whole connection rather than one
    // transaction, so LOCALTIMESTAMP(0) in the log uses the session's zone.
    conexao_.connection().exec(QStringLiteral("SELECT set_config('TimeZone', $1, false)"),
                               QVariantList{zona.value(0, 0)});
}

TConexao::~TConexao() = default;

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
    // This runs on the session, not on the second connection, so it sees what the session's
    // transaction sees.
    return RecursoIntegracaoHabilitado(sessao_, ANomeApi, ANomeRecurso);
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
    Consulta c(
        conexao_,
        {QStringLiteral("select ir.stored_procedure Servico"),
         QStringLiteral("  from korva_mat.integracao_recurso ir,"),
         QStringLiteral("       korva_mat.integracao_api ia"),
         QStringLiteral(" where upper(ir.nome_recurso) = upper(:NomeRecurso)"),
         QStringLiteral("   and ir.id_integracao_api   = ia.id_integracao_api"),
         QStringLiteral("   and upper(ia.nome)         like concat('%', upper(:nomeApi), '%')"),
         QStringLiteral("   and ia.url                 is not null")});
    c.bind(QStringLiteral("nomeApi"), ANomeApi);
    c.bind(QStringLiteral("NomeRecurso"), ANomeRecurso);
    const QString servico = c.primeiroValor().toString();
    // With no matching row or an empty procedure, the resource name is used as the service, e.g.
    // "Produtos" is requested at url/Produtos.
    return servico.isEmpty() ? ANomeRecurso : servico;
}

QString TConexao::RetornaNomeRecurso(const QString& ANomeApi, const QString& ANomeServico) {
    Consulta c(
        conexao_,
        {QStringLiteral("select ir.nome_recurso Recurso"),
         QStringLiteral("  from korva_mat.integracao_recurso ir,"),
         QStringLiteral("       korva_mat.integracao_api ia"),
         QStringLiteral(" where upper(ir.stored_procedure) = upper(:NomeServico)"),
         QStringLiteral("   and ir.id_integracao_api   = ia.id_integracao_api"),
         QStringLiteral("   and upper(ia.nome)         like concat('%', upper(:nomeApi), '%')"),
         QStringLiteral("   and ia.url                 is not null")});
    c.bind(QStringLiteral("nomeApi"), ANomeApi);
    c.bind(QStringLiteral("NomeServico"), ANomeServico);
    const QString recurso = c.primeiroValor().toString();
    // The reverse lookup falls back the same way: an unknown service is taken as its own resource
    // name.
    return recurso.isEmpty() ? ANomeServico : recurso;
}

QString TConexao::RetornaOperacao(const QString& AOperacao) {
    // Only the first letter counts: "D…" gives delete and "I…" gives insert; "U", "G", an empty
    // text and anything else give update.
    if (AOperacao.startsWith(u'D')) return QStringLiteral("delete");
    if (AOperacao.startsWith(u'I')) return QStringLiteral("insert");
    return QStringLiteral("update");
}

JsonObjeto TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                     double Aid_integracao) {
    JsonObjeto head;
    head.texto(QStringLiteral("documento"), ADocumento)
        .texto(QStringLiteral("operacao"), AOperacao)
        .numero(QStringLiteral("id_integracao"), Aid_integracao);
    return head;
}

Metodo TConexao::RetornaMetodo(const QString& AOperacao) {
    // The test is case-sensitive; an empty text or a lower-case "i" yields Patch.
    const char16_t letra = AOperacao.isEmpty() ? u'\0' : AOperacao.at(0).unicode();
    switch (letra) {
    case u'I':
        return Metodo::Post;
    case u'U':
        return Metodo::Put;
    case u'D':
        return Metodo::Delete;
    case u'G':
        return Metodo::Consulta;
    default:
        return Metodo::Patch;
    }
}

qlonglong TConexao::ProximoSequencialIntegracao(const QString& ASequencia) {
    const QString nome = ASequencia.trimmed();
    const QString naoExiste = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    // An empty or blank name throws the same "does not exist" message, with nothing between the
    // spaces.
    if (nome.isEmpty()) throw db::Error(naoExiste);
    // nextval runs on the session. The name is bound as text, so a schema-qualified name such as
    // korva_mat.sq_integracao_log works.
    Consulta c(sessao_, {QStringLiteral("SELECT nextval(:SEQUENCIA) SEQUENCIAL")});
    c.bind(QStringLiteral("SEQUENCIA"), nome);
    try {
        return c.primeiroValor().toLongLong();
    } catch (const db::DbError& e) {
        // Only the four states above are reworded; every other database error propagates
        // unchanged.
        if (sequenciaInexistente(e)) throw db::Error(naoExiste);
        throw;
    }
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao,
                              const QString& AServico, const QString& Aid_integracao,
                              const JsonObjeto& AJson, int& AStatusCode, const QString& AMetodoLog,
                              const QString& AJsonRetorno) {
    // The status is reset first, so a call that sends nothing reports 0.
    AStatusCode = 0;
    const QByteArray corpo = AJson.toJson();
    const QString envio = QString::fromUtf8(corpo);
    const Metodo metodo = RetornaMetodo(AOperacao);
    // The verb of the request and the word of the log come from different letters; enviaRegistro
    // always sends with "I" and logs the real operation.
    const Metodo metodoLog = RetornaMetodo(AMetodoLog);

    Consulta dadosApi(conexao_,
                      {QStringLiteral("SELECT api.id_integracao_api,"),
                       QStringLiteral("       api.nome,"),
                       QStringLiteral("       CASE WHEN substr(api.url, length(api.url), 1) = '/'"),
                       QStringLiteral("            THEN substr(api.url, 1, length(api.url) - 1)"),
                       QStringLiteral("            ELSE api.url END url,"),
                       QStringLiteral("       trim(api.usuario) usuario"),
                       QStringLiteral("  FROM korva_mat.integracao_api api"),
                       QStringLiteral(" WHERE UPPER(nome) = :nome_api")});
    dadosApi.bind(QStringLiteral("nome_api"), ANomeApi.toUpper());
    dadosApi->open();
    if (dadosApi->isEmpty() || dadosApi->fieldByName(QStringLiteral("url")).asString().isEmpty())
        return RetornaJsonErro(QStringLiteral("URL API não informado."));
    // The config file's group is looked up under the table's spelling of the name, not the
    // caller's.
    const QString nomeApi = dadosApi->fieldByName(QStringLiteral("nome")).asString();
    const QString url = dadosApi->fieldByName(QStringLiteral("url")).asString();
    const QString usuarioTabela = dadosApi->fieldByName(QStringLiteral("usuario")).asString();

    // A failure after the request went out (or could not): logged, then raised.
    // `lembrado` is the reply when one came but could not be accepted.
    const auto falha = [&](const QString& mensagem, int statusLog,
                           const std::optional<QString>& lembrado) {
        GravaLogIntegracao(AServico, metodoLog, statusLog, Aid_integracao, envio,
                           lembrado ? *lembrado : RetornaJsonErro(mensagem), QString(), ANomeApi,
                           lembrado ? mensagem : QString());
        throw db::Error(mensagem);
    };

    QString retorno;
    // Only these three verbs reach the network; for any other, retorno stays empty and meets the
    // checks below.
    if (metodo == Metodo::Post || metodo == Metodo::Put || metodo == Metodo::Delete) {
        RespostaHttp resposta;
        try {
            // The config is read inside the try, so a refused or unreadable file is logged with
            // 404 and raised like a transport failure.
            const ConfiguracaoIntegracao conf = leConfiguracaoIntegracao(nomeApi);
            RequisicaoHttp req;
            req.metodo = metodo == Metodo::Post  ? MetodoHttp::Post
                         : metodo == Metodo::Put ? MetodoHttp::Put
                                                 : MetodoHttp::Delete;
            req.url = url + u'/' + AServico;
            req.corpo = corpo;
            // The table's password is never used: a password there is in the clear.
            req.usuario = conf.usuario.isEmpty() ? usuarioTabela : conf.usuario;
            req.senha = conf.senha;
            req.timeoutConexaoMs = conf.timeoutConexaoMs;
            req.timeoutTotalMs = conf.timeoutTotalMs;
            req.limiteRespostaBytes = conf.limiteRespostaBytes;
            req.permiteCredenciaisHttp = conf.permiteCredenciaisHttp;
            resposta = enviaJson(req);
        } catch (const FalhaTransporte& e) {
            // A refused connection is logged under its own status, and every other transport
            // failure as 404; both then throw.
            falha(e.message(), e.conexaoRecusada() ? StatusConexaoRecusada : 404, std::nullopt);
        } catch (const db::Error& e) {
            falha(e.message(), 404, std::nullopt);
        }
        // This is reached only after a successful exchange, because falha never returns.
        AStatusCode = static_cast<int>(resposta.status);
        // An error status (redirects included, since they are not followed).
        if (resposta.status >= 300) {
            const QString corpoErro = QString::fromUtf8(resposta.corpo);
            // Without a body the status is all the user can be told.
            const QString resultado =
                !corpoErro.trimmed().isEmpty() ? corpoErro
                : resposta.status == 403
                    ? RetornaJsonErro(QStringLiteral("403 : Permissão negada"))
                    : RetornaJsonErro(
                          QStringLiteral("%1 : Resposta HTTP sem conteúdo").arg(resposta.status));
            // An error status is logged with the real status and returned rather than thrown, so
            // the caller's check against "OK" raises it.
            GravaLogIntegracao(AServico, metodoLog, AStatusCode, Aid_integracao, envio, QString(),
                               QString(), ANomeApi, resultado);
            return resultado;
        }
        retorno = QString::fromUtf8(resposta.corpo);
    }

    const qsizetype mensagem = retorno.indexOf(QLatin1String("\"mensagem\""));
    // Only the first occurrence is renamed; 10 is the length of "mensagem" with its quotes.
    if (mensagem >= 0) retorno.replace(mensagem, 10, QStringLiteral("\"message\""));

    // This is a plain substring test, so the words anywhere in the text, even inside values,
    // satisfy it.
    if (!retorno.contains(QLatin1String("status")) || !retorno.contains(QLatin1String("message")))
        falha(ForaDoPadrao, 404, retorno);

    // The exchange is logged under its HTTP status before the document's own status is read.
    GravaLogIntegracao(AServico, metodoLog, AStatusCode, Aid_integracao, envio, retorno, QString(),
                       ANomeApi, QString());
    // Any value other than "N" returns the reply unparsed, whatever its status says.
    if (AJsonRetorno != QLatin1String("N")) return retorno;

    const QJsonDocument doc = QJsonDocument::fromJson(retorno.toUtf8());
    if (!doc.isObject()) falha(ForaDoPadrao, 404, retorno);
    const QJsonObject objeto = doc.object();
    // Both words may appear only nested or inside values; without a top-level "status" the reply
    // is returned as it is.
    if (!objeto.contains(QLatin1String("status"))) return retorno;
    // The comparison is case-sensitive and textual, so "ok" or a numeric status fails.
    if (objeto.value(QLatin1String("status")).toVariant().toString() == QLatin1String("OK"))
        return QStringLiteral("OK");
    QString texto = objeto.value(QLatin1String("message")).toVariant().toString();
    // Without a message, the whole reply becomes the error text.
    if (texto.isEmpty()) texto = retorno;
    // This falha writes a second log row, with status 404 and the error JSON, after the one
    // written above.
    falha(texto, 404, std::nullopt);
    return {}; // not reached: falha throws
}

void TConexao::GravaLogIntegracao(const QString& AServico, Metodo AMetodo, int AStatusCode,
                                  const QString& AChave, const QString& AJsonEnvio,
                                  const QString& AJsonRetorno, const QString& APrefixo,
                                  const QString& ANomeApi, const QString& AMensagem) {
    QString identificador = palavraDoMetodo(AMetodo);
    // With a prefix "X" the identificador becomes "X INCLUSÃO"; pending rows are matched on this
    // full text.
    if (!APrefixo.isEmpty()) identificador = APrefixo + u' ' + identificador;
    const Desfecho desfecho = desfechoDoStatus(AStatusCode);

    Consulta recurso(
        conexao_,
        {QStringLiteral("select r.id_integracao_recurso"),
         QStringLiteral("  from korva_mat.integracao_recurso r"),
         QStringLiteral(" where upper(r.nome_recurso) = upper( :nome_recurso )"),
         QStringLiteral(
             "   and upper(r.stored_procedure) like concat('%', upper(:stored_procedure), '%')"),
         QStringLiteral(" limit 1")});
    // The resource is found twice over: by the name mapped back from the service, and by its
    // procedure containing the service in upper case.
    recurso.bind(QStringLiteral("nome_recurso"), RetornaNomeRecurso(ANomeApi, AServico));
    recurso.bind(QStringLiteral("stored_procedure"), AServico.toUpper());
    const QVariant idRecurso = recurso.primeiroValor();
    // Without a matching resource nothing is logged and no error is raised.
    if (idRecurso.isNull()) return;

    const qlonglong idLog =
        ProximoSequencialIntegracao(QStringLiteral("korva_mat.sq_integracao_log"));

    // The three writes go together, committed at once and apart from the session:
    // a pending row is never marked resolved by a row that was not written.
    db::Transaction transacao(conexao_);
    db::Query escrita(&conexao_);
    escrita.sql() =
        QStringList{QStringLiteral("update korva_mat.integracao_log il"),
                    QStringLiteral("   set id_resolve_integracao = :id_integracao_log,"),
                    QStringLiteral("       resolve_integracao    = 0"),
                    QStringLiteral(" where il.id_integracao_recurso = :id_integracao_recurso"),
                    QStringLiteral("   and il.id_integracao_log     < :id_integracao_log"),
                    QStringLiteral("   and il.identificador         = :identificador"),
                    QStringLiteral("   and il.resolve_integracao    = 1"),
                    QStringLiteral("   and il.chave                 = :chave")};
    escrita.paramByName(QStringLiteral("id_integracao_log")).setValue(idLog);
    escrita.paramByName(QStringLiteral("id_integracao_recurso")).setValue(idRecurso);
    escrita.paramByName(QStringLiteral("identificador")).setValue(identificador);
    escrita.paramByName(QStringLiteral("chave")).setValue(AChave);
    // Older pending rows with the same resource, identificador and key are pointed at the new row
    // and marked resolved. This happens whatever the new outcome is, and a failed exchange carries
    // its own pending flag on the new row.
    const bool haviaPendentes = escrita.execSQL() > 0;

    escrita.sql() = QStringList{
        QStringLiteral("insert into korva_mat.integracao_log"),
        QStringLiteral(
            "  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador,"),
        QStringLiteral("   chave, situacao, json_envio, json_retorno, mensagem_retorno,"),
        QStringLiteral("   resolve_integracao)"),
        QStringLiteral("values"),
        QStringLiteral(
            "  (:id_integracao_log, :id_integracao_recurso, LOCALTIMESTAMP(0), :identificador,"),
        QStringLiteral("   :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno,"),
        QStringLiteral("   :resolve_integracao)")};
    escrita.paramByName(QStringLiteral("id_integracao_log")).setValue(idLog);
    escrita.paramByName(QStringLiteral("id_integracao_recurso")).setValue(idRecurso);
    escrita.paramByName(QStringLiteral("identificador")).setValue(identificador);
    escrita.paramByName(QStringLiteral("chave")).setValue(AChave);
    escrita.paramByName(QStringLiteral("situacao")).setValue(desfecho.situacao);
    escrita.paramByName(QStringLiteral("json_envio")).setValue(AJsonEnvio);
    escrita.paramByName(QStringLiteral("json_retorno")).setValue(AJsonRetorno);
    escrita.paramByName(QStringLiteral("mensagem_retorno"))
        .setValue(AMensagem.isEmpty() ? AJsonRetorno : AMensagem);
    escrita.paramByName(QStringLiteral("resolve_integracao")).setValue(desfecho.resolve);
    escrita.execSQL();

    // The resource's pointer and last message move only when no pending row was closed; an
    // exchange that resolved older rows leaves them as they were.
    if (!haviaPendentes) {
        escrita.sql() =
            QStringList{QStringLiteral("update korva_mat.integracao_recurso"),
                        QStringLiteral("   set ponteiro_integracao = LOCALTIMESTAMP(0),"),
                        QStringLiteral("       ultima_mensagem     = :ultima_mensagem"),
                        QStringLiteral(" where id_integracao_recurso = :id_integracao_recurso")};
        escrita.paramByName(QStringLiteral("ultima_mensagem")).setValue(desfecho.ultimaMensagem);
        escrita.paramByName(QStringLiteral("id_integracao_recurso")).setValue(idRecurso);
        escrita.execSQL();
    }
    // Nothing is visible to others until this commit, so the update, the insert and the pointer
    // change appear together.
    transacao.commit();
}

} // namespace korva::integration
