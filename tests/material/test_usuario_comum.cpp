// The item window as a plain suite login (member of korva_user only) that
// maintains the demo's groups: what it changes through the windows shows in
// the item's change history under its name, and a save that meets the item
// held by another session tells so in time and keeps what was typed.
#include "JanelasDoItem.h"

#include "db/Connection.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/SubLista.h"
#include "module/U_Datamodule_Library.h"
#include "product/U_Material_Detalhe_Produto.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::test;

namespace {

const QString EmUso =
    QStringLiteral("O registro está em uso por outro usuário. Tente novamente em instantes.");

class UsuarioComum : public JanelasDoItem {
protected:
    void SetUp() override {
        adminExec(QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'item_comum') "
            "THEN CREATE ROLE item_comum LOGIN; END IF; END $$"));
        adminExec(QStringLiteral("GRANT korva_user TO item_comum"));
        adminExec(QStringLiteral(
            "INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, "
            "manutencao) SELECT codigo_familia, codigo_grupo, 'ITEM_COMUM', 1 "
            "FROM korva_mat.grupo_usuario WHERE usuario = 'DEMO' AND manutencao = 1 "
            "ON CONFLICT DO NOTHING"));
        adminExec(QStringLiteral("INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) "
                                 "VALUES ('ITEM_COMUM', 1), ('ITEM_COMUM', 2) "
                                 "ON CONFLICT DO NOTHING"));
        JanelasDoItem::SetUp();
    }
    QString login() const override { return QStringLiteral("item_comum"); }

    // Replaces a bound edit's text by typing, as the user does.
    static void digita(QWidget* edit, const QString& texto) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texto);
    }
    // Waits for the server's clock to turn to the next second, so that the
    // next change is dated after the last one.
    void proximoSegundo() {
        const QString agora = le(QStringLiteral("SELECT localtimestamp(0)::text")).toString();
        while (le(QStringLiteral("SELECT localtimestamp(0)::text")).toString() == agora)
            QTest::qWait(50);
    }
};

// A rename of item 2002 and, a second later, a new weight of its product
// 2002, both typed in the windows: the history page lists the product's save
// first, then the item's (its name carried to the product too), each under
// the login's name.
TEST_F(UsuarioComum, ChangesMadeInTheWindowsShowInTheHistoryUnderTheLoginNewestFirst) {
    const QString nome = QStringLiteral("CONTRAFILÉ #1 RESFRIADO");
    em(&detalhe(), [&] {
        digita(detalhe().DBEditDesc, nome);
        detalhe().B_Grava->click();
    });
    alteraItem(2002, QStringLiteral("P"));
    ASSERT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 2002"))
                  .toString(),
              nome)
        << todos().toStdString();

    proximoSegundo();
    produto::TF_Material_Detalhe_Produto* janelaProduto = nullptr;
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet4);
        db::Query& p = *detalhe().Q_Produto;
        // The item's only product is the list's current row.
        ASSERT_EQ(p.recordCount(), 1);
        ASSERT_EQ(c(p, "CODIGO_PRODUTO").asString(), QStringLiteral("2002"));
        janelaProduto = detalhe().F_Material_Detalhe_Produto;
        em(janelaProduto, [&] {
            digita(janelaProduto->DBEditPesoBruto, QStringLiteral("2,5"));
            janelaProduto->B_Grava->click();
        });
        detalhe().SL_Produto->B_Modifica->click();
        detalhe().B_Sair->click();
    });
    alteraItem(2002, QStringLiteral("P"));
    ASSERT_EQ(le(QStringLiteral("select peso_bruto::text from korva_ven.produto "
                                "where sequencial_produto = 3"))
                  .toString(),
              QStringLiteral("2.500"))
        << todos().toStdString();

    QStringList linhas;
    em(&detalhe(), [&] {
        detalhe().PageControl1->setCurrentWidget(detalhe().tabHistorico);
        db::Query& h = *detalhe().Q_Historico;
        for (h.first(); !h.eof(); h.next())
            linhas << QStringList{c(h, "USUARIO").asString(), c(h, "TABELA").asString(),
                                  c(h, "CAMPO").asString(), c(h, "VALOR_ANTERIOR").asString(),
                                  c(h, "VALOR_NOVO").asString()}
                          .join(u'|');
    });
    alteraItem(2002, QStringLiteral("P"));
    // The product's save also stores the ICMS rate it shows as 0; the item's
    // save carried the new name to its product.
    const QString antigo = QStringLiteral("CONTRAFILÉ BOVINO RESFRIADO|");
    EXPECT_EQ(linhas,
              (QStringList{
                  QStringLiteral("ITEM_COMUM|PRODUTO|ALIQUOTA_ICMS||0,00"),
                  QStringLiteral("ITEM_COMUM|PRODUTO|PESO_BRUTO|1,050|2,500"),
                  QStringLiteral("ITEM_COMUM|MATERIAL|NOME|") + antigo + nome,
                  QStringLiteral("ITEM_COMUM|PRODUTO|DESCRICAO|") + antigo + nome,
                  QStringLiteral("ITEM_COMUM|PRODUTO|DESCRICAO_FATURAMENTO|") + antigo + nome,
              }))
        << todos().toStdString();
}

