/*
 * Edits one company row of an account group: the company, an account number and a history code for
 * each slot in slotsConta(), a cost object for the exit adjustment, and two panels that map
 * categories to accounts. The company row is read and written through grupo_.Q_GrupoConta and its
 * data source. Each panel (entry-note categories, order categories) has its own query with cached
 * update SQL. Exit handlers check typed values against the database and fill description fields. A
 * refusal shows an error, moves focus and throws SilentAbort. Posting a panel row writes it at
 * once. Grava, B_NovoClick and FormClose post any open panel row before the base class acts.
 */
#include "U_Grupo_Detalhe_Conta.h"

#include "ContasDoGrupo.h"
#include "U_Grupo_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Reconexao.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// Companies with a chart of accounts of their own the user may work with.
const char* const SqlEmpresa =
    R"(SELECT /*PRG # 1672*/ Codigo_Empresa "Código", Razao_Social "Razão Social"
  FROM Korva_Fis.Empresa
 WHERE CODIGO_EMPRESA NOT IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F
                               WHERE F.COLIGADA = 0)
   AND CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS))";

// Rows of the entry-category panel for one group id, with the account number and description and
// the category description joined in. They are ordered by the row id that afterInsert takes from a
// sequence.
const char* const SqlEstoqueCategoria =
    R"(SELECT /*PRG # 1672*/ C.DESCRICAO DESCRICAO_CONTA_CONTABIL, C.CONTA,
       CN.DESCRICAO DESCRICAO_CATEGORIA, GC.*
  FROM KORVA_MAT.GRUPO_CONTA_ESTOQUE_CATEGORIA GC
  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = GC.CODIGO_CONTA_CONTABIL
  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN
    ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = GC.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE GC.ID_GRUPO_CONTA_CONTABIL = :ID_GRUPO_CONTA_CONTABIL
 ORDER BY GC.ID_GRUPO_CONTA_EST_CATEGORIA)";

// The same for the order-category panel, joined to KORVA_VEN.CATEGORIA_PEDIDO.
const char* const SqlVenda =
    R"(SELECT /*PRG # 1672*/ C.DESCRICAO DESCRICAO_CONTA_CONTABIL, C.CONTA,
       P.DESCRICAO DESCRICAO_CATEGORIA, V.*
  FROM KORVA_MAT.GRUPO_CONTA_VENDA_CATEGORIA V
  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = V.CODIGO_CONTA_CONTABIL
  JOIN KORVA_VEN.CATEGORIA_PEDIDO P ON P.SEQUENCIAL_CATEGORIA_PEDIDO = V.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE V.ID_GRUPO_CONTA_CONTABIL = :ID_GRUPO_CONTA_CONTABIL
 ORDER BY V.ID_GRUPO_CONTA_VENDA_CATEGORIA)";

// Names the panel's category key column. The same name appears in the panel's SQL text and in
// field lookups, so the two always match.
QString campoCategoria(bool entrada) {
    return entrada ? QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")
                   : QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO");
}

// The accounts a number field offers: active, of the last level, of the
// row's company or of a company it is a branch of; expense slots only "D".
QString sqlContas(const QVariant& empresa, bool despesa) {
    // The company becomes literal SQL text and is spliced in twice: once for the company itself
    // and once in the branch subquery. Callers build this text when a search opens, so it follows
    // the company the row has at that moment.
    const QString empresaLinha = db::valueLiteral(empresa);
    return QStringLiteral("SELECT /*PRG # 1672*/ CONTA \"Conta\", CLASSIFICACAO "
                          "\"Classificação\", DESCRICAO \"Descrição\" FROM "
                          "KORVA_FIS.CONTA_CONTABIL C WHERE ATIVA = 1 AND "
                          "korva_fis.pkg_conta_contabil_possui_filhos("
                          "C.CODIGO_CONTA_CONTABIL) = 0 AND (C.CODIGO_EMPRESA = ") +
           empresaLinha +
           QStringLiteral(" OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
                          "KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = ") +
           empresaLinha + QStringLiteral("))") +
           (despesa ? QStringLiteral(" AND TIPO_CLASSIFICACAO = 'D'") : QString()) +
           QStringLiteral(" ORDER BY CLASSIFICACAO");
}

// Q_DescricaoConta: the active account of a number for the company (or for
// its head company).
struct DescricaoConta {
    // False when no active account has this number for the company or its head company; the other
    // fields then keep their defaults.
    bool achou = false;
    // Stays a null QVariant when nothing is found. Callers write it into the description field,
    // which clears that field.
    QVariant descricao;
    // True when the account has children, that is, it is not of the last level.
    bool comFilhos = false;
    // The account's TIPO_CLASSIFICACAO; expense slots require "D".
    QString tipo;
};

