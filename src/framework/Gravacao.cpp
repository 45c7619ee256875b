#include "Gravacao.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QVariantList>
#include <algorithm>

namespace korva::ui {

namespace {

bool editando(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

} // namespace

void gravaAgora(db::Query& q) {
    db::Database& db = *q.database();
    if (db.inTransaction()) {
        q.post();
        q.applyUpdates(); // the enclosing commit confirms it, its rollback returns it
        return;
    }
    try {
        db.startTransaction();
        q.post();
        q.applyUpdates();
        db.commit();
    } catch (...) {
        try {
            if (db.inTransaction()) db.rollback();
            q.cancelUpdates();
        } catch (...) {
            // the original failure is the one to report
        }
        throw;
    }
    q.commitUpdates();
}

bool reabreNaLinha(db::Query& q, const QStringList& chaves) {
    QVariantList valores;
    const int posicao = q.recNo();
    if (q.active() && posicao >= 0 && !editando(q))
        for (const QString& c : chaves)
            valores << q.fieldByName(c).value();
    q.close();
    q.open();
    if (!valores.isEmpty() && q.locate(chaves, valores)) return true;
    if (posicao > 0 && !q.isEmpty()) {
        while (q.recNo() < posicao && !q.eof())
            q.next();
    }
    return false;
}

} // namespace korva::ui
