// The item's save: defaults, refusals, derived values and the rows written
// with it, driven through the record window's save on the list's query.
#include "MaterialTeste.h"

#include "db/Errors.h"
#include "db/Leituras.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

class Regras : public MaterialTeste {
public:
    // The base setup runs first, then the list is opened, so every test starts with the list
    // already open.
    void SetUp() override {
        MaterialTeste::SetUp();
        abreLista();
    }
    // The name is read as Latin-1, so only plain field names such as the ones below can be passed.
    db::Field& f(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }

    // A new item of the kind with every field a save needs, not yet posted.
    void novoItem(const QString& tipo) {
        // The kind is chosen before the append, so the new row takes that kind's defaults: the
        // first test finds TIPO_MATERIAL equal to the kind without preencheItem setting it.
        lista().escolheTipo(tipo);
        q().append();
        preencheItem(tipo);
    }
    // Every field a save of the new row needs.
    void preencheItem(const QString& tipo) {
        f("NOME").setValue(QStringLiteral("ITEM DE TESTE ") + tipo);
        const bool servico = tipo == u"S";
        // Family by kind: "S" gives 4, "P" gives 3 and any other kind gives 1, so "M" gets 1.
        f("CODIGO_FAMILIA").setValue(servico ? 4 : tipo == u"P" ? 3 : 1);
        f("CODIGO_GRUPO").setValue(1);
        f("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("UN"));
        f("CODIGO_ALMOXARIFADO").setValue(2);
        // Services get zero weights because they save without weights, while a product with a zero
        // gross weight is refused (see the refusal cases).
        f("PESO_LIQUIDO").setValue(servico ? 0 : 1.5);
        f("PESO_BRUTO").setValue(servico ? 0 : 1.6);
        f("CODIGO_TIPO_EFD").setValue(QStringLiteral("07"));
        f("ID_TIPO_ITEM_EFD").setValue(8);
        // Classification code "101" is a display code; the first test reads it back from the table
        // as id 1 with NCM 73181500.
        f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("101"));
        f("CODIGO_NCM").setValue(QStringLiteral("73181500"));
    }
    // Edits an item of the list as the record window would.
    void editaItem(int codigo, const QString& tipo = QStringLiteral("M")) {
        lista().escolheTipo(tipo);
        // ASSERT_TRUE here only leaves this helper on failure; the calling test goes on with
        // whatever row is current.
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        q().edit();
    }
    // The record window's save: post, write, commit; a refusal throws. A new
    // item is saved as the window saves it on entering "Compra" (where its
    // default purchase unit is then added), which leaves it in edit.
    void grava() {
        // The window saves whatever MainTable points to, so it is set to the list's query before
        // each save.
        detalhe().MainTable = &q();
        // The state is read before saving because the save changes it; after a post the row is no
        // longer in Insert.
        const bool novo = q().state() == db::DataSetState::Insert;
        if (novo)
            detalhe().gravaSemUnidadePadrao();
        else
            detalhe().Grava();
        // Only a new item is left in edit after its save, and cancelling returns it to browse. A
        // refusal throws before this line, so a refused row stays in insert, which the refusal
        // test checks.
        if (novo && db::editando(q())) q().cancel();
    }
    int codigo() { return f("CODIGO_MATERIAL").asInteger(); }
    // Gives 1 when the item's row reached the table and 0 when nothing was written.
    int gravados(int material) {
        return le(QStringLiteral(
                      "select count(*) from korva_mat.material where codigo_material = %1")
                      .arg(material))
            .toInt();
    }
    // Counts the item's stock rows, one per warehouse.
    int estoques(int material) {
        return le(QStringLiteral(
                      "select count(*) from korva_mat.estoque where codigo_material = %1")
                      .arg(material))
            .toInt();
    }
    // The text of the last message box shown, or an empty string when none was shown.
    QString mensagem() {
        const auto& m = ui::mensagensExibidas();
        return m.isEmpty() ? QString() : m.last().texto;
    }
};

// Answers Ok to every message, so saves go on past their questions.
ui::Respondedor ok() {
    return [](ui::Mensagem&) { return QMB::Ok; };
}

