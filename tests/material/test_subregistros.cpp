// The small windows of the item's dependent rows, opened from the item's
// lists: equivalent units, supplier links, warehouse settings and the price
// tables of a product.
#include "JanelasDoItem.h"

#include "db/Connection.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/SubLista.h"
#include "material/U_Detalhe_Material_Enderecamento.h"
#include "material/U_Material_Detalhe_Fornecimento.h"
#include "material/U_Material_Detalhe_Tabela_Preco.h"
#include "material/U_Material_Detalhe_Unidade_Equivalente.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;

namespace {

// Shown when a unit is saved with a factor of zero or less.
const QString FatorZero =
    QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero");

using Subregistros = JanelasDoItem;

// ---- equivalent units -------------------------------------------------------------

TEST_F(Subregistros, ProportionReadsFromTheMethodAndAZeroFactorIsRefused) {
    struct Caso {
        const char* metodo;
        const char* principal;
        const char* unidade;
        double fator;
        const char* texto;
    };
    // With "E" the principal unit comes first ("1 KG = 1000 G"); with "A" the units swap ("1 G =
    // 1000 KG"). An empty method reads like "A", and the factor is shown with a decimal comma: 0.5
    // gives "1 UN = 0,5 CX".
    const Caso casos[] = {
        {"E", "KG", "G", 1000, "1 KG = 1000 G"},
        {"A", "KG", "G", 1000, "1 G = 1000 KG"},
        {"", "CX", "UN", 0.5, "1 UN = 0,5 CX"},
    };
    QStringList textos;
    auto& janela = *detalhe().F_Material_Detalhe_Unidade_Equivalente;
    em(&detalhe(), [&] {
        em(&janela, [&] {
            db::Query& u = *detalhe().Q_Unidade_Equivalente;
            for (const Caso& caso : casos) {
                // The item's own unit is the principal one in the proportion text.
                f("CODIGO_UNIDADE_MEDIDA").setValue(QString::fromLatin1(caso.principal));
                c(u, "METODO_CONVERSAO_UNIDADE").setValue(QString::fromLatin1(caso.metodo));
                c(u, "CODIGO_UNIDADE_MEDIDA").setValue(QString::fromLatin1(caso.unidade));
                c(u, "FATOR_CONVERSAO").setValue(caso.fator);
                janela.mostraProporcao();
                textos << janela.lbResultado->text();
            }
            c(u, "CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("UN"));
            // A zero factor is saved on purpose, so the refusal message is shown and the row with
            // id 1 keeps its stored factor of 10.
            c(u, "FATOR_CONVERSAO").setValue(0);
            janela.B_Grava->click();
        });
        detalhe().SL_Unidade_Equivalente->B_Modifica->click();
    });
    // The bodies above run while item 1011 is being changed, so the collected texts and messages
    // are only checked after this call.
    alteraItem(1011);
    ASSERT_EQ(textos.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textos[i], QString::fromUtf8(casos[i].texto)) << i;
    EXPECT_TRUE(mostrou(FatorZero)) << todos().toStdString();
    EXPECT_EQ(le(QStringLiteral("select fator_conversao::float8 from korva_mat.unidade_equivalente "
                                "where id_unidade_equivalente = 1"))
                  .toDouble(),
              10);
}

TEST_F(Subregistros, NewEquivalentUnitIsWrittenWithAFreshId) {
    auto& janela = *detalhe().F_Material_Detalhe_Unidade_Equivalente;
    em(&detalhe(), [&] {
        em(&janela, [&] {
            db::Query& u = *detalhe().Q_Unidade_Equivalente;
            // A new unit row starts with method "E", and the test changes it to "A" before saving.
            EXPECT_EQ(c(u, "METODO_CONVERSAO_UNIDADE").asString(), QStringLiteral("E"));
            c(u, "CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
            c(u, "FATOR_CONVERSAO").setValue(5);
            c(u, "METODO_CONVERSAO_UNIDADE").setValue(QStringLiteral("A"));
            janela.B_Grava->click();
        });
        detalhe().SL_Unidade_Equivalente->B_Adiciona->click();
    });
    alteraItem(1011);
    // A new row gets an id of 1000 or more, together with the factor and method that were typed.
    EXPECT_EQ(le(QStringLiteral("select id_unidade_equivalente >= 1000 and fator_conversao = 5 "
                                "and metodo_conversao_unidade = 'A' from "
                                "korva_mat.unidade_equivalente where codigo_material = 1011 "
                                "and codigo_unidade_medida = 'PC'"))
                  .toBool(),
              true)
        << todos().toStdString();
}

// ---- supplier links ---------------------------------------------------------------

TEST_F(Subregistros, SameSupplierAndCodeIsRefusedAnotherCodeAccepted) {
    const QString duplicado = QStringLiteral(
        "Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!");
    auto& janela = *detalhe().F_Material_Detalhe_Fornecimento;
    auto adiciona = [&](const QString& codigo) {
        // The code is captured by copy, so each of the two calls keeps its own value.
        em(&janela, [&, codigo] {
            db::Query& l = *detalhe().Q_Fornecimento;
            // A new link starts with the supplier's material code set to the item's code, "1001".
            EXPECT_EQ(c(l, "CODIGO_MATERIAL_FORNECEDOR").asString(), QStringLiteral("1001"));
            c(l, "CODIGO_FORNECEDOR").setValue(101);
            c(l, "CODIGO_MATERIAL_FORNECEDOR").setValue(codigo);
            janela.B_Grava->click();
        });
        detalhe().SL_Fornecimento->B_Adiciona->click();
    };
    em(&detalhe(), [&] {
        // Item 1001 already has "PB-8030" with supplier 101, so the first addition is refused as a
        // duplicate and only "PB-8030-B" is added.
        adiciona(QStringLiteral("PB-8030"));
        adiciona(QStringLiteral("PB-8030-B"));
    });
    alteraItem(1001);
    EXPECT_TRUE(mostrou(duplicado)) << todos().toStdString();
    EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_material_fornecedor, ' ' order by "
                                "codigo_material_fornecedor) from korva_mat.material_fornecedor "
                                "where codigo_material = 1001 and codigo_fornecedor = 101"))
                  .toString(),
              QStringLiteral("PB-8030 PB-8030-B"));
}

