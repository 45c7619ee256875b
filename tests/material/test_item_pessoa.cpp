// The item window, its sub-record windows and the product window as a plain
// suite login meets them: the billing product, an untouched new item, the
// messages that name what is wrong, the limits and exits of the fields, and
// the copy of a product.
#include "PessoaNoItem.h"

#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/SubLista.h"
#include "material/U_Material_Detalhe.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

class ItemPessoa : public PessoaNoItem {
protected:
    static int produtosDoItem(int codigo) {
        return le(QStringLiteral(
                      "select count(*) from korva_ven.produto where codigo_material = %1")
                      .arg(codigo))
            .toInt();
    }
    static int itens() {
        return le(QStringLiteral("select count(*) from korva_mat.material")).toInt();
    }
};

// "Gerar Produto" of a material or a service, from the billing tick on: the
// blank species such a product takes is accepted; a refused click leaves the
// product as typed, so the button acts again once it is corrected; the item
// and its product are written together, so a refused item keeps no product.
TEST_F(ItemPessoa, BillingProductIsWrittenWithTheItem) {
    const QString Gerado = QStringLiteral("Produto gerado! ");
    struct Caso {
        const char* nome;
        int codigo;
        char tipo;
        std::function<void(QDialog&)> antes;  // before the tick
        std::function<void(QDialog&)> recusa; // after the tick; the click is refused
        QString motivo;
        std::function<void(QDialog&)> corrige; // then the click again
        int produtos;
    };
    const Caso casos[] = {
        {"material, blank species", 1001, 'M', {}, {}, {}, {}, 1},
        {"service, blank species",
         3002,
         'S',
         [](QDialog& j) {
             Pessoa::digitaCampo(&j, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
                                 QStringLiteral("101"));
             Pessoa::tecla(&j, QKeyCombination(Qt::Key_Tab));
         },
         {},
         {},
         {},
         1},
        {"line cleared, then typed",
         1002,
         'M',
         {},
         [](QDialog& j) { Pessoa::digita(&j, QStringLiteral("DBEdit35"), QString()); },
         QStringLiteral("É obrigatório informar a Linha do Produto!"),
         [](QDialog& j) { Pessoa::digita(&j, QStringLiteral("DBEdit35"), QStringLiteral("90")); },
         1},
        {"item refused",
         1003,
         'M',
         {},
         [](QDialog&) {
             // Another user removed the item's purchase units meanwhile.
             adminExec(QStringLiteral(
                 "delete from korva_mat.conversao_unidade where codigo_material = 1003"));
         },
         QStringLiteral("É necessário ter uma unidade conversão marcada como default !"),
         {},
         0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
            if (caso.antes) caso.antes(janela);
            Pessoa::abrePagina(&janela, QStringLiteral("Faturamento"));
            Pessoa::clica(&janela, QStringLiteral("DBCheckFaturamento"));
            Pessoa::digita(&janela, QStringLiteral("DBEdit39"), QStringLiteral("10"));
            if (caso.recusa) {
                caso.recusa(janela);
                Pessoa::clica(&janela, QStringLiteral("SpeedButton7"));
                EXPECT_TRUE(pessoa.viu(caso.motivo)) << pessoa.vistas.join(u'|').toStdString();
                EXPECT_FALSE(pessoa.viu(Gerado));
            }
            if (caso.corrige) {
                caso.corrige(janela);
                Pessoa::clica(&janela, QStringLiteral("SpeedButton7"));
            }
            if (!caso.recusa) Pessoa::clica(&janela, QStringLiteral("SpeedButton7"));
            Pessoa::fecha(&janela);
        });
        abreItem(caso.codigo, caso.tipo);
        const std::string vistas = pessoa.vistas.join(u'|').toStdString();
        EXPECT_FALSE(pessoa.viu(QStringLiteral("Espécie"))) << vistas;
        EXPECT_EQ(pessoa.viu(Gerado), caso.produtos > 0) << vistas;
        EXPECT_EQ(produtosDoItem(caso.codigo), caso.produtos) << vistas;
    }
}

// A new item closed before anything was typed into it was never written:
// nothing is asked and nothing removed, whatever its kind.
TEST_F(ItemPessoa, UntouchedNewItemClosesQuietly) {
    for (const char tipo : {'M', 'P', 'S'}) {
        SCOPED_TRACE(tipo);
        const int antes = itens();
        bool aberta = true;
        Pessoa pessoa;
        pessoa.padrao = QMB::Yes;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
            Pessoa::fecha(&janela);
            aberta = janela.isVisible();
        });
        abreItem(0, tipo, "B_Novo");
        EXPECT_FALSE(aberta);
        EXPECT_TRUE(pessoa.vistas.filter(QStringLiteral("Detalhes Suprimento")) == pessoa.vistas)
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(itens(), antes);
        EXPECT_FALSE(lista->Q_Material->updatesPending());
    }
}

