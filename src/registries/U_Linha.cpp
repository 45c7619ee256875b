/*
 * Lists the product lines of KORVA_VEN.LINHA in a grid and holds their save rules. The constructor
 * builds Q_Linha, its data source and the grid. Q_Linha reads the V_LINHA view with joined
 * descriptions and writes the LINHA table keyed by SEQUENCIAL_LINHA. FormCreate makes Q_Linha the
 * main table and creates TF_Linha_Detalhe, which edits the same row. FormShow reads the unified
 * chart-of-accounts setting, which decides whether account fields are checked as accounting
 * accounts or as active empenhos. Before each post, Q_LinhaBeforePost runs its checks in a fixed
 * order, and the first failure shows a message and stops the save.
 */
#include "U_Linha.h"

#include "U_Linha_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/DBGrid.h"
#include "framework/Editor.h"
#include "framework/Guard.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The LEFT JOINs keep a line whose unit, currency, cost object or empenho has no match, with that
// description null. The outer X lets the ORDER BY see the inner select's columns.
const char* const SqlLinha = R"(SELECT /*PRG #4173*/ X.*
  FROM (SELECT L.*,
               UQ.DESCRICAO DESCRICAO_UNIDADE_QUANTIDADE,
               UP.DESCRICAO DESCRICAO_UNIDADE_PESO,
               ID.DESCRICAO DESCRICAO_MOEDA,
               O.DESCRICAO OBJETO_CUSTO,
               E.DESCRICAO EMPENHO,
               EV.DESCRICAO DESCRICAO_EMPENHO_VISTA,
               EP.DESCRICAO DESCRICAO_EMPENHO_PRAZO
          FROM KORVA_VEN.V_LINHA L
          LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA UQ
            ON UQ.CODIGO_UNIDADE_MEDIDA = L.CODIGO_UNIDADE_QUANTIDADE
          LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA UP ON UP.CODIGO_UNIDADE_MEDIDA = L.CODIGO_UNIDADE_PESO
          LEFT JOIN KORVA_FIN.INDICE ID ON ID.CODIGO_INDICE = L.CODIGO_MOEDA_FINANCEIRO
          LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO
          LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = L.CODIGO_EMPENHO
          LEFT JOIN KORVA_GER.EMPENHO EV ON EV.CODIGO_EMPENHO = L.CODIGO_EMPENHO_VISTA
          LEFT JOIN KORVA_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = L.CODIGO_EMPENHO_PRAZO) X
/* Clausula ORDER BY */
 ORDER BY CODIGO_LINHA)";

