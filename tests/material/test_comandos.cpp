// The item window's commands on its dependent records: products generated
// from the family, the billing product, the quotas of a product and the
// change history.
#include "JanelasDoItem.h"

#include "db/Connection.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/SubLista.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::test;

namespace {

using Comandos = JanelasDoItem;

// Entering "Produtos" of a product item without products: the family's sizes
// save the item and start the products, whose first row (no fiscal
// classification) the product rules refuse; a family of type 'N' generates
// nothing; an item without a default purchase unit stops at its save.
TEST_F(Comandos, GenerationFromTheFamilyOnEnteringProdutos) {
    const QString regra10 = QStringLiteral(
        "ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor verifique!");
    const QString semPadrao =
        QStringLiteral("É necessário ter uma unidade conversão marcada como default !");
    struct Caso {
        int codigo;
        QString mensagem;
        bool nomeGravado;
    };
    adminExec(
        QStringLiteral("INSERT INTO korva_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) "
                       "VALUES (70, 1, 'CORTES P M G', 1), (71, 1, 'CORTES KG CX', 1), "
                       "(72, 1, 'CORTES AVULSOS', 1)"));
    adminExec(QStringLiteral("INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, "
                             "usuario, manutencao) VALUES (70, 1, 'DEMO', 1), (71, 1, 'DEMO', 1), "
                             "(72, 1, 'DEMO', 1)"));
    // Copies of 2001 without products: 2701 and 2704 of the family by sizes
    // (2704 without a default purchase unit), 2702 by units, 2703 neither.
    adminExec(QStringLiteral(
        "INSERT INTO korva_mat.material SELECT (jsonb_populate_record(m, jsonb_build_object("
        "'codigo_material', v.codigo, 'codigo_familia', v.familia, 'codigo_grupo', 1, "
        "'codigo_barra', NULL))).* FROM korva_mat.material m, (VALUES (2701, 70), (2702, 71), "
        "(2703, 72), (2704, 70)) v (codigo, familia) WHERE m.codigo_material = 2001"));
    adminExec(QStringLiteral(
        "INSERT INTO korva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, "
        "fator_conversao, unidade_default) VALUES (2701, 'KG', 1, 1), (2702, 'KG', 1, 1), "
        "(2703, 'KG', 1, 1)"));
    lista().escolheTipo(QStringLiteral("M"));
    const Caso casos[] = {
        {2701, regra10, true},
        {2702, regra10, true},
        {2703, QString(), false},
        {2704, semPadrao, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        vistos.clear();
        em(&detalhe(), [&] {
            f("NOME").setValue(QStringLiteral("NOME NA GERAÇÃO"));
            detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet4);
            resposta = QMB::No;
        });
        alteraItem(caso.codigo, QStringLiteral("P"));
        if (!caso.mensagem.isEmpty())
            EXPECT_TRUE(mostrou(caso.mensagem)) << todos().toStdString();
        else
            EXPECT_FALSE(mostrou(regra10)) << todos().toStdString();
        EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto where "
                                    "codigo_material = %1")
                         .arg(caso.codigo))
                      .toInt(),
                  0);
        EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material "
                                    "= %1")
                         .arg(caso.codigo))
                          .toString() == QStringLiteral("NOME NA GERAÇÃO"),
                  caso.nomeGravado);
    }
}

// Checking the box saves the item with billing and prepares a product with
// the family's line; "Gerar Produto" writes it and sets its initial
// parameters; unchecking deletes it.
TEST_F(Comandos, BillingGeneratesUpdatesAndDeletesTheProduct) {
    bool inserindo = false;
    QString linha, legendaAntes, legendaDepois;
    int gravadoAoGerar = -1, faturamentoAoMarcar = -1;
    QVariant diasValidade = 1;
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet7);
        detalhe().DBCheckFaturamento->click();
        faturamentoAoMarcar = le(QStringLiteral("select habilita_faturamento from "
                                                "korva_mat.material where codigo_material = 1001"))
                                  .toInt();
        db::Query& p = *detalhe().Q_Produto;
        inserindo = p.state() == db::DataSetState::Insert;
        linha = c(p, "CODIGO_LINHA").asString();
        legendaAntes = detalhe().SpeedButton7->text();
        // What the user gives on the page, and a species (the product rules
        // take the single blank the box leaves for none).
        c(p, "CODIGO_GRUPO_ICMS").setValue(QStringLiteral("10"));
        c(p, "ESPECIE_VOLUME").setValue(QStringLiteral("CAIXA"));
        detalhe().SpeedButton7->click();
        gravadoAoGerar = le(QStringLiteral("select count(*) from korva_ven.produto "
                                           "where codigo_material = 1001"))
                             .toInt();
        diasValidade = le(QStringLiteral("select dias_validade from korva_ven.produto "
                                         "where codigo_material = 1001"));
        legendaDepois = detalhe().SpeedButton7->text();
        detalhe().DBCheckFaturamento->click();
    });
    alteraItem(1001);
    EXPECT_EQ(faturamentoAoMarcar, 1) << todos().toStdString();
    EXPECT_TRUE(inserindo);
    EXPECT_EQ(linha, QStringLiteral("90"));
    EXPECT_EQ(legendaAntes, QStringLiteral("Gerar Produto"));
    EXPECT_TRUE(mostrou(QStringLiteral("Produto gerado! "))) << todos().toStdString();
    EXPECT_EQ(gravadoAoGerar, 1);
    EXPECT_EQ(diasValidade.toInt(), 0);
    EXPECT_FALSE(diasValidade.isNull());
    EXPECT_EQ(legendaDepois, QStringLiteral("Atualizar Produto"));
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto where codigo_material = "
                                "1001"))
                  .toInt(),
              0);
}

