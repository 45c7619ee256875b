/*
 * Turns libpq failures into typed exceptions. The first DbError::raise overload reads the
 * diagnostic fields of a failed result, supplies a message and lost-connection state when libpq
 * gave none, and treats a bad link as a lost connection. The Fields overload maps the SQLSTATE to
 * the class thrown. composeRaw builds the verbose-style text every DbError carries as its message.
 */
#include "Errors.h"

#include "Query.h"

#include <libpq-fe.h>

namespace korva::db {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {
}

DbError::DbError(Fields fields) : Error(composeRaw(fields)), fields_(std::move(fields)) {
}

// The QPointer turns null once the dataset is destroyed, and qobject_cast gives null for any
// non-Query object.
Query* DbError::dataSet() const {
    return qobject_cast<Query*>(dataSet_.data());
}

void DbError::setDataSet(Query* dataSet) {
    dataSet_ = dataSet;
}

// Example: state "23505", primary "x", detail "y" gives "ERROR:  23505: x" and a line "DETAIL:
// y".
QString DbError::composeRaw(const Fields& f) {
    QString text = QStringLiteral("ERROR:  ");
    if (!f.sqlState.isEmpty()) text += f.sqlState + QStringLiteral(": ");
    text += f.primary;
    if (!f.detail.isEmpty()) text += QStringLiteral("\nDETAIL:  ") + f.detail;
    if (!f.hint.isEmpty()) text += QStringLiteral("\nHINT:  ") + f.hint;
    return text;
}

namespace {

// A null result yields empty fields, which sends raise to the connection's own message.
QString field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

void DbError::raise(const pg_result* result, pg_conn* conn) {
    Fields f;
    f.sqlState = field(result, PG_DIAG_SQLSTATE);
    f.primary = field(result, PG_DIAG_MESSAGE_PRIMARY);
    f.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    f.hint = field(result, PG_DIAG_MESSAGE_HINT);
    f.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    f.schema = field(result, PG_DIAG_SCHEMA_NAME);
    f.table = field(result, PG_DIAG_TABLE_NAME);
    f.column = field(result, PG_DIAG_COLUMN_NAME);
    // Message order: the result's text, then the connection's, then a fixed text; trimmed drops
    // libpq's trailing newline.
    if (f.primary.isEmpty()) {
        // libpq's own failures (lost connection, bad handle) come without fields.
        const char* msg = result ? PQresultErrorMessage(result) : nullptr;
        if ((!msg || !*msg) && conn) msg = PQerrorMessage(conn);
        f.primary = QString::fromUtf8(msg && *msg ? msg : "sem conexão com o servidor").trimmed();
        if (f.sqlState.isEmpty() && (!conn || PQstatus(conn) != CONNECTION_OK))
            f.sqlState = QStringLiteral("08006");
    }
    // Whatever the server said last, a link gone bad is a lost connection.
    if (conn && PQstatus(conn) == CONNECTION_BAD) {
        if (f.sqlState.isEmpty()) f.sqlState = QStringLiteral("08006");
        // A bad link overrides the server's classification: a 23505 arriving as the link breaks
        // still throws ConnectionError, keeping 23505 as its state.
        throw ConnectionError(std::move(f));
    }
    raise(std::move(f));
}

void DbError::raise(Fields f) {
    const QString& s = f.sqlState;
    if (s == u"23505") throw UniqueViolation(std::move(f));
    if (s == u"23503") throw ForeignKeyViolation(std::move(f));
    if (s == u"23502") throw NotNullViolation(std::move(f));
    if (s == u"23514") throw CheckViolation(std::move(f));
    if (s.startsWith(u"22")) throw DataError(std::move(f));
    // LockNotAvailable derives from LockError, so a handler for LockError also catches 55P03.
    if (s == u"55P03") throw LockNotAvailable(std::move(f));
    if (s == u"40P01" || s == u"40001") throw LockError(std::move(f));
    if (s == u"42P01" || s == u"42883" || s == u"42704" || s == u"42703")
        throw UndefinedObject(std::move(f));
    if (s == u"42501") throw PrivilegeError(std::move(f));
    if (s == u"P0001") throw RaisedError(std::move(f));
    if (s.startsWith(u"08") || s.startsWith(u"57P")) throw ConnectionError(std::move(f));
    // Any SQLSTATE not listed, empty included, throws the plain DbError.
    throw DbError(std::move(f));
}

} // namespace korva::db
