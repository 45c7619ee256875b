// The copy of an item: what each mode and source writes, the product chosen
// among several, the webhook to a peer on 127.0.0.1, and the refusals and
// failures that must leave nothing behind.
#include "MaterialTeste.h"

#include "../integration/IntegracaoTeste.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "integration/WebhooksApiConn.h"
#include "material/U_Copiar_Materiais.h"
#include "support/Pessoa.h"
#include "support/ProxyPostgres.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;
using material::TF_Copiar_Materiais;

namespace {

// Item 7001 ('P') has two products: 7001 with every list and 7002, the
// principal, with a composition only. Item 7100 ('M') has one product. Item
// 7200's product 7200 points at the inactive layout 2. Products whose type is
// not 'P' are not offered in mode "Produto", so these have no type.
const char* const Fixture = R"(
INSERT INTO korva_mat.material
SELECT (jsonb_populate_record(m, to_jsonb(c))).*
  FROM korva_mat.material m,
       (VALUES (7001, 'ITEM DE DOIS PRODUTOS', 'P', NULL::numeric),
               (7100, 'MATERIAL COM PRODUTO', 'M', NULL),
               (7200, 'ITEM DE LAYOUT INATIVO', 'P', 2)) c (codigo_material, nome, tipo_material, id_layout_exp)
 WHERE m.codigo_material = 2002;
INSERT INTO korva_ven.produto
SELECT (jsonb_populate_record(p, to_jsonb(c))).*
  FROM korva_ven.produto p,
       (VALUES (7001, '7001', 7001, '7001', 'PRODUTO ESCOLHIDO', 0, NULL),
               (7002, '7002', 7001, '7002', 'PRODUTO PRINCIPAL', 1, NULL),
               (7100, '7100', 7100, '7100', 'PRODUTO DO MATERIAL', 1, NULL),
               (7200, '7200', 7200, '7200', 'PRODUTO DE LAYOUT INATIVO', 1, NULL))
       c (sequencial_produto, codigo_produto, codigo_material, codigo_barra, descricao, principal, tipo)
 WHERE p.sequencial_produto = 3;
INSERT INTO korva_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao)
VALUES (7001, 'UN', 4), (7001, 'CX', 0.1), (1001, 'CX', 0.01);
INSERT INTO korva_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida)
VALUES (3, 7001, 'KG'), (3, 7100, 'KG');
INSERT INTO korva_mat.observacao_material (codigo_material, observacao)
VALUES (7001, 'NOTA DO ITEM'), (7100, 'NOTA DO MATERIAL');
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_componente, quantidade)
VALUES (7001, 1, 2), (7002, 1, 5), (7100, 1, 1);
INSERT INTO korva_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)
VALUES (7001, 1), (7100, 1);
INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido) VALUES (7001, 3);
INSERT INTO korva_ven.produto_pcp (id_idioma, sequencial_produto, descricao) VALUES (2, 7001, 'CHOSEN');
INSERT INTO korva_ven.composicao_certificado (sequencial_produto, descricao, quantidade, percentual)
VALUES (7001, 'CARNE BOVINA', 1, 100);
INSERT INTO korva_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade)
VALUES (7001, 1, 'PROTEÍNAS', '20 g'), (7001, 2, 'GORDURAS', '9 g');
INSERT INTO korva_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)
VALUES (7001, 4);
INSERT INTO korva_ven.cota_venda_produto (id_cota_venda, sequencial_produto) VALUES (1, 7001);
)";