// Without the update right the box changes nothing in the database.
TEST_F(Comandos, BillingWithoutTheUpdateRightWritesNothing) {
    adminExec(QStringLiteral("delete from korva.restricao_usuario"));
    adminExec(QStringLiteral("insert into korva.restricao_usuario values ('DEMO', 0, 1, 0)"));
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet7);
        detalhe().DBCheckFaturamento->click();
    });
    alteraItem(1002);
    adminExec(QStringLiteral("delete from korva.restricao_usuario"));
    EXPECT_EQ(le(QStringLiteral("select habilita_faturamento from korva_mat.material where "
                                "codigo_material = 1002"))
                  .toInt(),
              0);
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto where codigo_material = "
                                "1002"))
                  .toInt(),
              0);
}

// A 'U' product of box 10 takes no quotas, the main one does; "Adiciona"
// offers the line's quotas the product lacks and writes the chosen one.
TEST_F(Comandos, QuotasFollowTheProductAndOfferOnlyWhatItLacks) {
    bool caixa10 = true, caixa1 = false;
    QStringList oferecidas;
    acoes[pesquisa2.get()] = [&] {
        db::Query& r = *pesquisa2->Query;
        for (r.first(); !r.eof(); r.next())
            oferecidas << r.field(0).asString();
        r.first();
        return r.isEmpty() ? QMB::Cancel : QMB::Ok;
    };
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet4);
        db::Query& p = *detalhe().Q_Produto;
        ASSERT_TRUE(p.locate({QStringLiteral("CODIGO_PRODUTO")}, {QStringLiteral("2001-2")}));
        caixa10 = detalhe().SL_Cota_Produto->B_Adiciona->isEnabled();
        ASSERT_TRUE(p.locate({QStringLiteral("CODIGO_PRODUTO")}, {QStringLiteral("2001")}));
        caixa1 = detalhe().SL_Cota_Produto->B_Adiciona->isEnabled();
        detalhe().SL_Cota_Produto->B_Adiciona->click();
    });
    alteraItem(2001, QStringLiteral("P"));
    EXPECT_FALSE(caixa10);
    EXPECT_TRUE(caixa1);
    EXPECT_EQ(oferecidas, QStringList{QStringLiteral("C4")}) << todos().toStdString();
    EXPECT_EQ(le(QStringLiteral("select string_agg(c.codigo_cota, ' ' order by c.codigo_cota) "
                                "from korva_ven.cota_venda_produto cp join korva_ven.cota_venda c "
                                "using (id_cota_venda) where cp.sequencial_produto = 1"))
                  .toString(),
              QStringLiteral("C1 C2 C4"));
}

// The history of 2001 in November: its own log, its product's log (by the
// product's code) and both auditing rows, split at the first ':' and '»',
// without the audit fields, newest first.
TEST_F(Comandos, HistoryChecksTheDatesAndJoinsTheFourSources) {
    QStringList linhas, soMaterial;
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().tabHistorico);
        detalhe().edtDataInicial->setText(QString());
        detalhe().B_Pesquisar->click();
        detalhe().edtDataInicial->setText(QStringLiteral("30/11/2026"));
        detalhe().edtDataFinal->setText(QStringLiteral("01/11/2026"));
        detalhe().B_Pesquisar->click();
        detalhe().edtDataInicial->setText(QStringLiteral("01/11/2026"));
        detalhe().edtDataFinal->setText(QStringLiteral("30/11/2026"));
        auto pesquisa = [&](QStringList& saida) {
            detalhe().B_Pesquisar->click();
            db::Query& h = *detalhe().Q_Historico;
            for (h.first(); !h.eof(); h.next())
                saida << QStringList{c(h, "TABELA").asString(), c(h, "CAMPO").asString(),
                                     c(h, "VALOR_ANTERIOR").asString(),
                                     c(h, "VALOR_NOVO").asString()}
                             .join(u'|');
        };
        pesquisa(linhas);
        detalhe().cbTabela->setCurrentText(QStringLiteral("MATERIAL"));
        pesquisa(soMaterial);
    });
    alteraItem(2001, QStringLiteral("P"));
    EXPECT_TRUE(mostrou(QStringLiteral("Informe uma data inicial e final.")));
    EXPECT_TRUE(mostrou(QStringLiteral("A data inicial não pode ser maior que a data final.")));
    const QStringList esperadas{
        QStringLiteral("PRODUTO|DESCRICAO_FATURAMENTO|PICANHA RESFRIADA|PICANHA BOVINA"),
        QStringLiteral("MATERIAL|OBSERVACAO|corte às 10:30|corte às 11:45 » revisado"),
        QStringLiteral("MATERIAL|LEAD_TIME|0|2"), QStringLiteral("PRODUTO|PESO_BRUTO|1,000|1,050")};
    EXPECT_EQ(linhas, esperadas);
    EXPECT_EQ(soMaterial, (QStringList{esperadas[1], esperadas[2]}));
}

} // namespace