// Runs one query per call and reads only the first row. An empty result returns the defaults, so
// achou tells "not found" apart from a found account with a null description.
DescricaoConta descreveConta(db::Database& database, const QVariant& empresa,
                             const QVariant& numero) {
    db::Consulta c(database,
                   {QStringLiteral("SELECT /*PRG # 1672*/ DESCRICAO, ATIVA, "
                                   "korva_fis.pkg_conta_contabil_possui_filhos("
                                   "CODIGO_CONTA_CONTABIL) POSSUI_FILHOS, TIPO_CLASSIFICACAO"),
                    QStringLiteral("  FROM KORVA_FIS.CONTA_CONTABIL"),
                    QStringLiteral(" WHERE (CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                    QStringLiteral("        OR CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
                                   "KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = "
                                   ":CODIGO_EMPRESA))"),
                    QStringLiteral("   AND ativa = 1"), QStringLiteral("   AND CONTA = :CONTA")});
    c.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    c.bind(QStringLiteral("CONTA"), numero);
    c->open();
    DescricaoConta d;
    if (c->isEmpty()) return d;
    d.achou = true;
    d.descricao = c->field(0).value();
    // POSSUI_FILHOS above zero means the account has children; zero means it is of the last level.
    d.comFilhos = c->fieldByName(QStringLiteral("POSSUI_FILHOS")).asFloat() > 0;
    d.tipo = c->fieldByName(QStringLiteral("TIPO_CLASSIFICACAO")).asString();
    return d;
}

// True for a row the server does not hold yet: either it is still being inserted, or it was posted
// but is cached as an insert that has not been applied.
bool linhaNova(const db::Query& q) {
    return q.state() == db::DataSetState::Insert || q.updateStatus() == db::UpdateStatus::Inserted;
}

// Titles of the group boxes, and also the keys that place each slot: s.caixa must equal one of
// them. Boxes go two per grid row, so index 5 ("Ordem Produção") lands at row 2, column 1. The
// first box hosts the entry panel, "Venda" hosts the order panel and the last box hosts the cost
// object.
const QStringList Caixas = {QStringLiteral("Estoque"),
                            QStringLiteral("Balanço"),
                            QStringLiteral("Transferência"),
                            QStringLiteral("Devolução"),
                            QStringLiteral("Venda"),
                            QStringLiteral("Ordem Produção"),
                            QStringLiteral("Ajuste Recepção Física (Saída)")};

} // namespace

