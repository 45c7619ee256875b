#pragma once

#include "db/Query.h"
#include "framework/C_EntryGrid2.h"

#include <QVariant>

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
} // namespace korva::ui

namespace korva::registries {

class TF_Familia_Detalhe;

// What the family's windows share while one family is edited: the list sets
// the operation, the record window's save reads it.
struct EstadoFamilia {
    QString Tipo_Operacao = QStringLiteral("N"); // "I" new, "U" changed, "N" closed
    QString EnviaWebHooks = QStringLiteral("N"); // "S": the next save is announced
};

// The registry of families. The family row is edited by the record window
// but lives in Q_Familia, so the family's rules are this window's query events.
class TF_Familia : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Familia(db::Database& database, QWidget* owner = nullptr);
    ~TF_Familia() override;

    // Components.
    ui::DBGrid* DBGrid1;
    db::Query* Q_Familia;
    db::DataSource* DS_Familia;
    db::UpdateSql Upd_Familia;

    // State.
    EstadoFamilia Estado;
    TF_Familia_Detalhe* F_Familia_Detalhe = nullptr;

    void FormCreate() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

    // The family rules on Q_Familia.
    void Q_FamiliaAfterInsert(db::Query& q);
    void Q_FamiliaBeforePost(db::Query& q);

    // Opens the family for completing its basic data when any of it is
    // missing; shows nothing for a complete or unknown family. Never raises.
    void ValidarAbrirModoEdicao(const QVariant& codigoFamilia);

    db::Database& database() const { return database_; }

private:
    db::Database& database_;

    void montaConsulta();
    void montaGrade();
    void exigeDadosBasicos(db::Query& q);
    bool faltamDadosBasicos(db::Query& q) const;
};

// The family registry run modally over `pai` (the material window's cadastre
// button), released when it closes.
void abreCadastroFamilia(db::Database& database, QWidget* pai);

} // namespace korva::registries