// Lists every column the record window edits. VALIDA_PALLETIZACAO_EXPEDICAO falls back to 0 when
// its field is null.
QStringList sqlInsere() {
    return {
        QStringLiteral("INSERT /*PRG #4173*/ INTO KORVA_VEN.LINHA"),
        QStringLiteral("  (SEQUENCIAL_LINHA, CODIGO_LINHA, SIGLA, DESCRICAO, PERMITE_DESCONTO,"),
        QStringLiteral("   ORDEM_EXPEDICAO, FORMA_APURACAO_COTA, CODIGO_UNIDADE_QUANTIDADE,"),
        QStringLiteral("   CODIGO_UNIDADE_PESO, CODIGO_MOEDA_FINANCEIRO, DESCONTO_TROCA,"),
        QStringLiteral("   CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_EMPENHO_VISTA,"),
        QStringLiteral("   CODIGO_EMPENHO_PRAZO, LOCAL_EMBARQUE, VALIDA_PRODUCAO_EXPEDICAO,"),
        QStringLiteral(
            "   PRODUTO_TERCEIRO, VALIDA_PALLETIZACAO_EXPEDICAO, HABILITA_PEPS, ORIGEM,"),
        QStringLiteral("   DIAS_ALERTA_PEPS, DIAS_BLOQUEIO_PEPS, PRODUTO_EXPORTACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "  (:SEQUENCIAL_LINHA, :CODIGO_LINHA, :SIGLA, :DESCRICAO, :PERMITE_DESCONTO,"),
        QStringLiteral("   :ORDEM_EXPEDICAO, :FORMA_APURACAO_COTA, :CODIGO_UNIDADE_QUANTIDADE,"),
        QStringLiteral("   :CODIGO_UNIDADE_PESO, :CODIGO_MOEDA_FINANCEIRO, :DESCONTO_TROCA,"),
        QStringLiteral("   :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :CODIGO_EMPENHO_VISTA,"),
        QStringLiteral("   :CODIGO_EMPENHO_PRAZO, :LOCAL_EMBARQUE, :VALIDA_PRODUCAO_EXPEDICAO,"),
        QStringLiteral("   :PRODUTO_TERCEIRO, COALESCE(:VALIDA_PALLETIZACAO_EXPEDICAO, 0),"),
        QStringLiteral("   :HABILITA_PEPS, :ORIGEM, :DIAS_ALERTA_PEPS, :DIAS_BLOQUEIO_PEPS,"),
        QStringLiteral("   :PRODUTO_EXPORTACAO)")};
}

// The production check at shipping is set when the line is created only.
QStringList sqlModifica() {
    // Keyed on OLD_SEQUENCIAL_LINHA, so CODIGO_LINHA can itself be changed.
    return {QStringLiteral("UPDATE /*PRG #4173*/ KORVA_VEN.LINHA"),
            QStringLiteral("   SET CODIGO_LINHA = :CODIGO_LINHA,"),
            QStringLiteral("       SIGLA = :SIGLA,"),
            QStringLiteral("       DESCRICAO = :DESCRICAO,"),
            QStringLiteral("       PERMITE_DESCONTO = :PERMITE_DESCONTO,"),
            QStringLiteral("       ORDEM_EXPEDICAO = :ORDEM_EXPEDICAO,"),
            QStringLiteral("       FORMA_APURACAO_COTA = :FORMA_APURACAO_COTA,"),
            QStringLiteral("       CODIGO_UNIDADE_QUANTIDADE = :CODIGO_UNIDADE_QUANTIDADE,"),
            QStringLiteral("       CODIGO_UNIDADE_PESO = :CODIGO_UNIDADE_PESO,"),
            QStringLiteral("       CODIGO_MOEDA_FINANCEIRO = :CODIGO_MOEDA_FINANCEIRO,"),
            QStringLiteral("       DESCONTO_TROCA = :DESCONTO_TROCA,"),
            QStringLiteral("       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
            QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
            QStringLiteral("       CODIGO_EMPENHO_VISTA = :CODIGO_EMPENHO_VISTA,"),
            QStringLiteral("       CODIGO_EMPENHO_PRAZO = :CODIGO_EMPENHO_PRAZO,"),
            QStringLiteral("       LOCAL_EMBARQUE = :LOCAL_EMBARQUE,"),
            QStringLiteral("       PRODUTO_TERCEIRO = :PRODUTO_TERCEIRO,"),
            QStringLiteral("       VALIDA_PALLETIZACAO_EXPEDICAO = "
                           "COALESCE(:VALIDA_PALLETIZACAO_EXPEDICAO, 0),"),
            QStringLiteral("       HABILITA_PEPS = :HABILITA_PEPS,"),
            QStringLiteral("       ORIGEM = :ORIGEM,"),
            QStringLiteral("       DIAS_ALERTA_PEPS = :DIAS_ALERTA_PEPS,"),
            QStringLiteral("       DIAS_BLOQUEIO_PEPS = :DIAS_BLOQUEIO_PEPS,"),
            QStringLiteral("       PRODUTO_EXPORTACAO = :PRODUTO_EXPORTACAO"),
            QStringLiteral(" WHERE SEQUENCIAL_LINHA = :OLD_SEQUENCIAL_LINHA")};
}

QStringList sqlExclui() {
    return {QStringLiteral("DELETE /*PRG #4173*/ FROM KORVA_VEN.LINHA"),
            QStringLiteral(" WHERE SEQUENCIAL_LINHA = :OLD_SEQUENCIAL_LINHA")};
}

// Q_ContaContabil: the accounts whose number is the budget code, with their
// cost-centre flag, their number of cost-object links and, for a single link,
// that cost object; the sums run over every account returned.
QStringList sqlContaContabil() {
    // Example: number 3110 has two accounts. A has POSSUI_CENTRO_CUSTO 1 and two cost-object
    // links, and B has a null flag and one link. A gives 1, 2 and no single object; B gives 0, 1
    // and its one linked object. Both rows carry SOMA_CENTRO_CUSTO 1 and SOMA_OBJETO_CUSTO 3. A
    // number with no account gives no rows.
    return {
        QStringLiteral("SELECT /*PRG #4173*/ X.CODIGO_CONTA_CONTABIL, X.POSSUI_CENTRO_CUSTO,"),
        QStringLiteral("       X.POSSUI_OBJETO_CUSTO, X.CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("       O.DESCRICAO DESCRICAO_OBJETO_CUSTO,"),
        QStringLiteral("       SUM(X.POSSUI_CENTRO_CUSTO) OVER () SOMA_CENTRO_CUSTO,"),
        QStringLiteral("       SUM(X.POSSUI_OBJETO_CUSTO) OVER () SOMA_OBJETO_CUSTO"),
        QStringLiteral("  FROM (SELECT CC.CODIGO_CONTA_CONTABIL,"),
        QStringLiteral("               COALESCE(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,"),
        QStringLiteral("               COUNT(CO.CODIGO_OBJETO_CUSTO) POSSUI_OBJETO_CUSTO,"),
        QStringLiteral("               CASE WHEN COUNT(CO.CODIGO_OBJETO_CUSTO) = 1"),
        QStringLiteral("                    THEN MAX(CO.CODIGO_OBJETO_CUSTO) END "
                       "CODIGO_OBJETO_CUSTO"),
        QStringLiteral("          FROM KORVA_FIS.CONTA_CONTABIL CC"),
        QStringLiteral("          LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"),
        QStringLiteral("            ON CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("         WHERE CC.CONTA = :CODIGO_EMPENHO"),
        QStringLiteral("         GROUP BY CC.CODIGO_CONTA_CONTABIL, CC.POSSUI_CENTRO_CUSTO) X"),
        QStringLiteral("  LEFT JOIN KORVA_GER.OBJETO_CUSTO O"),
        QStringLiteral("    ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO")};
}

// An active empenho that is an account of the last level.
QStringList sqlEmpenhoUnificado() {
    // Returns the code itself, so a null first value means the code failed the check.
    return {QStringLiteral(" SELECT /*PRG #4173*/ E.CODIGO_EMPENHO "),
            QStringLiteral("   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC "),
            QStringLiteral("  WHERE E.ATIVO                   = 1 "),
            QStringLiteral("    AND E.CODIGO_EMPENHO = CC.CONTA "),
            QStringLiteral("       AND KORVA_FIS.PKG_CONTA_CONTABIL_POSSUI_FILHOS("
                           "CC.CODIGO_CONTA_CONTABIL) = 0       "),
            QStringLiteral("    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO ")};
}

QStringList sqlEmpenhoAtivo() {
    // Gives one row of 1 when the empenho exists and ativo = 1, and no row otherwise.
    return {QStringLiteral("select /*PRG#4173*/ 1 from korva_ger.empenho"),
            QStringLiteral(" where codigo_empenho = :codigo_empenho "),
            QStringLiteral("   and ativo = 1 ")};
}

// The cost object must be active and linked to an account of IN-list key 0.
QStringList sqlObjetoPermitido() {
    // IN-list key 0 must already hold the budget account's accounts, written by
    // verificaContaOrcamento, before this runs.
    return {QStringLiteral("SELECT /*PRG #4173*/ 1"),
            QStringLiteral("  FROM KORVA_GER.OBJETO_CUSTO O"),
            QStringLiteral(" WHERE O.ATIVO = 1"),
            QStringLiteral("   AND EXISTS (SELECT 1"),
            QStringLiteral("                 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"),
            QStringLiteral("                 JOIN KORVA.CLAUSULA_IN CI"),
            QStringLiteral("                   ON CI.CHAVE = 0 AND CI.NUMERO = "
                           "CO.CODIGO_CONTA_CONTABIL"),
            QStringLiteral("                WHERE CO.CODIGO_OBJETO_CUSTO = "
                           "O.CODIGO_OBJETO_CUSTO)"),
            QStringLiteral("   AND O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO")};
}

db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// Text made only of spaces counts as empty.
bool vazio(const db::Field& f) {
    return f.asString().trimmed().isEmpty();
}

// Shows the message, focuses the named field when one is given, and throws db::SilentAbort. It
// never returns, so no check after the call runs.
void recusa(db::Query& q, const QString& mensagem, const char* foco = nullptr) {
    erro(mensagem);
    if (foco) editorDe(q).focaCampo(QString::fromLatin1(foco));
    throw db::SilentAbort();
}

} // namespace

// ---- construction -----------------------------------------------------------------

TF_Linha::TF_Linha(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Linha"));
    setWindowTitle(QStringLiteral("Linhas"));
    B_Print->setEnabled(true);
    // montaConsulta must come before montaGrade, which binds the grid to DS_Linha.
    montaConsulta();
    montaGrade();
    // Points TF_EntryGrid2's Grid member at the grid built by montaGrade.
    Grid = DBGrid1;
    resize(640, 480);
}

TF_Linha::~TF_Linha() = default;

void TF_Linha::montaConsulta() {
    Q_Linha = new db::Query(&database_, this);
    Q_Linha->setObjectName(QStringLiteral("Q_Linha"));
    Q_Linha->setSql(QString::fromUtf8(SqlLinha));
    // The order key is the same column that the update and delete SQL match through
    // OLD_SEQUENCIAL_LINHA.
    Q_Linha->orderKey = {QStringLiteral("SEQUENCIAL_LINHA")};
    Upd_Linha.insertSql = sqlInsere();
    Upd_Linha.modifySql = sqlModifica();
    Upd_Linha.deleteSql = sqlExclui();
    Q_Linha->updateObject = &Upd_Linha;
    Q_Linha->afterOpen = [this](db::Query& q) { Q_LinhaAfterOpen(q); };
    Q_Linha->afterInsert = [this](db::Query& q) { Q_LinhaAfterInsert(q); };
    Q_Linha->beforePost = [this](db::Query& q) { Q_LinhaBeforePost(q); };
    DS_Linha = new db::DataSource(Q_Linha, this);
    DS_Linha->setObjectName(QStringLiteral("DS_Linha"));
}

void TF_Linha::montaGrade() {
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Linha);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_LINHA"), .titulo = QStringLiteral("Linha")},
         {.campo = QStringLiteral("DESCRICAO"),
          .titulo = QStringLiteral("Descrição"),
          .largura = 300},
         {.campo = QStringLiteral("SIGLA"), .titulo = QStringLiteral("Sigla")}});
    ligaGrade(DBGrid1);
    (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
}

// ---- lifecycle ------------------------------------------------------------------

void TF_Linha::FormCreate() {
    // The record window is created after the base FormCreate. The tool-bar handlers below
    // dereference F_Linha_Detalhe, so they need FormCreate to have run.
    TF_EntryGrid2::FormCreate();
    MainTable = Q_Linha;
    F_Linha_Detalhe = cria<TF_Linha_Detalhe>(*this);
}

void TF_Linha::FormShow() {
    // Read on each show, so a changed setting applies the next time the window opens. A null value
    // counts as 0, the non-unified chart.
    const QVariant unificado =
        RetornaParametroConfiguracao(database_, QStringLiteral("plano_contas_unificado"));
    plano_contas_unificado = unificado.isNull() ? 0 : unificado.toInt();
    TF_EntryGrid2::FormShow();
}

// ---- tool bar ---------------------------------------------------------------------

void TF_Linha::B_NovoClick() {
    // Unlike Altera and Exclui, Novo does not go through the TF_EntryGrid2 handler first.
    F_Linha_Detalhe->NovoRegistro(*Q_Linha);
}

void TF_Linha::B_AlteraClick() {
    TF_EntryGrid2::B_AlteraClick();
    F_Linha_Detalhe->AlteraRegistro(*Q_Linha);
}

void TF_Linha::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    F_Linha_Detalhe->ExcluiRegistro(*Q_Linha);
}

// ---- rules of Q_Linha ------------------------------------------------------------

void TF_Linha::Q_LinhaAfterOpen(db::Query& q) {
    // Set on each open. The trade discount then shows with two decimals, for example 5 as 5.00.
    campo(q, "DESCONTO_TROCA").displayFormat = QStringLiteral("##0.00");
}

void TF_Linha::Q_LinhaAfterInsert(db::Query& q) {
    // The key is taken from the sequence korva_ven.sq_linha as soon as the row is appended. The
    // defaults match items of the record window: ORIGEM 'P' is Desossa, FORMA_APURACAO_COTA 'Q' is
    // Quantidade, LOCAL_EMBARQUE '1' is Caixaria and HABILITA_PEPS 0 is Nenhum.
    campo(q, "SEQUENCIAL_LINHA")
        .setValue(ProximoSequencial(database_, QStringLiteral("korva_ven.sq_linha")));
    campo(q, "DESCONTO_TROCA").setValue(0);
    campo(q, "PERMITE_DESCONTO").setValue(0);
    campo(q, "PRODUTO_TERCEIRO").setValue(0);
    campo(q, "ORIGEM").setValue(QStringLiteral("P"));
    campo(q, "PRODUTO_EXPORTACAO").setValue(0);
    campo(q, "FORMA_APURACAO_COTA").setValue(QStringLiteral("Q"));
    campo(q, "LOCAL_EMBARQUE").setValue(QStringLiteral("1"));
    campo(q, "VALIDA_PRODUCAO_EXPEDICAO").setValue(0);
    campo(q, "VALIDA_PALLETIZACAO_EXPEDICAO").setValue(0);
    campo(q, "HABILITA_PEPS").setValue(0);
}

ContasDoOrcamento TF_Linha::verificaContaOrcamento(const QVariant& numeroConta) {
    // LimpaClausulaIn and GravaClausulaIn below work on key 0, the key that sqlObjetoPermitido and
    // the record window's cost-object lookup join on.
    db::Consulta c(database_, sqlContaContabil());
    c.bind(QStringLiteral("CODIGO_EMPENHO"), numeroConta);
    c->open();
    LimpaClausulaIn(database_, 0);
    ContasDoOrcamento somas;
    c->fetchAll();
    // The SUM … OVER () columns hold the same value on every row, so assigning them on each pass
    // leaves the totals. In the 3110 example this gives 1 and 3. With no rows, both sums stay 0
    // and nothing is written under key 0.
    for (c->first(); !c->eof(); c->next()) {
        GravaClausulaIn(database_, 0,
                        c->fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).asFloat());
        somas.possuiCentroCusto = c->fieldByName(QStringLiteral("SOMA_CENTRO_CUSTO")).asFloat();
        somas.possuiObjetoCusto = c->fieldByName(QStringLiteral("SOMA_OBJETO_CUSTO")).asFloat();
    }
    return somas;
}

