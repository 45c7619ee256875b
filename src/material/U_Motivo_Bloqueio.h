#pragma once

#include "framework/C_Filter.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::db {
class Database;
}

namespace korva::ui {
class CampoPesquisaLivre;
}

namespace korva::material {

// Asks the reason for blocking ("B") or unblocking ("D") an item: an active
// reason of that kind, typed or searched.
class TF_Motivo_Bloqueio : public ui::TFilter {
    Q_OBJECT
public:
    TF_Motivo_Bloqueio(db::Database& database, const QString& tipoMotivo,
                       QWidget* parent = nullptr);

    QLineEdit* edtMotivo;
    QToolButton* btnMotivo;
    QLabel* txtMotivo;
    const QString tipoMotivo;

    // The chosen reason; 0 when none.
    double motivo() const;

    void B_OKClick() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::CampoPesquisaLivre* campo_;
};

} // namespace korva::material
