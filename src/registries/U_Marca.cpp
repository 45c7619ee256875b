/*
 * Brands list window. Q_Marca reads the KORVA_MAT.V_MARCA view ordered by code, but Upd_Marca
 * writes to the KORVA_MAT.MARCA table. FormCreate makes Q_Marca the main table and creates the
 * detail window; the New, Change and Delete buttons hand Q_Marca to that window, so FormCreate
 * must run before any button is used. A new row gets its code in Q_MarcaAfterInsert.
 */
#include "U_Marca.h"

#include "U_Marca_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

TF_Marca::TF_Marca(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Marca"));
    setWindowTitle(QStringLiteral("Marcas"));
    B_Print->setEnabled(true);

    Q_Marca = new db::Query(&database_, this);
    Q_Marca->setObjectName(QStringLiteral("Q_Marca"));
    Q_Marca->setSql(QStringLiteral("SELECT * FROM KORVA_MAT.V_MARCA\n"
                                   "/* Clausula ORDER BY */\n"
                                   " ORDER BY CODIGO_MARCA"));
    Q_Marca->orderKey = {QStringLiteral("CODIGO_MARCA")};
    // Because the update sets CODIGO_MARCA and finds the row by OLD_CODIGO_MARCA, the code itself
    // can be edited.
    Upd_Marca.insertSql = {QStringLiteral("INSERT INTO KORVA_MAT.MARCA (CODIGO_MARCA, DESCRICAO)"),
                           QStringLiteral("VALUES (:CODIGO_MARCA, :DESCRICAO)")};
    Upd_Marca.modifySql = {QStringLiteral("UPDATE KORVA_MAT.MARCA"),
                           QStringLiteral("   SET CODIGO_MARCA = :CODIGO_MARCA,"),
                           QStringLiteral("       DESCRICAO = :DESCRICAO"),
                           QStringLiteral(" WHERE CODIGO_MARCA = :OLD_CODIGO_MARCA")};
    Upd_Marca.deleteSql = {QStringLiteral("DELETE FROM KORVA_MAT.MARCA"),
                           QStringLiteral(" WHERE CODIGO_MARCA = :OLD_CODIGO_MARCA")};
    Q_Marca->updateObject = &Upd_Marca;
    Q_Marca->afterInsert = [this](db::Query& q) { Q_MarcaAfterInsert(q); };
    DS_Marca = new db::DataSource(Q_Marca, this);
    DS_Marca->setObjectName(QStringLiteral("DS_Marca"));

    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Marca);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_MARCA"), .titulo = QStringLiteral("Marca")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 300}});
    ligaGrade(DBGrid1);
    (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
    Grid = DBGrid1;
    resize(520, 420);
}

TF_Marca::~TF_Marca() = default;

void TF_Marca::FormCreate() {
    TF_EntryGrid2::FormCreate();
    // Set after the base FormCreate, and before the detail window is built from this list.
    MainTable = Q_Marca;
    F_Marca_Detalhe = cria<TF_Marca_Detalhe>(*this);
}

void TF_Marca::B_NovoClick() {
    F_Marca_Detalhe->NovoRegistro(*Q_Marca);
}

void TF_Marca::B_AlteraClick() {
    F_Marca_Detalhe->AlteraRegistro(*Q_Marca);
}

void TF_Marca::B_ExcluiClick() {
    F_Marca_Detalhe->ExcluiRegistro(*Q_Marca);
}

// Lower free codes are not reused: the next brand follows the highest one.
void TF_Marca::Q_MarcaAfterInsert(db::Query& q) {
    // MAX runs on the table, not the view. COALESCE turns an empty table into 0, so the first
    // brand gets 1; with codes 1, 2 and 7 the next one is 8.
    const QVariant maior =
        db::Consulta(database_, {QStringLiteral("SELECT COALESCE(MAX(CODIGO_MARCA),0) CODIGO "
                                                "FROM KORVA_MAT.Marca ")})
            .primeiroValor();
    // The value is stored as a double, maximum plus one.
    q.fieldByName(QStringLiteral("CODIGO_MARCA")).setValue(maior.toDouble() + 1);
}

void abreCadastroMarca(db::Database& database, QWidget* pai) {
    abreModal<TF_Marca>(database, pai);
}

} // namespace korva::registries