TEST_F(Regras, NewItemOfEachKindGetsItsCodeAndDefaults) {
    struct Caso {
        QString tipo;
        int aplicacaoDireta;
        QVariant padraoBarra;
    };
    // Only "M" gets the "UI" barcode default, and only services get APLICACAO_DIRETA 1.
    const Caso casos[] = {{QStringLiteral("M"), 0, QStringLiteral("UI")},
                          {QStringLiteral("P"), 0, QVariant()},
                          {QStringLiteral("S"), 1, QVariant()}};
    // Codes must rise strictly from kind to kind and stay at or above 10000; the code is already
    // set right after the append.
    int anterior = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        // The flag is set to "S" before each new item, so the check that it reads "N" shows that
        // starting a new item resets it.
        lista().Estado.EnviaWebHooks = QStringLiteral("S");
        novoItem(c.tipo);
        EXPECT_GT(codigo(), anterior);
        EXPECT_GE(codigo(), 10000);
        anterior = codigo();
        EXPECT_EQ(f("TIPO_MATERIAL").asString(), c.tipo);
        EXPECT_EQ(f("APLICACAO_DIRETA").asInteger(), c.aplicacaoDireta);
        EXPECT_EQ(f("PADRAO_CODIGO_BARRA").value(), c.padraoBarra);
        EXPECT_EQ(f("XYZ").asString(), QStringLiteral("X"));
        EXPECT_EQ(f("FORMA_COMPRA").asString(), QStringLiteral("PC"));
        EXPECT_EQ(f("MINIMO_PARTICIPANTE").asInteger(), 3);
        EXPECT_EQ(f("LOTE_ECONOMICO").asInteger(), 1);
        EXPECT_EQ(f("TIPO_VALIDACAO_DURABILIDADE").asString(), QStringLiteral("M"));
        EXPECT_EQ(lista().Estado.EnviaWebHooks, QStringLiteral("N"));
        ui::EscopoRespondedor r(ok());
        ASSERT_NO_THROW(grava());
        EXPECT_EQ(gravados(codigo()), 1);
        // For "M" the expected string is "DMDEMO": situation D, the kind, then the creating user
        // DEMO.
        EXPECT_EQ(
            le(QStringLiteral(
                   "select situacao || tipo_material || usuario_criacao from korva_mat.material "
                   "where codigo_material = %1")
                   .arg(codigo()))
                .toString(),
            QStringLiteral("D") + c.tipo + QStringLiteral("DEMO"));
        // The display codes became the stored ids.
        EXPECT_EQ(
            le(QStringLiteral("select id_classificacao_fiscal || '/' || classificacao_fiscal from "
                              "korva_mat.material where codigo_material = %1")
                   .arg(codigo()))
                .toString(),
            QStringLiteral("1/73181500"));
    }
}

