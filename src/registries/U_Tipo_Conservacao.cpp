/*
 * Preservation-type list. Q_Tipo_Conservacao selects the id and description from
 * KORVA_VEN.TIPO_CONSERVACAO inside a subquery, ordered by id, and writes through
 * UPD_Tipo_Conservacao. FormCreate sets the main table and creates the detail window that the
 * buttons drive. FormShow reopens the query each time the window shows. A new row takes its id
 * from the KORVA_VEN.SQ_ID_TIPO_CONSERVACAO sequence, and no statement ever changes the id
 * afterwards.
 */
#include "U_Tipo_Conservacao.h"

#include "U_Tipo_Conservacao_Detalhe.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "module/U_Funcoes.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

const char* const SqlTipoConservacao = R"(SELECT * FROM (
SELECT ID_TIPO_CONSERVACAO, DESCRICAO
  FROM KORVA_VEN.TIPO_CONSERVACAO
) T
/* Clausula ORDER BY */
 ORDER BY ID_TIPO_CONSERVACAO)";

} // namespace

TF_Tipo_Conservacao::TF_Tipo_Conservacao(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Tipo_Conservacao"));
    setWindowTitle(QStringLiteral("Tipo Conservação"));

    Q_Tipo_Conservacao = new db::Query(&database_, this);
    Q_Tipo_Conservacao->setObjectName(QStringLiteral("Q_Tipo_Conservacao"));
    Q_Tipo_Conservacao->setSql(QString::fromUtf8(SqlTipoConservacao));
    Q_Tipo_Conservacao->orderKey = {QStringLiteral("ID_TIPO_CONSERVACAO")};
    UPD_Tipo_Conservacao.insertSql = {
        QStringLiteral("INSERT INTO KORVA_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO)"),
        QStringLiteral("VALUES (:ID_TIPO_CONSERVACAO, :DESCRICAO)")};
    // Only DESCRICAO is updated; the row is found by its old id.
    UPD_Tipo_Conservacao.modifySql = {
        QStringLiteral("UPDATE KORVA_VEN.TIPO_CONSERVACAO"),
        QStringLiteral("   SET DESCRICAO = :DESCRICAO"),
        QStringLiteral(" WHERE ID_TIPO_CONSERVACAO = :OLD_ID_TIPO_CONSERVACAO")};
    // The delete also requires the old description. If the stored description differs from the one
    // read, the WHERE matches no row.
    UPD_Tipo_Conservacao.deleteSql = {
        QStringLiteral("DELETE FROM KORVA_VEN.TIPO_CONSERVACAO"),
        QStringLiteral(" WHERE ID_TIPO_CONSERVACAO = :OLD_ID_TIPO_CONSERVACAO"),
        QStringLiteral("   AND DESCRICAO = :OLD_DESCRICAO")};
    Q_Tipo_Conservacao->updateObject = &UPD_Tipo_Conservacao;
    Q_Tipo_Conservacao->afterInsert = [this](db::Query& q) { Q_Tipo_ConservacaoAfterInsert(q); };
    DS_Tipo_Conservacao = new db::DataSource(Q_Tipo_Conservacao, this);
    DS_Tipo_Conservacao->setObjectName(QStringLiteral("DS_Tipo_Conservacao"));

    F_Tipo_Conservacao = new DBGrid(Corpo, QStringLiteral("F_Tipo_Conservacao"));
    F_Tipo_Conservacao->setDataSource(DS_Tipo_Conservacao);
    F_Tipo_Conservacao->defineColunas(
        {{.campo = QStringLiteral("ID_TIPO_CONSERVACAO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 260}});
    ligaGrade(F_Tipo_Conservacao);
    (new QVBoxLayout(Corpo))->addWidget(F_Tipo_Conservacao);
    // The grid is also made the base window's Grid.
    Grid = F_Tipo_Conservacao;
    resize(480, 400);
}

TF_Tipo_Conservacao::~TF_Tipo_Conservacao() = default;

void TF_Tipo_Conservacao::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Tipo_Conservacao;
    F_Tipo_Conservacao_Detalhe = cria<TF_Tipo_Conservacao_Detalhe>(*this);
}

// Types are kept elsewhere too: every showing reads them afresh.
void TF_Tipo_Conservacao::FormShow() {
    // The base show runs first. Closing before opening makes an already open query read the table
    // again instead of keeping its old rows.
    TF_EntryGrid2::FormShow();
    Q_Tipo_Conservacao->close();
    Q_Tipo_Conservacao->open();
}

void TF_Tipo_Conservacao::B_NovoClick() {
    F_Tipo_Conservacao_Detalhe->NovoRegistro(*Q_Tipo_Conservacao);
}

void TF_Tipo_Conservacao::B_AlteraClick() {
    F_Tipo_Conservacao_Detalhe->AlteraRegistro(*Q_Tipo_Conservacao);
}

void TF_Tipo_Conservacao::B_ExcluiClick() {
    F_Tipo_Conservacao_Detalhe->ExcluiRegistro(*Q_Tipo_Conservacao);
}

// The id is set as soon as the row is inserted, before any description is typed. The detail window
// has no id edit, so this is the only place the id is set.
void TF_Tipo_Conservacao::Q_Tipo_ConservacaoAfterInsert(db::Query& q) {
    q.fieldByName(QStringLiteral("ID_TIPO_CONSERVACAO"))
        .setValue(module::ProximoSequencial(database_,
                                            QStringLiteral("KORVA_VEN.SQ_ID_TIPO_CONSERVACAO")));
}

// Opens the list modally, owned by pai.
void abreCadastroTipoConservacao(db::Database& database, QWidget* pai) {
    abreModal<TF_Tipo_Conservacao>(database, pai);
}

} // namespace korva::registries