TF_Grupo_Detalhe_Conta::TF_Grupo_Detalhe_Conta(TF_Grupo_Detalhe& grupo)
    : TF_DetailGrid2(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Conta"));
    setWindowTitle(QStringLiteral("Grupo Conta Contábil"));
    // The focus handler runs inside guard, so a SilentAbort or an error thrown while entering a
    // panel does not leave the Qt signal.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* antes, QWidget* agora) { guard([&] { focoMudou(antes, agora); }); });
    db::DataSource* fonte = grupo.DS_GrupoConta;
    auto* corpo = new QVBoxLayout(Corpo);

    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_EMPRESA"));
    b_Empresa = criaBotaoPesquisa(Corpo, "b_Empresa");
    // The search list is built from the same SqlEmpresa that DBEdit1Exit checks, so every company
    // offered also passes that check.
    new CampoPesquisa(DBEdit1, b_Empresa,
                      BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                    .sql = QString::fromUtf8(SqlEmpresa) +
                                           QStringLiteral("\n ORDER BY RAZAO_SOCIAL"),
                                    .resultField = 1,
                                    .defaultField = 2});
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    auto* empresa = new QFormLayout;
    empresa->addRow(QStringLiteral("Empresa"),
                    linhaCodigo(Corpo, DBEdit1, b_Empresa, fonte, QStringLiteral("RAZAO_SOCIAL")));
    corpo->addLayout(empresa);

    // Maps each box title to the form layout inside that box. Slot rows and panels are added to
    // that layout.
    QHash<QString, QFormLayout*> caixas;
    auto* grade = new QGridLayout;
    for (int i = 0; i < Caixas.size(); ++i) {
        auto* caixa = new QGroupBox(Caixas[i], Corpo);
        caixas.insert(Caixas[i], new QFormLayout(caixa));
        grade->addWidget(caixa, i / 2, i % 2);
    }
    corpo->addLayout(grade, 1);

    // The expense flag is fixed when the search is built. Expense slots and NR_CONTA_AJUSTE list
    // only type "D" accounts, the same split ContaExit uses for "sempre". The company is read each
    // time the search opens.
    const auto conta = [this](const SlotConta& s) {
        return [this, despesa = s.despesa || s.numero == u"NR_CONTA_AJUSTE"] {
            return sqlContas(
                grupo_.Q_GrupoConta->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(),
                despesa);
        };
    };
    for (const SlotConta& s : slotsConta()) {
        QFormLayout* form = caixas.value(s.caixa);
        QWidget* pai = form->parentWidget();
        auto* numero = criaControle<DBEdit>(pai, "", fonte, s.numero);
        // Each control is named after its field, so the panel and slot controls can be told apart
        // by name.
        numero->setObjectName(s.numero);
        auto* botaoConta = criaBotaoPesquisa(pai, "");
        new CampoPesquisa(numero, botaoConta,
                          BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                        .montaSql = conta(s),
                                        .resultField = 1,
                                        .defaultField = 2});
        auto* historico = criaControle<DBEdit>(pai, "", fonte, s.codigoHistorico);
        historico->setObjectName(s.codigoHistorico);
        auto* botaoHistorico = criaBotaoPesquisa(pai, "");
        new CampoPesquisa(
            historico, botaoHistorico,
            BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                          .sql = QStringLiteral("SELECT /*PRG # 1672*/ codigo_historico "
                                                "\"Código\", descricao \"Descrição\", tipo "
                                                "\"Tipo\" FROM KORVA_FIS.HISTORICO"),
                          .resultField = 1,
                          .defaultField = 2},
            ValidacaoPesquisa{.tabela = QStringLiteral("korva_fis.historico"),
                              .campo = QStringLiteral("descricao"),
                              .campoChave = QStringLiteral("codigo_historico"),
                              .campoDescricao = s.descricaoHistorico});
        form->addRow(s.rotulo, linhaCodigo(pai, numero, botaoConta, fonte, s.descricaoConta));
        form->addRow(QStringLiteral("Histórico"),
                     linhaCodigo(pai, historico, botaoHistorico, fonte, s.descricaoHistorico));
        if (s.despesa) {
            auto* nota = new QLabel(
                QStringLiteral("*Conta Contábil para as Notas Referenciadas de Serviço, Frete, "
                               "Complemento, etc.. que são lançadas fora do mês de competência."),
                pai);
            nota->setWordWrap(true);
            form->addRow(nota);
        }
        // The slot's position in Numeros before the append. It equals its index in slotsConta(),
        // since both follow the same order; for example, the third slot gets 2. ContaExit uses it
        // to find the slot and to refocus the field.
        const int indice = static_cast<int>(Numeros.size());
        numero->OnExit = [this, indice](QObject*) { ContaExit(indice); };
        Numeros << numero;
        Historicos << historico;
    }
    // The cost object sits in the last box, after the rows of the slots placed there.
    QFormLayout* ajuste = caixas.value(Caixas.last());
    QWidget* pai = ajuste->parentWidget();
    DBEditObjetoCusto = criaControle<DBEdit>(pai, "DBEditObjetoCusto", fonte,
                                             QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA"));
    b_ObjetoCusto = criaBotaoPesquisa(pai, "b_ObjetoCusto");
    new CampoPesquisa(
        DBEditObjetoCusto, b_ObjetoCusto,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral("SELECT /*PRG # 1672*/ codigo_objeto_custo \"Código\", "
                                            "descricao \"Descrição\" FROM korva_ger.objeto_custo "
                                            "WHERE ativo = 1 ORDER BY descricao"),
                      .resultField = 1,
                      .defaultField = 2},
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_GER.OBJETO_CUSTO"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_OBJETO_CUSTO"),
                          .condicao = QStringLiteral("ATIVO = 1"),
                          .campoDescricao = QStringLiteral("DESCRICAO_OBJ_AJUSTE"),
                          .ignoraZero = true,
                          .mensagem = QStringLiteral(
                              "Atenção! Objeto de Custo inexistente! Por favor Verifique!"),
                          .icone = Icone::Erro});
    ajuste->addRow(QStringLiteral("Objeto De Custo"),
                   linhaCodigo(pai, DBEditObjetoCusto, b_ObjetoCusto, fonte,
                               QStringLiteral("DESCRICAO_OBJ_AJUSTE")));

    // Both flags must be set before montaPainel, which picks the SQL, table, sequence and control
    // names by them.
    EstoqueCategoria.entrada = true;
    Venda.entrada = false;
    QFormLayout* estoque = caixas.value(Caixas.first());
    montaPainel(EstoqueCategoria, estoque->parentWidget(),
                QStringLiteral("Estoque por Categoria de Entrada"));
    QFormLayout* venda = caixas.value(QStringLiteral("Venda"));
    montaPainel(Venda, venda->parentWidget(), QStringLiteral("Venda por Categoria de Pedido"));
    resize(900, 640);
    // The expense note wraps, and a layout's minimum counts it as one line:
    // the window keeps the height the note takes at its width, so the rows
    // under it (the categories' fields) are not squeezed.
    setMinimumHeight(std::max(minimumSizeHint().height(), heightForWidth(width())));
}

