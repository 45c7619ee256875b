// The demo as shipped, opened by a plain suite login: every GTIN-13 it holds
// ends in its check digit, every item the login maintains saves from its
// window as it is, and the windows open wide enough to show their buttons,
// fields and the columns a person reads.
#include "PessoaNoItem.h"

#include "framework/DBGrid.h"
#include "framework/SubLista.h"
#include "product/CodigoBarras.h"
#include "registries/U_Grupo.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

class Demo : public PessoaNoItem {};

// The whole width of `w` is inside its window and inside every scroll area
// holding it: scrolling down may be needed to reach it, sideways never.
bool inteiroNaLargura(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    auto dentro = [w](const QWidget* area) {
        const int x = w->mapTo(area, QPoint(0, 0)).x();
        return x >= 0 && x + w->width() <= area->width();
    };
    if (!dentro(w->window())) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* rolagem = qobject_cast<const QAbstractScrollArea*>(p);
            rolagem && !dentro(rolagem->viewport()))
            return false;
    return true;
}

// Column `titulo` of the grid lies within its viewport, wide enough for
// every text it shows.
void colunaLegivel(ui::DBGrid* grade, const QString& titulo) {
    ASSERT_NE(grade, nullptr);
    const auto* modelo = grade->model();
    int coluna = -1;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == titulo) coluna = c;
    ASSERT_GE(coluna, 0) << titulo.toStdString();
    ASSERT_GT(modelo->rowCount(), 0) << titulo.toStdString();
    const int inicio = grade->columnViewportPosition(coluna);
    const int largura = grade->columnWidth(coluna);
    EXPECT_GE(inicio, 0) << titulo.toStdString();
    EXPECT_LE(inicio + largura, grade->viewport()->width()) << titulo.toStdString();
    const QFontMetrics medida(grade->font());
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        const QString texto = modelo->index(linha, coluna).data().toString();
        EXPECT_GT(largura, medida.horizontalAdvance(texto)) << texto.toStdString();
    }
}

TEST_F(Demo, GtinCodesEndInTheirCheckDigit) {
    auto c = connect();
    const db::Result r = c->exec(QStringLiteral(
        "select codigo_barra from korva_ven.produto where padrao_codigo_barra = '13' "
        "union all select codigo_ean from korva_ven.produto_ean where padrao = '13' "
        "union all select codigo_barra from korva_mat.material where padrao_codigo_barra = '13'"));
    ASSERT_GT(r.rows(), 0);
    for (int i = 0; i < r.rows(); ++i) {
        const QString codigo = r.value(i, 0).toString().trimmed();
        SCOPED_TRACE(codigo.toStdString());
        ASSERT_EQ(codigo.size(), 13);
        const auto digito = produto::digitoVerificadorGtin(codigo);
        ASSERT_TRUE(digito.has_value());
        EXPECT_EQ(*digito, codigo.back().digitValue());
    }
}

// Opened and saved with "&Grava" as shipped: the window closes and says
// nothing. The items of a deactivated group stay there on purpose: their
// save asks for another group.
TEST_F(Demo, EveryItemSavesFromItsWindow) {
    QList<qlonglong> emGrupoInativo;
    {
        auto c = connect();
        const db::Result r = c->exec(QStringLiteral(
            "select m.codigo_material from korva_mat.material m join korva_mat.grupo g "
            "using (codigo_familia, codigo_grupo) where g.ativo = 0"));
        for (int i = 0; i < r.rows(); ++i)
            emGrupoInativo << r.value(i, 0).toLongLong();
    }
    for (const char tipo : {'M', 'P', 'S'}) {
        escolheTipo(tipo);
        QList<qlonglong> codigos;
        {
            db::Query& q = *lista->Q_Material;
            q.fetchAll();
            const int coluna = q.fieldByName(QStringLiteral("CODIGO_MATERIAL")).index();
            for (int i = 0; i < q.fetchedCount(); ++i)
                if (!codigos.contains(q.valueAt(i, coluna).toLongLong()))
                    codigos << q.valueAt(i, coluna).toLongLong();
        }
        ASSERT_FALSE(codigos.isEmpty());
        for (const qlonglong codigo : codigos) {
            SCOPED_TRACE(codigo);
            bool aberta = true;
            Pessoa pessoa;
            pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [&](QDialog& janela) {
                Pessoa::clica(&janela, QStringLiteral("B_Grava"));
                aberta = janela.isVisible();
            });
            abreItem(static_cast<int>(codigo), tipo);
            if (emGrupoInativo.contains(codigo)) {
                EXPECT_TRUE(pessoa.viu(QStringLiteral("O grupo informado não está ativo")));
                continue;
            }
            EXPECT_FALSE(aberta);
            EXPECT_EQ(pessoa.vistas.filter(QStringLiteral("Detalhes Suprimento")), pessoa.vistas)
                << pessoa.vistas.join(u'|').toStdString();
        }
    }
}

