// The small code registries (units, brands, identifications, packings and
// preservation types), driven through their real list and record windows on
// the demo registry.
#include "app/Library.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/DBListas.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "module/U_Erro.h"
#include "registries/U_Embalagem.h"
#include "registries/U_Embalagem_Detalhe.h"
#include "registries/U_Identificacao.h"
#include "registries/U_Identificacao_Detalhe.h"
#include "registries/U_Marca.h"
#include "registries/U_Marca_Detalhe.h"
#include "registries/U_Tipo_Conservacao.h"
#include "registries/U_Tipo_Conservacao_Detalhe.h"
#include "registries/U_Unidade_Medida.h"
#include "registries/U_Unidade_Medida_Detalhe.h"
#include "support/JanelasMarca.h"
#include "support/TestDatabase.h"

#include "support/Pessoa.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;
using namespace korva::registries;
using QMB = QMessageBox;
using test::digita;

namespace {

// Common ground for the small registries. SetUp first clears the demo rows' links to CT-e units,
// units, brands, identifications and packings, and only then deletes test-range rows (units
// starting with Z, other codes from 90 up), so the deletes are not refused as in use.
class CadastrosSimples : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"UPDATE korva_mat.unidade_medida SET unidade_medida_cte = NULL",
              "UPDATE korva_mat.material SET codigo_unidade_medida = 'UN', codigo_marca = 1, "
              "  codigo_identificacao = 1 WHERE codigo_material = 1001",
              "UPDATE korva_ven.produto SET codigo_unidade_peso = NULL, id_embalagem = NULL",
              "DELETE FROM korva_mat.unidade_medida WHERE codigo_unidade_medida LIKE 'Z%'",
              "DELETE FROM korva_mat.marca WHERE codigo_marca >= 90",
              "DELETE FROM korva_mat.identificacao WHERE codigo_identificacao >= 90",
              "DELETE FROM korva_ven.embalagem WHERE id_embalagem >= 90",
              "DELETE FROM korva_ven.tipo_conservacao WHERE id_tipo_conservacao >= 90"})
            test::adminExec(QString::fromUtf8(sql));
        // The session database and error window are built after the data is reset, so the lists
        // opened later read the reset rows.
        db = test::sessionDatabase();
        erro = std::make_unique<module::TF_Erro>(*db);
        instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
    }
    void TearDown() override { instalaTratadorErro({}); }
    // The library is finalized once, after every test of the suite.
    static void TearDownTestSuite() { module::Library::finaliza(); }

    // Creates a list of type `Lista` on the session, shows it and lets events run, so its query is
    // open when the test starts. The caller owns the list.
    template <class Lista> std::unique_ptr<Lista> abre() {
        std::unique_ptr<Lista> lista(cria<Lista>(*db));
        lista->show();
        QApplication::processEvents();
        return lista;
    }

    // Presses `botao` of the list; inside the record window `age` runs, and
    // every box is answered with `resposta`. Returns the texts shown.
    QStringList executa(QToolButton* botao, const std::function<void(QDialog*)>& age,
                        QMB::StandardButton resposta = QMB::Ok) {
        // Any record window, recognised as a TF_DetailGrid2, runs `age` with itself and is then
        // answered Cancel. `age` may be empty, as for a delete, which opens no record window. All
        // other boxes get `resposta`.
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.tipo == Mensagem::Tipo::Janela && qobject_cast<TF_DetailGrid2*>(m.janela)) {
                if (age) age(m.janela);
                return QMB::Cancel;
            }
            return resposta;
        });
        botao->click();
        QStringList textos;
        // Texts of all shown messages except record windows: boxes and the error window.
        for (const Mensagem& m : mensagensExibidas())
            if (!qobject_cast<TF_DetailGrid2*>(m.janela)) textos << m.texto;
        return textos;
    }

    // What was committed, read on a connection of its own.
    static QString le(const QString& sql) {
        // No row and a null value both give the marker "<null>", so assertions compare a single
        // string.
        auto c = test::connect();
        const db::Result r = c->exec(sql);
        return r.rows() == 0 || r.value(0, 0).isNull() ? QStringLiteral("<null>")
                                                       : r.value(0, 0).toString();
    }

    static void localiza(db::Query& q, const QString& campo, const QVariant& valor) {
        q.fetchAll();
        // An ASSERT inside a helper returns only from the helper. After a miss, the calling test
        // goes on with whatever row is current.
        ASSERT_TRUE(q.locate({campo}, {valor})) << valor.toString().toStdString();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
};

