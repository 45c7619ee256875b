// The product line registry driven through its windows: the save checks under
// both charts of accounts, the budget account and its cost objects, the quota
// and logistics settings, agents, cities, and the rows the schema protects.
#include "app/Library.h"
#include "db/Connection.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/DBListas.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/SubLista.h"
#include "module/U_Erro.h"
#include "registries/U_Linha.h"
#include "registries/U_Linha_Detalhe.h"
#include "registries/U_Linha_Detalhe_Representante.h"
#include "support/JanelasMarca.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;
using korva::test::adminExec;
using korva::test::digita;
using QMB = QMessageBox;

namespace {

const QString Unificado = QStringLiteral("unificado");

class Linha : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs on the admin connection before the session opens. It deletes lines with sequence
        // 100 and up, left by new-line tests, and turns the unified chart off.
        for (const char* sql :
             {"DELETE FROM korva_ven.linha WHERE sequencial_linha >= 100",
              "DELETE FROM korva_ven.linha_representante WHERE sequencial_linha = 2",
              "DELETE FROM korva_ven.linha_cidade WHERE sequencial_linha = 2",
              "DELETE FROM korva_ven.linha_cliente WHERE sequencial_linha = 2",
              "UPDATE korva_ven.linha SET codigo_linha = '20', descricao = 'EMBUTIDOS', "
              "  sigla = 'EMB', origem = 'E', codigo_empenho = NULL, codigo_objeto_custo = NULL, "
              "  codigo_empenho_vista = NULL, codigo_empenho_prazo = NULL, "
              "  forma_apuracao_cota = 'Q', codigo_unidade_quantidade = 'CX', "
              "  codigo_unidade_peso = NULL, valida_producao_expedicao = 0, habilita_peps = 0, "
              "  dias_alerta_peps = NULL, dias_bloqueio_peps = NULL "
              " WHERE sequencial_linha = 2",
              "UPDATE korva.config_korva SET plano_contas_unificado = 0"})
            adminExec(QString::fromUtf8(sql));
        // A session under the default user, unlike the group tests.
        db = test::sessionDatabase();
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        pesquisa2 = std::make_unique<TF_PesquisaGlobal2>(*db);
        F_PesquisaGlobal2 = pesquisa2.get();
        instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
    }

    void TearDown() override {
        lista_.reset();
        F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
        instalaTratadorErro({});
    }

    // Runs once after the whole suite, and also for GravacaoLinha, which inherits it.
    static void TearDownTestSuite() { module::Library::finaliza(); }

    // The chart flag is written before the window is created. Each call replaces the previous list
    // window.
    void abreLista(bool unificado = false) {
        adminExec(QStringLiteral("UPDATE korva.config_korva SET plano_contas_unificado = %1")
                      .arg(unificado ? 1 : 0));
        lista_.reset(cria<registries::TF_Linha>(*db));
        lista_->show();
        QApplication::processEvents();
    }

    registries::TF_Linha& lista() { return *lista_; }
    // Valid only while lista_ holds a window. The agent window is reached through the detail.
    registries::TF_Linha_Detalhe& detalhe() { return *lista_->F_Linha_Detalhe; }
    registries::TF_Linha_Detalhe_Representante& agente() {
        return *detalhe().F_Linha_Detalhe_Representante;
    }
    db::Query& q() { return *lista_->Q_Linha; }
    db::Field& campo(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }

    // Opens the line in the record window, where `age` runs; the line's other
    // windows are handed to `outra`, boxes are answered with `resposta`.
    void alteraLinha(int sequencial, const std::function<void()>& age,
                     QMB::StandardButton resposta = QMB::Ok,
                     const std::function<QMB::StandardButton(Mensagem&)>& outra = {}) {
        // All rows are fetched first, so locate searches the whole result.
        q().fetchAll();
        ASSERT_TRUE(q().locate({QStringLiteral("SEQUENCIAL_LINHA")}, {sequencial}));
        executa([this] { lista().B_Altera->click(); }, age, resposta, outra);
    }
    void novaLinha(const std::function<void()>& age) {
        // New lines answer every box with Ok and hand no other window anywhere.
        executa([this] { lista().B_Novo->click(); }, age, QMB::Ok, {});
    }

    // The texts of the boxes and of the error window shown meanwhile.
    QStringList textos;

    // One value as committed, read on a connection of its own.
    static QVariant le(const QString& sql) {
        // An empty result or a null first cell gives an invalid QVariant. That reads as 0 through
        // toInt and as empty through toString.
        auto c = test::connect();
        db::Result r = c->exec(sql);
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
    }
    // concat_ws skips nulls, so the unset accounts simply vanish. The SetUp row reads
    // 20|EMBUTIDOS|EMB|E, and with codigo_empenho 41102 it becomes 20|EMBUTIDOS|EMB|E|41102.
    static QString linha2() {
        return le(QStringLiteral(
                      "select concat_ws('|', codigo_linha, descricao, sigla, origem, "
                      "codigo_empenho, codigo_objeto_custo, codigo_empenho_vista, "
                      "codigo_empenho_prazo) from korva_ven.linha where sequencial_linha = 2"))
            .toString();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<registries::TF_Linha> lista_;

private:
    // The responder lives for the whole call. When the detail window is shown, age runs inside it
    // and Cancel is returned. Other windows go to outra, except the error window, which falls to
    // resposta. Every box is answered with resposta.
    void executa(const std::function<void()>& abre, const std::function<void()>& age,
                 QMB::StandardButton resposta,
                 const std::function<QMB::StandardButton(Mensagem&)>& outra) {
        EscopoRespondedor r([&](Mensagem& m) {
            // Cancel only applies if age left the window open, for example after a refused save.
            if (m.tipo == Mensagem::Tipo::Janela && m.janela == &detalhe()) {
                age();
                return QMB::Cancel;
            }
            if (m.tipo == Mensagem::Tipo::Janela && m.janela != erro.get() && outra)
                return outra(m);
            return resposta;
        });
        // The texts are gathered only after abre returns, that is after the modal detail has
        // closed.
        abre();
        textos.clear();
        // Texts from the detail and agent windows are left out, so textos holds the boxes and the
        // error window alone.
        for (const Mensagem& m : mensagensExibidas())
            if (m.janela != &detalhe() && m.janela != &agente()) textos << m.texto;
    }
};

