// The main window as the keyboard and the eye meet it: Enter and Esc in the
// block-reason dialog, the block button that fits both its captions and
// warehouse names shown whole.
#include "MaterialTeste.h"

#include "framework/DBGrid.h"
#include "framework/Mensagens.h"
#include "material/U_Motivo_Bloqueio.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// Each test begins after the base setup with the list window already open, so every test can act
// on the list's query and buttons straight away.
class Teclas : public MaterialTeste {
protected:
    void SetUp() override {
        MaterialTeste::SetUp();
        abreLista();
    }
};

struct CasoMotivo {
    const char* nome;
    const char* codigo;
    Qt::Key tecla;
    bool bloqueia;
    const char* mensagem; // shown while the dialog stays open
};

TEST_F(Teclas, EnterConfirmsAndEscCancelsTheReasonDialog) {
    // The cases run in order on item 1005. Only the last one blocks it, so the earlier three still
    // find it unblocked. If Enter with code 1 came first, the later cases would read situacao 'B'
    // and their blocking check would fail.
    const CasoMotivo casos[] = {
        {"Esc", "1", Qt::Key_Escape, false, nullptr},
        {"EnterWithoutReason", "", Qt::Key_Return, false,
         "Atenção! É obrigatório informar o motivo. Por favor verifique!"},
        {"EnterWithAnUnknownReason", "99", Qt::Key_Return, false,
         "Atenção! Motivo não localizado. Por favor verifique!"},
        {"Enter", "1", Qt::Key_Return, true, nullptr},
    };
    for (const CasoMotivo& c : casos) {
        SCOPED_TRACE(c.nome);
        // The test moves to item 1005 again in every case, so the click and the final query
        // concern the same row.
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
        bool ficouAberto = false;
        // The responder answers every window or message the click raises. Only the reason dialog
        // is driven; anything else gets Ok.
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            auto* d = qobject_cast<material::TF_Motivo_Bloqueio*>(m.janela);
            if (!d) return QMB::Ok;
            d->edtMotivo->setFocus();
            d->edtMotivo->setText(QString::fromLatin1(c.codigo));
            QTest::keyClick(d->edtMotivo, c.tecla);
            // Whether the dialog is still visible after the key shows whether that key closed it.
            // If it stayed open, Esc closes it so the click can return, and the next check holds
            // in every case.
            ficouAberto = d->isVisible();
            if (ficouAberto) QTest::keyClick(d->edtMotivo, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible());
            return QMB::Cancel; // what the keys did decides
        });
        lista().b_bloquear->click();
        // Only the two cases that carry a message keep the dialog open after the key.
        EXPECT_EQ(ficouAberto, c.mensagem != nullptr);
        bool mostrou = false;
        for (const ui::Mensagem& m : ui::mensagensExibidas())
            mostrou = mostrou || (c.mensagem && m.texto == QString::fromUtf8(c.mensagem));
        // mostrou can only become true for a case with a message, so cases without one expect no
        // matching text at all.
        EXPECT_EQ(mostrou, c.mensagem != nullptr);
        EXPECT_EQ(le(QStringLiteral(
                         "select situacao from korva_mat.material where codigo_material = 1005"))
                          .toString() == u"B",
                  c.bloqueia);
    }
}

TEST_F(Teclas, BlockButtonFitsBothItsCaptions) {
    QToolButton* b = lista().b_bloquear;
    ASSERT_EQ(b->text(), QStringLiteral("&Bloquear"));
    // The width with the "&Bloquear" caption is kept here. After the filter switch it must not
    // change and must still cover the size hint, so one width fits both captions.
    const int largura = b->width();
    EXPECT_GE(largura, b->sizeHint().width());

    auto* bloqueados =
        lista().findChild<QRadioButton*>(QStringLiteral("rgAtivosBloqueados_Bloqueados"));
    // The click lands 5 pixels in, at half the radio's height. processEvents lets the caption
    // change apply before the text is read.
    QTest::mouseClick(bloqueados, Qt::LeftButton, {}, QPoint(5, bloqueados->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(b->text(), QStringLiteral("Des&bloquear"));
    EXPECT_GE(b->width(), b->sizeHint().width());
    EXPECT_EQ(b->width(), largura);
}

TEST_F(Teclas, WarehouseNamesAreShownWhole) {
    ui::DBGrid* grade = lista().DBGrid1;
    const int c = grade->modelo()->colunaDoCampo(QStringLiteral("NOME_ALMOXARIFADO"));
    ASSERT_GE(c, 0);
    const QFontMetrics medida(grade->font());
    int nomes = 0;
    // Each row's name must be narrower than the column, measured with the grid's own font. Empty
    // names pass trivially, so nomes counts the non-empty ones and the test fails if no row had a
    // name.
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha) {
        const QString nome = grade->model()->index(linha, c).data().toString();
        nomes += nome.isEmpty() ? 0 : 1;
        EXPECT_GT(grade->columnWidth(c), medida.horizontalAdvance(nome)) << nome.toStdString();
    }
    EXPECT_GT(nomes, 0);
}

} // namespace
