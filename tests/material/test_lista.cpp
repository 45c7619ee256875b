// The main window over the demo registry: kinds, situations, search, sort and
// blocking, driven through its own controls.
#include "MaterialTeste.h"

#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "material/U_Motivo_Bloqueio.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// Fixture for the list window tests; every test starts with the window already open, and the
// helpers below change its state only through its own controls.
class Lista : public MaterialTeste {
protected:
    // The base setup runs first, so abreLista opens the window over what the base prepared. Each
    // test therefore starts on the default kind and the active situation.
    void SetUp() override {
        MaterialTeste::SetUp();
        abreLista();
    }
    // The click lands 5 pixels in from the left edge at half the height, so it hits the button's
    // indicator. It goes through the widget's event path, and the window reacts as it would to a
    // user's click rather than to setChecked.
    void clicaTipo(QRadioButton* r) {
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, r->height() / 2));
    }
    // The situation buttons are found by object name among the list's children, e.g.
    // "rgAtivosBloqueados_Bloqueados".
    void clicaSituacao(const char* nome) {
        auto* r = lista().findChild<QRadioButton*>(QString::fromLatin1(nome));
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(5, r->height() / 2));
    }
    // Field, operator, text and letter-case mode are all set before the click, so the search reads
    // the whole request at once; with no case button given, upper-case mode is used.
    void pesquisa(const QString& campo, const QString& operador, const QString& texto,
                  QRadioButton* caixa = nullptr) {
        lista().ComboBox1->setCurrentText(campo);
        lista().ComboBox2->setCurrentText(operador);
        lista().Word_Search->setText(texto);
        (caixa ? caixa : lista().RadioMaiuscula)->setChecked(true);
        lista().B_Pesquisa->click();
    }
    // An exact text match against every message shown so far, not only the latest one.
    static bool mostrou(const QString& texto) {
        for (const ui::Mensagem& m : ui::mensagensExibidas())
            if (m.texto == texto) return true;
        return false;
    }
    // Gives the reason dialog its code and confirms it.
    static ui::Respondedor motivo(int codigo) {
        // Any other message gets Ok. The reason dialog answers Cancel when its own OK click did
        // not leave it Accepted, so the caller sees the dialog's real outcome.
        return [codigo](ui::Mensagem& m) {
            if (auto* d = qobject_cast<material::TF_Motivo_Bloqueio*>(m.janela)) {
                d->edtMotivo->setText(QString::number(codigo));
                d->B_OK->click();
                return d->result() == QDialog::Accepted ? QMB::Ok : QMB::Cancel;
            }
            return QMB::Ok;
        };
    }
};

// The situation chosen stays in force across a change of kind: after switching to products while
// "blocked" is selected, only the blocked product 2004 is listed.
TEST_F(Lista, EachKindListsOnlyTheGroupsTheUserMaintains) {
    // 1014 and 1016 belong to groups DEMO may not maintain; 1004 and 1009 are blocked.
    EXPECT_EQ(codigos(),
              (QList<int>{1001, 1002, 1003, 1005, 1006, 1007, 1008, 1010, 1011, 1012, 1013, 1015}));
    clicaSituacao("rgAtivosBloqueados_Bloqueados");
    EXPECT_EQ(codigos(), (QList<int>{1004, 1009}));
    // The block button's caption follows the situation: it offers unblocking while blocked items
    // are shown.
    EXPECT_EQ(lista().b_bloquear->text(), QStringLiteral("Des&bloquear"));

    clicaTipo(lista().RadioButton2);
    EXPECT_EQ(codigos(), (QList<int>{2004}));
    clicaSituacao("rgAtivosBloqueados_Ativos");
    // An item with two products is listed once per product.
    EXPECT_EQ(codigos(), (QList<int>{2001, 2001, 2002, 2003, 2005, 2005, 2006, 2007, 2008}));
    EXPECT_EQ(lista().b_bloquear->text(), QStringLiteral("&Bloquear"));

    // Services are listed under the active situation chosen just before.
    clicaTipo(lista().RadioButton3);
    EXPECT_EQ(codigos(), (QList<int>{3001, 3002, 3004, 3005}));
}

