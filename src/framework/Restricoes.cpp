/*
 * Reads the session's insert, update and delete restrictions with a single query on the server's
 * korva package functions.
 */
#include "Restricoes.h"

#include "db/Query.h"

namespace korva::ui {

Restricoes leRestricoes(db::Database& database) {
    db::Query q(&database);
    q.pageSize = 0;
    q.setSql(QStringLiteral("SELECT COALESCE(korva.pkg_korva_get_no_insert(),0) NO_INSERT, "
                            "COALESCE(korva.pkg_korva_get_no_update(),0) "
                            "NO_UPDATE, COALESCE(korva.pkg_korva_get_no_delete(),0) NO_DELETE"));
    q.open();
    Restricoes r;
    // Only exactly 1 restricts; 0, a null turned into 0 by COALESCE, or any other value counts as
    // allowed.
    r.NO_Insert = q.fieldByName(QStringLiteral("NO_INSERT")).asInteger() == 1;
    r.NO_Update = q.fieldByName(QStringLiteral("NO_UPDATE")).asInteger() == 1;
    r.NO_Delete = q.fieldByName(QStringLiteral("NO_DELETE")).asInteger() == 1;
    return r;
}

} // namespace korva::ui
