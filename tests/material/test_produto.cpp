// The rules of the item's products, on the item window's product dataset:
// refusals, the next free code, classification by kind, child rows asked by
// the product window's pages, and what a posted product carries along.
#include "MaterialTeste.h"

#include "db/Errors.h"
#include "framework/Editor.h"
#include "framework/Gravacao.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// Stands for the product window: shows the pages it is given.
class EditorProduto : public ui::EditorDeRegistro {
public:
    explicit EditorProduto(QStringList paginas) : paginas_(std::move(paginas)) {}
    bool estaVisivel() const override { return true; }
    bool paginaVisivel(const QString& nome) const override { return paginas_.contains(nome); }
    void selecionaPagina(const QString& nome) override { selecionadas << nome; }
    QStringList selecionadas;

private:
    QStringList paginas_;
};

class Produto : public MaterialTeste {
public:
    void SetUp() override {
        MaterialTeste::SetUp();
        abreLista();
    }

    db::Query& p() { return *detalhe().Q_Produto; }
    db::Field& c(const char* nome) { return p().fieldByName(QString::fromLatin1(nome)); }
    db::Field& m(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }

    // Runs `acao` inside the item's window, opened from the list.
    void noItem(int codigo, const QString& tipo, const std::function<void()>& acao) {
        lista().escolheTipo(tipo);
        q().close(); // the item as the test left it in the database
        q().open();
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        ui::EscopoRespondedor r([&](ui::Mensagem& msg) {
            vistos << msg.texto;
            if (msg.janela == &detalhe()) {
                QApplication::processEvents();
                acao();
                if (p().state() != db::DataSetState::Browse) p().cancel();
                p().cancelUpdates();
                detalhe().B_Sair->click();
                return QMB::Cancel;
            }
            if (msg.botoes.testFlag(QMB::Yes) && msg.texto == detalhe().IDS_0()) return QMB::Yes;
            return msg.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
        });
        lista().B_Altera->click();
    }
    bool localiza(const QString& codigo) {
        return p().locate({QStringLiteral("CODIGO_PRODUTO")}, {codigo});
    }
    // The product's stored row, to see that nothing changed.
    QString gravado(int sequencial) {
        return le(QStringLiteral("select p::text from korva_ven.produto p "
                                 "where sequencial_produto = %1")
                      .arg(sequencial))
            .toString();
    }
    // The boxes shown while the window ran, oldest first.
    QStringList vistos;
    QString ultima() const { return vistos.isEmpty() ? QString() : vistos.last(); }
    // A new product of the current item with what every post needs.
    void novoProduto(const QString& codigo, const QString& unidade) {
        p().append();
        c("CODIGO_PRODUTO").setValue(codigo);
        c("CODIGO_UNIDADE_MEDIDA").setValue(unidade);
        c("ESPECIE_VOLUME").setValue(QStringLiteral("CAIXA"));
        c("CODIGO_GRUPO_ICMS").setValue(QStringLiteral("10"));
    }
};

