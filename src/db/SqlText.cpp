/*
 * Builds SQL text from values and scans statement text. One part writes literals for text,
 * numbers, flags and dates, quoted identifiers, and expressions that compare a column as text. The
 * other part reads statements, and every reader steps over quoted strings, comments and
 * dollar-quoted bodies through skipInert, so what counts as inert text is decided in one place.
 * parseParameters turns ":name" parameters into numbered "$n" placeholders. firstKeyword finds the
 * leading command word. trailingOrderBy reads a final top-level ORDER BY into column items through
 * the token list.
 */
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace korva::db {

// An empty string becomes NULL rather than ''. Each single quote is doubled, so O'Neil is written
// as 'O''Neil'.
QString quoteLiteral(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("NULL");
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'') out += u'\'';
        if (c == QChar(0)) continue; // the server refuses NUL in text
        out += c;
    }
    out += u'\'';
    return out;
}

QString numberLiteral(qlonglong value) {
    return QString::number(value);
}

// Infinities and NaN become NULL. Whole values under 9e15 in size print through qlonglong, so 1e15
// is written as 1000000000000000 rather than 1e+15, and the bound keeps that conversion in range.
QString numberLiteral(double value) {
    if (!std::isfinite(value)) return QStringLiteral("NULL");
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<qlonglong>(value));
    // Shortest text that reads back as the same double; 'g' never uses a comma.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Anything not listed falls through toString to quoteLiteral, so an empty string also becomes
// NULL. Dates use ISO form, and timestamps keep milliseconds.
QString valueLiteral(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return numberLiteral(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberLiteral(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return QStringLiteral("DATE '%1'").arg(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '%1'")
            .arg(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    default:
        return quoteLiteral(value.toString());
    }
}

// Text columns are compared as they are. Dates and timestamps become day/month/year text, and
// every other type is cast to text.
QString comparedAsText(const QString& column, FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return column;
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(column);
    default:
        return QStringLiteral("CAST(%1 AS text)").arg(column);
    }
}

// Each backslash is doubled so that it matches itself under LIKE's default escape character. The
// characters % and _ are left alone and stay wildcards.
QString likePatternText(const QString& typed) {
    QString out = typed;
    return out.replace(u'\\', QStringLiteral("\\\\"));
}

// Only the last occurrence is checked. Example: in "SELECT * FROM (SELECT a ORDER BY a) x" with
// marker "ORDER BY", the closing parenthesis drops the level to -1, so the result is -1.
// Parentheses inside single-quoted literals are not counted.
qsizetype lastTopLevelMarker(const QString& text, const QString& marker) {
    const qsizetype pos = text.lastIndexOf(marker);
    if (pos < 0) return -1;
    // After a marker of a wrapped statement comes a parenthesis it did not open.
    int level = 0;
    bool quoted = false;
    for (qsizetype i = pos; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'(')
            ++level;
        else if (c == u')' && --level < 0)
            return -1;
    }
    return pos;
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString out = name;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past the quoted/commented run that starts at i, or i when none.
qsizetype skipInert(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    // A doubled quote character stays inside the run. An unclosed quote runs to the end of the
    // text.
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // A line comment includes its newline. An unclosed block comment runs to the end.
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        qsizetype j = s.indexOf(u'\n', i);
        return j < 0 ? n : j + 1;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    // A $ that continues a name, as in a$b, opens nothing. The tag loop stops at a digit, so "$1"
    // returns i and positional placeholders are not taken as dollar quotes.
    if (c == u'$' && (i == 0 || !isNameChar(s[i - 1]))) {
        // $tag$ ... $tag$
        qsizetype j = i + 1;
        while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_') && !s[j].isDigit())
            ++j;
        if (j < n && s[j] == u'$') {
            const QString tag = s.mid(i, j - i + 1);
            qsizetype end = s.indexOf(tag, j + 1);
            return end < 0 ? n : end + tag.size();
        }
    }
    return i;
}

} // namespace

// Inert runs are copied verbatim, so colons inside strings or comments are never read as
// parameters.
ParsedStatement parseParameters(const QString& sql) {
    ParsedStatement out;
    out.text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype after = skipInert(sql, i);
        if (after != i) {
            out.text += QStringView(sql).mid(i, after - i);
            i = after;
            continue;
        }
        const QChar c = sql[i];
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') { // cast
                out.text += QStringLiteral("::");
                i += 2;
                continue;
            }
            // A colon right after a name character is no parameter. In a[1:2], the ":2" stays as
            // written.
            const bool afterName = i > 0 && isNameChar(sql[i - 1]);
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            if (j > i + 1 && !afterName) {
                const QString name = sql.mid(i + 1, j - i - 1);
                qsizetype pos = -1;
                // Names match without regard to case, and the first spelling is kept. Example: "a
                // = :x AND b = :y OR c = :X" gives "a = $1 AND b = $2 OR c = $1" with names [x,
                // y].
                for (qsizetype k = 0; k < out.names.size(); ++k)
                    if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) pos = k;
                if (pos < 0) {
                    out.names << name;
                    pos = out.names.size() - 1;
                }
                out.text += u'$' + QString::number(pos + 1);
                i = j;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    return out;
}

