/*
 * Helpers for small parameter dialogs: a centring function and two dialog bases. DialogoParametros
 * clicks a focused push or tool button on Enter and hands Esc to the derived class's cancela.
 * TFilter builds OK and Cancel tool buttons whose clicks call its virtual handlers. It can add a
 * pop-up menu whose items press those buttons, and on its first show it fixes its size and centres
 * itself. criaMenuOkCancela uses B_OK and B_Cancela, so it can only run after this constructor has
 * created them.
 */
#include "C_Filter.h"

#include "DBGrid.h"
#include "Janela.h"
#include "Mensagens.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

void centraNaTela(QWidget* janela) {
    // Falls back to the primary screen while the window is not yet on one; if there is neither,
    // the window is left where it is.
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela) return;
    QRect moldura = janela->frameGeometry();
    // The frame, title bar included, is centred within the screen's available area, which leaves
    // out areas the desktop reserves.
    moldura.moveCenter(tela->availableGeometry().center());
    janela->move(moldura.topLeft());
}

// ---- DialogoParametros ------------------------------------------------------

DialogoParametros::DialogoParametros(QWidget* parent, bool memoNovaLinha)
    : JanelaComBarra(parent, memoNovaLinha ? ModoEnter::ColunaDaGradeOuLinhaDoMemo
                                           : ModoEnter::ColunaDaGrade) {
    CorpoLayout = new QVBoxLayout(Corpo);
}

bool DialogoParametros::FormKeyPress(QWidget* foco) {
    // A button the user tabbed to is pressed, as its click would; its action
    // goes through the button's own guard.
    auto* botao = qobject_cast<QAbstractButton*>(foco);
    // Check boxes and radio buttons are buttons too, but they fall through to the base handling.
    if (botao && (qobject_cast<QPushButton*>(botao) || qobject_cast<QToolButton*>(botao))) {
        if (botao->isEnabled()) botao->click();
        // Enter is consumed even when the button is disabled, so focus does not move on from it.
        return true;
    }
    return JanelaComBarra::FormKeyPress(foco);
}

void DialogoParametros::FormTeclaEsc() {
    cancela();
}

// ---- TFilter ----------------------------------------------------------------

TFilter::TFilter(QWidget* parent) : DialogoParametros(parent, true) {
    setObjectName(QStringLiteral("Filter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    B_OK = criaBotao(ToolBar1, "B_OK", tr("&OK"), QString());
    B_Cancela = criaBotao(ToolBar1, "B_Cancela", tr("&Cancela"), QString());
    aoClicar(B_OK, [this] { B_OKClick(); });
    aoClicar(B_Cancela, [this] { B_CancelaClick(); });
}

void TFilter::criaMenuOkCancela() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OK1 = criaItem(this, PopupMenu1, "OK1", tr("&OK"), QKeySequence(Qt::Key_Return), B_OK);
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The window context makes Return and keypad Enter fire from any control in the dialog.
    OK1->setShortcutContext(Qt::WindowShortcut);
    Cancela1 = criaItem(this, PopupMenu1, "Cancela1", tr("&Cancela"), QKeySequence(Qt::Key_Escape),
                        B_Cancela);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
}

void TFilter::B_OKClick() {
    reject();
}

void TFilter::B_CancelaClick() {
    reject();
}

void TFilter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Later shows neither resize nor recentre the dialog.
    if (posicionada_) return;
    posicionada_ = true;
    // The size the derived dialog laid out is the size it keeps.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    centraNaTela(this);
}

} // namespace korva::ui
