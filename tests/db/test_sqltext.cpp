// Statement text: parameters, literals and display formats. No database needed.
#include "db/DisplayFormat.h"
#include "db/SqlText.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace korva::db;

// One example: the statement, the text expected once names become positional markers, and the
// distinct names in order of first use.
struct ParseCase {
    const char* sql;
    const char* text;
    std::vector<const char*> names;
};

class ParseParameters : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseParameters, ReplacesNamesByPositions) {
    const ParseCase& c = GetParam();
    const ParsedStatement p = parseParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.text.toStdString(), c.text);
    // ASSERT rather than EXPECT, so a wrong count stops the test before the loop indexes past
    // either list.
    ASSERT_EQ(p.names.size(), static_cast<qsizetype>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i)
        EXPECT_EQ(p.names[static_cast<qsizetype>(i)].toStdString(), c.names[i]);
}

// Cases: names match ignoring case, so ":a" reuses $1 and the first spelling "A" is kept. Casts,
// quoted literals and identifiers, comments and dollar-quoted bodies hide colons. ":1" is a valid
// name. NEW_ and OLD_ belong to the name. An array slice gives no parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseParameters,
    ::testing::Values(ParseCase{"select * from t where a = :A and b = :b or a = :a",
                                "select * from t where a = $1 and b = $2 or a = $1",
                                {"A", "b"}},
                      ParseCase{"select :x::numeric, '10:30', \"co:l\" from t",
                                "select $1::numeric, '10:30', \"co:l\" from t",
                                {"x"}},
                      ParseCase{"select 'it''s :no' /* :no */ -- :no\n, :yes",
                                "select 'it''s :no' /* :no */ -- :no\n, $1",
                                {"yes"}},
                      ParseCase{"select $$ :no $$, $t$ :no $t$, :1 from dual",
                                "select $$ :no $$, $t$ :no $t$, $1 from dual",
                                {"1"}},
                      ParseCase{"update t set a = :NEW_A where id = :OLD_ID",
                                "update t set a = $1 where id = $2",
                                {"NEW_A", "OLD_ID"}},
                      ParseCase{"select arr[1:2], x from t", "select arr[1:2], x from t", {}}));

// The default locale gets a comma decimal separator, so the dots expected below show that literals
// ignore it. EXPECT never returns early, so the reset at the end always runs.
TEST(Literals, QuotesAndNumbersWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(quoteLiteral(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
    // A null string gives the bare keyword NULL.
    EXPECT_EQ(quoteLiteral(QString()), QStringLiteral("NULL"));
    EXPECT_EQ(numberLiteral(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(numberLiteral(0.1), QStringLiteral("0.1"));
    // A whole value drops its fraction: 12.0 gives "12".
    EXPECT_EQ(numberLiteral(12.0), QStringLiteral("12"));
    EXPECT_EQ(valueLiteral(QDate(2026, 12, 15)), QStringLiteral("DATE '2026-12-15'"));
    QLocale::setDefault(QLocale::c());
}

// Leading spaces, comments and opening parentheses are skipped, and the word comes back in upper
// case.
TEST(FirstKeyword, SkipsCommentsAndParentheses) {
    EXPECT_EQ(firstKeyword(QStringLiteral("  /*PRG# 1*/ select 1")), QStringLiteral("SELECT"));
    EXPECT_EQ(firstKeyword(QStringLiteral("-- x\n(with a as (select 1) select * from a)")),
              QStringLiteral("WITH"));
    EXPECT_EQ(firstKeyword(QStringLiteral("update t set a = 1")), QStringLiteral("UPDATE"));
}

struct MaskCase {
    double value;
    const char* mask;
    const char* text;
};

class NumberMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberMasks, FormatWithBrazilianSeparators) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)).toStdString(), c.text);
}

