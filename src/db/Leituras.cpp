/*
 * Lookup helpers that run a one-row SELECT through Consulta: on one key column, with an optional
 * extra condition, returning the first value, every column of the row as text, or the company
 * logo. RegistroAlterado compares a dataset's current row with the row read, or with the insert's
 * defaults, to tell whether anything was changed.
 */
#include "Leituras.h"

#include "Consulta.h"
#include "Errors.h"
#include "Query.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace korva::db {

namespace {

// Example: ("T", "A", "K", "X > 0") gives "SELECT A FROM T WHERE K = :1" and "AND (X > 0)". Names
// and condition go in as text; only the key value is a parameter.
QStringList instrucaoPorChave(const QString& tabela, const QString& campos,
                              const QString& campoChave, const QString& condicao) {
    QStringList linhas{QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabela +
                       QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    if (!condicao.isEmpty()) linhas << QStringLiteral("AND (") + condicao + u')';
    return linhas;
}

} // namespace

QVariant RetornaValorCampo(Database& db, const QString& tabela, const QString& campo,
                           const QString& campoChave, const QVariant& valorChave,
                           const QString& condicao) {
    Consulta c(db, instrucaoPorChave(tabela, campo, campoChave, condicao));
    // Here the key is bound as its string form; RetornaValoresCampos binds the variant as it is.
    c.bind(QStringLiteral("1"), valorChave.toString());
    return c.primeiroValor();
}

// Names compare case-insensitively, and with duplicate names the first one wins.
const CampoLido* ValoresCampos::find(const QString& nome) const {
    for (const CampoLido& c : campos_)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const CampoLido& ValoresCampos::byName(const QString& nome) const {
    if (const CampoLido* c = find(nome)) return *c;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
}

std::optional<ValoresCampos> RetornaValoresCampos(Database& db, const QString& tabela,
                                                  const QString& campos, const QString& campoChave,
                                                  const QVariant& valorChave,
                                                  const QString& condicao) {
    Consulta c(db, instrucaoPorChave(tabela, campos, campoChave, condicao));
    c.bind(QStringLiteral("1"), valorChave);
    c->open();
    // No row gives nullopt; otherwise only the row current after open is read.
    if (c->isEmpty()) return std::nullopt;
    QList<CampoLido> lidos;
    for (int i = 0; i < c->fieldCount(); ++i) {
        const Field& f = c->field(i);
        // Null stays a null string; other values go through asString, so doubles keep a dot.
        lidos.append({f.fieldName(), f.dataType(), f.isNull() ? QString() : f.asString()});
    }
    return ValoresCampos(std::move(lidos));
}

// Every exception, a lost connection included, ends in an empty array.
QByteArray LogotipoEmpresa(Database& db) noexcept {
    try {
        Consulta c(db, {QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA") +
                        QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA_GET_EMPRESA()")});
        return c.primeiroValor().toByteArray();
    } catch (...) {
        return {};
    }
}

namespace {

// Text used only for comparing: an int 5 and a double 5.0 both give "5", and dates use ISO form.
QString comoTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v.toString();
    }
}

} // namespace

// Large objects count when assigned since the edit began, whatever the state;
// in edit state any other field counts when its text differs from the value
// read; in insert state when it differs from what the insert's defaults set.
bool RegistroAlterado(const Query* consulta) {
    // A null, closed or empty dataset never counts as changed; in states other than Edit and
    // Insert only a modified large object does.
    if (!consulta || !consulta->active() || consulta->isEmpty()) return false;
    const DataSetState estado = consulta->state();
    for (int i = 0; i < consulta->fieldCount(); ++i) {
        const Field& f = consulta->field(i);
        if (f.isLargeObject()) {
            if (f.modified()) return true;
            continue;
        }
        if (estado == DataSetState::Edit && comoTexto(f.value()) != comoTexto(f.oldValue()))
            return true;
        // A new row: what was typed since the insert's own defaults.
        if (estado == DataSetState::Insert &&
            comoTexto(f.value()) != comoTexto(consulta->startValue(i)))
            return true;
    }
    return false;
}

} // namespace korva::db
