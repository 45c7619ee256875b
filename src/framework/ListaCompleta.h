#pragma once

class QWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {

// Lists longer than this are read whole only after the user agrees.
constexpr long long LimiteListaGrande = 100000;

// Reads every row of the list before an action that needs them all (select
// all, marks, printing, walking the rows). Above LimiteListaGrande rows, as
// the server counts them, the user is told how many and asked first, and the
// reading shows its progress with a button that stops it. Returns false when
// the user declined or stopped: the action must not go on (the rows read so
// far stay in the list).
bool leListaCompleta(db::Query& q, QWidget* pai = nullptr);

} // namespace korva::ui
