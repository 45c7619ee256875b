// The group registry driven through its windows: the save rules and the
// webhook, the child lists, and the rights granted in bulk.
#include "GrupoTeste.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"
#include "framework/SubLista.h"
#include "material/U_Material.h"
#include "module/U_Funcoes.h"
#include "registries/U_GrupoAdicionaPermissao.h"
#include "registries/U_Grupo_Detalhe_Assistente.h"
#include "registries/U_Grupo_Detalhe_Conta.h"
#include "registries/U_Grupo_Detalhe_Objeto_Empenho.h"
#include "registries/U_Grupo_Detalhe_Transferencia.h"
#include "registries/U_Grupo_Detalhe_Usuario.h"
#include "support/JanelasMarca.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::ui;
using korva::test::adminExec;
using korva::test::digita;
using QMB = QMessageBox;

namespace {

// A plain user of the suite: an employee, without the administrator role.
void criaUsuarioComum() {
    // The do block creates the login role only when it is missing, so the suite can run again on a
    // database that already has it.
    adminExec(QStringLiteral(
        "do $$ begin if not exists (select 1 from pg_roles where rolname = 'grupo_teste') "
        "then create role grupo_teste login; end if; end $$"));
    // korva_user is the only role granted here, so sessions opened as grupo_teste lack the
    // administrator role that the rights tests depend on.
    adminExec(QStringLiteral("grant korva_user to grupo_teste"));
    // The employee row is keyed to the user name GRUPO_TESTE; "on conflict do nothing" keeps a
    // second run from failing on the existing row.
    adminExec(QStringLiteral("insert into korva_rh.funcionario values "
                             "(90, 'Comprador de Teste', 'GRUPO_TESTE', 1) "
                             "on conflict do nothing"));
}

// Each test of this fixture starts with the group list open, because SetUp calls abreLista after
// the base setup; lista() and detalhe() are then ready for use.
class Grupo : public test::GrupoTeste {
protected:
    void SetUp() override {
        GrupoTeste::SetUp();
        abreLista();
    }
    // Name, week, stock account and tolerance of group 2/1 as committed.
    static QString grupo21() {
        return le(QStringLiteral("select concat_ws('|', nome, semana_compra, conta_contabil, "
                                 "indice_tolerancia) from korva_mat.grupo "
                                 "where codigo_familia = 2 and codigo_grupo = 1"))
            .toString();
    }
    // Reads the first value of the query as an int; the tests use it for counts and single ids.
    static int conta(const QString& sql) { return le(sql).toInt(); }
};

// ---- the group's save ----------------------------------------------------------------

struct CasoRecusa {
    // Used as the test name by the instantiation's name generator, so it must be a valid gtest
    // identifier.
    const char* nome;
    const char* campo; // typed into the record window's edit of this field
    const char* texto;
    // Expected among the texts shown while the record window was open.
    QString mensagem;
};

class RecusaGravacao : public Grupo, public ::testing::WithParamInterface<CasoRecusa> {};

// For each case the refused value is typed and save is pressed. The test expects the record window
// to stay open, the message to appear, group 2/1 to be unchanged and no webhook request to be
// recorded.
TEST_P(RecusaGravacao, ShowsTheMessageAndWritesNothing) {
    const CasoRecusa& c = GetParam();
    const QString antes = grupo21();
    bool aberta = false;
    alteraGrupo(2, 1, [&] {
        // The edit is found by its dataField rather than by member name, so a case names only the
        // database field. An unknown field types nothing, and the expected message would then be
        // missing.
        for (DBEdit* e : detalhe().findChildren<DBEdit*>())
            if (e->dataField() == QLatin1String(c.campo)) digita(e, QString::fromUtf8(c.texto));
        detalhe().B_Grava->click();
        // Visibility is read inside the callback, while the window's run is still going on. After
        // alteraGrupo returns, the window's state no longer reflects the refused save.
        aberta = detalhe().isVisible();
    });
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(textos().contains(c.mensagem)) << textos().join(u'\n').toStdString();
    EXPECT_EQ(grupo21(), antes);
    // An empty request list shows that a refused save announces nothing.
    EXPECT_TRUE(servidor().requisicoes().isEmpty());
}

// Both account cases use the same message. 1131 and 1132 are expected to be refused as not
// last-level, and a tolerance of 101 is refused by the 100% limit.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaGravacao,
    ::testing::Values(CasoRecusa{"conta_com_duas_subcontas", "NUMERO_CONTA", "1131",
                                 QStringLiteral("A conta de estoque não é do último nível !")},
                      CasoRecusa{"conta_com_uma_subconta", "NUMERO_CONTA", "1132",
                                 QStringLiteral("A conta de estoque não é do último nível !")},
                      CasoRecusa{"tolerancia_acima_de_100", "INDICE_TOLERANCIA", "101",
                                 QStringLiteral("O valor digitado não pode ser maior que 100%")}),
    [](const auto& info) { return std::string(info.param.nome); });

// 11312 typed as the stock account is expected to be stored as account id 4. DBEdit8 receives 20,
// which is expected as id_historico 2, while the tolerance keeps its 10.00.
TEST_F(Grupo, LastLevelStockAccountAndHistoryAreStoredByTheirIds) {
    alteraGrupo(2, 1, [&] {
        digita(detalhe().DBEdit5, QStringLiteral("11312"));
        digita(detalhe().DBEdit8, QStringLiteral("20"));
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(grupo21(), QStringLiteral("MATERIAL DE ESCRITÓRIO|Sexta|4|10.00"));
    EXPECT_EQ(conta(QStringLiteral("select id_historico from korva_mat.grupo "
                                   "where codigo_familia = 2 and codigo_grupo = 1")),
              2);
}

// Family 90 has no groups yet, so the proposed code is expected to be 0. The typed name "chaves"
// is stored upper-cased, with ativo 1 and both flags 0, and exactly one insert request is sent.
TEST_F(Grupo, NewGroupOfAFamilyWithoutGroupsIsProposedCodeZeroAndAnnounced) {
    adminExec(QStringLiteral("insert into korva_mat.familia (codigo_familia, nome) "
                             "values (90, 'FERRAMENTAS')"));
    QVariant proposto;
    novoGrupo([&] {
        digita(detalhe().DBEdit1, QStringLiteral("90"));
        digita(detalhe().DBEdit3, QStringLiteral("chaves"));
        // The proposal is read after the family and name are typed and before saving, while the
        // record is still being inserted.
        proposto = q().fieldByName(QStringLiteral("CODIGO_GRUPO")).value();
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(proposto.toInt(), 0);
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', nome, ativo, exportar_modulo_pdv, "
                                "utiliza_custo_venda_produto) from korva_mat.grupo "
                                "where codigo_familia = 90 and codigo_grupo = 0"))
                  .toString(),
              QStringLiteral("CHAVES|1|0|0"));
    const QList<QJsonObject> r = servidor().requisicoes();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"insert\""));
}

// For family 1 the proposal is expected to be 10, one above its highest existing group.
TEST_F(Grupo, NextCodeOfAFamilyFollowsItsHighestGroup) {
    QVariant proposto;
    novoGrupo([&] {
        digita(detalhe().DBEdit1, QStringLiteral("1"));
        // Focus is moved off the family edit before the proposal is read, as a user leaving that
        // edit would.
        detalhe().DBEdit3->setFocus();
        proposto = q().fieldByName(QStringLiteral("CODIGO_GRUPO")).value();
    });
    EXPECT_EQ(proposto.toInt(), 10);
}