// ---- the seven save checks -------------------------------------------------------------

struct CasoGravacao {
    // nome becomes part of the test name. preenche edits the located row before saving.
    const char* nome;
    std::function<void(db::Query&)> preenche;
    // Read when the unified chart is off. porContaUnificada is read when it is on. An empty value
    // in either means the save must succeed.
    QString porEmpenho; // empty: saved
    QString porContaUnificada;
};

// Sets a field of the current row by name.
void define(db::Query& q, const char* nome, const QVariant& valor) {
    q.fieldByName(QString::fromLatin1(nome)).setValue(valor);
}

const QString MsgCodigo = QStringLiteral("É necessário informar um código para a Linha!");
const QString MsgDescricao =
    QStringLiteral("Descrição não informada! Por favor informe a Descrição");

// Each case is run under both settings of the chart flag, giving twenty-two tests.
const CasoGravacao CasosGravacao[] = {
    {"codigo_em_branco", [](db::Query& q) { define(q, "CODIGO_LINHA", QStringLiteral("  ")); },
     MsgCodigo, MsgCodigo},
    // The code is checked before anything else.
    {"tudo_em_branco",
     [](db::Query& q) {
         // All four are cleared, yet only the code message is expected.
         for (const char* c : {"CODIGO_LINHA", "DESCRICAO", "SIGLA", "ORIGEM"})
             define(q, c, QVariant());
     },
     MsgCodigo, MsgCodigo},
    {"vista_inativo", [](db::Query& q) { define(q, "CODIGO_EMPENHO_VISTA", 41199); },
     QStringLiteral("Empenho a vista inexistente ou não está ativo !"),
     QStringLiteral("Conta Contábil a vista inválida! É necessário configurá-la no cadastro de "
                    "Plano de Contas! ")},
    // Empenho 1131 is active, but its account has sub-accounts.
    {"vista_conta_com_subcontas", [](db::Query& q) { define(q, "CODIGO_EMPENHO_VISTA", 1131); },
     QString(),
     QStringLiteral("Conta Contábil a vista inválida! É necessário configurá-la no cadastro de "
                    "Plano de Contas! ")},
    {"prazo_inexistente", [](db::Query& q) { define(q, "CODIGO_EMPENHO_PRAZO", 777); },
     QStringLiteral("Empenho a prazo inexistente ou não está ativo !"),
     QStringLiteral("Conta Contábil a prazo inválida! É necessário configurá-la no cadastro de "
                    "Plano de Contas! ")},
    {"vista_e_prazo_validos",
     [](db::Query& q) {
         // Both codes are accepted in both modes, so this row is saved either way.
         define(q, "CODIGO_EMPENHO_VISTA", 41101);
         define(q, "CODIGO_EMPENHO_PRAZO", 41102);
     },
     QString(), QString()},
    // Account 41101 spreads to cost objects: one of them is required.
    {"orcamento_sem_objeto", [](db::Query& q) { define(q, "CODIGO_EMPENHO", 41101); }, QString(),
     QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela "
                    "de Rateio! ")},
    {"orcamento_conta_com_subcontas", [](db::Query& q) { define(q, "CODIGO_EMPENHO", 1131); },
     QString(),
     QStringLiteral("Conta Contábil inválida! É necessário configurá-la no cadastro de Plano de "
                    "Contas! ")},
    {"descricao_em_branco", [](db::Query& q) { define(q, "DESCRICAO", QStringLiteral(" ")); },
     MsgDescricao, MsgDescricao},
    // The description comes before the abbreviation and the origin.
    {"descricao_sigla_origem",
     [](db::Query& q) {
         // With the abbreviation and origin also empty, only the description message is expected.
         for (const char* c : {"DESCRICAO", "SIGLA", "ORIGEM"})
             define(q, c, QVariant());
     },
     MsgDescricao, MsgDescricao},
    {"sigla_em_branco", [](db::Query& q) { define(q, "SIGLA", QVariant()); },
     QStringLiteral("Sigla não informada! Por favor informe a Sigla"),
     QStringLiteral("Sigla não informada! Por favor informe a Sigla")},
    {"sem_origem", [](db::Query& q) { define(q, "ORIGEM", QVariant()); },
     QStringLiteral("Origem não informada! Por favor selecione a informação"),
     QStringLiteral("Origem não informada! Por favor selecione a informação")},
};

