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

class TF_Unidade_Medida_Detalhe;

// The units of measure. The unit's rules are Q_Unidade_Medida's events, so a
// save through the record window and one driven on the query check alike.
class TF_Unidade_Medida : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Unidade_Medida(db::Database& database, QWidget* owner = nullptr);
    ~TF_Unidade_Medida() override;

    ui::DBGrid* DBGrid1;
    db::Query* Q_Unidade_Medida;
    db::DataSource* DS_Unidade_Medida;
    db::UpdateSql Upd_Unidade_Medida;
    TF_Unidade_Medida_Detalhe* F_Unidade_Medida_Detalhe = nullptr;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    void Q_Unidade_MedidaAfterInsert(db::Query& q);
    // Upper-case code; a CT-e unit linked to no other unit.
    void Q_Unidade_MedidaBeforePost(db::Query& q);

    db::Database& database() const { return database_; }

private:
    void verificaUnidadeCte(db::Query& q);

    db::Database& database_;
};

// The cadastre button beside a unit code: the list, modally.
void abreCadastroUnidadeMedida(db::Database& database, QWidget* pai);

} // namespace korva::registries
