// The product window opened from the item window's product list: what it
// shows per company and product, its field rules, the save rules reaching its
// pages and fields, the GTIN commands, closing, and the sheet's document.
#include "MaterialTeste.h"

#include "db/Errors.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "framework/RotuloLink.h"
#include "framework/SubLista.h"
#include "product/U_Material_Detalhe_Produto.h"
#include "product/U_ProdutoDetalheGuiaEan13.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;
using produto::TF_Material_Detalhe_Produto;

namespace {

// Fixture for the product window reached from an item window: noProduto drives the whole nested
// sequence, and the fields vistos, responde, outraJanela, fechando and abriu are shared between
// the responder it installs and the test body that reads or sets them.
class JanelaProduto : public MaterialTeste {
public:
    void SetUp() override {
        MaterialTeste::SetUp();
        // What earlier cases of this binary changed in the shared registry.
        adminExec(QStringLiteral("delete from korva.restricao_usuario"));
        // With 0 the barcode edit stays enabled, as GeneratedBarcodeCannotBeTyped shows; a test
        // that needs 1 sets it itself after SetUp.
        adminExec(QStringLiteral("update korva.config_korva set validar_ean_produto = 0"));
        abreLista();
    }

    // The product window is reached through the item window's pointer and dereferenced unchecked,
    // so it is only usable while the item window exists.
    TF_Material_Detalhe_Produto& janela() { return *detalhe().F_Material_Detalhe_Produto; }
    db::Query& p() { return *detalhe().Q_Produto; }
    db::Field& c(const char* nome) { return p().fieldByName(QString::fromLatin1(nome)); }

