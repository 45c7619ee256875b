// The item window and its sub-windows as a person uses them, as a plain suite
// login: what is typed reaches the row before any command, every way of
// saving runs the window's checks, nothing stays pending after a close, a
// view-only window always closes, and the lists follow the item's code.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/SubLista.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"
#include "module/U_Erro.h"
#include "support/Pessoa.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// Fixture for the item window paths. Before each test body it opens a session as the plain suite
// login on company 1, installs the error translator as the UI handler, registers the global search
// window and opens the list.
class Caminhos : public ::testing::Test {
protected:
    void SetUp() override {
        db = sessionDatabase(usuarioComum());
        // The company is set on the session connection before any window is created on db.
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        // The handler dereferences erro through this, so TearDown must clear it before the
        // fixture's members are destroyed.
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        // The global points into a window this fixture owns; TearDown nulls it before freeing that
        // window, so it never points at a destroyed window.
        ui::F_PesquisaGlobal2 = pesquisa2.get();
        abreLista();
    }
    void TearDown() override {
        // The list closes first, while the search window and the error handler it may use still
        // exist.
        lista.reset();
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
        ui::instalaTratadorErro({});
    }

    void abreLista() {
        // Reset replaces any list already open, which lets a test reopen it after changing rights
        // or data; processEvents lets the show events run before the first click.
        lista.reset(ui::cria<material::TF_Material>(*db));
        lista->show();
        QApplication::processEvents();
    }

    // Picks the kind of the list, clicks the item's row and presses the button
    // (B_Altera, or B_Novo for a new item of that kind).
    void abreItem(int codigo, const char* tipo, const char* botao = "B_Altera") {
        // Only the first character is read, and any kind other than 'P' or 'S' falls back to
        // RadioButton1; for example, "M" picks RadioButton1.
        const char* radio = *tipo == 'P'   ? "RadioButton2"
                            : *tipo == 'S' ? "RadioButton3"
                                           : "RadioButton1";
        Pessoa::clica(lista.get(), QString::fromLatin1(radio));
        // Code 0 skips the row search, so the button acts with no row chosen (the B_Novo case).
        if (codigo) {
            db::Query& q = *lista->Q_Material;
            // fetchAll makes fetchedCount cover every row, so an item beyond the first fetched
            // rows is still found.
            q.fetchAll();
            const int coluna = q.fieldByName(QStringLiteral("CODIGO_MATERIAL")).index();
            int linha = -1;
            // The loop stops at the first row with the code; linha stays -1 when none matches.
            for (int i = 0; i < q.fetchedCount() && linha < 0; ++i)
                if (q.valueAt(i, coluna).toInt() == codigo) linha = i;
            // A fatal assertion here leaves only abreItem, so the calling test keeps running, and
            // its later checks fail with the code in the message.
            ASSERT_GE(linha, 0) << codigo;
            Pessoa::clicaLinha(lista->DBGrid1, linha);
        }
        Pessoa::clica(lista.get(), QString::fromLatin1(botao));
    }

