#pragma once

#include "C_DetailGrid2.h"
#include "C_DetailGrid5.h"

#include <QAction>
#include <QToolButton>

namespace korva::ui {

// A record window with no main dataset: a dialog of unbound edits whose OK is
// `B_Grava` and whose Cancel is `B_Sair`. The concrete window overrides
// Grava() with its checks and statements (a refusal aborts silently and the
// dialog stays open); the opener calls executaDialogo() and reads whether the
// save went through. There is no new row: `B_Novo` is hidden and its item off.
//
//     class TF_Bloqueio : public SemTabela<TF_DetailGrid5> { ... void Grava() override; };
//     if (dialogo.executaDialogo()) ...
template <class Base> class SemTabela : public Base {
public:
    explicit SemTabela(QWidget* owner = nullptr) : Base(owner) {
        this->B_Novo->hide();
        this->Novo1->setEnabled(false);
    }

    // True once B_Grava saved, until the next run.
    bool Gravado = false;

    // Runs the dialog modally; true when it was closed by a save.
    bool executaDialogo() {
        Gravado = false;
        this->executa();
        return Gravado;
    }

    void B_GravaClick() override {
        // The focused edit's exit rule first, as a bound window does on save.
        this->ExecutaOnExit();
        this->Grava();
        Gravado = true;
        this->close();
    }
    void B_NovoClick() override {}
};

} // namespace korva::ui