    // Opens item `material`, then its product `codigo` in the product window
    // (an empty code: "Adiciona"), and runs `acao` there. Boxes are recorded
    // in `vistos` and answered by `responde` (else No, or OK); other windows
    // opened meanwhile go to `outraJanela`.
    void noProduto(int material, const QString& codigo, const std::function<void()>& acao) {
        // Every call opens the item list filtered to type "P", whatever kind of item the test
        // names.
        lista().escolheTipo(QStringLiteral("P"));
        // Closing and reopening rereads the items, so the locate below sees rows the test changed
        // with adminExec.
        q().close();
        q().open();
        // An ASSERT here returns from noProduto before the click, so a missing item opens no
        // window and acao never runs.
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {material}));
        // Every box and window shown while the item window runs passes through this lambda, and
        // its return value is the answer; the item window is matched first, then the product
        // window, then any other window, and last the plain boxes.
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            if (m.janela == &detalhe()) {
                QApplication::processEvents();
                // An empty code means a new product: Adiciona opens the product window in insert.
                if (codigo.isEmpty()) {
                    detalhe().SL_Produto->B_Adiciona->click();
                } else {
                    // EXPECT rather than ASSERT: the lambda must still return a button, so a
                    // failed locate goes on with whatever row is current.
                    EXPECT_TRUE(p().locate({QStringLiteral("CODIGO_PRODUTO")}, {codigo}));
                    // A view-only item window offers no command: run it as a host would.
                    if (detalhe().SL_Produto->B_Modifica->isEnabled())
                        detalhe().SL_Produto->B_Modifica->click();
                    else
                        detalhe().SL_Produto->aoModificar();
                }
                // Set once the product window has returned, so boxes raised while the item window
                // closes are neither recorded nor sent to responde.
                fechando = true;
                // Leaves the product dataset in Browse with no pending updates before Sair closes
                // the item window.
                if (p().state() != db::DataSetState::Browse) p().cancel();
                p().cancelUpdates();
                detalhe().B_Sair->click();
                // Cancel is the answer given back for the item window once it has been driven and
                // closed.
                return QMB::Cancel;
            }
            // This branch runs nested inside the item window's branch, because the product window
            // is opened by the click made there.
            if (m.janela == &janela()) {
                QApplication::processEvents();
                // Tests check abriu after noProduto returns, since the expectations inside acao
                // never run if the product window did not open.
                abriu = true;
                acao();
                fechando = true;
                // acao may already have closed the window, for instance with a successful save;
                // Sair is clicked only when it is still visible.
                if (janela().isVisible()) janela().B_Sair->click();
                return QMB::Cancel;
            }
            // Any other window goes to outraJanela when one is set, else it is cancelled unseen.
            if (m.janela) return outraJanela ? outraJanela(m) : QMB::Cancel;
            if (!fechando) vistos << m.texto;
            if (responde && !fechando) return responde(m);
            // Default answers: No when offered, else OK when offered, else Yes.
            if (m.botoes.testFlag(QMB::No)) return QMB::No;
            return m.botoes.testFlag(QMB::Ok) ? QMB::Ok : QMB::Yes;
        });
        // Both flags are reset before the click because the responder runs inside it and a
        // previous call left fechando true.
        fechando = false;
        abriu = false;
        // The click shows the item window, and the whole sequence above runs before this call
        // returns.
        lista().B_Altera->click();
    }

    // Empty when no box was recorded, so a comparison with an expected message then fails instead
    // of reading past the list.
    QString ultima() const { return vistos.isEmpty() ? QString() : vistos.last(); }
    // Passing "p" reads the whole row as text through the table alias, which lets a test see that
    // no column changed.
    QString gravado(const char* coluna, int sequencial) {
        return le(QStringLiteral("select %1::text from korva_ven.produto p "
                                 "where sequencial_produto = %2")
                      .arg(QString::fromLatin1(coluna))
                      .arg(sequencial))
            .toString();
    }
    // The captions of the product window's tabs that show.
    QStringList paginasVisiveis() {
        // Hidden tabs still count in PageControl2, so each index is checked with isTabVisible and
        // only the shown captions are kept, in tab order.
        QStringList out;
        for (int i = 0; i < janela().PageControl2->count(); ++i)
            if (janela().PageControl2->isTabVisible(i)) out << janela().PageControl2->tabText(i);
        return out;
    }
    // Sets the company for the test's own connection; PagesByLineOfBusinessAndMainProduct calls it
    // before each opening, since the pages shown differ per company.
    void empresa(int codigo) {
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(%1)").arg(codigo));
    }
    // Types `texto` into a bound edit and leaves it, as the user does.
    void digita(ui::DBEdit* edit, const QString& texto) {
        // Focus, then select all, so the insert replaces the whole text instead of adding to it.
        edit->setFocus();
        edit->selectAll();
        edit->insert(texto);
        // Leaving the edit is what the field rules react to, as in the classification and code
        // tests; processEvents lets the events that follow run before the caller checks fields.
        edit->clearFocus();
        QApplication::processEvents();
    }

    QStringList vistos;
    // Answers the recorded boxes while set; tests set it only around the step whose question they
    // answer and clear it afterwards.
    std::function<QMB::StandardButton(const ui::Mensagem&)> responde;
    // Receives the windows that are neither the item window nor the product window, such as the
    // GTIN window or a file dialog.
    std::function<QMB::StandardButton(ui::Mensagem&)> outraJanela;
    bool fechando = false;
    bool abriu = false;
};

// ---- what shows -------------------------------------------------------------------------