// Columns 9 and 13 are the audit columns; which one shows depends on the kind and, for services,
// on the kind chosen before them.
TEST_F(Lista, KindChangesTheFirstColumnSearchFieldsAndAuditColumns) {
    ui::DBGrid* g = lista().DBGrid1;
    auto* modelo = qobject_cast<ui::ModeloDataSet*>(g->model());
    // Reads the visibility flag the grid's model keeps for each column index.
    auto visivel = [&](int c) { return modelo->colunas[c].visivel; };
    EXPECT_EQ(lista().ComboBox1->currentText(), QStringLiteral("Material"));
    // The materials kind offers 16 search fields, products offer 13 and services offer 7.
    EXPECT_EQ(lista().ComboBox1->count(), 16);
    EXPECT_TRUE(visivel(9));
    EXPECT_FALSE(visivel(13));

    // Company 1 is a meat packer: products by the number in their code.
    clicaTipo(lista().RadioButton2);
    EXPECT_EQ(g->campoDaColuna(0)->fieldName().toUpper(), QStringLiteral("CODIGO_PRODUTO_NUMERO"));
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Produto"));
    EXPECT_EQ(lista().ComboBox1->currentText(), QStringLiteral("Produto"));
    EXPECT_EQ(lista().ComboBox1->count(), 13);
    EXPECT_FALSE(visivel(9));
    EXPECT_TRUE(visivel(13));

    // Services leave the product audit columns as they were.
    clicaTipo(lista().RadioButton3);
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Serviço"));
    EXPECT_EQ(lista().ComboBox1->count(), 7);
    EXPECT_TRUE(visivel(13));
    // Going back to materials is what hides column 13 again and shows column 9.
    clicaTipo(lista().RadioButton1);
    EXPECT_FALSE(visivel(13));
    EXPECT_TRUE(visivel(9));
}

TEST_F(Lista, SearchByFieldOperatorAndLetterCase) {
    struct Caso {
        const char* campo;
        const char* operador;
        QString texto;
        QRadioButton* caixa;
        QList<int> esperado;
    };
    // Worked cases: "101" Iniciado on the code matches 1010, 1011, 1012, 1013 and 1015 as text,
    // and 1014 is never listed because DEMO may not maintain its group. Identical and lower-case
    // modes find nothing for "parafuso", because the stored names are upper case. The quoted text
    // only yields an empty list and no message.
    const Caso casos[] = {
        {"Material", "Contendo", QStringLiteral("parafuso"), lista().RadioMaiuscula, {1001, 1002}},
        {"Material", "Iniciado", QStringLiteral("PORCA"), lista().RadioMaiuscula, {1003}},
        // Upper-case mode: the lower-case value matches upper-case data.
        {"Material", "Finalizado", QStringLiteral("zincada"), lista().RadioMaiuscula, {1003}},
        {"Material", "Contendo", QStringLiteral("parafuso"), lista().RadioIdentico, {}},
        {"Material", "Contendo", QStringLiteral("parafuso"), lista().RadioMinuscula, {}},
        {"Código Material", "=", QStringLiteral("1005"), lista().RadioMaiuscula, {1005}},
        {"Código Material",
         ">=",
         QStringLiteral("1012"),
         lista().RadioMaiuscula,
         {1012, 1013, 1015}},
        {"Código Material",
         "Iniciado",
         QStringLiteral("101"),
         lista().RadioMaiuscula,
         {1010, 1011, 1012, 1013, 1015}},
        {"Grupo",
         "=",
         QStringLiteral("rolamentos e transmissão"),
         lista().RadioMaiuscula,
         {1005, 1006}},
        // A quote is one literal character, never the end of the text.
        {"Material", "Contendo", QStringLiteral("O'BRIEN' OR '1'='1"), lista().RadioMaiuscula, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " " + c.operador);
        // The responder answers Ok to any message, so a stray message cannot block the test; the
        // next check then requires that none was shown at all.
        ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Ok; });
        pesquisa(QString::fromUtf8(c.campo), QString::fromUtf8(c.operador), c.texto, c.caixa);
        EXPECT_TRUE(ui::mensagensExibidas().isEmpty());
        EXPECT_EQ(codigos(), c.esperado);
    }
    // An empty search removes the search condition.
    pesquisa(QStringLiteral("Material"), QStringLiteral("Contendo"), QString());
    // 12 is the full default list of active materials, the same count the first test lists.
    EXPECT_EQ(codigos().size(), 12);
}

