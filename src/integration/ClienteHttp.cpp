/*
 * Sends one JSON request with a libcurl easy handle and returns the status and body. enviaJson
 * builds the header list, rejects credentials bound for plain http, sets each option through
 * define, which throws on the first one refused, and then runs the transfer. The body flows
 * through acumula into the reply under the size limit. Any failing code goes to falha, which turns
 * it into a FalhaTransporte whose message hides user info in the address. The handle and header
 * list are released by unique_ptr on every return or throw.
 */
#include "ClienteHttp.h"

#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace korva::integration {

namespace {

void iniciaCurl() {
    // curl_global_init must run once before any handle and is not thread-safe; call_once runs it
    // on the first call, from whichever thread.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by acumula and enviaJson through CURLOPT_WRITEDATA; excedeu tells falha that the limit,
// not the network, stopped the transfer.
struct Recepcao {
    QByteArray* corpo;
    qint64 limite;
    bool excedeu = false;
};

// Past the limit the transfer stops (libcurl sees a short write) and nothing
// more is kept.
size_t acumula(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* recepcao = static_cast<Recepcao*>(destino);
    const qint64 bytes = static_cast<qint64>(tamanho * n);
    // A chunk that lands exactly on the limit is kept. With a 100-byte limit and 90 bytes kept, a
    // 20-byte chunk clears the body and returns 0, which libcurl reports as a write error.
    if (recepcao->corpo->size() + bytes > recepcao->limite) {
        recepcao->excedeu = true;
        recepcao->corpo->clear();
        return 0;
    }
    recepcao->corpo->append(dados, static_cast<qsizetype>(bytes));
    return tamanho * n;
}

struct LiberaCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The address as the user may see it: no user or password that someone wrote
// into the URL.
QString enderecoVisivel(const QString& url) {
    return QUrl(url).toDisplayString(QUrl::RemoveUserInfo);
}

// 10000 gives "10" and 2500 gives "2.5".
QString segundos(int ms) {
    return QString::number(ms / 1000.0);
}

// localhost, 127.0.0.0/8 (also mapped into IPv6) and ::1.
bool enderecoLocal(const QUrl& url) {
    static const QRegularExpression loopback(
        QStringLiteral("^(localhost|(::ffff:)?127(\\.\\d{1,3}){3}|(0{0,4}:){2,7}0{0,3}1)$"),
        QRegularExpression::CaseInsensitiveOption);
    return loopback.match(url.host()).hasMatch();
}

// Basic credentials are readable by anyone on the way over plain http.
void verificaTransporteDasCredenciais(const RequisicaoHttp& r) {
    // There is nothing to protect without a user, and the setting switches the check off.
    if (r.usuario.isEmpty() || r.permiteCredenciaisHttp) return;
    const QUrl url(r.url);
    // Only plain http to a host that is not loopback gets past here to the throw; https or a local
    // address returns.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || enderecoLocal(url))
        return;
    // Thrown before any connection, so nothing has been sent.
    throw FalhaTransporte(
        QStringLiteral("As credenciais da integração não são enviadas por http sem criptografia a "
                       "%1: use https, ou permita no arquivo de configuração da integração "
                       "([http] permite_credenciais_http=sim).")
            .arg(enderecoVisivel(r.url)),
        false);
}

template <typename T> void define(CURL* c, CURLoption opcao, T valor) {
    const CURLcode codigo = curl_easy_setopt(c, opcao, valor);
    if (codigo != CURLE_OK)
        throw FalhaTransporte(QStringLiteral("Falha ao preparar a requisição HTTP (%1).")
                                  .arg(QString::fromUtf8(curl_easy_strerror(codigo))),
                              false);
}

// detalhe is libcurl's error buffer, which may be empty; curl_easy_strerror then supplies the
// text.
[[noreturn]] void falha(CURL* c, CURLcode codigo, const char* detalhe, const RequisicaoHttp& r,
                        const Recepcao& recepcao) {
    const QString endereco = enderecoVisivel(r.url);
    // Checked first, because the short write in acumula surfaces as a write error that would
    // otherwise fall to the generic case.
    if (recepcao.excedeu)
        throw FalhaTransporte(QStringLiteral("A resposta de %1 passou do limite de %2 bytes e foi "
                                             "descartada ([http] limite_resposta_mb).")
                                  .arg(endereco)
                                  .arg(r.limiteRespostaBytes),
                              false);
    QString texto = QString::fromUtf8(detalhe).trimmed();
    if (texto.isEmpty()) texto = QString::fromUtf8(curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        // The only failure marked as a refused connection.
        throw FalhaTransporte(QStringLiteral("Não foi possível conectar a %1: conexão recusada "
                                             "(o servidor não está online).")
                                  .arg(endereco),
                              true);
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t conectou = 0;
        // The connect time stays 0 when the connection never completed, which tells a connect
        // timeout apart from one during the exchange.
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &conectou);
        if (conectou == 0)
            throw FalhaTransporte(QStringLiteral("O servidor %1 não aceitou a conexão dentro do "
                                                 "tempo limite de conexão (timeout_conexao, %2 s).")
                                      .arg(endereco, segundos(r.timeoutConexaoMs)),
                                  false);
        throw FalhaTransporte(QStringLiteral("O servidor %1 não respondeu dentro do tempo limite "
                                             "total (timeout_total, %2 s).")
                                  .arg(endereco, segundos(r.timeoutTotalMs)),
                              false);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        throw FalhaTransporte(QStringLiteral("Servidor não encontrado: %1.").arg(endereco), false);
    case CURLE_PEER_FAILED_VERIFICATION:
        throw FalhaTransporte(QStringLiteral("O certificado do servidor %1 não pôde ser "
                                             "verificado; a conexão foi recusada (%2).")
                                  .arg(endereco, texto),
                              false);
    case CURLE_SSL_CONNECT_ERROR:
        throw FalhaTransporte(
            QStringLiteral("Falha na conexão segura com %1 (%2).").arg(endereco, texto), false);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        throw FalhaTransporte(QStringLiteral("Endereço da integração inválido: %1.").arg(endereco),
                              false);
    default:
        throw FalhaTransporte(
            QStringLiteral("Falha na comunicação com %1 (%2).").arg(endereco, texto), false);
    }
}

} // namespace