// The thirteen tables the copy writes, with the column that ties a row to its
// item or product.
struct Tabela {
    // dono is the column that ties a row to its owner; doProduto says whether that column holds a
    // product's sequence rather than an item's code.
    const char* nome;
    const char* dono;
    bool doProduto;
};
// The order fixes the positions in contagens(), whose lists are compared element by element. The
// product table is tied by codigo_material, so it counts under the item.
const Tabela Tabelas[] = {
    {"korva_mat.material", "codigo_material", false},
    {"korva_mat.unidade_equivalente", "codigo_material", false},
    {"korva_mat.estoque", "codigo_material", false},
    {"korva_mat.observacao_material", "codigo_material", false},
    {"korva_ven.produto", "codigo_material", false},
    {"korva_ven.composicao", "sequencial_produto", true},
    {"korva_ven.composicao_rastreabilidade", "sequencial_produto", true},
    {"korva_ven.grupo_produto", "sequencial_produto", true},
    {"korva_ven.produto_pcp", "sequencial_produto", true},
    {"korva_ven.composicao_certificado", "sequencial_produto", true},
    {"korva_ven.tabela_nutricional", "sequencial_produto", true},
    {"korva_ven.produto_similar_pallet", "sequencial_produto", true},
    {"korva_ven.cota_venda_produto", "sequencial_produto", true},
};

// The suite writes the integration config, starts the local server, sets up the integration's
// connections and loads the fixture once; each test then points the integration at the server and
// starts with no pending requests.
class Copia : public MaterialTeste {
protected:
    static void SetUpTestSuite() {
        pasta = std::make_unique<QTemporaryDir>();
        // Requests to the local server then bypass any proxy set in the environment.
        qputenv("no_proxy", "*");
        const QString arquivo = pasta->filePath(QStringLiteral("integracao.ini"));
        // The integration reads its credentials and HTTP timeouts from this file.
        qputenv("SUPRIMENTOS_INTEGRACAO_CONF", arquivo.toUtf8());
        QFile f(arquivo);
        // In a static function, a failed ASSERT returns from it alone.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MorvelanWebhooks]\nusuario=integrador\nsenha=\"segredo\"\n"
                "[http]\ntimeout_conexao=2\ntimeout_total=2\n");
        f.close();
        // The file holds credentials, so only its owner can read it.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        servidor = std::make_unique<ServidorTeste>();
        // Connections the integration opens get the session parameters and company 1 before use.
        integration::definePreparacaoConexao([](db::Connection& conexao) {
            conexao.exec(QStringLiteral("SELECT korva.set_nls_parameters()"));
            conexao.exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(1)"));
        });
        // One statement per call.
        for (const QString& sql : QString::fromUtf8(Fixture).split(u';', Qt::SkipEmptyParts))
            if (!sql.trimmed().isEmpty()) adminExec(sql);
    }
    static void TearDownTestSuite() {
        // The connection preparation is cleared first; the server and the folder are released
        // before the base teardown.
        integration::definePreparacaoConexao({});
        servidor.reset();
        pasta.reset();
        MaterialTeste::TearDownTestSuite();
    }
    // The service is reset because a test may point it elsewhere. The requests are fetched and
    // dropped so that each test counts only what it sends itself.
    void SetUp() override {
        MaterialTeste::SetUp();
        aponta(QStringLiteral("produtos"));
        servidor->requisicoes();
    }
    static void aponta(const QString& servico) {
        // usuario is cleared on the API row; the webhook case passes "erro" as the service and
        // expects the destination's refusal.
        adminExec(QStringLiteral("UPDATE korva_mat.integracao_api SET url = '%1', usuario = NULL "
                                 "WHERE nome = 'MorvelanWebhooks'")
                      .arg(servidor->urlHttp()));
        adminExec(QStringLiteral("UPDATE korva_mat.integracao_recurso SET stored_procedure = '%1' "
                                 "WHERE nome_recurso = 'Produtos'")
                      .arg(servico));
    }

    // The boxes shown while `acao` runs, each answered with OK.
    QList<ui::Mensagem> vistas;
    // Only boxes shown while acao runs are answered, each with OK; vistas is replaced on every
    // call.
    void responde(const std::function<void()>& acao) {
        ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Ok; });
        acao();
        vistas = ui::mensagensExibidas();
    }
    QStringList textos() const {
        QStringList out;
        for (const ui::Mensagem& m : vistas)
            out << m.texto;
        return out;
    }

    // Processing events after show lets the window finish opening before the test types into it.
    std::unique_ptr<TF_Copiar_Materiais> abre(const QString& modo) {
        auto janela = std::make_unique<TF_Copiar_Materiais>(*db, modo);
        janela->show();
        QApplication::processEvents();
        return janela;
    }
    // Types the source and leaves it, as the user would.
    static void digitaOrigem(TF_Copiar_Materiais& j, const QString& origem) {
        // The exit handler runs after the text is set, as it would when the field loses focus.
        j.edt_CodigoOrigem->setText(origem);
        ui::guard([&] { j.edt_CodigoOrigemExit(); });
    }
    // The focus comes from the source, whose exit runs.
    static void digitaNovo(TF_Copiar_Materiais& j, const QString& novo) {
        j.edt_NovoCodigo->setFocus();
        j.edt_NovoCodigo->setText(novo);
        ui::guard([&] { j.edt_NovoCodigoExit(); });
    }
    static void ok(TF_Copiar_Materiais& j) {
        // SpeedButton2 is the window's confirm button.
        ui::guard([&] { j.SpeedButton2Click(); });
    }

    // Rows of every table, to see that a failure left nothing.
    QList<int> contagens() {
        // Whole tables rather than one owner's rows, so a stray row written under any code shows
        // up.
        QList<int> out;
        for (const Tabela& t : Tabelas)
            out << le(QStringLiteral("select count(*) from %1").arg(QLatin1String(t.nome))).toInt();
        return out;
    }
    int linhas(const Tabela& t, const QVariant& dono) {
        // A null owner stands for a source with no product, and counts as 0 without a query.
        if (dono.isNull()) return 0;
        return le(QStringLiteral("select count(*) from %1 where %2 = %3")
                      .arg(QLatin1String(t.nome), QLatin1String(t.dono), dono.toString()))
            .toInt();
    }
    QVariant produtoDoItem(int item) {
        // The lowest sequence when an item has several products; null when it has none.
        return le(QStringLiteral("select min(sequencial_produto) from korva_ven.produto "
                                 "where codigo_material = %1")
                      .arg(item));
    }

    static std::unique_ptr<QTemporaryDir> pasta;
    static std::unique_ptr<ServidorTeste> servidor;
};