TEST_F(Regras, RefusingRulesShowTheirMessageAndWriteNothing) {
    struct Caso {
        const char* nome;
        QString tipo;
        // Breaks one rule on the filled row; an empty titulo means the title is not checked.
        std::function<void(Regras&)> altera;
        QString mensagem;
        QString titulo;
    };
    auto campo = [](const char* nome, QVariant valor) {
        // The name and value are captured by copy, so each case's lambda keeps its own pair after
        // campo returns.
        return [=](Regras& t) { t.f(nome).setValue(valor); };
    };
    const Caso casos[] = {
        {"inactive layout", "M", campo("ID_LAYOUT_EXP", 2),
         QStringLiteral("O Layout (2) encontra-se inativo! Por favor, verifique! "),
         QStringLiteral("Erro")},
        {"inactive group", "M", campo("CODIGO_GRUPO", 9),
         QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"), QStringLiteral("Erro")},
        {"return type of no company", "M", campo("CODIGO_TIPO_DEVOLUCAO", 9),
         QStringLiteral("ATENÇÃO: Tipo de Devolução inexistente ou a empresa não tem permissão !"),
         QStringLiteral("Erro")},
        {"no warehouse", "M", campo("CODIGO_ALMOXARIFADO", QVariant()),
         QStringLiteral("É obrigatório informar o Almoxarifado Padrão!"), ui::TituloAdvertencia},
        {"short fuel code", "M", campo("CODIGO_PRODUTO_ANP", QStringLiteral("12345678")),
         QStringLiteral("O código de produto ANP deve ter 9 posições! Por favor, verifique!"),
         QStringLiteral("Erro")},
        {"zero gross weight", "P", campo("PESO_BRUTO", 0),
         QStringLiteral(
             "O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"),
         ui::TituloAdvertencia},
        {"no net weight", "M", campo("PESO_LIQUIDO", QVariant()),
         QStringLiteral(
             "O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"),
         ui::TituloAdvertencia},
        {"no EFD type", "M", campo("CODIGO_TIPO_EFD", QVariant()),
         QStringLiteral("É necessário informar o campo Tipo na Aba EFD. Por favor, verifique!"),
         QStringLiteral("Erro")},
        {"EFD type that needs an NCM", "M",
         [](Regras& t) {
             // Type "00" is outside the exempt types 07, 08, 09, 10 and 99, and with the
             // classification and NCM cleared the NCM rule must refuse.
             t.f("CODIGO_TIPO_EFD").setValue(QStringLiteral("00"));
             t.f("CODIGO_CLASSIFICACAO_FISCAL").clear();
             t.f("CODIGO_NCM").clear();
         },
         QStringLiteral("Para Materiais do Tipo EFD diferente de  07, 08, 09, 10 e 99, o "
                        "preenchimento do Campo NCM é "
                        "obrigatório! Por favor, informe a Classificação Fiscal na Aba Geral!"),
         QStringLiteral("Erro")},
        {"ended classification on a service", "S",
         campo("CODIGO_CLASSIFICACAO_FISCAL", QStringLiteral("107")),
         QStringLiteral("O NCM 48201000 informado para o Serviço <%1-ITEM DE TESTE S> com o "
                        "término <31/12/2021> está "
                        "fora da vigência, por favor, verifique!"),
         QStringLiteral("Aviso")},
        // Checked right after the post, for every kind.
        {"product without EFD type", "P", campo("CODIGO_TIPO_EFD", QVariant()),
         QStringLiteral("O campo \"TIPO\" da aba EFD precisa ser informado, verifique !"),
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novoItem(c.tipo);
        c.altera(*this);
        // The code is read before the save because it already exists on the unsaved row and is
        // needed after the refusal; the "%1" in the service message is replaced by it.
        const int novo = codigo();
        ui::EscopoRespondedor r(ok());
        // A refusal shows its message and then throws SilentAbort, which the helper does not
        // catch.
        EXPECT_THROW(grava(), db::SilentAbort);
        EXPECT_EQ(mensagem(), c.mensagem.contains(u"%1") ? c.mensagem.arg(novo) : c.mensagem);
        // Only the last case leaves the title empty and skips this check.
        if (!c.titulo.isEmpty()) {
            EXPECT_EQ(ui::mensagensExibidas().last().titulo, c.titulo);
        }
        EXPECT_EQ(gravados(novo), 0);
        EXPECT_EQ(estoques(novo), 0);
        EXPECT_NE(q().state(), db::DataSetState::Browse); // the row stays editable
        // The refused row is cancelled so the next case's novoItem starts from browse.
        q().cancel();
    }
}

TEST_F(Regras, ServicesSaveWithoutWeightsAndNcmRuleFollowsTheConfiguration) {
    ui::EscopoRespondedor r(ok());
    novoItem(QStringLiteral("S"));
    EXPECT_NO_THROW(grava());
    EXPECT_EQ(gravados(codigo()), 1);

    // EFD type 07 exempts a material from the NCM under 'O', not under 'T'.
    for (const char* regra : {"O", "T"}) {
        SCOPED_TRACE(regra);
        adminExec(QStringLiteral("update korva.config_korva set obrigatorio_ncm = '%1'")
                      .arg(QLatin1String(regra)));
        novoItem(QStringLiteral("M"));
        f("CODIGO_CLASSIFICACAO_FISCAL").clear();
        f("CODIGO_NCM").clear();
        if (QLatin1String(regra) == u"O") {
            EXPECT_NO_THROW(grava());
            EXPECT_EQ(gravados(codigo()), 1);
        } else {
            EXPECT_THROW(grava(), db::SilentAbort);
            EXPECT_EQ(mensagem(),
                      QStringLiteral("Campo Código NCM não preenchido! É necessário informar a "
                                     "Classificação Fiscal na Aba Geral. Por favor, verifique!"));
            q().cancel();
        }
    }
    // The loop leaves the configuration at 'T', so it is set back to 'O' for the tests that
    // follow.
    adminExec(QStringLiteral("update korva.config_korva set obrigatorio_ncm = 'O'"));
}

TEST_F(Regras, DerivedValuesAreClearedWithTheirSource) {
    ui::EscopoRespondedor r(ok());
    novoItem(QStringLiteral("M"));
    // With the ANP code empty, the percentage and description that depend on it are written as
    // null; PAPEL_IMUNE 0 does the same for NUMERO_RECOPI. The "---" expected below means all
    // three are null.
    f("CODIGO_PRODUTO_ANP").clear();
    f("ANP_PERCENTUAL_MIXGN").setValue(12.5);
    f("DESCRICAO_PRODUTO_ANP").setValue(QStringLiteral("GLP"));
    f("PAPEL_IMUNE").setValue(0);
    f("NUMERO_RECOPI").setValue(QStringLiteral("123"));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(le(QStringLiteral("select coalesce(anp_percentual_mixgn::text, '-') || "
                                "coalesce(descricao_produto_anp, "
                                "'-') || coalesce(numero_recopi, '-') from korva_mat.material "
                                "where codigo_material = "
                                "%1")
                     .arg(codigo()))
                  .toString(),
              QStringLiteral("---"));
}

TEST_F(Regras, OnlyTheListedFieldsMarkTheItemForTheWebhook) {
    ui::EscopoRespondedor r(ok());
    editaItem(1001);
    // The flag is reset before each save so that each check shows what that save alone set.
    lista().Estado.EnviaWebHooks = QStringLiteral("N");
    // OBSERVACAO is not one of the fields that mark the item, so the flag stays "N".
    f("OBSERVACAO").setValue(QStringLiteral("só a observação"));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(lista().Estado.EnviaWebHooks, QStringLiteral("N"));

    // The previous save posted the row, so a new edit is started before changing NOME.
    q().edit();
    f("NOME").setValue(QStringLiteral("PARAFUSO SEXTAVADO M8 X 35 ZINCADO"));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(lista().Estado.EnviaWebHooks, QStringLiteral("S"));
    // The operation recorded with the flag is "U" for this change to an existing item.
    EXPECT_EQ(lista().Estado.Tipo_Operacao, QStringLiteral("U"));

    // Services are never announced.
    lista().Estado.EnviaWebHooks = QStringLiteral("N");
    // Even a NOME change, which marks a material, leaves a service's flag at "N".
    editaItem(3001, QStringLiteral("S"));
    f("NOME").setValue(QStringLiteral("MANUTENÇÃO PREVENTIVA DE COMPRESSORES E BOMBAS"));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(lista().Estado.EnviaWebHooks, QStringLiteral("N"));
}

TEST_F(Regras, ProductsSaveWithAnEndedClassificationMaterialsDoNot) {
    ui::EscopoRespondedor r(ok());
    novoItem(QStringLiteral("P"));
    // Classification 107 has ended; a product saves with it and a material of the same data is
    // refused with a message naming it "Material".
    f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("107"));
    EXPECT_NO_THROW(grava());
    EXPECT_EQ(gravados(codigo()), 1);

    novoItem(QStringLiteral("M"));
    f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("107"));
    EXPECT_THROW(grava(), db::SilentAbort);
    EXPECT_TRUE(mensagem().contains(QStringLiteral("informado para o Material <")));
    EXPECT_EQ(gravados(codigo()), 0);
    q().cancel();
}