// Builds one panel: a query with its own insert/update/delete SQL and hooks, a data source, and
// the category and account fields with + and − buttons. The lambdas capture p by reference; p is a
// member, so it lives as long as the dialog.
void TF_Grupo_Detalhe_Conta::montaPainel(PainelCategoria& p, QWidget* pai, const QString& titulo) {
    db::Database& database = *grupo_.Q_GrupoConta->database();
    p.Query = new db::Query(&database, this);
    p.Query->setObjectName(p.entrada ? QStringLiteral("Q_EstoqueCategoria")
                                     : QStringLiteral("Q_Venda"));
    p.Query->setSql(QString::fromUtf8(p.entrada ? SqlEstoqueCategoria : SqlVenda));
    p.Query->pageSize = 0;
    const QString tabela = p.entrada ? QStringLiteral("KORVA_MAT.GRUPO_CONTA_ESTOQUE_CATEGORIA")
                                     : QStringLiteral("KORVA_MAT.GRUPO_CONTA_VENDA_CATEGORIA");
    const QString id = p.entrada ? QStringLiteral("ID_GRUPO_CONTA_EST_CATEGORIA")
                                 : QStringLiteral("ID_GRUPO_CONTA_VENDA_CATEGORIA");
    const QString categoria = campoCategoria(p.entrada);
    // Parameters are named after the row's fields. For the entry panel this gives "INSERT INTO
    // KORVA_MAT.GRUPO_CONTA_ESTOQUE_CATEGORIA (ID_GRUPO_CONTA_EST_CATEGORIA,
    // ID_GRUPO_CONTA_CONTABIL, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CONTA_CONTABIL)".
    p.upd.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO %1").arg(tabela),
        QStringLiteral("  (%1, ID_GRUPO_CONTA_CONTABIL, %2, CODIGO_CONTA_CONTABIL)")
            .arg(id, categoria),
        QStringLiteral("VALUES (:%1, :ID_GRUPO_CONTA_CONTABIL, :%2, :CODIGO_CONTA_CONTABIL)")
            .arg(id, categoria)};
    // An update changes only the category and the account. The row id and the group link stay as
    // inserted, and :OLD_ picks the row by its original id.
    p.upd.modifySql = {QStringLiteral("UPDATE /*PRG # 1672*/ %1").arg(tabela),
                       QStringLiteral("   SET %1 = :%1,").arg(categoria),
                       QStringLiteral("       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"),
                       QStringLiteral(" WHERE %1 = :OLD_%1").arg(id)};
    p.upd.deleteSql = {QStringLiteral("DELETE /*PRG # 1672*/ FROM %1").arg(tabela),
                       QStringLiteral(" WHERE %1 = :OLD_%1").arg(id)};
    p.Query->updateObject = &p.upd;
    const QString sequencia = p.entrada
                                  ? QStringLiteral("KORVA_MAT.SQ_GRUPO_CONTA_EST_CATEGORIA")
                                  : QStringLiteral("KORVA_MAT.SQ_GRUPO_CONTA_VENDA_CATEGORIA");
    // Each appended row draws a new id from the sequence and points to the current company row's
    // group id. A row later dropped as empty still used up its sequence value.
    p.Query->afterInsert = [this, id, sequencia, &database](db::Query& q) {
        q.fieldByName(id).setValue(module::ProximoSequencial(database, sequencia));
        q.fieldByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
            .setValue(grupo_.Q_GrupoConta->fieldByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
                          .value());
    };
    // Validation runs before the post and the write runs after it, so a refusal stops the post
    // before anything is written.
    p.Query->beforePost = [this, &p](db::Query& q) { CategoriaBeforePost(p, q); };
    p.Query->afterPost = [this, &p](db::Query& q) { CategoriaAfterPost(p, q); };
    p.Fonte = new db::DataSource(p.Query, this);

    auto* caixa = new QGroupBox(titulo, pai);
    p.Caixa = caixa;
    p.Categoria = criaControle<DBEdit>(caixa, "", p.Fonte, categoria);
    p.Categoria->setObjectName(categoria);
    p.Conta = criaControle<DBEdit>(caixa, "", p.Fonte, QStringLiteral("CONTA"));
    p.Conta->setObjectName(p.entrada ? QStringLiteral("CONTA_ENTRADA")
                                     : QStringLiteral("CONTA_VENDA"));
    auto* botaoCategoria = criaBotaoPesquisa(caixa, "");
    auto* botaoConta = criaBotaoPesquisa(caixa, "");
    p.B_Insere = criaBotaoPesquisa(caixa, p.entrada ? "b_InsereEntrada" : "b_InsereVenda");
    p.B_Insere->setText(QStringLiteral("+"));
    p.B_Exclui = criaBotaoPesquisa(caixa, p.entrada ? "b_ExcluiEntrada" : "b_ExcluiVenda");
    p.B_Exclui->setText(QStringLiteral("-"));
    aoClicar(p.B_Insere, [this, &p] { InsereCategoria(p); });
    aoClicar(p.B_Exclui, [this, &p] { ExcluiCategoria(p); });
    const bool entrada = p.entrada;
    // Built when the search opens, so the exclusion list below uses the group id the company row
    // has then.
    new CampoPesquisa(
        p.Categoria, botaoCategoria,
        BuscaPesquisa{
            .dialogo = DialogoPesquisa::Global2,
            .montaSql =
                [this, entrada] {
                    // Order categories: every active one is offered.
                    if (!entrada)
                        return QStringLiteral("SELECT /*PRG # 1672*/ Sequencial_Categoria_Pedido "
                                              "\"Código\", DESCRICAO \"Descrição\" FROM "
                                              "KORVA_VEN.Categoria_Pedido WHERE ativa = 1 "
                                              "ORDER BY Descricao");
                    // The categories this company row has are not offered again.
                    return QStringLiteral("SELECT /*PRG # 1672*/ Sequencial_Categoria_entrada "
                                          "\"Código\", DESCRICAO \"Descrição\" FROM "
                                          "KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN WHERE NOT EXISTS "
                                          "(SELECT 1 FROM KORVA_MAT.GRUPO_CONTA_ESTOQUE_CATEGORIA "
                                          "GC WHERE GC.SEQUENCIAL_CATEGORIA_ENTRADA = "
                                          "CN.SEQUENCIAL_CATEGORIA_ENTRADA AND "
                                          "GC.ID_GRUPO_CONTA_CONTABIL = ") +
                           db::valueLiteral(
                               grupo_.Q_GrupoConta
                                   ->fieldByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
                                   .value()) +
                           QStringLiteral(") ORDER BY Descricao");
                },
            .resultField = 1,
            .defaultField = 2});
    // CategoriaExit fills the category description, or refuses an unknown or inactive category.
    p.Categoria->OnExit = [this, &p](QObject*) { CategoriaExit(p); };
    new CampoPesquisa(
        p.Conta, botaoConta,
        BuscaPesquisa{
            .dialogo = DialogoPesquisa::Global2,
            .montaSql =
                [this] {
                    return sqlContas(
                        grupo_.Q_GrupoConta->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(),
                        false);
                },
            .resultField = 1,
            .defaultField = 2});
    // ContaCategoriaExit fills the account description and warns when the account is not of the
    // last level.
    p.Conta->OnExit = [this, &p](QObject*) { ContaCategoriaExit(p); };
    auto* form = new QGridLayout(caixa);
    form->addWidget(new QLabel(QStringLiteral("Categoria"), caixa), 0, 0);
    form->addWidget(linhaCodigo(caixa, p.Categoria, botaoCategoria, p.Fonte,
                                QStringLiteral("DESCRICAO_CATEGORIA")),
                    0, 1);
    form->addWidget(new QLabel(QStringLiteral("Conta Contábil"), caixa), 1, 0);
    form->addWidget(linhaCodigo(caixa, p.Conta, botaoConta, p.Fonte,
                                QStringLiteral("DESCRICAO_CONTA_CONTABIL")),
                    1, 1);
    form->addWidget(p.B_Insere, 0, 2);
    form->addWidget(p.B_Exclui, 1, 2);
    // The panel box goes below the host box's own rows. The host's layout is the QFormLayout made
    // for it in the constructor.
    qobject_cast<QFormLayout*>(pai->layout())->addRow(caixa);
}

