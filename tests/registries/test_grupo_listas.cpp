// A group's lists as a person uses them: rows added through "Adiciona" to a
// group just typed, or to a group whose code was just changed, show in the
// list and are kept under the group's code as saved.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/SubLista.h"
#include "module/U_Erro.h"
#include "registries/U_Grupo.h"
#include "registries/U_Grupo_Detalhe.h"
#include "support/Pessoa.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::test;

namespace {

// Fixture shared by the cases below. It holds a session opened as an ordinary user, the error
// window that translates exceptions, the global search window, and the group list under test.
class GrupoListas : public ::testing::Test {
protected:
    // Order matters here. The company is set on the session before any window exists. The search
    // form is published through the global pointer before a group window can open it.
    void SetUp() override {
        db = sessionDatabase(usuarioComum());
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        ui::F_PesquisaGlobal2 = pesquisa2.get();
    }
    // Undoes SetUp in reverse. The list closes first, while the search form and the handler it may
    // reach are still alive. The handler is dropped before the members are destroyed, because its
    // lambda captures this and calls erro.
    void TearDown() override {
        lista.reset();
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
        ui::instalaTratadorErro({});
    }

    // The demo's groups as shipped, and the list open on them.
    void abreLista() {
        // The previous case's window is closed before its data is rewritten underneath it.
        lista.reset();
        // Restores family 2 after any earlier case. After a code-changed case, (2,51) exists and
        // (2,1) does not, so the UPDATE renames it back to 1. After a new-group case, (2,1) still
        // exists, so the UPDATE matches nothing and the DELETE removes the new (2,51). Both list
        // tables are emptied, so the counts below start at zero.
        for (const char* sql :
             {"UPDATE korva_mat.grupo SET codigo_grupo = 1 WHERE codigo_familia = 2 "
              "  AND codigo_grupo = 51 AND NOT EXISTS (SELECT 1 FROM korva_mat.grupo "
              "  WHERE codigo_familia = 2 AND codigo_grupo = 1)",
              "DELETE FROM korva_mat.grupo WHERE codigo_grupo BETWEEN 50 AND 99",
              "DELETE FROM korva_mat.grupo_fornecedor",
              "DELETE FROM korva_mat.grupo_parametro_transferencia"})
            adminExec(QString::fromUtf8(sql));
        // Created only after the reset, so the list reads the restored groups.
        lista.reset(ui::cria<registries::TF_Grupo>(*db));
        lista->show();
        // Lets the events queued by show run before the test starts clicking.
        QApplication::processEvents();
    }

    // Uses a connection of its own, so it counts only what the session has committed. It returns
    // the first cell as an int.
    static int conta(const QString& sql) {
        auto c = connect();
        return c->exec(sql).value(0, 0).toInt();
    }