TEST_F(Regras, TheDefaultWarehouseGetsExactlyOneStockRow) {
    ui::EscopoRespondedor r(ok());
    novoItem(QStringLiteral("M"));
    ASSERT_NO_THROW(grava());
    const int novo = codigo();
    EXPECT_EQ(estoques(novo), 1);
    // Reads false after the save that created the stock row and true after a later save that found
    // the row already there.
    EXPECT_FALSE(lista().existeAlmoxarifadoEstoque);
    // Its default purchase unit, as "Compra" adds it, so later saves pass.
    adminExec(QStringLiteral("insert into korva_mat.conversao_unidade (codigo_material, "
                             "unidade_medida_conversao, fator_conversao, unidade_default) "
                             "values (%1, 'UN', 1, 1)")
                  .arg(novo));
    q().edit();
    f("OBSERVACAO").setValue(QStringLiteral("de novo"));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(estoques(novo), 1);
    EXPECT_TRUE(lista().existeAlmoxarifadoEstoque);
    // Another warehouse adds its row; the first stays.
    q().edit();
    f("CODIGO_ALMOXARIFADO").setValue(1);
    ASSERT_NO_THROW(grava());
    // Warehouse 1 adds its own row and the row of warehouse 2 stays, so the codes read "1,2".
    EXPECT_EQ(le(QStringLiteral("select string_agg(codigo_almoxarifado::text, ',' order by "
                                "codigo_almoxarifado) from korva_mat.estoque "
                                "where codigo_material = %1")
                     .arg(novo))
                  .toString(),
              QStringLiteral("1,2"));
}

