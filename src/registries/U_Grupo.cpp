/*
 * Lists material groups with their family, commitment, stock account and history, showing either
 * the active or the inactive ones as chosen by two radio buttons. Q_Grupo reads SqlGrupo and
 * writes through Upd_Grupo's insert, update and delete statements, the last two keyed by the old
 * family and group codes. The tool bar sets Estado.Tipo_Operacao and hands Q_Grupo to the record
 * window created in FormCreate. The query's events then propose a new group's code and defaults,
 * resolve the stock account and history id before each post, and raise the webhook flag. The
 * permissions window opens only for users holding the KORVA_ADMIN role.
 */
#include "U_Grupo.h"

#include "U_GrupoAdicionaPermissao.h"
#include "U_Grupo_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/DBGrid.h"
#include "framework/DBVinculo.h"
#include "framework/Editor.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Seletores.h"
#include "module/U_Funcoes.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// Groups are joined to their family with an inner join, so only groups whose family exists are
// listed; the other joins are outer and leave their columns null when the group has no such
// reference. NOME comes out as NOME_GRUPO, the name the write statements bind, and a null
// UTILIZA_CUSTO_VENDA_PRODUTO is read as 0.
const char* const SqlGrupo = R"(SELECT /*PRG # 1671*/ GRUPO.CODIGO_FAMILIA,
       GRUPO.CODIGO_GRUPO,
       GRUPO.NOME NOME_GRUPO,
       GRUPO.CODIGO_EMPENHO,
       GRUPO.SEMANA_COMPRA,
       GRUPO.CONTA_CONTABIL,
       GRUPO.INDICE_TOLERANCIA,
       GRUPO.INDICE_TOLERANCIA_VALOR,
       GRUPO.ID_HISTORICO,
       GRUPO.ATIVO,
       GRUPO.MARGEM,
       GRUPO.GERA_SOLICITACAO_AUTOMATICA,
       GRUPO.PERMITE_TODAS_CONTAS_CONSUMO,
       GRUPO.EXPORTAR_MODULO_PDV,
       GRUPO.MARGEM_LUCRO,
       COALESCE(GRUPO.UTILIZA_CUSTO_VENDA_PRODUTO, 0) UTILIZA_CUSTO_VENDA_PRODUTO,
       FAMILIA.NOME NOME_FAMILIA,
       EMPENHO.DESCRICAO DESCRICAO,
       CONTA_CONTABIL.DESCRICAO CONTA_DESCRICAO,
       CONTA_CONTABIL.CONTA NUMERO_CONTA,
       HISTORICO.CODIGO_HISTORICO,
       HISTORICO.DESCRICAO DESCRICAO_HISTORICO
  FROM KORVA_MAT.GRUPO GRUPO
  JOIN KORVA_MAT.FAMILIA FAMILIA ON FAMILIA.CODIGO_FAMILIA = GRUPO.CODIGO_FAMILIA
  LEFT JOIN KORVA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = GRUPO.CODIGO_EMPENHO
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CONTA_CONTABIL
    ON GRUPO.CONTA_CONTABIL = CONTA_CONTABIL.CODIGO_CONTA_CONTABIL
  LEFT JOIN KORVA_FIS.HISTORICO HISTORICO ON HISTORICO.ID_HISTORICO = GRUPO.ID_HISTORICO
 WHERE GRUPO.ATIVO = :ATIVO
/* Clausula ORDER BY */
 ORDER BY CODIGO_FAMILIA)";