// Parameter: a save case paired with the chart flag, where true means unified.
class GravacaoLinha : public Linha,
                      public ::testing::WithParamInterface<std::tuple<CasoGravacao, bool>> {};

TEST_P(GravacaoLinha, RefusesWithItsMessageOrSaves) {
    const auto& [caso, unificado] = GetParam();
    const QString esperado = unificado ? caso.porContaUnificada : caso.porEmpenho;
    abreLista(unificado);
    // Snapshot taken before editing, to tell a saved row from an unchanged one.
    const QString antes = linha2();
    bool aberta = false;
    alteraLinha(2, [&] {
        caso.preenche(q());
        detalhe().B_Grava->click();
        // Read right after the save. A window still visible means the save was refused.
        aberta = detalhe().isVisible();
    });
    // For vista_e_prazo_validos, for example, the account codes change, so linha2 differs from
    // antes.
    if (esperado.isEmpty()) {
        EXPECT_TRUE(textos.isEmpty()) << textos.join(u'\n').toStdString();
        EXPECT_FALSE(aberta);
        EXPECT_NE(linha2(), antes);
    } else {
        // Exactly one text is expected: the case's own message, and no other.
        EXPECT_EQ(textos, QStringList{esperado});
        EXPECT_TRUE(aberta);
        EXPECT_EQ(linha2(), antes);
    }
}

