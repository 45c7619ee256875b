#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Grupo_Detalhe;

// One consumption account of the group with its cost object. Its own save
// writes the row; the rules are the group window's (Q_Objeto_Empenho).
class TF_Grupo_Detalhe_Objeto_Empenho : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe_Objeto_Empenho(TF_Grupo_Detalhe& grupo);

    ui::DBEdit* DBEdit1; // cost object
    QToolButton* b_Objeto_Custo;
    ui::DBEdit* DBEdit2; // empenho
    QToolButton* B_Empenho;

    void FormShow() override;
};

} // namespace korva::registries