TEST_F(JanelaProduto, PagesByLineOfBusinessAndMainProduct) {
    // Pages shown in every case below; each case adds the ones that depend on company and product.
    const QStringList comuns{QStringLiteral("Geral"), QStringLiteral("Composição"),
                             QStringLiteral("Similares"),
                             QStringLiteral("Informações Complementares")};
    struct Caso {
        int empresa;
        const char* produto;
        QStringList paginas;
        bool principal;
    };
    // Company 1 adds its own pages for both products; company 2 shows "Receituário" only for the
    // main product 2001, not for 2001-2; company 30 adds only GTIN and the export template.
    // principal is true only for 2001, whose two group boxes are enabled.
    const Caso casos[] = {
        {1, "2001",
         comuns + QStringList{"Certificado e Guia de Trânsito", "Tabela Nutricional ", "GTIN",
                              "Similares Pallet", "Template Exportação"},
         true},
        {1, "2001-2",
         comuns + QStringList{"Certificado e Guia de Trânsito", "Tabela Nutricional ", "GTIN",
                              "Similares Pallet", "Template Exportação"},
         false},
        {2, "2001", comuns + QStringList{"GTIN", "Receituário", "INDEA", "Template Exportação"},
         true},
        {2, "2001-2", comuns + QStringList{"GTIN", "INDEA", "Template Exportação"}, false},
        {30, "2001", comuns + QStringList{"GTIN", "Template Exportação"}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.empresa) + " " + caso.produto);
        // The company is set before the window opens, because the pages are chosen as it opens.
        empresa(caso.empresa);
        noProduto(2001, QString::fromLatin1(caso.produto), [&] {
            EXPECT_EQ(paginasVisiveis(), caso.paginas);
            EXPECT_EQ(janela().GroupBox1->isEnabled(), caso.principal);
            EXPECT_EQ(janela().GroupBox2->isEnabled(), caso.principal);
            // Whatever the case, the window opens on TabSheet5.
            EXPECT_EQ(janela().PageControl2->currentWidget(), janela().TabSheet5);
        });
        EXPECT_TRUE(abriu);
    }
}

