#pragma once

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A relay on a Unix socket of its own between libpq and the test server, that
// can drop a session right around its COMMIT: before the server gets it (the
// transaction is undone) or after the server answered it (the transaction is
// kept, the client never hears so).
namespace korva::test {

class ProxyPostgres {
public:
    enum class Corte { Nenhum, AntesDoCommit, DepoisDoCommit };

    ProxyPostgres();
    ~ProxyPostgres();
    ProxyPostgres(const ProxyPostgres&) = delete;
    ProxyPostgres& operator=(const ProxyPostgres&) = delete;

    // Connection string of the binary's database through the relay.
    QString conninfo(const QString& user = QString()) const;
    // The next COMMIT that passes is cut this way; later sessions pass whole.
    void cortaProximoCommit(Corte corte) { corte_ = corte; }
    bool cortou() const { return cortou_; }

private:
    void aceita();
    void encaminha(int cliente);

    QTemporaryDir pasta_;
    int escuta_ = -1;
    std::atomic<Corte> corte_{Corte::Nenhum};
    std::atomic<bool> cortou_{false};
    std::atomic<bool> parando_{false};
    std::mutex mutex_;
    std::vector<std::thread> sessoes_;
    std::thread aceitador_;
};

} // namespace korva::test
