/*
 * A Field reads and writes its column on the query's current row through the index that bind
 * assigns; while the index is -1 every value access throws. Writes go through coerce with the
 * field's type before the query stores them. Typed getters convert the variant, reading strings
 * with parseNumber, and the display text applies displayFormat through the DisplayFormat
 * functions.
 */
#include "Field.h"

#include "DisplayFormat.h"
#include "Errors.h"
#include "Query.h"

namespace korva::db {

Field::Field(Query* query, QString name) : query_(query), name_(std::move(name)) {
}

// Called by Query once the result's columns are known; the settings a window declared stay
// untouched.
void Field::bind(int index, FieldType type, int size) {
    index_ = index;
    type_ = type;
    size_ = size;
}

QVariant Field::value() const {
    if (index_ < 0) throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name_));
    return query_->currentValue(index_);
}

void Field::setValue(const QVariant& value) {
    if (index_ < 0) throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name_));
    query_->setCurrentValue(*this, coerce(type_, value));
}

QVariant Field::oldValue() const {
    if (index_ < 0) throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name_));
    return query_->originalValue(index_);
}

bool Field::valueChanged() const {
    const QVariant atual = value();
    const QVariant lido = oldValue();
    // Two nulls count as equal, a null and a value as different.
    if (atual.isNull() || lido.isNull()) return atual.isNull() != lido.isNull();
    return atual != lido;
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        // Doubles come out with a dot and no mask (2.5 gives "2.5"), unlike displayText; dates use
        // the default dd/MM/yyyy text.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return defaultDisplayText(v);
    default:
        return v.toString();
    }
}

qlonglong Field::asInteger() const {
    const QVariant v = value();
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    if (v.typeId() == QMetaType::Double) return static_cast<qlonglong>(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        // Text is read as the suite writes numbers, "1.234,5" gives 1234; text that is not a
        // number gives 0.
        return parseNumber(v.toString(), &d) ? static_cast<qlonglong>(d) : 0;
    }
    return v.toLongLong();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return parseNumber(v.toString(), &d) ? d : 0.0;
    }
    return v.toDouble();
}

QDate Field::asDate() const {
    const QVariant v = value();
    // A date-time loses its time; any other value goes through toDate.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    // A date becomes its start of day in local time.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

QString Field::displayText() const {
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return {};
    if (displayFormat.isEmpty()) return defaultDisplayText(v);
    // Only Int, LongLong and Double take a number mask; other types ignore the format.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return formatNumber(v.toDouble(), displayFormat);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return formatDateTime(v, displayFormat);
    default:
        return v.toString();
    }
}

} // namespace korva::db