// ---- units of measure ------------------------------------------------------------

class Unidades : public CadastrosSimples {
protected:
    void SetUp() override {
        CadastrosSimples::SetUp();
        // The list is opened after the base SetUp, so it reads the reset units. TearDown destroys
        // it before the base teardown.
        lista = abre<TF_Unidade_Medida>();
    }
    void TearDown() override {
        lista.reset();
        CadastrosSimples::TearDown();
    }
    TF_Unidade_Medida_Detalhe& detalhe() { return *lista->F_Unidade_Medida_Detalhe; }
    db::Query& q() { return *lista->Q_Unidade_Medida; }

    // A new unit typed in the record window and saved.
    QStringList novaUnidade(const QString& codigo, const QString& descricao,
                            const QString& cte = QString()) {
        // Code goes to DBEdit2 and description to DBEdit3. The CT-e box is typed only when `cte`
        // is not empty, so the default leaves the link null. Returns the texts shown, which are
        // empty on a clean save.
        return executa(lista->B_Novo, [&](QDialog*) {
            digita(detalhe().DBEdit2, codigo);
            digita(detalhe().DBEdit3, descricao);
            if (!cte.isEmpty()) digita(detalhe().DBUnidMedCte, cte);
            detalhe().B_Grava->click();
        });
    }
    // Makes `codigo` the current unit, opens it with Altera, lets `age` change the window, then
    // saves.
    QStringList alteraUnidade(const QString& codigo, const std::function<void()>& age) {
        localiza(q(), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), codigo);
        return executa(lista->B_Altera, [&](QDialog*) {
            age();
            detalhe().B_Grava->click();
        });
    }

    std::unique_ptr<TF_Unidade_Medida> lista;
};

