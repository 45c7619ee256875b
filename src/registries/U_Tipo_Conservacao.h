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

class TF_Tipo_Conservacao_Detalhe;

// The preservation types of products; read afresh each time the list shows.
class TF_Tipo_Conservacao : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Tipo_Conservacao(db::Database& database, QWidget* owner = nullptr);
    ~TF_Tipo_Conservacao() override;

    ui::DBGrid* F_Tipo_Conservacao;
    db::Query* Q_Tipo_Conservacao;
    db::DataSource* DS_Tipo_Conservacao;
    db::UpdateSql UPD_Tipo_Conservacao;
    TF_Tipo_Conservacao_Detalhe* F_Tipo_Conservacao_Detalhe = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The id from the sequence.
    void Q_Tipo_ConservacaoAfterInsert(db::Query& q);

private:
    db::Database& database_;
};

// The cadastre button beside a preservation type: the list, modally.
void abreCadastroTipoConservacao(db::Database& database, QWidget* pai);

} // namespace korva::registries