TEST_F(JanelaProduto, TaresEditableOnlyForAnEmployeeWithTheRight) {
    struct Caso {
        const char* nome;
        const char* sql;
        bool editavel;
    };
    const Caso casos[] = {
        {"with the right", "update korva_rh.funcionario set permite_alterar_tara_produto = 1",
         true},
        {"without it", "update korva_rh.funcionario set permite_alterar_tara_produto = 0", false},
        {"no employee row", "delete from korva_rh.funcionario", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Applied before opening, because the tare fields' read-only state is checked right after
        // the window opens; deleting every employee row must behave like lacking the right.
        adminExec(QString::fromLatin1(caso.sql));
        noProduto(2003, QStringLiteral("2003"), [&] {
            EXPECT_EQ(janela().DBEditTaraCarretilha->isReadOnly(), !caso.editavel);
            EXPECT_EQ(janela().DBEditEmbalagemColetiva->isReadOnly(), !caso.editavel);
            EXPECT_EQ(janela().DBCheckGancheira->isReadOnly(), !caso.editavel);
            EXPECT_EQ(janela().b_embalagem->isEnabled(), caso.editavel);
        });
    }
}

TEST_F(JanelaProduto, GeneratedBarcodeCannotBeTyped) {
    // With validation on (1) the barcode edit is disabled, so the code cannot be typed; with 0 it
    // is enabled.
    for (const int valida : {0, 1}) {
        SCOPED_TRACE(valida);
        adminExec(
            QStringLiteral("update korva.config_korva set validar_ean_produto = %1").arg(valida));
        noProduto(2003, QStringLiteral("2003"),
                  [&] { EXPECT_EQ(janela().DBEditCodigoBarra->isEnabled(), valida == 0); });
    }
}

TEST_F(JanelaProduto, StandardShippingFormOfAnExistingProductNeedsTheAdministratorRole) {
    // Product 4 is item 2003's product 2003; allowing orders without a reader is what enables the
    // standard shipping form below.
    adminExec(QStringLiteral("update korva_ven.produto set permite_pedido_sem_leitor = 1 "
                             "where sequencial_produto = 4"));
    noProduto(2003, QStringLiteral("2003"),
              [&] { EXPECT_TRUE(janela().DBRadioGroupFormaPadrao->isEnabled()); });
    // Unticking manual orders disables it again and sets the reader.
    noProduto(2003, QStringLiteral("2003"), [&] {
        // Clicking the box goes through the window's handler, which disables the form again and
        // sets FORMA_EXPEDICAO_PADRAO to "L".
        janela().DBCheckPedidoManual->click();
        EXPECT_FALSE(janela().DBRadioGroupFormaPadrao->isEnabled());
        EXPECT_EQ(c("FORMA_EXPEDICAO_PADRAO").asString(), QStringLiteral("L"));
    });
}

// ---- field rules ------------------------------------------------------------------------

TEST_F(JanelaProduto, ClassificationNotTaxedByIpiHidesAndClearsTheIpiFlag) {
    // Classification 108 gets tax type 2, so choosing it must hide the IPI panel; 101 keeps the
    // panel visible.
    adminExec(QStringLiteral("update korva_fis.classificacao_fiscal set codigo_tipo_tributacao = 2 "
                             "where codigo_classificacao = '108'"));
    noProduto(2003, QStringLiteral("2003"), [&] {
        p().edit();
        c("DESTACA_IPI_BASE_CALCULO_ICMS").setValue(1);
        EXPECT_FALSE(janela().Panel4->isHidden());
        // Brings the fiscal tab forward before typing into DBEdit16, so the edit can take and lose
        // focus.
        janela().PageControlGeral->setCurrentWidget(janela().TabFiscal);
        digita(janela().DBEdit16, QStringLiteral("108"));
        EXPECT_TRUE(janela().Panel4->isHidden());
        // Hiding the panel also clears the flag that had been set to 1 above.
        EXPECT_EQ(c("DESTACA_IPI_BASE_CALCULO_ICMS").asInteger(), 0);
        // Going back to 101 shows the panel again; the flag stays as cleared.
        digita(janela().DBEdit16, QStringLiteral("101"));
        EXPECT_FALSE(janela().Panel4->isHidden());
    });
}

TEST_F(JanelaProduto, CompoundYieldCannotBeUntickedWhileItHasAComposition) {
    noProduto(2001, QStringLiteral("2001"), [&] {
        // Two tries show that the refusal repeats and the box goes back to checked each time, not
        // only the first.
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            SCOPED_TRACE(tentativa);
            vistos.clear();
            janela().DBCheckRendimentoComposto->click();
            EXPECT_TRUE(janela().DBCheckRendimentoComposto->isChecked());
            EXPECT_EQ(c("RENDIMENTO_COMPOSTO").asInteger(), 1);
            EXPECT_EQ(ultima(), QStringLiteral("Este Produto possui \"Rendimento Composto\" "
                                               "cadastrado nos parâmetros de Rendimentos.\rExclua "
                                               "a composição de rendimento para poder "
                                               "desmarcá-lo!"));
        }
    });
}

TEST_F(JanelaProduto, ManualMovementWithActiveLabelsGoesBackToAutomatic) {
    noProduto(2002, QStringLiteral("2002"), [&] {
        p().edit();
        auto* combo = janela().DBComboMovimentacaoProducao;
        // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
        // run the window's handler as a user choice would.
        combo->setCurrentIndex(0); // "Manual"
        emit combo->activated(0);
        // With active labels in stock the choice is undone, and the field goes back to "A".
        EXPECT_EQ(c("MOVIMENTACAO_PRODUCAO").asString(), QStringLiteral("A"));
        EXPECT_TRUE(ultima().startsWith(QStringLiteral(
            "Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois "
            "existem etiquetas ativas no estoque(Almoxarifado 3)")))
            << ultima().toStdString();
    });
}

