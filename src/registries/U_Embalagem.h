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

class TF_Embalagem_Detalhe;

// The packings of shipping and their weights.
class TF_Embalagem : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Embalagem(db::Database& database, QWidget* owner = nullptr);
    ~TF_Embalagem() override;

    ui::DBGrid* DBGrid1;
    db::Query* Q_Embalagem;
    db::DataSource* DS_Embalagem;
    db::UpdateSql Upd_Embalagem;
    TF_Embalagem_Detalhe* F_Embalagem_Detalhe = nullptr;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    void Q_EmbalagemAfterOpen(db::Query& q);
    // The id from the sequence; no weights, no plastic wrapping.
    void Q_EmbalagemAfterInsert(db::Query& q);

private:
    db::Database& database_;
};

// The cadastre button beside a packing: the list, modally.
void abreCadastroEmbalagem(db::Database& database, QWidget* pai);

} // namespace korva::registries
