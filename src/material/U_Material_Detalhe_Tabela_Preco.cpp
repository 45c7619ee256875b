/*
 * Lets the user add a product to sales price tables, either to every table at once with one price
 * and four flags, or to specific tables picked and priced row by row in a grid. Two radio buttons
 * switch between the modes: aplicaLayout shows the matching controls, resizes the form and, in the
 * specific mode, reloads the list of tables the product can still enter. Grava first runs the
 * main-product check, which can abort the whole save. It then calls the same database function
 * through incluiNaTabela: once for all tables, or once per grid row with a nonzero price.
 */
#include "U_Material_Detalhe_Tabela_Preco.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/DBGrid.h"
#include "framework/GradeEditavel.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Reconexao.h"
#include "framework/Seletores.h"
#include "module/U_Funcoes.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korva::material {

using namespace korva::ui;

namespace {

// The tables the product may still enter, with the values the user edits.
const char* const SqlTabelaPreco =
    R"(SELECT /*PRG# 1733*/ DISTINCT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.CODIGO_EMPRESA, T.DESCRICAO,
       CAST(0 AS numeric(15,2)) PRECO, CAST(0 AS numeric(1)) PERMITE_DESCONTO,
       CAST(1 AS numeric(1)) VENDA_LIBERADA, CAST(0 AS numeric(1)) PERMITE_ALTERAR_PRECO,
       CAST(0 AS numeric(1)) SOB_CONSULTA,
       CAST(KORVA.SO_NUMERO(T.NUMERO_TABELA) AS numeric) ORDEM
  FROM KORVA_VEN.TABELA_PRECO T
 WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PRECO I
                    WHERE I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                      AND I.SEQUENCIAL_PRODUTO = :produto)
   AND EXISTS (SELECT 1
                 FROM KORVA_MAT.MATERIAL M
                 JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO
                 JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
                WHERE A.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                  AND P.SEQUENCIAL_PRODUTO = :produto)
   AND T.CANCELADO <> 1
 ORDER BY ORDEM)";

// Flag names in the order used everywhere: grid check columns, the query columns read in Grava,
// the lowercased bind names in incluiNaTabela, and the checkbox order passed in the all-tables
// branch of Grava, so these lists must stay aligned.
const char* const Flags[] = {"PERMITE_DESCONTO", "VENDA_LIBERADA", "PERMITE_ALTERAR_PRECO",
                             "SOB_CONSULTA"};

// Turns a checkbox into the 1 or 0 the flag parameters expect.
QVariant marcado(const QCheckBox* caixa) {
    return caixa->isChecked() ? 1 : 0;
}

} // namespace

