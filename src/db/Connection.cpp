/*
 * Wraps libpq for the module. Result owns one PGresult and decodes its fields. Connection sends
 * each statement in a single PQexecParams or PQprepare call and raises DbError on any status other
 * than success. After every statement it matches its transaction id to the server's transaction
 * state. While a transaction is open, exec and check put each statement under a savepoint. commit
 * records the transaction's xid before COMMIT, so an answer lost with the link can be settled
 * later through transactionStatus.
 */
#include "Connection.h"

#include "Errors.h"

#include <libpq-fe.h>

#include <atomic>

namespace korva::db {

namespace {
// Shared by every Connection in the process, so two connections never hand out the same id; the
// pre-increment makes every id nonzero, keeping 0 free for no transaction.
std::atomic<quint64> lastTransactionId{0};
}

// The source is left empty, so only one destructor calls PQclear on the result.
Result::Result(Result&& o) noexcept : r_(o.r_) {
    o.r_ = nullptr;
}
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        if (r_) PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}
Result::~Result() {
    if (r_) PQclear(r_);
}
// A default or moved-from Result reads as zero rows and columns; the field accessors below pass r_
// straight to libpq and need a valid result, row and column.
int Result::rows() const {
    return r_ ? PQntuples(r_) : 0;
}
int Result::columns() const {
    return r_ ? PQnfields(r_) : 0;
}
QString Result::columnName(int c) const {
    return QString::fromUtf8(PQfname(r_, c));
}
Oid Result::columnType(int c) const {
    return PQftype(r_, c);
}
int Result::columnTypmod(int c) const {
    return PQfmod(r_, c);
}
bool Result::isNull(int row, int c) const {
    return PQgetisnull(r_, row, c);
}
const char* Result::text(int row, int c) const {
    return PQgetvalue(r_, row, c);
}
int Result::length(int row, int c) const {
    return PQgetlength(r_, row, c);
}
// SQL NULL becomes an invalid QVariant; otherwise the column's type oid and typmod choose how the
// text is converted.
QVariant Result::value(int row, int c) const {
    if (isNull(row, c)) return {};
    return valueFromText(fieldTypeOf(columnType(c), columnTypmod(c)), text(row, c), length(row, c));
}
// PQcmdTuples gives an empty string for commands without a count; that and a null result both
// yield 0.
qlonglong Result::rowsAffected() const {
    const char* n = r_ ? PQcmdTuples(r_) : nullptr;
    return n && *n ? QByteArray(n).toLongLong() : 0;
}

std::unique_ptr<Connection> Connection::open(const QString& conninfo) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    // A null handle means libpq could not allocate one. A failed handle is finished here before
    // raising, because nothing else will own it.
    if (!c || PQstatus(c) != CONNECTION_OK) {
        DbError::Fields f;
        f.sqlState = QStringLiteral("08001");
        f.primary = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed()
                      : QStringLiteral("sem memória para a conexão");
        if (c) PQfinish(c);
        DbError::raise(std::move(f));
    }
    // Our own connections keep server notices off the terminal.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<Connection>(new Connection(c, true));
}

// Not owned: the destructor leaves this handle open.
std::unique_ptr<Connection> Connection::adopt(pg_conn* handle) {
    return std::unique_ptr<Connection>(new Connection(handle, false));
}

Connection::~Connection() {
    if (owned_ && conn_) PQfinish(conn_);
}

bool Connection::isAlive() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

bool Connection::lost() const {
    return conn_ && PQstatus(conn_) == CONNECTION_BAD;
}

int Connection::backendPid() const {
    return conn_ ? PQbackendPID(conn_) : 0;
}

void Connection::reconnect() {
    // With no handle, execRaw raises the 08003 error, so PQreset is never reached with a null
    // pointer.
    if (!conn_) execRaw(QByteArray(), {}); // raises the missing connection
    // The reset ends the old session and any transaction on it, so the id restarts at 0.
    transactionId_ = 0;
    PQreset(conn_);
    if (PQstatus(conn_) == CONNECTION_OK) return;
    DbError::Fields f;
    f.sqlState = QStringLiteral("08001");
    f.primary = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    DbError::raise(std::move(f));
}

QString Connection::parameterStatus(const char* name) const {
    const char* v = conn_ ? PQparameterStatus(conn_, name) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

bool Connection::inTransaction() const {
    if (!conn_) return false;
    const auto s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

Result Connection::execRaw(const QByteArray& sql, const std::vector<BoundValue>& params) {
    if (!conn_) {
        DbError::Fields f;
        f.sqlState = QStringLiteral("08003");
        f.primary = QStringLiteral("sem conexão com o banco de dados");
        DbError::raise(std::move(f));
    }
    // The tracer sees the statement before it is sent, including statements that then fail.
    if (rastreio) rastreio(sql, params, false);
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    std::vector<Oid> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // A null value pointer is how libpq receives SQL NULL; lengths only matter for binary
        // parameters.
        values[i] = params[i].null ? nullptr : params[i].data.constData();
        lengths[i] = static_cast<int>(params[i].data.size());
        formats[i] = params[i].binary ? 1 : 0;
        types[i] = params[i].type;
    }
    // Results are requested in text format (last argument 0), which is what Result::value decodes.
    Result r(PQexecParams(conn_, sql.constData(), static_cast<int>(params.size()), types.data(),
                          values.data(), lengths.data(), formats.data(), 0));
    // Tracking runs before the status check, so a failed statement that ended or aborted the
    // transaction still updates the id.
    trackTransaction();
    const auto status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) DbError::raise(r.get(), conn_);
    return r;
}