std::unique_ptr<QTemporaryDir> Copia::pasta;
std::unique_ptr<ServidorTeste> Copia::servidor;

// Each mode with a source with or without a product: the item and every list
// of the source (and of the product taken) under the new code, with keys of
// their own; the product with the new code as code and barcode; one insert
// announced, except for a service.
// The copy's COMMIT whose answer the link lost: the user reconnects, the
// server's record says the copy was kept, and nothing is copied twice; a
// COMMIT that never reached the server is copied once on the new session.
TEST_F(Copia, ALostCommitIsLookedUpAndNeverCopiedTwice) {
    // mantida says whether the COMMIT reached the server, so that the copy must be found already
    // kept.
    const struct {
        const char* nome;
        test::ProxyPostgres::Corte corte;
        bool mantida;
    } casos[] = {{"answer lost", test::ProxyPostgres::Corte::DepoisDoCommit, true},
                 {"never arrived", test::ProxyPostgres::Corte::AntesDoCommit, false}};
    // The announcement's log has a connection of its own, whose COMMIT the
    // relay would cut first: the integration is off here.
    adminExec(QStringLiteral(
        "UPDATE korva_mat.integracao_api SET url = NULL WHERE nome = 'MorvelanWebhooks'"));
    // A new relay and session per case, opened as an ordinary user.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        test::ProxyPostgres proxy;
        db::Database sessao;
        sessao.attach(db::Connection::open(proxy.conninfo(test::usuarioComum())));
        // This session does not go through the integration's connection setup, so the company is
        // set here.
        sessao.connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        TF_Copiar_Materiais janela(sessao, QStringLiteral("Material"));
        janela.show();
        QApplication::processEvents();
        // Counts the items bearing 1001's name; the copy must raise this by exactly one in either
        // case.
        const int antes = le(QStringLiteral("select count(*) from korva_mat.material "
                                            "where nome = 'PARAFUSO SEXTAVADO M8 X 30 ZINCADO'"))
                              .toInt();
        test::Pessoa pessoa;
        pessoa.padrao = QMB::Ok;
        // Retry on the lost-connection box is the user reconnecting; every other box gets Ok.
        pessoa.responde(QStringLiteral("A conexão com o servidor foi perdida"), QMB::Retry);
        test::Pessoa::digita(&janela, QStringLiteral("edt_CodigoOrigem"), QStringLiteral("1001"));
        test::Pessoa::tecla(&janela, QKeyCombination(Qt::Key_Tab));
        // Armed after the source is typed, so statements run while the source is left are not the
        // ones cut.
        proxy.cortaProximoCommit(caso.corte);
        test::Pessoa::clica(&janela, QStringLiteral("SpeedButton2"));
        EXPECT_TRUE(proxy.cortou());
        EXPECT_TRUE(pessoa.viu(QStringLiteral("A conexão com o servidor foi perdida")))
            << pessoa.vistas.join(u'|').toStdString();
        // Shown only when the server's record says the copy was committed before the link dropped.
        EXPECT_EQ(pessoa.viu(QStringLiteral("já havia sido concluída")), caso.mantida)
            << pessoa.vistas.join(u'|').toStdString();
        EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.material "
                                    "where nome = 'PARAFUSO SEXTAVADO M8 X 30 ZINCADO'"))
                      .toInt(),
                  antes + 1);
    }
}

