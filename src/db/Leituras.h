#pragma once

#include "Query.h"
#include "Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Reads by key that the framework and the windows share. Each runs its
// statement on a query of its own on the session database it is given, frees
// it and keeps no state. Table, column and condition texts are fixed text of
// the caller, never text typed by the user; values always travel bound.
namespace korva::db {

class Database;
class Query;

// The first column of the row whose key column equals the key (bound as text,
// converted by the server to the column's type); null when there is no row.
// `condicao`, when given, is ANDed as a second line.
QVariant RetornaValorCampo(Database& db, const QString& tabela, const QString& campo,
                           const QString& campoChave, const QVariant& valorChave,
                           const QString& condicao = QString());

// One column of the row read by RetornaValoresCampos.
struct CampoLido {
    QString nome;   // as the server reported it
    FieldType tipo; // the column's type
    QString texto;  // the value as text; empty for null
};

// The columns of one row, looked up by name ignoring case.
class ValoresCampos {
public:
    explicit ValoresCampos(QList<CampoLido> campos) : campos_(std::move(campos)) {}
    const QList<CampoLido>& campos() const { return campos_; }
    const CampoLido* find(const QString& nome) const;
    const CampoLido& byName(const QString& nome) const; // throws Error when absent
    QString texto(const QString& nome) const { return byName(nome).texto; }

private:
    QList<CampoLido> campos_;
};

// The same statement as RetornaValorCampo with a column list and the key bound
// with its own type; nothing when there is no row.
std::optional<ValoresCampos> RetornaValoresCampos(Database& db, const QString& tabela,
                                                  const QString& campos, const QString& campoChave,
                                                  const QVariant& valorChave,
                                                  const QString& condicao = QString());

// The current company's logo as stored; empty when there is none or anything fails.
QByteArray LogotipoEmpresa(Database& db) noexcept;

// A row of the query is being typed (edited or inserted).
inline bool editando(const Query& q) {
    return q.state() == DataSetState::Edit || q.state() == DataSetState::Insert;
}

// True when the query's current row holds changes (see the .cpp).
bool RegistroAlterado(const db::Query* consulta);

} // namespace korva::db
