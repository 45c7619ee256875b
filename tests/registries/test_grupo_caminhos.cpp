// The group's record window and its dialogs as a person uses them, as a
// plain suite login: a group code typed over the proposed one stays, the
// category panels of a company's accounts keep what is typed and look up and
// check accounts as the company's slots do, and the unified consumption list
// unmarks the row just saved when another is the default.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBControls.h"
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
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

class GrupoCaminhos : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"DELETE FROM korva_mat.grupo WHERE codigo_grupo BETWEEN 50 AND 99",
              "DELETE FROM korva_mat.grupo_conta_contabil",
              "DELETE FROM korva_mat.grupo_objeto_empenho",
              "UPDATE korva_mat.grupo SET codigo_empenho = NULL, permite_todas_contas_consumo = 0 "
              " WHERE codigo_familia = 2 AND codigo_grupo = 1",
              "UPDATE korva.config_korva SET utiliza_grupo_contas = 1, plano_contas_unificado = 0"})
            adminExec(QString::fromUtf8(sql));
        db = sessionDatabase(usuarioComum());
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        ui::F_PesquisaGlobal2 = pesquisa2.get();
    }
    void TearDown() override {
        lista.reset();
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
        ui::instalaTratadorErro({});
    }

    void abreLista() {
        lista.reset(ui::cria<registries::TF_Grupo>(*db));
        lista->show();
        QApplication::processEvents();
    }

    // Clicks the group's row and presses B_Altera.
    void alteraGrupo(int familia, int grupo) {
        db::Query& q = *lista->Q_Grupo;
        q.fetchAll();
        const int f = q.fieldByName(QStringLiteral("CODIGO_FAMILIA")).index();
        const int g = q.fieldByName(QStringLiteral("CODIGO_GRUPO")).index();
        int linha = -1;
        for (int i = 0; i < q.fetchedCount() && linha < 0; ++i)
            if (q.valueAt(i, f).toInt() == familia && q.valueAt(i, g).toInt() == grupo) linha = i;
        ASSERT_GE(linha, 0) << familia << '/' << grupo;
        Pessoa::clicaLinha(lista->DBGrid1, linha);
        Pessoa::clica(lista.get(), QStringLiteral("B_Altera"));
    }

    static QString le(const QString& sql) {
        auto c = connect();
        db::Result r = c->exec(sql);
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0).toString() : QString();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<registries::TF_Grupo> lista;
};

// ---- the group's record window ------------------------------------------------------------

// A code typed over the proposed one is the group's code: the family field
// left again without a change (for a page and a save, for another field, for
// a list's "Adiciona", which saves the group first) proposes nothing more.
TEST_F(GrupoCaminhos, TypedGroupCodeStaysWhenTheFamilyIsLeftAgain) {
    struct Caso {
        const char* nome;
        std::function<void(QDialog&)> saiDaFamilia;
    };
    const Caso casos[] = {
        {"a page, then Ctrl+S",
         [](QDialog& janela) {
             Pessoa::abrePagina(&janela, QStringLiteral("Usuários"));
             Pessoa::tecla(&janela, QKeyCombination(Qt::CTRL | Qt::Key_S));
         }},
        {"another field, then Grava",
         [](QDialog& janela) {
             Pessoa::clica(&janela, QStringLiteral("DBEdit3"));
             Pessoa::clica(&janela, QStringLiteral("B_Grava"));
         }},
        {"the suppliers' Adiciona, then Ctrl+S",
         [](QDialog& janela) {
             Pessoa::abrePagina(&janela, QStringLiteral("Fornecedores"));
             Pessoa::clica(
                 janela.findChild<ui::SubLista*>(QStringLiteral("ListaFornecedor"))->B_Adiciona);
             Pessoa::tecla(&janela, QKeyCombination(Qt::CTRL | Qt::Key_S));
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        adminExec(QStringLiteral("DELETE FROM korva_mat.grupo WHERE nome = 'GRUPO DIGITADO'"));
        abreLista();
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [&](QDialog& janela) {
            Pessoa::digita(&janela, QStringLiteral("DBEdit1"), QStringLiteral("2"));
            Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("50"));
            Pessoa::digita(&janela, QStringLiteral("DBEdit3"), QStringLiteral("GRUPO DIGITADO"));
            Pessoa::clica(&janela, QStringLiteral("DBEdit1"));
            caso.saiDaFamilia(janela);
        });
        Pessoa::clica(lista.get(), QStringLiteral("B_Novo"));
        EXPECT_EQ(le(QStringLiteral("SELECT string_agg(codigo_familia || '/' || codigo_grupo, ' ') "
                                    "FROM korva_mat.grupo WHERE nome = 'GRUPO DIGITADO'")),
                  QStringLiteral("2/50"))
            << pessoa.vistas.join(u'|').toStdString();
    }
}

// ---- the accounts of a company ---------------------------------------------------------------

