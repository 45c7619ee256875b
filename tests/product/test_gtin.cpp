// The GTIN window on a product's rows: the proposal of the main barcode, the
// checks by standard and the question about a wrong check digit.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/DBControls.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "module/U_Erro.h"
#include "product/U_ProdutoDetalheGuiaEan13.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using QMB = QMessageBox;
using produto::TF_ProdutoDetalheGuiaEan13;

namespace {

// Product 1 of the demo (main barcode 7898001200016) with its GTIN rows.
class Gtin : public ::testing::Test {
protected:
    // The objects are built in order, each one taking the one before it: the session database, the
    // error window on it, the handler that routes exceptions to that window, and the query on
    // product 1. Then come that product's GTIN rows, opened, and the record window over the rows'
    // data source and the product.
    void SetUp() override {
        db = test::sessionDatabase();
        erro = std::make_unique<module::TF_Erro>(*db);
        // The lambda captures `this`. TearDown installs an empty handler, so no later error
        // reaches this fixture's TF_Erro after the fixture is gone.
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        produto = std::make_unique<db::Query>(db.get());
        produto->sql() = {QStringLiteral("select sequencial_produto, codigo_barra"),
                          QStringLiteral("  from korva_ven.produto where sequencial_produto = 1")};
        produto->open();
        // The rows are opened once here, and again by tests that call novaLinha a second time.
        // That second opening starts the next row from freshly read rows rather than from a row
        // left in Insert.
        gtins = std::make_unique<produto::GtinsDoProduto>(*db, *produto, nullptr);
        gtins->abre();
        janela = std::make_unique<TF_ProdutoDetalheGuiaEan13>(nullptr, gtins->DS_EAN13, *produto);
    }
    void TearDown() override {
        // The window is destroyed first, while the handler still points at `erro`. The handler is
        // cleared only afterwards.
        janela.reset();
        ui::instalaTratadorErro({});
    }

    // Shortcut to a field of the GTIN rows' query. Names such as "CODIGO_EAN" are passed as
    // Latin-1 literals.
    db::Field& g(const char* nome) {
        return gtins->Q_EAN13->fieldByName(QString::fromLatin1(nome));
    }

    // Opens a new row, lets `naJanela` act in the window, then clicks "Grava"
    // (answering `resposta` to questions) and closes what is left open.
    void novaLinha(const std::function<void()>& naJanela) {
        // The showing of the record window reaches the responder as a message whose `janela` is
        // the window. The scenario runs there, inside the open window. Every other message is a
        // box raised by the scenario or by the save.
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            if (m.janela == janela.get()) {
                // Lets the window finish showing before the scenario touches its controls and
                // fields.
                QApplication::processEvents();
                naJanela();
                janela->B_Grava->click();
                // If the row is still in Insert after Grava, the save was refused or held back.
                // Examples are a length or digit message, or No to the check-digit question. False
                // means the row was posted.
                emEdicao = gtins->Q_EAN13->state() == db::DataSetState::Insert;
                // Closing a refused row asks about its changes: not the save's message.
                fechando = true;
                // If the save already closed the window, nothing is clicked. Otherwise Sair closes
                // it, and its question about unsaved changes is answered but not recorded, because
                // `fechando` is now set.
                if (janela->isVisible()) janela->B_Sair->click();
                return QMB::Cancel;
            }
            // Only texts shown before closing are collected. So `vistos` holds exactly the
            // messages of the save.
            if (!fechando) vistos << m.texto;
            // A box that offers `resposta` gets it; any other box gets Ok. For example, with
            // `resposta` = No, a Yes/No question gets No and an Ok-only message gets Ok.
            return m.botoes.testFlag(resposta) ? resposta : QMB::Ok;
        });
        // Reset before each row, since one test may call novaLinha twice and `fechando` would
        // still be true from the first call.
        fechando = false;
        // Opens the record window on a new row. The responder above does all the work while it is
        // up.
        janela->NovoRegistro(*gtins->Q_EAN13);
    }
    // Counts company 2's GTIN rows for product 1 on a connection of its own, so only committed
    // rows are counted.
    static int linhasDaEmpresa2() {
        return test::connect()
            ->exec(QStringLiteral("select count(*) from korva_ven.produto_ean "
                                  "where sequencial_produto = 1 and codigo_empresa = 2"))
            .value(0, 0)
            .toInt();
    }
    // True when any row carries this code, whatever its product or company.
    static bool gravado(const QString& codigo) {
        return test::connect()
                   ->exec(
                       QStringLiteral("select 1 from korva_ven.produto_ean where codigo_ean = '") +
                       codigo + u'\'')
                   .rows() > 0;
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<db::Query> produto;
    std::unique_ptr<produto::GtinsDoProduto> gtins;
    std::unique_ptr<TF_ProdutoDetalheGuiaEan13> janela;
    QStringList vistos;
    // Default answer to questions. Tests that depend on it set it again before calling novaLinha.
    QMB::StandardButton resposta = QMB::No;
    bool emEdicao = false;
    bool fechando = false;
};

