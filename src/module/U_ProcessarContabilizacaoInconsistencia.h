#pragma once

#include "framework/C_GlobalForm.h"

class QLabel;
class QPrinter;

namespace korva::db {
class Database;
class DataSource;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
}

namespace korva::module {

// Lists the inconsistencies the on-line accounting recorded for a failed
// posting of this session, and prints them.
class TF_ProcessarContabilizacaoInconsistencia : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(db::Database& database,
                                                      QWidget* owner = nullptr);

    QToolButton* B_Imprime;
    ui::DBGrid* cxGrid1;
    db::Query* Q_Inconsistencia;
    db::DataSource* DS_Inconsistencia;
    QLabel* Rodape; // "Total:" under the company column

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    // Reopens the list; true when it has rows.
    bool reabre();
    void B_ImprimeClick();
    // Prints the report on `impressora` (the default printer when none).
    void imprime(QPrinter& impressora);

private:
    db::Database& database_;
};

} // namespace korva::module