TEST_F(Copia, EachModeCopiesTheItemItsListsAndTheProductTaken) {
    // origem is the code typed, itemOrigem the item it belongs to, produtoOrigem the product
    // copied, and anuncios the webhook requests expected.
    struct Caso {
        const char* modo;
        int origem;
        int itemOrigem;
        int produtoOrigem; // 0: no product
        const char* descricaoProduto;
        int anuncios;
        const char* sucesso;
    };
    // Typing 7002 copies item 7001 with product 7002, so only 7002's single composition row
    // follows it, while 7001 brings its every list.
    const Caso casos[] = {
        {"Material", 1001, 1001, 0, nullptr, 1, "Novo Material cadastrado."},
        {"Material", 7100, 7100, 7100, "PRODUTO DO MATERIAL", 1, "Novo Material cadastrado."},
        {"Serviço", 3001, 3001, 0, nullptr, 0, "Novo Serviço cadastrado."},
        // The code chosen, not the principal 7002.
        {"Produto", 7001, 7001, 7001, "PRODUTO ESCOLHIDO", 1, "Novo Produto cadastrado."},
        {"Produto", 7002, 7001, 7002, "PRODUTO PRINCIPAL", 1, "Novo Produto cadastrado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(QString::fromUtf8(c.modo)).arg(c.origem).toStdString());
        auto j = abre(QString::fromUtf8(c.modo));
        responde([&] {
            digitaOrigem(*j, QString::number(c.origem));
            ok(*j);
        });
        // After a copy, the window leaves the new code in this field.
        const int novo = j->edt_NovoCodigo->text().toInt();
        ASSERT_GT(novo, 0);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Operação concluída com sucesso! \n") +
                                        QString::fromUtf8(c.sucesso)});
        EXPECT_EQ(
            le(QStringLiteral("select nome from korva_mat.material where codigo_material = %1")
                   .arg(novo)),
            le(QStringLiteral("select nome from korva_mat.material where codigo_material = %1")
                   .arg(c.itemOrigem)));

        const QVariant produtoNovo = produtoDoItem(novo);
        for (const Tabela& t : Tabelas) {
            SCOPED_TRACE(t.nome);
            // Product lists expect the source product's row count, or 0 when there is none; the
            // product table expects one row per copied product; item lists expect the source
            // item's count. For product 7001, tabela_nutricional must show 2 rows under the new
            // product.
            const int esperadas =
                t.doProduto ? linhas(t, c.produtoOrigem ? QVariant(c.produtoOrigem) : QVariant())
                : QLatin1String(t.nome) == QLatin1String("korva_ven.produto")
                    ? (c.produtoOrigem ? 1 : 0)
                    : linhas(t, c.itemOrigem);
            EXPECT_EQ(linhas(t, t.doProduto ? produtoNovo : QVariant(novo)), esperadas);
        }
        if (c.produtoOrigem) {
            // The new product's code and barcode are both the new item's code.
            EXPECT_EQ(
                le(QStringLiteral("select descricao || '|' || codigo_produto || '|' || "
                                  "codigo_barra from korva_ven.produto where "
                                  "codigo_material = %1")
                       .arg(novo))
                    .toString(),
                QStringLiteral("%1|%2|%2").arg(QString::fromUtf8(c.descricaoProduto)).arg(novo));
        }
        const QList<QJsonObject> recebidas = servidor->requisicoes();
        // A service copy sends nothing, and the others send exactly one request.
        ASSERT_EQ(recebidas.size(), c.anuncios);
        if (c.anuncios) {
            const QString corpo = recebidas[0][QStringLiteral("body")].toString();
            EXPECT_TRUE(corpo.contains(QStringLiteral("\"insert\""))) << corpo.toStdString();
            // The new code must appear as a bare number followed by a comma, not as a quoted
            // string.
            EXPECT_TRUE(corpo.contains(QStringLiteral("\"codigo_produto\":%1,").arg(novo)))
                << corpo.toStdString();
        }
        // After a success, the window stays open ready to propose a code for another copy.
        EXPECT_TRUE(j->geraNumero);
        EXPECT_TRUE(j->isVisible());
    }
}

