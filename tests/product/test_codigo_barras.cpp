/*
 * Tests the barcode composition that runs when a product's code box is left, and the GTIN check
 * digit behind it. The fixture opens a Query over korva_ven.produto. A new product is the query
 * opened with code "-" and then appended, with CODIGO_PRODUTO set; an existing one is opened by
 * its code and put in edit. GeraCodigoBarras then fills CODIGO_BARRA from the EAN contract
 * covering that code, counting each focus request it makes. Composition depends on
 * config_korva.validar_ean_produto: 1 composes, while 0 or null leave the field null. Failures
 * either raise a message plus db::SilentAbort with the barcode kept, or a db::Error with readable
 * text.
 */
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Mensagens.h"
#include "product/CodigoBarras.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;

namespace {

// A product row as the product window holds it, on the demo registry with the
// demo's EAN contracts (590123412: 10000-19999, 400638133: 300-399,
// 978030640: 600-699, 789123456: 1-99, 789100000: 1000-2999).
class CodigoBarrasTeste : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::sessionDatabase();
        q = std::make_unique<db::Query>(db.get());
        q->sql() = {QStringLiteral("select sequencial_produto, codigo_produto, codigo_barra"),
                    QStringLiteral("  from korva_ven.produto where codigo_produto = :codigo")};
    }

    // valor is pasted as SQL text, so "null" stores NULL rather than a string.
    static void configura(const char* valor) {
        test::adminExec(QStringLiteral("update korva.config_korva set validar_ean_produto = ") +
                        QString::fromLatin1(valor));
    }
    void abre(const QString& codigo) {
        q->paramByName(QStringLiteral("codigo")).setValue(codigo);
        q->open();
    }
    void novo(const QString& codigo) {
        abre(QStringLiteral("-"));
        q->append();
        codigoProduto().setValue(codigo);
    }
    db::Field& codigoProduto() { return q->fieldByName(QStringLiteral("CODIGO_PRODUTO")); }
    QVariant barra() { return q->fieldByName(QStringLiteral("CODIGO_BARRA")).value(); }
    // The code box left: the generation, with the focus it asks for counted.
    void saiDoCodigo() {
        // The callback stands for the focus the generation asks for; focos counts those requests.
        produto::GeraCodigoBarras(*q, [this] { ++focos; });
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> q;
    int focos = 0;
};

// Expected barcodes are published GS1 and ISBN examples where the contract
// allows; the others end in the digit GS1's rule gives.
struct Caso {
    const char* nome;
    const char* configuracao;
    const char* codigo;
    const char* esperado; // nullptr: left null
};

class GeracaoNova : public CodigoBarrasTeste, public ::testing::WithParamInterface<Caso> {};

TEST_P(GeracaoNova, ComposeContratoReferenciaEDigito) {
    const Caso& c = GetParam();
    configura(c.configuracao);
    novo(QString::fromLatin1(c.codigo));
    saiDoCodigo();
    if (c.esperado)
        EXPECT_EQ(barra().toString(), QString::fromLatin1(c.esperado));
    else
        EXPECT_TRUE(barra().isNull());
}

// Each expected barcode is the contract's nine digits, the code's last three digits and a check
// digit: 12345 → 590123412 + 345 + 7. That is why 1005 and 2005 give the same barcode and
// "0012345" matches "12345".
INSTANTIATE_TEST_SUITE_P(
    Casos, GeracaoNova,
    ::testing::Values(Caso{"configuracao_0", "0", "12345", nullptr},
                      Caso{"configuracao_ausente", "null", "12345", nullptr},
                      Caso{"gs1_12345", "1", "12345", "5901234123457"},
                      Caso{"ean13_393", "1", "393", "4006381333931"},
                      Caso{"isbn_615", "1", "615", "9780306406157"},
                      Caso{"codigo_5_vira_005", "1", "5", "7891234560056"},
                      Caso{"codigo_1005", "1", "1005", "7891000000052"},
                      Caso{"codigo_2005_mesma_barra", "1", "2005", "7891000000052"},
                      Caso{"zeros_a_esquerda", "1", "0012345", "5901234123457"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Leaving the box again after changing the code recomposes, giving 393's barcode in place of
// 12345's.
TEST_F(CodigoBarrasTeste, ProdutoNovoRecompoeACadaSaida) {
    configura("1");
    novo(QStringLiteral("12345"));
    saiDoCodigo();
    codigoProduto().setValue(QStringLiteral("393"));
    saiDoCodigo();
    EXPECT_EQ(barra().toString(), QStringLiteral("4006381333931"));
}

// 2001 keeps the barcode it already has. 2003, with its barcode cleared, gets 789100000 + 003 + 8.
TEST_F(CodigoBarrasTeste, ProdutoExistenteGuardaSuaBarraOuRecebeUma) {
    configura("1");
    abre(QStringLiteral("2001"));
    q->edit();
    saiDoCodigo();
    EXPECT_EQ(barra().toString(), QStringLiteral("7898001200016"));

    test::adminExec(QStringLiteral(
        "update korva_ven.produto set codigo_barra = null where codigo_produto = '2003'"));
    abre(QStringLiteral("2003"));
    q->edit();
    saiDoCodigo();
    EXPECT_EQ(barra().toString(), QStringLiteral("7891000000038"));
}

// 50000 lies in no contract: one box, one focus request, SilentAbort, and the typed 123 is kept.
TEST_F(CodigoBarrasTeste, SemContratoAvisaFocaEMantemABarra) {
    configura("1");
    novo(QStringLiteral("50000"));
    q->fieldByName(QStringLiteral("CODIGO_BARRA")).setValue(QStringLiteral("123"));
    ui::EscopoRespondedor r([](ui::Mensagem&) { return QMessageBox::Ok; });
    EXPECT_THROW(saiDoCodigo(), db::SilentAbort);
    ASSERT_EQ(ui::mensagensExibidas().size(), 1);
    EXPECT_EQ(ui::mensagensExibidas().front().texto,
              QStringLiteral("Contrato EAN não encontrado para o código do produto!"));
    EXPECT_EQ(focos, 1);
    EXPECT_EQ(barra().toString(), QStringLiteral("123"));
}

// A letter in the code raises a db::Error, and the null barcode stays null.
TEST_F(CodigoBarrasTeste, CodigoNaoNumericoDaErroLegivelEMantemABarra) {
    configura("1");
    novo(QStringLiteral("12A45"));
    try {
        saiDoCodigo();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é um número")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(barra().isNull());
}

// Published examples of each standard; a code of another length has no digit.
TEST(DigitoVerificadorGtin, ExemplosPublicados) {
    // Codes of length 8, 12, 13 and 14 yield a digit; length 7, a letter or an empty code yield
    // none. GS1 trace for 590123412345: weights 3 and 1 from the right sum to 83, and (10 − 3) mod
    // 10 = 7.
    const std::pair<const char*, std::optional<int>> casos[] = {
        {"96385074", 4},           {"036000291452", 2},
        {"5901234123457", 7},      {"4006381333931", 1},
        {"9780306406157", 7},      {"10012345678902", 2},
        {"1234567", std::nullopt}, {"59012341234A7", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [codigo, digito] : casos)
        EXPECT_EQ(produto::digitoVerificadorGtin(QString::fromLatin1(codigo)), digito) << codigo;
}

} // namespace