// A null first value, meaning no row, makes the code invalid.
bool TF_Linha::contaUnificadaValida(const QVariant& codigo) {
    db::Consulta c(database_, sqlEmpenhoUnificado());
    c.bind(QStringLiteral("CODIGO_EMPENHO"), codigo);
    return !c.primeiroValor().isNull();
}

// Checks 2 and 3: the cash and the credit account (or empenho).
void TF_Linha::verificaContaContabil(db::Query& q, const char* nome,
                                     const QString& invalidaUnificado,
                                     const QString& invalidaEmpenho) {
    const db::Field& f = campo(q, nome);
    // A code that reads as 0 skips the check, so the field may stay unset.
    if (f.asFloat() == 0) return;
    // Any nonzero setting takes the unified branch here, while planoUnificado(), used for the
    // cost-object checks, needs exactly 1.
    if (plano_contas_unificado != 0) {
        // Example: under the unified chart, a cash account of 3110 passes only if
        // sqlEmpenhoUnificado returns a row for 3110. Otherwise invalidaUnificado is shown and the
        // save stops.
        if (!contaUnificadaValida(f.value())) recusa(q, invalidaUnificado);
        return;
    }
    // Outside the unified chart, the code only has to be an active empenho.
    db::Consulta c(database_, sqlEmpenhoAtivo());
    c.bind(QStringLiteral("codigo_empenho"), f.value());
    if (c.primeiroValor().isNull()) recusa(q, invalidaEmpenho);
}

