#pragma once

#include "framework/C_DetailGrid2.h"

namespace korva::ui {
class DBCheckBox;
class DBEdit;
} // namespace korva::ui

namespace korva::registries {

class TF_Identificacao;

// The record window of one identification, bound to the list's current row.
class TF_Identificacao_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Identificacao_Detalhe(TF_Identificacao& lista);

    ui::DBEdit* DBEdit1;         // code
    ui::DBEdit* DBEdit2;         // description
    ui::DBCheckBox* DBCheckBox1; // "Efetuar Compra"
    ui::DBCheckBox* DBCheckBox2; // approval of purchase requests
    ui::DBCheckBox* DBCheckBox3; // automatic purchase requests

    void FormShow() override;
};

} // namespace korva::registries
