#pragma once

#include "framework/C_DetailGrid2.h"

class QCheckBox;
class QToolButton;

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Linha_Detalhe;

// One sales agent of the line, with its discount and increase. Its own save
// writes the row; the rules are the line window's (Q_Linha_Representante).
class TF_Linha_Detalhe_Representante : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Linha_Detalhe_Representante(TF_Linha_Detalhe& linha);

    ui::DBEdit* DBEdit1; // agent
    QToolButton* b_modelo;
    ui::DBEdit* DBEdit2; // discount
    ui::DBEdit* DBEdit3; // increase
    // Not bound: checked stores 1, unchecked leaves PRINCIPAL empty.
    QCheckBox* CheckBox1;

    void FormShow() override;
    void CheckBox1Click();

private:
    TF_Linha_Detalhe& linha_;

    void ligaPesquisa();
};

} // namespace korva::registries
