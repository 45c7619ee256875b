#pragma once

#include "db/Errors.h"

#include <QByteArray>
#include <QString>

namespace korva::integration {

enum class MetodoHttp { Post, Put, Delete };

struct RequisicaoHttp {
    MetodoHttp metodo = MetodoHttp::Post;
    QString url;
    QByteArray corpo; // the JSON document, UTF-8
    QString usuario;  // basic authentication only when set
    QString senha;
    int timeoutConexaoMs = 10'000;
    int timeoutTotalMs = 30'000;
    // A longer reply is refused and dropped as it arrives.
    qint64 limiteRespostaBytes = 10 * 1024 * 1024;
    // Basic credentials go over plain http only to a loopback address, unless
    // the settings file allows it.
    bool permiteCredenciaisHttp = false;
};

// Whatever the server answered, error statuses included.
struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
};

// No reply: refused, timed out, unreachable, certificate not verified... The
// message is meant for the user and never carries credentials.
class FalhaTransporte : public db::Error {
public:
    FalhaTransporte(const QString& mensagem, bool conexaoRecusada)
        : db::Error(mensagem), conexaoRecusada_(conexaoRecusada) {}
    // The peer refused the connection (or could not be reached at all).
    bool conexaoRecusada() const { return conexaoRecusada_; }

private:
    bool conexaoRecusada_;
};

// Sends the JSON document synchronously on the calling thread and returns the
// reply. HTTP/1.1; http and https only; TLS certificates and host names are
// verified; redirects are not followed, so credentials never go on to another
// host (a 3xx reply comes back as it is); credentials never cross plain http to
// another machine unless allowed; a reply above the limit is dropped. Throws
// FalhaTransporte.
RespostaHttp enviaJson(const RequisicaoHttp& requisicao);

} // namespace korva::integration
