#pragma once

#include "Janela.h"

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korva::ui {

// Centres a window on the screen it stands on.
void centraNaTela(QWidget* janela);

// What the small parameter dialogs share: the tool bar, a body for the derived
// dialog's controls, and the window seeing Enter before its controls. Enter
// never confirms by itself: it presses a focused button, moves a grid to its
// next column, follows the memo rule of the dialog's kind, and otherwise moves
// to the next control. Esc cancels (as the Cancel button).
class DialogoParametros : public JanelaComBarra {
    Q_OBJECT
public:
    // The derived dialog's controls go in `Corpo`, laid out by this.
    QVBoxLayout* CorpoLayout;

protected:
    // `memoNovaLinha`: Enter in a memo types a new line instead of moving on.
    DialogoParametros(QWidget* parent, bool memoNovaLinha);

    bool FormKeyPress(QWidget* foco) override;
    void FormTeclaEsc() override;
    // What the Cancel button does.
    virtual void cancela() = 0;
};

// Fixed-size parameter dialog centred on the screen. In the base both buttons
// just close it (the modal run ends rejected). A derived dialog overrides
// B_OKClick (and B_CancelaClick where needed): the buttons call the virtuals,
// so the derived handler takes the base's place.
class TFilter : public DialogoParametros {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolButton* B_OK;
    QToolButton* B_Cancela;
    // The dialog's pop-up menu, when it declares one (criaMenuOkCancela).
    QMenu* PopupMenu1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void cancela() override { B_CancelaClick(); }
    // Declares the pop-up menu "&OK" (Enter) and "&Cancela" (Esc), whose items
    // press the two buttons: Enter then confirms from any control.
    void criaMenuOkCancela();

private:
    bool posicionada_ = false;
};

} // namespace korva::ui
