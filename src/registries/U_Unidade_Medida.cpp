/*
 * Unit-of-measure list. Q_Unidade_Medida reads KORVA_MAT.UNIDADE_MEDIDA, joined to the CT-e unit
 * view for the CT-e description, but Upd_Unidade_Medida writes only the table's four columns, so
 * DESCRICAO_UNIDADE_CTE is never saved. FormCreate sets the main table and creates the detail
 * window that the buttons drive. A new row starts with FATOR "D". Before each post the code is
 * upper-cased, and if a CT-e unit is linked, verificaUnidadeCte stops the post when another unit
 * already holds that CT-e unit.
 */
#include "U_Unidade_Medida.h"

#include "U_Unidade_Medida_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// The LEFT JOIN keeps units with no CT-e unit; for them DESCRICAO_UNIDADE_CTE comes back null.
const char* const SqlUnidadeMedida =
    R"(SELECT U.*, CT.DESCRICAO DESCRICAO_UNIDADE_CTE
  FROM KORVA_MAT.UNIDADE_MEDIDA U
  LEFT JOIN KORVA_FIS.V_CTE_UNIDADE_MEDIDA CT
    ON U.UNIDADE_MEDIDA_CTE = CT.CODIGO_UNIDADE_MEDIDA
/* Clausula ORDER BY */
 ORDER BY CODIGO_UNIDADE_MEDIDA)";

// Looks up a field by a Latin-1 name, which shortens the many field reads below.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

} // namespace

TF_Unidade_Medida::TF_Unidade_Medida(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Unidade_Medida"));
    setWindowTitle(QStringLiteral("Unidade de Medida"));
    B_Print->setEnabled(true);

    Q_Unidade_Medida = new db::Query(&database_, this);
    Q_Unidade_Medida->setObjectName(QStringLiteral("Q_Unidade_Medida"));
    Q_Unidade_Medida->setSql(QString::fromUtf8(SqlUnidadeMedida));
    Q_Unidade_Medida->orderKey = {QStringLiteral("CODIGO_UNIDADE_MEDIDA")};
    // Located by the old code, so the code itself may change.
    Upd_Unidade_Medida.insertSql = {
        QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA"),
        QStringLiteral("  (CODIGO_UNIDADE_MEDIDA, DESCRICAO, FATOR, UNIDADE_MEDIDA_CTE)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO, :FATOR, :UNIDADE_MEDIDA_CTE)")};
    Upd_Unidade_Medida.modifySql = {
        QStringLiteral("UPDATE KORVA_MAT.UNIDADE_MEDIDA"),
        QStringLiteral("   SET CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("       DESCRICAO = :DESCRICAO,"),
        QStringLiteral("       FATOR = :FATOR,"),
        QStringLiteral("       UNIDADE_MEDIDA_CTE = :UNIDADE_MEDIDA_CTE"),
        QStringLiteral(" WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA")};
    // The delete is also found by the old code, so a row whose code was edited but not saved is
    // still found.
    Upd_Unidade_Medida.deleteSql = {
        QStringLiteral("DELETE FROM KORVA_MAT.UNIDADE_MEDIDA"),
        QStringLiteral(" WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA")};
    Q_Unidade_Medida->updateObject = &Upd_Unidade_Medida;
    Q_Unidade_Medida->afterInsert = [this](db::Query& q) { Q_Unidade_MedidaAfterInsert(q); };
    // The beforePost hook applies to both inserts and changes.
    Q_Unidade_Medida->beforePost = [this](db::Query& q) { Q_Unidade_MedidaBeforePost(q); };
    DS_Unidade_Medida = new db::DataSource(Q_Unidade_Medida, this);
    DS_Unidade_Medida->setObjectName(QStringLiteral("DS_Unidade_Medida"));

    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Unidade_Medida);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_UNIDADE_MEDIDA"), .titulo = QStringLiteral("Sigla")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 300}});
    ligaGrade(DBGrid1);
    (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
    Grid = DBGrid1;
    resize(520, 420);
}

TF_Unidade_Medida::~TF_Unidade_Medida() = default;

void TF_Unidade_Medida::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Unidade_Medida;
    F_Unidade_Medida_Detalhe = cria<TF_Unidade_Medida_Detalhe>(*this);
}

