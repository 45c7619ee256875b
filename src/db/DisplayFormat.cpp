/*
 * Formats numbers and dates in the suite's mask notation, with comma decimals and dot grouping,
 * and reads typed numbers back. formatNumber splits a mask into sections and picks one.
 * NumberMask::parse turns a section's placeholders into digit counts and the text around them.
 * NumberMask::format rounds through roundedDigits, then trims, pads and groups the digits and adds
 * sign, prefix and suffix. Both parseNumber overloads strip the sign, the mask's text and '%',
 * then let parseDigits decide whether dots group thousands or mark decimals.
 */
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace korva::db {

namespace {

// The sections of a mask, split at ';' outside quotes.
QStringList sections(const QString& mask) {
    // Starts with one empty section, so a mask without ';' (or an empty mask) yields exactly one
    // section; a ';' inside quotes stays in its section.
    QStringList out{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out.append(QString());
            continue;
        }
        // Quote characters are kept in the section text, so NumberMask::parse can still tell
        // quoted text from placeholders.
        out.last() += c;
    }
    return out;
}

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// The digits of |value| rounded half away from zero to `decimals`, starting
// from the shortest decimal text that reads back as the same double (so 2.675
// rounds as the 2.675 the user sees, not as its binary neighbour).
struct Digits {
    QString integer;
    QString fraction;
};

// Worked example: 2.675 with 2 decimals gives fraction "675", the third digit '5' rounds up, and
// "267" becomes "268": integer "2", fraction "68". The sign is dropped here and handled by the
// caller.
Digits roundedDigits(double value, int decimals) {
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    Digits d{text.section(u'.', 0, 0), text.section(u'.', 1, 1)};
    if (d.fraction.size() <= decimals) {
        d.fraction = d.fraction.leftJustified(decimals, u'0');
        return d;
    }
    // Only the first dropped digit decides the rounding, which gives half away from zero on the
    // decimal text.
    const bool up = d.fraction[decimals] >= u'5';
    QString all = d.integer + d.fraction.left(decimals);
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0 && all[i] == u'9'; --i)
            all[i] = u'0';
        // Carry ran through every digit: 9.995 with 2 decimals turns "999" into "000" and then
        // "1000", so integer "10", fraction "00".
        if (i < 0)
            all.prepend(u'1');
        else
            all[i] = QChar(all[i].unicode() + 1);
    }
    // The last `decimals` characters are the fraction; with 0 decimals the whole string is the
    // integer part.
    d.integer = all.left(all.size() - decimals);
    d.fraction = all.right(decimals);
    return d;
}

bool allZero(const QString& digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

} // namespace