TEST_F(Regras, ProductNameReachesItsSalesProducts) {
    ui::EscopoRespondedor r(ok());
    editaItem(2005, QStringLiteral("P"));
    const QString nome = QStringLiteral(
        "LINGUIÇA TOSCANA ARTESANAL COM PIMENTA CALABRESA E ERVAS FINAS SELECIONADAS");
    f("NOME").setValue(nome);
    ASSERT_NO_THROW(grava());
    // Both sales products of item 2005 are expected to get the full name (76 characters) as
    // descricao and its first 60 characters as descricao_faturamento; the name has no apostrophe,
    // so wrapping it in quotes is enough for the literal.
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_ven.produto where codigo_material = "
                                "2005 and descricao = "
                                "%1 and descricao_faturamento = %2")
                     .arg(QStringLiteral("'") + nome + u'\'',
                          QStringLiteral("'") + nome.left(60) + u'\''))
                  .toInt(),
              2);
}

TEST_F(Regras, ABilledMaterialPassesItsBarcodeAndClassificationToItsProducts) {
    // Item 1013 is made billed and given two products 901 and 902 directly in the database; the
    // list's queries are changed afterwards, before the item is edited.
    adminExec(QStringLiteral(
        "update korva_mat.material set habilita_faturamento = 1 where codigo_material = 1013"));
    adminExec(QStringLiteral(
        "insert into korva_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
        "descricao, especie_volume, sequencial_grupo_icms, sequencial_linha, forma_movimentacao) "
        "values (901, '1013', 1013, 'CADERNO', 'CAIXA', 1, 3, 'C'), "
        "(902, '1013-2', 1013, 'CADERNO CX', 'CAIXA', 1, 3, 'C')"));
    lista().MudaQueries();
    ui::EscopoRespondedor r(ok());
    editaItem(1013);
    f("CODIGO_BARRA").setValue(QStringLiteral("7891000300015"));
    f("CODIGO_CLASSIFICACAO_FISCAL").setValue(QStringLiteral("101"));
    f("NOME").setValue(QStringLiteral("CADERNO ESPIRAL 200 FOLHAS"));
    ASSERT_NO_THROW(grava());
    // Both products, in order 901 then 902, get the new barcode, classification id 1 (from display
    // code 101) and the new name.
    EXPECT_EQ(le(QStringLiteral("select string_agg(concat_ws('/', codigo_barra, "
                                "id_classificacao_fiscal, descricao), "
                                "',' order by sequencial_produto) from korva_ven.produto where "
                                "codigo_material = 1013"))
                  .toString(),
              QStringLiteral("7891000300015/1/CADERNO ESPIRAL 200 FOLHAS,7891000300015/1/CADERNO "
                             "ESPIRAL 200 FOLHAS"));

    // A failure after the products were written takes them back with the item.
    q().edit();
    f("CODIGO_BARRA").setValue(QStringLiteral("7891000300022"));
    // The unknown unit makes the write fail with DbError after the products were updated; a count
    // of 0 for the new barcode shows the products' changes were taken back with the item.
    f("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("XX")); // no such unit
    EXPECT_THROW(grava(), db::DbError);
    EXPECT_EQ(le(QStringLiteral(
                     "select count(*) from korva_ven.produto where codigo_barra = '7891000300022'"))
                  .toInt(),
              0);
    q().cancel();
}

// The table requires what the rules assume: a new item without family is
// refused with the suite's message when it is written. "Novo" then starts no
// other row, and closing the window (its unsaved-changes question answered No) leaves no
// row of it in the list.
TEST_F(Regras, ItemWithoutFamilyIsRefusedAndLeavesNoRowBehind) {
    const QList<int> antes = codigos();
    int codigoNovo = 0;
    QList<int> linhasAposRecusas;
    bool abertaAposRecusas = false;
    // The record window itself reaches the responder as a message whose janela is the window, and
    // this branch drives it. Every other message gets No when No is offered, which answers the
    // unsaved-changes question, and Ok otherwise.
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.janela == &detalhe()) {
            preencheItem(QStringLiteral("M"));
            f("CODIGO_FAMILIA").clear();
            codigoNovo = codigo();
            // Both clicks try to save the row without family, so two error messages are expected.
            detalhe().B_Grava->click();
            detalhe().B_Novo->click();
            abertaAposRecusas = detalhe().isVisible();
            // One more fetched row than before and the same code show that "Novo" started no
            // second row.
            linhasAposRecusas = {q().fetchedCount(), codigo()};
            detalhe().B_Sair->click();
            return QMB::Cancel;
        }
        return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
    });
    lista().B_Novo->click();

    QStringList erros;
    for (const ui::Mensagem& m : ui::mensagensExibidas())
        if (m.icone == ui::Icone::Erro) erros << m.texto;
    ASSERT_EQ(erros.size(), 2); // the save, then the save of "Novo"
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Campo obrigatório não informado")))
        << erros[0].toStdString();
    // Named as the window shows the field.
    EXPECT_TRUE(erros[0].contains(QStringLiteral("(Família)"))) << erros[0].toStdString();
    EXPECT_TRUE(abertaAposRecusas);
    EXPECT_EQ(linhasAposRecusas, (QList<int>{static_cast<int>(antes.size()) + 1, codigoNovo}));
    EXPECT_EQ(gravados(codigoNovo), 0);
    // After the window closed the query is back in browse with nothing pending, and the list holds
    // the same codes as before.
    EXPECT_EQ(q().state(), db::DataSetState::Browse);
    EXPECT_FALSE(q().updatesPending());
    EXPECT_EQ(codigos(), antes);
}

