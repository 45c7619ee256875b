#include "ClienteHttp.h"

#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace korva::integration {

namespace {

void iniciaCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t acumula(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, static_cast<qsizetype>(tamanho * n));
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

[[noreturn]] void falha(CURLcode codigo, const char* detalhe, const RequisicaoHttp& r) {
    const QString endereco = enderecoVisivel(r.url);
    QString texto = QString::fromUtf8(detalhe).trimmed();
    if (texto.isEmpty()) texto = QString::fromUtf8(curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        throw FalhaTransporte(QStringLiteral("Não foi possível conectar a %1: conexão recusada "
                                             "(o servidor não está online).")
                                  .arg(endereco),
                              true);
    case CURLE_OPERATION_TIMEDOUT:
        throw FalhaTransporte(QStringLiteral("O servidor %1 não respondeu dentro do tempo limite "
                                             "(%2 s).")
                                  .arg(endereco)
                                  .arg(r.timeoutTotalMs / 1000.0),
                              false);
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
    char erro[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.corpo.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.corpo.size()));
    if (r.metodo == MetodoHttp::Put) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    if (r.metodo == MetodoHttp::Delete) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
    if (!usuario.isEmpty()) {
        // Basic, sent with the first request.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    // Redirects stay unfollowed: the credentials above must not reach a host
    // the configuration does not name.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(r.timeoutConexaoMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(r.timeoutTotalMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &acumula);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta.corpo);

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo != CURLE_OK) falha(codigo, erro, r);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
    return resposta;
}

} // namespace korva::integration
