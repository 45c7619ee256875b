#pragma once

#include "framework/C_DetailGrid2.h"

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class DBMemo;
class DBText;
} // namespace korva::ui

namespace korva::material {

// A dated note on the item: edits a row of the item window's observations.
// The server writes the date and the user.
class TF_Material_Detalhe_Observacao : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Observacao(QWidget* owner, db::DataSource* fonte);

    ui::DBText* DBText1; // id
    ui::DBMemo* DBMemo1;

    void FormShow() override;
};

} // namespace korva::material