// Dates compared as the list shows them (dd/mm/yyyy, whatever the time) and a
// backslash typed as an ordinary character.
TEST_F(Lista, SearchesMatchWhatTheUserReads) {
    // The change dates are the server's: only a load that skips the triggers
    // writes them.
    adminExec(QStringLiteral("DO $$ BEGIN"
                             " PERFORM set_config('session_replication_role', 'replica', true);"
                             " UPDATE korva_mat.material SET data_alteracao = TIMESTAMP "
                             "'2001-03-15 10:22:11' WHERE codigo_material = 1001;"
                             " UPDATE korva_mat.material SET data_alteracao = TIMESTAMP "
                             "'2002-03-15 00:00:00' WHERE codigo_material = 1002;"
                             " UPDATE korva_mat.material SET nome = 'PORCA SEXTAVADA M8\\ZINCADA' "
                             "WHERE codigo_material = 1003; END $$"));
    // The destructor puts back the name of 1003 when the test ends, whatever the checks found.
    struct Volta {
        ~Volta() {
            adminExec(
                QStringLiteral("UPDATE korva_mat.material SET nome = 'PORCA SEXTAVADA M8 ZINCADA' "
                               "WHERE codigo_material = 1003"));
        }
    } volta;
    // Called after the direct update, so the list reflects the changed rows before the searches
    // run.
    lista().MudaQueries();
    struct Caso {
        const char* campo;
        const char* operador;
        QString texto;
        QList<int> esperado;
    };
    // Dates match the dd/mm/yyyy text: "/03/200" hits 15/03/2001 and 15/03/2002, "2001" at the end
    // hits only 1001 despite its 10:22:11 time, and "\" at the end finds nothing because no name
    // ends with a backslash.
    const Caso casos[] = {
        {"Data Alteração", "Contendo", QStringLiteral("/03/200"), {1001, 1002}},
        {"Data Alteração", "Finalizado", QStringLiteral("2001"), {1001}},
        {"Data Alteração", "Iniciado", QStringLiteral("15/03/2002"), {1002}},
        {"Material", "Contendo", QStringLiteral("m8\\z"), {1003}},
        {"Material", "Iniciado", QStringLiteral("porca sextavada m8\\"), {1003}},
        {"Material", "Finalizado", QStringLiteral("\\"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString() + " " + c.operador);
        ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Ok; });
        pesquisa(QString::fromUtf8(c.campo), QString::fromUtf8(c.operador), c.texto);
        EXPECT_TRUE(ui::mensagensExibidas().isEmpty());
        EXPECT_EQ(codigos(), c.esperado);
    }
}