// One case for the save webhook: the field set on the record, its new value, and how many requests
// the save is expected to send.
struct CasoWebhook {
    const char* nome;
    const char* campo;
    QVariant valor;
    int requisicoes;
};

class WebhookDaGravacao : public Grupo, public ::testing::WithParamInterface<CasoWebhook> {};

// The field is set straight on the record instead of typed, so each case changes exactly one
// column.
TEST_P(WebhookDaGravacao, OnlyANameOrCodeChangeIsAnnounced) {
    const CasoWebhook& c = GetParam();
    alteraGrupo(2, 1, [&] {
        q().fieldByName(QString::fromLatin1(c.campo)).setValue(c.valor);
        detalhe().B_Grava->click();
    });
    // NOME_GRUPO is a field alias for the column nome. Other field names serve as column names,
    // because Postgres folds them to lower case. For the "codigo" case the check is whether family
    // 2 now has a group whose codigo_grupo equals '7'.
    EXPECT_EQ(
        le(QStringLiteral("select count(*) from korva_mat.grupo where "
                          "codigo_familia = 2 and %1 = '%2'")
               .arg(QString::fromLatin1(c.campo == QLatin1String("NOME_GRUPO") ? "nome" : c.campo),
                    c.valor.toString()))
            .toInt(),
        1);
    const QList<QJsonObject> r = servidor().requisicoes();
    // A change to the purchase week alone is expected to send no request. A name or code change is
    // expected to send one update.
    ASSERT_EQ(r.size(), c.requisicoes);
    if (c.requisicoes) {
        EXPECT_TRUE(
            r[0].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"update\""));
    }
}

// Each case is named by its nome field through the lambda on its last line.
INSTANTIATE_TEST_SUITE_P(
    Casos, WebhookDaGravacao,
    ::testing::Values(CasoWebhook{"so_semana", "SEMANA_COMPRA", QStringLiteral("Terca"), 0},
                      CasoWebhook{"nome", "NOME_GRUPO", QStringLiteral("PAPELARIA"), 1},
                      CasoWebhook{"codigo", "CODIGO_GRUPO", 7, 1}),
    [](const auto& info) { return std::string(info.param.nome); });

// The Grupos integration resource is pointed at a procedure called 'erro', so the destination
// refuses the save's request.
TEST_F(Grupo, RefusedWebhookRollsTheSaveBackAndKeepsItsLogRow) {
    adminExec(QStringLiteral("update korva_mat.integracao_recurso set stored_procedure = 'erro' "
                             "where nome_recurso = 'Grupos'"));
    // Taken before the save so the test can show afterwards that a log row was added.
    const int logs = conta(QStringLiteral("select count(*) from korva_mat.integracao_log"));
    const QString antes = grupo21();
    // Closing after the failure answers No: the change is dropped, not sent again.
    alteraGrupo(
        2, 1,
        [&] {
            digita(detalhe().DBEdit3, QStringLiteral("PAPELARIA"));
            detalhe().B_Grava->click();
        },
        QMB::No);
    // The group row is unchanged, so the save was rolled back after the refusal.
    EXPECT_EQ(grupo21(), antes);
    // One request only: answering No when the window closes keeps the change from being sent a
    // second time.
    EXPECT_EQ(servidor().requisicoes().size(), 1);
    // The exchange log is written on its own connection: the rollback keeps it.
    EXPECT_GT(conta(QStringLiteral("select count(*) from korva_mat.integracao_log")), logs);
    // Only a message that carries both the webhook error prefix and the refusal text counts as
    // shown.
    bool mostrou = false;
    for (const QString& t : textos())
        mostrou |= t.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks ")) &&
                   t.contains(QStringLiteral("Código recusado pelo destino"));
    EXPECT_TRUE(mostrou) << textos().join(u'\n').toStdString();
}

// Links a supplier to 2/1 so that all three child tables have rows that must follow the code
// change from 1 to 7.
TEST_F(Grupo, CodeChangeCarriesTheUsersSuppliersAndItemsAlong) {
    adminExec(QStringLiteral("insert into korva_mat.grupo_fornecedor values (2, 1, 3)"));
    const int itens = conta(QStringLiteral(
        "select count(*) from korva_mat.material where codigo_familia = 2 and codigo_grupo = 1"));
    // Guards the test's meaning: with no items in 2/1, the item count after the move would match
    // trivially.
    ASSERT_GT(itens, 0);
    const int usuarios = conta(QStringLiteral("select count(*) from korva_mat.grupo_usuario "
                                              "where codigo_familia = 2 and codigo_grupo = 1"));
    alteraGrupo(2, 1, [&] {
        digita(detalhe().DBEdit2, QStringLiteral("7"));
        detalhe().B_Grava->click();
    });
    // Each count below reads the same family with the new code 7. Equal counts mean the rows moved
    // to the new code, not that copies were made.
    const QString onde = QStringLiteral(" where codigo_familia = 2 and codigo_grupo = 7");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.material") + onde), itens);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_usuario") + onde),
              usuarios);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_fornecedor") + onde), 1);
}

// Group 2/50 has no items and is expected to be deleted along with its supplier link. Group 2/1
// has items, so its delete is refused with the dependent-records message, and its link and row
// remain.
TEST_F(Grupo, DeleteRemovesTheChildRowsAndIsRefusedWhileItemsUseTheGroup) {
    adminExec(QStringLiteral("insert into korva_mat.grupo (codigo_familia, codigo_grupo, nome) "
                             "values (2, 50, 'SEM ITENS')"));
    adminExec(
        QStringLiteral("insert into korva_mat.grupo_fornecedor values (2, 50, 3), (2, 1, 3)"));
    // Reopening the list makes it read the group inserted just above.
    q().close();
    q().open();
    {
        // Every confirmation shown inside this block is answered Yes, so both deletes get past
        // their question.
        EscopoRespondedor r([](Mensagem&) { return QMB::Yes; });
        // Fetches all rows so that locate can reach the new group and not only the first fetched
        // page.
        q().fetchAll();
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")},
                               {2, 50}));
        lista().B_Exclui->click();
        ASSERT_TRUE(
            q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
        lista().B_Exclui->click();
        bool recusou = false;
        for (const Mensagem& m : mensagensExibidas())
            recusou |= m.texto.contains(QStringLiteral("existem registros dependentes"));
        EXPECT_TRUE(recusou);
    }
    // Only the link of 2/1 may be left: the one of 2/50 went with its group.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_fornecedor "
                                   "where codigo_grupo in (1, 50) and codigo_familia = 2")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo "
                                   "where codigo_familia = 2 and codigo_grupo in (1, 50)")),
              1);
}

