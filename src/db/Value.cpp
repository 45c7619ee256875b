/*
 * Converts between QVariant and the text libpq exchanges, in both directions. fieldTypeOf maps a
 * result column's type OID and typmod to a FieldType, and valueFromText uses that FieldType to
 * turn each text-format cell into a typed QVariant through the private number, date and timestamp
 * readers. bindValue goes the other way and builds a BoundValue for a parameter, setting an OID
 * only for bytea and fractional numbers. coerce brings a value set by a window to a field's
 * FieldType and throws db::Error with a user-facing message when text cannot be read.
 */
#include "Value.h"

#include "DisplayFormat.h"
#include "Errors.h"
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>

namespace korva::db {

namespace {
// Built-in type OIDs as the server reports them; only those that fieldTypeOf and bindValue need
// are named.
enum : Oid {
    BOOLOID = 16,
    BYTEAOID = 17,
    CHAROID = 18,
    NAMEOID = 19,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    OIDOID = 26,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMEOID = 1083,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    NUMERICOID = 1700
};

// Text without '.' or 'e' is read as qlonglong first, so it stays exact beyond a double's
// precision. Anything else falls through to a double, and so does an integer too long for
// qlonglong, such as a 25-digit numeric(30,0) value, which gives result_out_of_range. Text that
// neither parse consumes entirely is kept as a QString.
QVariant numberFromText(const char* t, int length) {
    const char* end = t + length;
    if (!std::memchr(t, '.', static_cast<size_t>(length)) &&
        !std::memchr(t, 'e', static_cast<size_t>(length))) {
        qlonglong v = 0;
        const auto r = std::from_chars(t, end, v);
        if (r.ec == std::errc() && r.ptr == end) return v;
    }
    double d = 0;
    const auto r = std::from_chars(t, end, d);
    if (r.ec == std::errc() && r.ptr == end) return d;
    return QString::fromLatin1(t, length); // NaN and friends
}

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "2026-12-15" as the server writes dates under DateStyle ISO.
QDate dateFromText(const char* t, int length) {
    // Text shorter than ten characters, or without dashes at 4 and 7, goes to Qt's ISO reader
    // instead of this fixed-position path.
    if (length < 10 || t[4] != '-' || t[7] != '-')
        return QDate::fromString(QString::fromLatin1(t, length), Qt::ISODate);
    return QDate(digits(t, 4), digits(t + 5, 2), digits(t + 8, 2));
}

// "2026-12-15 10:20:30[.123456][+00]": the zone is dropped, since the session's
// zone is the user's own.
QDateTime dateTimeFromText(const char* t, int length) {
    const QDate date = dateFromText(t, length);
    if (length < 19 || t[10] != ' ') return date.startOfDay();
    int ms = 0;
    // Fraction digits weigh 100, 10, 1 and then 0, so '.123456' gives 123 ms. Digits beyond
    // milliseconds are dropped, not rounded, and the loop stops at the first non-digit, where a
    // zone suffix begins.
    if (length > 20 && t[19] == '.') {
        int scale = 100;
        for (int i = 20; i < length && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10)
            ms += (t[i] - '0') * scale;
    }
    return QDateTime(date, QTime(digits(t + 11, 2), digits(t + 14, 2), digits(t + 17, 2), ms));
}
} // namespace

FieldType fieldTypeOf(Oid oid, int typmod) {
    switch (oid) {
    case BOOLOID:
        return FieldType::Boolean;
    case BYTEAOID:
        return FieldType::Blob;
    case INT2OID:
    case INT4OID:
    case INT8OID:
    case OIDOID:
        return FieldType::Integer;
    case FLOAT4OID:
    case FLOAT8OID:
        return FieldType::Float;
    // The typmod holds precision in its high 16 bits and scale in its low 16, plus 4.
    // numeric(10,0) gives 655364, whose scale bits are 0, so it is Integer. numeric(10,2) leaves 2
    // there and is Float, and a plain numeric has typmod -1 and is Float.
    case NUMERICOID:
        // numeric(p,0) holds codes: whole numbers
        if (typmod >= 4 && ((typmod - 4) & 0xffff) == 0) return FieldType::Integer;
        return FieldType::Float;
    case TEXTOID:
        return FieldType::Memo;
    case CHAROID:
    case NAMEOID:
    case BPCHAROID:
    case VARCHAROID:
        return FieldType::String;
    case DATEOID:
        return FieldType::Date;
    case TIMEOID:
        return FieldType::Time;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

bool isLargeObject(FieldType type) {
    return type == FieldType::Memo || type == FieldType::Blob;
}

BoundValue bindValue(const QVariant& value) {
    BoundValue b;
    if (!value.isValid() || value.isNull()) return b;
    b.null = false;
    switch (value.typeId()) {
    // Only bytea is sent in binary with its OID set, so its bytes need no escaping.
    case QMetaType::QByteArray:
        b.data = value.toByteArray();
        b.binary = true;
        b.type = BYTEAOID;
        return b;
    // Dates and times go as ISO text with type 0, keeping milliseconds, and the server casts them
    // to the column's own type.
    case QMetaType::QDate:
        b.data = value.toDate().toString(Qt::ISODate).toLatin1();
        return b;
    case QMetaType::QDateTime:
        b.data = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return b;
    case QMetaType::QTime:
        b.data = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        return b;
    // Numbers take their text from valueLiteral. 2.5 becomes '2.5' and is typed numeric, while 7
    // stays type 0.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        b.data = valueLiteral(value).toLatin1();
        // A fraction is a numeric: COALESCE(:x, 0) must not read it as an integer.
        if (value.typeId() != QMetaType::Bool && (b.data.contains('.') || b.data.contains('e')))
            b.type = NUMERICOID;
        return b;
    // Anything else binds as its toString text in UTF-8, and empty text binds as NULL.
    default: {
        const QString s = value.toString();
        if (s.isEmpty()) {
            b.null = true;
            return b;
        }
        b.data = s.toUtf8();
        return b;
    }
    }
}

QVariant valueFromText(FieldType type, const char* text, int length) {
    const QByteArray t = QByteArray::fromRawData(text, length);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
        return numberFromText(text, length);
    case FieldType::Boolean:
        return length > 0 && text[0] == 't';
    case FieldType::Date:
        return dateFromText(text, length);
    case FieldType::DateTime:
        return dateTimeFromText(text, length);
    case FieldType::Time:
        return QTime::fromString(QString::fromLatin1(t), Qt::ISODateWithMs);
    case FieldType::Blob: {
        size_t n = 0;
        // PQunescapeBytea reads the escaped text up to its terminating NUL and allocates the
        // decoded bytes. They are copied into the QByteArray before PQfreemem releases them.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(n));
        PQfreemem(raw);
        return bytes;
    }
    default: {
        QString s = QString::fromUtf8(text, length);
        // Empty text returns a null variant that still carries the QString type, so the cell reads
        // as null but keeps its string type.
        if (s.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
        return s;
    }
    }
}

QVariant coerce(FieldType type, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float: {
        if (value.typeId() == QMetaType::QString) {
            // Read as the masks read typed text (pt-BR separators, sign, a
            // trailing "%"). A whole-number field has no decimals, so its dots
            // group thousands ("1.234" is 1234) and a fraction is refused
            // rather than cut off.
            const QString s = value.toString().trimmed();
            bool digitos = false; // plain digits stay exact past a double's 15 digits
            // Plain digits such as '1234' return here as qlonglong for either field type, before
            // any mask reading.
            if (const qlonglong n = s.toLongLong(&digitos); digitos) return n;
            double d = 0;
            const bool inteiro = type == FieldType::Integer;
            if (!(inteiro ? parseNumber(s, QStringLiteral(",0"), &d) : parseNumber(s, &d)))
                throw Error(
                    QStringLiteral("'%1' não é um valor numérico válido").arg(value.toString()));
            // The magnitude limit keeps the later cast to qlonglong in range. 1e19 therefore
            // counts as having a fraction, and an Integer field refuses it.
            const bool semFracao = d == std::trunc(d) && std::fabs(d) < 9.2e18;
            if (inteiro && !semFracao)
                throw Error(
                    QStringLiteral("'%1' não é um valor inteiro válido").arg(value.toString()));
            // For a Float field, text with a ',' or '.' stays a double even when its value is
            // whole. Only an Integer field, or separator-free text, is returned as qlonglong.
            if (semFracao && (inteiro || (!s.contains(u',') && !s.contains(u'.'))))
                return static_cast<qlonglong>(d);
            return d;
        }
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1LL : 0LL;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // A double goes to an Integer field as qlonglong only when the round trip keeps it
            // equal: 3.0 becomes 3, while 3.5 stays the double 3.5.
            if (type == FieldType::Integer && d == static_cast<double>(static_cast<qlonglong>(d)))
                return static_cast<qlonglong>(d);
            return d;
        }
        return value.toLongLong();
    }
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // The user's dd/MM/yyyy is tried before ISO, so '15/12/2026' and '2026-12-15' give the
            // same date.
            QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid()) throw Error(QStringLiteral("'%1' não é uma data válida").arg(s));
            return d;
        }
        return value.toDate();
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDate) return value.toDate().startOfDay();
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Formats go from most to least detailed. '15/12/2026 10:20' fails the first and
            // matches the second, and a bare date reads as midnight.
            for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
                QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
                if (dt.isValid()) return dt;
            }
            QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid()) throw Error(QStringLiteral("'%1' não é uma data válida").arg(s));
            return dt;
        }
        return value.toDateTime();
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::String:
    case FieldType::Memo:
        // A double put into a text field is written through numberLiteral, not through a locale.
        if (value.typeId() == QMetaType::Double) return numberLiteral(value.toDouble());
        return value.toString();
    default:
        return value;
    }
}

} // namespace korva::db