// A search the server refuses, when the filter's trial run checks it or only
// when the list reads its rows, shows one message and leaves the list as it
// was: statement, parameters, rows and current row.
TEST_F(Lista, RefusedSearchShowsOneMessageAndLeavesTheListAsItWas) {
    // The window is activated and events are processed so that the focus and mouse steps below
    // behave as they would for a user.
    lista().activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
    const QString instrucao = q().statementText();
    const QList<int> linhas = codigos();
    // Located again so the current row is known to be 1005 before the refusals, whatever reading
    // the rows did; each refusal must leave it there.
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
    // Counts only error-icon messages: each bool comparison adds 0 or 1.
    auto erros = [] {
        int n = 0;
        for (const ui::Mensagem& m : ui::mensagensExibidas())
            n += m.icone == ui::Icone::Erro;
        return n;
    };
    const std::function<void()> recusadas[] = {
        [&] { // refused by the trial run, clicked with the mouse from the search box
            // "abc" compared with "=" on the numeric code is refused when the filter's trial run
            // checks it.
            lista().ComboBox1->setCurrentText(QStringLiteral("Código Material"));
            lista().ComboBox2->setCurrentText(QStringLiteral("="));
            lista().Word_Search->setFocus();
            lista().Word_Search->setText(QStringLiteral("abc"));
            QTest::mouseClick(lista().B_Pesquisa, Qt::LeftButton);
        },
        [&] { // passes the trial run, fails reading the rows
            ui::guard([&] {
                // Passes the trial run but divides by zero on every row, e.g. 1001 / (1001 -
                // 1001), so it fails only when rows are read. The call sits inside ui::guard, and
                // exactly one error message is expected from it.
                lista().AplicaFiltro(
                    QStringLiteral("codigo_material / (codigo_material - codigo_material) = 1"));
            });
        },
    };
    for (const auto& recusa : recusadas) {
        ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Ok; });
        recusa();
        EXPECT_EQ(erros(), 1);
        EXPECT_TRUE(q().active());
        EXPECT_EQ(q().statementText(), instrucao);
        // The parameters still select materials ("M") in situation "D", the active situation the
        // blocking test restores.
        EXPECT_EQ(q().paramByName(QStringLiteral("tipo_material")).value().toString(),
                  QStringLiteral("M"));
        EXPECT_EQ(q().paramByName(QStringLiteral("SITUACAO")).value().toString(),
                  QStringLiteral("D"));
        EXPECT_EQ(q().fieldByName(QStringLiteral("CODIGO_MATERIAL")).asInteger(), 1005);
    }
    EXPECT_EQ(codigos(), linhas);
    // The next search works as usual.
    pesquisa(QStringLiteral("Material"), QStringLiteral("Iniciado"), QStringLiteral("porca"));
    EXPECT_EQ(codigos(), (QList<int>{1003}));
}

TEST_F(Lista, LeavingTheSearchBoxSearchesAnotherWindowTakingTheFocusDoesNot) {
    lista().activateWindow();
    QApplication::processEvents();
    lista().Word_Search->setFocus();
    QTest::keyClicks(lista().Word_Search, QStringLiteral("porca"));
    // Tab leaves the box, and leaving runs the typed search.
    QTest::keyClick(lista().Word_Search, Qt::Key_Tab);
    EXPECT_EQ(codigos(), (QList<int>{1003}));

    // The record window opened over a new item: the typed search waits.
    lista().Word_Search->setFocus();
    lista().Word_Search->setText(QStringLiteral("parafuso"));
    // Filled in by the responder while the record window is up.
    db::DataSetState estado{};
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        // Only the record window is handled: the state is read once its pending events have run,
        // then it is closed with Sair. Every message is answered Cancel.
        if (m.janela == &detalhe()) {
            QApplication::processEvents();
            estado = q().state();
            detalhe().B_Sair->click();
        }
        return QMB::Cancel;
    });
    QTest::keyClick(lista().Word_Search, Qt::Key_Insert);
    // Insert proves the record window opened over a new item.
    EXPECT_EQ(estado, db::DataSetState::Insert);
    // The list still shows the "porca" result, so "parafuso" was never searched.
    EXPECT_EQ(codigos(), (QList<int>{1003}));
}

TEST_F(Lista, TitleClickSortsByTheColumnAscending) {
    // Emitted as a header click would be; column 1 holds the name.
    emit lista().DBGrid1->tituloClicado(1);
    QStringList nomes;
    // Every page is fetched so the whole list is compared, not only the first page.
    q().fetchAll();
    for (int i = 0; i < q().fetchedCount(); ++i)
        nomes << q().valueAt(i, q().fieldByName(QStringLiteral("NOME")).index()).toString();
    QStringList ordenados = nomes;
    // Compared with QString's operator<, which orders these upper-case names the same way the list
    // does.
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(nomes.size(), 12);
    EXPECT_EQ(nomes, ordenados);
    // A search after the sort keeps both.
    pesquisa(QStringLiteral("Material"), QStringLiteral("Contendo"), QStringLiteral("parafuso"));
    // The two "parafuso" items come in name order, not code order, so the sort survived the
    // search.
    EXPECT_EQ(codigos(), (QList<int>{1002, 1001}));
}