// Parameters are named after the query's fields, so :NOME_GRUPO carries the group's name into
// NOME.
QStringList sqlInsere() {
    return {
        QStringLiteral("INSERT /*PRG # 1671*/ INTO KORVA_MAT.GRUPO"),
        QStringLiteral("  (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO, NOME, SEMANA_COMPRA,"),
        QStringLiteral("   CONTA_CONTABIL, INDICE_TOLERANCIA, ID_HISTORICO, ATIVO, MARGEM,"),
        QStringLiteral("   GERA_SOLICITACAO_AUTOMATICA, PERMITE_TODAS_CONTAS_CONSUMO,"),
        QStringLiteral("   EXPORTAR_MODULO_PDV, UTILIZA_CUSTO_VENDA_PRODUTO, MARGEM_LUCRO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_EMPENHO, :NOME_GRUPO,"),
        QStringLiteral("   :SEMANA_COMPRA, :CONTA_CONTABIL, :INDICE_TOLERANCIA, :ID_HISTORICO,"),
        QStringLiteral("   :ATIVO, :MARGEM, :GERA_SOLICITACAO_AUTOMATICA,"),
        QStringLiteral("   :PERMITE_TODAS_CONTAS_CONSUMO, :EXPORTAR_MODULO_PDV,"),
        QStringLiteral("   :UTILIZA_CUSTO_VENDA_PRODUTO, :MARGEM_LUCRO)")};
}

