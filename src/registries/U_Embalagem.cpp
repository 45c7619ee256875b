/*
 * Builds the packing list window: a query over KORVA_VEN.EMBALAGEM with its insert, update and
 * delete statements, and a grid whose data source does not start edits. The toolbar's Novo, Altera
 * and Exclui hand the list's query to the record window made in FormCreate, which edits the
 * current row. The query's afterOpen hook sets the weights' display formats, and its afterInsert
 * hook gives a new row its id and zeros.
 */
#include "U_Embalagem.h"

#include "U_Embalagem_Detalhe.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"
#include "module/U_Funcoes.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// Looks a field up by its ASCII name, so the hooks can pass plain literals.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

} // namespace

TF_Embalagem::TF_Embalagem(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Embalagem"));
    setWindowTitle(QStringLiteral("Embalagem"));
    B_Print->setEnabled(true);

    Q_Embalagem = new db::Query(&database_, this);
    Q_Embalagem->setObjectName(QStringLiteral("Q_Embalagem"));
    Q_Embalagem->setSql(QStringLiteral("SELECT /*PRG #1617*/ * FROM KORVA_VEN.EMBALAGEM\n"
                                       "/* Clausula ORDER BY */\n"
                                       " ORDER BY ID_EMBALAGEM"));
    Q_Embalagem->orderKey = {QStringLiteral("ID_EMBALAGEM")};
    Upd_Embalagem.insertSql = {
        QStringLiteral("INSERT /*PRG #1617*/ INTO KORVA_VEN.EMBALAGEM"),
        QStringLiteral("  (ID_EMBALAGEM, DESCRICAO, PESO, UTILIZA_EMBALAGEM_PLASTICA,"),
        QStringLiteral("   PESO_EMBALAGEM_PLASTICA, TIPO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_EMBALAGEM, :DESCRICAO, :PESO, :UTILIZA_EMBALAGEM_PLASTICA,"),
        QStringLiteral("   :PESO_EMBALAGEM_PLASTICA, :TIPO)")};
    // SET writes ID_EMBALAGEM while WHERE uses OLD_ID_EMBALAGEM, so a row whose id was changed is
    // still found by the id it was read with.
    Upd_Embalagem.modifySql = {
        QStringLiteral("UPDATE /*PRG #1617*/ KORVA_VEN.EMBALAGEM"),
        QStringLiteral("   SET ID_EMBALAGEM = :ID_EMBALAGEM,"),
        QStringLiteral("       DESCRICAO = :DESCRICAO,"),
        QStringLiteral("       PESO = :PESO,"),
        QStringLiteral("       UTILIZA_EMBALAGEM_PLASTICA = :UTILIZA_EMBALAGEM_PLASTICA,"),
        QStringLiteral("       PESO_EMBALAGEM_PLASTICA = :PESO_EMBALAGEM_PLASTICA,"),
        QStringLiteral("       TIPO = :TIPO"),
        QStringLiteral(" WHERE ID_EMBALAGEM = :OLD_ID_EMBALAGEM")};
    Upd_Embalagem.deleteSql = {QStringLiteral("DELETE /*PRG #1617*/ FROM KORVA_VEN.EMBALAGEM"),
                               QStringLiteral(" WHERE ID_EMBALAGEM = :OLD_ID_EMBALAGEM")};
    // From here on, the query's posts and deletes run Upd_Embalagem's statements. Upd_Embalagem is
    // a member, so it lives as long as the window that owns the query.
    Q_Embalagem->updateObject = &Upd_Embalagem;
    Q_Embalagem->afterOpen = [this](db::Query& q) { Q_EmbalagemAfterOpen(q); };
    Q_Embalagem->afterInsert = [this](db::Query& q) { Q_EmbalagemAfterInsert(q); };
    DS_Embalagem = new db::DataSource(Q_Embalagem, this);
    DS_Embalagem->setObjectName(QStringLiteral("DS_Embalagem"));
    // Changed only through the record window.
    DS_Embalagem->autoEdit = false;

    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Embalagem);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("ID_EMBALAGEM"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 300},
         {.campo = QStringLiteral("PESO"),
          .titulo = QStringLiteral("Peso"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter}});
    ligaGrade(DBGrid1);
    (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
    // Grid is the base window's handle on the list's grid, set to the one built here.
    Grid = DBGrid1;
    resize(560, 420);
}

TF_Embalagem::~TF_Embalagem() = default;

void TF_Embalagem::FormCreate() {
    TF_EntryGrid2::FormCreate();
    // MainTable is set after the base FormCreate, and the record window is created only here. The
    // toolbar handlers below therefore need FormCreate to have run before any click.
    MainTable = Q_Embalagem;
    F_Embalagem_Detalhe = cria<TF_Embalagem_Detalhe>(*this);
}

void TF_Embalagem::B_NovoClick() {
    F_Embalagem_Detalhe->NovoRegistro(*Q_Embalagem);
}

void TF_Embalagem::B_AlteraClick() {
    F_Embalagem_Detalhe->AlteraRegistro(*Q_Embalagem);
}

void TF_Embalagem::B_ExcluiClick() {
    F_Embalagem_Detalhe->ExcluiRegistro(*Q_Embalagem);
}

void TF_Embalagem::Q_EmbalagemAfterOpen(db::Query& q) {
    // Both weights show three decimals, the same number of places the record window's edits use.
    campo(q, "PESO").displayFormat = QStringLiteral(",0.000");
    campo(q, "PESO_EMBALAGEM_PLASTICA").displayFormat = QStringLiteral(",0.000");
}

void TF_Embalagem::Q_EmbalagemAfterInsert(db::Query& q) {
    // The id comes from KORVA_VEN.SQ_EMBALAGEM as the row is inserted, so the record window shows
    // it before anything is typed.
    campo(q, "ID_EMBALAGEM")
        .setValue(module::ProximoSequencial(database_, QStringLiteral("KORVA_VEN.SQ_EMBALAGEM")));
    campo(q, "PESO").setValue(0);
    campo(q, "UTILIZA_EMBALAGEM_PLASTICA").setValue(0);
    campo(q, "PESO_EMBALAGEM_PLASTICA").setValue(0);
}

void abreCadastroEmbalagem(db::Database& database, QWidget* pai) {
    abreModal<TF_Embalagem>(database, pai);
}

} // namespace korva::registries
