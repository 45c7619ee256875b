#pragma once

namespace korva::db {
class Database;
}

namespace korva::ui {

// What the session user may not do, read at each opening of a list or record
// window (a restriction row with null columns reads as allowed).
struct Restricoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

Restricoes leRestricoes(db::Database& database);

} // namespace korva::ui
