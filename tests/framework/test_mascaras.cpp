// The number masks of the suite, shown and read back with the Brazilian
// separators, and a numeric edit reading the text its own mask showed; typed
// text given to a numeric field is read by the same rule.
#include "db/DisplayFormat.h"
#include "db/Errors.h"
#include "db/Value.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace korva::db;

namespace {

// One display case: the number, the mask text as UTF-8, and the exact text formatNumber must
// return for that pair.
struct Exibicao {
    double valor;
    const char* mascara;
    const char* texto;
};

class Mascaras : public ::testing::TestWithParam<Exibicao> {};

TEST_P(Mascaras, Exibe) {
    const Exibicao& c = GetParam();
    // The result is compared as std::string, so a failing case prints both texts in full, and the
    // streamed message adds the value and the mask.
    EXPECT_EQ(formatNumber(c.valor, QString::fromUtf8(c.mascara)).toStdString(), c.texto)
        << c.valor << " com " << c.mascara;
}

// Worked cases: 999.995 rounds up to 1000 at two places, so the carry opens a new group and shows
// "1.000,00". With 0.001 under "0.00;-0.00;\"zero\"", the value rounds to 0,00, so the third
// section's literal is shown instead. "-R$ 1.500,00" expects the minus ahead of the text that
// comes before the digits. 1e15 with ",0" checks that grouping holds across six groups with no
// exponent form.
INSTANTIATE_TEST_SUITE_P(
    Casos, Mascaras,
    ::testing::Values(
        // Grouping, fixed decimals, rounding half away from zero on what is written.
        Exibicao{1234567.891, "##,###,##0.00", "1.234.567,89"},
        Exibicao{0, "##,###,##0.00", "0,00"}, Exibicao{2.675, "##,###,##0.00", "2,68"},
        Exibicao{-2.675, "##,###,##0.00", "-2,68"}, Exibicao{1.005, "0.00", "1,01"},
        Exibicao{0.125, ",0.00", "0,13"}, Exibicao{999.995, "##,###,##0.00", "1.000,00"},
        Exibicao{-999999.5, ",##0", "-1.000.000"},
        // A leading comma still groups; '#' decimals only when significant.
        Exibicao{0.5, ",0.000", "0,500"}, Exibicao{1234.5678, ",0.000", "1.234,568"},
        Exibicao{1.123456789, ",0.00########", "1,123456789"},
        Exibicao{2.5, ",0.00########", "2,50"}, Exibicao{-1234.5, "#,0.000000", "-1.234,500000"},
        Exibicao{1234.6, ",##0", "1.235"}, Exibicao{0.4, ",##0", "0"},
        Exibicao{3.14159, "0.000", "3,142"}, Exibicao{1234.5, "0.000", "1234,500"},
        // The percent sign is text: no multiplication.
        Exibicao{12.5, "##0.00 %", "12,50 %"}, Exibicao{-7, "##0.00 %", "-7,00 %"},
        Exibicao{0.075, "##0.00 %", "0,08 %"},
        // A negative that rounds to zero shows no sign; text around; sections.
        Exibicao{-0.001, "0.00", "0,00"}, Exibicao{1500, "Total:,0", "Total:1.500"},
        Exibicao{-1500, "R$ ,0.00", "-R$ 1.500,00"}, Exibicao{5, "0 \"un.\"", "5 un."},
        Exibicao{-5, "0.00;(0.00)", "(5,00)"}, Exibicao{0.001, "0.00;-0.00;\"zero\"", "zero"},
        Exibicao{1e15, ",0", "1.000.000.000.000.000"}));

// One read case: valido says whether parsing must succeed, and valor is checked only when it does.
struct Leitura {
    const char* texto;
    const char* mascara; // nullptr: read with no mask
    bool valido;
    double valor;
};

class LeituraNumeros : public ::testing::TestWithParam<Leitura> {};

TEST_P(LeituraNumeros, Le) {
    const Leitura& c = GetParam();
    // v starts at a nonzero value, so a read that reports success but leaves v unset fails on most
    // cases.
    double v = -12345;
    const QString texto = QString::fromUtf8(c.texto);
    // A null mask selects the maskless overload, and with it the general reading rule.
    const bool ok =
        c.mascara ? parseNumber(texto, QString::fromUtf8(c.mascara), &v) : parseNumber(texto, &v);
    // ASSERT ends the case on a mismatch, so the value of a read that should have failed is never
    // compared.
    ASSERT_EQ(ok, c.valido) << c.texto;
    if (ok) {
        EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
    }
}

// Without a mask, several dots act as thousands groups ("1.234.567" is 1234567), while a lone dot
// before two digits is a decimal point ("1234.56"). "12.34,5" is refused because a group after a
// dot must have three digits, and "1.2.3" fails for the same reason. With a mask, the same "1.234"
// reads as 1234 under ",##0" but as 1.234 under "0.000". A prefix that does not match, as in "R$
// x", is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraNumeros,
    ::testing::Values(Leitura{"1.234,56", nullptr, true, 1234.56},
                      Leitura{"1234.56", nullptr, true, 1234.56},
                      Leitura{"1234,56", nullptr, true, 1234.56},
                      Leitura{"-1.234.567,8", nullptr, true, -1234567.8},
                      Leitura{"1.234.567", nullptr, true, 1234567},
                      Leitura{" -0,5 ", nullptr, true, -0.5}, Leitura{",5", nullptr, true, 0.5},
                      Leitura{"12,50 %", nullptr, true, 12.5}, Leitura{"abc", nullptr, false, 0},
                      Leitura{"", nullptr, false, 0}, Leitura{"-", nullptr, false, 0},
                      Leitura{"1,2,3", nullptr, false, 0}, Leitura{"12.34,5", nullptr, false, 0},
                      Leitura{"1.2.3", nullptr, false, 0}, Leitura{"1e5", nullptr, true, 100000},
                      // With the mask: its own text comes back as the value.
                      Leitura{"1.234", ",##0", true, 1234}, Leitura{"1.234", "0.000", true, 1.234},
                      Leitura{"1.5", ",##0", true, 1.5}, Leitura{"12,50 %", "##0.00 %", true, 12.5},
                      Leitura{"-R$ 1.500,00", "R$ ,0.00", true, -1500},
                      Leitura{"Total:1.500", "Total:,0", true, 1500},
                      Leitura{"R$ x", "R$ ,0.00", false, 0}));

