#pragma once

#include "Value.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace korva::db {

// A named statement parameter. Empty text binds as NULL.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    const QVariant& value() const { return value_; }
    // When set, the value is bound converted to this type (as declared by the
    // window); otherwise the server infers the type from the statement.
    FieldType dataType = FieldType::Unknown;
    QVariant boundValue() const;
    void setValue(const QVariant& v) { value_ = v; }
    void clear() { value_ = QVariant(); }
    bool isNull() const { return bindValue(value_).null; }

    QString asString() const { return value_.toString(); }
    void setAsString(const QString& v) { value_ = v; }
    void setAsInteger(qlonglong v) { value_ = v; }
    void setAsFloat(double v) { value_ = v; }

private:
    QString name_;
    QVariant value_;
};

// Parameters in order of first use in the statement; lookup ignores case.
class Params {
public:
    Param& byName(const QString& name); // throws Error when absent
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    Param& operator[](const QString& name) { return byName(name); }

    int size() const { return static_cast<int>(items_.size()); }
    Param& at(int i) { return items_[static_cast<size_t>(i)]; }
    const Param& at(int i) const { return items_[static_cast<size_t>(i)]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Rebuilds the list for new names, keeping the values of names still used.
    void reset(const QStringList& names);
    // Takes the type and value of each parameter of the same name in `other`
    // (a copy kept before the statement changed).
    void assignFrom(const Params& other);

private:
    std::vector<Param> items_;
};

} // namespace korva::db