TEST_F(Lista, RowsOfEqualValuesComeInOneOrderAcrossPages) {
    // With 3 rows a page, the 12 items span 4 pages, and the ties must break the same way on each
    // page.
    q().pageSize = 3;                       // the list spans several pages
    emit lista().DBGrid1->tituloClicado(4); // family: many items share one
    const QList<int> codigosOrdenados = codigos();
    // ESCRITÓRIO..., INSUMOS..., MANUTENÇÃO...; by code within a family.
    EXPECT_EQ(codigosOrdenados,
              (QList<int>{1011, 1012, 1013, 1015, 1001, 1002, 1003, 1005, 1006, 1007, 1008, 1010}));
}

// A search after a title sort keeps the sort (the filter builder writes it)
// and still pages by the row key: past the first page no row comes twice.
TEST_F(Lista, SearchAfterATitleSortPagesWithoutRepeatingARow) {
    q().pageSize = 2;
    // Column 4 is the family; many items share one, so paging depends on the tie-break.
    emit lista().DBGrid1->tituloClicado(4); // family: many items share one
    pesquisa(QStringLiteral("Material"), QStringLiteral("Contendo"), QStringLiteral("a"));
    // The optional quote allows the column name to be written quoted or bare.
    EXPECT_TRUE(q().statementText().contains(QRegularExpression(
        QStringLiteral("order by \"?familia"), QRegularExpression::CaseInsensitiveOption)))
        << q().statementText().toStdString();
    const QList<int> vistos = codigos();
    // Equal sizes of the set and the list mean no code appears twice; more than 2 rows means the
    // list read past its first page.
    EXPECT_EQ(QSet<int>(vistos.begin(), vistos.end()).size(), vistos.size());
    EXPECT_GT(vistos.size(), 2);
}

TEST_F(Lista, BlockingAndUnblockingMoveTheItemAndWriteHistory) {
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
    {
        ui::EscopoRespondedor r(motivo(1));
        lista().b_bloquear->click();
    }
    // Blocking removes 1005 from the active list at once.
    EXPECT_FALSE(codigos().contains(1005));
    EXPECT_EQ(
        le(QStringLiteral("select situacao from korva_mat.material where codigo_material = 1005"))
            .toString(),
        QStringLiteral("B"));
    // History holds reason text, type "B" for a block and the user, in that order.
    EXPECT_EQ(
        le(QStringLiteral("select motivo || '/' || tipo || '/' || usuario from "
                          "korva_mat.historico_bloqueio_material where codigo_material = 1005"))
            .toString(),
        QStringLiteral("Material obsoleto/B/DEMO"));

    clicaSituacao("rgAtivosBloqueados_Bloqueados");
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
    {
        // An unblocking reason is asked for: a blocking one is not found.
        ui::EscopoRespondedor r(motivo(1));
        lista().b_bloquear->click();
        EXPECT_TRUE(
            mostrou(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!")));
    }
    // The refused unblock leaves 1005 among the blocked items.
    EXPECT_TRUE(codigos().contains(1005));
    {
        ui::EscopoRespondedor r(motivo(5));
        lista().b_bloquear->click();
    }
    // Reason 5 unblocks it: the blocked list is back to 1004 and 1009 and the stored situation is
    // "D" again.
    EXPECT_EQ(codigos(), (QList<int>{1004, 1009}));
    EXPECT_EQ(
        le(QStringLiteral("select situacao from korva_mat.material where codigo_material = 1005"))
            .toString(),
        QStringLiteral("D"));
}

// The reason chosen in the dialog is gone when the block is written: nothing
// is written and the user is told so.
TEST_F(Lista, BlockWhoseReasonVanishedMeanwhileSaysSo) {
    // Reason 90 is an active blocking reason that exists only for this test.
    adminExec(QStringLiteral(
        "insert into korva_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, "
        "descricao, tipo, ativo) values (90, 'Motivo passageiro', 'B', 1)"));
    const auto historicos = [&] {
        return le(QStringLiteral("select count(*) from korva_mat.historico_bloqueio_material "
                                 "where codigo_material = 1006"))
            .toInt();
    };
    const int historicosAntes = historicos();
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {1006}));
    {
        ui::EscopoRespondedor r([](ui::Mensagem& m) {
            if (auto* d = qobject_cast<material::TF_Motivo_Bloqueio*>(m.janela)) {
                // Reason 90 is removed only after the dialog has accepted it, so the check fails
                // when the block is written, not in the dialog.
                d->edtMotivo->setText(QStringLiteral("90"));
                d->B_OK->click();
                adminExec(QStringLiteral("delete from korva_mat.motivo_bloqueio_material "
                                         "where id_motivo_bloqueio_material = 90"));
                return QMB::Ok;
            }
            return QMB::Ok;
        });
        lista().b_bloquear->click();
        EXPECT_TRUE(
            mostrou(QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!")));
    }
    // The failed write leaves no transaction open.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(codigos().contains(1006));
    EXPECT_EQ(
        le(QStringLiteral("select situacao from korva_mat.material where codigo_material = 1006"))
            .toString(),
        QStringLiteral("D"));
    // No history row is added for 1006.
    EXPECT_EQ(historicos(), historicosAntes);
}

TEST_F(Lista, WorkflowNoticeOnlyWhenUnblockingAProduct) {
    auto avisou = [&] {
        return mostrou(QStringLiteral(
            "Está ativo o Workflow para aprovação de desbloqueio. Esse processo deverá "
            "ser efetivado no Workflow."));
    };
    clicaTipo(lista().RadioButton2);
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {2003}));
    {
        // Blocking product 2003 with reason 2 gives no workflow notice.
        ui::EscopoRespondedor r(motivo(2));
        lista().b_bloquear->click();
        EXPECT_FALSE(avisou());
    }
    clicaSituacao("rgAtivosBloqueados_Bloqueados");
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {2003}));
    {
        // Cancelled: the notice is still given.
        ui::EscopoRespondedor r([](ui::Mensagem& m) { return m.janela ? QMB::Cancel : QMB::Ok; });
        lista().b_bloquear->click();
        EXPECT_TRUE(avisou());
    }
    // The cancelled unblock leaves 2003 among the blocked products.
    EXPECT_TRUE(codigos().contains(2003));
}

