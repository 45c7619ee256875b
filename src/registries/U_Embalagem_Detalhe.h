#pragma once

#include "framework/C_DetailGrid2.h"

class QGroupBox;
class QLabel;

namespace korva::ui {
class DBCalcEdit;
class DBCheckBox;
class DBComboBox;
class DBEdit;
} // namespace korva::ui

namespace korva::registries {

class TF_Embalagem;

// The record window of one packing, bound to the list's current row.
class TF_Embalagem_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Embalagem_Detalhe(TF_Embalagem& lista);

    ui::DBEdit* DBEdit1;     // id
    ui::DBEdit* DBEdit2;     // description
    ui::DBCalcEdit* DBEdit3; // weight
    ui::DBCheckBox* cbEmbPlastico;
    QGroupBox* gbEmbPlastico;
    QLabel* lblPeso;
    ui::DBCalcEdit* dbPesoEmbPlastico;
    ui::DBComboBox* cbxTipo; // "Pequeno", "Grande", "Outros"
    ui::DBEdit* edtTipo;     // the size class typed under "Outros"

    void FormShow() override;
    void cbEmbPlasticoClick();
    // The plastic wrapping's weight is open exactly while the wrapping is
    // used; without it the weight is 0.
    void AtualizaFormulario();

private:
    TF_Embalagem& lista_;
};

} // namespace korva::registries