// The company row 900 of group 2/1 is company 2, a branch of company 1, whose
// chart of accounts it uses. In the entry panel it has category 1 on account
// 11312 (id 4), in the order panel category 1 on the same account.
void criaLinhaDaEmpresa() {
    for (const char* sql :
         {"INSERT INTO korva_mat.grupo_conta_contabil (id_grupo_conta_contabil, codigo_familia, "
          "  codigo_grupo, codigo_empresa) VALUES (900, 2, 1, 2)",
          "INSERT INTO korva_mat.grupo_conta_estoque_categoria VALUES (950, 900, 1, 4)",
          "INSERT INTO korva_mat.grupo_conta_venda_categoria VALUES (960, 900, 1, 4)"})
        adminExec(QString::fromUtf8(sql));
}

const char* const CategoriasGravadas =
    "SELECT concat_ws(' / ', "
    "  (SELECT string_agg(g.codigo_empresa::text, ' ') FROM korva_mat.grupo_conta_contabil g), "
    "  (SELECT string_agg(e.sequencial_categoria_entrada || ':' || e.codigo_conta_contabil, ' ' "
    "     ORDER BY e.sequencial_categoria_entrada) "
    "     FROM korva_mat.grupo_conta_estoque_categoria e), "
    "  (SELECT string_agg(v.sequencial_categoria_pedido || ':' || v.codigo_conta_contabil, ' ' "
    "     ORDER BY v.sequencial_categoria_pedido) "
    "     FROM korva_mat.grupo_conta_venda_categoria v))";