// Each refusal of a change to the main product of 2001: its message, the row
// still in edit, nothing written.
TEST_F(Produto, RefusedProductShowsItsMessageKeepsTheRowAndWritesNothing) {
    using Ajuste = std::function<void(Produto&)>;
    struct Caso {
        const char* nome;
        Ajuste ajuste;
        QString mensagem;
    };
    const Caso casos[] = {
        {"no code", [](Produto& t) { t.c("CODIGO_PRODUTO").clear(); },
         QStringLiteral("É obrigatório informar o Código do Produto!")},
        {"own classification required",
         [](Produto& t) { t.c("CODIGO_CLASSIFICACAO_FISCAL").clear(); },
         QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor "
                        "verifique!")},
        {"no species", [](Produto& t) { t.c("ESPECIE_VOLUME").clear(); },
         QStringLiteral("É obrigatório informar o campo \"Espécie\"!")},
        {"no ICMS group", [](Produto& t) { t.c("CODIGO_GRUPO_ICMS").clear(); },
         QStringLiteral("É obrigatório informar o campo \"Grupo ICMS\"!")},
        {"negative weight", [](Produto& t) { t.c("PESO_LIQUIDO").setValue(-1); },
         QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do que zero!")},
        {"negative packing", [](Produto& t) { t.c("EMBALAGEM_COLETIVA").setValue(-0.5); },
         QStringLiteral(
             "O \"Peso da Embalagem Coletiva\" do produto não pode ser menor que zero!")},
        {"no line",
         [](Produto& t) {
             t.c("CODIGO_LINHA").clear();
             t.c("SEQUENCIAL_LINHA").clear();
         },
         QStringLiteral("É obrigatório informar a Linha do Produto!")},
        {"no barcode", [](Produto& t) { t.c("CODIGO_BARRA").clear(); },
         QStringLiteral("É obrigatório informar o Código de Barras do Produto!")},
        {"barcode of another product",
         [](Produto& t) { t.c("CODIGO_BARRA").setValue(QStringLiteral("7898001200030")); },
         QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser "
                        "duplicado! Por favor Verifique ")},
        {"sheet not a finished product's",
         [](Produto& t) { t.c("CODIGO_FICHA_TECNICA").setValue(20); },
         QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !")},
        {"sheet missing", [](Produto& t) { t.c("CODIGO_FICHA_TECNICA").setValue(99); },
         QStringLiteral("Ficha técnica inexistente !")},
        {"net above gross",
         [](Produto& t) {
             t.c("PESO_BRUTO").setValue(1);
             t.c("PESO_LIQUIDO").setValue(1.2);
         },
         QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, Verifique a "
                        "aba \"Geral/Expedição\"! ")},
        {"weight range without minimum", [](Produto& t) { t.c("VALIDAR_LIMITE_PESO").setValue(1); },
         QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi informado "
                        "Peso Mínimo. Por favor, verifique!")},
        {"address without cold room", [](Produto& t) { t.c("CODIGO_ENDERECO").setValue(1); },
         QStringLiteral("Informe a Câmara!")},
        {"prefix-2 label on a coded movement",
         [](Produto& t) { t.c("UTILIZA_ETQ_PESO_PREFIXO2").setValue(1); },
         QStringLiteral("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para "
                        "separar ou expedir\", caso o produto não permita \"Peso Padrão\" e for "
                        "\"Etiqueta por Lote\"!")},
    };
    const QString antes = gravado(1);
    noItem(2001, QStringLiteral("P"), [&] {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            ASSERT_TRUE(localiza(QStringLiteral("2001")));
            p().edit();
            caso.ajuste(*this);
            EXPECT_THROW(p().post(), db::SilentAbort);
            EXPECT_EQ(ultima(), caso.mensagem);
            EXPECT_EQ(p().state(), db::DataSetState::Edit);
            EXPECT_THROW(ui::gravaAgora(p()), db::SilentAbort);
            EXPECT_EQ(gravado(1), antes);
            if (p().state() != db::DataSetState::Browse) p().cancel();
            p().cancelUpdates();
        }
    });
}

// Changing how a product with active labels in stock moves is refused and
// names the warehouse of its first active label.
TEST_F(Produto, MovementChangeWithActiveLabelsNamesTheWarehouse) {
    const QString antes = gravado(3);
    noItem(2002, QStringLiteral("P"), [&] {
        ASSERT_TRUE(localiza(QStringLiteral("2002")));
        p().edit();
        c("FORMA_MOVIMENTACAO").setValue(QStringLiteral("S"));
        EXPECT_THROW(ui::gravaAgora(p()), db::SilentAbort);
        EXPECT_EQ(ultima(), QStringLiteral(
                                "Não foi possível alterar a Forma de Movimentação pois existem "
                                "etiquetas ativas no estoque(Almoxarifado 3). Efetue um inventário "
                                "para que as etiquetas sejam canceladas e então proceda com a "
                                "alteração!"));
        EXPECT_EQ(detalhe().cod_almoxarifado, 0);
    });
    EXPECT_EQ(gravado(3), antes);
}

// While the product window shows its complementary page, a product needs
// days of validity, unless its group is exported to the point of sale.
TEST_F(Produto, ZeroDaysOfValidityPassOnlyInAPointOfSaleGroup) {
    EditorProduto editor({QStringLiteral("Informações Complementares")});
    const std::pair<int, bool> casos[] = {{0, false}, {1, true}};
    for (const auto& [pdv, aceito] : casos) {
        SCOPED_TRACE(pdv);
        adminExec(QStringLiteral("update korva_mat.grupo set exportar_modulo_pdv = %1 "
                                 "where codigo_familia = 3 and codigo_grupo = 1")
                      .arg(pdv));
        vistos.clear();
        noItem(2008, QStringLiteral("P"), [&] {
            ui::registraEditor(p(), editor);
            ASSERT_TRUE(localiza(QStringLiteral("2008")));
            p().edit();
            c("DIAS_VALIDADE").setValue(0);
            if (aceito)
                EXPECT_NO_THROW(p().post()) << ultima().toStdString();
            else
                EXPECT_THROW(p().post(), db::SilentAbort);
            ui::removeEditor(p(), editor);
        });
        if (!aceito) {
            EXPECT_EQ(ultima(),
                      QStringLiteral("O campo Dias Validade deve ser maior que 0 (zero)!"));
        }
    }
}