// Another session holds item 1001 (SELECT ... FOR UPDATE in an open
// transaction): "&Grava" waits the session's lock timeout, says the record is
// in use and keeps the window and what was typed; once the lock is gone,
// "&Grava" saves it, once.
TEST_F(UsuarioComum, SaveThatMeetsTheItemHeldElsewhereSaysSoAndSavesOnRetry) {
    db->setParams({QStringLiteral("LOCK TIMEOUT=1")});
    module::defineEsperaBloqueio(db->connection(), module::msEsperaBloqueio(*db));
    auto outra = connect();
    outra->begin();
    outra->exec(
        QStringLiteral("SELECT 1 FROM korva_mat.material WHERE codigo_material = 1001 FOR UPDATE"));

    const QString nome = QStringLiteral("PARAFUSO SEXTAVADO M8 EM ESPERA");
    qint64 espera = -1;
    bool abertaAposRecusa = false;
    QString digitadoAposRecusa, gravadoDuranteBloqueio;
    em(&detalhe(), [&] {
        digita(detalhe().DBEditDesc, nome);
        QElapsedTimer relogio;
        relogio.start();
        detalhe().B_Grava->click();
        espera = relogio.elapsed();
        abertaAposRecusa = detalhe().isVisible();
        digitadoAposRecusa = detalhe().DBEditDesc->text();
        gravadoDuranteBloqueio =
            le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1001"))
                .toString();
        outra->rollback();
        detalhe().B_Grava->click();
    });
    alteraItem(1001);

    EXPECT_TRUE(mostrou(EmUso)) << todos().toStdString();
    EXPECT_FALSE(todos().contains(QStringLiteral("conexão"), Qt::CaseInsensitive))
        << todos().toStdString();
    EXPECT_GE(espera, 900);
    EXPECT_LT(espera, 5000);
    EXPECT_TRUE(abertaAposRecusa);
    EXPECT_EQ(digitadoAposRecusa, nome);
    EXPECT_EQ(gravadoDuranteBloqueio, QStringLiteral("PARAFUSO SEXTAVADO M8 X 30 ZINCADO"));
    EXPECT_FALSE(detalhe().isVisible());
    EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1001"))
                  .toString(),
              nome);
    EXPECT_EQ(le(QStringLiteral("select count(*) from morvelan$aud.log_auditoria "
                                "where chave = '1001' and valores1 like 'NOME:%' "
                                "or chave = '1001' and valores1 like '%#NOME:%'"))
                  .toInt(),
              1);
}

} // namespace