// By default the list shows only active groups. The inactive button shows exactly one, so the
// active count plus one equals the table's total.
TEST_F(Grupo, ListShowsOneSituationAndTitlesFollowTheConfiguration) {
    q().fetchAll();
    const int ativos = q().fetchedCount();
    lista().RB_Inativo->click();
    q().fetchAll();
    EXPECT_EQ(q().fetchedCount(), 1); // 1/9
    EXPECT_EQ(ativos + 1, conta(QStringLiteral("select count(*) from korva_mat.grupo")));

    // With the unified chart of accounts on, column 4 of the grid is expected to carry the title
    // "Conta Contábil".
    adminExec(QStringLiteral("update korva.config_korva set plano_contas_unificado = 1"));
    // The list is built again so it reads the changed configuration.
    test::GrupoTeste::abreLista();
    EXPECT_EQ(lista().DBGrid1->modelo()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Conta Contábil"));
}

// "Margem" shows for an agribusiness company only; the profit margin only
// where the point of sale has its company parameters.
TEST_F(Grupo, MarginPanelsFollowTheLineOfBusinessAndThePointOfSale) {
    // Each case pairs a line of business and the presence of point-of-sale company parameters with
    // the expected visibility of the two margin panels.
    struct {
        const char* ramo;
        bool pdv;
        bool margem;
        bool margemLucro;
    } casos[] = {
        {"AGRI", false, true, false}, {"FRIG", true, false, true}, {"FRIG", false, false, false}};
    for (const auto& c : casos) {
        adminExec(QStringLiteral("update korva_fis.empresa set ramo_atividade = '%1'")
                      .arg(QString::fromLatin1(c.ramo)));
        adminExec(QStringLiteral("delete from korva_pdv.parametro_empresa"));
        if (c.pdv) adminExec(QStringLiteral("insert into korva_pdv.parametro_empresa values (1)"));
        // Both flags start opposite to the expected result, so a callback that never runs makes
        // the expectations fail.
        bool margem = !c.margem, margemLucro = !c.margemLucro;
        alteraGrupo(2, 1, [&] {
            margem = detalhe().lblMargem->isVisible();
            margemLucro = detalhe().pnlMargemLucro->isVisible();
        });
        EXPECT_EQ(margem, c.margem) << c.ramo << c.pdv;
        EXPECT_EQ(margemLucro, c.margemLucro) << c.ramo << c.pdv;
    }
}

// ---- suppliers and transfers ------------------------------------------------------------

TEST_F(Grupo, TransferRowsMissingACategoryAreNotListed) {
    // Two transfer rows for 2/1; the second has a NULL, and only the first is expected in the
    // detail's transfer list.
    adminExec(QStringLiteral("insert into korva_mat.grupo_parametro_transferencia values "
                             "(1, 2, 1, 1, 1, 1), (2, 2, 1, 2, NULL, 1)"));
    int linhas = -1;
    alteraGrupo(2, 1, [&] { linhas = detalhe().Q_Transferencia->fetchedCount(); });
    EXPECT_EQ(linhas, 1);
}

// Carrier 2 is expected to be refused as inactive, with nothing written. Carrier 1 is accepted and
// its transfer row saved.
TEST_F(Grupo, InactiveCarrierIsRefusedAndNothingIsWritten) {
    const QString mensagem = QStringLiteral("Atenção! Essa Transportadora encontra-se inativada "
                                            "no Sistema. Verificar o Cadastro de Entidades! ");
    struct {
        const char* transportadora;
        int gravadas;
        bool recusada;
    } casos[] = {{"2", 0, true}, {"1", 1, false}};
    for (const auto& c : casos) {
        // Each case starts from an empty transfer table, so the count below belongs to that case
        // alone.
        adminExec(QStringLiteral("delete from korva_mat.grupo_parametro_transferencia"));
        // A fresh list per case keeps the detail window and its transfer dialog of the previous
        // pass from being reused.
        lista_.reset();
        abreLista();
        QStringList vistos;
        // The responder drives the windows as they come up. On the record window it adds a
        // transfer, and on the transfer dialog it types the three codes and saves. Every other
        // message is recorded and answered No.
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.janela == &detalhe()) {
                detalhe().ListaTransferencia->B_Adiciona->click();
                return QMB::Cancel;
            }
            if (m.janela == detalhe().F_Grupo_Detalhe_Transferencia) {
                auto& t = *detalhe().F_Grupo_Detalhe_Transferencia;
                digita(t.DBEdit1, QStringLiteral("1"));
                digita(t.DBEdit2, QStringLiteral("1"));
                digita(t.DBEdit3, QString::fromLatin1(c.transportadora));
                t.B_Grava->click();
                return QMB::Cancel;
            }
            vistos << m.texto;
            return QMB::No;
        });
        q().fetchAll();
        ASSERT_TRUE(
            q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
        // Opening the record window with Altera sets off the whole chain handled by the responder
        // above.
        lista().B_Altera->click();
        // The inactive-carrier text is expected exactly when the case is marked refused.
        EXPECT_EQ(vistos.contains(mensagem), c.recusada) << c.transportadora;
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) from korva_mat.grupo_parametro_transferencia")),
            c.gravadas);
    }
}

// A new group's transfer is written at once: the group is saved first, so
// the transfer has its group on the server.
TEST_F(Grupo, TransferAddedToANewGroupSavesTheGroupFirst) {
    // Family 90 has no groups, so the new group and its transfer are the only rows the counts
    // below can find.
    adminExec(QStringLiteral("insert into korva_mat.familia (codigo_familia, nome) "
                             "values (90, 'FERRAMENTAS')"));
    QStringList vistos;
    // The record window is filled in and a transfer is added before any save. The transfer's save
    // is then expected to write the group first, then its own row.
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela == &detalhe()) {
            digita(detalhe().DBEdit1, QStringLiteral("90"));
            digita(detalhe().DBEdit3, QStringLiteral("chaves"));
            detalhe().ListaTransferencia->B_Adiciona->click();
            return QMB::Cancel;
        }
        if (m.janela == detalhe().F_Grupo_Detalhe_Transferencia) {
            auto& t = *detalhe().F_Grupo_Detalhe_Transferencia;
            digita(t.DBEdit1, QStringLiteral("1"));
            digita(t.DBEdit2, QStringLiteral("1"));
            digita(t.DBEdit3, QStringLiteral("1"));
            t.B_Grava->click();
            return QMB::Cancel;
        }
        vistos << m.texto;
        return QMB::No;
    });
    // Starts the new-group window, which runs the responder chain before the click returns.
    lista().B_Novo->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo "
                                   "where codigo_familia = 90")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_parametro_transferencia "
                                   "where codigo_familia = 90")),
              1)
        << vistos.join(u'\n').toStdString();
}

// A user the server refuses the delete to (administrators are never refused).
TEST_F(Grupo, FailingSupplierDeleteShowsTheErrorAndKeepsTheLink) {
    // The restriction row and the session below make the supplier delete run with a plain user's
    // rights.
    criaUsuarioComum();
    adminExec(QStringLiteral("insert into korva_mat.grupo_fornecedor values (2, 1, 3)"));
    adminExec(
        QStringLiteral("insert into korva.restricao_usuario values ('GRUPO_TESTE', 0, 0, 1)"));
    auto banco = test::sessionDatabase(QStringLiteral("grupo_teste"));
    // The list is rebuilt on the grupo_teste session, so the detail's delete is sent with that
    // user's rights instead of the administrator's.
    lista_.reset(cria<registries::TF_Grupo>(*banco));
    lista_->show();
    QApplication::processEvents();
    alteraGrupo(
        2, 1, [&] { detalhe().ListaFornecedor->B_Exclui->click(); }, QMB::Yes);
    EXPECT_TRUE(textos().contains(QStringLiteral("Deseja excluir registro?")));
    bool mostrou = false;
    // The error shown is expected to name the grupo_fornecedor table.
    for (const QString& t : textos())
        mostrou |= t.contains(QStringLiteral("grupo_fornecedor"));
    EXPECT_TRUE(mostrou) << textos().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_fornecedor")), 1);
    // The window is released here, while banco still exists. As a member, lista_ would otherwise
    // outlive the local database it was built on.
    lista_.reset();
}

