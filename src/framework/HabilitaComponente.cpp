#include "HabilitaComponente.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace korva::ui {

namespace {

enum class Regra {
    Comum,      // tab stop follows editable
    Memo,       // read-only still reachable with the tab key
    MemoPacote, // enabled state and tab stop left as they are
};

struct ClasseEditavel {
    const char* classe; // metaObject()->className(), exact
    Regra regra;
};

// The classes HabilitaComponente acts on. Each one must have a "readOnly"
// property. A subclass without its own Q_OBJECT reports its base's name and is
// therefore treated as the base.
constexpr ClasseEditavel classesEditaveis[] = {
    {"QLineEdit", Regra::Comum},                   // plain edit
    {"korva::ui::DBEdit", Regra::Comum},           // data-aware edit
    {"QPlainTextEdit", Regra::Memo},               // plain memo
    {"korva::ui::DBMemo", Regra::Memo},            // data-aware memo
    {"korva::ui::DBComboBox", Regra::Comum},       // data-aware combo box
    {"korva::ui::DBLookupComboBox", Regra::Comum}, // data-aware lookup combo box
    {"korva::ui::DBDateEdit", Regra::Comum},       // data-aware date edit (plain and pack)
    {"QDateEdit", Regra::Comum},                   // the pack's date edit
    {"korva::ui::DBCalcEdit", Regra::Comum},       // the pack's calculator edit
    {"korva::ui::DBRichMemo", Regra::MemoPacote},  // the pack's data-aware memo
};

const ClasseEditavel* classeEditavel(const QWidget* w) {
    const char* nome = w->metaObject()->className();
    for (const ClasseEditavel& c : classesEditaveis)
        if (qstrcmp(c.classe, nome) == 0) return &c;
    return nullptr;
}

QColor corMenu() {
    return QApplication::palette("QMenu").color(QPalette::Window);
}

void pintaFundo(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

void defineTabStop(QWidget* w, bool alcancavel) {
    w->setFocusPolicy(alcancavel ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void PintaFundoEditavel(QWidget* componente, bool editavel) {
    pintaFundo(componente, editavel ? QColor(Qt::white) : corMenu());
}

void HabilitaComponente(QWidget* componente, bool editavel) {
    if (!componente) return;
    const ClasseEditavel* classe = classeEditavel(componente);
    if (!classe) return;
    const bool pacote = classe->regra == Regra::MemoPacote;

    componente->setProperty("readOnly", !editavel);
    if (editavel) {
        if (!pacote) {
            componente->setEnabled(true);
            defineTabStop(componente, true);
        }
        pintaFundo(componente, Qt::white);
    } else {
        if (!pacote) defineTabStop(componente, classe->regra == Regra::Memo);
        pintaFundo(componente, corMenu());
    }
}

} // namespace korva::ui