TEST_F(Lista, PrintShowsTheGridListingInThePreview) {
    ASSERT_TRUE(lista().B_Print->isEnabled());
    QString titulo;
    bool previa = false;
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        // The responder records whether the window shown is a print preview and its title; Cancel
        // closes the preview.
        previa = qobject_cast<QPrintPreviewDialog*>(m.janela) != nullptr;
        titulo = m.titulo;
        return QMB::Cancel;
    });
    lista().B_Print->click();
    EXPECT_TRUE(previa);
    EXPECT_EQ(titulo, QStringLiteral("Listagem Suprimentos"));
}

TEST_F(Lista, ConfigurationSwitchClosesTheWindowAtCreate) {
    // The window opened by SetUp is destroyed so abreLista below creates one under the new
    // configuration.
    lista_.reset();
    adminExec(QStringLiteral("update korva.config_korva set ativa_cad_produto_suprimento = 1"));
    // The destructor turns the switch back off when the test ends.
    struct Volta {
        ~Volta() {
            adminExec(
                QStringLiteral("update korva.config_korva set ativa_cad_produto_suprimento = 0"));
        }
    } volta;
    ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Ok; });
    abreLista();
    ASSERT_EQ(ui::mensagensExibidas().size(), 1);
    EXPECT_TRUE(ui::mensagensExibidas()[0].texto.startsWith(QStringLiteral(
        "É necessário configurar o sistema para ativar a utilização deste cadastro!")));
    EXPECT_EQ(ui::mensagensExibidas()[0].icone, ui::Icone::Erro);
    // Creation stops before the record window exists or the list's query is opened.
    EXPECT_EQ(lista().F_Material_Detalhe, nullptr);
    EXPECT_FALSE(q().active());
    // The window is hidden only once pending events have run.
    QApplication::processEvents();
    EXPECT_FALSE(lista().isVisible());
}

} // namespace