// A billing item's new product whose code is taken takes the next free
// integer; without billing the code stays and the server refuses the
// duplicate; a code that is no number gives a readable refusal.
TEST_F(Produto, TakenCodeOfANewProductMovesOnOnlyWithBilling) {
    adminExec(
        QStringLiteral("insert into korva_ven.produto (codigo_produto, codigo_material, descricao) "
                       "values ('100', 1002, 'A'), ('101', 1002, 'B'), ('ABC', 1002, 'C')"));
    struct Caso {
        int faturamento;
        QString codigo;
        QString gravado;  // the item's product codes afterwards
        QString mensagem; // the last message, empty: none
    };
    const Caso casos[] = {
        {1, QStringLiteral("100"), QStringLiteral("1001 102"), {}},
        {0, QStringLiteral("100"), QStringLiteral("1001"),
         QStringLiteral("Registro já cadastrado. Chave duplicada (uk_produto_codigo_produto).")},
        {1, QStringLiteral("ABC"), QStringLiteral("1001"),
         QStringLiteral("O código de produto \"ABC\" já existe e não é um número: informe outro "
                        "código.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo.toStdString() + std::to_string(caso.faturamento));
        vistos.clear();
        // A billing item keeps its billing only while it has a product.
        adminExec(QStringLiteral("delete from korva_ven.produto where codigo_material = 1001"));
        adminExec(QStringLiteral("insert into korva_ven.produto (codigo_produto, codigo_material, "
                                 "descricao) values ('1001', 1001, 'PARAFUSO')"));
        adminExec(QStringLiteral("update korva_mat.material set habilita_faturamento = %1 "
                                 "where codigo_material = 1001")
                      .arg(caso.faturamento));
        noItem(1001, QStringLiteral("M"), [&] {
            p().cancel(); // the billing product opens in edit
            novoProduto(caso.codigo, QStringLiteral("PC"));
            try {
                ui::gravaAgora(p());
            } catch (const db::SilentAbort&) {
            } catch (const std::exception& e) {
                erro->Translate(e);
            }
        });
        EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_produto, ' ' order by "
                                    "sequencial_produto) from korva_ven.produto where "
                                    "codigo_material = 1001"))
                      .toString(),
                  caso.gravado)
            << vistos.join(u'|').toStdString();
        if (!caso.mensagem.isEmpty()) {
            EXPECT_TRUE(vistos.contains(caso.mensagem)) << vistos.join(u'|').toStdString();
        }
    }
}

// A service's product takes the item's classification and passes with no
// weight; a product item's product keeps its own.
TEST_F(Produto, ServiceProductTakesTheItemsClassificationAndNeedsNoWeight) {
    adminExec(QStringLiteral("update korva_mat.material set id_classificacao_fiscal = 1 "
                             "where codigo_material = 3001"));
    noItem(3001, QStringLiteral("S"), [&] {
        novoProduto(QStringLiteral("3001"), QStringLiteral("H"));
        c("PESO_BRUTO").setValue(0);
        c("PESO_LIQUIDO").setValue(0);
        EXPECT_NO_THROW(ui::gravaAgora(p())) << ultima().toStdString();
    });
    EXPECT_EQ(le(QStringLiteral("select id_classificacao_fiscal || '/' || classificacao_fiscal || "
                                "'/' || peso_bruto from korva_ven.produto where codigo_material "
                                "= 3001"))
                  .toString(),
              QStringLiteral("1/73181500/0.000"));
}

// The product window shows its GTIN page: a new product without GTIN rows is
// refused once, and its second post goes through (its rows come after).
TEST_F(Produto, ChildRowCheckRefusesTheFirstPostOfANewProductOnly) {
    EditorProduto editor({QStringLiteral("GTIN")});
    int depoisDaRecusa = -1;
    noItem(2002, QStringLiteral("P"), [&] {
        ui::registraEditor(p(), editor);
        novoProduto(QStringLiteral("2002-9"), QStringLiteral("CX"));
        c("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("103"));
        c("CODIGO_BARRA").setValue(QStringLiteral("7898001299991"));
        EXPECT_THROW(p().post(), db::SilentAbort);
        EXPECT_EQ(ultima(), QStringLiteral("É obrigatório informar ao menos registro GTIN"));
        EXPECT_EQ(p().state(), db::DataSetState::Insert);
        depoisDaRecusa = lista().Estado.ValidarTabelasFilhasProduto ? 1 : 0;
        EXPECT_NO_THROW(ui::gravaAgora(p())) << ultima().toStdString();
        ui::removeEditor(p(), editor);
    });
    EXPECT_EQ(depoisDaRecusa, 0);
    EXPECT_EQ(editor.selecionadas, QStringList{QStringLiteral("GTIN")});
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto "
                                "where codigo_produto = '2002-9'"))
                  .toInt(),
              1);
}

