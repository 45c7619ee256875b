// The line windows as a person uses them, as a plain suite login: the
// production check at shipping takes a tick only while the line is new, and
// the cost-object lookup offers what the line's own budget account allows.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/SubLista.h"
#include "module/U_Erro.h"
#include "registries/U_Linha.h"
#include "support/Pessoa.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::test;

namespace {

class LinhaCaminhos : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"DELETE FROM korva_ven.linha WHERE sequencial_linha >= 100",
              "UPDATE korva_ven.linha SET codigo_empenho = NULL, codigo_objeto_custo = NULL, "
              "  valida_producao_expedicao = 0 WHERE sequencial_linha = 2",
              "UPDATE korva.config_korva SET plano_contas_unificado = 0"})
            adminExec(QString::fromUtf8(sql));
        // The windows run as the plain user from usuarioComum, in company 1 as chosen by the
        // server function below.
        db = sessionDatabase(usuarioComum());
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        // Exceptions reaching the UI's handler go to TF_Erro, which the lambda reaches through
        // this, so erro must outlive the handler; TearDown removes the handler.
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        pesquisa = std::make_unique<ui::TF_PesquisaGlobal>(*db);
        // The lookup windows are reached through these globals, which point at objects this
        // fixture owns.
        ui::F_PesquisaGlobal = pesquisa.get();
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        ui::F_PesquisaGlobal2 = pesquisa2.get();
    }
    void TearDown() override {
        // The list window is destroyed first, while the lookups and the handler still exist. The
        // globals are then cleared before the objects they point at are freed, so they never
        // dangle.
        lista.reset();
        ui::F_PesquisaGlobal = nullptr;
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa.reset();
        pesquisa2.reset();
        ui::instalaTratadorErro({});
    }
    // Runs once, after every test of the suite.
    static void TearDownTestSuite() { module::Library::finaliza(); }

    // The chart flag is set on an admin connection before the window is built, and reset()
    // destroys any earlier list window. processEvents lets the show be handled before a test
    // clicks.
    void abreLista(bool unificado = false) {
        adminExec(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = %1")
                      .arg(unificado ? 1 : 0));
        lista.reset(ui::cria<registries::TF_Linha>(*db));
        lista->show();
        QApplication::processEvents();
    }

    // Clicks the row of the line and presses B_Altera.
    void alteraLinha(int sequencial) {
        db::Query& q = *lista->Q_Linha;
        // Fetches every row first, so the search below sees all lines and not only those fetched
        // so far.
        q.fetchAll();
        const int coluna = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).index();
        // linha stays -1 when no row has that number; the loop stops at the first match.
        int linha = -1;
        for (int i = 0; i < q.fetchedCount() && linha < 0; ++i)
            if (q.valueAt(i, coluna).toInt() == sequencial) linha = i;
        // A fatal assertion in a helper returns only from the helper, so the caller goes on; the
        // test is still marked failed.
        ASSERT_GE(linha, 0) << sequencial;
        // The query's row index is used as the grid row, relying on the grid showing rows in the
        // query's order.
        Pessoa::clicaLinha(lista->DBGrid1, linha);
        Pessoa::clica(lista.get(), QStringLiteral("B_Altera"));
    }

    static QVariant le(const QString& sql) {
        // Reads on a fresh connection of the default test user, not the window's session, so it
        // sees only committed data.
        auto c = connect();
        db::Result r = c->exec(sql);
        // No row, or an SQL NULL, gives an empty QVariant, whose toInt() is 0.
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<registries::TF_Linha> lista;
};