// Builds the mode choice, the single-price controls and the grid, then stacks them in Corpo; which
// group is visible is decided later by aplicaLayout.
TF_Material_Detalhe_Tabela_Preco::TF_Material_Detalhe_Tabela_Preco(db::Database& database,
                                                                   QWidget* owner)
    : SemTabela<TF_DetailGrid2>(owner), database_(database) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Tabela_Preco"));
    setWindowTitle(QStringLiteral("Detalhes Tabela Preço"));
    auto* escolha = new QGroupBox(
        QStringLiteral(" Escolha em que opção o produto será incluído na tabela de preço "), Corpo);
    rbtnTodas = new QRadioButton(QStringLiteral("Todas"), escolha);
    rbtnTodas->setObjectName(QStringLiteral("rbtnTodas"));
    rbtnEspecifica = new QRadioButton(QStringLiteral("Específica"), escolha);
    rbtnEspecifica->setObjectName(QStringLiteral("rbtnEspecifica"));
    auto* linhaEscolha = new QHBoxLayout(escolha);
    linhaEscolha->addWidget(rbtnTodas);
    linhaEscolha->addWidget(rbtnEspecifica);
    modo_ = new SeletorRadio({rbtnTodas, rbtnEspecifica}, this);
    // Index 0 is Todas, so the form opens in the all-tables mode.
    modo_->seleciona(0);
    // Switching mode changes the form size, so the form is re-laid-out and re-centred on its
    // screen each time.
    modo_->AoMudar = [this](int, int) {
        aplicaLayout();
        if (const QScreen* tela = screen())
            move(tela->availableGeometry().center() - rect().center());
        return true;
    };

    lbPreco = new QLabel(QStringLiteral("Preço"), Corpo);
    NumEdit2 = new QDoubleSpinBox(Corpo);
    NumEdit2->setObjectName(QStringLiteral("NumEdit2"));
    NumEdit2->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    NumEdit2->setDecimals(2);
    NumEdit2->setGroupSeparatorShown(true);
    // 13 integer digits plus 2 decimals, the widest value a numeric(15,2) PRECO holds.
    NumEdit2->setMaximum(9999999999999.99);
    NumEdit2->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto caixa = [this](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), Corpo);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    ck_PermiteDesconto = caixa("ck_PermiteDesconto", "Permite Desconto");
    ck_VendaLiberada = caixa("ck_VendaLiberada", "Venda Liberada");
    ck_PermiteAlterarPrecoVenda =
        caixa("ck_PermiteAlterarPrecoVenda", "Permite Alterar Preço Venda");
    ck_SobConsulta = caixa("ck_SobConsulta", "Sob Consulta");

    qryTabelaPreco = new db::Query(&database_, this);
    qryTabelaPreco->setObjectName(QStringLiteral("qryTabelaPreco"));
    qryTabelaPreco->setSql(QString::fromUtf8(SqlTabelaPreco));
    qryTabelaPreco->pageSize = 0;
    // Runs after every open, including each reopen from aplicaLayout, so PRECO keeps its
    // thousands-separated two-decimal format.
    qryTabelaPreco->afterOpen = [](db::Query& q) {
        q.fieldByName(QStringLiteral("PRECO")).displayFormat = QStringLiteral(",0.00");
    };
    dsTabelaPreco = new db::DataSource(qryTabelaPreco, this);
    grdEspecifica = new DBGrid(Corpo, QStringLiteral("grdEspecifica"));
    grdEspecifica->setDataSource(dsTabelaPreco);
    grdEspecifica->defineColunas(
        {{.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("NUMERO_TABELA"), .titulo = QStringLiteral("Tabela")},
         {.campo = QStringLiteral("DESCRICAO"), .titulo = QStringLiteral("Descrição")},
         {.campo = QStringLiteral("PRECO"),
          .titulo = QStringLiteral("Preço"),
          .alinhamento = Qt::AlignRight | Qt::AlignVCenter},
         {.campo = QStringLiteral("PERMITE_DESCONTO"),
          .titulo = QStringLiteral("Permite Desconto")},
         {.campo = QStringLiteral("VENDA_LIBERADA"), .titulo = QStringLiteral("Venda Liberada")},
         {.campo = QStringLiteral("PERMITE_ALTERAR_PRECO"),
          .titulo = QStringLiteral("Permite Alterar Preço Venda")},
         {.campo = QStringLiteral("SOB_CONSULTA"), .titulo = QStringLiteral("Sob Consulta")}});
    // The four flag columns are drawn as check marks instead of raw 0 or 1 values.
    for (const char* f : Flags)
        grdEspecifica->setColunaMarcado(QString::fromLatin1(f));
    (new GradeEditavel(grdEspecifica))->editavel(QStringLiteral("PRECO"));

    auto* caixas = new QHBoxLayout;
    for (QCheckBox* c :
         {ck_PermiteDesconto, ck_VendaLiberada, ck_PermiteAlterarPrecoVenda, ck_SobConsulta})
        caixas->addWidget(c);
    auto* preco = new QHBoxLayout;
    preco->addWidget(lbPreco);
    preco->addWidget(NumEdit2, 1);
    auto* l = new QVBoxLayout(Corpo);
    l->addWidget(escolha);
    l->addLayout(preco);
    l->addLayout(caixas);
    l->addWidget(grdEspecifica, 1);
}

// Resets the checkboxes to the same defaults the query gives each grid row: only Venda Liberada is
// checked.
void TF_Material_Detalhe_Tabela_Preco::FormShow() {
    ck_PermiteDesconto->setChecked(false);
    ck_VendaLiberada->setChecked(true);
    ck_PermiteAlterarPrecoVenda->setChecked(false);
    ck_SobConsulta->setChecked(false);
    aplicaLayout();
    // Focus starts on the price field in the all-tables mode and on the grid otherwise.
    FirstTabField = rbtnTodas->isChecked() ? static_cast<QWidget*>(NumEdit2) : grdEspecifica;
    SemTabela<TF_DetailGrid2>::FormShow();
}

// Shows the single-price controls or the grid depending on the mode, with a smaller form (468×303)
// for all tables and a larger one (957×571) for the grid.
void TF_Material_Detalhe_Tabela_Preco::aplicaLayout() {
    const bool todas = rbtnTodas->isChecked();
    // Clears the hidden single price so leaving the all-tables mode does not keep an old value.
    if (!todas) NumEdit2->setValue(0);
    for (QWidget* w :
         {static_cast<QWidget*>(lbPreco), static_cast<QWidget*>(NumEdit2),
          static_cast<QWidget*>(ck_PermiteDesconto), static_cast<QWidget*>(ck_VendaLiberada),
          static_cast<QWidget*>(ck_PermiteAlterarPrecoVenda),
          static_cast<QWidget*>(ck_SobConsulta)})
        w->setVisible(todas);
    grdEspecifica->setVisible(!todas);
    resize(todas ? QSize(468, 303) : QSize(957, 571));
    // The query is only needed for the grid, so it is not opened in the all-tables mode.
    if (todas) return;
    // Closing first makes the reopen run the query again with the current Produto bound.
    qryTabelaPreco->close();
    qryTabelaPreco->paramByName(QStringLiteral("produto")).setValue(Produto);
    qryTabelaPreco->open();
}