// A new unit starts with factor "D", shown as radio button 1 checked. The code reaches the field
// lowercase twice, once typed and once set directly, yet "ZK" is stored. So the uppercasing holds
// for the field value, not only for keystrokes.
TEST_F(Unidades, LowerCaseCodeIsStoredUpperAndANewUnitStartsDecimal) {
    bool decimal = false;
    executa(lista->B_Novo, [&](QDialog*) {
        decimal = detalhe().cxDBRadioGroup1->valorSelecionado() == QStringLiteral("D") &&
                  detalhe().cxDBRadioGroup1->botao(1)->isChecked();
        digita(detalhe().DBEdit2, QStringLiteral("zk"));
        detalhe().DBEdit2->field()->setValue(QStringLiteral("zk")); // as if pasted
        digita(detalhe().DBEdit3, QStringLiteral("Quilo teste"));
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(decimal);
    EXPECT_EQ(le("SELECT codigo_unidade_medida || '/' || fator FROM korva_mat.unidade_medida "
                 "WHERE descricao = 'Quilo teste'"),
              QStringLiteral("ZK/D"));
}

TEST_F(Unidades, OneUnitPerCteUnit) {
    // ZA linked to CT-e unit 01 saves with no message.
    ASSERT_TRUE(novaUnidade(QStringLiteral("ZA"), QStringLiteral("Unidade A"), QStringLiteral("01"))
                    .isEmpty());
    EXPECT_EQ(le("SELECT unidade_medida_cte FROM korva_mat.unidade_medida "
                 "WHERE codigo_unidade_medida = 'ZA'"),
              QStringLiteral("01"));

    // B on A's CT-e unit: refused with A's code and description, nothing written.
    const QStringList recusa =
        novaUnidade(QStringLiteral("ZB"), QStringLiteral("Unidade B"), QStringLiteral("01"));
    EXPECT_EQ(recusa, QStringList{QStringLiteral(
                          "Operação Não Permitida! A Unidade de Medida \"ZA-Unidade A\" já está "
                          "vinculada a esta Unidade de Medida CTe.\r\nSomente é permitido vincular "
                          "a Unidade de Medida de CTe a apenas uma Unidade de Medida!")});
    EXPECT_EQ(
        le("SELECT count(*) FROM korva_mat.unidade_medida WHERE codigo_unidade_medida = 'ZB'"),
        QStringLiteral("0"));
    // Drops ZB's refused row, which is still pending in the list's query.
    q().cancel();

    // A saved again with its own link, and renamed with it, passes.
    EXPECT_TRUE(alteraUnidade(QStringLiteral("ZA"), [&] {
                    digita(detalhe().DBEdit3, QStringLiteral("Unidade A2"));
                }).isEmpty());
    // Renaming the code from ZA to ZC keeps the link, as checked by the "ZC/01" read below.
    EXPECT_TRUE(alteraUnidade(QStringLiteral("ZA"), [&] {
                    digita(detalhe().DBEdit2, QStringLiteral("ZC"));
                }).isEmpty());
    EXPECT_EQ(le("SELECT codigo_unidade_medida || '/' || unidade_medida_cte "
                 "FROM korva_mat.unidade_medida WHERE descricao = 'Unidade A2'"),
              QStringLiteral("ZC/01"));

    // A cleared link stores null.
    EXPECT_TRUE(alteraUnidade(QStringLiteral("ZC"), [&] {
                    // Selecting all and pressing Delete empties the box, which must reach the
                    // table as null, not as an empty string.
                    detalhe().DBUnidMedCte->setFocus();
                    detalhe().DBUnidMedCte->selectAll();
                    QTest::keyClick(detalhe().DBUnidMedCte, Qt::Key_Delete);
                }).isEmpty());
    EXPECT_EQ(le("SELECT unidade_medida_cte FROM korva_mat.unidade_medida "
                 "WHERE codigo_unidade_medida = 'ZC'"),
              QStringLiteral("<null>"));
}

// Leaving the CT-e box looks the code up. 03 shows its description, "UNIDADE". 99 is not found, so
// the box is emptied and the warning box is shown. The row is cancelled inside the window so
// nothing is saved.
TEST_F(Unidades, CteCodeIsLookedUpOnExit) {
    QString descricao, codigo;
    QStringList textos = executa(lista->B_Novo, [&](QDialog*) {
        digita(detalhe().DBEdit2, QStringLiteral("ZD"));
        digita(detalhe().DBUnidMedCte, QStringLiteral("03"));
        detalhe().DBEdit3->setFocus();
        descricao = detalhe().DBText1->text();
        digita(detalhe().DBUnidMedCte, QStringLiteral("99"));
        detalhe().DBEdit3->setFocus();
        codigo = detalhe().DBUnidMedCte->text();
        q().cancel();
    });
    EXPECT_EQ(descricao, QStringLiteral("UNIDADE"));
    EXPECT_EQ(codigo, QString());
    EXPECT_EQ(textos, QStringList{QStringLiteral(
                          "ATENÇÃO! Unidade Medida não localizada, por favor verifique!")});
}

TEST_F(Unidades, CteSearchWritesTheChosenCode) {
    // A local search dialog is made the global one for this test and unset afterwards.
    TF_PesquisaGlobal5 pesquisa(*db);
    F_PesquisaGlobal5 = &pesquisa;
    QString operador, coluna, escolhido;
    executa(lista->B_Novo, [&](QDialog*) {
        digita(detalhe().DBEdit2, QStringLiteral("ZE"));
        // This inner responder, nested in the one from executa, handles the search dialog. It
        // records the default operator and column, makes the row with code 02 current and answers
        // Ok to pick it. Other messages get Ok.
        EscopoRespondedor escolhe([&](Mensagem& m) {
            if (m.janela != &pesquisa) return QMB::Ok;
            operador = pesquisa.ComboBox2->currentText();
            coluna = pesquisa.ComboBox1->currentText();
            pesquisa.Query->fetchAll();
            pesquisa.Query->locate({QStringLiteral("Código")}, {QStringLiteral("02")});
            return QMB::Ok;
        });
        detalhe().b_unidadeCTE->click();
        escolhido = detalhe().DBUnidMedCte->field()->asString() + QStringLiteral("/") +
                    detalhe().DBText1->text();
        q().cancel();
    });
    F_PesquisaGlobal5 = nullptr;
    EXPECT_EQ(operador, QStringLiteral("Contendo"));
    EXPECT_EQ(coluna, QStringLiteral("Descrição"));
    // The picked code is written to the field and its description, "TON", is shown beside it.
    EXPECT_EQ(escolhido, QStringLiteral("02/TON"));
}

TEST_F(Unidades, DuplicateCodeGivesTheSuiteMessageAndWritesNothing) {
    // "kg" is stored uppercase as "KG", which already exists. The primary key refusal comes back
    // through the error window as the suite's duplicate-key text, and KG keeps its description.
    const QStringList textos = novaUnidade(QStringLiteral("kg"), QStringLiteral("Outro quilo"));
    EXPECT_TRUE(textos.contains(
        QStringLiteral("Registro já cadastrado. Chave duplicada (pk_unidade_medida).")))
        << textos.join(u'|').toStdString();
    EXPECT_EQ(
        le("SELECT descricao FROM korva_mat.unidade_medida WHERE codigo_unidade_medida = 'KG'"),
        QStringLiteral("Quilograma"));
    // Drops the refused row still pending in the query.
    q().cancel();
}

TEST_F(Unidades, ChangedCodeReachesItsUsersAndAUnitInUseIsNotDeleted) {
    // ZM is put in use by material 1001 and product 1 on the administrative connection.
    test::adminExec(
        QStringLiteral("INSERT INTO korva_mat.unidade_medida (codigo_unidade_medida, descricao) "
                       "VALUES ('ZM', 'Unidade em uso')"));
    test::adminExec(QStringLiteral(
        "UPDATE korva_mat.material SET codigo_unidade_medida = 'ZM' WHERE codigo_material = 1001"));
    test::adminExec(QStringLiteral("UPDATE korva_ven.produto SET codigo_unidade_peso = 'ZM' "
                                   "WHERE sequencial_produto = 1"));
    // Reopened so the list sees ZM.
    q().close();
    q().open();
    EXPECT_TRUE(alteraUnidade(QStringLiteral("ZM"), [&] {
                    digita(detalhe().DBEdit2, QStringLiteral("ZN"));
                }).isEmpty());
    // The rename from ZM to ZN reaches both users of the code.
    EXPECT_EQ(
        le("SELECT codigo_unidade_medida FROM korva_mat.material WHERE codigo_material = 1001"),
        QStringLiteral("ZN"));
    EXPECT_EQ(le("SELECT codigo_unidade_peso FROM korva_ven.produto WHERE sequencial_produto = 1"),
              QStringLiteral("ZN"));

    localiza(q(), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("ZN"));
    // Yes confirms the delete. The refusal for dependent rows must appear exactly once, and ZN
    // stays on the server.
    const QStringList textos = executa(lista->B_Exclui, {}, QMB::Yes);
    EXPECT_TRUE(textos.filter(QStringLiteral("existem registros dependentes")).size() == 1)
        << textos.join(u'|').toStdString();
    EXPECT_EQ(
        le("SELECT count(*) FROM korva_mat.unidade_medida WHERE codigo_unidade_medida = 'ZN'"),
        QStringLiteral("1"));
}

// ---- brands ----------------------------------------------------------------------

TEST_F(CadastrosSimples, BrandCodeIsTheHighestPlusOne) {
    // The brand list and its record window come from the same object.
    auto lista = abre<TF_Marca>();
    TF_Marca_Detalhe& detalhe = *lista->F_Marca_Detalhe;
    // Past a gap: 1..6 and 95 exist, so 96 (never a free lower code).
    test::adminExec(
        QStringLiteral("INSERT INTO korva_mat.marca (codigo_marca, descricao) VALUES (95, 'X')"));
    QString proposto;
    executa(lista->B_Novo, [&](QDialog*) {
        // The proposed code is read before anything is typed. With 1..6 and 95 present, it is 95 +
        // 1 = 96.
        proposto = detalhe.DBEdit1->field()->asString();
        digita(detalhe.DBEdit2, QStringLiteral("MARCA NOVA"));
        detalhe.B_Grava->click();
    });
    EXPECT_EQ(proposto, QStringLiteral("96"));
    EXPECT_EQ(le("SELECT descricao FROM korva_mat.marca WHERE codigo_marca = 96"),
              QStringLiteral("MARCA NOVA"));

    // An empty table gives 1: seen inside a transaction that is undone.
    db::Transaction t(*db);
    // These run on the session's own connection inside the transaction. References to brands are
    // nulled before the brands are deleted, so the delete is not refused.
    for (const char* sql :
         {"UPDATE korva_mat.material SET codigo_marca = NULL",
          "UPDATE korva_mat.familia SET codigo_marca = NULL",
          "UPDATE korva_ven.produto SET codigo_marca = NULL", "DELETE FROM korva_mat.marca"})
        db->connection().exec(QString::fromUtf8(sql));
    // The same connection sees its uncommitted empty table, so append proposes 0 + 1 = 1. Cancel
    // drops the row before the transaction is undone.
    lista->Q_Marca->append();
    EXPECT_EQ(lista->Q_Marca->fieldByName(QStringLiteral("CODIGO_MARCA")).asString(),
              QStringLiteral("1"));
    lista->Q_Marca->cancel();
}

// ---- identifications ---------------------------------------------------------------

TEST_F(CadastrosSimples, IdentificationTakesTheServersCodeAndShowsSimAtOnce) {
    // A new identification takes 5 as its code from the server, with all three boxes clear. Right
    // after the save, the list shows EFETUAR_COMPRA as "NÃO" without reopening.
    auto lista = abre<TF_Identificacao>();
    TF_Identificacao_Detalhe& detalhe = *lista->F_Identificacao_Detalhe;
    db::Query& q = *lista->Q_Identificacao;
    QString proposto, marcados;
    executa(lista->B_Novo, [&](QDialog*) {
        proposto = detalhe.DBEdit1->field()->asString();
        marcados = QString::number(detalhe.DBCheckBox1->isChecked()) +
                   QString::number(detalhe.DBCheckBox2->isChecked()) +
                   QString::number(detalhe.DBCheckBox3->isChecked());
        digita(detalhe.DBEdit2, QStringLiteral("IDENTIFICAÇÃO NOVA"));
        detalhe.B_Grava->click();
    });
    EXPECT_EQ(proposto, QStringLiteral("5"));
    EXPECT_EQ(marcados, QStringLiteral("000"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("EFETUAR_COMPRA")).asString(), QStringLiteral("NÃO"));

    executa(lista->B_Altera, [&](QDialog*) {
        // The click lands 8 pixels from the left edge, at mid height, as a user's click on the box
        // would.
        QTest::mouseClick(detalhe.DBCheckBox1, Qt::LeftButton, {},
                          QPoint(8, detalhe.DBCheckBox1->height() / 2));
        detalhe.B_Grava->click();
    });
    // The list shows the change at once: "SIM" for the ticked box, while the second box stays
    // "NÃO". The server stores compra 1.
    EXPECT_EQ(q.fieldByName(QStringLiteral("EFETUAR_COMPRA")).asString(), QStringLiteral("SIM"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CONFIRMAR_USUARIO")).asString(), QStringLiteral("NÃO"));
    EXPECT_EQ(le("SELECT compra FROM korva_mat.identificacao WHERE codigo_identificacao = 5"),
              QStringLiteral("1"));
    // SetUp removes identifications only from code 90 up, so code 5 is deleted here for the next
    // run.
    test::adminExec(
        QStringLiteral("DELETE FROM korva_mat.identificacao WHERE codigo_identificacao = 5"));
}

// ---- packings ------------------------------------------------------------------------

class Embalagens : public CadastrosSimples {
protected:
    // Packing 90 uses plastic wrapping with weight 0.025, and its size class "CAIXA X" is none of
    // the named classes. The list opens with it current.
    void SetUp() override {
        CadastrosSimples::SetUp();
        test::adminExec(
            QStringLiteral("INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso, "
                           "  utiliza_embalagem_plastica, peso_embalagem_plastica, tipo) "
                           "VALUES (90, 'CAIXA TESTE', 1.5, 1, 0.025, 'CAIXA X')"));
        lista = abre<TF_Embalagem>();
        localiza(q(), QStringLiteral("ID_EMBALAGEM"), 90);
    }
    void TearDown() override {
        lista.reset();
        CadastrosSimples::TearDown();
    }
    TF_Embalagem_Detalhe& detalhe() { return *lista->F_Embalagem_Detalhe; }
    db::Query& q() { return *lista->Q_Embalagem; }
    // Clicks 8 pixels from the left edge, at mid height, as a user would.
    void clica(QCheckBox* caixa) {
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
    }
    std::unique_ptr<TF_Embalagem> lista;
};

// Unticking greys the wrapping group and label and zeroes the weight. Ticking again enables the
// group but leaves the weight at 0. The third click unticks once more, so the saved row reads
// "0/0.000", the numeric printed with three decimals.
TEST_F(Embalagens, UntickingThePlasticWrappingGreysItsWeightAndZeroesIt) {
    bool habilitadoAntes = false, habilitadoDepois = true, religado = false;
    QString pesoDepois, pesoReligado;
    executa(lista->B_Altera, [&](QDialog*) {
        habilitadoAntes = detalhe().gbEmbPlastico->isEnabled();
        clica(detalhe().cbEmbPlastico);
        habilitadoDepois = detalhe().gbEmbPlastico->isEnabled() || detalhe().lblPeso->isEnabled();
        pesoDepois = q().fieldByName(QStringLiteral("PESO_EMBALAGEM_PLASTICA")).asString();
        clica(detalhe().cbEmbPlastico);
        religado = detalhe().gbEmbPlastico->isEnabled();
        pesoReligado = q().fieldByName(QStringLiteral("PESO_EMBALAGEM_PLASTICA")).asString();
        clica(detalhe().cbEmbPlastico);
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(habilitadoAntes);
    EXPECT_FALSE(habilitadoDepois);
    EXPECT_EQ(pesoDepois, QStringLiteral("0"));
    EXPECT_TRUE(religado);
    EXPECT_EQ(pesoReligado, QStringLiteral("0"));
    EXPECT_EQ(le("SELECT utiliza_embalagem_plastica || '/' || peso_embalagem_plastica "
                 "FROM korva_ven.embalagem WHERE id_embalagem = 90"),
              QStringLiteral("0/0.000"));
}

// A size class outside the list opens on "Outros", with the free-text box showing it. Up then Down
// is a user's choice of "Grande", which hides the box. "GRANDE" is stored in uppercase.
TEST_F(Embalagens, OtherSizeClassOpensOnOutrosAndGrandeIsStored) {
    QString abriu, texto;
    bool editVisivel = false, editOculto = false;
    executa(lista->B_Altera, [&](QDialog*) {
        abriu = detalhe().cbxTipo->currentText();
        editVisivel = detalhe().edtTipo->isVisible();
        texto = detalhe().edtTipo->text();
        detalhe().cbxTipo->setFocus();
        detalhe().cbxTipo->setCurrentIndex(detalhe().cbxTipo->findText(QStringLiteral("Grande")));
        QTest::keyClick(detalhe().cbxTipo, Qt::Key_Up);   // a user's choice: Pequeno...
        QTest::keyClick(detalhe().cbxTipo, Qt::Key_Down); // ...then Grande
        editOculto = !detalhe().edtTipo->isVisible();
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(abriu, QStringLiteral("Outros"));
    EXPECT_TRUE(editVisivel);
    EXPECT_EQ(texto, QStringLiteral("CAIXA X"));
    EXPECT_TRUE(editOculto);
    EXPECT_EQ(le("SELECT tipo FROM korva_ven.embalagem WHERE id_embalagem = 90"),
              QStringLiteral("GRANDE"));
}

// A new packing starts with zero weight and no plastic wrapping, shown as "0/0/0", with its
// wrapping group greyed. Its ID comes from a sequence at 1000 or more. The row is cancelled inside
// the window.
TEST_F(Embalagens, NewPackingTakesTheSequenceAndNoWeights) {
    QString valores;
    executa(lista->B_Novo, [&](QDialog*) {
        valores = q().fieldByName(QStringLiteral("PESO")).asString() + QStringLiteral("/") +
                  q().fieldByName(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asString() +
                  QStringLiteral("/") +
                  q().fieldByName(QStringLiteral("PESO_EMBALAGEM_PLASTICA")).asString();
        EXPECT_GE(q().fieldByName(QStringLiteral("ID_EMBALAGEM")).asFloat(), 1000);
        EXPECT_FALSE(detalhe().gbEmbPlastico->isEnabled());
        q().cancel();
    });
    EXPECT_EQ(valores, QStringLiteral("0/0/0"));
}

// ---- preservation types ----------------------------------------------------------

TEST_F(CadastrosSimples, PreservationTypeIsUpperCaseUpTo25AndReadAtEachShow) {
    // The list offers no printing.
    auto lista = abre<TF_Tipo_Conservacao>();
    TF_Tipo_Conservacao_Detalhe& detalhe = *lista->F_Tipo_Conservacao_Detalhe;
    EXPECT_FALSE(lista->B_Print->isEnabled());
    QString digitado;
    executa(lista->B_Novo, [&](QDialog*) {
        // 28 typed characters come out uppercase and cut to 25: "RESFRIADO A SECO E VENTIL".
        digita(detalhe.DBEdit1, QStringLiteral("resfriado a seco e ventilado"));
        digitado = detalhe.DBEdit1->text();
        detalhe.B_Grava->click();
    });
    EXPECT_EQ(digitado, QStringLiteral("RESFRIADO A SECO E VENTIL"));
    // The new row's ID is 1000 or more, which is how it is found here and deleted at the end. Row
    // 90 is left to the next SetUp, which deletes from 90 up.
    EXPECT_EQ(
        le("SELECT descricao FROM korva_ven.tipo_conservacao WHERE id_tipo_conservacao >= 1000"),
        QStringLiteral("RESFRIADO A SECO E VENTIL"));

    // Written elsewhere while the list is hidden: the next showing has it.
    lista->hide();
    test::adminExec(
        QStringLiteral("INSERT INTO korva_ven.tipo_conservacao VALUES (90, 'DE OUTRA ESTAÇÃO')"));
    // Showing the list again rereads its rows, so row 90, written while the list was hidden, is
    // found.
    lista->show();
    QApplication::processEvents();
    lista->Q_Tipo_Conservacao->fetchAll();
    EXPECT_TRUE(lista->Q_Tipo_Conservacao->locate({QStringLiteral("ID_TIPO_CONSERVACAO")}, {90}));
    test::adminExec(
        QStringLiteral("DELETE FROM korva_ven.tipo_conservacao WHERE id_tipo_conservacao >= 1000"));
}

// A row another user changed meanwhile: the delete finds nothing to delete,
// says so, and the row stays in the list and on the server.
TEST_F(CadastrosSimples, ADeleteThatFindsNothingIsRefused) {
    // Row 91 is committed before the list opens, so the list reads it.
    test::adminExec(
        QStringLiteral("INSERT INTO korva_ven.tipo_conservacao VALUES (91, 'CONGELADO')"));
    auto lista = abre<TF_Tipo_Conservacao>();
    db::Query& q = *lista->Q_Tipo_Conservacao;
    q.fetchAll();
    const int coluna = q.fieldByName(QStringLiteral("ID_TIPO_CONSERVACAO")).index();
    int linha = -1;
    // Searches the fetched values for ID 91 and stops at the first match. If no row matches,
    // `linha` stays -1 and the ASSERT ends the test.
    for (int i = 0; i < q.fetchedCount() && linha < 0; ++i)
        if (q.valueAt(i, coluna).toInt() == 91) linha = i;
    ASSERT_GE(linha, 0);
    // Makes row 91 current by clicking its grid line, as a user would, before the server's copy
    // changes.
    test::Pessoa::clicaLinha(lista->F_Tipo_Conservacao, linha);
    test::adminExec(
        QStringLiteral("UPDATE korva_ven.tipo_conservacao SET descricao = 'SUPERCONGELADO' "
                       "WHERE id_tipo_conservacao = 91"));
    test::Pessoa pessoa;
    // Answers Yes to the delete confirmation, found by its text.
    pessoa.responde(QStringLiteral("Deseja excluir"), QMB::Yes);
    test::Pessoa::clica(lista.get(), QStringLiteral("B_Exclui"));
    EXPECT_TRUE(pessoa.viu(QStringLiteral("O registro não foi encontrado para exclusão")))
        << pessoa.vistas.join(u'|').toStdString();
    // After the refusal, the row is still in the list's query.
    EXPECT_TRUE(q.locate({QStringLiteral("ID_TIPO_CONSERVACAO")}, {91}));
    EXPECT_EQ(le("SELECT descricao FROM korva_ven.tipo_conservacao WHERE id_tipo_conservacao = 91"),
              QStringLiteral("SUPERCONGELADO"));
}

// ---- codes in use ----------------------------------------------------------------

// A code change carries over to the rows that use it; a code in use is not
// deleted, and the user reads the suite's message. Run as the demo login.
struct CasoCodigo {
    const char* nome;
    const char* prepara; // as the superuser
    const char* altera;  // as the demo login
    const char* confere; // 'ok' when the change reached its users
    const char* exclui;  // refused
};

// Each case runs on the base fixture alone; no list window is opened.
class CodigosEmUso : public CadastrosSimples, public ::testing::WithParamInterface<CasoCodigo> {};

TEST_P(CodigosEmUso, ChangeCarriesOverAndDeleteIsRefused) {
    const CasoCodigo& c = GetParam();
    // `prepara` may hold several statements, split on ';' with empty pieces dropped. Each runs as
    // the superuser.
    for (const QString& sql : QString::fromUtf8(c.prepara).split(u';', Qt::SkipEmptyParts))
        test::adminExec(sql);
    // Cases without `altera` skip the carry-over check and only test the delete.
    if (c.altera) {
        db->connection().exec(QString::fromUtf8(c.altera));
        // `confere` yields 'ok' only when the user row now holds the new code. Otherwise `le`
        // gives the row's null as "<null>".
        EXPECT_EQ(le(QString::fromUtf8(c.confere)), QStringLiteral("ok"));
    }
    QString mensagem;
    {
        // While this scope lasts, every box is answered Ok. The refused delete's exception passes
        // through `guard` to the handler, so its error window text is collected here.
        EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
        guard([&] { db->connection().exec(QString::fromUtf8(c.exclui)); });
        for (const Mensagem& m : mensagensExibidas())
            mensagem += m.texto;
    }
    // All shown texts are joined, so the dependency message must be the first one shown.
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral(
        "Registro não pode ser excluído ou alterado: existem registros dependentes")))
        << mensagem.toStdString();
}

// For brands, identifications and packings, a code 90 is made and put in use by material 1001 or
// product 1, renamed to 91 as the demo login, and then the delete is tried. The preservation-type
// case only tries to delete type 1, relying on demo rows that already use it.
INSTANTIATE_TEST_SUITE_P(
    Cadastros, CodigosEmUso,
    ::testing::Values(
        CasoCodigo{"marca",
                   "INSERT INTO korva_mat.marca VALUES (90, 'EM USO'); "
                   "UPDATE korva_mat.material SET codigo_marca = 90 WHERE codigo_material = 1001",
                   "UPDATE korva_mat.marca SET codigo_marca = 91 WHERE codigo_marca = 90",
                   "SELECT CASE codigo_marca WHEN 91 THEN 'ok' END FROM korva_mat.material "
                   " WHERE codigo_material = 1001",
                   "DELETE FROM korva_mat.marca WHERE codigo_marca = 91"},
        CasoCodigo{"identificacao",
                   "INSERT INTO korva_mat.identificacao (codigo_identificacao, descricao) "
                   "  VALUES (90, 'EM USO'); "
                   "UPDATE korva_mat.material SET codigo_identificacao = 90 "
                   " WHERE codigo_material = 1001",
                   "UPDATE korva_mat.identificacao SET codigo_identificacao = 91 "
                   " WHERE codigo_identificacao = 90",
                   "SELECT CASE codigo_identificacao WHEN 91 THEN 'ok' END "
                   "  FROM korva_mat.material WHERE codigo_material = 1001",
                   "DELETE FROM korva_mat.identificacao WHERE codigo_identificacao = 91"},
        CasoCodigo{
            "embalagem",
            "INSERT INTO korva_ven.embalagem (id_embalagem, descricao) VALUES (90, 'EM USO'); "
            "UPDATE korva_ven.produto SET id_embalagem = 90 WHERE sequencial_produto = 1",
            "UPDATE korva_ven.embalagem SET id_embalagem = 91 WHERE id_embalagem = 90",
            "SELECT CASE id_embalagem WHEN 91 THEN 'ok' END FROM korva_ven.produto "
            " WHERE sequencial_produto = 1",
            "DELETE FROM korva_ven.embalagem WHERE id_embalagem = 91"},
        CasoCodigo{"tipo_conservacao", "SELECT 1", nullptr, nullptr,
                   "DELETE FROM korva_ven.tipo_conservacao WHERE id_tipo_conservacao = 1"}),
    [](const ::testing::TestParamInfo<CasoCodigo>& i) { return std::string(i.param.nome); });

} // namespace
