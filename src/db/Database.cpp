#include "Database.h"

#include "Errors.h"
#include "Query.h"

#include <QThread>
#include <algorithm>

namespace korva::db {

Database::Database(QObject* parent) : QObject(parent) {
}

Database::~Database() {
    for (Query* q : queries_)
        q->database_ = nullptr;
}

void Database::attach(pg_conn* handle) {
    connection_ = Connection::adopt(handle);
}
void Database::attach(std::unique_ptr<Connection> connection) {
    connection_ = std::move(connection);
}
void Database::detach() {
    connection_.reset();
}

Connection& Database::connection() const {
    if (!connection_) throw Error(QStringLiteral("O banco de dados não está conectado."));
    return *connection_;
}

QString Database::param(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool Database::inTransaction() const {
    return connection_ && connection_->inTransaction();
}
quint64 Database::transactionId() const {
    return connection_ ? connection_->transactionId() : 0;
}
void Database::startTransaction(bool readOnly) {
    // Never write again what may already be on the server.
    if (lostCommit_) settleLostCommit();
    connection().begin(readOnly);
}

bool Database::connectionLost() const {
    return connection_ && connection_->lost();
}

// Rows written in the transaction stop being pending in every query of the
// session, also those written by a nested save that did not commit itself. A
// COMMIT that fails (a deferred constraint, an aborted transaction, a lost
// link) kept nothing: those rows are pending again.
void Database::commit() {
    Connection& c = connection();
    const quint64 transacao = c.transactionId();
    const int pid = c.backendPid();
    try {
        c.commit();
    } catch (const CommitOutcomeUnknown& e) {
        // Its rows stay as written until the server says what became of it.
        lostCommit_ = LostCommit{transacao, e.xid(), pid};
        throw;
    } catch (...) {
        returnAppliedToPending();
        throw;
    }
    for (Query* q : queries_)
        q->confirmApplied(transacao);
}

// The rows go back to pending first: a lost link fails the ROLLBACK itself.
void Database::rollback() {
    returnAppliedToPending();
    if (connection_) connection_->rollback();
}

void Database::returnAppliedToPending() {
    if (lostCommit_) return; // undecided: settleLostCommit does it
    for (Query* q : queries_)
        q->returnAppliedToPending();
}

Database::Reconnection Database::reconnect() {
    Connection& c = connection();
    c.reconnect();
    if (sessionSetup) sessionSetup(c);
    if (lostCommit_ && settleLostCommit()) return Reconnection::CommitKept;
    return Reconnection::Done;
}

// Asks the server what became of the lost COMMIT and confirms or returns its
// rows; true when it was kept. The old session may linger a moment after its
// link died (or for long, after a network drop): it is waited for, then ended.
bool Database::settleLostCommit() {
    Connection& c = connection();
    QString status;
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        status = c.transactionStatus(lostCommit_->xid);
        if (status != QLatin1String("in progress")) break;
        if (tentativa == 10)
            c.exec(QStringLiteral("SELECT pg_catalog.pg_terminate_backend(pid) "
                                  "FROM pg_catalog.pg_stat_activity "
                                  "WHERE pid = $1 AND backend_xid = $2::xid8::xid"),
                   QVariantList{lostCommit_->backendPid, lostCommit_->xid});
        QThread::msleep(100);
    }
    if (status == QLatin1String("in progress"))
        throw Error(QStringLiteral("Não foi possível saber se a última gravação foi concluída no "
                                   "servidor. Tente de novo em instantes."));
    const LostCommit perdido = *std::exchange(lostCommit_, std::nullopt);
    if (status == QLatin1String("committed")) {
        for (Query* q : queries_)
            q->confirmApplied(perdido.transaction);
        return true;
    }
    returnAppliedToPending();
    return false;
}

void Database::closeDataSets() {
    const auto open = queries_;
    for (Query* q : open)
        q->close();
}

void Database::registerQuery(Query* q) {
    queries_.push_back(q);
}
void Database::unregisterQuery(Query* q) {
    std::erase(queries_, q);
}

Transaction::Transaction(Database& db, Access access) : db_(db) {
    if (!db_.inTransaction()) {
        db_.startTransaction(access == Access::ReadOnly);
        started_ = true;
    }
}

Transaction::~Transaction() {
    if (started_ && !done_) {
        try {
            db_.rollback();
        } catch (...) {
            // a lost connection has nothing left to roll back
        }
    }
}

void Transaction::commit() {
    if (started_ && !done_) db_.commit();
    done_ = true;
}

} // namespace korva::db