// Supplier 1 is already linked to 2/1, so the lookup must leave it out. Choosing 2 is refused as
// inactive, while choosing 3 adds a second link.
TEST_F(Grupo, SupplierLookupOmitsLinkedOnesAndRefusesAnInactiveOne) {
    adminExec(QStringLiteral("insert into korva_mat.grupo_fornecedor values (2, 1, 1)"));
    const QString inativo = QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no "
                                           "Sistema. Verificar o Cadastro de Entidades! ");
    struct {
        int escolhido;
        bool recusado;
        int vinculados;
    } casos[] = {{2, true, 1}, {3, false, 2}};
    for (const auto& c : casos) {
        QSet<int> listados;
        QStringList vistos;
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.janela == &detalhe()) {
                detalhe().ListaFornecedor->B_Adiciona->click();
                return QMB::Cancel;
            }
            // On the lookup window the responder runs its search, collects every code in the first
            // column, places the cursor on the chosen supplier and confirms.
            if (auto* p = qobject_cast<JanelaPesquisaColuna*>(m.janela)) {
                p->pesquisa();
                db::Query& q = *p->Query;
                q.fetchAll();
                for (int i = 0; i < q.fetchedCount(); ++i)
                    listados << q.valueAt(i, 0).toInt();
                // The first field of the lookup's query holds the supplier code, as gathered into
                // listados above.
                q.locate({q.field(0).fieldName()}, {c.escolhido});
                p->B_OKClick();
                return QMB::Ok;
            }
            vistos << m.texto;
            return QMB::No;
        });
        q().fetchAll();
        ASSERT_TRUE(
            q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
        lista().B_Altera->click();
        EXPECT_FALSE(listados.contains(1));
        // The chosen code must be on offer; otherwise locate could not select it and the case
        // would not test what it claims.
        EXPECT_TRUE(listados.contains(c.escolhido))
            << listados.size() << " " << vistos.join(u'\n').toStdString();
        EXPECT_EQ(vistos.contains(inativo), c.recusado) << c.escolhido;
        EXPECT_EQ(conta(QStringLiteral("select count(*) from korva_mat.grupo_fornecedor "
                                       "where codigo_familia = 2 and codigo_grupo = 1")),
                  c.vinculados);
    }
}

// ---- accounts per company ------------------------------------------------------------------

struct CasoConta {
    const char* nome;
    const char* campo;
    const char* valor;
    // Empty means the row is expected to save with no message shown.
    QString mensagem; // empty: saved
    // concat_ws drops NULLs, so the actual string also starts with codigo_empresa: "2|4" means
    // company 2 with only conta_estoque set to 4.
    QString gravado;  // conta_estoque|conta_despesa_estoque|id_historico_estoque
};

class ContaPorEmpresa : public Grupo, public ::testing::WithParamInterface<CasoConta> {};

// Account rows per company are switched on and emptied. Each case then adds one row for company 2
// with a single field typed, and checks the message and the stored ids.
TEST_P(ContaPorEmpresa, EachSlotTakesOnlyAUsableAccountOfTheRowsCompany) {
    const CasoConta& c = GetParam();
    adminExec(QStringLiteral("update korva.config_korva set utiliza_grupo_contas = 1"));
    adminExec(QStringLiteral("delete from korva_mat.grupo_conta_contabil"));
    QStringList vistos;
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela == &detalhe()) {
            detalhe().ListaConta->B_Adiciona->click();
            return QMB::Cancel;
        }
        if (m.janela == detalhe().F_Grupo_Detalhe_Conta) {
            auto& d = *detalhe().F_Grupo_Detalhe_Conta;
            digita(d.DBEdit1, QStringLiteral("2"));
            // The edit is found by object name, so c.campo names the widget here, not a dataField
            // as in RecusaGravacao.
            digita(d.findChild<DBEdit*>(QString::fromLatin1(c.campo)),
                   QString::fromLatin1(c.valor));
            d.B_Grava->click();
            return QMB::Cancel;
        }
        vistos << m.texto;
        return QMB::No;
    });
    q().fetchAll();
    ASSERT_TRUE(
        q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
    lista().B_Altera->click();
    // A saved case must show no message at all; a refused one must show its own text among those
    // recorded.
    if (c.mensagem.isEmpty())
        EXPECT_TRUE(vistos.isEmpty()) << vistos.join(u'\n').toStdString();
    else
        EXPECT_TRUE(vistos.contains(c.mensagem)) << vistos.join(u'\n').toStdString();
    // For a saved case exactly one row exists. The "historico" case's "2|1" means company 2 and
    // id_historico_estoque 1, with both accounts NULL and dropped by concat_ws.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', codigo_empresa, conta_estoque, "
                                "conta_despesa_estoque, id_historico_estoque) "
                                "from korva_mat.grupo_conta_contabil"))
                  .toString(),
              c.gravado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ContaPorEmpresa,
    ::testing::Values(
        CasoConta{"conta_da_matriz", "NR_CONTA_ESTOQUE", "11312", {}, QStringLiteral("2|4")},
        CasoConta{"despesa_da_matriz", "NR_CONTA_DESPESA", "41101", {}, QStringLiteral("2|7")},
        CasoConta{"historico", "CODIGO_HISTORICO_ESTOQUE", "10", {}, QStringLiteral("2|1")},
        CasoConta{"empresa_sem_relacao",
                  "NR_CONTA_ESTOQUE",
                  "11391",
                  QStringLiteral("Conta Estoque inválida !"),
                  {}},
        CasoConta{"conta_inativa",
                  "NR_CONTA_DESPESA",
                  "41199",
                  QStringLiteral("Conta Despesa inválida !"),
                  {}},
        CasoConta{"despesa_que_nao_e_d",
                  "NR_CONTA_DESPESA",
                  "31101",
                  QStringLiteral("Conta contábil informado não é uma Conta de Despesa!"),
                  {}},
        CasoConta{"duas_subcontas",
                  "NR_CONTA_VENDA",
                  "1131",
                  QStringLiteral("Conta de Venda não é do último nível !"),
                  {}},
        CasoConta{"historico_inexistente",
                  "CODIGO_HISTORICO_ESTOQUE",
                  "99",
                  QStringLiteral("Código Histórico Estoque inválido !"),
                  {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A row for company 2 holds stock account 4 and sale account 6. Clearing the stock number in its
// modify dialog is expected to store NULL there while the company and sale account stay.
TEST_F(Grupo, ClearedAccountStoresNullAndTheCompanyOfARowStays) {
    adminExec(QStringLiteral("update korva.config_korva set utiliza_grupo_contas = 1"));
    adminExec(QStringLiteral("delete from korva_mat.grupo_conta_contabil"));
    adminExec(QStringLiteral("insert into korva_mat.grupo_conta_contabil (id_grupo_conta_contabil, "
                             "codigo_familia, codigo_grupo, codigo_empresa, conta_estoque, "
                             "conta_venda) values (900, 2, 1, 2, 4, 6)"));
    bool empresaFixa = false;
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela == &detalhe()) {
            detalhe().ListaConta->B_Modifica->click();
            return QMB::Cancel;
        }
        if (m.janela == detalhe().F_Grupo_Detalhe_Conta) {
            auto& d = *detalhe().F_Grupo_Detalhe_Conta;
            // On modify the company edit is expected to be read-only, so a row cannot move to
            // another company.
            empresaFixa = d.DBEdit1->isReadOnly();
            auto* numero = d.findChild<DBEdit*>(QStringLiteral("NR_CONTA_ESTOQUE"));
            numero->setFocus();
            numero->selectAll();
            // With all the text selected, one backspace empties the edit, as a user clearing the
            // field would.
            QTest::keyClick(numero, Qt::Key_Backspace);
            d.B_Grava->click();
            return QMB::Cancel;
        }
        return QMB::No;
    });
    q().fetchAll();
    ASSERT_TRUE(
        q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
    lista().B_Altera->click();
    EXPECT_TRUE(empresaFixa);
    // "2|6" is company 2 and sale account 6; the stock account is NULL and so absent from the
    // string.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', codigo_empresa, conta_estoque, conta_venda) "
                                "from korva_mat.grupo_conta_contabil"))
                  .toString(),
              QStringLiteral("2|6"));
}