// A refused announcement, an inactive layout and a new code already in use
// each leave every table as it was.
TEST_F(Copia, FailuresLeaveNothingWritten) {
    struct Caso {
        const char* nome;
        const char* modo;
        int origem;
        // servico picks the resource service per case, and mensagem is the box that must be among
        // those shown.
        int novo; // 0: the one proposed
        const char* servico;
        QString mensagem;
    };
    const Caso casos[] = {
        {"webhook", "Produto", 7001, 0, "erro",
         QStringLiteral("Problemas ao Copiar Produto\nErro ao comunicar com o WebHooks \n"
                        "Código recusado pelo destino")},
        {"layout", "Produto", 7200, 0, "produtos",
         QStringLiteral("Problemas ao Copiar Produto\nATENÇÃO: O Layout (2) parametrizado nos "
                        "Parâmetros Materiais, encontra-se \"Inativo\", alterar o Layout no "
                        "cadastro de Parâmetros! ")},
        {"codigo existente", "Material", 1001, 1002, "produtos",
         QStringLiteral("Código digitado já existe.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set per case; SetUp restores "produtos" for the next test.
        aponta(QString::fromLatin1(c.servico));
        // Taken before the window opens, so anything written from opening to failing shows up.
        const QList<int> antes = contagens();
        auto j = abre(QString::fromUtf8(c.modo));
        responde([&] {
            digitaOrigem(*j, QString::number(c.origem));
            if (c.novo) digitaNovo(*j, QString::number(c.novo));
            ok(*j);
        });
        EXPECT_TRUE(textos().contains(c.mensagem)) << textos().join(u'|').toStdString();
        EXPECT_EQ(contagens(), antes);
        // After a failure, geraNumero stays false, unlike after the successes in the test above.
        EXPECT_FALSE(j->geraNumero);
    }
}

// Refusals before anything is written: no source, an unknown source (cleared
// on leaving it), a product code in mode "Material", no new code.
TEST_F(Copia, RefusalsShowTheirBoxes) {
    struct Caso {
        const char* modo;
        const char* origem;
        const char* novo; // nullptr: the one proposed
        QStringList mensagens;
        // origemDepois is the source field's text afterwards; an unknown source is replaced by
        // "0".
        const char* origemDepois;
    };
    // In mode "Produto", 1001 is refused because it is an item code, not a product of type 'P';
    // the last case empties the proposed new code.
    const Caso casos[] = {
        {"Serviço",
         "",
         nullptr,
         {QStringLiteral("Operação não realizada!\nCadastro de origem deve ser informado.")},
         ""},
        {"Material",
         "999999",
         nullptr,
         {QStringLiteral("Material não cadastrado."),
          QStringLiteral("Operação não realizada!\nCadastro de origem deve ser informado.")},
         "0"},
        {"Produto",
         "1001",
         nullptr,
         {QStringLiteral("Produto não cadastrado."),
          QStringLiteral("Operação não realizada!\nCadastro de origem deve ser informado.")},
         "0"},
        {"Material",
         "1001",
         "",
         {QStringLiteral("Operação não realizada!\nNovo código deve ser informado.")},
         "1001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 [%2]").arg(QString::fromUtf8(c.modo), c.origem).toStdString());
        const QList<int> antes = contagens();
        auto j = abre(QString::fromUtf8(c.modo));
        responde([&] {
            digitaOrigem(*j, QString::fromLatin1(c.origem));
            if (c.novo) digitaNovo(*j, QString::fromLatin1(c.novo));
            ok(*j);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(j->edt_CodigoOrigem->text(), QString::fromLatin1(c.origemDepois));
        EXPECT_EQ(contagens(), antes);
    }
}

// The draw skips a code typed by hand earlier that the sequence reaches, and
// after a copy leaving the source proposes another fresh code.
TEST_F(Copia, DrawSkipsACodeTypedByHand) {
    auto j = abre(QStringLiteral("Material"));
    // Leaving a valid source draws a new code and proposes it.
    responde([&] { digitaOrigem(*j, QStringLiteral("1001")); });
    const int proposto = j->edt_NovoCodigo->text().toInt();
    ASSERT_GT(proposto, 0);
    // Leaving the source again keeps a code the user typed.
    responde([&] {
        // The next code the sequence would give is typed by hand, then the source is changed.
        digitaNovo(*j, QStringLiteral("%1").arg(proposto + 1));
        digitaOrigem(*j, QStringLiteral("1002"));
    });
    EXPECT_EQ(j->edt_NovoCodigo->text().toInt(), proposto + 1);
    EXPECT_EQ(j->txt_DescricaoOrigem->text(), QStringLiteral("PARAFUSO ALLEN M6 X 20 INOX"));
    // The copy takes the code typed by hand, proposto + 1.
    responde([&] { ok(*j); });
    ASSERT_EQ(
        le(QStringLiteral("select count(*) from korva_mat.material where codigo_material = %1")
               .arg(proposto + 1))
            .toInt(),
        1)
        << textos().join(u'|').toStdString();
    // The draw now reaches proposto + 1, finds it taken and proposes proposto + 2.
    responde([&] { digitaOrigem(*j, QStringLiteral("1002")); });
    EXPECT_EQ(j->edt_NovoCodigo->text().toInt(), proposto + 2);
    // The window keeps the drawn value as a double.
    EXPECT_EQ(j->vSQ_Material, static_cast<double>(proposto + 2));
}

// The search offers the items of the mode's kind, or in mode "Produto" the
// products of type 'P' (never the family's 'U' products nor items); the code
// chosen is checked on leaving, which proposes a new code.
TEST_F(Copia, SearchOffersTheModesSourcesAndChecksTheOneChosen) {
    struct Caso {
        const char* modo;
        QStringList oferecidos;
        QStringList ausentes;
        const char* escolhido;
        const char* descricao;
    };
    const Caso casos[] = {
        {"Material",
         {QStringLiteral("1001"), QStringLiteral("7100")},
         {QStringLiteral("3001"), QStringLiteral("2001"), QStringLiteral("7001")},
         "7100",
         "MATERIAL COM PRODUTO"},
        {"Serviço",
         {QStringLiteral("3001"), QStringLiteral("3005")},
         {QStringLiteral("1001"), QStringLiteral("7100")},
         "3002",
         "CALIBRAÇÃO DE BALANÇAS"},
        {"Produto",
         {QStringLiteral("7001"), QStringLiteral("7002")},
         {QStringLiteral("2001"), QStringLiteral("2001-2"), QStringLiteral("1001")},
         "7002",
         "PRODUTO PRINCIPAL"},
    };
    // The copy window reaches the search through this global, which is cleared at the end so that
    // no later test sees this local object.
    ui::TF_PesquisaGlobal5 pesquisa(*db);
    ui::F_PesquisaGlobal5 = &pesquisa;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        auto j = abre(QString::fromUtf8(c.modo));
        QStringList listados;
        {
            // For the search window, every row is fetched, the first column is collected, and the
            // cursor is moved to the chosen code before OK accepts it; other boxes just get OK.
            ui::EscopoRespondedor r([&](ui::Mensagem& m) {
                if (m.tipo != ui::Mensagem::Tipo::Janela) return QMB::Ok;
                pesquisa.Query->fetchAll();
                for (int i = 0; i < pesquisa.Query->fetchedCount(); ++i)
                    listados << pesquisa.Query->valueAt(i, 0).toString();
                pesquisa.Query->locate({QStringLiteral("Código")},
                                       {QString::fromLatin1(c.escolhido)});
                return QMB::Ok;
            });
            ui::guard([&] { j->b_CodigoOrigemClick(); });
        }
        for (const QString& codigo : c.oferecidos)
            EXPECT_TRUE(listados.contains(codigo)) << codigo.toStdString();
        for (const QString& codigo : c.ausentes)
            EXPECT_FALSE(listados.contains(codigo)) << codigo.toStdString();
        // The choice is checked on leaving, which fills the description and proposes a new code.
        EXPECT_EQ(j->edt_CodigoOrigem->text(), QString::fromLatin1(c.escolhido));
        EXPECT_EQ(j->txt_DescricaoOrigem->text(), QString::fromUtf8(c.descricao));
        EXPECT_GT(j->edt_NovoCodigo->text().toInt(), 0);
    }
    ui::F_PesquisaGlobal5 = nullptr;
}

TEST_F(Copia, AnEmptyModeIsRefused) {
    // The constructor must throw; reaching FAIL means a window was built without a mode.
    try {
        TF_Copiar_Materiais j(*db, QString());
        FAIL() << "created without a mode";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
    }
}

// "&Copiar" opens the window in the mode of the kind chosen; without the
// insert right it is disabled and opens nothing.
TEST_F(Copia, ListOpensTheCopyInTheChosenModeOnlyWithTheInsertRight) {
    struct Caso {
        const char* tipo;
        // semInclusao is written as no_insert for the user DEMO, and titulo is empty when no
        // window may open.
        int semInclusao;
        QString titulo;
    };
    const Caso casos[] = {{"M", 0, QStringLiteral("Copiar Material")},
                          {"P", 0, QStringLiteral("Copiar Produto")},
                          {"S", 0, QStringLiteral("Copiar Serviço")},
                          {"M", 1, QString()}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Deleted first so each case leaves exactly one restriction row.
        adminExec(QStringLiteral("DELETE FROM korva.restricao_usuario WHERE usuario = 'DEMO'"));
        adminExec(QStringLiteral("INSERT INTO korva.restricao_usuario (usuario, no_insert, "
                                 "no_update, no_delete) VALUES ('DEMO', %1, 0, 0)")
                      .arg(c.semInclusao));
        // The list is reopened so that it reads this case's restriction.
        abreLista();
        lista().escolheTipo(QString::fromLatin1(c.tipo));
        EXPECT_EQ(lista().SpeedButton1->isEnabled(), c.semInclusao == 0);
        QStringList titulos;
        {
            // Windows opened by the button are recorded by title and cancelled unshown.
            ui::EscopoRespondedor r([&](ui::Mensagem& m) {
                if (m.janela) titulos << m.janela->windowTitle();
                return QMB::Cancel;
            });
            // The handler is called directly, so the case without the right also shows that the
            // handler itself opens nothing.
            ui::guard([&] { lista().SpeedButton1Click(); });
        }
        EXPECT_EQ(titulos, c.titulo.isEmpty() ? QStringList() : QStringList{c.titulo});
        // The list is closed so the next case reopens it under its own restriction.
        lista_.reset();
    }
    // Later tests run with no restriction for DEMO.
    adminExec(QStringLiteral("DELETE FROM korva.restricao_usuario WHERE usuario = 'DEMO'"));
}

} // namespace
