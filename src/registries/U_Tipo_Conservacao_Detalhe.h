#pragma once

#include "framework/C_DetailGrid2.h"

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Tipo_Conservacao;

// The record window of one preservation type: its description only.
class TF_Tipo_Conservacao_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Tipo_Conservacao_Detalhe(TF_Tipo_Conservacao& lista);

    ui::DBEdit* DBEdit1; // description, upper case, 25 characters

    void FormShow() override;
};

} // namespace korva::registries
