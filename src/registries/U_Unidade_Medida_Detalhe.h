#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::ui {
class CampoPesquisa;
class DBEdit;
class DBRadioGroup;
class DBText;
} // namespace korva::ui

namespace korva::registries {

class TF_Unidade_Medida;

// The record window of one unit of measure, bound to the list's current row.
class TF_Unidade_Medida_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Unidade_Medida_Detalhe(TF_Unidade_Medida& lista);

    ui::DBEdit* DBEdit2; // code, upper case
    ui::DBEdit* DBEdit3; // description
    ui::DBRadioGroup* cxDBRadioGroup1;
    ui::DBEdit* DBUnidMedCte;
    QToolButton* b_unidadeCTE;
    ui::DBText* DBText1; // the CT-e unit's description

    void FormShow() override;
    void b_unidadeCTEClick();
    // Empty: no CT-e unit; unknown: cleared, with a warning.
    void DBUnidMedCteExit();

private:
    TF_Unidade_Medida& lista_;
    ui::CampoPesquisa* pesquisaCte_;
};

} // namespace korva::registries