TEST_F(Regras, DeletingAnItemTakesAllItsProductsAndStorageRows) {
    // Yes confirms the deletion question.
    ui::EscopoRespondedor r([](ui::Mensagem&) { return QMB::Yes; });
    lista().escolheTipo(QStringLiteral("P"));
    ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {2001}));
    detalhe().ExcluiRegistro(q());
    EXPECT_EQ(gravados(2001), 0);
    EXPECT_EQ(estoques(2001), 0);
    EXPECT_EQ(
        le(QStringLiteral("select count(*) from korva_ven.produto where codigo_material = 2001"))
            .toInt(),
        0);
}

TEST_F(Regras, RefusalInTheOpenRecordWindowFocusesTheField) {
    bool gravou = true;
    QWidget* foco = nullptr;
    QString pagina;
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.janela == &detalhe()) {
            // The warehouse and net weight are filled and the gross weight is zero, so the product
            // save is refused on the weight; the test then reads which widget holds focus and
            // which page is shown.
            f("CODIGO_ALMOXARIFADO").setValue(2);
            f("PESO_BRUTO").setValue(0);
            f("PESO_LIQUIDO").setValue(2);
            try {
                detalhe().Grava();
            } catch (const db::SilentAbort&) {
                gravou = false;
            }
            foco = QApplication::focusWidget();
            pagina = detalhe().PageControl1->currentWidget()->objectName();
            detalhe().B_Sair->click();
            return QMB::Cancel;
        }
        // Closing drops the new item.
        return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
    });
    lista().escolheTipo(QStringLiteral("P"));
    lista().B_Novo->click();
    EXPECT_FALSE(gravou);
    EXPECT_EQ(foco, static_cast<QWidget*>(detalhe().DBEdit19));
    EXPECT_EQ(pagina, QStringLiteral("TabSheet1"));
    // After the window closed without saving, the operation reads "N".
    EXPECT_EQ(lista().Estado.Tipo_Operacao, QStringLiteral("N"));
}

} // namespace
