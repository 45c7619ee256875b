#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class DBEdit;
class DBLookupComboBox;
class DBText;
} // namespace korva::ui

namespace korva::material {

// A supplier's name and code for the item: edits a row of the item window's
// supplier links.
class TF_Material_Detalhe_Fornecimento : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `fonte`: the item window's supplier links; `unidades`: the main window's
    // units of measure.
    TF_Material_Detalhe_Fornecimento(QWidget* owner, db::DataSource* fonte,
                                     db::DataSource* unidades);

    ui::DBEdit* DBEdit1; // supplier
    QToolButton* b_fornecedor;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit2; // the supplier's description
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::DBEdit* DBEdit3; // manufacturer's code
    ui::DBEdit* DBEdit4;
    ui::DBEdit* DBEdit5;
    ui::DBEdit* DBEdit6;
    ui::DBEdit* DBEdit7;

    void FormShow() override;
};

} // namespace korva::material