// Located by the old codes, so the group code can change.
QStringList sqlModifica() {
    return {QStringLiteral("UPDATE /*PRG # 1671*/ KORVA_MAT.GRUPO"),
            QStringLiteral("   SET CODIGO_FAMILIA = :CODIGO_FAMILIA,"),
            QStringLiteral("       CODIGO_GRUPO = :CODIGO_GRUPO,"),
            QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
            QStringLiteral("       NOME = :NOME_GRUPO,"),
            QStringLiteral("       SEMANA_COMPRA = :SEMANA_COMPRA,"),
            QStringLiteral("       CONTA_CONTABIL = :CONTA_CONTABIL,"),
            QStringLiteral("       INDICE_TOLERANCIA = :INDICE_TOLERANCIA,"),
            QStringLiteral("       ID_HISTORICO = :ID_HISTORICO,"),
            QStringLiteral("       ATIVO = :ATIVO,"),
            QStringLiteral("       MARGEM = :MARGEM,"),
            QStringLiteral("       GERA_SOLICITACAO_AUTOMATICA = :GERA_SOLICITACAO_AUTOMATICA,"),
            QStringLiteral("       PERMITE_TODAS_CONTAS_CONSUMO = :PERMITE_TODAS_CONTAS_CONSUMO,"),
            QStringLiteral("       MARGEM_LUCRO = :MARGEM_LUCRO"),
            QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
            QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO")};
}

// Deletes by the codes the row was read with, the same key the update uses.
QStringList sqlExclui() {
    return {QStringLiteral("DELETE /*PRG # 1671*/ FROM KORVA_MAT.GRUPO"),
            QStringLiteral(" WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA"),
            QStringLiteral("   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO")};
}

db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

QRadioButton* criaRadio(QWidget* pai, const char* nome, const QString& texto) {
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

} // namespace

// ---- construction -----------------------------------------------------------------

TF_Grupo::TF_Grupo(db::Database& database, QWidget* owner)
    : TF_EntryGrid2(owner), database_(database) {
    setObjectName(QStringLiteral("F_Grupo"));
    setWindowTitle(QStringLiteral("Grupos"));
    B_Print->setEnabled(true);

    separador(ToolBar1);
    b_permissao = criaBotao(ToolBar1, "b_permissao", QStringLiteral("&Permissões"),
                            QStringLiteral("Adiciona permissão para o usuário"));
    Permisses1->setVisible(false);
    aoClicar(b_permissao, [this] { b_permissaoClick(); });

    // Order matters: the query must exist before the situation selector, whose change handler
    // reopens it, and montaSituacao creates the Corpo layout that montaGrade adds the grid to.
    montaConsulta();
    montaSituacao();
    montaGrade();
    // Grid can be pointed at DBGrid1 only once montaGrade has created it.
    Grid = DBGrid1;
    resize(900, 520);
}

TF_Grupo::~TF_Grupo() = default;

void TF_Grupo::montaConsulta() {
    Q_Grupo = new db::Query(&database_, this);
    Q_Grupo->setObjectName(QStringLiteral("Q_Grupo"));
    Q_Grupo->setSql(QString::fromUtf8(SqlGrupo));
    Q_Grupo->orderKey = {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")};
    Upd_Grupo.insertSql = sqlInsere();
    Upd_Grupo.modifySql = sqlModifica();
    Upd_Grupo.deleteSql = sqlExclui();
    Q_Grupo->updateObject = &Upd_Grupo;
    // These four events carry the group rules; each is a member defined below.
    Q_Grupo->beforeOpen = [this](db::Query& q) { Q_GrupoBeforeOpen(q); };
    Q_Grupo->afterOpen = [this](db::Query& q) { Q_GrupoAfterOpen(q); };
    Q_Grupo->afterInsert = [this](db::Query& q) { Q_GrupoAfterInsert(q); };
    Q_Grupo->beforePost = [this](db::Query& q) { Q_GrupoBeforePost(q); };
    DS_Grupo = new db::DataSource(Q_Grupo, this);
    DS_Grupo->setObjectName(QStringLiteral("DS_Grupo"));
}

void TF_Grupo::montaSituacao() {
    auto* caixa = new QGroupBox(QStringLiteral("Situação"), Corpo);
    caixa->setObjectName(QStringLiteral("GroupBox1"));
    RB_Ativo = criaRadio(caixa, "RB_Ativo", QStringLiteral("Ativados"));
    RB_Inativo = criaRadio(caixa, "RB_Inativo", QStringLiteral("Desativados"));
    auto* l = new QHBoxLayout(caixa);
    l->addWidget(RB_Ativo);
    l->addWidget(RB_Inativo);
    l->addStretch(1);
    seletorSituacao_ = new SeletorRadio({RB_Ativo, RB_Inativo}, this);
    // The first radio is chosen before AoMudar is assigned, so this initial choice cannot reach
    // the handler.
    seletorSituacao_->seleciona(0);
    seletorSituacao_->AoMudar = [this](int, int) {
        // Closing and reopening runs beforeOpen again, which reads the new choice into :ATIVO.
        Q_Grupo->close();
        Q_Grupo->open();
        return true;
    };
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(caixa);
}

void TF_Grupo::montaGrade() {
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Grupo);
    DBGrid1->defineColunas(
        {{.campo = QStringLiteral("CODIGO_FAMILIA"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("NOME_FAMILIA"), .titulo = QStringLiteral("Família")},
         {.campo = QStringLiteral("CODIGO_GRUPO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("NOME_GRUPO"), .titulo = QStringLiteral("Grupo"), .largura = 250},
         {.campo = QStringLiteral("DESCRICAO"), .titulo = QStringLiteral("Empenho")},
         {.campo = QStringLiteral("INDICE_TOLERANCIA"),
          .titulo = QStringLiteral("Índice Tolerância")},
         {.campo = QStringLiteral("NUMERO_CONTA"), .titulo = QStringLiteral("Conta Estoque")},
         {.campo = QStringLiteral("CONTA_DESCRICAO"), .titulo = QStringLiteral("Descrição")}});
    // Rows whose ATIVO is 0 are marked inactive; a null ATIVO or a missing column leaves the row
    // normal. In the Desativados view every row has ATIVO 0 because of the query's filter.
    DBGrid1->setLinhaInativa([](db::Query& q, int linha) {
        const int c = q.fieldByName(QStringLiteral("ATIVO")).index();
        return c >= 0 && !q.valueAt(linha, c).isNull() && q.valueAt(linha, c).toInt() == 0;
    });
    ligaGrade(DBGrid1);
    Corpo->layout()->addWidget(DBGrid1);
}

// ---- lifecycle ------------------------------------------------------------------

void TF_Grupo::FormCreate() {
    TF_EntryGrid2::FormCreate();
    // MainTable is set after the inherited FormCreate and before the record window is created.
    MainTable = Q_Grupo;
    F_Grupo_Detalhe = cria<TF_Grupo_Detalhe>(*this);
}

void TF_Grupo::FormShow() {
    TF_EntryGrid2::FormShow();
    aplicaColunasDaConfiguracao();
    // The button is enabled from the role at each show; the click checks the role again.
    b_permissao->setEnabled(UsuarioPossuiPapel(database_, QStringLiteral("KORVA_ADMIN")));
}

void TF_Grupo::FormDestroy() {
    TF_EntryGrid2::FormDestroy();
}

// Columns are addressed by their position in the defineColunas list: 4 is DESCRICAO, 6
// NUMERO_CONTA and 7 CONTA_DESCRICAO, so reordering that list changes which columns these calls
// hit.
void TF_Grupo::aplicaColunasDaConfiguracao() {
    const QVariant contas =
        RetornaParametroConfiguracao(database_, QStringLiteral("utiliza_grupo_contas"));
    // With utiliza_grupo_contas equal to 1 the stock account columns get width 0;
    // resolveContaEstoque also skips the account in that case.
    if (!contas.isNull() && contas.toDouble() == 1) {
        DBGrid1->setLarguraDaColuna(6, 0);
        DBGrid1->setLarguraDaColuna(7, 0);
    }
    const QVariant unificado =
        RetornaParametroConfiguracao(database_, QStringLiteral("plano_contas_unificado"));
    // A null plano_contas_unificado, or any value other than 1, keeps the title Empenho.
    DBGrid1->setTituloDaColuna(4, !unificado.isNull() && unificado.toDouble() == 1
                                      ? QStringLiteral("Conta Contábil")
                                      : QStringLiteral("Empenho"));
}

// ---- tool bar ---------------------------------------------------------------------

void TF_Grupo::B_NovoClick() {
    Estado.Tipo_Operacao = QStringLiteral("I");
    F_Grupo_Detalhe->NovoRegistro(*Q_Grupo);
}

void TF_Grupo::B_AlteraClick() {
    // The inherited handler runs first, then the operation is marked as a change.
    TF_EntryGrid2::B_AlteraClick();
    Estado.Tipo_Operacao = QStringLiteral("U");
    F_Grupo_Detalhe->AlteraRegistro(*Q_Grupo);
}

void TF_Grupo::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    // No operation is set for a deletion, so Estado keeps its previous value.
    F_Grupo_Detalhe->ExcluiRegistro(*Q_Grupo);
}

// Granting rights is the administrators' work; the server refuses it too.
void TF_Grupo::b_permissaoClick() {
    // The button's enabled state was taken at show time, so the role is checked again on click;
    // SilentAbort ends the action after the message.
    if (!UsuarioPossuiPapel(database_, QStringLiteral("KORVA_ADMIN"))) {
        erro(TF_GrupoAdicionaPermissao::SemPapel);
        throw db::SilentAbort();
    }
    abreModal<TF_GrupoAdicionaPermissao>(database_, this);
}

// ---- rules of Q_Grupo ------------------------------------------------------------

void TF_Grupo::Q_GrupoBeforeOpen(db::Query& q) {
    // ATIVO is bound as 1 or 0 from the radio before each open.
    q.paramByName(QStringLiteral("ATIVO")).setValue(RB_Ativo->isChecked() ? 1 : 0);
}

void TF_Grupo::Q_GrupoAfterOpen(db::Query& q) {
    // Applied after each open to the three numeric columns, so they display two decimals with
    // grouping.
    for (const char* nome : {"INDICE_TOLERANCIA", "MARGEM", "MARGEM_LUCRO"})
        campo(q, nome).displayFormat = QStringLiteral("##,###,##0.00");
}

void TF_Grupo::propoeCodigoGrupo(db::Query& q) {
    // MAX+1 within the family: with groups 1, 2 and 5 in family 3 the proposal is 6. A family with
    // no groups makes MAX null, the sum null and the code 0.
    db::Consulta c(database_, {QStringLiteral("SELECT /*PRG # 1671*/ MAX(codigo_grupo) + 1 "
                                              "Sequencial"),
                               QStringLiteral("  FROM korva_mat.grupo"),
                               QStringLiteral(" WHERE codigo_familia = :familia")});
    const QVariant familia = campo(q, "CODIGO_FAMILIA").value();
    // A null family is bound as 0.
    c.bind(QStringLiteral("familia"), familia.isNull() ? QVariant(0) : familia);
    const QVariant proposto = c.primeiroValor();
    campo(q, "CODIGO_GRUPO").setValue(proposto.isNull() ? QVariant(0) : proposto);
    // The family used is remembered so propoeCodigoSeOutraFamilia proposes again only when the
    // family differs from it.
    familiaProposta_ = familia;
}

void TF_Grupo::propoeCodigoSeOutraFamilia(db::Query& q) {
    // The same family keeps whatever code is already in the field, including one the user typed.
    if (!ui::mesmoValor(campo(q, "CODIGO_FAMILIA").value(), familiaProposta_)) propoeCodigoGrupo(q);
}

void TF_Grupo::Q_GrupoAfterInsert(db::Query& q) {
    // The code is proposed from whatever family the new row holds at insert time.
    propoeCodigoGrupo(q);
    campo(q, "ATIVO").setValue(1);
    campo(q, "INDICE_TOLERANCIA").setValue(0);
    campo(q, "MARGEM").setValue(0);
    campo(q, "GERA_SOLICITACAO_AUTOMATICA").setValue(0);
    campo(q, "EXPORTAR_MODULO_PDV").setValue(0);
    campo(q, "UTILIZA_CUSTO_VENDA_PRODUTO").setValue(0);
    // A new group is always flagged for the webhooks.
    Estado.EnviaWebHooks = QStringLiteral("S");
    // Every new row is announced as new, also one begun by the record
    // window's own "Novo" after changing another.
    Estado.Tipo_Operacao = QStringLiteral("I");
}

void TF_Grupo::Q_GrupoBeforePost(db::Query& q) {
    // The account is resolved first: its SilentAbort cancels the post before ID_HISTORICO is
    // written.
    resolveContaEstoque(q);
    // ID_HISTORICO is looked up from the typed CODIGO_HISTORICO on every post, replacing the id
    // the row held.
    campo(q, "ID_HISTORICO")
        .setValue(RetornaValorCampo(
            database_, QStringLiteral("korva_fis.historico"), QStringLiteral("id_historico"),
            QStringLiteral("codigo_historico"), campo(q, "CODIGO_HISTORICO").value()));
    // On a change only a new name or code raises the flag; other edits leave EnviaWebHooks as it
    // was.
    if (campo(q, "NOME_GRUPO").valueChanged() || campo(q, "CODIGO_GRUPO").valueChanged())
        Estado.EnviaWebHooks = QStringLiteral("S");
}

// One stock account per group: the number typed becomes the account's id,
// which must be of the last level.
void TF_Grupo::resolveContaEstoque(db::Query& q) {
    const QVariant porEmpresa =
        RetornaParametroConfiguracao(database_, QStringLiteral("utiliza_grupo_contas"));
    // Runs only when utiliza_grupo_contas is 0; a null or any other value leaves CONTA_CONTABIL as
    // it is.
    if (porEmpresa.isNull() || porEmpresa.toDouble() != 0) return;
    db::Consulta c(database_, {QStringLiteral("SELECT /*PRG # 1671*/ codigo_conta_contabil, "
                                              "korva_fis.pkg_conta_contabil_possui_filhos("
                                              "codigo_conta_contabil) possui_filhos "),
                               QStringLiteral("  FROM KORVA_FIS.Conta_Contabil "),
                               QStringLiteral(" WHERE conta = :numero_conta ")});
    c.bind(QStringLiteral("numero_conta"), campo(q, "NUMERO_CONTA").value());
    c->open();
    // An account number with no match clears CONTA_CONTABIL instead of stopping the post.
    if (c->isEmpty()) {
        campo(q, "CONTA_CONTABIL").clear();
        return;
    }
    // A possui_filhos above 0 stops the post: the message is shown, the number field is focused
    // and SilentAbort ends the save.
    if (c->fieldByName(QStringLiteral("possui_filhos")).asFloat() > 0) {
        erro(QStringLiteral("A conta de estoque não é do último nível !"));
        editorDe(q).focaCampo(QStringLiteral("NUMERO_CONTA"));
        throw db::SilentAbort();
    }
    // Otherwise the id of the matching account is stored in CONTA_CONTABIL.
    campo(q, "CONTA_CONTABIL")
        .setValue(c->fieldByName(QStringLiteral("codigo_conta_contabil")).value());
}

} // namespace korva::registries
