#pragma once

#include "framework/C_DetailGrid2.h"

class QToolButton;

namespace korva::db {
class DataSource;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBCheckBox;
class DBEdit;
class DBText;
} // namespace korva::ui

namespace korva::material {

// One purchase unit of the item and its factor: edits a row of the item
// window's conversion list. On the row of the item's own unit only "Padrão"
// can change.
class TF_Material_Detalhe_Conversao_Unidade : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `fonte`: the item window's conversions; `material`: the item's row.
    TF_Material_Detalhe_Conversao_Unidade(QWidget* owner, db::DataSource* fonte,
                                          db::Query& material);

    ui::DBEdit* DBEdit11; // unit
    QToolButton* b_unidade;
    ui::DBText* DBText8;
    ui::DBEdit* DBEdit1; // factor
    ui::DBCheckBox* DBCheckBox1;

    void FormShow() override;
    void validaGravacao() override;

private:
    db::Query& material_;

    void habilitaUnidade();
    // At most one default unit per item.
    void verificaOutroPadrao();
};

} // namespace korva::material
