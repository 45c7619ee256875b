/*
 * Lists the identifications of KORVA_MAT.IDENTIFICACAO in a grid and edits them through a record
 * window. The constructor builds one query with its insert, update and delete SQL, a data source
 * over it, and the grid. FormCreate then makes that query the main table and creates
 * TF_Identificacao_Detalhe, and the three tool-bar buttons hand the query to it. After an insert,
 * a new row gets its code from the server and zeroed flags. Before each post, the two SIM/NÃO text
 * columns are recomputed from the flag columns.
 */
#include "U_Identificacao.h"

#include "U_Identificacao_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// COMPRA and CONFIRMA come out both as their stored values and as the SIM/NÃO texts the grid
// shows. Here any value other than 1, null included, reads 'NÃO'.
const char* const SqlIdentificacao =
    R"(SELECT I.*,
       CASE I.COMPRA WHEN 1 THEN 'SIM' ELSE 'NÃO' END EFETUAR_COMPRA,
       CASE I.CONFIRMA WHEN 1 THEN 'SIM' ELSE 'NÃO' END CONFIRMAR_USUARIO
  FROM KORVA_MAT.IDENTIFICACAO I
/* Clausula ORDER BY */
 ORDER BY CODIGO_IDENTIFICACAO)";

// Gets a field of q by a Latin-1 name. The two query events below use it to read and set the
// current row's fields.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// "SIM" for 1, "NÃO" for 0; any other value leaves the text as it was.
void simOuNao(db::Field& marcado, db::Field& texto) {
    // Null is tested first, so a flag that was never set also leaves the text unchanged.
    if (marcado.isNull()) return;
    if (marcado.asFloat() == 0)
        texto.setValue(QStringLiteral("NÃO"));
    else if (marcado.asFloat() == 1)
        texto.setValue(QStringLiteral("SIM"));
}

} // namespace

TF_Identificacao::TF_Identificacao(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Identificacao"));
    setWindowTitle(QStringLiteral("Identificação"));
    B_Print->setEnabled(true);

    // The query is a child of this window. Its SQL orders by code, and orderKey names the same
    // column.
    Q_Identificacao = new db::Query(&database_, this);
    Q_Identificacao->setObjectName(QStringLiteral("Q_Identificacao"));
    Q_Identificacao->setSql(QString::fromUtf8(SqlIdentificacao));
    Q_Identificacao->orderKey = {QStringLiteral("CODIGO_IDENTIFICACAO")};
    // The insert writes the five table columns only. EFETUAR_COMPRA and CONFIRMAR_USUARIO exist
    // only in the SELECT, so nothing stored refreshes them after a post.
    Upd_Identificacao.insertSql = {
        QStringLiteral("INSERT INTO KORVA_MAT.IDENTIFICACAO"),
        QStringLiteral("  (CODIGO_IDENTIFICACAO, DESCRICAO, COMPRA, CONFIRMA,"),
        QStringLiteral("   GERA_SOLICITACAO_AUTOMATICA)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:CODIGO_IDENTIFICACAO, :DESCRICAO, :COMPRA, :CONFIRMA,"),
        QStringLiteral("   :GERA_SOLICITACAO_AUTOMATICA)")};
    // The update is keyed on OLD_CODIGO_IDENTIFICACAO so that changing the code itself still finds
    // the row. For example, renaming code 5 to 7 runs the update WHERE CODIGO_IDENTIFICACAO = 5.
    Upd_Identificacao.modifySql = {
        QStringLiteral("UPDATE KORVA_MAT.IDENTIFICACAO"),
        QStringLiteral("   SET CODIGO_IDENTIFICACAO = :CODIGO_IDENTIFICACAO,"),
        QStringLiteral("       DESCRICAO = :DESCRICAO,"),
        QStringLiteral("       COMPRA = :COMPRA,"),
        QStringLiteral("       CONFIRMA = :CONFIRMA,"),
        QStringLiteral("       GERA_SOLICITACAO_AUTOMATICA = :GERA_SOLICITACAO_AUTOMATICA"),
        QStringLiteral(" WHERE CODIGO_IDENTIFICACAO = :OLD_CODIGO_IDENTIFICACAO")};
    Upd_Identificacao.deleteSql = {
        QStringLiteral("DELETE FROM KORVA_MAT.IDENTIFICACAO"),
        QStringLiteral(" WHERE CODIGO_IDENTIFICACAO = :OLD_CODIGO_IDENTIFICACAO")};
    Q_Identificacao->updateObject = &Upd_Identificacao;
    Q_Identificacao->afterInsert = [this](db::Query& q) { Q_IdentificacaoAfterInsert(q); };
    Q_Identificacao->beforePost = [this](db::Query& q) { Q_IdentificacaoBeforePost(q); };
    DS_Identificacao = new db::DataSource(Q_Identificacao, this);
    DS_Identificacao->setObjectName(QStringLiteral("DS_Identificacao"));

    // Columns are bound by field name, so each must match a column or alias of the SELECT.
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Identificacao);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_IDENTIFICACAO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 260},
         {.campo = QStringLiteral("EFETUAR_COMPRA"),
          .titulo = QStringLiteral("Efetuar Compra"),
          .alinhamento = Qt::AlignCenter},
         {.campo = QStringLiteral("CONFIRMAR_USUARIO"),
          .titulo = QStringLiteral("Necessita Aprovação Solicitação Compra"),
          .alinhamento = Qt::AlignCenter}});
    ligaGrade(DBGrid1);
    (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
    // Grid, and MainTable in FormCreate, are TF_EntryGrid2 members that this window points at its
    // own grid and query.
    Grid = DBGrid1;
    resize(760, 420);
}

