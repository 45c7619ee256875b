#pragma once

#include "framework/C_DetailGrid2.h"

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Marca;

// The record window of one brand, bound to the list's current row.
class TF_Marca_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Marca_Detalhe(TF_Marca& lista);

    ui::DBEdit* DBEdit1; // code
    ui::DBEdit* DBEdit2; // description

    void FormShow() override;
};

} // namespace korva::registries