// One validation case. `padrao` is the value written to PADRAO ("8", "12", "13", "14" or "UI").
// `nome` becomes the test's name suffix.
struct Caso {
    const char* nome;
    const char* padrao;
    const char* codigo;
    const char* mensagem; // nullptr: saved silently
};

class PorPadrao : public Gtin, public ::testing::WithParamInterface<Caso> {};

// Each case types company 2, the standard and the code, then saves. With a message, exactly that
// one text is expected, the row stays in Insert and the count is unchanged. Without a message,
// nothing is shown, the row is posted and the count grows by one.
TEST_P(PorPadrao, ComprimentoDepoisDigitos) {
    const Caso& c = GetParam();
    const int antes = linhasDaEmpresa2();
    novaLinha([&] {
        g("CODIGO_EMPRESA").setValue(2);
        g("PADRAO").setValue(QString::fromLatin1(c.padrao));
        g("CODIGO_EAN").setValue(QString::fromUtf8(c.codigo));
    });
    // Length is checked before digits. "9638507A" has the 8 characters GTIN-08 asks for, so it
    // fails on the letter. "9638507" has 7 characters and fails on length.
    if (c.mensagem) {
        EXPECT_EQ(vistos, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(emEdicao);
    } else {
        EXPECT_TRUE(vistos.isEmpty()) << vistos.join(u'|').toStdString();
        EXPECT_FALSE(emEdicao);
        EXPECT_EQ(linhasDaEmpresa2(), antes + 1);
    }
    if (c.mensagem) {
        EXPECT_EQ(linhasDaEmpresa2(), antes);
    }
}

// The short codes are one character under the standard's length; the letter codes are the right
// length with one letter. The valid codes carry a right check digit, or the check-digit question
// would land in `vistos`. For example, 5901234123457 ends in the 7 that
// DigitoVerificadorErradoPergunta reports as expected. The blank-padded GTIN-13 saves silently, so
// its 16 characters pass as 13. Internal use takes letters and even an empty code.
INSTANTIATE_TEST_SUITE_P(
    Casos, PorPadrao,
    ::testing::Values(
        Caso{"gtin8_curto", "8", "9638507",
             "É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!"},
        Caso{"gtin8_letras", "8", "9638507A", "Para padrão GTIN-08 é permitido somente números!"},
        Caso{"gtin8_valido", "8", "96385074", nullptr},
        Caso{"gtin12_curto", "12", "03600029145",
             "É necessario que o código de Barras tenha 12 caracteres para o padrão GTIN-12!"},
        Caso{"gtin12_letras", "12", "03600029145X",
             "Para padrão GTIN-12 é permitido somente números!"},
        Caso{"gtin12_valido", "12", "036000291452", nullptr},
        Caso{"gtin13_curto", "13", "590123412345",
             "É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!"},
        Caso{"gtin13_letras", "13", "59012341234A7",
             "Para padrão GTIN-13 é permitido somente números!"},
        Caso{"gtin13_valido_com_brancos", "13", "  5901234123457 ", nullptr},
        Caso{"gtin14_curto", "14", "1001234567890",
             "É necessario que o código de Barras tenha 14 caracteres para o padrão GTIN-14!"},
        Caso{"gtin14_letras", "14", "1001234567890X",
             "Para padrão GTIN-14 é permitido somente números!"},
        Caso{"gtin14_valido", "14", "10012345678902", nullptr},
        Caso{"uso_interno_letras", "UI", "INTERNO-01", nullptr},
        Caso{"uso_interno_vazio", "UI", "", nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

// A new row starts with PADRAO "UI". Leaving the company box with company 1 shows the company's
// name and proposes product 1's main barcode into an empty code.
TEST_F(Gtin, NovaLinhaPropoeABarraPrincipalSalvoSeJaRegistradaNaEmpresa) {
    QString proposta;
    novaLinha([&] {
        EXPECT_EQ(g("PADRAO").asString(), QStringLiteral("UI"));
        g("CODIGO_EMPRESA").setValue(1);
        // Runs the company box's exit handler directly, as leaving the box would.
        janela->DBEdit1Exit(janela->DBEdit1);
        proposta = g("CODIGO_EAN").asString();
        EXPECT_EQ(janela->Label4->text(), QStringLiteral("Frigorífico Vale do Cerrado Ltda"));
    });
    EXPECT_EQ(proposta, QStringLiteral("7898001200016"));

    // Reopens the rows so the second row does not start from the first one, which may still be in
    // Insert.
    gtins->abre();
    novaLinha([&] {
        g("CODIGO_EMPRESA").setValue(1);
        g("CODIGO_EAN").setValue(QStringLiteral("OUTRO"));
        janela->DBEdit1Exit(janela->DBEdit1);
        proposta = g("CODIGO_EAN").asString();
        // The proposal was already read, so only the save sees company 2.
        g("CODIGO_EMPRESA").setValue(2);
    });
    EXPECT_EQ(proposta, QStringLiteral("OUTRO"));
}

// The code box takes only digits unless the standard is internal use.
TEST_F(Gtin, CodigoSoAceitaDigitosForaDoUsoInterno) {
    // Under GTIN-13, typing "59a0-1 2" keeps only the digits, giving "59012", and Backspace then
    // removes the 2, leaving "5901". Under "UI", the same keystrokes are kept as typed. `resposta`
    // = No refuses any question the closing save raises.
    QString gtin13, usoInterno;
    resposta = QMB::No;
    novaLinha([&] {
        g("PADRAO").setValue(QStringLiteral("13"));
        janela->DBEdit3->setFocus();
        janela->DBEdit3->clear();
        QTest::keyClicks(janela->DBEdit3, QStringLiteral("59a0-1 2"));
        QTest::keyClick(janela->DBEdit3, Qt::Key_Backspace);
        gtin13 = janela->DBEdit3->text();
        g("PADRAO").setValue(QStringLiteral("UI"));
        janela->DBEdit3->clear();
        QTest::keyClicks(janela->DBEdit3, QStringLiteral("59a0-1"));
        usoInterno = janela->DBEdit3->text();
    });
    EXPECT_EQ(gtin13, QStringLiteral("5901"));
    EXPECT_EQ(usoInterno, QStringLiteral("59a0-1"));
}

// A wrong check digit is asked about: No keeps the row in edit, Yes saves.
TEST_F(Gtin, DigitoVerificadorErradoPergunta) {
    // 5901234123450 has the length and digits of a GTIN-13 but ends in 0 where 7 is expected. So
    // only the check-digit question is raised.
    const auto digita = [&] {
        g("CODIGO_EMPRESA").setValue(2);
        g("PADRAO").setValue(QStringLiteral("13"));
        g("CODIGO_EAN").setValue(QStringLiteral("5901234123450"));
    };
    const QString pergunta = QStringLiteral(
        "O dígito verificador do GTIN não confere (esperado 7). Gravar assim mesmo?");
    resposta = QMB::No;
    novaLinha(digita);
    EXPECT_EQ(vistos, QStringList{pergunta});
    EXPECT_TRUE(emEdicao);

    // Fresh rows for the second try. `vistos` is cleared because it keeps the first row's
    // question.
    gtins->abre();
    vistos.clear();
    resposta = QMB::Yes;
    novaLinha(digita);
    EXPECT_EQ(vistos, QStringList{pergunta});
    EXPECT_FALSE(emEdicao);
    EXPECT_TRUE(gravado(QStringLiteral("5901234123450")));
}

} // namespace