RespostaHttp enviaJson(const RequisicaoHttp& r) {
    iniciaCurl();
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) throw FalhaTransporte(QStringLiteral("Falha ao preparar a requisição HTTP."), false);
    CURL* c = curl.get();

    // Until the unique_ptr takes the list, a failed append must free what was built so far.
    curl_slist* lista = nullptr;
    for (const char* linha :
         {"Content-Type: application/json", "Content-Encoding: UTF-8",
          "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
          // No "100-continue" round trip before the body.
          "Expect:"}) {
        curl_slist* l = curl_slist_append(lista, linha);
        if (!l) {
            curl_slist_free_all(lista);
            throw FalhaTransporte(QStringLiteral("Falha ao preparar a requisição HTTP."), false);
        }
        lista = l;
    }
    const std::unique_ptr<curl_slist, LiberaLista> cabecalhos(lista);

    const QByteArray url = r.url.toUtf8();
    const QByteArray usuario = r.usuario.toUtf8();
    const QByteArray senha = r.senha.toUtf8();
    RespostaHttp resposta;
    // libcurl writes its detailed message here; the buffer must outlive curl_easy_perform, which
    // it does as a local.
    char erro[CURL_ERROR_SIZE] = {};

    // The body is written straight into the reply that is returned.
    Recepcao recepcao{&resposta.corpo, r.limiteRespostaBytes};

    // Checked before any option is set, so a refused request never reaches the network.
    verificaTransporteDasCredenciais(r);
    define(c, CURLOPT_URL, url.constData());
    // Any other scheme fails with CURLE_UNSUPPORTED_PROTOCOL, which falha reports as an invalid
    // address.
    define(c, CURLOPT_PROTOCOLS_STR, "http,https");
    define(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    define(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    define(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    // libcurl does not copy POSTFIELDS, so r.corpo must stay unchanged until the transfer ends;
    // the explicit size lets the body hold zero bytes. Setting it makes the request a POST, and
    // CUSTOMREQUEST below only renames the verb, keeping the body.
    define(c, CURLOPT_POSTFIELDS, r.corpo.constData());
    define(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.corpo.size()));
    if (r.metodo == MetodoHttp::Put) define(c, CURLOPT_CUSTOMREQUEST, "PUT");
    if (r.metodo == MetodoHttp::Delete) define(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    if (!usuario.isEmpty()) {
        // Basic, sent with the first request.
        define(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        define(c, CURLOPT_USERNAME, usuario.constData());
        define(c, CURLOPT_PASSWORD, senha.constData());
    }
    define(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 checks that the certificate names the host.
    define(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Redirects stay unfollowed: the credentials above must not reach a host
    // the configuration does not name.
    define(c, CURLOPT_FOLLOWLOCATION, 0L);
    define(c, CURLOPT_CONNECTTIMEOUT_MS, long(r.timeoutConexaoMs));
    define(c, CURLOPT_TIMEOUT_MS, long(r.timeoutTotalMs));
    // libcurl then uses no signals for timeouts, which it needs in a program with several threads.
    define(c, CURLOPT_NOSIGNAL, 1L);
    define(c, CURLOPT_ERRORBUFFER, static_cast<char*>(erro));
    define(c, CURLOPT_WRITEFUNCTION, &acumula);
    define(c, CURLOPT_WRITEDATA, static_cast<void*>(&recepcao));

    const CURLcode codigo = curl_easy_perform(c);
    // falha always throws.
    if (codigo != CURLE_OK) falha(c, codigo, erro, r, recepcao);
    // Any HTTP status is returned rather than thrown, 4xx and 5xx included.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    return resposta;
}

} // namespace korva::integration