TEST_F(JanelaProduto, NewProductWithAnExistingCodeIsRefusedAndItsCodeComesBack) {
    // Removes row 10, after which adding a product to item 2008 suggests 2008 as its code, as
    // checked below.
    adminExec(QStringLiteral("delete from korva_ven.produto where sequencial_produto = 10"));
    noProduto(2008, QString(), [&] {
        ASSERT_EQ(p().state(), db::DataSetState::Insert);
        EXPECT_EQ(c("CODIGO_PRODUTO").asString(), QStringLiteral("2008"));
        // 2001 is already the code of another product: leaving the edit shows the refusal and puts
        // the suggested 2008 back.
        digita(janela().DBEdit1, QStringLiteral("2001"));
        EXPECT_EQ(ultima(),
                  QStringLiteral("ATENÇÃO: Já existe um produto cadastrado com este código!"));
        EXPECT_EQ(c("CODIGO_PRODUTO").asString(), QStringLiteral("2008"));
    });
    EXPECT_TRUE(abriu);
}

// ---- the save rules on the window's pages and fields --------------------------------------

TEST_F(JanelaProduto, RefusedSaveSelectsThePageAndFocusesTheField) {
    // One refused save per case: the change, the box expected, and where focus and the outer page
    // must end.
    struct Caso {
        const char* nome;
        std::function<void(JanelaProduto&)> ajuste;
        QString mensagem;
        const char* foco;   // the edit's objectName
        const char* pagina; // the outer page's objectName
    };
    const Caso casos[] = {
        {"2 no code", [](JanelaProduto& t) { t.c("CODIGO_PRODUTO").clear(); },
         QStringLiteral("É obrigatório informar o Código do Produto!"), "DBEdit1", "TabSheet5"},
        {"10 no classification",
         [](JanelaProduto& t) { t.c("CODIGO_CLASSIFICACAO_FISCAL").clear(); },
         QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor "
                        "verifique!"),
         "DBEdit16", "TabSheet5"},
        {"11 no species", [](JanelaProduto& t) { t.c("ESPECIE_VOLUME").clear(); },
         QStringLiteral("É obrigatório informar o campo \"Espécie\"!"), "DBEditEspecie",
         "TabSheet5"},
        {"13 no net weight", [](JanelaProduto& t) { t.c("PESO_LIQUIDO").setValue(-1); },
         QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!"),
         "DBEditPesoLiquido", "TabSheet5"},
        {"13 no gross weight", [](JanelaProduto& t) { t.c("PESO_BRUTO").setValue(-1); },
         QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!"),
         "DBEditPesoBruto", "TabSheet5"},
        {"16.2 no days of validity", [](JanelaProduto& t) { t.c("DIAS_VALIDADE").setValue(0); },
         QStringLiteral("O campo Dias Validade deve ser maior que 0 (zero)!"), "DBEditDiasValidade",
         "TabSheet3"},
    };
    // With no group exported to the point of sale, zero days of validity is refused, which the
    // last case needs.
    adminExec(QStringLiteral("update korva_mat.grupo set exportar_modulo_pdv = 0"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        vistos.clear();
        // The whole stored row is taken before each case and compared after, so a refusal that
        // writes anything fails.
        const QString antes = gravado("p", 4);
        noProduto(2003, QStringLiteral("2003"), [&] {
            p().edit();
            caso.ajuste(*this);
            janela().B_Grava->click();
            EXPECT_EQ(ultima(), caso.mensagem);
            // A refused save keeps the window open, with the field's outer page selected and the
            // field focused.
            EXPECT_TRUE(janela().isVisible());
            EXPECT_EQ(janela().PageControl2->currentWidget()->objectName(),
                      QString::fromLatin1(caso.pagina));
            // ASSERT so a null focus widget stops the case before it is dereferenced on the next
            // line.
            ASSERT_NE(janela().focusWidget(), nullptr);
            EXPECT_EQ(janela().focusWidget()->objectName(), QString::fromLatin1(caso.foco));
        });
        EXPECT_EQ(gravado("p", 4), antes);
    }
}