// Check 4, under the unified chart: the budget account's cost object.
void TF_Linha::verificaObjetoCusto(db::Query& q) {
    // Fills IN-list key 0 with the accounts of the budget number. The permitted-object SQL below
    // joins on that key, so this call must come first.
    const ContasDoOrcamento contas = verificaContaOrcamento(campo(q, "CODIGO_EMPENHO").value());
    // When any of those accounts has a cost-object link, the chosen object must be active and
    // linked to one of them. A null object matches no row and is refused too.
    if (contas.possuiObjetoCusto >= 1) {
        db::Consulta c(database_, sqlObjetoPermitido());
        c.bind(QStringLiteral("CODIGO_OBJETO_CUSTO"), campo(q, "CODIGO_OBJETO_CUSTO").value());
        if (c.primeiroValor().isNull())
            recusa(q, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                     "Verificar Tabela de Rateio! "));
    }
    // When none of the accounts has the cost-centre flag, the object and its description are
    // cleared instead of refused.
    if (contas.possuiCentroCusto == 0 && !campo(q, "CODIGO_OBJETO_CUSTO").isNull()) {
        campo(q, "CODIGO_OBJETO_CUSTO").clear();
        campo(q, "OBJETO_CUSTO").clear();
    }
    // A non-blank budget account must itself be an active leaf account; a blank one passes.
    if (!vazio(campo(q, "CODIGO_EMPENHO")) &&
        !contaUnificadaValida(campo(q, "CODIGO_EMPENHO").value()))
        recusa(q, QStringLiteral("Conta Contábil inválida! É necessário configurá-la no cadastro "
                                 "de Plano de Contas! "));
}

