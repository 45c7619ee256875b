#pragma once

#include "db/Query.h"
#include "framework/C_EntryGrid2.h"

class QRadioButton;
class QToolButton;

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
class SeletorRadio;
} // namespace korva::ui

namespace korva::registries {

class TF_Grupo_Detalhe;

// What the group's windows share while one group is edited: the list sets the
// operation, the record window's save reads it. It lives in the list window,
// so two lists open at once never mix their groups.
struct EstadoGrupo {
    QString Tipo_Operacao = QStringLiteral("N"); // "I" new, "U" changed, "N" closed
    QString EnviaWebHooks = QStringLiteral("N"); // "S": the next save is announced
};

// The registry of material groups, active or deactivated. The group row is
// edited by the record window but lives in Q_Grupo, so the group's rules are
// this window's query events.
class TF_Grupo : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo(db::Database& database, QWidget* owner = nullptr);
    ~TF_Grupo() override;

    // Components.
    QToolButton* b_permissao;
    QRadioButton* RB_Ativo;
    QRadioButton* RB_Inativo;
    ui::DBGrid* DBGrid1;
    db::Query* Q_Grupo;
    db::DataSource* DS_Grupo;
    db::UpdateSql Upd_Grupo;

    // State.
    EstadoGrupo Estado;
    TF_Grupo_Detalhe* F_Grupo_Detalhe = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void b_permissaoClick();

    // The group rules on Q_Grupo.
    void Q_GrupoBeforeOpen(db::Query& q);
    void Q_GrupoAfterOpen(db::Query& q);
    void Q_GrupoAfterInsert(db::Query& q);
    void Q_GrupoBeforePost(db::Query& q);

    // The highest group code of the row's family plus 1 (0 for a family
    // without groups), written into CODIGO_GRUPO.
    void propoeCodigoGrupo(db::Query& q);
    // The same when the row's family is not the one the code was proposed
    // for: a code typed over the proposal stays however often the family is
    // left without being changed.
    void propoeCodigoSeOutraFamilia(db::Query& q);

    db::Database& database() const { return database_; }

private:
    db::Database& database_;
    ui::SeletorRadio* seletorSituacao_ = nullptr;
    QVariant familiaProposta_; // the family of the last proposed code

    void montaConsulta();
    void montaGrade();
    void montaSituacao();
    void aplicaColunasDaConfiguracao();
    void resolveContaEstoque(db::Query& q);
};

} // namespace korva::registries
