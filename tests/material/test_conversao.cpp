// Purchase-unit conversions of an item, edited in their own window from the
// item's "Compra" page, and the item's save that needs one default unit.
#include "MaterialTeste.h"

#include "db/Connection.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Mensagens.h"
#include "framework/SubLista.h"
#include "material/U_Material_Detalhe_Conversao_Unidade.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;
using material::TF_Material_Detalhe_Conversao_Unidade;

namespace {

// The exact texts the tests look for among the boxes shown, compared as whole strings by
// contains(), so they must match the window's messages character for character, accents and the
// space before "!" included.
const QString OutroPadrao =
    QStringLiteral("Já existe uma outra unidade conversão marcada como default !");
const QString FatorZero =
    QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero");
const QString SemPadrao =
    QStringLiteral("É necessário ter uma unidade conversão marcada como default !");

// Each test opens the item list in SetUp, then drives the item window and the conversion window
// through the responder, which runs the test's own steps while each window is shown modally.
class Conversao : public MaterialTeste {
protected:
    void SetUp() override {
        MaterialTeste::SetUp();
        abreLista();
    }

    // f names a field of q() and c a field of the conversion query held by the detail window; both
    // read their names as Latin-1.
    db::Field& f(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }
    db::Query& conversoes() { return *detalhe().Q_Conversao_Unidade; }
    db::Field& c(const char* nome) { return conversoes().fieldByName(QString::fromLatin1(nome)); }
    // The conversion window belongs to detalhe(); the reference assumes its pointer is already
    // set.
    TF_Material_Detalhe_Conversao_Unidade& janela() {
        return *detalhe().F_Material_Detalhe_Conversao_Unidade;
    }

    // What the test does in each window while it runs modally; the other
    // boxes get `resposta` (the unsaved-changes question included).
    std::function<void()> noDetalhe;
    std::function<void()> naConversao;
    // No, so the unsaved-changes question asked on closing drops the item's pending edits unless a
    // test sets another answer.
    QMB::StandardButton resposta = QMB::No;

    // Every box's text goes into vistos. When the box is the detail window or the conversion
    // window, pending events run first, then the test's steps; the window is closed with its
    // B_Sair if those steps left it open, and Cancel is returned. Any other window gets Cancel. A
    // plain message gets `resposta` when it is among its buttons, else Ok: with resposta No, a
    // Yes/No question gets No and an Ok-only box gets Ok.
    ui::Respondedor respondedor() {
        return [this](ui::Mensagem& m) {
            vistos << m.texto;
            if (m.janela == &detalhe()) {
                QApplication::processEvents();
                if (noDetalhe) noDetalhe();
                // Closing here ends the modal show, so the click that opened the window returns to
                // the test.
                if (detalhe().isVisible()) detalhe().B_Sair->click();
                return QMB::Cancel;
            }
            if (m.janela == &janela()) {
                QApplication::processEvents();
                if (naConversao) naConversao();
                if (janela().isVisible()) janela().B_Sair->click();
                return QMB::Cancel;
            }
            if (m.janela) return QMB::Cancel;
            return m.botoes.testFlag(resposta) ? resposta : QMB::Ok;
        };
    }

