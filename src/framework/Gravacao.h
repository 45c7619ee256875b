#pragma once

#include <QStringList>
#include <QVariantList>

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

// Writing one dataset outside a record window's save, and finding a row again
// after its query was read anew.
namespace korva::ui {

// Writes `q` at once: posts a row in edit and writes every cached change.
//
// With no transaction open it is a unit of its own: post, write and commit; on
// any failure the transaction is rolled back, every cached change of `q` is
// discarded and the failure goes on to the caller. After a lost connection the
// user may reconnect first, and the write runs again.
//
// Inside a transaction someone else opened (an event of another dataset during
// its save) it only posts and writes, under that transaction: the caller's
// commit or rollback decides. The change stays cached until then, so a rolled
// back save can be tried again without losing it (the session's commit
// confirms the written rows of every dataset).
void gravaAgora(db::Query& q);

// Closes and opens `q` again (a row in edit and cached changes are dropped, as
// by any close) and returns to the row that was current, found by the values
// of `chaves`. When that row is gone, stays on the same position
// (or the last row) and returns false.
bool reabreNaLinha(db::Query& q, const QStringList& chaves);

// The same in two steps, for a caller that changes the statement in between:
// where the query stands (its key values and position; nothing while it is
// closed or a row is in edit), then open it and go back there.
struct LinhaAtual {
    QVariantList valores;
    int posicao = -1;
};
LinhaAtual linhaAtual(const db::Query& q, const QStringList& chaves);
bool abreNaLinha(db::Query& q, const QStringList& chaves, const LinhaAtual& linha);

} // namespace korva::ui