    // Reads on a fresh connection, so it sees only what the windows committed. It returns an empty
    // QVariant for no rows or a NULL, which reads as "" or 0.
    static QVariant le(const QString& sql) {
        auto c = connect();
        db::Result r = c->exec(sql);
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<material::TF_Material> lista;
};

// A value still in its editor when a command runs reaches the row first: a
// price typed in a table's cell and saved at once, an item's name typed and
// the window closed with Esc.
TEST_F(Caminhos, TypedValuesReachTheRowBeforeTheCommand) {
    struct Caso {
        const char* nome;
        QKeyCombination grava; // Esc: closing, answered "Sim"
    };
    // Key_unknown stands for clicking B_Grava instead of pressing a key.
    const Caso casos[] = {
        {"price, Ctrl+S", QKeyCombination(Qt::CTRL | Qt::Key_S)},
        {"price, click on Grava", QKeyCombination(Qt::Key_unknown)},
        {"name, Esc and Sim", QKeyCombination(Qt::Key_Escape)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from the same data: no prices for product 1 and the original name of
        // 2001, so the result of one case cannot carry into the next.
        adminExec(QStringLiteral("delete from korva_ven.item_preco where sequencial_produto = 1"));
        adminExec(QStringLiteral("update korva_mat.material set nome = 'PICANHA BOVINA RESFRIADA' "
                                 "where codigo_material = 2001"));
        // The two price cases save inside the price window; the Esc case types the item's name
        // instead.
        const bool preco = caso.grava.key() != Qt::Key_Escape;
        Pessoa pessoa;
        // The Yes answer is registered before any window opens; in the name case it answers the
        // close prompt that is checked at the end.
        pessoa.responde(QStringLiteral("Dados alterados"), QMB::Yes);
        // Handlers are registered by window name before anything opens. This one runs only when
        // the item window's handler presses B_TabelaPrecos.
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Tabela_Preco"), [&](QDialog& d) {
            Pessoa::clica(&d, QStringLiteral("rbtnEspecifica"));
            auto* grade = Pessoa::controle<ui::DBGrid>(&d, QStringLiteral("grdEspecifica"));
            db::Query& q = *grade->query();
            ASSERT_TRUE(q.active());
            const int tabela = q.fieldByName(QStringLiteral("NUMERO_TABELA")).index();
            int linha = -1;
            // Every row is scanned, and the last row with T2 is the one kept.
            for (int i = 0; i < q.recordCount(); ++i)
                if (q.valueAt(i, tabela).toString() == u"T2") linha = i;
            ASSERT_GE(linha, 0);
            const QModelIndex celula = grade->model()->index(linha, 3);
            // Clicking the cell's centre opens its editor, so the 20 typed next is still in the
            // editor when the save command arrives.
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier,
                              grade->visualRect(celula).center());
            Pessoa::escreve(&d, QStringLiteral("20"));
            if (caso.grava.key() == Qt::Key_unknown)
                Pessoa::clica(&d, QStringLiteral("B_Grava"));
            else
                Pessoa::tecla(&d, caso.grava);
        });
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
            // The price cases open the price window from the Produtos page; the Esc afterwards
            // closes the item window once the price window is done.
            if (preco) {
                Pessoa::abrePagina(&janela, QStringLiteral("Produtos"));
                Pessoa::clica(&janela, QStringLiteral("B_TabelaPrecos"));
                Pessoa::tecla(&janela, QKeyCombination(Qt::Key_Escape));
            } else {
                // The name stays unsaved in its editor, so Esc raises the changed-data prompt,
                // which is answered Yes.
                Pessoa::digita(&janela, QStringLiteral("DBEditDesc"),
                               QStringLiteral("PICANHA DA PESSOA"));
                Pessoa::tecla(&janela, QKeyCombination(Qt::Key_Escape));
            }
        });
        // Opening item 2001 as a 'P' item runs the handlers above inside its modal loop; control
        // returns here only after the windows have closed.
        abreItem(2001, "P");
        if (preco) {
            // The earlier delete leaves at most the row written here, so exactly "T2=20.00" proves
            // the typed price was saved; with no row the aggregate is NULL and reads as "".
            EXPECT_EQ(le(QStringLiteral("select string_agg(t.numero_tabela || '=' || i.preco, ' ') "
                                        "from korva_ven.item_preco i join korva_ven.tabela_preco t "
                                        "using (sequencial_tabela_preco) "
                                        "where i.sequencial_produto = 1"))
                          .toString(),
                      QStringLiteral("T2=20.00"))
                << pessoa.vistas.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(pessoa.viu(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
            EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material "
                                        "where codigo_material = 2001"))
                          .toString(),
                      QStringLiteral("PICANHA DA PESSOA"))
                << pessoa.vistas.join(u'|').toStdString();
        }
    }
}