// Test names join the case name and the mode, for example codigo_em_branco_unificado or
// codigo_em_branco_empenhos.
INSTANTIATE_TEST_SUITE_P(Casos, GravacaoLinha,
                         ::testing::Combine(::testing::ValuesIn(CasosGravacao), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome) +
                                    (std::get<1>(info.param) ? "_unificado" : "_empenhos");
                         });

// ---- the budget account under the unified chart ---------------------------------------------

TEST_F(Linha, BudgetAccountWithCostObjectLinksAcceptsOnlyALinkedOne) {
    // Object 3 is tried first and refused, which leaves the column null. Object 2 is then
    // accepted.
    abreLista(true);
    struct {
        int objeto;
        bool aceito;
    } casos[] = {{3, false}, {2, true}};
    for (const auto& c : casos) {
        alteraLinha(2, [&] {
            // Before the account is typed, the cost object field stays read-only. Moving the focus
            // away from the account field is what makes the field editable.
            detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet5);
            EXPECT_TRUE(detalhe().DBEdit9->isReadOnly());
            digita(detalhe().DBEdit10, QStringLiteral("41101"));
            detalhe().DBEdit2->setFocus();
            EXPECT_FALSE(detalhe().DBEdit9->isReadOnly());
            campo("CODIGO_OBJETO_CUSTO").setValue(c.objeto);
            detalhe().B_Grava->click();
        });
        EXPECT_EQ(textos.isEmpty(), c.aceito) << c.objeto;
        // A refused save leaves the column null, which le turns into 0.
        EXPECT_EQ(le(QStringLiteral("select codigo_objeto_custo from korva_ven.linha "
                                    "where sequencial_linha = 2"))
                      .toInt(),
                  c.aceito ? c.objeto : 0);
    }
}

