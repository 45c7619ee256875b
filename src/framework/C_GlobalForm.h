#pragma once

#include "Janela.h"

#include <QDialog>

class QMenu;
class QToolButton;

namespace korva::ui {

// A single-purpose window: the white tool bar with only "Sair" and the window
// menu with "Sair" on Esc. The concrete window lays out its work in `Corpo`.
class TF_Global_Form : public JanelaComBarra {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* owner = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    virtual void FormCreate() {}
    void B_SairClick() { close(); }

protected:
    enum class Geracao { G1, G5 };
    TF_Global_Form(QWidget* owner, Geracao geracao);
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* owner = nullptr) : TF_Global_Form(owner) {}
};

// The second generation: Portuguese texts and a separator under the tool bar.
class TF_Global_Form5 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);
    QFrame* Panel_Separator_1;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr) : TF_Global_Form5(owner) {}
};

} // namespace korva::ui