// Every way of saving the conversion window runs its check of a second
// default unit: nothing is written and the user reads the window's message.
TEST_F(Caminhos, EverySaveOfTheConversionRunsItsCheck) {
    const QString Mensagem =
        QStringLiteral("Já existe uma outra unidade conversão marcada como default !");
    struct Caso {
        const char* nome;
        // The Pessoa is passed in so the Esc case can register its answer before closing.
        std::function<void(QDialog&, Pessoa&)> grava;
    };
    const Caso casos[] = {
        {"Grava", [](QDialog& d, Pessoa&) { Pessoa::clica(&d, QStringLiteral("B_Grava")); }},
        {"Ctrl+S",
         [](QDialog& d, Pessoa&) { Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_S)); }},
        {"Novo", [](QDialog& d, Pessoa&) { Pessoa::clica(&d, QStringLiteral("B_Novo")); }},
        {"Insert", [](QDialog& d, Pessoa&) { Pessoa::tecla(&d, QKeyCombination(Qt::Key_Insert)); }},
        {"Esc and Sim",
         [](QDialog& d, Pessoa& p) {
             // Yes sends the close through the save path, so the close must also run the check.
             p.responde(QStringLiteral("Dados alterados"), QMB::Yes);
             Pessoa::fecha(&d);
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Only the PC unit is left, so the KG unit marked default below is the second default.
        adminExec(
            QStringLiteral("delete from korva_mat.conversao_unidade "
                           "where codigo_material = 1002 and unidade_medida_conversao <> 'PC'"));
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"), [&](QDialog& d) {
            Pessoa::digita(&d, QStringLiteral("DBEdit11"), QStringLiteral("KG"));
            Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("2"));
            Pessoa::clica(&d, QStringLiteral("DBCheckBox1"));
            caso.grava(d, pessoa);
            // After the save attempt, a later changed-data prompt is answered No, so the refused
            // row is dropped rather than written by another route.
            pessoa.responde(QStringLiteral("Dados alterados"), QMB::No);
        });
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
            Pessoa::abrePagina(&janela, QStringLiteral("Compra"));
            auto* sub = janela.findChild<ui::SubLista*>(QStringLiteral("SL_Conversao_Unidade"));
            // B_Adiciona opens the conversion window, which runs the handler registered above.
            Pessoa::clica(sub->B_Adiciona);
        });
        abreItem(1002, "M");
        EXPECT_TRUE(pessoa.viu(Mensagem)) << pessoa.vistas.join(u'|').toStdString();
        // The constraint's name must not reach the user: the window's own check has to refuse the
        // row before the database does.
        EXPECT_FALSE(pessoa.viu(QStringLiteral("uk_conversao_unidade_default")));
        // PC alone means none of the five ways of saving wrote the KG row.
        EXPECT_EQ(
            le(QStringLiteral("select string_agg(unidade_medida_conversao, ' ' order by 1) "
                              "from korva_mat.conversao_unidade where codigo_material = 1002"))
                .toString(),
            QStringLiteral("PC"));
    }
}

// A billing product left being typed when the item window closes is dropped
// with it: the next item opens with its own lists and no product in edit.
TEST_F(Caminhos, ClosingLeavesNoProductPending) {
    // Billing starts off for 1001, so the click below turns it on and leaves a product being typed
    // when the window closes.
    adminExec(QStringLiteral("update korva_mat.material set habilita_faturamento = 0 "
                             "where codigo_material = 1001"));
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
        Pessoa::abrePagina(&janela, QStringLiteral("Faturamento"));
        Pessoa::clica(&janela, QStringLiteral("DBCheckFaturamento"));
        Pessoa::fecha(&janela);
    });
    abreItem(1001, "M");
    // A fatal check, because the second opening means nothing if the first window never closed.
    ASSERT_FALSE(lista->F_Material_Detalhe->isVisible());
    pessoa.esquece();
    // It stays -1 if the second item window never opens.
    int produtosDoSegundo = -1;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
        Pessoa::abrePagina(&janela, QStringLiteral("Compra"));
        Pessoa::abrePagina(&janela, QStringLiteral("Geral"));
        // Item 1002 is expected to have no products, so 0 means the list was reloaded for it
        // rather than still holding 1001's pending row.
        produtosDoSegundo = lista->F_Material_Detalhe->Q_Produto->recordCount();
        Pessoa::fecha(&janela);
    });
    abreItem(1002, "M");
    EXPECT_FALSE(pessoa.viu(QStringLiteral("Há um produto em edição")))
        << pessoa.vistas.join(u'|').toStdString();
    EXPECT_EQ(produtosDoSegundo, 0);
}

// A user who may only view a product item closes it even when the checks a
// closing editor must pass would fail (the family asks for quotas it lacks).
TEST_F(Caminhos, ViewOnlyWindowAlwaysCloses) {
    // Makes USUARIO view-only (no_update = 1), inserting its row or updating an existing one.
    adminExec(QStringLiteral("insert into korva.restricao_usuario values ('USUARIO', 0, 1, 0) "
                             "on conflict (usuario) do update set no_update = 1"));
    // Family 3 now requires quota control, so the checks a closing editor runs would fail for item
    // 2001.
    adminExec(QStringLiteral(
        "update korva_mat.familia set obrigatorio_controle_cota = 1 where codigo_familia = 3"));
    // The list is reopened so the windows are created after the restriction is in place.
    abreLista();
    bool fechou = false;
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
        Pessoa::abrePagina(&janela, QStringLiteral("Produtos"));
        Pessoa::fecha(&janela);
        // This is read inside the handler, right after the close attempt, while the dialog object
        // is still in hand.
        fechou = !janela.isVisible();
    });
    abreItem(2001, "P");
    // The rights and family are restored before the expectation, and they are restored even if
    // abreItem's assertion failed, so later tests see the original data.
    adminExec(QStringLiteral("delete from korva.restricao_usuario where usuario = 'USUARIO'"));
    adminExec(QStringLiteral(
        "update korva_mat.familia set obrigatorio_controle_cota = 0 where codigo_familia = 3"));
    EXPECT_TRUE(fechou) << pessoa.vistas.join(u'|').toStdString();
}