TF_Identificacao::~TF_Identificacao() = default;

// The record window is created here, not in the constructor. F_Identificacao_Detalhe therefore
// stays null until FormCreate has run, and the three button handlers below dereference it.
void TF_Identificacao::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Identificacao;
    F_Identificacao_Detalhe = cria<TF_Identificacao_Detalhe>(*this);
}

void TF_Identificacao::B_NovoClick() {
    F_Identificacao_Detalhe->NovoRegistro(*Q_Identificacao);
}

void TF_Identificacao::B_AlteraClick() {
    F_Identificacao_Detalhe->AlteraRegistro(*Q_Identificacao);
}

void TF_Identificacao::B_ExcluiClick() {
    F_Identificacao_Detalhe->ExcluiRegistro(*Q_Identificacao);
}

void TF_Identificacao::Q_IdentificacaoAfterInsert(db::Query& q) {
    // Asks the server function KORVA_MAT.ULTIMA_IDENTIFICACAO() for the code of the new row.
    const QVariant codigo =
        db::Consulta(database_, {QStringLiteral(" select (KORVA_MAT.ULTIMA_IDENTIFICACAO()) "
                                                "result ")})
            .primeiroValor();
    // A null answer leaves the code empty for the user to type. The three flags start at 0, which
    // simOuNao turns into 'NÃO' at the post.
    if (!codigo.isNull()) campo(q, "CODIGO_IDENTIFICACAO").setValue(codigo);
    campo(q, "COMPRA").setValue(0);
    campo(q, "CONFIRMA").setValue(0);
    campo(q, "GERA_SOLICITACAO_AUTOMATICA").setValue(0);
}

void TF_Identificacao::Q_IdentificacaoBeforePost(db::Query& q) {
    // For example, COMPRA 1 and CONFIRMA 0 give EFETUAR_COMPRA 'SIM' and CONFIRMAR_USUARIO 'NÃO'
    // in the row being saved.
    simOuNao(campo(q, "COMPRA"), campo(q, "EFETUAR_COMPRA"));
    simOuNao(campo(q, "CONFIRMA"), campo(q, "CONFIRMAR_USUARIO"));
}

void abreCadastroIdentificacao(db::Database& database, QWidget* pai) {
    abreModal<TF_Identificacao>(database, pai);
}

} // namespace korva::registries