// Deleting acts on the selected links only: the same supplier's other link
// stays; "Não" and an empty selection delete nothing.
TEST_F(Subregistros, DeleteRemovesOnlyTheSelectedLinks) {
    adminExec(
        QStringLiteral("insert into korva_mat.material_fornecedor (sequencial_material_fornecedor, "
                       "codigo_fornecedor, codigo_material, codigo_material_fornecedor) values "
                       "(901, 101, 1002, 'A'), (902, 101, 1002, 'B'), (903, 102, 1002, 'C')"));
    auto restantes = [this] {
        return le(QStringLiteral("select string_agg(codigo_material_fornecedor, ' ' order by 1) "
                                 "from korva_mat.material_fornecedor where codigo_material = 1002"))
            .toString();
    };
    // Clears the grid selection, then selects the grid rows whose sequence is in the list; an
    // empty list leaves nothing selected. Grid rows are taken to follow the query's row order.
    auto seleciona = [this](const QList<int>& sequenciais) {
        ui::DBGrid* g = detalhe().DBGridFornecedor;
        g->clearSelection();
        db::Query& l = *detalhe().Q_Fornecimento;
        const int coluna = c(l, "SEQUENCIAL_MATERIAL_FORNECEDOR").index();
        for (int linha = 0; linha < l.recordCount(); ++linha)
            if (sequenciais.contains(l.valueAt(linha, coluna).toInt()))
                g->selectionModel()->select(g->model()->index(linha, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
    };
    QString depoisDoNao, depoisDoVazio;
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet5);
        seleciona({901, 903});
        // With No the question is declined and nothing is deleted; with Yes and an empty selection
        // the window asks for a selection and deletes nothing.
        resposta = QMB::No;
        detalhe().SL_Fornecimento->B_Exclui->click();
        depoisDoNao = restantes();
        resposta = QMB::Yes;
        seleciona({});
        detalhe().SL_Fornecimento->B_Exclui->click();
        depoisDoVazio = restantes();
        seleciona({901, 903});
        detalhe().SL_Fornecimento->B_Exclui->click();
        // The answer goes back to No so later questions in this window are declined.
        resposta = QMB::No;
    });
    alteraItem(1002);
    EXPECT_EQ(depoisDoNao, QStringLiteral("A B C"));
    EXPECT_EQ(depoisDoVazio, QStringLiteral("A B C"));
    EXPECT_TRUE(mostrou(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) fornecedor(es) !")));
    EXPECT_EQ(restantes(), QStringLiteral("B"));
}