// A new item whose drawn code the person typed over: the purchase units and
// equivalent units added through "Adiciona" (which saves the item first) show
// in their lists and are kept under the code typed.
TEST_F(Caminhos, ListsOfANewItemFollowTheCodeTyped) {
    // Frees code 9001, so the new item can take it on every run.
    adminExec(QStringLiteral("delete from korva_mat.material where codigo_material = 9001"));
    int conversoes = -1, equivalentes = -1;
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"), [](QDialog& d) {
        Pessoa::digita(&d, QStringLiteral("DBEdit11"), QStringLiteral("PC"));
        Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("1"));
        Pessoa::clica(&d, QStringLiteral("DBCheckBox1"));
        Pessoa::clica(&d, QStringLiteral("B_Grava"));
    });
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Unidade_Equivalente"), [](QDialog& d) {
        Pessoa::digita(&d, QStringLiteral("DBEdit11"), QStringLiteral("KG"));
        // Typed with a decimal comma, as the field expects it from the keyboard.
        Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("0,5"));
        Pessoa::clica(&d, QStringLiteral("B_Grava"));
    });
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
        // The fields are typed in this order, with Tab after each one so the value leaves its
        // editor before the next field. CODIGO_MATERIAL 9001 replaces the drawn code.
        const std::pair<const char*, const char*> campos[] = {
            {"CODIGO_MATERIAL", "9001"},     {"NOME", "PARAFUSO DA PESSOA"},
            {"CODIGO_FAMILIA", "1"},         {"CODIGO_GRUPO", "1"},
            {"CODIGO_UNIDADE_MEDIDA", "PC"}, {"CODIGO_ALMOXARIFADO", "2"},
            {"PESO_LIQUIDO", "1,5"},         {"PESO_BRUTO", "1,6"},
            {"CODIGO_TIPO_EFD", "07"},       {"CODIGO_CLASSIFICACAO_FISCAL", "101"},
        };
        for (const auto& [campo, valor] : campos) {
            Pessoa::digitaCampo(&janela, QString::fromLatin1(campo), QString::fromUtf8(valor));
            Pessoa::tecla(&janela, QKeyCombination(Qt::Key_Tab));
        }
        Pessoa::abrePagina(&janela, QStringLiteral("Compra"));
        auto* compra = janela.findChild<ui::SubLista*>(QStringLiteral("SL_Conversao_Unidade"));
        // Adiciona saves the item before opening the conversion window, so the count read next is
        // 1 only if the list is filtered by the typed code 9001.
        Pessoa::clica(compra->B_Adiciona);
        conversoes = compra->Grid->query()->recordCount();
        Pessoa::abrePagina(&janela, QStringLiteral("Geral"));
        auto* equivalente =
            janela.findChild<ui::SubLista*>(QStringLiteral("SL_Unidade_Equivalente"));
        Pessoa::clica(equivalente->B_Adiciona);
        equivalentes = equivalente->Grid->query()->recordCount();
        Pessoa::clica(&janela, QStringLiteral("B_Grava"));
    });
    // Code 0 with B_Novo opens a new 'M' item with no row chosen.
    abreItem(0, "M", "B_Novo");
    const QString vistas = pessoa.vistas.join(u'|');
    EXPECT_EQ(conversoes, 1) << vistas.toStdString();
    EXPECT_EQ(equivalentes, 1) << vistas.toStdString();
    // The database must hold each unit under the typed code 9001, not under the drawn one.
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.conversao_unidade "
                                "where codigo_material = 9001"))
                  .toInt(),
              1);
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.unidade_equivalente "
                                "where codigo_material = 9001"))
                  .toInt(),
              1);
}

} // namespace
