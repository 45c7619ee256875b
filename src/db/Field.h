#pragma once

#include "Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace korva::db {

class Query;

// A column of a query, reading and writing the query's current row. A field
// keeps its settings (label, format, visibility) across re-opens, so a window
// may declare them once before the first open.
class Field {
public:
    Field(Query* query, QString name);

    const QString& fieldName() const { return name_; } // as the server reported it
    FieldType dataType() const { return type_; }
    int size() const { return size_; }
    int index() const { return index_; } // -1 while the query lacks the column
    bool isLargeObject() const { return db::isLargeObject(type_); }
    Query& dataSet() const { return *query_; }

    // Settings a window declares.
    QString displayLabel;
    QString displayFormat;
    bool visible = true;
    bool required = false;
    std::function<void(Field&)> onChange;

    QVariant value() const;
    void setValue(const QVariant& value); // coerced to the field's type; "" is null
    QVariant oldValue() const;            // as read from the database (null for a new row)
    // The value differs from the one read (null and a value differ).
    bool valueChanged() const;
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString& v) { setValue(v); }
    qlonglong asInteger() const;
    void setAsInteger(qlonglong v) { setValue(v); }
    double asFloat() const;
    void setAsFloat(double v) { setValue(v); }
    QDate asDate() const;
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    QByteArray asBytes() const { return value().toByteArray(); }

    // The value with the display format applied ("" for null).
    QString displayText() const;
    QString displayTextOf(const QVariant& v) const;

    // Large objects: set when the value was assigned since the edit began.
    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }

private:
    friend class Query;
    void bind(int index, FieldType type, int size);

    Query* query_;
    QString name_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    int index_ = -1;
    bool modified_ = false;
};

} // namespace korva::db