    // A failed locate returns from this helper only, and the caller's checks still run. The
    // responder is installed just for the Altera click, and the modal detail window runs inside
    // that click.
    void alteraItem(int codigo, const QString& tipo = QStringLiteral("M")) {
        lista().escolheTipo(tipo);
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        ui::EscopoRespondedor r(respondedor());
        lista().B_Altera->click();
    }
    // Changing the page runs the window's own page-change handling; the new-item test relies on it
    // saving the item.
    void entraEmCompra() { detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet5); }
    // A new conversion typed in its window and saved with its "Grava".
    void adicionaConversao(const QString& unidade, const QVariant& fator, int padrao) {
        // Set before the Adiciona click because the conversion window opens modally inside that
        // click and the responder runs this then; the values are captured by copy so they outlive
        // this call.
        naConversao = [=, this] {
            c("UNIDADE_MEDIDA_CONVERSAO").setValue(unidade);
            c("FATOR_CONVERSAO").setValue(fator);
            c("UNIDADE_DEFAULT").setValue(padrao);
            janela().B_Grava->click();
        };
        detalhe().SL_Conversao_Unidade->B_Adiciona->click();
    }
    // Moves the conversion query to that unit's row, which the Modifica click then edits.
    bool localizaConversao(const QString& unidade) {
        return conversoes().locate({QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")}, {unidade});
    }
    // Reads the database, not the window's query, as "UNIT=factor/default" sorted by unit, e.g.
    // "CX=100/0 PC=1/1"; the cast to float8 prints a factor of 100 as 100.
    QString conversoesGravadas(int material) {
        return le(QStringLiteral("select string_agg(unidade_medida_conversao || '=' || "
                                 "fator_conversao::float8 || '/' || unidade_default, ' ' order by "
                                 "unidade_medida_conversao) from korva_mat.conversao_unidade "
                                 "where codigo_material = %1")
                      .arg(material))
            .toString();
    }
    // 0 or 1, telling whether the item's row is in the database yet.
    int gravados(int material) {
        return le(QStringLiteral(
                      "select count(*) from korva_mat.material where codigo_material = %1")
                      .arg(material))
            .toInt();
    }
    // The boxes shown while the windows ran, oldest first.
    QStringList vistos;
    QStringList textos() const { return vistos; }
};

// Each refusal shows its message, keeps the row in its window and writes
// nothing: the item 1001 keeps its two units.
TEST_F(Conversao, RefusedConversionShowsItsMessageAndWritesNothing) {
    // padrao is the value typed into UNIDADE_DEFAULT, and mensagem is the box the refusal must
    // show.
    struct Caso {
        const char* nome;
        QString unidade;
        QVariant fator;
        int padrao;
        QString mensagem;
    };
    const Caso casos[] = {
        {"a second default", QStringLiteral("KG"), 2, 1, OutroPadrao},
        {"factor 0", QStringLiteral("KG"), 0, 0, FatorZero},
        {"empty factor", QStringLiteral("KG"), QVariant(), 0, FatorZero},
        {"negative factor", QStringLiteral("KG"), -1.5, 0, FatorZero},
    };
    // Taken once. Each case compares against it, so a case that wrote a row fails itself and every
    // case after it.
    const QString antes = conversoesGravadas(1001);
    ASSERT_EQ(antes, QStringLiteral("CX=100/0 PC=1/1"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Cleared per case so contains() sees only this case's boxes.
        vistos.clear();
        // Captures caso by reference; this is valid because alteraItem runs the window within the
        // same iteration.
        noDetalhe = [&] {
            entraEmCompra();
            adicionaConversao(caso.unidade, caso.fator, caso.padrao);
        };
        alteraItem(1001);
        EXPECT_TRUE(textos().contains(caso.mensagem)) << textos().join(u'|').toStdString();
        EXPECT_EQ(conversoesGravadas(1001), antes);
    }
}

TEST_F(Conversao, MainUnitRowChangesOnlyItsDefaultAndMarkingTheDefaultAgainIsAccepted) {
    // Each flag starts opposite to its expected value, so if the conversion window never runs,
    // every check below fails.
    bool unidadeHabilitada = true, fatorHabilitado = true, padraoHabilitado = false;
    bool fechou = false;
    noDetalhe = [&] {
        entraEmCompra();
        ASSERT_TRUE(localizaConversao(QStringLiteral("PC")));
        naConversao = [&] {
            unidadeHabilitada = janela().DBEdit11->isEnabled();
            fatorHabilitado = janela().DBEdit1->isEnabled();
            padraoHabilitado = janela().DBCheckBox1->isEnabled();
            // PC is already the default, so saving it again marked default must pass the
            // other-default check and close the window.
            janela().B_Grava->click();
            fechou = !janela().isVisible();
        };
        detalhe().SL_Conversao_Unidade->B_Modifica->click();
    };
    alteraItem(1001);
    EXPECT_FALSE(unidadeHabilitada);
    EXPECT_FALSE(fatorHabilitado);
    EXPECT_TRUE(padraoHabilitado);
    EXPECT_TRUE(fechou);
    EXPECT_FALSE(textos().contains(OutroPadrao));
    EXPECT_EQ(conversoesGravadas(1001), QStringLiteral("CX=100/0 PC=1/1"));
}

// The conversion window's save writes its row only: the item's name typed
// meanwhile stays pending, and "Não" at closing drops it.
TEST_F(Conversao, ConversionSavedWhileTheItemHasPendingEditsCommitsAlone) {
    const QString nome =
        le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1011"))
            .toString();
    QString gravadaNaJanela;
    noDetalhe = [&] {
        entraEmCompra();
        // Typed into the item but not saved, so it is still pending when the conversion is saved.
        f("NOME").setValue(QStringLiteral("NOME QUE NÃO SE GRAVA"));
        ASSERT_TRUE(localizaConversao(QStringLiteral("UN")));
        naConversao = [&] {
            c("FATOR_CONVERSAO").setValue(50);
            janela().B_Grava->click();
        };
        detalhe().SL_Conversao_Unidade->B_Modifica->click();
        // Read while the item window is still open, to show that the conversion's save committed
        // on its own.
        gravadaNaJanela = conversoesGravadas(1011);
    };
    // Answers the unsaved-changes question raised when B_Sair closes the item window, dropping the
    // typed name.
    resposta = QMB::No;
    alteraItem(1011);
    EXPECT_EQ(gravadaNaJanela, QStringLiteral("CX=1/1 UN=50/0"));
    EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1011"))
                  .toString(),
              nome);
    EXPECT_TRUE(textos().contains(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
}

// Two users mark a default for the same item at once: both pass the window's
// check, the server keeps the first and the second reads why.
TEST_F(Conversao, SecondOfTwoRacingDefaultsGetsAReadableDuplicateMessage) {
    // With no default left on item 1002, the window's check for another default lets a new default
    // through.
    adminExec(QStringLiteral(
        "update korva_mat.conversao_unidade set unidade_default = 0 where codigo_material = 1002"));
    // A separate session, whose update commits independently of the window's connection.
    auto outraSessao = connect();
    noDetalhe = [&] {
        entraEmCompra();
        db::Query::Event regra = conversoes().beforePost;
        // Runs the window's own rule first, so the check passes, then has the other session mark
        // PC as default; the insert that follows then collides on the server's unique key.
        conversoes().beforePost = [&, regra](db::Query& q) {
            regra(q);
            outraSessao->exec(
                QStringLiteral("update korva_mat.conversao_unidade set unidade_default = 1 "
                               "where codigo_material = 1002 and unidade_medida_conversao = 'PC'"));
        };
        adicionaConversao(QStringLiteral("KG"), 2, 1);
        // Restored so posts after this one run the window's rule alone.
        conversoes().beforePost = regra;
    };
    alteraItem(1002);
    const QStringList t = textos();
    EXPECT_TRUE(t.contains(
        QStringLiteral("Registro já cadastrado. Chave duplicada (uk_conversao_unidade_default).")))
        << t.join(u'|').toStdString();
    // The KG row was not written, and the other session's default on PC remains.
    EXPECT_EQ(conversoesGravadas(1002), QStringLiteral("PC=1/1"));
}

// A new item cannot be saved before it has a default unit; entering "Compra"
// saves it all the same (it gets its group's three suppliers then), and with
// a default unit added there "Grava" saves and closes.
TEST_F(Conversao, NewItemNeedsADefaultUnitWhichCompraLetsItAdd) {
    // The new item already has its code when the window opens; it is read here so the database can
    // be checked afterwards.
    int codigo = 0;
    // -1 tells a step that never ran apart from a real count of 0.
    int gravadoAntes = -1, gravadoEmCompra = -1, fornecedores = -1;
    bool fechou = false;
    noDetalhe = [&] {
        codigo = f("CODIGO_MATERIAL").asInteger();
        f("NOME").setValue(QStringLiteral("PARAFUSO DE TESTE"));
        f("CODIGO_FAMILIA").setValue(1);
        f("CODIGO_GRUPO").setValue(1);
        f("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
        f("CODIGO_ALMOXARIFADO").setValue(2);
        f("PESO_LIQUIDO").setValue(1.5);
        f("PESO_BRUTO").setValue(1.6);
        f("CODIGO_TIPO_EFD").setValue(QStringLiteral("07"));
        f("ID_TIPO_ITEM_EFD").setValue(8);
        f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("101"));
        f("CODIGO_NCM").setValue(QStringLiteral("73181500"));
        // Refused with SemPadrao, since there is no conversion yet; gravadoAntes shows that
        // nothing was written.
        detalhe().B_Grava->click();
        gravadoAntes = gravados(codigo);
        entraEmCompra();
        gravadoEmCompra = gravados(codigo);
        // The group's three suppliers are in the window's supplier query once the item has been
        // saved by entering the page.
        fornecedores = detalhe().Q_Fornecimento->recordCount();
        adicionaConversao(QStringLiteral("PC"), 1, 1);
        detalhe().B_Grava->click();
        fechou = !detalhe().isVisible();
    };
    lista().escolheTipo(QStringLiteral("M"));
    {
        ui::EscopoRespondedor r(respondedor());
        lista().B_Novo->click();
    }
    EXPECT_TRUE(textos().contains(SemPadrao)) << textos().join(u'|').toStdString();
    EXPECT_EQ(gravadoAntes, 0);
    EXPECT_EQ(gravadoEmCompra, 1);
    EXPECT_EQ(fornecedores, 3);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(conversoesGravadas(codigo), QStringLiteral("PC=1/1"));
    // Each supplier link carries the item's own code as the supplier's item code.
    EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_fornecedor || ':' || "
                                "codigo_material_fornecedor, ' ' order by codigo_fornecedor) "
                                "from korva_mat.material_fornecedor where codigo_material = %1")
                     .arg(codigo))
                  .toString(),
              QStringLiteral("101:%1 102:%1 103:%1").arg(codigo));
}

// An item with a supplier link of its own gets none of its group's three on
// its next save; an item without a default unit cannot be saved at all.
TEST_F(Conversao, OwnSupplierKeepsTheGroupsOutAndNoDefaultUnitWritesNothing) {
    // The item's own supplier link, added before the save that would otherwise add its group's
    // suppliers.
    adminExec(QStringLiteral(
        "insert into korva_mat.material_fornecedor (codigo_fornecedor, codigo_material, "
        "descricao, codigo_material_fornecedor) values (103, 1003, 'PORCA M8', 'MCO-8')"));
    noDetalhe = [&] {
        f("NOME").setValue(QStringLiteral("PORCA SEXTAVADA M8 ZINCADA BRANCA"));
        detalhe().B_Grava->click();
    };
    alteraItem(1003);
    EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1003"))
                  .toString(),
              QStringLiteral("PORCA SEXTAVADA M8 ZINCADA BRANCA"));
    // Still just the one link inserted above.
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.material_fornecedor "
                                "where codigo_material = 1003"))
                  .toInt(),
              1);

    // Removing every conversion of 1012 leaves it without a default unit.
    adminExec(
        QStringLiteral("delete from korva_mat.conversao_unidade where codigo_material = 1012"));
    // Cleared so that SemPadrao is looked for only among this second save's boxes.
    vistos.clear();
    noDetalhe = [&] {
        f("NOME").setValue(QStringLiteral("NOVO NOME"));
        detalhe().B_Grava->click();
    };
    // After Grava is refused, closing asks about the pending name, and No drops it.
    resposta = QMB::No;
    alteraItem(1012);
    EXPECT_TRUE(textos().contains(SemPadrao));
    EXPECT_EQ(le(QStringLiteral("select nome from korva_mat.material where codigo_material = 1012"))
                  .toString(),
              QStringLiteral("CANETA ESFEROGRÁFICA AZUL"));
}

} // namespace
