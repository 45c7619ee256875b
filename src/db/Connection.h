#pragma once

#include "Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace korva::db {

// An owned PGresult.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* r) : r_(r) {}
    Result(Result&&) noexcept;
    Result& operator=(Result&&) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result();

    pg_result* get() const { return r_; }
    int rows() const;
    int columns() const;
    QString columnName(int c) const;
    Oid columnType(int c) const;
    int columnTypmod(int c) const;
    bool isNull(int row, int c) const;
    const char* text(int row, int c) const;
    int length(int row, int c) const;
    QVariant value(int row, int c) const;
    qlonglong rowsAffected() const;

private:
    pg_result* r_ = nullptr;
};

// A libpq connection, owned (opened here) or adopted (the host's: never closed).
// Every statement goes through the extended protocol, one statement per call.
// Inside a transaction each statement runs under a savepoint, so a failure that
// a rule catches undoes only that statement and the transaction goes on, as the
// suite's rules expect.
class Connection {
public:
    static std::unique_ptr<Connection> open(const QString& conninfo);
    static std::unique_ptr<Connection> adopt(pg_conn* handle);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pg_conn* handle() const { return conn_; }
    bool owned() const { return owned_; }
    bool isAlive() const;
    // The link to the server is gone (found by the last statement sent).
    bool lost() const;
    // Opens a new session on the same handle (whoever holds the pointer keeps
    // it); throws ConnectionError while the server cannot be reached.
    void reconnect();
    int backendPid() const;

    Result exec(const QString& sql, const std::vector<BoundValue>& params = {});
    Result exec(const QString& sql, const QVariantList& params);
    // A read planned with its joins in the order written (no join search): a
    // list joining many small code tables then costs milliseconds to plan,
    // not hundreds. Outside a transaction it runs in a read-only one of its
    // own, so the setting ends with it; inside one it runs as exec does.
    Result execJoinsAsWritten(const QString& sql, const std::vector<BoundValue>& params);
    // Has the server parse and check the statement (names, types, literals)
    // without planning or running it; throws its error like exec.
    void check(const QString& sql, const std::vector<BoundValue>& params = {});

    bool inTransaction() const;
    void begin(bool readOnly = false);
    // Throws CommitOutcomeUnknown when the link is lost during a COMMIT of a
    // transaction that wrote something.
    void commit();
    void rollback();
    // What became of a transaction by its id: "committed", "aborted",
    // "in progress", or empty when the server no longer knows it.
    QString transactionStatus(const QString& xid);
    // Tells the transactions begun here apart, also across connections: 0 when
    // none is open (ended by commit, rollback, a failed COMMIT or a lost link).
    quint64 transactionId() const { return inTransaction() ? transactionId_ : 0; }

    // Server setting as the server reports it (e.g. "standard_conforming_strings").
    QString parameterStatus(const char* name) const;

    // Sees every statement sent, with its bound values, and whether it was only
    // checked (benchmarks replay them).
    std::function<void(const QByteArray& sql, const std::vector<BoundValue>& params,
                       bool checkOnly)>
        rastreio;

private:
    Connection(pg_conn* conn, bool owned) : conn_(conn), owned_(owned) {}
    Result execRaw(const QByteArray& sql, const std::vector<BoundValue>& params);
    Result prepareRaw(const QByteArray& sql, const std::vector<BoundValue>& params);
    Result underSavepoint(const std::function<Result()>& run);
    void command(const char* sql);
    void trackTransaction();

    pg_conn* conn_;
    bool owned_;
    quint64 transactionId_ = 0;
};

} // namespace korva::db
