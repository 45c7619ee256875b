// The item's webhook sent from the item window's save to a peer on
// 127.0.0.1: what each save sends, and a refusing peer undoing the save.
#include "MaterialTeste.h"

#include "../integration/IntegracaoTeste.h"
#include "db/Connection.h"
#include "framework/Mensagens.h"
#include "integration/WebhooksApiConn.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// One temporary folder, holding the integration config, and one local test server exist for the
// whole suite, from SetUpTestSuite to TearDownTestSuite. Each test repoints the webhook rows and
// collects pending requests before the list opens.
class Webhook : public MaterialTeste {
protected:
    static void SetUpTestSuite() {
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("no_proxy", "*");
        const QString arquivo = pasta->filePath(QStringLiteral("integracao.ini"));
        // The config path is passed by environment variable, so it must be set before the
        // integration settings are read.
        qputenv("SUPRIMENTOS_INTEGRACAO_CONF", arquivo.toUtf8());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Short connection and total timeouts keep a failing exchange from stalling a test.
        f.write("[MorvelanWebhooks]\nusuario=integrador\nsenha=\"segredo\"\n"
                "[http]\ntimeout_conexao=2\ntimeout_total=2\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        servidor = std::make_unique<ServidorTeste>();
        // The integration connection is set up as the module sets up its own.
        integration::definePreparacaoConexao([](db::Connection& conexao) {
            conexao.exec(QStringLiteral("SELECT korva.set_nls_parameters()"));
            conexao.exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(1)"));
        });
    }
    // The connection hook is cleared before the server and folder are destroyed, and the base
    // suite teardown runs last.
    static void TearDownTestSuite() {
        integration::definePreparacaoConexao({});
        servidor.reset();
        pasta.reset();
        MaterialTeste::TearDownTestSuite();
    }
    void SetUp() override {
        MaterialTeste::SetUp();
        aponta(QStringLiteral("produtos"));
        // The result is dropped; this call is here only to collect whatever requests arrived
        // before this test.
        servidor->requisicoes();
        abreLista();
    }
    // The rows are pointed at the test server with no user, and the 'Produtos' resource is given
    // servico. "produtos" is used for normal saves and "erro" for the refusing-peer test.
    static void aponta(const QString& servico) {
        adminExec(QStringLiteral("UPDATE korva_mat.integracao_api SET url = '%1', usuario = NULL "
                                 "WHERE nome = 'MorvelanWebhooks'")
                      .arg(servidor->urlHttp()));
        adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso SET stored_procedure = '%1' "
                                 "WHERE nome_recurso = 'Produtos'")
                      .arg(servico));
    }

    // f reads and writes fields of q() by name; the detail-window tests set their values through
    // it.
    db::Field& f(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }

    // noDetalhe is what runs while the detail window is shown. Each test assigns it before the
    // action that opens the window.
    std::function<void()> noDetalhe;
    QStringList vistos;
    void executa(const std::function<void()>& abre) {
        // Every message text is recorded in vistos. When the message is the detail window itself,
        // events are flushed, noDetalhe runs, and Sair closes the window if it is still visible.
        // Other windows get Cancel, and plain messages get No when No is offered, otherwise Ok.
        ui::EscopoRespondedor r([this](ui::Mensagem& m) {
            vistos << m.texto;
            if (m.janela == &detalhe()) {
                QApplication::processEvents();
                if (noDetalhe) noDetalhe();
                if (detalhe().isVisible()) detalhe().B_Sair->click();
                return QMB::Cancel;
            }
            if (m.janela) return QMB::Cancel;
            return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
        });
        abre();
    }
    void altera(int codigo) {
        lista().escolheTipo(QStringLiteral("M"));
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        executa([this] { lista().B_Altera->click(); });
    }
    // operacao returns the text between the seventh and eighth double quote of the body. In
    // {"k":"v","op":"update"} the sections are {, k, :, v, the comma, op, :, update, so section 7
    // is "update". This depends on the body's key order.
    static QString operacao(const QJsonObject& requisicao) {
        return requisicao[QStringLiteral("body")].toString().section(u'"', 7, 7);
    }

    static std::unique_ptr<QTemporaryDir> pasta;
    static std::unique_ptr<ServidorTeste> servidor;
};

std::unique_ptr<QTemporaryDir> Webhook::pasta;
std::unique_ptr<ServidorTeste> Webhook::servidor;