// What the item window says when it refuses: a label layout that is no
// longer active, on leaving its field; a required field left empty and a
// code of no record, named as the window shows them.
TEST_F(ItemPessoa, ItemWindowNamesWhatIsWrong) {
    struct Caso {
        const char* nome;
        int codigo; // 0: a new item
        char tipo;
        std::function<void(QDialog&)> faz;
        QString mensagem;
    };
    auto digita = [](QDialog& j, const char* campo, const char* valor) {
        Pessoa::digitaCampo(&j, QString::fromLatin1(campo), QString::fromUtf8(valor));
        Pessoa::tecla(&j, QKeyCombination(Qt::Key_Tab));
    };
    const Caso casos[] = {
        {"inactive label layout", 2002, 'P',
         [&](QDialog& j) {
             digita(j, "ID_LAYOUT_EXP", "2");
             EXPECT_EQ(QApplication::focusWidget(),
                       Pessoa::controle(&j, QStringLiteral("DBEdit18")));
             // An active one is taken, and the window closes.
             Pessoa::digita(&j, QStringLiteral("DBEdit18"), QStringLiteral("1"));
         },
         QStringLiteral("O Layout (2) encontra-se inativo! Por favor, verifique! ")},
        {"no group", 0, 'M',
         [&](QDialog& j) {
             digita(j, "NOME", "ARRUELA SEM GRUPO");
             digita(j, "CODIGO_FAMILIA", "1");
             digita(j, "PESO_LIQUIDO", "0,01");
             digita(j, "PESO_BRUTO", "0,02");
             digita(j, "CODIGO_CLASSIFICACAO_FISCAL", "101");
             digita(j, "CODIGO_TIPO_EFD", "07");
             Pessoa::clica(&j, QStringLiteral("B_Grava"));
         },
         QStringLiteral("Campo obrigatório não informado (Grupo).")},
        {"no such brand", 1006, 'M',
         [&](QDialog& j) {
             digita(j, "CODIGO_MARCA", "99");
             Pessoa::clica(&j, QStringLiteral("B_Grava"));
         },
         QStringLiteral("Marca não cadastrada. Verifique o código informado.")},
        {"no such EFD type", 1005, 'M',
         [&](QDialog& j) {
             digita(j, "CODIGO_TIPO_EFD", "77");
             Pessoa::clica(&j, QStringLiteral("B_Grava"));
         },
         QStringLiteral("Campo obrigatório não informado (Tipo).")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
            caso.faz(janela);
            Pessoa::fecha(&janela);
        });
        abreItem(caso.codigo, caso.tipo, caso.codigo ? "B_Altera" : "B_Novo");
        EXPECT_TRUE(pessoa.viu(caso.mensagem)) << pessoa.vistas.join(u'|').toStdString();
        EXPECT_FALSE(pessoa.viu(QStringLiteral("codigo_")))
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_FALSE(pessoa.viu(QStringLiteral("fk_"))) << pessoa.vistas.join(u'|').toStdString();
    }
}

// The item's small windows: an observation stops at the 200 characters its
// column holds while it is typed, and is saved; a warehouse code refused on
// leaving it keeps the cursor in its field for the next keys.
TEST_F(ItemPessoa, SubRecordWindowsKeepWhatIsTyped) {
    {
        SCOPED_TRACE("observation");
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Observacao"), [](QDialog& d) {
            Pessoa::digita(&d, QStringLiteral("DBMemo1"), QString(250, u'x'));
            Pessoa::clica(&d, QStringLiteral("B_Grava"));
        });
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [](QDialog& janela) {
            Pessoa::abrePagina(&janela, QStringLiteral("Observação"));
            Pessoa::clica(
                janela.findChild<ui::SubLista*>(QStringLiteral("SL_Observacao"))->B_Adiciona);
            Pessoa::fecha(&janela);
        });
        abreItem(1002, 'M');
        EXPECT_FALSE(pessoa.viu(QStringLiteral("tamanho máximo")))
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(le(QStringLiteral("select string_agg(length(observacao)::text, ',') from "
                                    "korva_mat.observacao_material where codigo_material = 1002"))
                      .toString(),
                  QStringLiteral("200"));
    }
    {
        SCOPED_TRACE("storage");
        QString digitado;
        Pessoa pessoa;
        pessoa.caixasTomamFoco = true;
        pessoa.naJanela(QStringLiteral("F_Detalhe_Material_Enderecamento"), [&](QDialog& d) {
            Pessoa::digita(&d, QStringLiteral("DBEdit1"), QStringLiteral("999"));
            Pessoa::tecla(&d, QKeyCombination(Qt::Key_Tab));
            Pessoa::escreve(&d, QStringLiteral("3"));
            digitado = Pessoa::controle<ui::DBEdit>(&d, QStringLiteral("DBEdit1"))->text();
            Pessoa::fecha(&d);
        });
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [](QDialog& janela) {
            Pessoa::abrePagina(&janela, QStringLiteral("Estoque"));
            Pessoa::clica(
                janela.findChild<ui::SubLista*>(QStringLiteral("SL_Enderecamento"))->B_Adiciona);
            Pessoa::fecha(&janela);
        });
        abreItem(1002, 'M');
        EXPECT_TRUE(pessoa.viu(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo")))
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(digitado, QStringLiteral("3"));
    }
}