void TF_Linha::Q_LinhaBeforePost(db::Query& q) {
    // Checks run in this order and stop at the first refusal: code, cash account, credit account,
    // cost object under the unified chart, description, sigla, origin. Only the code check moves
    // the focus.
    if (vazio(campo(q, "CODIGO_LINHA")))
        recusa(q, QStringLiteral("É necessário informar um código para a Linha!"), "CODIGO_LINHA");
    verificaContaContabil(q, "CODIGO_EMPENHO_VISTA",
                          QStringLiteral("Conta Contábil a vista inválida! É necessário "
                                         "configurá-la no cadastro de Plano de Contas! "),
                          QStringLiteral("Empenho a vista inexistente ou não está ativo !"));
    verificaContaContabil(q, "CODIGO_EMPENHO_PRAZO",
                          QStringLiteral("Conta Contábil a prazo inválida! É necessário "
                                         "configurá-la no cadastro de Plano de Contas! "),
                          QStringLiteral("Empenho a prazo inexistente ou não está ativo !"));
    // Only a setting of exactly 1 runs the cost-object checks.
    if (planoUnificado()) verificaObjetoCusto(q);
    if (vazio(campo(q, "DESCRICAO")))
        recusa(q, QStringLiteral("Descrição não informada! Por favor informe a Descrição"));
    if (vazio(campo(q, "SIGLA")))
        recusa(q, QStringLiteral("Sigla não informada! Por favor informe a Sigla"));
    // ORIGEM is tested for null, not for blank, because it holds one of the radio group's
    // one-letter codes.
    if (campo(q, "ORIGEM").isNull())
        recusa(q, QStringLiteral("Origem não informada! Por favor selecione a informação"));
}

void abreCadastroLinha(db::Database& database, QWidget* pai) {
    abreModal<TF_Linha>(database, pai);
}

} // namespace korva::registries