TEST_F(JanelaProduto, ZeroDaysOfValidityPassInAPointOfSaleGroupAndTheDescriptionReachesTheItem) {
    // Every group is exported to the point of sale here, so the zero days below pass.
    adminExec(QStringLiteral("update korva_mat.grupo set exportar_modulo_pdv = 1"));
    QString nomeNoItem;
    noProduto(2003, QStringLiteral("2003"), [&] {
        p().edit();
        c("DIAS_VALIDADE").setValue(0);
        digita(janela().DBEditDescricao, QStringLiteral("CONTRA FILE PORCIONADO"));
        janela().B_Grava->click();
        // The window closes only on a successful save; the last box is printed when it does not.
        EXPECT_FALSE(janela().isVisible()) << ultima().toStdString();
        // The item window's description edit shows the product's new description once the save
        // went through.
        nomeNoItem = detalhe().DBEditDesc->text();
    });
    EXPECT_EQ(nomeNoItem, QStringLiteral("CONTRA FILE PORCIONADO"));
    EXPECT_EQ(gravado("dias_validade", 4), QStringLiteral("0"));
}

// ---- a new product and its GTIN -----------------------------------------------------------

TEST_F(JanelaProduto, NewProductSavesOnlyWithAGtinRowAndTheItemShowsItsCode) {
    adminExec(QStringLiteral("delete from korva_ven.produto where sequencial_produto = 10"));
    QString codigoNoItem;
    // Answers the GTIN window by filling one row and saving it; every other window is cancelled.
    outraJanela = [&](ui::Mensagem& m) {
        auto* gtin = qobject_cast<produto::TF_ProdutoDetalheGuiaEan13*>(m.janela);
        if (!gtin) return QMB::Cancel;
        QApplication::processEvents();
        gtin->MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        gtin->MainTable->fieldByName(QStringLiteral("PADRAO")).setValue(QStringLiteral("UI"));
        gtin->MainTable->fieldByName(QStringLiteral("CODIGO_EAN")).setValue(QStringLiteral("2008"));
        gtin->B_Grava->click();
        return QMB::Cancel;
    };
    noProduto(2008, QString(), [&] {
        c("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("103"));
        c("CODIGO_BARRA").setValue(QStringLiteral("7898001299991"));
        c("ESPECIE_VOLUME").setValue(QStringLiteral("CAIXA"));
        c("CODIGO_GRUPO_ICMS").setValue(QStringLiteral("10"));
        c("ID_TIPO_CONSERVACAO").setValue(1);
        c("DIAS_VALIDADE").setValue(30);
        // Without a GTIN row, both saves are refused with the same box and the product stays in
        // insert.
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            vistos.clear();
            janela().B_Grava->click();
            EXPECT_EQ(ultima(), QStringLiteral("É obrigatório informar ao menos registro GTIN"));
            EXPECT_EQ(p().state(), db::DataSetState::Insert);
        }
        // Opening the GTIN page writes the product, as the count below shows, and the GTIN window
        // handled by outraJanela adds one row.
        janela().SpeedButton5->click();
        EXPECT_EQ(janela().Gtins->Q_EAN13->recordCount(), 1);
        EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto "
                                    "where codigo_material = 2008"))
                      .toInt(),
                  1);
        vistos.clear();
        // With a GTIN row present, this third save goes through and closes the window.
        janela().B_Grava->click();
        EXPECT_FALSE(janela().isVisible()) << ultima().toStdString();
        // Read from the item's own dataset, so it shows what the item window shows after the
        // product window closed.
        codigoNoItem = q().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    });
    EXPECT_EQ(codigoNoItem, QStringLiteral("2008"));
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto_ean e join "
                                "korva_ven.produto p using (sequencial_produto) "
                                "where p.codigo_material = 2008"))
                  .toInt(),
              1);
}