// Company row 900 already has category 1 with account 4. A new category line needs both the
// category and the account, while an empty line is dropped. The lookup never offers category 1
// again, and it offers 3.
TEST_F(Grupo, CategoryPanelRowsNeedBothFieldsAndTheLookupOmitsUsedCategories) {
    adminExec(QStringLiteral("update korva.config_korva set utiliza_grupo_contas = 1"));
    adminExec(
        QStringLiteral("insert into korva_mat.grupo_conta_contabil (id_grupo_conta_contabil, "
                       "codigo_familia, codigo_grupo, codigo_empresa) values (900, 2, 1, 2)"));
    adminExec(QStringLiteral("insert into korva_mat.grupo_conta_estoque_categoria values "
                             "(950, 900, 1, 4)"));
    struct {
        const char* nome;
        QVariant categoria;
        QVariant conta;
        QString mensagem;
        int linhas;
    } casos[] = {
        {"so_categoria", 2, {}, QStringLiteral("É necessário preencher a conta contábil!"), 1},
        {"so_conta",
         {},
         11312,
         QStringLiteral("É necessário preencher a categoria Nota Entrada!"),
         1},
        {"vazia", {}, {}, {}, 1},
        {"completa", 2, 11312, {}, 2},
    };
    for (const auto& c : casos) {
        QStringList vistos;
        QSet<int> oferecidas;
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.janela == &detalhe()) {
                detalhe().ListaConta->B_Modifica->click();
                return QMB::Cancel;
            }
            if (m.janela == detalhe().F_Grupo_Detalhe_Conta) {
                auto& d = *detalhe().F_Grupo_Detalhe_Conta;
                // The new line is inserted and then filled straight through its query, so each
                // case controls which of the two fields are set.
                d.EstoqueCategoria.B_Insere->click();
                db::Query& linha = *d.EstoqueCategoria.Query;
                linha.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
                    .setValue(c.categoria);
                linha.fieldByName(QStringLiteral("CONTA")).setValue(c.conta);
                // post runs inside guard because an incomplete line may be refused. A line left in
                // insert or edit state is then cancelled, so the F3 step below starts in Browse.
                guard([&] { linha.post(); });
                if (linha.state() != db::DataSetState::Browse) linha.cancel();
                d.EstoqueCategoria.Categoria->setFocus();
                // F3 on the category edit is expected to bring up the lookup that the next branch
                // of the responder handles.
                QTest::keyClick(d.EstoqueCategoria.Categoria, Qt::Key_F3);
                return QMB::Cancel;
            }
            if (auto* p = qobject_cast<JanelaPesquisaColuna*>(m.janela)) {
                p->pesquisa();
                p->Query->fetchAll();
                for (int i = 0; i < p->Query->fetchedCount(); ++i)
                    oferecidas << p->Query->valueAt(i, 0).toInt();
                return QMB::Cancel;
            }
            vistos << m.texto;
            return QMB::No;
        });
        q().fetchAll();
        ASSERT_TRUE(
            q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
        lista().B_Altera->click();
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(vistos.isEmpty()) << c.nome << ": " << vistos.join(u'\n').toStdString();
        else
            EXPECT_TRUE(vistos.contains(c.mensagem))
                << c.nome << ": " << vistos.join(u'\n').toStdString();
        // Only the complete case adds a line, so the count rises from 1 to 2 there alone.
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) from korva_mat.grupo_conta_estoque_categoria")),
            c.linhas)
            << c.nome;
        EXPECT_FALSE(oferecidas.contains(1)) << c.nome;
        EXPECT_TRUE(oferecidas.contains(3)) << c.nome;
    }
}

// DEMO's row on 2/1 shows its maintenance right as "Sim". Its modify dialog keeps the user fixed,
// and toggling one right box stores 0 and shows "Não".
TEST_F(Grupo, UserRowsShowTheirRightsInWordsAndKeepTheirUser) {
    QString manutencao, compraDireta;
    bool usuarioFixo = false;
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela == &detalhe()) {
            db::Query& usuarios = *detalhe().Q_Usuario;
            usuarios.locate({QStringLiteral("USUARIO")}, {QStringLiteral("DEMO")});
            manutencao = usuarios.fieldByName(QStringLiteral("MANUTENCAO_DESCRICAO")).asString();
            detalhe().ListaUsuario->B_Modifica->click();
            // Read after the modify dialog saved, so the word reflects the toggled value.
            compraDireta =
                usuarios.fieldByName(QStringLiteral("PERMITE_COMPRA_DIRETA_DESC")).asString();
            return QMB::Cancel;
        }
        if (m.janela == detalhe().F_Grupo_Detalhe_Usuario) {
            auto& u = *detalhe().F_Grupo_Detalhe_Usuario;
            // Fixed means both that the user edit is read-only and that its lookup button is
            // disabled.
            usuarioFixo = u.DBEdit1->isReadOnly() && !u.b_Usuario->isEnabled();
            u.DBCheckBox3->click();
            u.B_Grava->click();
            return QMB::Cancel;
        }
        return QMB::No;
    });
    q().fetchAll();
    ASSERT_TRUE(
        q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
    lista().B_Altera->click();
    EXPECT_EQ(manutencao, QStringLiteral("Sim"));
    EXPECT_TRUE(usuarioFixo);
    EXPECT_EQ(compraDireta, QStringLiteral("Não"));
    EXPECT_EQ(conta(QStringLiteral("select permite_compra_direta from korva_mat.grupo_usuario "
                                   "where usuario = 'DEMO' and codigo_familia = 2 "
                                   "and codigo_grupo = 1")),
              0);
}

// ---- consumption accounts ----------------------------------------------------------------