// Leading blanks, opening parentheses and comments are skipped. Example: "( -- note\n select"
// gives "SELECT". A leading string literal stops the scan and gives an empty word.
QString firstKeyword(const QString& sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == u'(') {
            ++i;
            continue;
        }
        const qsizetype after = skipInert(sql, i);
        if (after != i && (sql[i] == u'-' || sql[i] == u'/')) {
            i = after;
            continue;
        }
        break;
    }
    qsizetype j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

namespace {

struct Token {
    enum Kind { Word, Quoted, Symbol, Other } kind;
    QString text;
    qsizetype pos;
    int depth;
};

// The statement as words, quoted names and symbols, comments and blanks left out.
QList<Token> tokens(const QString& s) {
    QList<Token> out;
    const qsizetype n = s.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'"') {
            const qsizetype after = skipInert(s, i);
            out.append({Token::Quoted, s.mid(i, after - i), i, depth});
            i = after;
            continue;
        }
        if (const qsizetype after = skipInert(s, i); after != i) {
            if (c != u'-' && c != u'/') out.append({Token::Other, s.mid(i, after - i), i, depth});
            i = after;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && isNameChar(s[j]))
                ++j;
            out.append({Token::Word, s.mid(i, j - i), i, depth});
            i = j;
            continue;
        }
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        out.append({c.isDigit() ? Token::Other : Token::Symbol, QString(c), i, depth});
        ++i;
    }
    return out;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// Only the last ORDER BY at depth 0 is taken. Each item is a name, an optional qualifier, an
// optional ASC or DESC, and an optional two-token NULLS clause. On any other shape the function
// returns early: found is set, items may be partial, and plain is left as the structure holds it.
// Example: "ORDER BY t.a DESC, b" gives items a (qualifier t, descending) and b, with plain false.
TrailingOrder trailingOrderBy(const QString& sql) {
    TrailingOrder out;
    const QList<Token> t = tokens(sql);
    qsizetype at = -1;
    for (qsizetype k = 0; k + 1 < t.size(); ++k)
        if (t[k].depth == 0 && isWord(t[k], "ORDER") && isWord(t[k + 1], "BY")) at = k;
    if (at < 0) return out;
    out.found = true;
    out.start = t[at].pos;
    auto isName = [&](qsizetype k) {
        return k < t.size() && (t[k].kind == Token::Word || t[k].kind == Token::Quoted);
    };
    bool plain = true;
    qsizetype k = at + 2;
    for (;;) {
        if (!isName(k)) return out;
        OrderItem item{t[k].text, false, QString()};
        ++k;
        if (k + 1 < t.size() && t[k].text == u"." && isName(k + 1)) {
            item.qualifier = item.column;
            item.column = t[k + 1].text;
            plain = false;
            k += 2;
        }
        // A name followed by "(" is a function call, not a column.
        if (k < t.size() && t[k].text == u"(") return out;
        if (k < t.size() && (isWord(t[k], "ASC") || isWord(t[k], "DESC"))) {
            item.descending = isWord(t[k], "DESC");
            ++k;
        }
        // A keyword where a column was expected (ORDER BY LIMIT...) is no column.
        for (const char* kw : {"LIMIT", "OFFSET", "FETCH", "FOR", "NULLS", "USING", "ASC", "DESC"})
            if (item.column.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0) return out;
        out.items.append(item);
        if (k < t.size() && isWord(t[k], "NULLS")) {
            plain = false;
            k += 2;
        }
        // The clause must end the statement or be followed by one semicolon. Anything after it,
        // such as LIMIT, leaves the result not plain.
        if (k == t.size() || (k + 1 == t.size() && t[k].text == u";")) break;
        if (t[k].text != u",") return out;
        ++k;
    }
    out.plain = plain;
    return out;
}

// A quoted name loses its quotes and gets its doubled quotes back as single ones. An unquoted name
// is folded to lower case the way PostgreSQL folds identifiers.
QString orderItemName(const QString& column) {
    if (column.startsWith(u'"') && column.endsWith(u'"') && column.size() >= 2)
        return column.mid(1, column.size() - 2)
            .replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return column.toLower();
}

} // namespace korva::db