TEST_F(JanelaProduto, ViewOnlyGtinCommandWritesAndOpensNothing) {
    // Makes the current user view-only, which disables the GTIN command.
    adminExec(QStringLiteral("insert into korva.restricao_usuario values ('DEMO', 0, 1, 0)"));
    bool abriuGtin = false;
    outraJanela = [&](ui::Mensagem&) {
        abriuGtin = true;
        return QMB::Cancel;
    };
    const QString antes = gravado("p", 4);
    noProduto(2003, QStringLiteral("2003"), [&] {
        EXPECT_FALSE(janela().SpeedButton5->isEnabled());
        // The disabled button cannot be clicked, so the list's add handler is called directly, as
        // a host would call it.
        janela().SL_Gtin->aoAdicionar();
        EXPECT_EQ(ultima(), QStringLiteral("Usuário sem permissão para alterar registros."));
    });
    EXPECT_TRUE(abriu);
    // The view-only refusal comes before any window opens, and the existing GTIN row of product 4
    // stays the only one.
    EXPECT_FALSE(abriuGtin);
    EXPECT_EQ(gravado("p", 4), antes);
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto_ean "
                                "where sequencial_produto = 4"))
                  .toInt(),
              1);
}

TEST_F(JanelaProduto, ClosingWithChangesAsksToSave) {
    struct Caso {
        QMB::StandardButton resposta;
        bool fechou;
        const char* gravado;
    };
    // Cancel keeps the window open and writes nothing; No closes it without saving; Yes saves the
    // typed description and closes it.
    const Caso casos[] = {{QMB::Cancel, false, "CONTRA FILE"},
                          {QMB::No, true, "CONTRA FILE"},
                          {QMB::Yes, true, "CONTRA FILE MATURADO"}};
    adminExec(QStringLiteral("update korva_ven.produto set descricao_faturamento = 'CONTRA FILE' "
                             "where sequencial_produto = 4"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.resposta);
        noProduto(2003, QStringLiteral("2003"), [&] {
            digita(janela().DBEditFaturamento, QStringLiteral("CONTRA FILE MATURADO"));
            // Set after typing, so only the save question (IDS_1) gets the case's answer; any
            // other box gets OK.
            responde = [&](const ui::Mensagem& m) {
                return m.texto == janela().IDS_1() ? caso.resposta : QMB::Ok;
            };
            janela().B_Sair->click();
            // Cleared before acao returns, so boxes after the close use the default answers.
            responde = nullptr;
            EXPECT_EQ(!janela().isVisible(), caso.fechou);
        });
        EXPECT_EQ(gravado("descricao_faturamento", 4), QString::fromLatin1(caso.gravado));
    }
}

// ---- the technical sheet's document ------------------------------------------------------

class Abridor : public QObject {
    Q_OBJECT
public:
    // URLs received instead of being opened by the desktop, in call order.
    QList<QUrl> abertos;
public slots:
    // Must be a slot: QDesktopServices calls the handler by this method name, which is why the
    // class has Q_OBJECT and the moc file is included at the end.
    void abre(const QUrl& url) { abertos << url; }
};

