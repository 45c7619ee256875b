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
// dialog's controls, and the window seeing Enter before its controls.
class DialogoParametros : public JanelaComBarra {
    Q_OBJECT
public:
    // The derived dialog's controls go in `Corpo`, laid out by this.
    QVBoxLayout* CorpoLayout;

protected:
    // `memoNovaLinha`: Enter in a memo types a new line instead of moving on.
    DialogoParametros(QWidget* parent, bool memoNovaLinha);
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

private:
    bool posicionada_ = false;
};

} // namespace korva::ui
