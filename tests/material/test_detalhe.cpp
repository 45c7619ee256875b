// The item's record window opened from the main window: header, pages by
// kind, family defaults, the code check, and what closing asks or does.
#include "MaterialTeste.h"

#include "db/Errors.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Mensagens.h"
#include "framework/ServicosPaginas.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;
using D = material::TF_Material_Detalhe;

namespace {

// Fixture that opens the item list with no user restrictions and drives the detail window through
// message answers: a test puts its checks in `noDetalhe`, opens the window with `novo` or
// `altera`, and reads results afterwards. `vistos` collects every box text in order, and
// `resposta` answers the plain boxes.
class Detalhe : public MaterialTeste {
protected:
    void SetUp() override {
        MaterialTeste::SetUp();
        // Each test starts with no restriction rows. Tests that need one insert it themselves.
        adminExec(QStringLiteral("delete from korva.restricao_usuario"));
        abreLista();
    }

    // Looks up a field of `q()` by its Latin-1 name. The hooks use it to set and read what the
    // window edits.
    db::Field& f(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }

    // What the test does while the window runs; other boxes get `resposta`.
    std::function<void()> noDetalhe;
    // Answer for plain boxes, used only when the box offers it. The responder sets it back to No
    // before it closes the window itself.
    QMB::StandardButton resposta = QMB::No;

