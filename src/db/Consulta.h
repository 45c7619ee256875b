#pragma once

#include "Query.h"

namespace korva::db {

// A query for a statement of one or a few rows, read whole (no paging wrapper),
// for the routines that read a single value or row.
class Consulta {
public:
    Consulta(Database& db, const QStringList& linhas) : q_(&db) {
        q_.pageSize = 0;
        q_.sql() = linhas;
    }
    Query* operator->() { return &q_; }
    Query& operator*() { return q_; }
    void bind(const QString& nome, const QVariant& valor) { q_.paramByName(nome).setValue(valor); }
    // The first column of the first row; null when there is no row.
    QVariant primeiroValor() {
        q_.open();
        return q_.isEmpty() ? QVariant() : q_.field(0).value();
    }

private:
    Query q_;
};

} // namespace korva::db