// A changed name is announced as an update; a field the document does not
// carry sends nothing.
TEST_F(Webhook, ChangedNameSendsAnUpdateAnotherFieldNothing) {
    struct Caso {
        const char* campo;
        QVariant valor;
        int requisicoes;
    };
    const Caso casos[] = {{"NOME", QStringLiteral("PARAFUSO SEXTAVADO M8 X 35"), 1},
                          {"LEAD_TIME", 12, 0}};
    // Both cases reuse item 1001 in sequence; the second shows that a save changing only LEAD_TIME
    // sends no request.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        noDetalhe = [&] {
            f(c.campo).setValue(c.valor);
            detalhe().B_Grava->click();
        };
        altera(1001);
        const QList<QJsonObject> recebidas = servidor->requisicoes();
        // On failure, vistos is printed so the messages the save raised are visible.
        ASSERT_EQ(recebidas.size(), c.requisicoes) << vistos.join(u'|').toStdString();
        if (c.requisicoes) {
            EXPECT_EQ(operacao(recebidas[0]), QStringLiteral("update"));
            EXPECT_TRUE(recebidas[0][QStringLiteral("body")].toString().contains(
                QStringLiteral("\"nome\":\"PARAFUSO SEXTAVADO M8 X 35\"")));
        }
    }
}

// A new product item is announced as an insert by its first save (entering
// "Compra" saves it).
TEST_F(Webhook, NewProductItemSendsAnInsert) {
    int codigo = 0;
    noDetalhe = [&] {
        // The code is read before any field is set. The insert body must carry it as
        // codigo_produto followed by a comma, so a longer number with the same leading digits does
        // not match.
        codigo = f("CODIGO_MATERIAL").asInteger();
        f("NOME").setValue(QStringLiteral("FRALDINHA BOVINA"));
        f("CODIGO_FAMILIA").setValue(3);
        f("CODIGO_GRUPO").setValue(1);
        f("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("KG"));
        f("CODIGO_ALMOXARIFADO").setValue(3);
        f("PESO_LIQUIDO").setValue(1);
        f("PESO_BRUTO").setValue(1.05);
        f("CODIGO_TIPO_EFD").setValue(QStringLiteral("04"));
        f("ID_TIPO_ITEM_EFD").setValue(5);
        f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("103"));
        f("CODIGO_NCM").setValue(QStringLiteral("02013000"));
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet5);
    };
    lista().escolheTipo(QStringLiteral("P"));
    executa([this] { lista().B_Novo->click(); });
    const QList<QJsonObject> recebidas = servidor->requisicoes();
    ASSERT_EQ(recebidas.size(), 1) << vistos.join(u'|').toStdString();
    EXPECT_EQ(operacao(recebidas[0]), QStringLiteral("insert"));
    const QString corpo = recebidas[0][QStringLiteral("body")].toString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("\"codigo_produto\":%1,").arg(codigo)))
        << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("\"tipo\":\"P\""))) << corpo.toStdString();
}

// A peer that refuses: the save fails with the peer's message, nothing of it
// is written, the window stays in edit, the exchange stays in the log and the
// next save announces again.
TEST_F(Webhook, RefusingPeerLeavesNothingWrittenAndTheWindowInEdit) {
    aponta(QStringLiteral("erro"));
    // The log count is taken first. The final check then proves that a new exchange for key '1002'
    // was logged even though the save was undone.
    const int logAntes =
        le(QStringLiteral("select count(*) from korva_mat.integracao_log where chave = '1002'"))
            .toInt();
    bool aberta = false;
    db::DataSetState estado{};
    QString envia;
    noDetalhe = [&] {
        f("NOME").setValue(QStringLiteral("PARAFUSO RECUSADO"));
        detalhe().B_Grava->click();
        // The window's visibility, the query state and the flag are captured inside noDetalhe,
        // before the responder closes the window with Sair.
        aberta = detalhe().isVisible();
        estado = q().state();
        // EnviaWebHooks must still be 'S' after the refusal, which is why the next save announces
        // again.
        envia = lista().Estado.EnviaWebHooks;
    };
    altera(1002);
    EXPECT_TRUE(vistos.contains(
        QStringLiteral("Erro ao comunicar com o WebHooks Código recusado pelo destino")))
        << vistos.join(u'|').toStdString();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(estado, db::DataSetState::Edit);
    EXPECT_EQ(envia, QStringLiteral("S"));
    EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1002"))
                  .toString(),
              QStringLiteral("PARAFUSO ALLEN M6 X 20 INOX"));
    EXPECT_GT(
        le(QStringLiteral("select count(*) from korva_mat.integracao_log where chave = '1002'"))
            .toInt(),
        logAntes);
}

} // namespace