// What a mask shows reads back as the value, rounded to the mask's decimals.
TEST(MascarasIdaEVolta, TextoExibidoVoltaAoValor) {
    // These masks cover grouping, optional '#' decimals, a percent sign and a mask with no
    // grouping.
    const char* mascaras[] = {"##,###,##0.00", ",0.000", "##0.00 %", ",0.00########",
                              "#,0.000000",    ",##0",   "0.000"};
    // 0.000001 rounds to zero under each of these masks, so the text read back is 0 and the
    // tolerance below must cover the gap.
    const double valores[] = {0, 1, -1, 0.5, 1234.5678, -9876543.21, 1000, 0.000001};
    for (const char* m : mascaras) {
        // The mask is parsed once per mask here only to learn maxDecimals, which sets the
        // tolerance.
        const NumberMask mascara = NumberMask::parse(QString::fromUtf8(m));
        for (const double v : valores) {
            const QString texto = formatNumber(v, QString::fromUtf8(m));
            double lido = 0;
            ASSERT_TRUE(parseNumber(texto, QString::fromUtf8(m), &lido)) << m << " " << v;
            // The tolerance is half a unit in the last place shown, plus 1e-9 for binary error.
            // Under "0.000" that is 0.0005: 1234.5678 shows as 1234,568 and reads back 0.0002
            // away, which passes.
            const double escala = std::pow(10.0, mascara.maxDecimals);
            EXPECT_NEAR(lido, v, 0.5 / escala + 1e-9) << m << " " << texto.toStdString();
        }
    }
}

// One typed-text case: an invalid esperado means coerce must throw Error; otherwise both the
// variant type and the value must match.
struct Conversao {
    FieldType tipo;
    const char* texto;
    QVariant esperado; // invalid: refused
};

class ConversaoNumeros : public ::testing::TestWithParam<Conversao> {};

TEST_P(ConversaoNumeros, TextoDigitadoNoCampo) {
    const Conversao& c = GetParam();
    const QString texto = QString::fromUtf8(c.texto);
    if (!c.esperado.isValid()) {
        EXPECT_THROW(coerce(c.tipo, texto), Error) << c.texto;
        return;
    }
    const QVariant v = coerce(c.tipo, texto);
    // The type is checked first, so an integer that comes back as a double, or the reverse, fails
    // even when the numbers are equal.
    EXPECT_EQ(v.typeId(), c.esperado.typeId()) << c.texto;
    // Doubles are compared within EXPECT_DOUBLE_EQ's few-ulp margin, and every other type as a
    // 64-bit integer.
    if (c.esperado.typeId() == QMetaType::Double) {
        EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble()) << c.texto;
    } else {
        EXPECT_EQ(v.toLongLong(), c.esperado.toLongLong()) << c.texto;
    }
}

// A Float field given "5" is expected to yield a qlonglong, but given "1.234.567" it yields a
// double. "nan" and "inf" are refused as text. 12345678901234567 lies above 2^53, the largest
// range where a double holds every whole number exactly, so the Integer case only passes if the
// digits never go through a double. "1.234,00" is accepted because its fraction is zero.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConversaoNumeros,
    ::testing::Values(
        Conversao{FieldType::Float, "1.234,56", 1234.56},
        Conversao{FieldType::Float, "-1.234,5", -1234.5},
        Conversao{FieldType::Float, "1234.56", 1234.56}, Conversao{FieldType::Float, "5", 5LL},
        Conversao{FieldType::Float, "12,50 %", 12.5},
        Conversao{FieldType::Float, "1.234.567", 1234567.0},
        Conversao{FieldType::Float, "12.34,5", {}}, Conversao{FieldType::Float, "1,2,3", {}},
        Conversao{FieldType::Float, "nan", {}}, Conversao{FieldType::Float, "inf", {}},
        Conversao{FieldType::Float, "abc", {}},
        // Whole numbers: dots group thousands; a fraction is refused, not cut off.
        Conversao{FieldType::Integer, " 7 ", 7LL}, Conversao{FieldType::Integer, "-42", -42LL},
        Conversao{FieldType::Integer, "1.234", 1234LL},
        Conversao{FieldType::Integer, "1.234,00", 1234LL},
        Conversao{FieldType::Integer, "12345678901234567", 12345678901234567LL},
        Conversao{FieldType::Integer, "1,5", {}}, Conversao{FieldType::Integer, "1.5", {}},
        Conversao{FieldType::Integer, "x1", {}}));

} // namespace