// What a person reads as a window opens: the product window's cadastre
// buttons, the item window's observation text, equivalent factor and the
// history's new value, the group accounts' category fields.
TEST_F(Demo, WindowsOpenWideEnough) {
    {
        SCOPED_TRACE("product window");
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe_Produto"), [](QDialog& d) {
            for (const char* botao :
                 {"B_CadUnidade", "B_CadLinha", "B_CadUnidadePeso", "B_CadEmbalagem"})
                EXPECT_TRUE(inteiroNaLargura(Pessoa::controle(&d, QString::fromLatin1(botao))))
                    << botao;
        });
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [](QDialog& janela) {
            Pessoa::abrePagina(&janela, QStringLiteral("Produtos"));
            auto* produtos = janela.findChild<ui::SubLista*>(QStringLiteral("SL_Produto"));
            Pessoa::clicaLinha(produtos->Grid, 0);
            Pessoa::clica(produtos->B_Modifica);
        });
        abreItem(2001, 'P');
    }
    {
        SCOPED_TRACE("item window");
        Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Material_Detalhe"), [](QDialog& janela) {
            colunaLegivel(janela.findChild<ui::DBGrid*>(QStringLiteral("DBGridUnidadeEquivalente")),
                          QStringLiteral("Fator Conversão"));
            Pessoa::abrePagina(&janela, QStringLiteral("Observação"));
            colunaLegivel(janela.findChild<ui::SubLista*>(QStringLiteral("SL_Observacao"))->Grid,
                          QStringLiteral("Observação"));
            Pessoa::abrePagina(&janela, QStringLiteral("Histórico Alteração"));
            Pessoa::digita(&janela, QStringLiteral("edtDataInicial"), QStringLiteral("01/01/2026"));
            Pessoa::clica(&janela, QStringLiteral("B_Pesquisar"));
            colunaLegivel(janela.findChild<ui::DBGrid*>(QStringLiteral("DBGridHistorico")),
                          QStringLiteral("Valor Novo"));
        });
        // 1001 has its observation and its history; it buys by the box too.
        adminExec(QStringLiteral(
            "insert into korva_mat.unidade_equivalente (id_unidade_equivalente, codigo_material, "
            "codigo_unidade_medida, fator_conversao, metodo_conversao_unidade) "
            "values (90, 1001, 'CX', 100, 'E')"));
        abreItem(1001, 'M');
        adminExec(QStringLiteral(
            "delete from korva_mat.unidade_equivalente where id_unidade_equivalente = 90"));
    }
    {
        SCOPED_TRACE("group accounts");
        // Accounts kept per company row.
        adminExec(QStringLiteral("update korva.config_korva set utiliza_grupo_contas = 1"));
        std::unique_ptr<registries::TF_Grupo> grupos(ui::cria<registries::TF_Grupo>(*db));
        grupos->show();
        Pessoa pessoa;
        pessoa.padrao = QMB::No;
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe_Conta"), [](QDialog& d) {
            const int digitos = d.fontMetrics().horizontalAdvance(QStringLiteral("000000"));
            for (const char* campo : {"SEQUENCIAL_CATEGORIA_ENTRADA", "CONTA_ENTRADA"}) {
                auto* edit = Pessoa::controle<QLineEdit>(&d, QString::fromLatin1(campo));
                ASSERT_NE(edit, nullptr) << campo;
                EXPECT_TRUE(inteiroNaLargura(edit)) << campo;
                EXPECT_GE(edit->width(), digitos) << campo;
                EXPECT_GE(edit->height(), edit->minimumSizeHint().height()) << campo;
            }
        });
        pessoa.naJanela(QStringLiteral("F_Grupo_Detalhe"), [](QDialog& janela) {
            Pessoa::abrePagina(&janela, QStringLiteral("Contabilidade"));
            Pessoa::clica(&janela, QStringLiteral("b_AdicionaConta"));
        });
        Pessoa::clica(grupos.get(), QStringLiteral("B_Altera"));
        adminExec(QStringLiteral("update korva.config_korva set utiliza_grupo_contas = 0"));
        EXPECT_TRUE(pessoa.viu(QStringLiteral("Grupo Conta Contábil")))
            << pessoa.vistas.join(u'|').toStdString();
    }
}

} // namespace
