#pragma once

#include "Janela.h"

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korva::ui {

// Centres a window on the screen it stands on.
void centraNaTela(QWidget* janela);

// What the small parameter dialogs share: the tool bar, a body for the derived
// dialog's controls, and the window seeing Enter before its controls: Enter
// confirms (as the OK button) and Esc cancels (as the Cancel button), except
// that Enter in a grid moves to its next column and in a memo follows the
// memo rule of the dialog's kind.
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
    // What the OK and Cancel buttons do.
    virtual void confirma() = 0;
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

    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void confirma() override { B_OKClick(); }
    void cancela() override { B_CancelaClick(); }

private:
    bool posicionada_ = false;
};

} // namespace korva::ui
