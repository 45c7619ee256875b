#pragma once

#include "db/Query.h"
#include "framework/C_EntryGrid2.h"

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
}

namespace korva::registries {

class TF_Marca_Detalhe;

// The brands registry; the new brand's code is proposed on Q_Marca's insert.
class TF_Marca : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Marca(db::Database& database, QWidget* owner = nullptr);
    ~TF_Marca() override;

    ui::DBGrid* DBGrid1;
    db::Query* Q_Marca;
    db::DataSource* DS_Marca;
    db::UpdateSql Upd_Marca;
    TF_Marca_Detalhe* F_Marca_Detalhe = nullptr;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The highest code plus 1 (1 in an empty table).
    void Q_MarcaAfterInsert(db::Query& q);

private:
    db::Database& database_;
};

// The cadastre button beside a brand code: the list, modally.
void abreCadastroMarca(db::Database& database, QWidget* pai);

} // namespace korva::registries