TEST_F(Grupo, SingleEmpenhoIsRefusedWhileRowsExistAndAllAccountsClearsTheCode) {
    // One cost-object row is placed on 2/1 and empenho 200 on 2/2. On 2/1 the single-empenho
    // button is expected to be refused, leaving the other button checked. On 2/2 the all-accounts
    // button clears the code and description.
    adminExec(QStringLiteral("insert into korva_mat.grupo_objeto_empenho (codigo_familia, "
                             "codigo_grupo, codigo_objeto_custo, codigo_empenho) "
                             "values (2, 1, 1, 100)"));
    adminExec(QStringLiteral("update korva_mat.grupo set codigo_empenho = 200 "
                             "where codigo_familia = 2 and codigo_grupo = 2"));
    bool diversos = false;
    alteraGrupo(2, 1, [&] {
        detalhe().RadioButton1->click();
        diversos = detalhe().RadioButton2->isChecked();
    });
    EXPECT_TRUE(diversos);
    EXPECT_TRUE(textos().contains(QStringLiteral(
        "Existe Objeto(s) de Custo e/ou Empenho(s) cadastrados.\rProcessamento cancelado !")));

    // Both start non-null, so a callback that never runs fails the null checks.
    QVariant codigo = 1, descricao = 1;
    alteraGrupo(2, 2, [&] {
        detalhe().RadioButton5->click();
        codigo = q().fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
        descricao = q().fieldByName(QStringLiteral("DESCRICAO")).value();
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(codigo.isNull());
    EXPECT_TRUE(descricao.isNull());
    // concat_ws skips the NULL codigo_empenho, so "1" is the all-accounts flag alone.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', codigo_empenho, "
                                "permite_todas_contas_consumo) from korva_mat.grupo "
                                "where codigo_familia = 2 and codigo_grupo = 2"))
                  .toString(),
              QStringLiteral("1"));
}

// On the unified tab, leaving "Todas as Contas" by either button lands on the
// single account, with the flag off.
TEST_F(Grupo, LeavingAllAccountsOnTheUnifiedTabLandsOnTheSingleAccount) {
    // Group 2/2 is set to all accounts with no empenho code, which is the state each button must
    // leave.
    adminExec(QStringLiteral("update korva.config_korva set plano_contas_unificado = 1"));
    adminExec(
        QStringLiteral("update korva_mat.grupo set permite_todas_contas_consumo = 1, "
                       "codigo_empenho = null where codigo_familia = 2 and codigo_grupo = 2"));
    q().close(); // read the group as changed
    q().open();
    // The loop goes through pointers to member and runs the same check for both buttons.
    for (QRadioButton* registries::TF_Grupo_Detalhe::*clicado :
         {&registries::TF_Grupo_Detalhe::RadioButton3,
          &registries::TF_Grupo_Detalhe::RadioButton4}) {
        bool unica = false, diversos = true, codigoHabilitado = false;
        QVariant flag;
        alteraGrupo(2, 2, [&] {
            // ASSERT_TRUE returns only from the lambda, so a failed precondition skips the rest of
            // the callback while the loop goes on.
            ASSERT_TRUE(detalhe().RadioButton6->isChecked());
            (detalhe().*clicado)->click();
            unica = detalhe().RadioButton3->isChecked();
            diversos = detalhe().RadioButton4->isChecked();
            codigoHabilitado = detalhe().SpeedButton4->isEnabled();
            // The flag is read from the record before any save, so the button alone must clear it.
            flag = q().fieldByName(QStringLiteral("PERMITE_TODAS_CONTAS_CONSUMO")).value();
        });
        EXPECT_TRUE(unica);
        EXPECT_FALSE(diversos);
        EXPECT_TRUE(codigoHabilitado);
        EXPECT_EQ(flag.toInt(), 0);
    }
}

// 2/1 already has 41101 as its default consumption account. A second default is refused; 100 and
// 41199 are refused as invalid. After the first case, 41102 stays as a row that is not a default,
// and the later cases add nothing.
TEST_F(Grupo, UnifiedAccountsTakeOneDefaultAndOnlyValidAccounts) {
    adminExec(QStringLiteral("update korva.config_korva set plano_contas_unificado = 1"));
    adminExec(QStringLiteral("insert into korva_mat.grupo_objeto_empenho (id_grupo_objeto_empenho, "
                             "codigo_familia, codigo_grupo, codigo_empenho, padrao) "
                             "values (900, 2, 1, 41101, 1)"));
    struct {
        int empenho;
        QString mensagem;
        QString gravadas;
    } casos[] = {
        {41102,
         QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (uma) conta contábil como padrão "
                        "na aba consumo! Por favor verifique."),
         QStringLiteral("41101:1 41102:0")},
        {100,
         QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                        "configurá-la no cadastro de Plano de Contas! "),
         QStringLiteral("41101:1 41102:0")},
        {41199,
         QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                        "configurá-la no cadastro de Plano de Contas! "),
         QStringLiteral("41101:1 41102:0")},
    };
    for (const auto& c : casos) {
        alteraGrupo(2, 1, [&] {
            // After SpeedButton5 is clicked, the current row of Q_GrupoObjetoEmpenho is filled and
            // posted.
            detalhe().SpeedButton5->click();
            db::Query& linhas = *detalhe().Q_GrupoObjetoEmpenho;
            guard([&] {
                linhas.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(c.empenho);
                linhas.fieldByName(QStringLiteral("PADRAO")).setValue(1);
                linhas.post();
            });
            // A refused row is cancelled, so the window can close with nothing pending.
            if (linhas.state() != db::DataSetState::Browse) linhas.cancel();
        });
        EXPECT_TRUE(textos().contains(c.mensagem)) << c.empenho;
        EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_empenho || ':' || padrao, ' ' "
                                    "order by codigo_empenho) from korva_mat.grupo_objeto_empenho "
                                    "where codigo_familia = 2 and codigo_grupo = 1"))
                      .toString(),
                  c.gravadas)
            << c.empenho;
    }
}

// With the unified chart on, the unified tab shows and the empenho tab is hidden. The consumption
// grid opens disabled, and its modify button enables it.
TEST_F(Grupo, UnifiedListOpensDisabledAndItsButtonsEnableIt) {
    adminExec(QStringLiteral("update korva.config_korva set plano_contas_unificado = 1"));
    bool antes = true, depois = false, abaUnificada = false, abaEmpenhos = true;
    alteraGrupo(2, 1, [&] {
        abaUnificada = detalhe().PageControl1->isTabVisible(
            detalhe().PageControl1->indexOf(detalhe().TabSheet5));
        abaEmpenhos = detalhe().PageControl1->isTabVisible(
            detalhe().PageControl1->indexOf(detalhe().TabSheet4));
        antes = detalhe().cxGrid1->isEnabled();
        detalhe().b_modificaconsumo->click();
        depois = detalhe().cxGrid1->isEnabled();
    });
    EXPECT_TRUE(abaUnificada);
    EXPECT_FALSE(abaEmpenhos);
    EXPECT_FALSE(antes);
    EXPECT_TRUE(depois);
}

