#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class DBText;
} // namespace korva::ui

namespace korva::material {

// The item's settings in one warehouse (storage address, unit, minimum and
// maximum, identification): edits a row of the item window's storage list.
// The warehouse is chosen only on a new row.
class TF_Detalhe_Material_Enderecamento : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `fonte`: the item window's storage rows; `material`: the item's row,
    // whose classification the window shows and changes.
    TF_Detalhe_Material_Enderecamento(QWidget* owner, db::DataSource* fonte,
                                      db::DataSource* material);

    ui::DBEdit* DBEdit1; // warehouse
    QToolButton* b_almoxarifado;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit2; // storage address
    QToolButton* b_enderecamento;
    ui::DBEdit* DBEdit11; // unit
    QToolButton* b_unidade;
    ui::DBText* DBText8;
    ui::DBEdit* DBEdit7; // minimum
    ui::DBEdit* DBEdit8; // maximum
    ui::DBCheckBox* DBCheckBox1;
    ui::DBEdit* DBEdit3; // identification
    QToolButton* b_identificacao;
    ui::DBText* DBText2;
    ui::DBRadioGroup* AdrockDBRadioGroup2;

    void FormShow() override;
    void DBEdit1Exit();
    void DBEdit2Exit();

private:
    QString sqlEnderecos() const;
};

} // namespace korva::material
