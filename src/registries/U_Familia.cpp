/*
 * Builds the families list: a query joining each family to the descriptions of its linked records,
 * insert and update statements generated from one column list, and the rules run on insert and
 * post. The toolbar sets Estado.Tipo_Operacao and hands the query to the record window made in
 * FormCreate. A new row gets its code and defaults. A post may demand the basic data when a
 * configuration parameter asks for it. ValidarAbrirModoEdicao reuses the same query, narrowed to
 * one family, so the record window can ask for any missing basic data.
 */
#include "U_Familia.h"

#include "U_Familia_Detalhe.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/DBGrid.h"
#include "framework/Editor.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The LEFT JOINs keep a family whose links are empty. The joined codes and descriptions are only
// read, since the write statements use only the columns of ColunasFamilia.
const char* const SqlFamilia = R"(SELECT /*PRG # 1675*/ F.*,
       A.NOME NOME_ALMOXARIFADO,
       I.DESCRICAO DESCRICAO_IDENTIFICACAO,
       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA,
       M.DESCRICAO DESCRICAO_MARCA,
       L.CODIGO_LINHA,
       L.DESCRICAO DESCRICAO_LINHA,
       G.CODIGO_GRUPO_ICMS,
       G.DESCRICAO DESCRICAO_GRUPO_ICMS,
       T.CODIGO_TIPO_EFD,
       T.DESCRICAO DESCRICAO_TIPO_ITEM_EFD
  FROM KORVA_MAT.FAMILIA F
  LEFT JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = F.CODIGO_ALMOXARIFADO
  LEFT JOIN KORVA_MAT.IDENTIFICACAO I ON I.CODIGO_IDENTIFICACAO = F.CODIGO_IDENTIFICACAO
  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = F.CODIGO_UNIDADE_MEDIDA
  LEFT JOIN KORVA_MAT.MARCA M ON M.CODIGO_MARCA = F.CODIGO_MARCA
  LEFT JOIN KORVA_VEN.LINHA L ON L.SEQUENCIAL_LINHA = F.SEQUENCIAL_LINHA
  LEFT JOIN KORVA_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = F.SEQUENCIAL_GRUPO_ICMS
  LEFT JOIN KORVA_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = F.ID_TIPO_ITEM_EFD
/* Clausula ORDER BY */
 ORDER BY CODIGO_LINHA)";

// The columns the family row writes, in the table's order.
const char* const ColunasFamilia[] = {"CODIGO_FAMILIA",
                                      "NOME",
                                      "CODIGO_IDENTIFICACAO",
                                      "CODIGO_MARCA",
                                      "CODIGO_UNIDADE_MEDIDA",
                                      "CODIGO_ALMOXARIFADO",
                                      "ID_TIPO_ITEM_EFD",
                                      "LEAD_TIME",
                                      "FORMA_COMPRA",
                                      "CLASSIFICACAO_XYZ",
                                      "APLICACAO_DIRETA",
                                      "SEQUENCIAL_LINHA",
                                      "SEQUENCIAL_GRUPO_ICMS",
                                      "ESPECIE_VOLUME",
                                      "IMPRIME_INVENTARIO",
                                      "LOTE_VALIDADE_COMPRA",
                                      "METODO_CONVERSAO_UNIDADE",
                                      "UTILIZA_PRODUTO",
                                      "OBRIGATORIO_CONTROLE_COTA",
                                      "TIPO_PRODUTO",
                                      "MARGEM_VENDA"};

// Both lists come from ColunasFamilia in the same order, e.g. (CODIGO_FAMILIA, NOME, ...) and
// (:CODIGO_FAMILIA, :NOME, ...). A column added to the array is therefore inserted and updated
// without editing any statement text.
QStringList sqlInsere() {
    QStringList colunas;
    QStringList valores;
    for (const char* c : ColunasFamilia) {
        colunas << QString::fromLatin1(c);
        valores << QStringLiteral(":") + QString::fromLatin1(c);
    }
    return {QStringLiteral("INSERT /*PRG # 1675*/ INTO KORVA_MAT.FAMILIA"),
            QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(")"),
            QStringLiteral("VALUES"),
            QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")")};
}