    // The detail window appears here as a message whose `janela` is the window. Its turn runs
    // `noDetalhe`, then closes the window if the hook left it open. Any other window is refused
    // with Cancel. A plain box gets `resposta` if it offers that button, otherwise Ok: `resposta`
    // = Yes on a Yes|No box gives Yes, and on an Ok-only box gives Ok.
    ui::Respondedor respondedor() {
        return [this](ui::Mensagem& m) {
            vistos << m.texto;
            if (m.janela == &detalhe()) {
                // Lets pending events run so focus and layout are settled before the hook reads
                // them.
                QApplication::processEvents();
                if (noDetalhe) noDetalhe();
                // With No as the answer, a pending-edits question on this close drops the edits,
                // so the next test starts from the stored data.
                if (detalhe().isVisible()) {
                    resposta = QMB::No;
                    detalhe().B_Sair->click();
                }
                return QMB::Cancel;
            }
            // Search dialogs and other windows are answered without being run. The F3 test counts
            // them through `ui::mensagensExibidas`.
            if (m.janela) return QMB::Cancel;
            return m.botoes.testFlag(resposta) ? resposta : QMB::Ok;
        };
    }
    // Picks the kind, positions the list query on `codigo`, and opens the window with the
    // responder installed for the click. If `locate` fails, the ASSERT returns before any click.
    void altera(int codigo, const QString& tipo) {
        lista().escolheTipo(tipo);
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        // The responder is scoped to this call, so it is active for the whole time the window runs
        // inside the click.
        ui::EscopoRespondedor r(respondedor());
        lista().B_Altera->click();
    }
    void novo(const QString& tipo) {
        lista().escolheTipo(tipo);
        ui::EscopoRespondedor r(respondedor());
        lista().B_Novo->click();
    }
    // Runs the field's exit handler directly, as leaving the field would. It fails if the widget
    // is not a `DBEdit` or has no handler.
    void sai(QWidget* edit) {
        auto* e = qobject_cast<ui::DBEdit*>(edit);
        ASSERT_TRUE(e && e->OnExit);
        e->OnExit(e);
    }
    // Reads the name from the database, not from the window, so only what was saved counts.
    QVariant nomeGravado(int codigo) {
        return le(QStringLiteral("select nome from korva_mat.material where codigo_material = %1")
                      .arg(codigo));
    }
    // The boxes shown while the windows ran, oldest first.
    QStringList vistos;
    QStringList textos() const { return vistos; }
};

TEST_F(Detalhe, NewItemEditsCodeAndKindExistingOneNeitherFocusInTheDescription) {
    struct Caso {
        bool novo;
        bool codigoHabilitado;
        bool tipoSomenteLeitura;
    };
    // One case for a new item and one for item 1001. The expected flags are opposite between them.
    for (const Caso c : {Caso{true, true, false}, Caso{false, false, true}}) {
        SCOPED_TRACE(c.novo ? "new" : "existing");
        // Starts from the opposite of the expected values, so a hook that never ran fails both
        // checks.
        bool codigo = !c.codigoHabilitado, tipo = !c.tipoSomenteLeitura;
        QWidget* foco = nullptr;
        noDetalhe = [&] {
            codigo = detalhe().DBEdit1->isEnabled();
            tipo = detalhe().AdrockDBRadioGroup1->isReadOnly();
            foco = QApplication::focusWidget();
        };
        if (c.novo)
            novo(QStringLiteral("M"));
        else
            altera(1001, QStringLiteral("M"));
        EXPECT_EQ(codigo, c.codigoHabilitado);
        EXPECT_EQ(tipo, c.tipoSomenteLeitura);
        // The description has the focus in both cases.
        EXPECT_EQ(foco, static_cast<QWidget*>(detalhe().DBEditDesc));
    }
}

// Each kind's pages and fields, as the window shows them when it opens.
TEST_F(Detalhe, KindDecidesPagesAndFields) {
    using Elemento = std::pair<const char*, std::function<bool(D&)>>;
    // Uses `isHidden` rather than `isVisible`: a widget on a page that is not current is not
    // visible, but it is hidden only if the window hid it.
    auto mostrado = [](QWidget* (*w)(D&)) { return [w](D& d) { return !w(d)->isHidden(); }; };
    auto pagina = [](const char* nome) {
        return
            [nome](D& d) { return ui::paginaVisivel(d.PageControl1, QString::fromLatin1(nome)); };
    };
    // The order of these entries is the order of each case's `esperado` bits.
    const Elemento elementos[] = {
        {"Estoque", pagina("TabSheet3")},
        {"Produtos", pagina("TabSheet4")},
        {"Faturamento", pagina("TabSheet7")},
        {"Etiqueta", pagina("TabSheetEtiqueta")},
        {"Lote Validade", mostrado([](D& d) -> QWidget* { return d.DBCheckLoteValidade; })},
        {"Código Barra", mostrado([](D& d) -> QWidget* { return d.LinhaCodigoBarra; })},
        {"Tipo Etiqueta", mostrado([](D& d) -> QWidget* { return d.LinhaTipoEtiqueta; })},
        {"Pesos", mostrado([](D& d) -> QWidget* { return d.DBEdit19; })},
        {"Durabilidade EPI", mostrado([](D& d) -> QWidget* { return d.DBEditDurabilidade; })},
        {"Classificação Fiscal",
         mostrado([](D& d) -> QWidget* { return d.LinhaClassificacaoFiscal; })},
        {"Destaca IPI", mostrado([](D& d) -> QWidget* { return d.DBCheckDestacaIpi; })},
        {"Transferência", mostrado([](D& d) -> QWidget* { return d.GroupBoxTransferencia; })},
        {"Aplicação Direta habilitada", [](D& d) { return d.DBCheckAplicacaoDireta->isEnabled(); }},
        {"painel de 178", [](D& d) { return d.PanelGeral->maximumHeight() == 178; }},
    };
    struct Caso {
        int codigo;
        QString tipo;
        std::vector<bool> esperado;
    };
    // Reading row 'S' against the list: Estoque, Faturamento, Código Barra and Classificação
    // Fiscal are shown. Everything else is false, including the 178 panel height.
    const Caso casos[] = {
        {1001, QStringLiteral("M"), {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {2001, QStringLiteral("P"), {1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1}},
        {3001, QStringLiteral("S"), {1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        // Filled inside the window. The size check below catches a hook that never ran.
        std::vector<bool> lido;
        noDetalhe = [&] {
            for (const auto& e : elementos)
                lido.push_back(e.second(detalhe()));
        };
        altera(c.codigo, c.tipo);
        // ASSERT stops the test here so the indexed loop never reads past `lido`.
        ASSERT_EQ(lido.size(), std::size(elementos));
        for (size_t i = 0; i < lido.size(); ++i)
            EXPECT_EQ(lido[i], c.esperado[i]) << c.tipo.toStdString() << " " << elementos[i].first;
    }
}

// Clicking the kind of a new item: "Aplicação Direta" follows 'M' and 'P'
// and stays as it was for 'S'.
TEST_F(Detalhe, ClickingTheKindSetsDirectApplication) {
    std::vector<bool> habilitada;
    noDetalhe = [&] {
        // The sequence P, S, M, S gives false, false, true, true. Each 'S' keeps the state the
        // kind before it left.
        for (const char* tipo : {"P", "S", "M", "S"}) {
            f("TIPO_MATERIAL").setValue(QString::fromLatin1(tipo));
            detalhe().aplicaLayoutDoTipo(true);
            habilitada.push_back(detalhe().DBCheckAplicacaoDireta->isEnabled());
        }
    };
    novo(QStringLiteral("M"));
    EXPECT_EQ(habilitada, (std::vector<bool>{false, false, true, true}));
}

// Leaving the family of a new item fills what the family defines, with the
// descriptions; an existing item only gets the family's name.
TEST_F(Detalhe, FamilyDefaultsFillANewItemOnly) {
    // Lead time starts at -1 so an unread value cannot pass the check for 0.
    struct Lido {
        QString unidade, descricaoUnidade, xyz, formaCompra, nomeAlmoxarifado, identificacao, marca,
            familia;
        int almoxarifado = 0, leadTime = -1;
    };
    auto le = [this] {
        return Lido{f("CODIGO_UNIDADE_MEDIDA").asString(),
                    f("UNIDADE_MEDIDA").asString(),
                    f("XYZ").asString(),
                    f("FORMA_COMPRA").asString(),
                    f("NOME_ALMOXARIFADO").asString(),
                    f("DESCRICAO_IDENTIFICACAO").asString(),
                    f("DESCRICAO_MARCA").asString(),
                    f("FAMILIA").asString(),
                    static_cast<int>(f("CODIGO_ALMOXARIFADO").asInteger()),
                    static_cast<int>(f("LEAD_TIME").asInteger())};
    };
    Lido novoItem, existente;
    noDetalhe = [&] {
        // Setting the code alone fills nothing. The family's exit handler is what copies its
        // defaults and descriptions.
        f("CODIGO_FAMILIA").setValue(3);
        sai(detalhe().DBEdit4);
        novoItem = le();
    };
    // Family 3 defines KG, warehouse 3, the identification, the brand, X, PC and lead time 0.
    novo(QStringLiteral("P"));
    EXPECT_EQ(novoItem.unidade, QStringLiteral("KG"));
    EXPECT_EQ(novoItem.descricaoUnidade, QStringLiteral("Quilograma"));
    EXPECT_EQ(novoItem.almoxarifado, 3);
    EXPECT_EQ(novoItem.nomeAlmoxarifado, QStringLiteral("CÂMARA FRIA EXPEDIÇÃO"));
    EXPECT_EQ(novoItem.identificacao, QStringLiteral("PRODUÇÃO PRÓPRIA"));
    EXPECT_EQ(novoItem.marca, QStringLiteral("VALE DO CERRADO"));
    EXPECT_EQ(novoItem.xyz, QStringLiteral("X"));
    EXPECT_EQ(novoItem.formaCompra, QStringLiteral("PC"));
    EXPECT_EQ(novoItem.leadTime, 0);
    EXPECT_EQ(novoItem.familia, QStringLiteral("PRODUTOS CÁRNEOS"));

    // On existing item 1001, only the family name is expected to follow family 2.
    noDetalhe = [&] {
        f("CODIGO_FAMILIA").setValue(2);
        sai(detalhe().DBEdit4);
        existente = le();
    };
    altera(1001, QStringLiteral("M"));
    EXPECT_EQ(existente.familia, QStringLiteral("ESCRITÓRIO E LIMPEZA"));
    EXPECT_EQ(existente.unidade, QStringLiteral("PC"));
    EXPECT_EQ(existente.almoxarifado, 2);
    EXPECT_EQ(existente.xyz, QStringLiteral("X"));
    EXPECT_EQ(existente.leadTime, 0);
}

TEST_F(Detalhe, DuplicateCodeTypedIntoANewItemRestoresTheDrawnOne) {
    int sorteado = 0, depois = 0;
    noDetalhe = [&] {
        sorteado = f("CODIGO_MATERIAL").asInteger();
        f("CODIGO_MATERIAL").setValue(1001);
        // The exit handler may stop with `SilentAbort` after its warning. Catching it lets the
        // hook still read the restored code.
        try {
            sai(detalhe().DBEdit1);
        } catch (const db::SilentAbort&) {
        }
        depois = f("CODIGO_MATERIAL").asInteger();
    };
    novo(QStringLiteral("M"));
    EXPECT_TRUE(textos().contains(
        QStringLiteral("ATENÇÃO: Já existe um material cadastrado com este código!")));
    // The drawn code is at least 10000, so it can never be the 1001 typed over it.
    EXPECT_GE(sorteado, 10000);
    EXPECT_EQ(depois, sorteado);
}

// F3 searches from a code field, but not from the activity code, whose
// search is its button only.
TEST_F(Detalhe, F3SearchesExceptInTheActivityCode) {
    // -1 marks a hook that did not run.
    int dialogosFamilia = -1, dialogosAtividade = -1;
    // Counts recorded messages that belong to a window other than the detail window, that is, the
    // search dialogs opened so far.
    auto dialogosAbertos = [&] {
        return static_cast<int>(std::count_if(
            ui::mensagensExibidas().begin(), ui::mensagensExibidas().end(),
            [&](const ui::Mensagem& m) { return m.janela && m.janela != &detalhe(); }));
    };
    noDetalhe = [&] {
        const int antes = dialogosAbertos();
        detalhe().DBEdit4->setFocus();
        QTest::keyClick(detalhe().DBEdit4, Qt::Key_F3);
        dialogosFamilia = dialogosAbertos() - antes;
        detalhe().DBEdit2->setFocus();
        QTest::keyClick(detalhe().DBEdit2, Qt::Key_F3);
        // Subtracting the family's count leaves only what F3 opened in the activity field.
        dialogosAtividade = dialogosAbertos() - antes - dialogosFamilia;
    };
    novo(QStringLiteral("M"));
    EXPECT_EQ(dialogosFamilia, 1);
    EXPECT_EQ(dialogosAtividade, 0);
}

// A material with pending edits asks before closing: Cancel keeps the
// window, No drops the edits, Yes saves them.
TEST_F(Detalhe, ClosingAMaterialWithPendingEditsAsks) {
    // Read before any case runs. The Cancel and No cases must leave this name in place.
    const QString nomeOriginal = nomeGravado(1005).toString();
    struct Caso {
        QMB::StandardButton resposta;
        bool abertaDepois;
        QString nomeGravado;
    };
    const Caso casos[] = {{QMB::Cancel, true, nomeOriginal},
                          {QMB::No, false, nomeOriginal},
                          {QMB::Yes, false, QStringLiteral("ROLAMENTO 6205 2RS BLINDADO")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.resposta));
        bool aberta = false;
        noDetalhe = [&] {
            f("NOME").setValue(QStringLiteral("ROLAMENTO 6205 2RS BLINDADO"));
            resposta = c.resposta;
            detalhe().B_Sair->click();
            // Read right after the click, before the responder's own close.
            aberta = detalhe().isVisible();
        };
        altera(1005, QStringLiteral("M"));
        EXPECT_EQ(aberta, c.abertaDepois);
        EXPECT_EQ(nomeGravado(1005).toString(), c.nomeGravado);
    }
}

// A product item without products offers to delete itself when it closes;
// the item goes only for a user who may delete. One without a product in its
// own unit does not close.
TEST_F(Detalhe, ClosingAProductItemChecksItsProductsAndTheDeleteRight) {
    // Copies item 2008's row under new codes. For 2998 the JSON becomes '{"codigo_material": 2998,
    // "nome": "ITEM SEM PRODUTO A"}', and `jsonb_populate_record` overwrites just those two
    // columns. Only the material row is copied.
    for (const char* copia :
         {"2998, \"nome\": \"ITEM SEM PRODUTO A\"", "2999, \"nome\": \"ITEM SEM PRODUTO B\""})
        adminExec(QStringLiteral("insert into korva_mat.material select (jsonb_populate_record(m, "
                                 "'{\"codigo_material\": %1}')).* from korva_mat.material m "
                                 "where codigo_material = 2008")
                      .arg(QString::fromLatin1(copia)));
    // Moves 2006's product to unit CX so the item has no product in its own unit.
    adminExec(QStringLiteral(
        "update korva_ven.produto set codigo_unidade_medida = 'CX' where codigo_material = 2006"));
    const QString pergunta = QStringLiteral(
        "Não foi gravado nenhum produto. O Material será excluído! Deseja continuar?");
    struct Caso {
        int codigo;
        int semExclusao;
        QMB::StandardButton resposta;
        bool abertaDepois;
        int gravadoDepois;
        QString mensagem;
    };
    // Order matters: the third case deletes 2998, so the first two must come before it. With
    // `semExclusao` 1, Yes still closes the window but keeps the row.
    const Caso casos[] = {
        {2998, 1, QMB::Yes, false, 1, pergunta},
        {2998, 0, QMB::No, true, 1, pergunta},
        {2998, 0, QMB::Yes, false, 0, pergunta},
        {2006, 0, QMB::Ok, true, 1,
         QStringLiteral("ATENÇÃO! É necessário definir um produto com a unidade de venda igual a "
                        "unidade principal!")},
    };
    for (const Caso& c : casos) {
        // Identifies the case: 2998 with `semExclusao` 1 traces as 29981.
        SCOPED_TRACE(c.codigo * 10 + c.semExclusao);
        vistos.clear();
        adminExec(QStringLiteral("delete from korva.restricao_usuario"));
        // The last column carries `semExclusao`. The row replaces whatever the previous case left.
        adminExec(QStringLiteral("insert into korva.restricao_usuario values ('DEMO', 0, 0, %1)")
                      .arg(c.semExclusao));
        bool aberta = false;
        noDetalhe = [&] {
            resposta = c.resposta;
            detalhe().B_Sair->click();
            aberta = detalhe().isVisible();
            // Without this reset, the harness would answer its own close with this case's button,
            // such as Yes.
            resposta = QMB::No; // the harness closes it afterwards
        };
        altera(c.codigo, QStringLiteral("P"));
        EXPECT_EQ(aberta, c.abertaDepois);
        EXPECT_TRUE(textos().contains(c.mensagem)) << textos().join(u'|').toStdString();
        EXPECT_EQ(
            le(QStringLiteral("select count(*) from korva_mat.material where codigo_material = %1")
                   .arg(c.codigo))
                .toInt(),
            c.gravadoDepois);
    }
}

// A family that controls quotas: a product item whose main product has no
// quota starts no new item and does not close; one with a quota does both.
TEST_F(Detalhe, QuotaOfTheMainProductIsRequiredByNewAndByClosing) {
    // Makes family 3 require quotas for the cases below.
    adminExec(QStringLiteral(
        "update korva_mat.familia set obrigatorio_controle_cota = 1 where codigo_familia = 3"));
    const QString texto =
        QStringLiteral("ATENÇÃO: É necessário configurar as cotas para o produto principal !");
    struct Caso {
        int codigo;
        bool temCota;
    };
    // 2002's main product has no quota; 2001's has one.
    for (const Caso c : {Caso{2002, false}, Caso{2001, true}}) {
        SCOPED_TRACE(c.codigo);
        vistos.clear();
        bool novoItem = false, abertaAoSair = true;
        noDetalhe = [&] {
            detalhe().B_Novo->click();
            // New is taken only if the query entered Insert state.
            novoItem = q().state() == db::DataSetState::Insert;
            if (novoItem) return; // the harness drops the new item
            detalhe().B_Sair->click();
            abertaAoSair = detalhe().isVisible();
        };
        altera(c.codigo, QStringLiteral("P"));
        EXPECT_EQ(novoItem, c.temCota);
        if (!c.temCota) {
            EXPECT_TRUE(abertaAoSair);
            // The quota message is expected at least twice, once for New and once for closing.
            EXPECT_GE(vistos.count(texto), 2) << vistos.join(u'|').toStdString();
        } else {
            EXPECT_EQ(vistos.count(texto), 0) << vistos.join(u'|').toStdString();
        }
    }
}

// A user who may only view: entering "Compra" saves nothing.
TEST_F(Detalhe, CompraInAViewOnlyWindowWritesNothing) {
    // Restriction row for the view-only user that the test is named after.
    adminExec(QStringLiteral("insert into korva.restricao_usuario values ('DEMO', 0, 1, 0)"));
    const QVariant alteradoAntes = le(QStringLiteral(
        "select data_alteracao from korva_mat.material where codigo_material = 1001"));
    noDetalhe = [&] {
        f("NOME").setValue(QStringLiteral("NÃO SE GRAVA"));
        // Switching to the "Compra" page must not save the name typed into the field.
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet5);
    };
    altera(1001, QStringLiteral("M"));
    EXPECT_EQ(nomeGravado(1001).toString(), QStringLiteral("PARAFUSO SEXTAVADO M8 X 30 ZINCADO"));
    // The change date is compared too, so a save that rewrote the same name would still fail.
    EXPECT_EQ(le(QStringLiteral(
                  "select data_alteracao from korva_mat.material where codigo_material = 1001")),
              alteradoAntes);
}

} // namespace
