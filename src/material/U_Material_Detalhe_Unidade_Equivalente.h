#pragma once

#include "framework/C_DetailGrid2.h"

class QLabel;
class QToolButton;

namespace korva::db {
class DataSource;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBEdit;
class DBRadioGroup;
class DBText;
} // namespace korva::ui

namespace korva::material {

// "1 CX = 12 UN": how one unit of the pair converts into the other. Method
// 'E' (the row's unit is the smaller one) reads from the item's main unit;
// 'A' or none reads from the row's unit.
QString textoProporcao(const QString& metodo, const QString& unidade, const QVariant& fator,
                       const QString& principal);

// Another unit the item is counted in, with its factor: edits a row of the
// item window's equivalent units.
class TF_Material_Detalhe_Unidade_Equivalente : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `fonte`: the item window's equivalent units; `material`: the item's row.
    TF_Material_Detalhe_Unidade_Equivalente(QWidget* owner, db::DataSource* fonte,
                                            db::Query& material);

    ui::DBEdit* DBEdit11; // unit
    QToolButton* b_unidade;
    ui::DBText* DBText8;
    ui::DBEdit* DBEdit1; // factor
    ui::DBRadioGroup* AdrockDBRadioGroup4;
    QLabel* lbResultado;

    void FormShow() override;
    // Writes the proportion of the row as it stands.
    void mostraProporcao();

private:
    db::Query& material_;
};

} // namespace korva::material