// A row without cost object is written by its dialog and deleted again.
TEST_F(Grupo, CostObjectRowsAreAddedByTheirDialogAndDeleted) {
    // Counts only rows of 2/1 with empenho 100 and no cost object, which is the kind of row the
    // dialog is expected to write.
    const QString linhas = QStringLiteral(
        "select count(*) from korva_mat.grupo_objeto_empenho where codigo_familia = 2 "
        "and codigo_grupo = 1 and codigo_empenho = 100 and codigo_objeto_custo is null");
    // The passes share the database, so the delete pass finds the row that the add pass wrote.
    for (bool exclui : {false, true}) {
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.janela == &detalhe()) {
                if (exclui)
                    detalhe().B_Exclui_Objeto_Empenho->click();
                else
                    detalhe().B_Adiciona_Objeto_Empenho->click();
                return QMB::Cancel;
            }
            if (m.janela == detalhe().F_Grupo_Detalhe_Objeto_Empenho) {
                auto& d = *detalhe().F_Grupo_Detalhe_Objeto_Empenho;
                digita(d.DBEdit2, QStringLiteral("100"));
                d.B_Grava->click();
                return QMB::Cancel;
            }
            // Any other message, among them the delete confirmation, is answered Yes.
            return QMB::Yes;
        });
        q().fetchAll();
        ASSERT_TRUE(
            q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
        lista().B_Altera->click();
        EXPECT_EQ(conta(linhas), exclui ? 0 : 1);
    }
}

// Each wizard test starts with no cost-object rows in any group.
class Assistente : public test::GrupoTeste {
protected:
    void SetUp() override {
        GrupoTeste::SetUp();
        adminExec(QStringLiteral("delete from korva_mat.grupo_objeto_empenho"));
    }
    // Runs the wizard for a group of `banco` with the two texts typed.
    static void gera(db::Database& banco, int grupo, const QString& empenhos,
                     const QString& objetos) {
        bool gerado = false;
        registries::TF_Grupo_Detalhe_Assistente w(
            banco,
            [grupo] {
                return std::pair{QVariant(2), QVariant(grupo)};
            },
            [&] { gerado = true; });
        w.show();
        w.edtEmpenho->setText(empenhos);
        w.edtObjetoCusto->setText(objetos);
        w.B_OK->click();
    }
    // Lists each row of a group of family 2 as "object x empenho", joined by spaces.
    static QString pares(int grupo) {
        return le(QStringLiteral("select string_agg(codigo_objeto_custo || 'x' || "
                                 "codigo_empenho, ' ' order by 1) from "
                                 "korva_mat.grupo_objeto_empenho where codigo_familia = 2 "
                                 "and codigo_grupo = %1")
                      .arg(grupo))
            .toString();
    }
};

// Each case runs the wizard on group 1 of an empty table. Two lists of two give four pairs,
// repeated codes make one pair, and an empty object list writes nothing but still reports success.
// A non-numeric piece or a failing routine stops with the error shown.
TEST_F(Assistente, CreatesEveryPairOrStopsWithTheError) {
    struct {
        const char* nome;
        QString empenhos;
        QString objetos;
        QString pares;
        bool gerado;
        QString erro;
    } casos[] = {
        {"todos os pares", "100,200", "1,2", "1x100 1x200 2x100 2x200", true, {}},
        {"repetidos uma vez", "100,100", "1", "1x100", true, {}},
        {"lista vazia", "100", "", "", true, {}},
        {"pedaço não numérico", "100", "1,x", "", false, QStringLiteral("'x'")},
        {"rotina falha", "999", "1", "", false,
         QStringLiteral("Empenho não cadastrado. Verifique o código informado.")},
    };
    for (const auto& c : casos) {
        // Clearing again per case keeps one case's pairs out of the next.
        adminExec(QStringLiteral("delete from korva_mat.grupo_objeto_empenho"));
        EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
        // guard keeps a failing run from ending the loop, so the later cases still run.
        guard([&] { gera(sessao(), 1, c.empenhos, c.objetos); });
        QStringList vistos;
        for (const Mensagem& m : mensagensExibidas())
            vistos << m.texto;
        EXPECT_EQ(pares(1), c.pares) << c.nome;
        EXPECT_EQ(vistos.contains(QStringLiteral("Processo Gerado.")), c.gerado) << c.nome;
        if (!c.erro.isEmpty()) {
            EXPECT_TRUE(vistos.join(u'\n').contains(c.erro))
                << c.nome << ": " << vistos.join(u'\n').toStdString();
        }
    }
}

// Another session fills its own lists 0 and 1 with 1 and 100 before this session's wizard runs for
// group 2. Each session is expected to keep its own lists, so group 1 gets only 1x100 and group 2
// only 2x200.
TEST_F(Assistente, TwoSessionsKeepTheirOwnLists) {
    auto outra = test::sessionDatabase();
    module::LimpaClausulaIn(*outra, 0);
    module::LimpaClausulaIn(*outra, 1);
    module::GravaClausulaIn(*outra, 0, 1);
    module::GravaClausulaIn(*outra, 1, 100);
    EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
    guard([&] { gera(sessao(), 2, QStringLiteral("200"), QStringLiteral("2")); });
    outra->connection().exec(QStringLiteral("select korva_mat.pkg_grupo_gera_grupo_empenho(1, 2)"));
    EXPECT_EQ(pares(1), QStringLiteral("1x100"));
    EXPECT_EQ(pares(2), QStringLiteral("2x200"));
}

// ---- rights granted in bulk -----------------------------------------------------------------

