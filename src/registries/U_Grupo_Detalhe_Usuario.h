#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::ui {
class DBCheckBox;
class DBEdit;
} // namespace korva::ui

namespace korva::registries {

class TF_Grupo_Detalhe;

// One user's rights on the group. Its own save writes the row; the rules are
// the group window's (Q_Usuario).
class TF_Grupo_Detalhe_Usuario : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe_Usuario(TF_Grupo_Detalhe& grupo);

    ui::DBEdit* DBEdit1;
    QToolButton* b_Usuario;
    ui::DBCheckBox* DBCheckBox1; // Autoriza Requisição
    ui::DBCheckBox* DBCheckBox2; // Requisitar
    ui::DBCheckBox* DBCheckBox3; // Permite Compra Direta
    ui::DBCheckBox* DBCheckBox4; // Solicita Compra
    ui::DBCheckBox* DBCheckBox5; // Autoriza Solicitação
    ui::DBCheckBox* DBCheckBox6; // Manutenção

    void FormShow() override;
};

} // namespace korva::registries
