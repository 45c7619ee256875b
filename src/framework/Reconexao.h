#pragma once

#include <exception>
#include <functional>

namespace korva::db {
class Database;
}

// When the session's link to the server is lost (a server restart, a network
// drop, an idle timeout): the user is told once and may reconnect; what was
// typed stays in the cached rows and is saved from there.
namespace korva::ui {

// The failure is the loss of the session's own link (not of another
// connection, as the integration's).
bool conexaoDaSessaoPerdida(const db::Database& db, const std::exception& erro);

enum class Reconexao {
    Cancelada,      // the user gave up: the session stays lost
    Refeita,        // a new session, set up as the old one
    GravacaoMantida // and the save whose COMMIT answer was lost had been kept
};

// Asks "A conexão com o servidor foi perdida." with "Reconectar" and
// "Cancelar", as often as the user retries while the server stays away. A
// loss found while the question is up asks nothing more.
Reconexao ofereceReconexao(db::Database& db, const std::exception& erro);

// Runs a save in a transaction of its own: `passos` (post, write, commit
// hook), then COMMIT. On a failure the transaction is undone and `desfaz`
// puts the window back to editing. After a lost connection the user may
// reconnect: the save runs again from the cached rows (`passos` must be
// harmless to run twice), or ends here when its lost COMMIT had been kept;
// "Cancelar" undoes as a failure would, and ends quietly. Run inside a
// transaction already open (a command that saves the window and its other
// rows together), it commits nothing: the enclosing one decides.
void gravaEmTransacao(db::Database& db, const std::function<void()>& passos,
                      const std::function<void()>& desfaz);

} // namespace korva::ui
