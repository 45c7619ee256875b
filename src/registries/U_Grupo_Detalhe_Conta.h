#pragma once

#include "framework/C_DetailGrid2.h"

#include <QList>

class QToolButton;

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Grupo_Detalhe;

// The accounts of the group for one company. Its own save writes the row;
// the checks are the group window's (Q_GrupoConta).
class TF_Grupo_Detalhe_Conta : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe_Conta(TF_Grupo_Detalhe& grupo);

    ui::DBEdit* DBEdit1; // company
    QToolButton* b_Empresa;
    ui::DBEdit* DBEditObjetoCusto;
    QToolButton* b_ObjetoCusto;
    // Number and history-code edits of each slot, in the save's order.
    QList<ui::DBEdit*> Numeros;
    QList<ui::DBEdit*> Historicos;

    void FormShow() override;
    void DBEdit1Exit();

private:
    TF_Grupo_Detalhe& grupo_;
};

} // namespace korva::registries