// ---- warehouse settings -------------------------------------------------------------

class Almoxarifados : public Subregistros {
protected:
    ui::SubLista& lista() { return *detalhe().SL_Enderecamento; }
    db::Query& linhas() { return *detalhe().Q_Enderecamento; }
    material::TF_Detalhe_Material_Enderecamento& janela() {
        return *detalhe().F_Detalhe_Material_Enderecamento;
    }
    void entraEmEstoque() { detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet3); }
    // Moves the warehouse rows to the given warehouse and tells whether it was found.
    bool localiza(int almoxarifado) {
        return linhas().locate({QStringLiteral("CODIGO_ALMOXARIFADO")}, {almoxarifado});
    }
    // Reads one column of item 1001's stock row for a warehouse; the result is null when that row
    // does not exist.
    QVariant gravado(int almoxarifado, const char* coluna) {
        return le(QStringLiteral("select %1 from korva_mat.estoque where codigo_material = 1001 "
                                 "and codigo_almoxarifado = %2")
                      .arg(QString::fromLatin1(coluna))
                      .arg(almoxarifado));
    }
    // Company 2 taken from DEMO for one test.
    struct SemEmpresa2 {
        // DEMO loses company 2 for as long as this object lives, and the destructor gives it back,
        // so an early failing assertion still restores it.
        SemEmpresa2() {
            adminExec(QStringLiteral("delete from korva.usuario_empresa where usuario = 'DEMO' "
                                     "and codigo_empresa = 2"));
        }
        ~SemEmpresa2() {
            adminExec(QStringLiteral(
                "insert into korva.usuario_empresa (usuario, codigo_empresa) values ('DEMO', 2)"));
        }
    };
};

TEST_F(Almoxarifados, WarehouseZeroPassesTheExitAndIsRefusedOnSave) {
    int antes = -1;
    em(&detalhe(), [&] {
        entraEmEstoque();
        antes = linhas().recordCount();
        em(&janela(), [&] {
            // The warehouse field can be typed on an added row; on a changed row it is disabled.
            EXPECT_TRUE(janela().DBEdit1->isEnabled());
            c(linhas(), "CODIGO_ALMOXARIFADO").setValue(0);
            ui::guard([&] { janela().DBEdit1Exit(); });
            // Warehouse 0 passes the exit check without the "não cadastrado" message but is
            // refused on save, so item 1001 keeps its 3 stock rows.
            EXPECT_TRUE(vistos.isEmpty() ||
                        !mostrou(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo "
                                                "no Sistema!")));
            janela().B_Grava->click();
        });
        lista().B_Adiciona->click();
    });
    alteraItem(1001);
    EXPECT_TRUE(mostrou(
        QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !")))
        << todos().toStdString();
    EXPECT_EQ(antes, 3);
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.estoque where codigo_material = "
                                "1001"))
                  .toInt(),
              3);
}

