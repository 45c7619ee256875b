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

class TF_Identificacao_Detalhe;

// The identifications: how the materials of each are bought.
class TF_Identificacao : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Identificacao(db::Database& database, QWidget* owner = nullptr);
    ~TF_Identificacao() override;

    ui::DBGrid* DBGrid1;
    db::Query* Q_Identificacao;
    db::DataSource* DS_Identificacao;
    db::UpdateSql Upd_Identificacao;
    TF_Identificacao_Detalhe* F_Identificacao_Detalhe = nullptr;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The code the server gives a new identification; nothing ticked.
    void Q_IdentificacaoAfterInsert(db::Query& q);
    // The grid's "SIM"/"NÃO" follow the boxes without reading the table again.
    void Q_IdentificacaoBeforePost(db::Query& q);

private:
    db::Database& database_;
};

// The cadastre button beside an identification code: the list, modally.
void abreCadastroIdentificacao(db::Database& database, QWidget* pai);

} // namespace korva::registries
