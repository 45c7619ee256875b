#pragma once

#include "db/Query.h"
#include "framework/C_EntryGrid2.h"

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
} // namespace korva::ui

namespace korva::registries {

class TF_Linha_Detalhe;

// What the budget account check found for an account number: the sums over
// the accounts of that number (their ids are IN-list key 0 afterwards).
struct ContasDoOrcamento {
    double possuiCentroCusto = 0;
    double possuiObjetoCusto = 0;
};

// The registry of product lines. The line row is edited by the record window
// but lives in Q_Linha, so the line's save rules are this window's query
// events.
class TF_Linha : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Linha(db::Database& database, QWidget* owner = nullptr);
    ~TF_Linha() override;

    // Components.
    ui::DBGrid* DBGrid1;
    db::Query* Q_Linha;
    db::DataSource* DS_Linha;
    db::UpdateSql Upd_Linha;

    // State: read at each show; the record window reads it from here.
    int plano_contas_unificado = 0;
    TF_Linha_Detalhe* F_Linha_Detalhe = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The line rules on Q_Linha.
    void Q_LinhaAfterOpen(db::Query& q);
    void Q_LinhaAfterInsert(db::Query& q);
    void Q_LinhaBeforePost(db::Query& q);

    // Q_ContaContabil for the budget account number: stores the accounts of
    // that number under IN-list key 0 of this session and gives the sums.
    ContasDoOrcamento verificaContaOrcamento(const QVariant& numeroConta);

    bool planoUnificado() const { return plano_contas_unificado == 1; }
    db::Database& database() const { return database_; }

private:
    db::Database& database_;

    void montaConsulta();
    void montaGrade();
    void verificaContaContabil(db::Query& q, const char* campo, const QString& invalidaUnificado,
                               const QString& invalidaEmpenho);
    void verificaObjetoCusto(db::Query& q);
    bool contaUnificadaValida(const QVariant& codigo);
};

// Opens the line registry modally over `pai` (the registry buttons beside a
// line code).
void abreCadastroLinha(db::Database& database, QWidget* pai);

} // namespace korva::registries