// Reads only the first section of what it gets, so formatNumber can pass it the negative or zero
// section directly.
NumberMask NumberMask::parse(const QString& mask) {
    NumberMask m;
    const QString section = sections(mask).value(0);
    // Integer '#' before the first '0' do not count toward minIntegerDigits: "##,###,##0.00" gives
    // 1 integer digit, 2 min and 2 max decimals, grouping on.
    bool started = false, afterPoint = false, sawZero = false;
    int integerPlaces = 0, decimalPlaces = 0;
    QChar quote;
    for (const QChar c : section) {
        // Inside quotes every character, placeholders included, is text; the quote marks
        // themselves are not copied.
        if (!quote.isNull() || c == u'"' || c == u'\'') {
            if (quote.isNull())
                quote = c;
            else if (c == quote)
                quote = QChar();
            else
                (started ? m.suffix : m.prefix) += c;
            continue;
        }
        if (!isPlaceholder(c)) {
            (started ? m.suffix : m.prefix) += c;
            continue;
        }
        started = true;
        if (c == u',') {
            m.grouping = true;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (afterPoint) {
            ++decimalPlaces;
            // minDecimals becomes the position of the last '0' after the point: ",0.00########"
            // gives minDecimals 2 and maxDecimals 10.
            if (c == u'0') m.minDecimals = decimalPlaces;
        } else {
            if (c == u'0') sawZero = true;
            if (sawZero) ++integerPlaces;
        }
    }
    m.hasDigits = started;
    m.minIntegerDigits = integerPlaces;
    m.maxDecimals = decimalPlaces;
    return m;
}

bool NumberMask::roundsToZero(double value) const {
    const Digits d = roundedDigits(value, maxDecimals);
    return allZero(d.integer) && allZero(d.fraction);
}

QString NumberMask::format(double value) const {
    // NaN and infinity bypass the mask entirely.
    if (!std::isfinite(value)) return QString::number(value);
    // A section without placeholders keeps all its text in prefix, so the text is shown alone
    // whatever the value.
    if (!hasDigits) return prefix;
    Digits d = roundedDigits(value, maxDecimals);
    // Zero is decided before any trimming, so a negative value that rounds to zero gets no "-".
    const bool zero = allZero(d.integer) && allZero(d.fraction);
    // Optional trailing zeros go: 1.5 with ",0.00####" gives "50" as fraction, not "5000".
    while (d.fraction.size() > minDecimals && d.fraction.endsWith(u'0'))
        d.fraction.chop(1);
    while (d.integer.size() > 1 && d.integer.startsWith(u'0'))
        d.integer.remove(0, 1);
    // With no required integer digit a lone zero disappears: mask "#.00" shows 0.5 as ",50".
    if (d.integer == u"0" && minIntegerDigits == 0) d.integer.clear();
    while (d.integer.size() < minIntegerDigits)
        d.integer.prepend(u'0');
    // Dots go in from the right every three digits: "1234567" becomes "1.234.567".
    if (grouping)
        for (qsizetype i = d.integer.size() - 3; i > 0; i -= 3)
            d.integer.insert(i, u'.');
    QString out = d.integer;
    if (!d.fraction.isEmpty()) out += u',' + d.fraction;
    // A value with no digits left, such as 0.2 with mask "#", still shows "0".
    if (out.isEmpty()) out = QStringLiteral("0");
    const QString sign = value < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + prefix + out + suffix;
}

// An empty mask falls back to the suite's default text for the number.
QString formatNumber(double value, const QString& mask) {
    if (mask.isEmpty()) return defaultDisplayText(value);
    const QStringList parts = sections(mask);
    const NumberMask positive = NumberMask::parse(parts[0]);
    // The zero section is used only when non-empty and the value rounds to zero with the positive
    // section's decimals, so it is checked before the negative section.
    if (parts.size() > 2 && !parts[2].isEmpty() && positive.roundsToZero(value))
        return NumberMask::parse(parts[2]).format(0);
    // The negative section gets the absolute value, so it shows no sign of its own.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return NumberMask::parse(parts[1]).format(-value);
    return positive.format(value);
}

namespace {

// "1.234.567": dots every three digits.
bool isGrouped(const QString& digits) {
    // One to three leading digits followed by at least one group of a dot and three digits.
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    return grouped.match(digits).hasMatch();
}

// `value` may be null: then only whether the text is a number is reported.
bool parseDigits(QString s, bool dotsGroup, double* value) {
    s.remove(u' ');
    if (s.endsWith(u'%')) s.chop(1);
    QString sign;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        sign = s.left(1);
        s.remove(0, 1);
    }
    // A comma is always the decimal point; dots before it must form proper groups: "1.234,56"
    // reads 1234.56, "12.34,5" is refused.
    if (s.contains(u',')) {
        const QString integer = s.section(u',', 0, 0);
        if (integer.contains(u'.') && !isGrouped(integer)) return false;
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (s.count(u'.') > 1 || (dotsGroup && isGrouped(s))) {
        if (!isGrouped(s)) return false;
        s.remove(u'.');
    }
    static const QRegularExpression number(
        QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
    // Accepts forms such as "5.", ".5" and an exponent; an empty string or a second sign fails
    // here.
    if (!number.match(s).hasMatch()) return false;
    bool ok = false;
    const double d = (sign + s).toDouble(&ok);
    if (ok && value) *value = d;
    return ok;
}

} // namespace

bool parseNumber(const QString& text, double* value) {
    return parseDigits(text.trimmed(), false, value);
}

// Only a leading '-' is taken as sign, before the mask's prefix; prefix and suffix are compared
// trimmed, so "12,5 %" against a mask ending in " %" leaves "12,5".
bool parseNumber(const QString& text, const QString& mask, double* value) {
    const NumberMask m = NumberMask::parse(mask);
    QString s = text.trimmed();
    QString sign;
    if (s.startsWith(u'-')) {
        sign = QStringLiteral("-");
        s = s.mid(1).trimmed();
    }
    const QString prefix = m.prefix.trimmed();
    const QString suffix = m.suffix.trimmed();
    if (!prefix.isEmpty() && s.startsWith(prefix)) s = s.mid(prefix.size()).trimmed();
    if (!suffix.isEmpty() && s.endsWith(suffix)) s.chop(suffix.size());
    return parseDigits(sign + s.trimmed(), m.grouping, value);
}

// Works on runs of one letter, case-insensitive: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy HH:mm".
// Hours always map to Qt's 24-hour 'H'.
QString toQtDateMask(const QString& mask) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype j = i;
        while (j < mask.size() && mask[j].toLower() == c)
            ++j;
        const qsizetype run = j - i;
        switch (c.unicode()) {
        case 'd':
            out += QString(run, u'd');
            break;
        case 'y':
            out += QString(run, u'y');
            break;
        case 'h':
            out += QString(run, u'H');
            afterHour = true;
            break;
        case 'n':
            out += QString(run, u'm');
            break;
        case 's':
            out += QString(run, u's');
            break;
        case 'z':
            out += QString(run, u'z');
            break;
        // Once an hour run has appeared, every later 'm' run means minutes, so "hh:mm" becomes
        // "HH:mm"; before it 'm' is the month.
        case 'm':
            out += afterHour ? QString(run, u'm') : QString(run, u'M');
            break;
        default:
            out += mask.mid(i, run);
            break;
        }
        i = j;
    }
    return out;
}

QString formatDateTime(const QVariant& value, const QString& mask) {
    const QString qt = toQtDateMask(mask);
    // Only QDate values format as dates; every other value is converted to QDateTime.
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(qt);
    return value.toDateTime().toString(qt);
}

QString defaultDisplayText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        // Exponent notation is replaced by six fixed decimals, so the text never shows an 'e'.
        if (s.contains(u'e')) s = QString::number(value.toDouble(), 'f', 6);
        s.replace(u'.', u',');
        return s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is shown as its date alone.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace korva::db