class Permissao : public test::GrupoTeste {
protected:
    // The plain user is created once for the whole suite, before any test runs.
    static void SetUpTestSuite() {
        GrupoTeste::SetUpTestSuite();
        criaUsuarioComum();
    }
    void SetUp() override {
        GrupoTeste::SetUp();
        // Removes earlier grants so concedidos() sees only those of the current test.
        adminExec(
            QStringLiteral("delete from korva_mat.grupo_usuario where usuario = 'GRUPO_TESTE'"));
        // The dialog opens on the test's own session; processEvents lets its first reads finish
        // before the test looks at it.
        dialogo.reset(cria<registries::TF_GrupoAdicionaPermissao>(sessao()));
        dialogo->show();
        QApplication::processEvents();
    }
    // The dialog is released before the base teardown runs.
    void TearDown() override {
        dialogo.reset();
        GrupoTeste::TearDown();
    }
    // The (family, group) pairs the list shows, marked ones with a "*".
    QStringList lista() {
        db::Query& q = *dialogo->Q_FamiliaGrupo;
        QStringList out;
        for (int i = 0; i < q.fetchedCount(); ++i)
            out << QStringLiteral("%1/%2%3")
                       .arg(q.valueAt(i, q.fieldByName(QStringLiteral("CODIGO_FAMILIA")).index())
                                .toInt())
                       .arg(q.valueAt(i, q.fieldByName(QStringLiteral("CODIGO_GRUPO")).index())
                                .toInt())
                       .arg(dialogo->CXG_Familias->marcada(i) ? QStringLiteral("*") : QString());
        return out;
    }
    // Focus leaves the user edit for the grid, and processEvents lets the dialog react to that.
    void usuario(const QString& nome) {
        digita(dialogo->Edit_Usuario, nome);
        dialogo->CXG_Familias->setFocus();
        QApplication::processEvents();
    }
    // Each entry is "family/group:" followed by the maintenance and request rights run together,
    // so both granted reads "2/1:11".
    static QStringList concedidos() {
        db::Result r = consulta(QStringLiteral(
            "select codigo_familia || '/' || codigo_grupo || ':' || manutencao || requisitar "
            "from korva_mat.grupo_usuario where usuario = 'GRUPO_TESTE' order by 1"));
        QStringList out;
        for (int i = 0; i < r.rows(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }
    std::unique_ptr<registries::TF_GrupoAdicionaPermissao> dialogo;
};

// With no user typed, nothing is marked. For DEMO every pair it holds is marked, while 2/2 and
// 9701/9702 are not. The inactive filter shows only 1/9, and all actives make 13 rows.
TEST_F(Permissao, TypedUserMarksTheGroupsItHoldsAndFiltersNarrowTheList) {
    dialogo->RDTodosMatProd->click();
    EXPECT_FALSE(lista().join(u' ').contains(u'*'));
    usuario(QStringLiteral("DEMO"));
    EXPECT_EQ(lista(), (QStringList{"1/1*", "1/2*", "1/3*", "2/1*", "2/2", "3/1*", "3/2*", "4/1*",
                                    "4/2*", "5/1*", "5/2*", "9701/9702"}));
    dialogo->RDInativos->click();
    EXPECT_EQ(lista(), (QStringList{"1/9*"}));
    dialogo->RDTodosAtivos->click();
    EXPECT_EQ(lista().size(), 13);
}

TEST_F(Permissao, RightsStartAsDefaultsAndTodosSpreadsOnlyTheUsersClick) {
    const QList<QCheckBox*> direitos = {
        dialogo->CBoxAutReq,  dialogo->CBoxRequisitar, dialogo->CBoxPermiteCompraDireta,
        dialogo->CBoxConfCom, dialogo->CBoxManut,      dialogo->CBoxSolicitaCompra};
    const auto estados = [&] {
        QString s = dialogo->CBoxTodos->isChecked() ? QStringLiteral("T") : QStringLiteral("-");
        for (QCheckBox* c : direitos)
            s += c->isChecked() ? u'1' : u'0';
        return s;
    };
    EXPECT_EQ(estados(), QStringLiteral("-011011"));
    dialogo->CBoxTodos->click();
    EXPECT_EQ(estados(), QStringLiteral("T111111"));
    dialogo->CBoxManut->click();
    EXPECT_EQ(estados(), QStringLiteral("-111101"));
}

// Inverting twice returns to the full selection. Confirming grants maintenance and request on
// every listed pair, clears the user edit and leaves the dialog open for the next user.
TEST_F(Permissao, SelectAllThenConfirmGrantsTheChosenRightsOnEveryListedGroup) {
    dialogo->RDTodosMatProd->click();
    usuario(QStringLiteral("GRUPO_TESTE"));
    dialogo->B_SelecionaTodos->click();
    dialogo->B_InverterSelecao->click();
    dialogo->B_InverterSelecao->click();
    const int listados = static_cast<int>(lista().size());
    EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
    dialogo->B_OK->click();
    EXPECT_EQ(mensagensExibidas().last().texto, QStringLiteral("Permissão concluída!"));
    const QStringList dados = concedidos();
    EXPECT_EQ(dados.size(), listados);
    // filter matches ":11" as a substring, so each grant must carry both rights.
    EXPECT_TRUE(dados.filter(QStringLiteral(":11")).size() == listados);
    EXPECT_TRUE(dialogo->Edit_Usuario->text().isEmpty());
    EXPECT_TRUE(dialogo->isVisible());
}

// 4/50 is deleted after it was selected, so its grant fails. 4/2, handled before the failure,
// keeps its grant, while 5/1, after it, gets none.
TEST_F(Permissao, AFailingCallStopsAndKeepsTheEarlierGrants) {
    adminExec(QStringLiteral("insert into korva_mat.grupo (codigo_familia, codigo_grupo, nome) "
                             "values (4, 50, 'VAI SUMIR'), (5, 50, 'DEPOIS')"));
    dialogo->RDTodosMatProd->click();
    usuario(QStringLiteral("GRUPO_TESTE"));
    dialogo->B_SelecionaTodos->click();
    adminExec(QStringLiteral("delete from korva_mat.grupo where codigo_grupo = 50 and "
                             "codigo_familia = 4"));
    EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
    dialogo->B_OK->click();
    const Mensagem& m = mensagensExibidas().last();
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("Permissão não concluída !\r")))
        << m.texto.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("Erro"));
    const QStringList dados = concedidos();
    EXPECT_TRUE(dados.contains(QStringLiteral("4/2:11")));
    EXPECT_FALSE(dados.contains(QStringLiteral("5/1:11")));
}

// POSTGRES is not an employee, so confirming is refused before any grant is made.
TEST_F(Permissao, NonEmployeeIsRefusedAndNothingRuns) {
    dialogo->RDTodosMatProd->click();
    usuario(QStringLiteral("POSTGRES"));
    dialogo->B_SelecionaTodos->click();
    EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
    dialogo->B_OK->click();
    EXPECT_EQ(mensagensExibidas().last().texto,
              QStringLiteral("Atenção! Informe um usuário válido."));
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.grupo_usuario "
                                "where usuario = 'POSTGRES'"))
                  .toInt(),
              0);
}

// Without the administrator role, the server routine throws for this user, the dialog's OK and the
// list's rights button are disabled, and no grant exists afterwards.
TEST_F(Permissao, WithoutTheAdministratorRoleNothingIsGranted) {
    // By the server routine, on a session of a plain user.
    auto comum = test::connect(QStringLiteral("grupo_teste"));
    EXPECT_THROW(comum->exec(QStringLiteral(
                     "select korva_mat.pkg_grupo_usuario_adiciona_permissao(1, 1, 'GRUPO_TESTE', "
                     "1, 1, 1, 1, 1, 1)")),
                 db::Error);
    // By the windows, on that user's session.
    auto banco = test::sessionDatabase(QStringLiteral("grupo_teste"));
    registries::TF_GrupoAdicionaPermissao semPapel(*banco);
    semPapel.show();
    QApplication::processEvents();
    EXPECT_FALSE(semPapel.B_OK->isEnabled());
    std::unique_ptr<registries::TF_Grupo> grupos(cria<registries::TF_Grupo>(*banco));
    grupos->show();
    QApplication::processEvents();
    EXPECT_FALSE(grupos->b_permissao->isEnabled());
    EXPECT_TRUE(concedidos().isEmpty());
}

// GRUPO_TESTE holds maintenance on 2/1 only; 2/2 grants request and purchase requests. Its item
// list is expected to show items of 2/1 alone.
TEST_F(Permissao, ASecondUsersItemListShowsOnlyTheGroupsItMaintains) {
    adminExec(QStringLiteral("insert into korva_mat.grupo_usuario (codigo_familia, codigo_grupo, "
                             "usuario, manutencao, requisitar, solicita_compra) values "
                             "(2, 1, 'GRUPO_TESTE', 1, 0, 0), (2, 2, 'GRUPO_TESTE', 0, 1, 1)"));
    auto banco = test::sessionDatabase(QStringLiteral("grupo_teste"));
    std::unique_ptr<material::TF_Material> itens(cria<material::TF_Material>(*banco));
    itens->show();
    QApplication::processEvents();
    db::Query& q = *itens->Q_Material;
    q.fetchAll();
    QSet<QString> grupos;
    // Builds "family/group" for each fetched item; a set keeps one entry per group.
    for (int i = 0; i < q.fetchedCount(); ++i)
        grupos << QStringLiteral("%1/%2")
                      .arg(q.valueAt(i, q.fieldByName(QStringLiteral("CODIGO_FAMILIA")).index())
                               .toInt())
                      .arg(q.valueAt(i, q.fieldByName(QStringLiteral("CODIGO_GRUPO")).index())
                               .toInt());
    EXPECT_EQ(grupos, QSet<QString>{QStringLiteral("2/1")});
}

} // namespace
