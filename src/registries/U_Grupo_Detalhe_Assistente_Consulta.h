#pragma once

#include "framework/C_Filter.h"

class QToolButton;

namespace korva::db {
class DataSource;
class Database;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
}

namespace korva::registries {

enum TOperState { opEmpenho = 0, opObjetoCusto = 1 };

// Picks empenhos or cost objects for the wizard: the chosen codes come back
// joined with "," in Seq_Consulta.
class TF_Grupo_Detalhe_Assistente_Consulta : public ui::TFilter {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Assistente_Consulta(db::Database& database, TOperState estado,
                                         QWidget* owner = nullptr);

    TOperState OperState;
    QString Seq_Consulta;
    ui::DBGrid* DBGrid1;
    db::Query* Q_Consulta;
    QToolButton* B_SelecionaTudo;

    void B_OKClick() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool aberta_ = false;
};

} // namespace korva::registries