void TF_Unidade_Medida::B_NovoClick() {
    F_Unidade_Medida_Detalhe->NovoRegistro(*Q_Unidade_Medida);
}

void TF_Unidade_Medida::B_AlteraClick() {
    F_Unidade_Medida_Detalhe->AlteraRegistro(*Q_Unidade_Medida);
}

void TF_Unidade_Medida::B_ExcluiClick() {
    F_Unidade_Medida_Detalhe->ExcluiRegistro(*Q_Unidade_Medida);
}

void TF_Unidade_Medida::Q_Unidade_MedidaAfterInsert(db::Query& q) {
    // FATOR is the only default a new unit gets; the code and description are left empty.
    campo(q, "FATOR").setValue(QStringLiteral("D"));
}

void TF_Unidade_Medida::Q_Unidade_MedidaBeforePost(db::Query& q) {
    db::Field& codigo = campo(q, "CODIGO_UNIDADE_MEDIDA");
    // The code is upper-cased before the check, so the check compares the code as it will be
    // stored: "kg" is bound as "KG". A null code is left as it is.
    if (!codigo.isNull()) codigo.setValue(codigo.asString().toUpper());
    // With no CT-e unit linked there is nothing to check, and the post goes ahead.
    if (!campo(q, "UNIDADE_MEDIDA_CTE").isNull()) verificaUnidadeCte(q);
}

// One unit of measure per CT-e unit: the unit already linked is named.
void TF_Unidade_Medida::verificaUnidadeCte(db::Query& q) {
    // Finds every unit linked to the same CT-e unit whose code differs from the code about to be
    // saved.
    db::Consulta outra(database_,
                       {QStringLiteral(" SELECT T.* "),
                        QStringLiteral("   FROM KORVA_MAT.UNIDADE_MEDIDA T "),
                        QStringLiteral("  WHERE UNIDADE_MEDIDA_CTE = :UNIDADE_MEDIDA_CTE "),
                        QStringLiteral("    AND CODIGO_UNIDADE_MEDIDA <> "
                                       ":CODIGO_UNIDADE_MEDIDA ")});
    outra.bind(QStringLiteral("UNIDADE_MEDIDA_CTE"), campo(q, "UNIDADE_MEDIDA_CTE").asString());
    outra.bind(QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
               campo(q, "CODIGO_UNIDADE_MEDIDA").asString());
    outra->open();
    // A unit whose code is being changed still has its old row: that is itself.
    const QVariant codigoAntigo = campo(q, "CODIGO_UNIDADE_MEDIDA").oldValue();
    // Skips the row that is this unit under its old code. Example: "CX" is renamed to "CAIXA". The
    // table still has "CX" with the same CT-e unit, so the query returns "CX"; it equals the old
    // value and is skipped, and eof is reached. When the old value is null, the first row found
    // stops the loop.
    for (outra->first(); !outra->eof(); outra->next())
        if (codigoAntigo.isNull() ||
            outra->fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString() !=
                codigoAntigo.toString())
            break;
    // Reaching eof means no other unit holds this CT-e unit, so the post goes ahead.
    if (outra->eof()) return;
    const QString aspas = QStringLiteral("\"");
    // The warning names the conflicting unit from the row where the loop stopped, as
    // code-description in quotes.
    advertencia(QStringLiteral("Operação Não Permitida! A Unidade de Medida ") + aspas +
                outra->fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString() +
                QStringLiteral("-") + outra->fieldByName(QStringLiteral("DESCRICAO")).asString() +
                aspas + QStringLiteral(" já está vinculada a esta Unidade de Medida CTe.") +
                QStringLiteral("\r\n") +
                QStringLiteral("Somente é permitido vincular a Unidade de Medida de CTe a apenas "
                               "uma Unidade de Medida!"));
    // Throwing out of the beforePost hook ends the post attempt after the warning has been shown.
    throw db::SilentAbort();
}

// Opens the list modally, owned by pai.
void abreCadastroUnidadeMedida(db::Database& database, QWidget* pai) {
    abreModal<TF_Unidade_Medida>(database, pai);
}

} // namespace korva::registries