TEST_F(JanelaProduto, DocumentAttachAndOpen) {
    // The folder and everything written in it are removed when the test ends.
    QTemporaryDir pasta;
    QString escolhido;
    outraJanela = [&](ui::Mensagem& m) {
        auto* dialogo = qobject_cast<QFileDialog*>(m.janela);
        if (!dialogo) return QMB::Cancel;
        // As the dialog's accept reports the choice (a missing file stands
        // for one removed after it was chosen).
        emit dialogo->filesSelected(QStringList{escolhido});
        // The dialog is answered without being shown, after its selection signal was emitted by
        // hand.
        return QMB::Ok;
    };
    // coalesce turns a null path into an empty string, so a removed document reads as "".
    auto ficha = [this] {
        return le(QStringLiteral("select coalesce(caminho_documento, '') from "
                                 "korva_pcp.ficha_tecnica where id_ficha_tecnica = 1"))
            .toString();
    };
    const QString antes = ficha();

    // A file that is not there.
    escolhido = pasta.filePath(QStringLiteral("nao-existe.pdf"));
    noProduto(2001, QStringLiteral("2001"), [&] {
        janela().B_AnexaDocumento->click();
        EXPECT_EQ(ultima(), QStringLiteral("O arquivo não foi encontrado!"));
    });
    EXPECT_EQ(ficha(), antes);

    // A path the sheet cannot hold: the update fails.
    QString longo = pasta.path();
    // Each step adds a slash and 60 characters (61 in all), until the path is at least 520
    // characters long.
    while (longo.size() < 520)
        longo += QStringLiteral("/") + QString(60, u'd');
    ASSERT_TRUE(QDir().mkpath(longo));
    escolhido = longo + QStringLiteral("/ficha.pdf");
    {
        // The file is really created, so the refusal comes from writing the path to the sheet, not
        // from a missing file.
        QFile f(escolhido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 longo");
    }
    noProduto(2001, QStringLiteral("2001"), [&] {
        janela().B_AnexaDocumento->click();
        EXPECT_TRUE(
            ultima().startsWith(QStringLiteral("Erro ao Anexar o Arquivo. Por favor verifique.")))
            << ultima().toStdString();
        // After the failed update the label goes back to "Nenhum" and the field stays null.
        EXPECT_EQ(janela().LabelDocumento->text(), QStringLiteral("Nenhum"));
        EXPECT_TRUE(c("CAMINHO_DOCUMENTO").isNull());
    });
    EXPECT_EQ(ficha(), antes);

    // A stored name that climbs folders opens as a plain ".pdf" in a private folder.
    const QString armadilha = pasta.filePath(QStringLiteral("..\\..\\etc\\relatorio"));
    {
        QFile f(armadilha);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 ficha");
    }
    adminExec(QStringLiteral("update korva_pcp.ficha_tecnica set caminho_documento = '%1' "
                             "where id_ficha_tecnica = 1")
                  .arg(armadilha));
    Abridor abridor;
    // Routes every file URL opened through the desktop to abridor instead of another program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    noProduto(2001, QStringLiteral("2001"), [&] {
        EXPECT_EQ(janela().LabelDocumento->text(), QStringLiteral("relatorio"));
        // The label's click signal is what asks for the document to be opened.
        emit janela().LabelDocumento->clicado();
    });
    // Unset before the asserts below, so a failing ASSERT does not leave the handler in place for
    // later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(abridor.abertos.size(), 1);
    // The file opened is a copy: named relatorio.pdf, outside pasta, alone in its folder, and that
    // folder is not readable by group or others.
    const QFileInfo aberto(abridor.abertos[0].toLocalFile());
    EXPECT_EQ(aberto.fileName(), QStringLiteral("relatorio.pdf"));
    EXPECT_FALSE(aberto.absoluteFilePath().startsWith(pasta.path()));
    EXPECT_EQ(aberto.dir().entryList(QDir::Files), QStringList{QStringLiteral("relatorio.pdf")});
    EXPECT_EQ(QFileInfo(aberto.absolutePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // "-" empties the sheet's document.
    noProduto(2001, QStringLiteral("2001"), [&] {
        // After removal the label shows "Nenhum" and the stored path reads as empty.
        janela().B_RemoveDocumento->click();
        EXPECT_EQ(janela().LabelDocumento->text(), QStringLiteral("Nenhum"));
    });
    EXPECT_EQ(ficha(), QString());
}

// Item 2003's product has no technical sheet, so attaching stops at the first check with its
// message and opens no dialog.
TEST_F(JanelaProduto, DocumentNeedsATechnicalSheet) {
    noProduto(2003, QStringLiteral("2003"), [&] {
        janela().B_AnexaDocumento->click();
        EXPECT_EQ(ultima(),
                  QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!"));
    });
}

} // namespace

#include "test_produto_janela.moc"
