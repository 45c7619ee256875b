/*
 * Looks up, rebuilds and copies the named parameters of a statement, matching names without regard
 * to case. A parameter's bound value is converted to its declared type only when one was set; an
 * Unknown type binds the value as it is.
 */
#include "Params.h"

#include "Errors.h"

namespace korva::db {

QVariant Param::boundValue() const {
    return dataType == FieldType::Unknown ? value_ : coerce(dataType, value_);
}

Param* Params::find(const QString& name) {
    for (Param& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const {
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name) {
    if (Param* p = find(name)) return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

// Parameters with no namesake in `other` keep their own type and value; names found only in
// `other` are not added.
void Params::assignFrom(const Params& other) {
    for (Param& p : items_) {
        if (const Param* o = other.find(p.name())) {
            p.dataType = o->dataType;
            p.setValue(o->value());
        }
    }
}

// The old list stays in place until the end, so each new name, even a repeated one, copies the
// value and type its name had before. For example, going from :id to :id, :x keeps id's value, and
// x starts null and untyped.
void Params::reset(const QStringList& names) {
    std::vector<Param> next;
    next.reserve(static_cast<size_t>(names.size()));
    for (const QString& n : names) {
        Param p(n);
        if (const Param* old = find(n)) {
            p.setValue(old->value());
            p.dataType = old->dataType;
        }
        next.push_back(std::move(p));
    }
    items_ = std::move(next);
}

} // namespace korva::db
