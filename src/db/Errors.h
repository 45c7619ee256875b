#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

struct pg_result;
struct pg_conn;

namespace korva::db {

class Query;

// Cancels the current operation with no further message. A refusing rule shows
// its own message first and then throws this; the entry-point guard swallows it.
struct SilentAbort : std::exception {
    const char* what() const noexcept override { return "Operação cancelada"; }
};

// A failure with a message meant for the user (Portuguese).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A failure reported by the server or by libpq. `rawText()` is the technical
// text handed to korva.pkg_erro_mensagem_erro: "ERROR:  <SQLSTATE>: <message>"
// plus DETAIL/HINT lines, like libpq's verbose form.
class DbError : public Error {
public:
    struct Fields {
        QString sqlState;
        QString primary;
        QString detail;
        QString hint;
        QString constraint;
        QString schema;
        QString table;
        QString column;
    };

    explicit DbError(Fields fields);

    const QString& sqlState() const { return fields_.sqlState; }
    const QString& primary() const { return fields_.primary; }
    const QString& detail() const { return fields_.detail; }
    const QString& constraint() const { return fields_.constraint; }
    const QString& schema() const { return fields_.schema; }
    const QString& table() const { return fields_.table; }
    const QString& column() const { return fields_.column; }
    QString rawText() const { return message(); }

    // The dataset whose row was being written when the server refused it
    // (null when the statement was not a dataset's write, or it is gone):
    // the error window names the field as that dataset's window shows it.
    Query* dataSet() const;
    void setDataSet(Query* dataSet);

    // Throws the typed error for a failed result (or for a failure with no
    // result, reading the connection's error message).
    [[noreturn]] static void raise(const pg_result* result, pg_conn* conn);
    [[noreturn]] static void raise(Fields fields);

private:
    static QString composeRaw(const Fields& fields);
    Fields fields_;
    QPointer<QObject> dataSet_;
};

// One class per SQLSTATE the rules and the error window tell apart.
#define KORVA_DB_ERROR(Name)                                                                       \
    class Name : public DbError {                                                                  \
    public:                                                                                        \
        using DbError::DbError;                                                                    \
    };
KORVA_DB_ERROR(UniqueViolation)     // 23505
KORVA_DB_ERROR(ForeignKeyViolation) // 23503
KORVA_DB_ERROR(NotNullViolation)    // 23502
KORVA_DB_ERROR(CheckViolation)      // 23514
KORVA_DB_ERROR(DataError)           // class 22 (value too long, numeric overflow, bad date...)
KORVA_DB_ERROR(LockError)           // 55P03, 40P01, 40001
KORVA_DB_ERROR(UndefinedObject)     // 42P01, 42883, 42704, 42703
KORVA_DB_ERROR(PrivilegeError)      // 42501
KORVA_DB_ERROR(RaisedError)         // P0001: a server rule's own message
KORVA_DB_ERROR(ConnectionError)     // class 08, 57P0x, no result at all, or the link gone bad
#undef KORVA_DB_ERROR

// 55P03: a row or table another session holds outlasted the session's
// lock_timeout. The statement was cancelled and nothing was written, so the
// same save may simply be tried again; the session is fine.
class LockNotAvailable : public LockError {
public:
    using LockError::LockError;
    static QString userMessage() {
        return QStringLiteral(
            "O registro está em uso por outro usuário. Tente novamente em instantes.");
    }
};

// The link was lost while COMMIT was on its way: the server may have kept the
// transaction or not. `xid` names it, so that a new session can ask which.
class CommitOutcomeUnknown : public ConnectionError {
public:
    CommitOutcomeUnknown(const ConnectionError& cause, QString xid)
        : ConnectionError(cause), xid_(std::move(xid)) {}
    const QString& xid() const { return xid_; }

private:
    QString xid_;
};

} // namespace korva::db