// Whatever began or ended the transaction (this layer, a statement's own
// BEGIN, a failed COMMIT, a lost link), the id follows the server's state.
void Connection::trackTransaction() {
    const auto s = PQtransactionStatus(conn_);
    // Example: after BEGIN the state is INTRANS and the id becomes the next counter value, say 7.
    // Later statements in that transaction keep 7, and once the state is IDLE it returns to 0.
    if (s == PQTRANS_INTRANS || s == PQTRANS_INERROR) {
        if (transactionId_ == 0) transactionId_ = ++lastTransactionId;
    } else {
        transactionId_ = 0;
    }
}

void Connection::command(const char* sql) {
    execRaw(QByteArray(sql), {});
}

Result Connection::prepareRaw(const QByteArray& sql, const std::vector<BoundValue>& params) {
    if (!conn_) return execRaw(sql, params); // raises the missing connection
    if (rastreio) rastreio(sql, params, true);
    std::vector<Oid> types(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        types[i] = params[i].type;
    // The unnamed statement: replaced by the next one, nothing to free.
    Result r(PQprepare(conn_, "", sql.constData(), static_cast<int>(params.size()), types.data()));
    trackTransaction();
    const auto status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // A prepare returns no rows, so COMMAND_OK is its only success.
    if (status != PGRES_COMMAND_OK) DbError::raise(r.get(), conn_);
    return r;
}

Result Connection::underSavepoint(const std::function<Result()>& run) {
    // No savepoint is used unless a transaction is open and not aborted; otherwise the statement
    // runs bare.
    if (PQtransactionStatus(conn_) != PQTRANS_INTRANS) return run();
    command("SAVEPOINT korva_instrucao");
    try {
        Result r = run();
        command("RELEASE SAVEPOINT korva_instrucao");
        return r;
    } catch (const ConnectionError&) {
        throw;
    } catch (...) {
        // Rolling back to the savepoint makes an aborted transaction usable again; releasing it
        // afterwards keeps savepoints from piling up.
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            command("ROLLBACK TO SAVEPOINT korva_instrucao");
            command("RELEASE SAVEPOINT korva_instrucao");
        }
        throw;
    }
}

Result Connection::exec(const QString& sql, const std::vector<BoundValue>& params) {
    const QByteArray text = sql.toUtf8();
    return underSavepoint([&] { return execRaw(text, params); });
}

Result Connection::execJoinsAsWritten(const QString& sql, const std::vector<BoundValue>& params) {
    // Inside any transaction, or with no connection (where exec raises), it falls back to exec.
    // There the local settings would last until the caller's transaction ends.
    if (!conn_ || PQtransactionStatus(conn_) != PQTRANS_IDLE) return exec(sql, params);
    command("BEGIN READ ONLY"); // a list only reads
    try {
        // Both limits at 1 keep the planner to the written join order; the third argument true
        // limits them to this transaction.
        command("SELECT set_config('join_collapse_limit', '1', true), "
                "set_config('from_collapse_limit', '1', true)");
        Result r = execRaw(sql.toUtf8(), params);
        command("COMMIT");
        return r;
    } catch (...) {
        // ROLLBACK is tried only while the link is up and a transaction is still open.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            try {
                command("ROLLBACK");
            } catch (...) {
                // the statement's own error is the one to report
            }
        }
        throw;
    }
}

void Connection::check(const QString& sql, const std::vector<BoundValue>& params) {
    const QByteArray text = sql.toUtf8();
    underSavepoint([&] { return prepareRaw(text, params); });
}

Result Connection::exec(const QString& sql, const QVariantList& params) {
    std::vector<BoundValue> bound;
    bound.reserve(params.size());
    for (const QVariant& v : params)
        bound.push_back(bindValue(v));
    return exec(sql, bound);
}

void Connection::begin(bool readOnly) {
    command(readOnly ? "BEGIN READ ONLY" : "BEGIN");
}
void Connection::commit() {
    // COMMIT of an aborted transaction answers "ROLLBACK" without an error:
    // never let that pass for success.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        command("ROLLBACK");
        throw Error(QStringLiteral("A transação foi desfeita por um erro anterior."));
    }
    // Named before COMMIT: if the answer is lost, a new session can still ask.
    const Result xid =
        execRaw(QByteArrayLiteral("SELECT pg_catalog.pg_current_xact_id_if_assigned()::text"), {});
    try {
        command("COMMIT");
    } catch (const ConnectionError& e) {
        // NULL means no xid was ever assigned, so the transaction wrote nothing.
        if (xid.isNull(0, 0)) throw; // it wrote nothing: nothing to lose
        // The xid text lets transactionStatus look the transaction up later from a new session.
        throw CommitOutcomeUnknown(e, QString::fromLatin1(xid.text(0, 0)));
    }
}

QString Connection::transactionStatus(const QString& xid) {
    const Result r =
        execRaw(QByteArrayLiteral("SELECT pg_catalog.pg_xact_status($1::xid8)"), {bindValue(xid)});
    // NULL from the server becomes an empty string.
    return r.isNull(0, 0) ? QString() : QString::fromLatin1(r.text(0, 0));
}
void Connection::rollback() {
    // Outside a transaction there is nothing to roll back; an aborted one still counts as open.
    if (inTransaction()) command("ROLLBACK");
}

} // namespace korva::db
