#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace korva::db {

NumberMask NumberMask::parse(const QString& mask) {
    NumberMask m;
    // Only the first section (positive numbers) is used.
    QString section = mask.section(u';', 0, 0);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'0' || c == u'#' || c == u',' || c == u'.') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        m.prefix = section;
        return m;
    }
    m.prefix = section.left(first);
    m.suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    m.grouping = intPart.contains(u',');
    m.minIntegerDigits = static_cast<int>(intPart.count(u'0'));
    m.minDecimals = static_cast<int>(decPart.count(u'0'));
    m.maxDecimals = static_cast<int>(decPart.count(u'0') + decPart.count(u'#'));
    return m;
}

QString NumberMask::format(double value) const {
    const bool negative = value < 0;
    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString intDigits = digits.section(u'.', 0, 0);
    QString decDigits = digits.section(u'.', 1, 1);
    while (decDigits.size() > minDecimals && decDigits.endsWith(u'0')) decDigits.chop(1);
    if (intDigits == u"0" && minIntegerDigits == 0) intDigits.clear();
    while (intDigits.size() < minIntegerDigits) intDigits.prepend(u'0');
    if (grouping) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) intDigits.insert(i, u'.');
    }
    QString out = intDigits;
    if (!decDigits.isEmpty()) out += u',' + decDigits;
    if (out.isEmpty()) out = QStringLiteral("0");
    const bool isZero = out.count(u'0') + out.count(u'.') + out.count(u',') == out.size();
    if (negative && !isZero) out.prepend(u'-');
    return prefix + out + suffix;
}

QString formatNumber(double value, const QString& mask) { return NumberMask::parse(mask).format(value); }

bool parseNumber(const QString& text, double* value) {
    QString s = text.trimmed();
    s.remove(u' ');
    if (s.endsWith(u'%')) s.chop(1);
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && value) *value = d;
    return ok;
}

QString toQtDateMask(const QString& mask) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype j = i;
        while (j < mask.size() && mask[j].toLower() == c) ++j;
        const qsizetype run = j - i;
        switch (c.unicode()) {
        case 'd': out += QString(run, u'd'); break;
        case 'y': out += QString(run, u'y'); break;
        case 'h': out += QString(run, u'H'); afterHour = true; break;
        case 'n': out += QString(run, u'm'); break;
        case 's': out += QString(run, u's'); break;
        case 'z': out += QString(run, u'z'); break;
        case 'm': out += afterHour ? QString(run, u'm') : QString(run, u'M'); break;
        default: out += mask.mid(i, run); break;
        }
        i = j;
    }
    return out;
}

QString formatDateTime(const QVariant& value, const QString& mask) {
    const QString qt = toQtDateMask(mask);
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(qt);
    return value.toDateTime().toString(qt);
}

QString defaultDisplayText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (s.contains(u'e')) s = QString::number(value.toDouble(), 'f', 6);
        s.replace(u'.', u',');
        return s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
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