// Saving the main product carries its weights to the products in another
// unit; a product in the item's own unit keeps its own.
TEST_F(Produto, MainProductCarriesItsDataToTheProductsInOtherUnits) {
    adminExec(
        QStringLiteral("insert into korva_ven.produto (codigo_produto, codigo_material, descricao, "
                       "codigo_unidade_medida, quantidade_caixa, peso_bruto, peso_liquido) "
                       "values ('2001-3', 2001, 'PICANHA PEÇA', 'KG', 5, 5.5, 5)"));
    noItem(2001, QStringLiteral("P"), [&] {
        ASSERT_TRUE(localiza(QStringLiteral("2001")));
        p().edit();
        c("PESO_BRUTO").setValue(2.2);
        c("PESO_LIQUIDO").setValue(2);
        EXPECT_NO_THROW(ui::gravaAgora(p())) << ultima().toStdString();
    });
    EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_produto || '=' || peso_bruto || '/' || "
                                "peso_liquido, ' ' order by codigo_produto) from "
                                "korva_ven.produto where codigo_material = 2001"))
                  .toString(),
              QStringLiteral("2001=2.200/2.000 2001-2=2.200/2.000 2001-3=5.500/5.000"));
}

// The product's new classification goes back to the item through the item's
// own rules: when they refuse, neither the product nor the item is written.
TEST_F(Produto, RefusedNestedItemPostWritesNothing) {
    const QString antes = gravado(3);
    noItem(2002, QStringLiteral("P"), [&] {
        m("PESO_LIQUIDO").setValue(0);
        ASSERT_TRUE(localiza(QStringLiteral("2002")));
        p().edit();
        c("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("104"));
        EXPECT_THROW(ui::gravaAgora(p()), db::SilentAbort);
        EXPECT_EQ(ultima(), QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser "
                                           "preenchido e maior que zero!"));
    });
    EXPECT_EQ(gravado(3), antes);
    EXPECT_EQ(le(QStringLiteral("select id_classificacao_fiscal || '/' || peso_liquido from "
                                "korva_mat.material where codigo_material = 2002"))
                  .toString(),
              QStringLiteral("3/1.000"));
}

// A posted product's new classification goes to the item, and a description
// edited in the product window becomes the item's name.
TEST_F(Produto, PostedProductGivesItsClassificationAndDescriptionToTheItem) {
    EditorProduto editor({});
    QString nome;
    QVariant classificacao;
    noItem(2007, QStringLiteral("P"), [&] {
        ui::registraEditor(p(), editor);
        ASSERT_TRUE(localiza(QStringLiteral("2007")));
        p().edit();
        c("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("103"));
        c("DESCRICAO_PRODUTO").setValue(QStringLiteral("MORTADELA DEFUMADA FATIADA"));
        EXPECT_NO_THROW(ui::gravaAgora(p())) << ultima().toStdString();
        nome = m("NOME").asString();
        classificacao = m("ID_CLASSIFICACAO_FISCAL").value();
        ui::removeEditor(p(), editor);
    });
    EXPECT_EQ(nome, QStringLiteral("MORTADELA DEFUMADA FATIADA"));
    EXPECT_EQ(classificacao.toInt(), 3);
    EXPECT_EQ(le(QStringLiteral("select id_classificacao_fiscal from korva_mat.material "
                                "where codigo_material = 2007"))
                  .toInt(),
              3);
}

// Deleting the item reads its products again: a product still being edited
// is not dropped by that, the delete is refused with a message instead.
TEST_F(Produto, ItemDeleteNeverDropsAProductStillInEdit) {
    QString descricao;
    db::DataSetState estado{};
    noItem(2003, QStringLiteral("P"), [&] {
        ASSERT_TRUE(localiza(QStringLiteral("2003")));
        p().edit();
        c("DESCRICAO_PRODUTO").setValue(QStringLiteral("ALCATRA EM EDIÇÃO"));
        EXPECT_THROW(detalhe().ExcluiRegistro(q()), db::SilentAbort);
        estado = p().state();
        descricao = c("DESCRICAO_PRODUTO").asString();
    });
    EXPECT_TRUE(vistos.contains(
        QStringLiteral("Há um produto em edição: grave-o ou cancele-o antes de continuar.")))
        << vistos.join(u'|').toStdString();
    EXPECT_EQ(estado, db::DataSetState::Edit);
    EXPECT_EQ(descricao, QStringLiteral("ALCATRA EM EDIÇÃO"));
    EXPECT_EQ(
        le(QStringLiteral("select count(*) from korva_mat.material where codigo_material = 2003"))
            .toInt(),
        1);
}

} // namespace
