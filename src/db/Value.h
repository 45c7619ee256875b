#pragma once

#include <QByteArray>
#include <QVariant>

using Oid = unsigned int;

// Conversions between QVariant and the text form libpq speaks.
namespace korva::db {

enum class FieldType {
    Unknown,
    String,  // varchar, char, name
    Memo,    // text: the suite's large texts
    Integer, // int2/int4/int8 and numeric without decimals
    Float,   // numeric with decimals, float4/float8
    Boolean,
    Date,
    DateTime, // timestamp, timestamptz
    Time,
    Blob // bytea
};

FieldType fieldTypeOf(Oid oid, int typmod);
bool isLargeObject(FieldType type);

// A value ready for PQexecParams. Type 0 lets the server infer it from the
// statement, so a code bound as text still compares with a numeric column
// through the column's own type (and its index).
struct BoundValue {
    QByteArray data;
    bool null = true;
    bool binary = false;
    Oid type = 0;
};

// Empty text binds as NULL. Numbers are written exactly (integers as integers,
// fractions in their shortest round-trip form), never through a locale.
BoundValue bindValue(const QVariant& value);

// The value of a result cell in text format, typed by the field's type.
QVariant valueFromText(FieldType type, const char* text, int length);

// The value converted to the field's type; empty text becomes null.
QVariant coerce(FieldType type, const QVariant& value);

} // namespace korva::db
