#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Text that enters a statement. Every value written into statement text goes
// through quoteLiteral/numberLiteral; nothing else builds literals by hand.
namespace korva::db {

// 'text' with embedded quotes doubled. Requires standard_conforming_strings on
// (DBSync refuses a session connection without it), so backslashes are plain.
// Empty text is NULL, as everywhere in the suite.
QString quoteLiteral(const QString& text);

// A number with a dot as decimal separator whatever the locale; never exponent-
// free rounding surprises: integral values are written as integers.
QString numberLiteral(double value);
QString numberLiteral(qlonglong value);

// Any value as a literal: text quoted, numbers bare, dates as typed literals,
// null as NULL.
QString valueLiteral(const QVariant& value);

// "name" with embedded double quotes doubled.
QString quoteIdentifier(const QString& name);

// A column (as statement text) compared as the user reads it, where text is
// compared (LIKE, letter case): text as it is, a date, with or without time,
// as its dd/mm/yyyy text, anything else (numbers) as its text.
QString comparedAsText(const QString& column, FieldType type);

// The text of a LIKE pattern that matches `typed` as typed: "%" and "_" stay
// wildcards, a backslash is an ordinary character (the server's default escape
// character is doubled), as in the suite's Oracle LIKE without ESCAPE. Every
// pattern built from typed text, bound or written as a literal, goes through it.
QString likePatternText(const QString& typed);

// Position of the last `marker` of the statement itself (not of a statement
// wrapped inside it in parentheses); -1 when there is none.
qsizetype lastTopLevelMarker(const QString& text, const QString& marker);

// A statement with its named parameters (":name") replaced by positional ones
// ("$1"). A name used twice maps to the same position. "::" casts, text in
// single or double quotes, dollar-quoted text and comments are left alone.
struct ParsedStatement {
    QString text;      // with $n in place of :name
    QStringList names; // position n-1 holds the name, as first written
};
ParsedStatement parseParameters(const QString& sql);

// The first keyword of a statement, upper case, skipping blanks and comments.
QString firstKeyword(const QString& sql);

// The ORDER BY that ends a statement (at its own level, not inside
// parentheses), read as a list of column names: each bare or in double
// quotes, perhaps qualified, ASC or DESC, comments anywhere. `items` holds the
// columns read before anything else (an expression, a position) stopped the
// reading. `plain` is true only when every item is an unqualified name and
// nothing else is there (no NULLS FIRST/LAST, no LIMIT or FOR UPDATE after
// it): only such an ordering can be repeated outside the statement.
struct OrderItem {
    QString column; // as written: bare, or quoted with its quotes
    bool descending = false;
    QString qualifier; // the table or alias before the dot, if any
};
struct TrailingOrder {
    bool found = false;
    bool plain = false;
    qsizetype start = -1; // where the ORDER keyword starts
    QList<OrderItem> items;
};
TrailingOrder trailingOrderBy(const QString& sql);

// The column name a plain ORDER BY item names, as the server reports it: a
// bare name folded to lower case, a quoted one as written.
QString orderItemName(const QString& column);

} // namespace korva::db