// Worked cases: 1234567.891 rounds to "1.234.567,89". "0.00########" needs two decimals and allows
// ten, so 1.123456789 keeps nine and 2.5 shows "2,50". 1234.6 with no decimals gives "1.235".
// -0.001 rounds to zero and shows no minus sign.
INSTANTIATE_TEST_SUITE_P(Cases, NumberMasks,
                         ::testing::Values(MaskCase{1234567.891, "##,###,##0.00", "1.234.567,89"},
                                           MaskCase{0.5, ",0.000", "0,500"},
                                           MaskCase{12.5, "##0.00 %", "12,50 %"},
                                           MaskCase{1.123456789, ",0.00########", "1,123456789"},
                                           MaskCase{2.5, ",0.00########", "2,50"},
                                           MaskCase{1234.6, ",##0", "1.235"},
                                           MaskCase{-1234.5, "#,0.000000", "-1.234,500000"},
                                           MaskCase{-0.001, "0.00", "0,00"}));

// In "1.234,56" the dot groups and the comma is the decimal; in "1234.56" the dot is the decimal.
// Text with no number returns false.
TEST(NumberMasks, ParseReadsBothNotations) {
    double v = 0;
    ASSERT_TRUE(parseNumber(QStringLiteral("1.234,56"), &v));
    EXPECT_DOUBLE_EQ(v, 1234.56);
    ASSERT_TRUE(parseNumber(QStringLiteral("1234.56"), &v));
    EXPECT_DOUBLE_EQ(v, 1234.56);
    EXPECT_FALSE(parseNumber(QStringLiteral("abc"), &v));
}

// Here "mm" is the month and "nn" the minutes, mapped to Qt's "MM" and "mm"; "hh" maps to the
// 24-hour "HH".
TEST(DateMasks, TranslateMinutesAndMonths) {
    EXPECT_EQ(toQtDateMask(QStringLiteral("dd/mm/yyyy hh:nn")), QStringLiteral("dd/MM/yyyy HH:mm"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4)),
                             QStringLiteral("dd/mm/yyyy hh:nn:ss")),
              QStringLiteral("02/01/2026 03:04:00"));
}

// The ordering a statement ends with, as the pages repeat it outside.
TEST(TrailingOrderBy, PlainColumnsOnlyAtTheStatementsOwnLevel) {
    // found means an ORDER BY closes the statement. plain means each item is a column name with an
    // optional direction, and it is the only case whose items and start are checked.
    struct Caso {
        const char* sql;
        bool found, plain;
        QStringList columns;
        QList<bool> descending;
    };
    // Orderings inside a subquery, a literal or a comment are not found. A qualified name, a
    // function, a position, NULLS FIRST or a trailing LIMIT is found but not plain. Comments
    // between items, quotes, ASC and a final semicolon keep it plain.
    const Caso casos[] = {
        {"select * from t\n/* Clausula ORDER BY */\nORDER BY \"NOME\" DESC /* ORDER DESC */, "
         "CODIGO",
         true,
         true,
         {"\"NOME\"", "CODIGO"},
         {true, false}},
        {"select * from (select a from t order by a) x", false, false, {}, {}},
        {"select a from t order by a asc;", true, true, {"a"}, {false}},
        {"select a from t order by t.a", true, false, {}, {}},
        {"select a from t order by upper(a)", true, false, {}, {}},
        {"select a from t order by 1", true, false, {}, {}},
        {"select a from t order by a nulls first", true, false, {}, {}},
        {"select a from t order by a limit 5", true, false, {}, {}},
        {"select 'order by x' from t -- order by y", false, false, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        const TrailingOrder o = trailingOrderBy(QString::fromUtf8(c.sql));
        EXPECT_EQ(o.found, c.found);
        EXPECT_EQ(o.plain, c.plain);
        if (!c.plain) continue;
        QStringList columns;
        QList<bool> descending;
        for (const OrderItem& i : o.items) {
            columns << i.column;
            descending << i.descending;
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(descending, c.descending);
        // start is the offset in the original text where the ORDER keyword begins, in whatever
        // case it was written.
        EXPECT_TRUE(
            QString::fromUtf8(c.sql).mid(o.start).startsWith(u"ORDER", Qt::CaseInsensitive));
    }
    // Unquoted names fold to lower case. Quoted ones lose the outer quotes, undouble inner quotes,
    // and keep their case and spaces.
    EXPECT_EQ(orderItemName(QStringLiteral("CODIGO")), QStringLiteral("codigo"));
    EXPECT_EQ(orderItemName(QStringLiteral("\"Nome \"\"x\"\"\"")), QStringLiteral("Nome \"x\""));
}