TEST_F(Linha, BudgetAccountWithoutCostCentreClearsTheCostObject) {
    // The row is preset with an account and an object, to see both cleared when the window opens
    // and cleared again on save.
    adminExec(QStringLiteral("UPDATE korva_ven.linha SET codigo_empenho = 41102, "
                             "codigo_objeto_custo = 1 WHERE sequencial_linha = 2"));
    abreLista(true);
    alteraLinha(2, [&] {
        // Shown: the account check already cleared it and closed the field.
        EXPECT_TRUE(campo("CODIGO_OBJETO_CUSTO").isNull());
        EXPECT_TRUE(detalhe().DBEdit9->isReadOnly());
        EXPECT_FALSE(detalhe().SpeedButton2->isEnabled());
        EXPECT_EQ(detalhe().Label13->text(), QStringLiteral("Conta Contábil"));
        // Even when set again, the save clears it.
        campo("CODIGO_OBJETO_CUSTO").setValue(1);
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(textos.isEmpty()) << textos.join(u'\n').toStdString();
    // The object column is missing from the expected text because concat_ws dropped its null.
    EXPECT_EQ(linha2(), QStringLiteral("20|EMBUTIDOS|EMB|E|41102"));
}

// Each session keeps its own IN-list key 0, so two users never mix accounts.
TEST_F(Linha, TwoSessionsCheckingBudgetAccountsReadTheirOwnKeyZero) {
    // The second session gets a window of its own that is never shown. It is created before the
    // test's list exists.
    auto outro = test::sessionDatabase();
    std::unique_ptr<registries::TF_Linha> outra(cria<registries::TF_Linha>(*outro));
    abreLista(true);
    // Only the second call's result is checked. The first matters for what it leaves under key 0
    // in the test's own session.
    lista().verificaContaOrcamento(41101);
    const registries::ContasDoOrcamento contas = outra->verificaContaOrcamento(1131);
    EXPECT_EQ(contas.possuiObjetoCusto, 0);
    // Each query goes through its own database connection, so it reads that session's key-0 rows
    // as a sorted list.
    const auto chave0 = [](db::Database& banco) {
        db::Result r = banco.connection().exec(QStringLiteral(
            "select string_agg(numero::text, ',' order by numero) from korva.clausula_in "
            "where chave = 0"));
        return r.value(0, 0).toString();
    };
    EXPECT_EQ(chave0(*db), QStringLiteral("7"));
    EXPECT_EQ(chave0(*outro), QStringLiteral("2"));
}

// ---- new and existing lines ------------------------------------------------------------------

TEST_F(Linha, NewLineTakesItsCodeAsShippingOrderAndTheDefaults) {
    abreLista();
    bool producaoHabilitada = false;
    novaLinha([&] {
        // The code is typed first and the focus then leaves it, before the description and
        // abbreviation are filled in.
        digita(detalhe().DBEdit1, QStringLiteral("A7"));
        detalhe().DBEdit2->setFocus();
        digita(detalhe().DBEdit2, QStringLiteral("AVES"));
        digita(detalhe().DBEdit3, QStringLiteral("AVE"));
        // Recorded before the click, because on a new line the checkbox must be enabled.
        producaoHabilitada = detalhe().cbVerifProdExp->isEnabled();
        detalhe().cbVerifProdExp->click();
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(textos.isEmpty()) << textos.join(u'\n').toStdString();
    EXPECT_TRUE(producaoHabilitada);
    // The expected row shows ordem_expedicao taken from the code A7. The other columns hold the
    // defaults, except valida_producao_expedicao, which is 1 from the click.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', ordem_expedicao, origem, "
                                "forma_apuracao_cota, local_embarque, desconto_troca, "
                                "habilita_peps, valida_producao_expedicao, "
                                "valida_palletizacao_expedicao) from korva_ven.linha "
                                "where codigo_linha = 'A7'"))
                  .toString(),
              QStringLiteral("A7|P|Q|1|0.00|0|1|0"));
}

TEST_F(Linha, ProductionCheckCannotChangeOnAnExistingLine) {
    abreLista();
    bool habilitada = true;
    alteraLinha(2, [&] {
        habilitada = detalhe().cbVerifProdExp->isEnabled();
        // The field is set directly, since the checkbox is disabled, yet the stored value must
        // stay 0.
        campo("VALIDA_PRODUCAO_EXPEDICAO").setValue(1);
        detalhe().B_Grava->click();
    });
    EXPECT_FALSE(habilitada);
    EXPECT_EQ(le(QStringLiteral("select valida_producao_expedicao from korva_ven.linha "
                                "where sequencial_linha = 2"))
                  .toInt(),
              0);
}

TEST_F(Linha, ChoosingAQuotaBasisClearsTheOtherCodes) {
    abreLista();
    // SetUp leaves the basis at Q with unit CX, so the quantity code is editable and the weight
    // code is closed.
    alteraLinha(2, [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet4);
        EXPECT_FALSE(detalhe().DBEdit5->isReadOnly());
        EXPECT_TRUE(detalhe().DBEdit6->isReadOnly());
        // Button 1 clears the quantity unit and its description, swaps which code field is
        // editable, and disables b_moeda.
        detalhe().rgFormaApuracao->botao(1)->click();
        EXPECT_TRUE(campo("CODIGO_UNIDADE_QUANTIDADE").isNull());
        EXPECT_TRUE(campo("DESCRICAO_UNIDADE_QUANTIDADE").isNull());
        EXPECT_TRUE(detalhe().DBEdit5->isReadOnly());
        EXPECT_FALSE(detalhe().DBEdit6->isReadOnly());
        EXPECT_FALSE(detalhe().b_moeda->isEnabled());
        campo("CODIGO_UNIDADE_PESO").setValue(QStringLiteral("KG"));
        detalhe().B_Grava->click();
    });
    // The null quantity unit is dropped by concat_ws, giving P|KG.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', forma_apuracao_cota, "
                                "codigo_unidade_quantidade, codigo_unidade_peso) "
                                "from korva_ven.linha where sequencial_linha = 2"))
                  .toString(),
              QStringLiteral("P|KG"));
}

