// The lookup dialogs' keys on a shown dialog: Enter searches from the search
// edit and confirms from the grid, F3 searches, Esc cancels.
#include "db/Database.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace korva;

namespace {

// Four rows whose names start with A or B, so a search for either letter has rows to match. The
// tests check only the SQL or parameter that a search built, not which rows came back.
const QString Valores = QStringLiteral(
    "select * from (values (1, 'A'), (2, 'AB'), (3, 'B'), (4, 'BA')) v(codigo, nome)");

// Sends the press and the release straight to the widget, so no real keyboard focus is needed. It
// then processes events so that work posted by the key handler finishes before the caller checks
// the result.
void tecla(QWidget* alvo, int tecla) {
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &solta);
    QApplication::processEvents();
}

// Processing events after setFocus lets the focus change reach the widget before the next key is
// sent.
void foca(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
}

// Shows the dialog in place of its modal run, types, presses the keys and
// lets Enter in the grid close it. `buscou` tells whether the last search was
// for the text.
ui::Respondedor digitaEConfirma(ui::JanelaPesquisa& d, QLineEdit* edit,
                                std::function<bool(const QString&)> buscou) {
    // Captures the dialog by reference, so the dialog must outlive the modal run. Non-window
    // messages get OK so that boxes shown along the way do not stop the run. The text is typed in
    // lowercase, and the search is expected in uppercase: typing "b" must search for "B".
    return [&d, edit, buscou](ui::Mensagem& m) {
        if (m.tipo != ui::Mensagem::Tipo::Janela) return QMessageBox::Ok;
        d.show();
        d.activateWindow();
        foca(edit);
        edit->setText(QStringLiteral("b"));
        // Enter in the search edit searches and must leave the dialog open. F3 below searches
        // again without needing Enter.
        tecla(edit, Qt::Key_Return);
        EXPECT_TRUE(buscou(QStringLiteral("B")));
        EXPECT_TRUE(d.isVisible());
        edit->setText(QStringLiteral("a"));
        tecla(edit, Qt::Key_F3);
        EXPECT_TRUE(buscou(QStringLiteral("A")));
        // Enter only confirms when the grid has focus, so focus moves there first; confirming
        // closes the dialog.
        foca(d.DBGrid1);
        tecla(d.DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return QMessageBox::Cancel; // what the keys did decides
    };
}

class Atalhos : public ::testing::Test {
protected:
    // Each test gets its own session database.
    void SetUp() override { db = test::sessionDatabase(); }
    std::unique_ptr<db::Database> db;
};

TEST_F(Atalhos, ColumnSearchDialogs) {
    ui::TF_PesquisaGlobal2 segundo(*db);
    ui::TF_PesquisaGlobal5 quinto(*db);
    // Builds, for each dialog, a check that looks in the query SQL for the text followed by '%'.
    // That is a prefix search, unlike the first dialog, whose parameter has '%' on both sides.
    auto condicao = [](ui::JanelaPesquisaColuna& d) {
        return [&d](const QString& texto) {
            return d.Query->sql().join(u'\n').contains(texto + u'%');
        };
    };
    {
        // The respondent is scoped to this block, so the next dialog's run gets its own
        // respondent.
        ui::EscopoRespondedor r(digitaEConfirma(segundo, segundo.Word_Search, condicao(segundo)));
        EXPECT_FALSE(segundo.Open(Valores, 1, 2, 1, ui::pgWordSearch).isNull());
    }
    {
        ui::EscopoRespondedor r(digitaEConfirma(quinto, quinto.Word_Search, condicao(quinto)));
        EXPECT_FALSE(quinto.Open(Valores, 1, 2, 1, ui::pgWordSearch).isNull());
    }
    // Escape in the grid closes the dialog without a choice, so Open gives a null value.
    ui::EscopoRespondedor r([&](ui::Mensagem&) {
        quinto.show();
        quinto.activateWindow();
        foca(quinto.DBGrid1);
        tecla(quinto.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(quinto.isVisible());
        return QMessageBox::Cancel;
    });
    EXPECT_TRUE(quinto.Open(Valores, 1, 2, 1, ui::pgWordSearch).isNull());
}

TEST_F(Atalhos, FirstDialog) {
    ui::TF_PesquisaGlobal d(*db);
    // The first dialog takes its SQL and its :wordsearch parameter from the caller, not from
    // arguments to Open.
    d.Query->sql() << Valores + QStringLiteral(" where upper(nome) like :wordsearch");
    d.ResultField = 1;
    d.WordSearch = true;
    ui::EscopoRespondedor r(digitaEConfirma(d, d.Word_Search, [&](const QString& texto) {
        return d.Query->paramByName(QStringLiteral("wordsearch")).value() == u'%' + texto + u'%';
    }));
    EXPECT_FALSE(d.Open().isNull());
}

} // namespace