// A main product sells one unit of the item's own unit.
void TF_Material_Detalhe_Tabela_Preco::verificaProdutoPrincipal() {
    // The check is skipped unless the configuration parameter is exactly 1.
    if (module::RetornaParametroConfiguracao(database_,
                                             QStringLiteral("produto_principal_tab_preco"))
            .toInt() != 1)
        return;
    // Counts rows where the product's unit matches the material's unit and one box holds one unit.
    db::Consulta principal(
        database_, {QStringLiteral("SELECT COUNT(1) produto_principal"),
                    QStringLiteral("  FROM korva_ven.produto pr,"),
                    QStringLiteral("       korva_mat.material m"),
                    QStringLiteral(" WHERE pr.codigo_material       = m.codigo_material"),
                    QStringLiteral("   AND pr.codigo_produto        = :p_codigo_produto"),
                    QStringLiteral("   AND pr.codigo_unidade_medida = m.codigo_unidade_medida"),
                    QStringLiteral("   AND pr.quantidade_caixa      = 1")});
    // Binds CodigoProduto, the product code, while the other statements bind Produto as the
    // product sequence.
    principal.bind(QStringLiteral("p_codigo_produto"), CodigoProduto);
    // A nonzero count means the product qualifies and the save may go on.
    if (principal.primeiroValor().toInt() != 0) return;
    mostraMensagem(u'"' + CodigoProduto + QStringLiteral("\" - não é um produto principal.!"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    // After its own error message, the silent abort ends Grava before any transaction starts.
    throw db::SilentAbort();
}

// Calls the database function that adds the product to price tables. Escolha is 1 with a null
// table for all tables and 2 with a table sequence for one table.
void TF_Material_Detalhe_Tabela_Preco::incluiNaTabela(double preco, const QVariant& tabela,
                                                      int escolha, const QVariantList& flags) {
    db::Consulta inclui(
        database_,
        {QStringLiteral("SELECT /*PRG# 1733*/ "),
         QStringLiteral("  korva_ven.pkg_item_preco_inclui_produto_item_preco(:p_preco,"),
         QStringLiteral("    :p_sequencial_produto, :p_sequencial_tabela_preco, "
                        ":p_escolha_user,"),
         QStringLiteral("    :permite_desconto, :venda_liberada, "
                        ":permite_alterar_preco, :sob_consulta)")});
    inclui.bind(QStringLiteral("p_preco"), preco);
    inclui.bind(QStringLiteral("p_sequencial_produto"), Produto);
    inclui.bind(QStringLiteral("p_sequencial_tabela_preco"), tabela);
    inclui.bind(QStringLiteral("p_escolha_user"), escolha);
    // Bind names come from Flags, e.g. "PERMITE_DESCONTO" becomes "permite_desconto"; a missing
    // list entry binds an empty QVariant.
    for (int i = 0; i < 4; ++i)
        inclui.bind(QString::fromLatin1(Flags[i]).toLower(), flags.value(i));
    // Opening the select is what executes the database function.
    inclui->open();
}

// Saves according to the selected mode once the main-product check has passed.
void TF_Material_Detalhe_Tabela_Preco::Grava() {
    verificaProdutoPrincipal();
    if (rbtnTodas->isChecked()) {
        gravaEmTransacao(
            database_,
            [this] {
                incluiNaTabela(NumEdit2->value(), QVariant(), 1,
                               {marcado(ck_PermiteDesconto), marcado(ck_VendaLiberada),
                                marcado(ck_PermiteAlterarPrecoVenda), marcado(ck_SobConsulta)});
            },
            [] {});
        return;
    }
    db::Query& q = *qryTabelaPreco;
    // Posts an edit still open in the grid, so the last typed price is in the data before it is
    // read.
    if (q.state() != db::DataSetState::Browse) q.post();
    // Column indexes are looked up once and reused for every row in the loop.
    const int preco = q.fieldByName(QStringLiteral("PRECO")).index();
    const int tabela = q.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).index();
    QList<int> colunas;
    for (const char* f : Flags)
        colunas << q.fieldByName(QString::fromLatin1(f)).index();
    // One transaction for every table: a failing one leaves the product in none.
    gravaEmTransacao(
        database_,
        [&] {
            // Reads each row by position and makes one call per row that has a nonzero price.
            for (int linha = 0; linha < q.recordCount(); ++linha) {
                const double valor = q.valueAt(linha, preco).toDouble();
                // Rows left at the default price of 0 are not added; rows priced 10, 0 and 5.5
                // give two calls.
                if (valor == 0) continue;
                QVariantList flags;
                for (int c : colunas)
                    flags << q.valueAt(linha, c);
                // Flags are passed in Flags order, matching the bind order in incluiNaTabela.
                incluiNaTabela(valor, q.valueAt(linha, tabela), 2, flags);
            }
        },
        [] {});
}

} // namespace korva::material