TEST_F(Linha, StorageMethodOpensTheDayCountsAndClearsThem) {
    // The row is preset with the method on and both day counts set, so the fields start open.
    adminExec(QStringLiteral("UPDATE korva_ven.linha SET habilita_peps = 1, dias_alerta_peps = 5, "
                             "dias_bloqueio_peps = 9 WHERE sequencial_linha = 2"));
    abreLista();
    alteraLinha(2, [&] {
        EXPECT_FALSE(detalhe().DBEdit13->isReadOnly());
        // Button 0 closes both day fields and nulls their values. Button 2 opens them again.
        // Nothing is saved, since age never clicks save.
        detalhe().rgMetodoArmazenagem->botao(0)->click();
        EXPECT_TRUE(detalhe().DBEdit13->isReadOnly());
        EXPECT_TRUE(detalhe().DBEdit14->isReadOnly());
        EXPECT_TRUE(campo("DIAS_ALERTA_PEPS").isNull());
        EXPECT_TRUE(campo("DIAS_BLOQUEIO_PEPS").isNull());
        detalhe().rgMetodoArmazenagem->botao(2)->click();
        EXPECT_FALSE(detalhe().DBEdit14->isReadOnly());
    });
}

// ---- agents ---------------------------------------------------------------------------

TEST_F(Linha, AgentWhoseNewestEntryIsABlockIsRefused) {
    const QString bloqueado = QStringLiteral("Representante Bloqueado!");
    struct {
        int codigo;
        bool recusado;
    } casos[] = {{3, true}, {2, false}, {1, false}};
    abreLista();
    for (const auto& c : casos) {
        QString nome;
        alteraLinha(
            2, [&] { detalhe().ListaRepresentante->B_Adiciona->click(); }, QMB::No,
            [&](Mensagem& m) {
                if (m.janela != &agente()) return QMB::Cancel;
                digita(agente().DBEdit1, QString::number(c.codigo));
                agente().B_Grava->click();
                // Read after saving. It stays empty when the save is refused.
                nome = agente().MainTable->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
                return QMB::Cancel;
            });
        EXPECT_EQ(textos.contains(bloqueado), c.recusado) << c.codigo;
        EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.linha_representante "
                                    "where sequencial_linha = 2 and codigo_representante = %1")
                         .arg(c.codigo))
                      .toInt(),
                  c.recusado ? 0 : 1)
            << c.codigo;
        EXPECT_EQ(nome.isEmpty(), c.recusado) << c.codigo;
    }
}

// ---- cities ---------------------------------------------------------------------------

// Cities and customers: a choice is written at once; no rows means all.
TEST_F(Linha, CitiesAndCustomersAreWrittenAtOnceAndNoneMeansAll) {
    // The list opens once and every case reuses it, so the detail pointers taken below stay valid
    // through the loop.
    abreLista();
    struct {
        const char* tabela;
        SubLista* lista;
        QCheckBox* todos;
        int codigo;
    } casos[] = {{"linha_cidade", detalhe().ListaCidade, detalhe().cbTodasCidades, 5005400},
                 {"linha_cliente", detalhe().ListaCliente, detalhe().cbTodosClientes, 3}};
    for (const auto& c : casos) {
        bool todosAntes = false;
        bool todosComUm = true;
        int gravados = 0;
        bool todosDepois = false;
        const QString contagem = QStringLiteral("select count(*) from korva_ven.%1 "
                                                "where sequencial_linha = 2")
                                     .arg(QLatin1String(c.tabela));
        alteraLinha(
            2,
            [&] {
                todosAntes = c.todos->isChecked();
                c.lista->B_Adiciona->click();
                todosComUm = c.todos->isChecked();
                // Read on a separate connection while the window is still open, so a count of 1
                // shows the row was already committed.
                gravados = le(contagem).toInt();
                c.lista->B_Exclui->click();
                todosDepois = c.todos->isChecked();
            },
            QMB::Yes,
            [&](Mensagem& m) {
                // Only the column search window is handled. It locates the code in field 1 and
                // confirms it with OK.
                auto* p = qobject_cast<JanelaPesquisaColuna*>(m.janela);
                if (!p) return QMB::Cancel;
                db::Query& lookup = *p->Query;
                lookup.fetchAll();
                EXPECT_TRUE(lookup.locate({lookup.field(1).fieldName()}, {c.codigo}));
                p->B_OKClick();
                return QMB::Ok;
            });
        EXPECT_TRUE(todosAntes) << c.tabela;
        EXPECT_FALSE(todosComUm) << c.tabela;
        EXPECT_EQ(gravados, 1) << c.tabela;
        EXPECT_TRUE(todosDepois) << c.tabela;
        EXPECT_TRUE(textos.contains(QStringLiteral("Deseja excluir registro?"))) << c.tabela;
        EXPECT_EQ(le(contagem).toInt(), 0) << c.tabela;
    }
}

