#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korva::ui {

// Centres a window on the screen it stands on.
void centraNaTela(QWidget* janela);

// What the small parameter dialogs share: the tool bar, a body for the derived
// dialog's controls, and the window seeing Enter before its controls.
class DialogoParametros : public QDialog {
    Q_OBJECT
public:
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    QToolBar* ToolBar1;
    // The derived dialog's controls go here (a QVBoxLayout is set).
    QWidget* Corpo;
    QVBoxLayout* CorpoLayout;

    // Runs the dialog modally through the message service.
    int executa();

protected:
    // `memoNovaLinha`: Enter in a memo types a new line instead of moving on.
    DialogoParametros(QWidget* parent, bool memoNovaLinha);

    bool eventFilter(QObject* alvo, QEvent* e) override;
    // Enter: on a grid the next column, in a memo (when allowed) a new line,
    // anywhere else the focus moves to the next control.
    virtual bool FormKeyPress(QWidget* foco);

private:
    bool memoNovaLinha_;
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