    // Members are destroyed in reverse order: the list, then the search form, then the error
    // window, and the database last.
    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<registries::TF_Grupo> lista;
};

// The lists of a group a person adds to right after typing it, or right
// after changing its code: what "Adiciona" wrote is in the list at once, and
// on the server under the code the group was saved with.
TEST_F(GrupoListas, RowsAddedFollowTheGroupAsSaved) {
    // One way of reaching the lists. novo chooses between typing a new group and recoding group
    // (2,1). pagina is the tab caption, lista the SubLista object name, and tabela the table
    // counted afterwards.
    struct Caso {
        const char* nome;
        bool novo;
        const char* pagina;
        const char* lista;
        const char* tabela;
    };
    // Every combination of the two lists with the two ways, each expecting two rows under (2,51).
    const Caso casos[] = {
        {"new group, supplier", true, "Fornecedores", "ListaFornecedor", "grupo_fornecedor"},
        {"new group, transfer", true, "Transferência", "ListaTransferencia",
         "grupo_parametro_transferencia"},
        {"code changed, supplier", false, "Fornecedores", "ListaFornecedor", "grupo_fornecedor"},
        {"code changed, transfer", false, "Transferência", "ListaTransferencia",
         "grupo_parametro_transferencia"},
    };
    // Each case reopens the list on the reset data, so no rows carry over between cases.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        abreLista();
        // A count left at -1 means the detail window never ran this handler.
        int linhasNaLista = -1, linhasAposOutra = -1;
        Pessoa pessoa;
        // Any box without a handler of its own is answered Yes.
        pessoa.padrao = QMessageBox::Yes;
        // The supplier chosen is one still active (the demo has one inactive).
        pessoa.naJanela(QStringLiteral("F_PesquisaGlobal2"), [&](QDialog& d) {
            // Column 1 of the search grid holds the text tested. If every row starts with the
            // prefix, no row is clicked and OK takes the grid's current row.
            auto* grade = Pessoa::controle<ui::DBGrid>(&d, QStringLiteral("DBGrid1"));
            db::Query& q = *grade->query();
            for (int i = 0; i < q.recordCount(); ++i) {
                if (!q.valueAt(i, 1).toString().startsWith(u"Distribuidora")) {
                    Pessoa::clicaLinha(grade, i);
                    break;
                }
            }
            Pessoa::clica(&d, QStringLiteral("B_OK"));
        });
        // All three fields are filled before Ctrl+S saves the transfer row.
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe_Transferencia"), [&](QDialog& d) {
            Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("1"));
            Pessoa::digita(&d, QStringLiteral("DBEdit2"), QStringLiteral("1"));
            Pessoa::digita(&d, QStringLiteral("DBEdit3"), QStringLiteral("1"));
            Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_S));
        });
        // A new group gets family 2, code 51 and a description. A changed group keeps family 2
        // from (2,1) and only its code becomes 51.
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [&](QDialog& janela) {
            if (caso.novo) {
                Pessoa::digita(&janela, QStringLiteral("DBEdit1"), QStringLiteral("2"));
                Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("51"));
                Pessoa::digita(&janela, QStringLiteral("DBEdit3"), QStringLiteral("GRUPO NOVO"));
            } else {
                Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("51"));
            }
            Pessoa::abrePagina(&janela, QString::fromUtf8(caso.pagina));
            auto* sub = janela.findChild<ui::SubLista*>(QString::fromLatin1(caso.lista));
            // Adiciona opens either the search window or the transfer window, whose handlers above
            // run inside this click.
            Pessoa::clica(sub->B_Adiciona);
            linhasNaLista = sub->Grid->query()->recordCount();
            // A second row goes under the same, saved, code.
            Pessoa::clica(sub->B_Adiciona);
            linhasAposOutra = sub->Grid->query()->recordCount();
            Pessoa::clica(&janela, QStringLiteral("B_Grava"));
        });
        // The handlers above only run once this click opens the group detail, so they must be
        // registered first.
        if (caso.novo) {
            Pessoa::clica(lista.get(), QStringLiteral("B_Novo"));
        } else {
            // A failed ASSERT returns from the whole test, so the remaining cases are skipped.
            ASSERT_TRUE(lista->Q_Grupo->locate(
                {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
            Pessoa::clica(lista.get(), QStringLiteral("B_Altera"));
        }
        // What the person saw is joined into the failure text to show which window went wrong.
        EXPECT_EQ(linhasNaLista, 1) << pessoa.vistas.join(u'|').toStdString();
        EXPECT_FALSE(pessoa.viu(QStringLiteral("duplicada")))
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(linhasAposOutra, 2) << pessoa.vistas.join(u'|').toStdString();
        // Both rows must sit under the saved code (2,51).
        EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.%1 where codigo_familia = 2 "
                                       "and codigo_grupo = 51")
                            .arg(QString::fromLatin1(caso.tabela))),
                  2);
        // The table-wide count proves that no row stayed under the old code 1 or anywhere else.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.%1")
                            .arg(QString::fromLatin1(caso.tabela))),
                  2);
    }
}

} // namespace