// A message of the product window's save opens the page of its field, the
// inner page included, wherever the person was when saving (a product whose
// conservation type was never set).
TEST_F(ItemPessoa, ProductMessagesOpenThePageOfTheirField) {
    adminExec(QStringLiteral(
        "update korva_ven.produto set id_tipo_conservacao = null where codigo_produto = '2003'"));
    QString pagina, foco;
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Produto"), [&](QDialog& d) {
        Pessoa::abrePagina(&d, QStringLiteral("Geral"));
        Pessoa::clica(&d, QStringLiteral("B_Grava"));
        pagina =
            d.findChild<QTabWidget*>(QStringLiteral("PageControl3"))->currentWidget()->objectName();
        if (QWidget* w = QApplication::focusWidget()) foco = w->objectName();
        Pessoa::fecha(&d);
    });
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [](QDialog& janela) {
        Pessoa::abrePagina(&janela, QStringLiteral("Produtos"));
        auto* produtos = janela.findChild<ui::SubLista*>(QStringLiteral("SL_Produto"));
        Pessoa::clicaLinha(produtos->Grid, 0);
        Pessoa::clica(produtos->B_Modifica);
        Pessoa::fecha(&janela);
    });
    abreItem(2003, 'P');
    adminExec(QStringLiteral(
        "update korva_ven.produto set id_tipo_conservacao = 1 where codigo_produto = '2003'"));
    EXPECT_TRUE(
        pessoa.viu(QStringLiteral("É obrigatório informar o Tipo de Conservação do Produto!")))
        << pessoa.vistas.join(u'|').toStdString();
    EXPECT_EQ(pagina, QStringLiteral("TabProducao"));
    EXPECT_EQ(foco, QStringLiteral("DBLookupTipoConservacao"));
}

// "&Copiar" in mode "Produtos" offers the demo's products of type 'P'; the
// copy shows in the list at once, and saves from its window as it came.
TEST_F(ItemPessoa, CopiedProductShowsInTheListAndSaves) {
    QStringList oferecidos;
    Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& d) {
        auto* grade = Pessoa::controle<ui::DBGrid>(&d, QStringLiteral("DBGrid1"));
        db::Query& q = *grade->query();
        q.fetchAll();
        int linha = -1;
        for (int i = 0; i < q.fetchedCount(); ++i) {
            oferecidos << q.valueAt(i, 0).toString();
            if (oferecidos.last() == u"2007") linha = i;
        }
        ASSERT_GE(linha, 0) << oferecidos.join(u' ').toStdString();
        Pessoa::clicaLinha(grade, linha);
        Pessoa::clica(&d, QStringLiteral("B_OK"));
    });
    int novo = 0;
    pessoa.naJanela(QStringLiteral("F_Copiar_Materiais"), [&](QDialog& d) {
        Pessoa::clica(&d, QStringLiteral("b_CodigoOrigem"));
        novo = Pessoa::controle<QLineEdit>(&d, QStringLiteral("edt_NovoCodigo"))->text().toInt();
        Pessoa::clica(&d, QStringLiteral("SpeedButton2"));
        Pessoa::fecha(&d);
    });
    escolheTipo('P');
    Pessoa::clica(lista.get(), QStringLiteral("SpeedButton1"));
    EXPECT_TRUE(pessoa.viu(QStringLiteral("Novo Produto cadastrado.")))
        << pessoa.vistas.join(u'|').toStdString();
    EXPECT_TRUE(oferecidos.contains(QStringLiteral("2006")));
    ASSERT_GT(novo, 0);
    ASSERT_GE(linhaDoItem(novo), 0) << "the list does not show the copy";

    pessoa.esquece();
    bool aberta = true;
    pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
        Pessoa::clica(&janela, QStringLiteral("B_Grava"));
        aberta = janela.isVisible();
    });
    abreItem(novo, 'P');
    EXPECT_FALSE(aberta) << pessoa.vistas.join(u'|').toStdString();
    EXPECT_TRUE(pessoa.vistas.filter(QStringLiteral("Detalhes Suprimento")) == pessoa.vistas)
        << pessoa.vistas.join(u'|').toStdString();
}

} // namespace