// What is typed into a panel reaches the server: a new company row is saved
// before its panel takes a row, and a panel row the server refuses stays as
// typed, to be corrected and saved, or dropped (the row it clashed with stays).
TEST_F(GrupoCaminhos, CategoryPanelsKeepWhatIsTyped) {
    struct Caso {
        const char* nome;
        bool linhaExistente; // the company row 900; otherwise a new one for company 2
        std::function<void(QDialog&)> digita;
        const char* gravadas;
    };
    const auto tecla = [](QDialog& d, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Pessoa::tecla(&d, QKeyCombination(m, k));
    };
    const Caso casos[] = {
        {"new company row, entry category typed", false,
         [&](QDialog& d) {
             Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("2"));
             Pessoa::digita(&d, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                            QStringLiteral("2"));
             tecla(d, Qt::Key_Tab);
             Pessoa::escreve(&d, QStringLiteral("11312"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
         },
         "2 / 2:4"},
        {"entry category already taken, then corrected", true,
         [&](QDialog& d) {
             Pessoa::clica(&d, QStringLiteral("b_InsereEntrada"));
             Pessoa::escreve(&d, QStringLiteral("1"));
             tecla(d, Qt::Key_Tab);
             Pessoa::escreve(&d, QStringLiteral("11312"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
             Pessoa::digita(&d, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                            QStringLiteral("3"));
             tecla(d, Qt::Key_Tab);
             tecla(d, Qt::Key_S, Qt::ControlModifier);
         },
         "2 / 1:4 3:4 / 1:4"},
        {"entry category already taken, then dropped", true,
         [&](QDialog& d) {
             Pessoa::clica(&d, QStringLiteral("b_InsereEntrada"));
             Pessoa::escreve(&d, QStringLiteral("1"));
             tecla(d, Qt::Key_Tab);
             Pessoa::escreve(&d, QStringLiteral("11312"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
             Pessoa::clica(&d, QStringLiteral("b_ExcluiEntrada"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
         },
         "2 / 1:4 / 1:4"},
        {"order category already taken, then corrected", true,
         [&](QDialog& d) {
             Pessoa::clica(&d, QStringLiteral("b_InsereVenda"));
             Pessoa::escreve(&d, QStringLiteral("1"));
             Pessoa::digita(&d, QStringLiteral("CONTA_VENDA"), QStringLiteral("11312"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
             Pessoa::digita(&d, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("2"));
             tecla(d, Qt::Key_S, Qt::ControlModifier);
         },
         "2 / 1:4 / 1:4 2:4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        adminExec(QStringLiteral("DELETE FROM korva_mat.grupo_conta_contabil"));
        if (caso.linhaExistente) criaLinhaDaEmpresa();
        abreLista();
        bool fechou = false;
        Pessoa pessoa;
        pessoa.responde(QStringLiteral("Deseja excluir registro?"), QMB::Yes);
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe_Conta"), [&](QDialog& d) {
            caso.digita(d);
            fechou = !d.isVisible();
        });
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [&](QDialog& janela) {
            Pessoa::clica(&janela, QString::fromLatin1(caso.linhaExistente ? "b_ModificaConta"
                                                                           : "b_AdicionaConta"));
        });
        alteraGrupo(2, 1);
        EXPECT_TRUE(fechou) << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(le(QString::fromLatin1(CategoriasGravadas)), QString::fromLatin1(caso.gravadas))
            << pessoa.vistas.join(u'|').toStdString();
    }
}

// A panel's account field is looked up and left as the company's slots are:
// the accounts of the row's company or of its head company, of the last
// level, and leaving the field shows the account or says it takes none.
TEST_F(GrupoCaminhos, CategoryPanelAccountIsLookedUpAndCheckedAsTheSlots) {
    const QString UltimoNivel = QStringLiteral("A conta informada não é do último nível !");
    struct Caso {
        const char* nome;
        const char* conta; // typed and left; empty: F3 in the field
        QString descricao;
        bool avisa;
    };
    const Caso casos[] = {
        {"lookup", "", {}, false},
        {"last-level account", "11312", QStringLiteral("ESTOQUE DE ESCRITÓRIO"), false},
        {"account with sub-accounts", "1131", QStringLiteral("ESTOQUE DE MATERIAIS"), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        adminExec(QStringLiteral("DELETE FROM korva_mat.grupo_conta_contabil"));
        criaLinhaDaEmpresa();
        abreLista();
        QStringList oferecidas, colunas;
        QString descricao;
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_PesquisaGlobal2"), [&](QDialog& d) {
            db::Query& q = *qobject_cast<ui::JanelaPesquisa*>(&d)->Query;
            for (int c = 0; c < q.fieldCount(); ++c)
                colunas << q.field(c).fieldName();
            for (int i = 0; i < q.recordCount(); ++i)
                oferecidas << q.valueAt(i, 0).toString();
        });
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe_Conta"), [&](QDialog& d) {
            Pessoa::clica(&d, QStringLiteral("b_InsereEntrada"));
            Pessoa::escreve(&d, QStringLiteral("2"));
            Pessoa::tecla(&d, QKeyCombination(Qt::Key_Tab));
            auto* conta = Pessoa::controle<ui::DBEdit>(&d, QStringLiteral("CONTA_ENTRADA"));
            if (*caso.conta) {
                Pessoa::escreve(&d, QString::fromLatin1(caso.conta));
                Pessoa::tecla(&d, QKeyCombination(Qt::Key_Tab));
            } else {
                Pessoa::tecla(&d, QKeyCombination(Qt::Key_F3));
            }
            descricao = conta->parentWidget()->findChild<ui::DBText*>()->text();
            // An empty panel row is dropped when the dialog closes.
            Pessoa::digita(conta, QString());
            Pessoa::digita(&d, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString());
        });
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [&](QDialog& janela) {
            Pessoa::clica(&janela, QStringLiteral("b_ModificaConta"));
        });
        alteraGrupo(2, 1);
        if (!*caso.conta) {
            EXPECT_EQ(colunas,
                      (QStringList{QStringLiteral("Conta"), QStringLiteral("Classificação"),
                                   QStringLiteral("Descrição")}));
            EXPECT_EQ(oferecidas.join(u' '), QStringLiteral("11311 11312 11321 31101 41101 41102"));
        }
        EXPECT_EQ(descricao, caso.descricao);
        EXPECT_EQ(pessoa.viu(UltimoNivel), caso.avisa) << pessoa.vistas.join(u'|').toStdString();
    }
}

// ---- the unified consumption list -------------------------------------------------------------

// Two rows of account 41101 (one with a cost object): marking the second as
// default while the first is takes the mark off the second, not the first.
TEST_F(GrupoCaminhos, SecondDefaultIsTakenOffTheRowJustSaved) {
    adminExec(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = 1"));
    adminExec(
        QStringLiteral("INSERT INTO korva_mat.grupo_objeto_empenho (id_grupo_objeto_empenho, "
                       "codigo_familia, codigo_grupo, codigo_objeto_custo, codigo_empenho, "
                       "padrao) VALUES (900, 2, 1, NULL, 41101, 1), (901, 2, 1, 1, 41101, 0)"));
    abreLista();
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [&](QDialog& janela) {
        Pessoa::abrePagina(&janela, QStringLiteral("Consumo"));
        Pessoa::clica(&janela, QStringLiteral("b_modificaconsumo"));
        auto* grade = Pessoa::controle<ui::DBGrid>(&janela, QStringLiteral("cxGrid1"));
        Pessoa::clicaLinha(grade, 1);
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space, Qt::Key_Up})
            Pessoa::tecla(&janela, QKeyCombination(k));
    });
    alteraGrupo(2, 1);
    EXPECT_TRUE(pessoa.viu(QStringLiteral("É permitido informar apenas 1 (uma) conta contábil")))
        << pessoa.vistas.join(u'|').toStdString();
    EXPECT_EQ(
        le(QStringLiteral("SELECT string_agg(id_grupo_objeto_empenho || ':' || padrao, ' ' "
                          "ORDER BY id_grupo_objeto_empenho) FROM korva_mat.grupo_objeto_empenho")),
        QStringLiteral("900:1 901:0"));
}

} // namespace