// Every column but the code, located by the old code.
QStringList sqlModifica() {
    QStringList atribuicoes;
    for (const char* c : ColunasFamilia) {
        const QString coluna = QString::fromLatin1(c);
        // The code is left out of SET and matched through :OLD_CODIGO_FAMILIA, so an update never
        // changes a family's code.
        if (coluna != u"CODIGO_FAMILIA") atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    }
    return {QStringLiteral("UPDATE /*PRG # 1675*/ KORVA_MAT.FAMILIA"),
            QStringLiteral("   SET ") + atribuicoes.join(QStringLiteral(",\n       ")),
            QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA")};
}

QStringList sqlExclui() {
    return {QStringLiteral("DELETE /*PRG # 1675*/ FROM KORVA_MAT.FAMILIA"),
            QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA")};
}

db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// A null or a value of only blanks counts as missing, so a code of "  " fails the check.
bool vazio(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// The basic data a new material takes from its family, in the order it is
// checked, with the message for each one missing.
struct DadoBasico {
    const char* campo;
    const char* mensagem;
};
// CODIGO_TIPO_EFD, CODIGO_LINHA and CODIGO_GRUPO_ICMS are joined columns of the select, not stored
// ones. These checks read the codes the query brought with the row.
const DadoBasico DadosBasicos[] = {
    {"CODIGO_IDENTIFICACAO",
     "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"},
    {"CODIGO_MARCA", "Atenção! É Obrigatório informar a Marca. Por favor verifique!"},
    {"CODIGO_UNIDADE_MEDIDA",
     "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"},
    {"CODIGO_ALMOXARIFADO", "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"},
    {"CODIGO_TIPO_EFD", "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"},
    {"CODIGO_LINHA", "Atenção! É Obrigatório informar a Linha Por favor verifique!"},
    {"CODIGO_GRUPO_ICMS", "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"},
    {"ESPECIE_VOLUME", "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"}};

} // namespace

// ---- construction -----------------------------------------------------------------

TF_Familia::TF_Familia(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Familia"));
    setWindowTitle(QStringLiteral("Famílias"));
    B_Print->setEnabled(true);
    // The query is built first because the grid binds to DS_Familia.
    montaConsulta();
    montaGrade();
    Grid = DBGrid1;
    resize(640, 480);
}

TF_Familia::~TF_Familia() = default;

void TF_Familia::montaConsulta() {
    Q_Familia = new db::Query(&database_, this);
    Q_Familia->setObjectName(QStringLiteral("Q_Familia"));
    Q_Familia->setSql(QString::fromUtf8(SqlFamilia));
    Q_Familia->orderKey = {QStringLiteral("CODIGO_FAMILIA")};
    Q_Familia->joinOrderAsWritten = true;
    Upd_Familia.insertSql = sqlInsere();
    Upd_Familia.modifySql = sqlModifica();
    Upd_Familia.deleteSql = sqlExclui();
    Q_Familia->updateObject = &Upd_Familia;
    Q_Familia->afterInsert = [this](db::Query& q) { Q_FamiliaAfterInsert(q); };
    Q_Familia->beforePost = [this](db::Query& q) { Q_FamiliaBeforePost(q); };
    DS_Familia = new db::DataSource(Q_Familia, this);
    DS_Familia->setObjectName(QStringLiteral("DS_Familia"));
}

void TF_Familia::montaGrade() {
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Familia);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_FAMILIA"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("NOME"), .titulo = QStringLiteral("Nome"), .largura = 350}});
    ligaGrade(DBGrid1);
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(DBGrid1);
}

// ---- lifecycle ------------------------------------------------------------------

void TF_Familia::FormCreate() {
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Familia;
    // MainTable is set after the base FormCreate, and the record window exists only from here on.
    // The toolbar handlers depend on this having run.
    F_Familia_Detalhe = cria<TF_Familia_Detalhe>(*this);
}

// ---- tool bar ---------------------------------------------------------------------

void TF_Familia::B_NovoClick() {
    Estado.Tipo_Operacao = QStringLiteral("I");
    F_Familia_Detalhe->NovoRegistro(*Q_Familia);
}

void TF_Familia::B_AlteraClick() {
    // The base handler runs first. Then the operation is marked as an update before the record
    // window opens the row.
    TF_EntryGrid2::B_AlteraClick();
    Estado.Tipo_Operacao = QStringLiteral("U");
    F_Familia_Detalhe->AlteraRegistro(*Q_Familia);
}

void TF_Familia::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    F_Familia_Detalhe->ExcluiRegistro(*Q_Familia);
}

// ---- rules of Q_Familia ------------------------------------------------------------

