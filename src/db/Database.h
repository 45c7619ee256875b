#pragma once

#include "Connection.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

class Query;

// The session database ("Data_Base"): the one connection every query of the
// module names, its parameter list, and the transaction on it. After DBSync it
// runs on the host's connection, which it never closes.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Adopts a connection that someone else owns (the host's), or takes one.
    void attach(pg_conn* handle);
    void attach(std::unique_ptr<Connection> connection);
    void detach();
    bool connected() const { return connection_ != nullptr; }
    Connection& connection() const; // throws Error when not attached

    // The parameter list: lines "NAME=value".
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    QString param(const QString& name) const; // empty when absent

    bool inTransaction() const;
    quint64 transactionId() const; // 0 when none is open
    // Also settles a COMMIT whose answer was lost, first.
    void startTransaction(bool readOnly = false);
    void commit();   // also confirms the cached rows written in the transaction
    void rollback(); // also returns them to pending

    // The session's link to the server is gone.
    bool connectionLost() const;
    // Sets up a new session as the lost one was (formats, zone, company...);
    // runs on every reconnect.
    std::function<void(Connection&)> sessionSetup;
    enum class Reconnection {
        Done,      // a new session; whatever was not committed is pending again
        CommitKept // and the COMMIT whose answer was lost had been kept
    };
    // A new session on the same connection handle, set up as the old one. A
    // COMMIT lost on the way is looked up on the server, never guessed: its rows
    // are confirmed when it was kept, pending again when not. Throws
    // ConnectionError while the server cannot be reached.
    Reconnection reconnect();

    // Datasets that name this database; closeDataSets closes them all.
    void closeDataSets();

private:
    friend class Query;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    void returnAppliedToPending();
    bool settleLostCommit();

    // A COMMIT whose answer was lost: its transaction here and on the server.
    struct LostCommit {
        quint64 transaction = 0;
        QString xid;
        int backendPid = 0;
    };

    std::unique_ptr<Connection> connection_;
    std::optional<LostCommit> lostCommit_;
    QStringList params_;
    std::vector<Query*> queries_;
};

// "Start one unless one is active": commits only what it started; leaving the
// scope without commit() rolls back what it started. A read-only one (checks,
// trial runs) is never meant to be committed.
class Transaction {
public:
    enum class Access { ReadWrite, ReadOnly };
    explicit Transaction(Database& db, Access access = Access::ReadWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    bool started() const { return started_; }

private:
    Database& db_;
    bool started_ = false;
    bool done_ = false;
};

} // namespace korva::db
