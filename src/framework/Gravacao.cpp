/*
 * Writes one query outside a record window's save and finds a query's row again after reopening.
 * gravaAgora chooses its path by whether the database already has a transaction open. linhaAtual
 * and abreNaLinha split reabreNaLinha in two, so a caller can change the statement between them.
 */
#include "Gravacao.h"

#include "Reconexao.h"
#include "db/Database.h"
#include "db/Leituras.h"
#include "db/Query.h"

#include <QVariantList>
#include <algorithm>

namespace korva::ui {

void gravaAgora(db::Query& q) {
    db::Database& db = *q.database();
    if (db.inTransaction()) {
        q.post();
        q.applyUpdates(); // the enclosing commit confirms it, its rollback returns it
        return;
    }
    gravaEmTransacao(
        db,
        [&q] {
            q.post();
            q.applyUpdates();
        },
        [&q] { q.cancelUpdates(); });
    // This is reached only when the write succeeded, and it clears the cache that was written.
    q.commitUpdates();
}

LinhaAtual linhaAtual(const db::Query& q, const QStringList& chaves) {
    LinhaAtual linha;
    if (!q.active()) return linha;
    linha.posicao = q.recNo();
    // Key values are taken only at a real row and not while a row is in edit; then only the
    // position is kept.
    if (linha.posicao >= 0 && !editando(q))
        for (const QString& c : chaves)
            linha.valores << q.fieldByName(c).value();
    return linha;
}

bool abreNaLinha(db::Query& q, const QStringList& chaves, const LinhaAtual& linha) {
    q.open();
    if (!linha.valores.isEmpty() && q.locate(chaves, linha.valores)) return true;
    if (linha.posicao > 0 && !q.isEmpty()) {
        // This is the fallback when the keys are not found: it walks forward to the old position,
        // stopping at the last row when fewer rows came back.
        while (q.recNo() < linha.posicao && !q.eof())
            q.next();
    }
    return false;
}

bool reabreNaLinha(db::Query& q, const QStringList& chaves) {
    const LinhaAtual linha = linhaAtual(q, chaves);
    q.close();
    return abreNaLinha(q, chaves, linha);
}

} // namespace korva::ui