TEST_F(Almoxarifados, AnotherCompanysWarehouseIsRefusedAndCleared) {
    SemEmpresa2 semEmpresa;
    // Both start non-null, so a null read afterwards proves that the exit cleared them.
    QVariant codigo = 1, nome = 1;
    em(&detalhe(), [&] {
        entraEmEstoque();
        em(&janela(), [&] {
            // Warehouse 10 belongs to company 2, which DEMO has just lost.
            c(linhas(), "CODIGO_ALMOXARIFADO").setValue(10);
            ui::guard([&] { janela().DBEdit1Exit(); });
            codigo = c(linhas(), "CODIGO_ALMOXARIFADO").value();
            nome = c(linhas(), "NOME_ALMOXARIFADO").value();
        });
        lista().B_Adiciona->click();
    });
    alteraItem(1001);
    EXPECT_TRUE(
        mostrou(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!")))
        << todos().toStdString();
    EXPECT_TRUE(codigo.isNull());
    EXPECT_TRUE(nome.isNull());
}

// The address typed: an inactive one is refused; an unknown one is cleared
// after its message and the row is saved without an address.
TEST_F(Almoxarifados, InactiveAddressRefusedUnknownClearedAndSavedWithout) {
    adminExec(QStringLiteral("update korva_mat.endereco_almoxarifado set ativo = 0 "
                             "where id_endereco_almoxarifado = 2"));
    // Starts as "?" so an empty result shows that the unknown address was cleared.
    QString depoisDoDesconhecido = QStringLiteral("?");
    bool fechou = false;
    em(&detalhe(), [&] {
        entraEmEstoque();
        ASSERT_TRUE(localiza(1));
        em(&janela(), [&] {
            EXPECT_FALSE(janela().DBEdit1->isEnabled());
            // Address 2 was made inactive above; this address is expected to be refused with its
            // name in the message.
            c(linhas(), "ENDERECAMENTO").setValue(QStringLiteral("RUA A - PRATELEIRA 02"));
            ui::guard([&] { janela().DBEdit2Exit(); });
            c(linhas(), "ENDERECAMENTO").setValue(QStringLiteral("RUA Z - NÃO EXISTE"));
            ui::guard([&] { janela().DBEdit2Exit(); });
            depoisDoDesconhecido = c(linhas(), "ENDERECAMENTO").asString();
            // After the unknown address is cleared the row still saves, with the new maximum and
            // no address id.
            c(linhas(), "ESTOQUE_MAXIMO").setValue(77);
            janela().B_Grava->click();
            fechou = !janela().isVisible();
        });
        lista().B_Modifica->click();
    });
    alteraItem(1001);
    EXPECT_TRUE(mostrou(QStringLiteral("ATENÇÃO: Endereçamento RUA A - PRATELEIRA 02, não está "
                                       "ativo no Sistema. Por favor verifique!")))
        << todos().toStdString();
    EXPECT_TRUE(mostrou(QStringLiteral("Endereçamento não cadastrado no Sistema!")));
    EXPECT_EQ(depoisDoDesconhecido, QString());
    EXPECT_TRUE(fechou);
    EXPECT_EQ(gravado(1, "estoque_maximo::int").toInt(), 77);
    EXPECT_TRUE(gravado(1, "id_endereco_almoxarifado").isNull());
}

TEST_F(Almoxarifados, RowWithMovementsIsNotDeletedOneWithoutIs) {
    em(&detalhe(), [&] {
        entraEmEstoque();
        resposta = QMB::Yes;
        // Warehouse 2 has movements and is refused with its message; warehouse 3 has none and is
        // deleted. Reading "1" gives 1 while a row exists and null once it is gone.
        ASSERT_TRUE(localiza(2));
        lista().B_Exclui->click();
        ASSERT_TRUE(localiza(3));
        lista().B_Exclui->click();
        resposta = QMB::No;
    });
    alteraItem(1001);
    EXPECT_TRUE(mostrou(QStringLiteral("Este item não pode ser excluido! ")))
        << todos().toStdString();
    EXPECT_EQ(gravado(2, "1").toInt(), 1);
    EXPECT_TRUE(gravado(3, "1").isNull());
}

TEST_F(Almoxarifados, RowOfAForbiddenCompanyCanNeitherChangeNorBeDeleted) {
    adminExec(QStringLiteral(
        "insert into korva_mat.estoque (codigo_almoxarifado, codigo_material, ativo, "
        "codigo_unidade_medida, estoque_minimo, estoque_maximo) values (10, 1001, 1, 'PC', 0, 0)"));
    SemEmpresa2 semEmpresa;
    bool modifica = true, exclui = true, modificaPermitida = false;
    em(&detalhe(), [&] {
        entraEmEstoque();
        ASSERT_TRUE(localiza(10));
        modifica = lista().B_Modifica->isEnabled();
        exclui = lista().B_Exclui->isEnabled();
        ASSERT_TRUE(localiza(1));
        modificaPermitida = lista().B_Modifica->isEnabled();
    });
    alteraItem(1001);
    EXPECT_FALSE(modifica);
    EXPECT_FALSE(exclui);
    EXPECT_TRUE(modificaPermitida);
}

// Without a warehouse the address search still runs a valid statement (and
// finds nothing).
TEST_F(Almoxarifados, AddressSearchWithoutWarehouseIsWellFormed) {
    int linhasDaPesquisa = -1;
    bool ativa = false;
    // Runs when the address search window shows: it records whether the search query opened and
    // how many rows it found, then cancels.
    acoes[pesquisa2.get()] = [&] {
        ativa = pesquisa2->Query->active();
        if (ativa) linhasDaPesquisa = pesquisa2->Query->recordCount();
        return QMB::Cancel;
    };
    em(&detalhe(), [&] {
        entraEmEstoque();
        // The search is started from a new row with no warehouse yet, and it must still open and
        // find 0 rows.
        em(&janela(), [&] { janela().b_enderecamento->click(); });
        lista().B_Adiciona->click();
    });
    alteraItem(1001);
    EXPECT_TRUE(ativa) << todos().toStdString();
    EXPECT_EQ(linhasDaPesquisa, 0);
}

// ---- price tables -------------------------------------------------------------------

class TabelaPreco : public Subregistros {
protected:
    // Runs the window for a product; `acao` drives it while it shows.
    bool executa(double produto, const QString& codigo, const std::function<void()>& acao) {
        // Each call builds a new window, which replaces and frees the one from the previous call.
        janela_.reset(ui::cria<material::TF_Material_Detalhe_Tabela_Preco>(*db, nullptr));
        janela_->Produto = produto;
        janela_->CodigoProduto = codigo;
        em(janela_.get(), [&] {
            acao();
            // The window is closed if the action left it open, so the dialog always ends.
            if (janela_->isVisible()) janela_->B_Sair->click();
        });
        ui::EscopoRespondedor r(respondedor());
        // Returns whether the dialog was closed by its save; a refusal or failure leaves it open
        // and gives false.
        return janela_->executaDialogo();
    }
    material::TF_Material_Detalhe_Tabela_Preco& janela() { return *janela_; }
    db::Query& grade() { return *janela_->qryTabelaPreco; }
    // The price is only posted into the grid here; the tables are written when the window saves.
    void preco(const QString& tabela, double valor, bool sobConsulta = false) {
        ASSERT_TRUE(grade().locate({QStringLiteral("NUMERO_TABELA")}, {tabela}));
        grade().edit();
        c(grade(), "PRECO").setValue(valor);
        c(grade(), "SOB_CONSULTA").setValue(sobConsulta ? 1 : 0);
        grade().post();
    }
    static QString precos(int produto) {
        auto t = connect();
        db::Result r = t->exec(
            QStringLiteral("select string_agg(t.numero_tabela || '=' || i.preco::text || '/' || "
                           "i.permite_desconto || i.venda_liberada || i.permite_alterar_preco || "
                           "i.sob_consulta, ' ' order by t.numero_tabela) from "
                           "korva_ven.item_preco i join korva_ven.tabela_preco t using "
                           "(sequencial_tabela_preco) where i.sequencial_produto = %1")
                .arg(produto));
        // The four digits after the price are the flags permite_desconto, venda_liberada,
        // permite_alterar_preco and sob_consulta; "T2=20.00/0101" is a price set with sobConsulta
        // true. With no price rows the result is empty.
        return r.rows() > 0 ? r.value(0, 0).toString() : QString();
    }
    std::unique_ptr<material::TF_Material_Detalhe_Tabela_Preco> janela_;
};

TEST_F(TabelaPreco, ModesWriteTheTablesChosen) {
    struct Caso {
        const char* nome;
        bool especifica;
        double precoTodas;
        QList<std::pair<QString, double>> precos;
        bool fecha;
        QString gravado;
    };
    const Caso casos[] = {
        {"all tables", false, 12.5, {}, true, QStringLiteral("T1=12.50/0100 T2=12.50/0100")},
        {"one table", true, 0, {{QStringLiteral("T2"), 20}}, true, QStringLiteral("T2=20.00/0101")},
        {"all zero", true, 0, {}, true, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The product's prices are deleted before each case, so each case starts from none.
        adminExec(QStringLiteral("delete from korva_ven.item_preco where sequencial_produto = 1"));
        QStringList tabelas;
        const bool fechou = executa(1, QStringLiteral("2001"), [&] {
            if (caso.especifica) janela().rbtnEspecifica->click();
            EXPECT_EQ(janela().grdEspecifica->isVisibleTo(&janela()), caso.especifica);
            if (!caso.especifica) {
                janela().NumEdit2->setValue(caso.precoTodas);
            } else {
                for (int i = 0; i < grade().recordCount(); ++i) {
                    grade().moveTo(i);
                    tabelas << c(grade(), "NUMERO_TABELA").asString();
                }
                for (const auto& [tabela, valor] : caso.precos)
                    preco(tabela, valor, true);
            }
            janela().B_Grava->click();
        });
        EXPECT_EQ(fechou, caso.fecha);
        EXPECT_EQ(precos(1), caso.gravado);
        if (caso.especifica) {
            EXPECT_EQ(tabelas, QStringList({QStringLiteral("T1"), QStringLiteral("T2")}));
        }
    }
}

TEST_F(TabelaPreco, MainProductRuleRefusesASecondaryProduct) {
    // With the main-product rule on, the secondary product "2001-2" is refused and nothing is
    // written; the rule is turned off again before the assertions run.
    adminExec(QStringLiteral("update korva.config_korva set produto_principal_tab_preco = 1"));
    const bool fechou = executa(2, QStringLiteral("2001-2"), [&] {
        janela().NumEdit2->setValue(99);
        janela().B_Grava->click();
    });
    adminExec(QStringLiteral("update korva.config_korva set produto_principal_tab_preco = 0"));
    EXPECT_FALSE(fechou);
    EXPECT_TRUE(mostrou(QStringLiteral("\"2001-2\" - não é um produto principal.!")))
        << todos().toStdString();
    EXPECT_EQ(precos(2), QString());
}

// The second table fails (another session put the product there meanwhile):
// the first inclusion is undone with it and the window stays open.
TEST_F(TabelaPreco, FailureMidwayLeavesNothing) {
    adminExec(QStringLiteral("delete from korva_ven.item_preco where sequencial_produto = 4"));
    const bool fechou = executa(4, QStringLiteral("2003"), [&] {
        janela().rbtnEspecifica->click();
        preco(QStringLiteral("T1"), 5);
        preco(QStringLiteral("T2"), 6);
        // This row, written directly to the database, makes the window's insert for T2 fail; the
        // T1 insert is undone with it, so only this row, "T2=1.00/0100", remains.
        adminExec(QStringLiteral("insert into korva_ven.item_preco (sequencial_tabela_preco, "
                                 "sequencial_produto, preco) values (2, 4, 1)"));
        janela().B_Grava->click();
        EXPECT_TRUE(janela().isVisible());
    });
    EXPECT_FALSE(fechou);
    EXPECT_EQ(precos(4), QStringLiteral("T2=1.00/0100"));
}

} // namespace