void TF_Familia::Q_FamiliaAfterInsert(db::Query& q) {
    // Defaults of a new family: a code from korva_mat.sq_familia, no lead time, purchase form PC,
    // class X, unit conversion E, inventory printing on, and the other flags 0.
    campo(q, "CODIGO_FAMILIA")
        .setValue(ProximoSequencial(database_, QStringLiteral("korva_mat.sq_familia")));
    campo(q, "LEAD_TIME").setValue(0);
    campo(q, "FORMA_COMPRA").setValue(QStringLiteral("PC"));
    campo(q, "CLASSIFICACAO_XYZ").setValue(QStringLiteral("X"));
    campo(q, "APLICACAO_DIRETA").setValue(0);
    campo(q, "IMPRIME_INVENTARIO").setValue(1);
    campo(q, "LOTE_VALIDADE_COMPRA").setValue(0);
    campo(q, "METODO_CONVERSAO_UNIDADE").setValue(QStringLiteral("E"));
    campo(q, "UTILIZA_PRODUTO").setValue(0);
    campo(q, "OBRIGATORIO_CONTROLE_COTA").setValue(0);
    // Every new family is flagged for the web hooks.
    Estado.EnviaWebHooks = QStringLiteral("S");
    // Every new row is announced as new, also one begun by the record
    // window's own "Novo" after changing another.
    Estado.Tipo_Operacao = QStringLiteral("I");
}

void TF_Familia::Q_FamiliaBeforePost(db::Query& q) {
    // The basic data are demanded only when ATIVA_CAD_PRODUTO_SUPRIMENTO exists and equals 1. A
    // null or any other value lets the post through unchecked.
    const QVariant obrigatorio =
        RetornaParametroConfiguracao(database_, QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    if (!obrigatorio.isNull() && obrigatorio.toDouble() == 1) exigeDadosBasicos(q);
    // A changed name also flags the web hooks; other changes leave the flag as it was.
    if (campo(q, "NOME").valueChanged()) Estado.EnviaWebHooks = QStringLiteral("S");
}

void TF_Familia::exigeDadosBasicos(db::Query& q) {
    // Stops at the first missing item, in DadosBasicos order. It shows that item's message, moves
    // the focus to its field and leaves beforePost by throwing db::SilentAbort, so the user fixes
    // one item per attempt.
    for (const DadoBasico& d : DadosBasicos) {
        if (!vazio(campo(q, d.campo))) continue;
        mostraMensagem(QString::fromUtf8(d.mensagem), tituloDoTipo(Icone::Informacao),
                       Icone::Informacao);
        editorDe(q).focaCampo(QString::fromLatin1(d.campo));
        throw db::SilentAbort();
    }
}

bool TF_Familia::faltamDadosBasicos(db::Query& q) const {
    // Uses the same order and emptiness test as exigeDadosBasicos, but shows no messages.
    for (const DadoBasico& d : DadosBasicos)
        if (vazio(campo(q, d.campo))) return true;
    return false;
}

// Called with the list not shown: the list's statement is narrowed to the one
// family for the opening and given back afterwards, whatever happened.
void TF_Familia::ValidarAbrirModoEdicao(const QVariant& codigoFamilia) {
    // The statement is copied by value and declared before devolve, so the reference devolve keeps
    // is still valid when its destructor runs.
    const QStringList lista = Q_Familia->sql();
    const bool listaAberta = Q_Familia->active();
    struct Devolve {
        TF_Familia* janela;
        const QStringList& lista;
        bool reabre;
        // Runs on every way out, including the early return and after the catch. It closes the
        // query, restores the list's statement and reopens the query only if the list had been
        // open, all inside guard.
        ~Devolve() {
            guard([this] {
                janela->Q_Familia->close();
                janela->Q_Familia->sql() = lista;
                if (reabre) janela->Q_Familia->open();
            });
        }
    } devolve{this, lista, listaAberta};
    try {
        Q_Familia->close();
        // The list's own select becomes a subquery filtered by code, so the joined columns the
        // checks read are still present, as in SELECT * FROM ( list select ) F WHERE
        // CODIGO_FAMILIA = :CODIGO_FAMILIA.
        Q_Familia->sql() =
            QStringList{QStringLiteral("SELECT /*PRG # 1675*/ * FROM (")} + lista +
            QStringList{QStringLiteral(") F WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA")};
        Q_Familia->paramByName(QStringLiteral("CODIGO_FAMILIA")).setValue(codigoFamilia);
        Q_Familia->open();
        // If no family has that code, or nothing is missing, nothing is asked.
        if (Q_Familia->isEmpty() || !faltamDadosBasicos(*Q_Familia)) return;
        // Marked as an update before the record window asks for the missing data.
        Estado.Tipo_Operacao = QStringLiteral("U");
        F_Familia_Detalhe->CompletaDadosBasicos(*Q_Familia);
    } catch (const std::exception&) {
        // Whoever asks only wants the chance to complete the family: a failure
        // here must not stop their work.
    }
}

void abreCadastroFamilia(db::Database& database, QWidget* pai) {
    abreModal<TF_Familia>(database, pai);
}

} // namespace korva::registries
