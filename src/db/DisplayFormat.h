#pragma once

#include <QString>
#include <QVariant>

// Display formats in the suite's notation ("##,###,##0.00", ",0.000",
// "##0.00 %", ",0.00########", "dd/mm/yyyy hh:nn"), always with the Brazilian
// separators: comma for decimals, dot for thousands.
namespace korva::db {

struct NumberMask {
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    QString prefix;
    QString suffix;

    static NumberMask parse(const QString& mask);
    QString format(double value) const;
};

QString formatNumber(double value, const QString& mask);
// "1.234,56" and "1234.56" both read as 1234.56; false when not a number.
bool parseNumber(const QString& text, double* value);

// Date/time masks: d, m, y, h, n (minutes), s, as the suite writes them.
QString toQtDateMask(const QString& mask);
QString formatDateTime(const QVariant& value, const QString& mask);

// A value as the suite shows it when no mask is given.
QString defaultDisplayText(const QVariant& value);

} // namespace korva::db
