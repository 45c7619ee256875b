#pragma once

#include "framework/C_DetailGrid5.h"

class QToolButton;

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Grupo_Detalhe;

// The transfer parameters of one company for the group: the outgoing order
// category and the carrier. Its own save writes the row; the rules are the
// group window's (Q_Transferencia).
class TF_Grupo_Detalhe_Transferencia : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe_Transferencia(TF_Grupo_Detalhe& grupo);

    ui::DBEdit* DBEdit1; // company
    QToolButton* SpeedButton4;
    ui::DBEdit* DBEdit2; // category
    QToolButton* SpeedButton2;
    ui::DBEdit* DBEdit3; // carrier
    QToolButton* SpeedButton3;

    void FormShow() override;

private:
    TF_Grupo_Detalhe& grupo_;

    void ligaPesquisas();
};

} // namespace korva::registries
