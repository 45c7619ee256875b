#pragma once

#include <QString>
#include <QVariant>

// Display formats in the suite's notation ("##,###,##0.00", ",0.000",
// "##0.00 %", ",0.00########", "dd/mm/yyyy hh:nn"), always with the Brazilian
// separators: comma for decimals, dot for thousands.
//
// Number masks: '0' a digit always shown, '#' a digit shown when significant,
// a ',' anywhere turns thousands grouping on, the first '.' is the decimal
// point; anything else (also text in quotes) is copied as it stands, so "%"
// is only a sign and the value is not multiplied. Rounding is half away from
// zero on the decimal digits as written ("2,675" gives "2,68"). A negative
// number gets "-" before the whole text; up to three sections
// "positive;negative;zero" as usual, the negative one showing no sign.
namespace korva::db {

struct NumberMask {
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    QString prefix;
    QString suffix;
    bool hasDigits = false; // false: the section is only text, shown as it is

    // The first section of `mask`.
    static NumberMask parse(const QString& mask);
    QString format(double value) const;
    // True when `value` shows as zero with these decimals.
    bool roundsToZero(double value) const;
};

QString formatNumber(double value, const QString& mask);
// "1.234,56" and "1234.56" both read as 1234.56, "1.234.567" as 1234567, a
// trailing "%" is dropped; false when not a number.
bool parseNumber(const QString& text, double* value);
// As typed into a field shown with `mask`: the mask's own text around the
// number is dropped too, and where the mask groups thousands "1.234" is the
// text the mask shows for 1234, so it reads back as 1234.
bool parseNumber(const QString& text, const QString& mask, double* value);

// Date/time masks: d, m, y, h, n (minutes), s, as the suite writes them.
QString toQtDateMask(const QString& mask);
QString formatDateTime(const QVariant& value, const QString& mask);

// A value as the suite shows it when no mask is given.
QString defaultDisplayText(const QVariant& value);

} // namespace korva::db