// Reopens both panels for the current company row's group id. The parameter must be set between
// close and open to take effect.
void TF_Grupo_Detalhe_Conta::abrePaineis() {
    for (PainelCategoria* p : {&EstoqueCategoria, &Venda}) {
        p->Query->close();
        p->Query->paramByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
            .setValue(grupo_.Q_GrupoConta->fieldByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
                          .value());
        p->Query->open();
    }
}

void TF_Grupo_Detalhe_Conta::InsereCategoria(PainelCategoria& p) {
    // The company row is saved first, so the new panel row's group id exists on the server. An
    // entry row being edited is posted, and so written, before a new one is appended.
    gravaPaiPrimeiro(*this, true);
    if (p.entrada && editando(*p.Query)) p.Query->post();
    p.Query->append();
    p.Categoria->setFocus();
}

void TF_Grupo_Detalhe_Conta::ExcluiCategoria(PainelCategoria& p) {
    // An empty entry panel has nothing to delete. The order panel goes straight to the
    // confirmation.
    if (p.entrada && p.Query->isEmpty()) return;
    if (mostraMensagem(QStringLiteral("Deseja excluir registro?"), QStringLiteral("Confirmação"),
                       Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    db::Query& q = *p.Query;
    // A row the server does not hold (a new one, or one it refused) is only
    // dropped: posting it first would write it, or be refused again.
    if (p.entrada && editando(q) && !linhaNova(q)) q.post();
    // Checked again because a post may have dropped an empty row, leaving nothing to delete.
    if (q.isEmpty()) return;
    // The deletion is handed to gravaAgora right away, since panel rows are written one at a time
    // and not with the company row.
    q.remove();
    gravaAgora(q);
}

// Skips the check when not editing or when the category is empty. The entry panel accepts any
// registered category, while the order panel accepts only an active one. A miss shows an error,
// puts focus back and aborts silently.
void TF_Grupo_Detalhe_Conta::CategoriaExit(PainelCategoria& p) {
    db::Query& q = *p.Query;
    const db::Field& categoria = q.fieldByName(campoCategoria(p.entrada));
    if (!editando(q) || categoria.isNull()) return;
    db::Database& database = *q.database();
    const QVariant descricao =
        p.entrada
            ? RetornaValorCampo(database, QStringLiteral("korva_mat.categoria_nota_entrada"),
                                QStringLiteral("descricao"),
                                QStringLiteral("sequencial_categoria_entrada"), categoria.value())
            : RetornaValorCampo(database, QStringLiteral("korva_ven.categoria_pedido"),
                                QStringLiteral("descricao"),
                                QStringLiteral("sequencial_categoria_pedido"), categoria.value(),
                                QStringLiteral(" ativa = 1 "));
    if (descricao.isNull()) {
        erro(p.entrada ? QStringLiteral("Categoria Informada não Cadastrada no Sistema!")
                       : QStringLiteral("Categoria Informada não está Ativa!"));
        p.Categoria->setFocus();
        throw db::SilentAbort();
    }
    q.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).setValue(descricao);
    // Only the entry panel moves on to its account field.
    if (p.entrada) p.Conta->setFocus();
}

// Turns the typed account number into CODIGO_CONTA_CONTABIL, which the insert and update SQL bind.
// The order then matters: account lookup first, then the order category's active state, then the
// rule that both fields are filled or both empty.
void TF_Grupo_Detalhe_Conta::CategoriaBeforePost(PainelCategoria& p, db::Query& q) {
    const db::Field& conta = q.fieldByName(QStringLiteral("CONTA"));
    db::Field& categoria = q.fieldByName(campoCategoria(p.entrada));
    const auto recusa = [](const QString& texto, DBEdit* foco) {
        erro(texto);
        if (foco) foco->setFocus();
        throw db::SilentAbort();
    };
    if (!conta.isNull()) {
        db::Consulta c(*q.database(), sqlPesquisaConta());
        c.bind(QStringLiteral("conta"), conta.value());
        c.bind(QStringLiteral("CODIGO_EMPRESA"),
               grupo_.Q_GrupoConta->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        c->open();
        // Entry-panel refusals leave focus where it is; order-panel refusals move it to the
        // account field.
        DBEdit* foco = p.entrada ? nullptr : p.Conta;
        if (c->isEmpty()) recusa(QStringLiteral("Conta Estoque inválida !"), foco);
        if (c->fieldByName(QStringLiteral("possui_filhos")).asFloat() > 0)
            recusa(QStringLiteral("Conta Estoque não é do último nível !"), foco);
        q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
            .setValue(c->fieldByName(QStringLiteral("codigo_conta_contabil")).value());
    }
    // An inactive order category is cleared and the post stopped, with no message from this
    // method.
    if (!p.entrada && !module::CategoriaPedidoAtiva(*q.database(), categoria.asFloat())) {
        categoria.clear();
        p.Categoria->setFocus();
        throw db::SilentAbort();
    }
    // A row with both fields empty is allowed through; CategoriaAfterPost then drops it.
    if (conta.isNull() && categoria.isNull()) return;
    if (conta.isNull()) recusa(QStringLiteral("É necessário preencher a conta contábil!"), p.Conta);
    if (categoria.isNull())
        recusa(p.entrada ? QStringLiteral("É necessário preencher a categoria Nota Entrada!")
                         : QStringLiteral("É necessário preencher a categoria de Pedido!"),
               p.Categoria);
}

// An empty panel row is dropped; any other is written at once. A row the
// server refuses goes back into edit as it was typed, to be corrected.
void TF_Grupo_Detalhe_Conta::CategoriaAfterPost(PainelCategoria& p, db::Query& q) {
    // cancelUpdates throws away the cached insert or change, so nothing reaches the server.
    if (q.fieldByName(QStringLiteral("CONTA")).isNull() &&
        q.fieldByName(campoCategoria(p.entrada)).isNull()) {
        q.cancelUpdates();
        return;
    }
    db::Database& database = *q.database();
    if (database.inTransaction()) {
        q.applyUpdates(); // the enclosing save commits or undoes it
        return;
    }
    // Without an enclosing transaction the row is written in one of its own. On failure the second
    // action puts the row back into edit. After success, commitUpdates clears the row's cached
    // change.
    gravaEmTransacao(
        database, [&q] { q.applyUpdates(); }, [&q] { q.edit(); });
    q.commitUpdates();
}

// Posting a panel row writes it (its after-post).
void TF_Grupo_Detalhe_Conta::encerraPaineis() {
    // Venda is posted before the entry panel. A refusal from either throws and stops the caller.
    if (editando(*Venda.Query)) Venda.Query->post();
    if (editando(*EstoqueCategoria.Query)) EstoqueCategoria.Query->post();
}

// Panel rows are written before the base save, so a refused panel row stops the save.
void TF_Grupo_Detalhe_Conta::Grava() {
    encerraPaineis();
    TF_DetailGrid2::Grava();
}

// Panel rows are posted before a new company row is started, so their edits are not lost.
void TF_Grupo_Detalhe_Conta::B_NovoClick() {
    encerraPaineis();
    TF_DetailGrid2::B_NovoClick();
}

// A panel row that cannot be written keeps the dialog open.
bool TF_Grupo_Detalhe_Conta::FormClose() {
    if (!guard([this] { encerraPaineis(); })) return false;
    return TF_DetailGrid2::FormClose();
}

// Checks the slot's account number when leaving its field and writes the found description, or a
// null one, into the slot's description field. Warnings return focus but do not abort.
void TF_Grupo_Detalhe_Conta::ContaExit(int slot) {
    const SlotConta& s = slotsConta().at(slot);
    db::Query& q = *grupo_.Q_GrupoConta;
    if (!editando(q)) return;
    const db::Field& numero = q.fieldByName(s.numero);
    // Plain slots are looked up even when empty, so emptying one clears its description: nothing
    // is found, and comFilhos stays false, so no message appears. Expense slots and
    // NR_CONTA_AJUSTE skip an empty number.
    const bool sempre = !s.despesa && s.numero != u"NR_CONTA_AJUSTE";
    if (!sempre && numero.isNull()) return;
    const DescricaoConta c = descreveConta(
        *q.database(), q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(), numero.value());
    q.fieldByName(s.descricaoConta).setValue(c.descricao);
    const auto avisa = [&](const QString& texto) {
        erro(texto);
        Numeros.at(slot)->setFocus();
    };
    // A found account can get both the "not Despesas" warning and the "not last level" warning. A
    // number with no active account gets the inactive warning instead.
    if (s.despesa) {
        if (c.achou && c.tipo != u"D")
            avisa(QStringLiteral("A conta informada não é do tipo Despesas !"));
        if (!c.achou)
            avisa(QStringLiteral("A conta informada não está ativa !"));
        else if (c.comFilhos)
            avisa(QStringLiteral("A conta informada não é do último nível !"));
        return;
    }
    // Other slots warn only about the level. An unknown number just clears the description.
    if (c.comFilhos) avisa(QStringLiteral("A conta informada não é do último nível !"));
}

// An unknown number only clears the description here. CategoriaBeforePost refuses it when the row
// is posted.
void TF_Grupo_Detalhe_Conta::ContaCategoriaExit(PainelCategoria& p) {
    db::Query& q = *p.Query;
    const db::Field& numero = q.fieldByName(QStringLiteral("CONTA"));
    if (!editando(q) || numero.isNull()) return;
    const DescricaoConta c = descreveConta(
        *q.database(), grupo_.Q_GrupoConta->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(),
        numero.value());
    q.fieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).setValue(c.descricao);
    if (!c.comFilhos) return;
    erro(QStringLiteral("A conta informada não é do último nível !"));
    p.Conta->setFocus();
}

// Only the person's moves between the dialog's own controls count: the focus
// given back by a closing box or window enters nothing.
void TF_Grupo_Detalhe_Conta::focoMudou(QWidget* antes, QWidget* agora) {
    // entrandoNoPainel_ blocks re-entry while EntraPainel saves or shows a message, since that
    // moves focus again.
    if (entrandoNoPainel_ || !antes || !agora || !isVisible()) return;
    if (antes->window() != this || agora->window() != this) return;
    for (PainelCategoria* p : {&EstoqueCategoria, &Venda}) {
        if (!p->Caixa->isAncestorOf(agora)) continue;
        // The rollback resets the flag even when EntraPainel throws.
        const QScopedValueRollback<bool> entrando(entrandoNoPainel_, true);
        // doLadoDeFora is true when focus comes from outside the panel box, as opposed to moving
        // between the panel's own controls.
        EntraPainel(*p, !p->Caixa->isAncestorOf(antes));
    }
}

// The panel's rows point to the company row: a company row that is new or
// changed is saved first (and put back into edit). An unchanged one is not,
// so a user who may only view the accounts is not refused for a click. The
// panel's row goes into edit.
void TF_Grupo_Detalhe_Conta::EntraPainel(PainelCategoria& p, bool doLadoDeFora) {
    db::Query& empresa = *grupo_.Q_GrupoConta;
    // The save is made only when focus comes from outside and the company row is being edited and
    // is new, has pending updates or was changed.
    if (doLadoDeFora && editando(empresa) &&
        (linhaNova(empresa) || empresa.updatesPending() || db::RegistroAlterado(&empresa)))
        gravaPaiPrimeiro(*this, true);
    db::Query& q = *p.Query;
    // Puts the current panel row into edit when the panel is open, has rows and the row has a
    // category. An empty panel stays in browse until + is clicked.
    if (q.active() && !q.isEmpty() && !editando(q) &&
        !q.fieldByName(campoCategoria(p.entrada)).isNull())
        q.edit();
}

// A company row keeps its company: the accounts were checked for it.
void TF_Grupo_Detalhe_Conta::FormShow() {
    // Only a row being inserted may choose its company; an existing row keeps it.
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    DBEdit1->setReadOnly(!novo);
    aplicaCorEdicao(DBEdit1, novo);
    b_Empresa->setEnabled(novo);
    // Set before the base FormShow runs.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    // The panels are opened after the base FormShow, with the group id the company row has then.
    abrePaineis();
}

void TF_Grupo_Detalhe_Conta::DBEdit1Exit() {
    db::Query& q = *grupo_.Q_GrupoConta;
    // No check unless the company row is being edited or inserted.
    if (q.state() != db::DataSetState::Edit && q.state() != db::DataSetState::Insert) return;
    // Reuses SqlEmpresa line by line and adds one condition. This works because its text ends
    // inside the WHERE clause. An unknown company, or one not allowed, aborts the exit with focus
    // back on the field.
    db::Consulta c(*q.database(),
                   QString::fromUtf8(SqlEmpresa).split(u'\n') +
                       QStringList{QStringLiteral("    AND CODIGO_EMPRESA = :CODIGO_EMPRESA ")});
    c.bind(QStringLiteral("CODIGO_EMPRESA"),
           q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    c->open();
    if (c->isEmpty()) {
        erro(QStringLiteral("Empresa inexistente ou não possui plano de contas relacionado!"));
        DBEdit1->setFocus();
        throw db::SilentAbort();
    }
    // Column 1 is the company name ("Razão Social"), copied into the row's RAZAO_SOCIAL.
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setValue(c->field(1).value());
}

} // namespace korva::registries