// A new line saved by one of its lists' "Adiciona" stays open as an existing
// line, whose update does not write the production check: the box keeps the
// tick given while the line was new and takes no other.
TEST_F(LinhaCaminhos, ProductionCheckLocksOnceANewLineIsSaved) {
    struct Caso {
        const char* nome;
        const char* pagina;
        const char* lista;
    };
    // Each case gives the page caption and the object name of the SubLista whose Adiciona is
    // pressed.
    const Caso casos[] = {
        {"agents", "Agentes de Vendas", "ListaRepresentante"},
        {"cities", "Cidades", "ListaCidade"},
        {"customers", "Clientes", "ListaCliente"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Removes the A8 line an earlier case saved, so each case creates it anew.
        adminExec(QStringLiteral("DELETE FROM korva_ven.linha WHERE codigo_linha = 'A8'"));
        abreLista();
        // These start opposite to the expected results, so a handler that never runs fails all
        // three checks.
        bool habilitadaNova = false, habilitadaGravada = true, marcada = false;
        Pessoa pessoa;
        // Registered before B_Novo, which opens the record window modally. The handler runs inside
        // that call, and the checks below run after B_Novo returns.
        pessoa.naJanela(QStringLiteral("F_Linha_Detalhe"), [&](QDialog& janela) {
            Pessoa::digita(&janela, QStringLiteral("DBEdit1"), QStringLiteral("A8"));
            Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("AVES"));
            Pessoa::digita(&janela, QStringLiteral("DBEdit3"), QStringLiteral("AVE"));
            Pessoa::abrePagina(&janela, QStringLiteral("Logística"));
            auto* caixa = Pessoa::controle<QCheckBox>(&janela, QStringLiteral("cbVerifProdExp"));
            habilitadaNova = caixa->isEnabled();
            // The box is ticked while the line is still new.
            Pessoa::clica(caixa);
            Pessoa::abrePagina(&janela, QString::fromUtf8(caso.pagina));
            Pessoa::clica(
                janela.findChild<ui::SubLista*>(QString::fromLatin1(caso.lista))->B_Adiciona);
            Pessoa::abrePagina(&janela, QStringLiteral("Logística"));
            // Read after Adiciona has saved the line, when the window treats it as an existing
            // line.
            habilitadaGravada = caixa->isEnabled();
            marcada = caixa->isChecked();
            // If the window is still up after Ctrl+S, Pessoa closes it with Esc.
            Pessoa::tecla(&janela, QKeyCombination(Qt::CTRL | Qt::Key_S));
        });
        Pessoa::clica(lista.get(), QStringLiteral("B_Novo"));
        EXPECT_TRUE(habilitadaNova);
        // On failure, prints every box and window seen, showing what interrupted the steps.
        EXPECT_FALSE(habilitadaGravada) << pessoa.vistas.join(u'|').toStdString();
        EXPECT_TRUE(marcada);
        // The tick given while the line was new must have reached the table.
        EXPECT_EQ(le(QStringLiteral("SELECT valida_producao_expedicao FROM korva_ven.linha "
                                    "WHERE codigo_linha = 'A8'"))
                      .toInt(),
                  1);
    }
}

// Under the unified chart, line 2 charges account 41101, which spreads to
// cost objects 1 and 2 only. A line without that account, or a line whose
// account was cleared, is offered every cost object.
TEST_F(LinhaCaminhos, CostObjectLookupFollowsTheLinesOwnAccount) {
    struct Caso {
        const char* nome;
        // abre runs a case's steps. It takes the Pessoa so that window handlers can be registered
        // at the moment they are needed.
        std::function<void(Pessoa&)> abre;
    };
    const Caso casos[] = {
        {"the list's Novo after line 2",
         [this](Pessoa& pessoa) {
             // Handlers are matched newest first and only one runs. This one therefore serves only
             // the window opened by alteraLinha(2), which it closes; the next registration takes
             // over for the window B_Novo opens.
             pessoa.naJanela(QStringLiteral("F_Linha_Detalhe"),
                             [](QDialog& janela) { Pessoa::fecha(&janela); });
             alteraLinha(2);
             pessoa.naJanela(QStringLiteral("F_Linha_Detalhe"), [](QDialog& janela) {
                 Pessoa::abrePagina(&janela, QStringLiteral("Orçamento"));
                 Pessoa::clica(&janela, QStringLiteral("SpeedButton2"));
             });
             Pessoa::clica(lista.get(), QStringLiteral("B_Novo"));
         }},
        {"the window's Novo on line 2",
         [this](Pessoa& pessoa) {
             pessoa.naJanela(QStringLiteral("F_Linha_Detalhe"), [](QDialog& janela) {
                 Pessoa::clica(&janela, QStringLiteral("B_Novo"));
                 Pessoa::abrePagina(&janela, QStringLiteral("Orçamento"));
                 Pessoa::clica(&janela, QStringLiteral("SpeedButton2"));
             });
             alteraLinha(2);
         }},
        {"line 2 with its account cleared",
         [this](Pessoa& pessoa) {
             pessoa.naJanela(QStringLiteral("F_Linha_Detalhe"), [](QDialog& janela) {
                 Pessoa::abrePagina(&janela, QStringLiteral("Orçamento"));
                 // An empty text selects all and presses Delete, so the account field is emptied
                 // before the lookup opens.
                 Pessoa::digita(&janela, QStringLiteral("DBEdit10"), QString());
                 Pessoa::clica(&janela, QStringLiteral("SpeedButton2"));
             });
             alteraLinha(2);
         }},
    };
    // Counted on a separate connection. More than 2 rows are needed so that every cost object
    // differs from the two of account 41101.
    const int todos = le(QStringLiteral("SELECT count(*) FROM korva_ger.objeto_custo")).toInt();
    ASSERT_GT(todos, 2);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        adminExec(QStringLiteral("UPDATE korva_ven.linha SET codigo_empenho = 41101, "
                                 "codigo_objeto_custo = 1 WHERE sequencial_linha = 2"));
        abreLista(true);
        // Stays -1 if the lookup never opens, which fails the check.
        int oferecidos = -1;
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_PesquisaGlobal"), [&](QDialog& d) {
            // The lookup window's record count is taken as the number of cost objects offered.
            oferecidos = qobject_cast<ui::JanelaPesquisa*>(&d)->Query->recordCount();
        });
        caso.abre(pessoa);
        // Each case expects the full list, as for a line that has no account.
        EXPECT_EQ(oferecidos, todos) << pessoa.vistas.join(u'|').toStdString();
    }
}

} // namespace
