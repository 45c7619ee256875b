/*
 * Relays each client accepted on a Unix socket in a temporary directory to the server's Unix
 * socket, one thread per session, and can cut one session at its COMMIT. aceita polls every 50 ms
 * until parando_ is set and starts an encaminha thread per client, kept in sessoes_ under mutex_.
 * corte_, armed by cortaProximoCommit, is taken by the first session that sends COMMIT. The
 * destructor joins the acceptor first, so sessoes_ stops growing, then joins every session.
 */
#include "ProxyPostgres.h"

#include "TestDatabase.h"

#include <QByteArrayView>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korva::test {

namespace {

constexpr int PortaProxy = 6432;

sockaddr_un enderecoUnix(const QByteArray& caminho) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The struct is zeroed and a path of sun_path's size or more is refused, so the copied path
    // keeps a terminating zero.
    if (caminho.size() >= static_cast<qsizetype>(sizeof a.sun_path))
        throw std::runtime_error("socket path too long");
    std::memcpy(a.sun_path, caminho.constData(), static_cast<size_t>(caminho.size()));
    return a;
}

QByteArray socketDoServidor() {
    // libpq's socket naming: the directory from PGHOST, then ".s.PGSQL." and the port from PGPORT.
    return qgetenv("PGHOST") + "/.s.PGSQL." + qgetenv("PGPORT");
}

int conectaAoServidor() {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = enderecoUnix(socketDoServidor());
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

bool escreveTudo(int s, const char* dados, ssize_t n) {
    while (n > 0) {
        const ssize_t w = ::write(s, dados, static_cast<size_t>(n));
        // Loops over partial writes; an error or a zero-byte write gives false.
        if (w <= 0) return false;
        dados += w;
        n -= w;
    }
    return true;
}

// The statement text of a Parse or simple Query message.
bool levaCommit(const char* dados, ssize_t n) {
    static constexpr char commit[] = {'\0', 'C', 'O', 'M', 'M', 'I', 'T', '\0'};
    return QByteArrayView(dados, n).indexOf(QByteArrayView(commit, sizeof commit)) >= 0;
}

} // namespace

ProxyPostgres::ProxyPostgres() {
    escuta_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a =
        enderecoUnix(pasta_.path().toUtf8() + "/.s.PGSQL." + QByteArray::number(PortaProxy));
    if (::bind(escuta_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(escuta_, 8) != 0)
        throw std::runtime_error("proxy cannot listen");
    aceitador_ = std::thread([this] { aceita(); });
}

ProxyPostgres::~ProxyPostgres() {
    parando_ = true;
    aceitador_.join();
    ::close(escuta_);
    const std::lock_guard<std::mutex> trava(mutex_);
    for (std::thread& t : sessoes_)
        t.join();
}

QString ProxyPostgres::conninfo(const QString& user) const {
    return test::conninfo(user) +
           QStringLiteral(" host=%1 port=%2").arg(pasta_.path()).arg(PortaProxy);
}

void ProxyPostgres::aceita() {
    while (!parando_) {
        pollfd p{escuta_, POLLIN, 0};
        // The 50 ms timeout lets the loop notice parando_ even when no client arrives.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int cliente = ::accept(escuta_, nullptr, nullptr);
        if (cliente < 0) continue;
        const std::lock_guard<std::mutex> trava(mutex_);
        sessoes_.emplace_back([this, cliente] { encaminha(cliente); });
    }
}

void ProxyPostgres::encaminha(int cliente) {
    const int servidor = conectaAoServidor();
    char dados[65536];
    pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
    while (servidor >= 0 && !parando_) {
        if (::poll(p, 2, 50) <= 0) continue;
        if (p[0].revents) {
            const ssize_t n = ::read(cliente, dados, sizeof dados);
            if (n <= 0) break;
            const Corte corte =
                levaCommit(dados, n) ? corte_.exchange(Corte::Nenhum) : Corte::Nenhum;
            if (corte == Corte::AntesDoCommit) {
                cortou_ = true;
                break;
            }
            if (!escreveTudo(servidor, dados, n)) break;
            if (corte == Corte::DepoisDoCommit) {
                // The server's answer proves it committed; the client never gets it.
                pollfd resposta{servidor, POLLIN, 0};
                // Waits up to 10 seconds for the server's reply and discards one read of it.
                if (::poll(&resposta, 1, 10000) > 0) (void)::read(servidor, dados, sizeof dados);
                cortou_ = true;
                break;
            }
        }
        if (p[1].revents) {
            const ssize_t n = ::read(servidor, dados, sizeof dados);
            if (n <= 0 || !escreveTudo(cliente, dados, n)) break;
        }
    }
    if (servidor >= 0) ::close(servidor);
    ::close(cliente);
}

} // namespace korva::test