// ---- codes the schema keeps ------------------------------------------------------------------

TEST_F(Linha, DuplicateCodeIsRefusedAndAChangedCodeReachesTheProducts) {
    abreLista();
    alteraLinha(2, [&] {
        // A code already held by another line is refused. The row must stay as SetUp left it.
        campo("CODIGO_LINHA").setValue(QStringLiteral("10"));
        detalhe().B_Grava->click();
    });
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Registro já cadastrado. Chave duplicada")))
        << textos[0].toStdString();
    EXPECT_EQ(linha2(), QStringLiteral("20|EMBUTIDOS|EMB|E"));

    alteraLinha(2, [&] {
        campo("CODIGO_LINHA").setValue(QStringLiteral("21"));
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(le(QStringLiteral("select distinct codigo_linha from korva_ven.v_produto "
                                "where sequencial_linha = 2"))
                  .toString(),
              QStringLiteral("21"));
}

TEST_F(Linha, DeletingALineInUseIsRefused) {
    // Line 1 has products; line 3 only families.
    for (int sequencial : {1, 3}) {
        // A fresh list is opened for each line, and every box is answered Yes, including the
        // delete confirmation.
        abreLista();
        q().fetchAll();
        ASSERT_TRUE(q().locate({QStringLiteral("SEQUENCIAL_LINHA")}, {sequencial}));
        {
            EscopoRespondedor r([&](Mensagem&) { return QMB::Yes; });
            lista().B_Exclui->click();
            textos.clear();
            // The error text can come among other boxes, so any text with the refusal prefix
            // counts as a refusal.
            for (const Mensagem& m : mensagensExibidas())
                textos << m.texto;
        }
        bool recusado = false;
        for (const QString& t : textos)
            recusado |= t.startsWith(QStringLiteral("Registro não pode ser excluído"));
        EXPECT_TRUE(recusado) << sequencial << textos.join(u'\n').toStdString();
        // The line must still exist after the refused delete.
        EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.linha "
                                    "where sequencial_linha = %1")
                         .arg(sequencial))
                      .toInt(),
                  1);
    }
}

TEST_F(Linha, RegistryOpensModallyFromTheCadastreButton) {
    bool aberta = false;
    {
        // The check runs while the modal window is shown, because it is gone once the call
        // returns. Cancel closes it.
        EscopoRespondedor r([&](Mensagem& m) {
            auto* linhas = qobject_cast<registries::TF_Linha*>(m.janela);
            if (linhas) aberta = linhas->Q_Linha->active() && !linhas->Q_Linha->isEmpty();
            return QMB::Cancel;
        });
        // Opened with no parent and without abreLista. lista_ stays empty, and TearDown resets it
        // harmlessly.
        registries::abreCadastroLinha(*db, nullptr);
    }
    EXPECT_TRUE(aberta);
}

} // namespace
