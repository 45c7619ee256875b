// The family registry driven through its windows: the defaults, the basic
// data the configuration makes mandatory, the lookups' refusals, the line
// code, the webhook, and the opening for completing a family.
#include "IntegracaoTeste.h"
#include "app/Library.h"
#include "db/Errors.h"
#include "framework/DBControls.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/ServicosPaginas.h"
#include "module/U_Erro.h"
#include "registries/U_Familia.h"
#include "registries/U_Familia_Detalhe.h"
#include "support/JanelasMarca.h"
#include "support/Pessoa.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::ui;
using korva::test::adminExec;
using korva::test::digita;
using QMB = QMessageBox;

namespace {

// Empties the control through a real key press rather than by setting its text, so the control's
// own editing handling runs as it would for a user. The erase cases for the EFD type, ICMS group
// and line depend on this.
void apaga(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// The family list over the demo registry on the module's session, with the
// webhook peer answering; every test starts from the same families.
class Familia : public test::IntegracaoTeste {
protected:
    void SetUp() override {
        IntegracaoTeste::SetUp();
        for (const char* sql :
             {"DELETE FROM korva_mat.familia WHERE codigo_familia BETWEEN 90 AND 9000",
              "UPDATE korva_mat.familia SET nome = 'PRODUTOS CÁRNEOS', codigo_identificacao = 3, "
              "  codigo_marca = 6, codigo_unidade_medida = 'KG', codigo_almoxarifado = 3, "
              "  id_tipo_item_efd = 5, lead_time = 0, sequencial_linha = 1, "
              "  sequencial_grupo_icms = 1, especie_volume = 'CAIXA' "
              " WHERE codigo_familia = 3",
              "DELETE FROM korva_ven.linha WHERE sequencial_linha = 95",
              "DELETE FROM korva_mat.marca WHERE codigo_marca IN (96, 97)",
              "UPDATE korva.config_korva SET ativa_cad_produto_suprimento = 0",
              "DELETE FROM korva.restricao_usuario",
              "UPDATE korva_mat.integracao_recurso SET stored_procedure = 'familia' "
              " WHERE nome_recurso = 'Familia'"})
            adminExec(QString::fromUtf8(sql));
        // Created before the handler is installed, because the handler's lambda dereferences
        // `erro`.
        erro = std::make_unique<module::TF_Erro>(sessao());
        // From here on, exceptions reaching the handler are turned into messages by the error
        // window. This is why failures show up in `textos_` instead of escaping the test.
        instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        // The fixture owns the list. The record window and the query the tests drive are reached
        // through it (see `detalhe()` and `q()`).
        lista_.reset(cria<registries::TF_Familia>(sessao()));
        lista_->show();
        // Lets the pending show events run before any test clicks on the list.
        QApplication::processEvents();
    }
    void TearDown() override {
        lista_.reset();
        // The handler's lambda captures `this`. Clearing it keeps it from outliving the fixture
        // object.
        instalaTratadorErro({});
    }
    // The library is finalised once, after the whole suite and after the base class's own suite
    // teardown.
    static void TearDownTestSuite() {
        IntegracaoTeste::TearDownTestSuite();
        module::Library::finaliza();
    }

    registries::TF_Familia& lista() { return *lista_; }
    // The record window is the list's member. Each helper below matches messages against this
    // pointer.
    registries::TF_Familia_Detalhe& detalhe() { return *lista_->F_Familia_Detalhe; }
    // The list's query. Its current row is the one the record window edits, so setting a field
    // here while the window is open is saved by `B_Grava`.
    db::Query& q() { return *lista_->Q_Familia; }

    // Runs `abre`; while the record window shows, `age` drives it. Other boxes
    // are answered with `resposta`, and their texts kept.
    void executa(const std::function<void()>& abre, const std::function<void()>& age,
                 QMB::StandardButton resposta) {
        // Reset on every call, so a test can tell whether the record window appeared during this
        // particular opening.
        abriu_ = false;
        // Every message shown while `r` lives passes through this lambda. The record window's
        // appearance runs `age` and is answered Cancel. Any other box gets `resposta`.
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.tipo == Mensagem::Tipo::Janela && m.janela == &detalhe()) {
                abriu_ = true;
                // Active, so that leaving an edit runs its exit rule.
                detalhe().activateWindow();
                // Fails the test, without stopping it, if the window never becomes active. Without
                // activation, an edit's exit rule would not run when focus leaves it.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&detalhe()));
                age();
                return QMB::Cancel;
            }
            return resposta;
        });
        // Runs inside the responder's scope, so the modal record window and any boxes it raises
        // are all answered.
        abre();
        // Rebuilt on each call from the messages shown. Entries for the record window itself are
        // skipped, so only dialog texts remain.
        textos_ = {};
        for (const Mensagem& m : mensagensExibidas())
            if (m.janela != &detalhe()) textos_ << m.texto;
    }
    void alteraFamilia(int codigo, const std::function<void()>& age,
                       QMB::StandardButton resposta = QMB::No) {
        // Fetches every row first, so `locate` can find the code even when it lies beyond the rows
        // already read. An ASSERT failure here returns only from this helper; the calling test
        // goes on.
        q().fetchAll();
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_FAMILIA")}, {codigo}));
        executa([this] { lista().B_Altera->click(); }, age, resposta);
    }
    void novaFamilia(const std::function<void()>& age, QMB::StandardButton resposta = QMB::No) {
        executa([this] { lista().B_Novo->click(); }, age, resposta);
    }

    // The page of the basic data, where the codes are typed.
    void mostraInformacoesIniciais() {
        // TabSheet2 holds the basic-data codes. Processing events lets the page switch happen
        // before any typing.
        detalhe().PageControl1->setCurrentWidget(detalhe().TabSheet2);
        QApplication::processEvents();
    }
    // Returns an invalid QVariant when there is no row or the value is NULL. `toInt()` then gives
    // 0 and `toString()` an empty text, so `familia3()` is empty once family 3 is gone.
    static QVariant le(const QString& sql) {
        db::Result r = consulta(sql);
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
    }
    // Family 3 as committed, every column in one text.
    static QString familia3() {
        // A PostgreSQL row cast to text carries every column. Equal texts before and after show
        // that nothing was committed.
        return le(QStringLiteral("select f::text from korva_mat.familia f "
                                 "where codigo_familia = 3"))
            .toString();
    }

    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<registries::TF_Familia> lista_;
    // Texts of the boxes from the last `executa`, in the order they were shown. `value(0)` is the
    // first box, or empty.
    QStringList textos_;
    // True only if the record window appeared during the last `executa`.
    bool abriu_ = false;
};

// ---- new family and the webhook ----------------------------------------------------------

TEST_F(Familia, NewFamilyTakesTheSequenceAndTheDefaultsAndIsAnnouncedOnce) {
    // Values of the new row read inside the window before anything is typed, so they are the
    // defaults rather than what was saved.
    QVariantList novos;
    novaFamilia([&] {
        for (const char* c : {"CODIGO_FAMILIA", "FORMA_COMPRA", "CLASSIFICACAO_XYZ",
                              "METODO_CONVERSAO_UNIDADE", "LEAD_TIME", "IMPRIME_INVENTARIO"})
            novos << q().fieldByName(QString::fromLatin1(c)).value();
        digita(detalhe().DBEdit2, QStringLiteral("Ferragens"));
        detalhe().B_Grava->click();
    });
    ASSERT_EQ(novos.size(), 6);
    // The code must equal the sequence's `last_value` read after saving. This means the row took
    // `sq_familia`'s next value and no other `nextval` happened in between.
    EXPECT_EQ(novos[0].toInt(),
              le(QStringLiteral("select last_value from pg_sequences "
                                "where schemaname = 'korva_mat' and sequencename = 'sq_familia'"))
                  .toInt());
    EXPECT_EQ(novos[1].toString(), QStringLiteral("PC"));
    EXPECT_EQ(novos[2].toString(), QStringLiteral("X"));
    EXPECT_EQ(novos[3].toString(), QStringLiteral("E"));
    EXPECT_EQ(novos[4].toInt(), 0);
    EXPECT_EQ(novos[5].toInt(), 1);
    // `concat_ws` skips NULLs. A NULL column would drop its field and shift the text, so this also
    // checks that all eight columns were stored non-null.
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', nome, forma_compra, classificacao_xyz, "
                                "metodo_conversao_unidade, lead_time, imprime_inventario, "
                                "aplicacao_direta, lote_validade_compra) "
                                "from korva_mat.familia where codigo_familia = %1")
                     .arg(novos[0].toInt()))
                  .toString(),
              QStringLiteral("Ferragens|PC|X|E|0|1|0|0"));
    // Exactly one webhook call is made, and it is an insert.
    const QList<QJsonObject> r = servidor().requisicoes();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"insert\""));
}

// A family begun with the record window's own "Novo", after changing another,
// is announced as new; the one changed before it, as changed.
TEST_F(Familia, ARowBegunWithNovoIsAnnouncedAsNew) {
    // The action is registered before the window exists. It runs when a window named
    // F_Familia_Detalhe opens. It renames the open family, starts a new one with the window's own
    // Novo, names it, and saves.
    test::Pessoa pessoa;
    pessoa.naJanela(QStringLiteral("F_Familia_Detalhe"), [](QDialog& janela) {
        test::Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("CARNES"));
        test::Pessoa::clica(&janela, QStringLiteral("B_Novo"));
        test::Pessoa::digita(&janela, QStringLiteral("DBEdit2"), QStringLiteral("FERRAGENS"));
        test::Pessoa::clica(&janela, QStringLiteral("B_Grava"));
    });
    q().fetchAll();
    // Finds the grid row of family 3 by scanning the fetched rows. The grid is clicked by row
    // index, not by code.
    const int coluna = q().fieldByName(QStringLiteral("CODIGO_FAMILIA")).index();
    int linha = -1;
    for (int i = 0; i < q().fetchedCount() && linha < 0; ++i)
        if (q().valueAt(i, coluna).toInt() == 3) linha = i;
    ASSERT_GE(linha, 0);
    test::Pessoa::clicaLinha(lista().DBGrid1, linha);
    test::Pessoa::clica(&lista(), QStringLiteral("B_Altera"));
    const QList<QJsonObject> r = servidor().requisicoes();
    // Two calls in the order of the actions: the update for family 3 first, then the insert. On
    // failure the windows the person saw are printed.
    ASSERT_EQ(r.size(), 2) << pessoa.vistas.join(u'|').toStdString();
    EXPECT_TRUE(r[0].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"update\""));
    EXPECT_TRUE(r[1].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"insert\""));
}

// One webhook case: the test-name suffix, the column set directly on the query, its new value, and
// how many webhook calls are expected.
struct CasoWebhook {
    const char* nome;
    const char* campo;
    QVariant valor;
    int requisicoes;
};

class WebhookDaGravacao : public Familia, public ::testing::WithParamInterface<CasoWebhook> {};

TEST_P(WebhookDaGravacao, OnlyARenameIsAnnounced) {
    const CasoWebhook& c = GetParam();
    alteraFamilia(3, [&] {
        // Set on the query rather than typed, so only this column differs from the committed row.
        q().fieldByName(QString::fromLatin1(c.campo)).setValue(c.valor);
        detalhe().B_Grava->click();
    });
    // Compares as text. For LEAD_TIME with 12 the query reads `LEAD_TIME::text = '12'`. A count of
    // 1 shows the value was saved even when no call is expected.
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.familia "
                                "where codigo_familia = 3 and %1::text = '%2'")
                     .arg(QString::fromLatin1(c.campo), c.valor.toString()))
                  .toInt(),
              1);
    const QList<QJsonObject> r = servidor().requisicoes();
    ASSERT_EQ(r.size(), c.requisicoes);
    if (c.requisicoes) {
        EXPECT_TRUE(
            r[0].value(QStringLiteral("body")).toString().contains(u"\"operacao\":\"update\""));
    }
}

// Each case is named by its `nome`. Only the rename expects a webhook call; changing just the lead
// time expects none.
INSTANTIATE_TEST_SUITE_P(Casos, WebhookDaGravacao,
                         ::testing::Values(CasoWebhook{"nome", "NOME", QStringLiteral("CARNES"), 1},
                                           CasoWebhook{"so_lead_time", "LEAD_TIME", 12, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Familia, RefusedWebhookRollsTheSaveBack) {
    // With the resource's procedure set to 'erro', the peer refuses the call made while saving.
    adminExec(QStringLiteral("update korva_mat.integracao_recurso set stored_procedure = 'erro' "
                             "where nome_recurso = 'Familia'"));
    const QString antes = familia3();
    bool aberta = false;
    alteraFamilia(3, [&] {
        digita(detalhe().DBEdit2, QStringLiteral("CARNES"));
        detalhe().B_Grava->click();
        // Read right after the click, while `age` still runs. The window staying open shows the
        // save did not finish.
        aberta = detalhe().isVisible();
    });
    EXPECT_TRUE(aberta);
    // Family 3's committed text is unchanged. The refusal undid the save even though the one call
    // was made.
    EXPECT_EQ(familia3(), antes);
    EXPECT_EQ(servidor().requisicoes().size(), 1);
    bool mostrou = false;
    // The message must start with the WebHooks error line, followed by line breaks and then the
    // peer's refusal text.
    for (const QString& t : textos_)
        mostrou |= t.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks ")) &&
                   t.contains(QRegularExpression(
                       QStringLiteral("^Erro ao comunicar com o WebHooks \\s*[\\r\\n]+"
                                      "Código recusado pelo destino")));
    EXPECT_TRUE(mostrou) << textos_.join(u'\n').toStdString();
}

// ---- the basic data --------------------------------------------------------------------

struct CasoObrigatorio {
    const char* nome;
    const char* campo; // emptied in the row
    const char* edit;  // the record window's control that takes the focus
    QString mensagem;
};

class DadoObrigatorio : public Familia, public ::testing::WithParamInterface<CasoObrigatorio> {};

// With the requirement on, emptying one basic-data column must stop the save before the webhook:
// nothing is stored and no call is made.
TEST_P(DadoObrigatorio, EachMissingFieldIsRefusedWithItsMessageAndFocus) {
    const CasoObrigatorio& c = GetParam();
    adminExec(QStringLiteral("update korva.config_korva set ativa_cad_produto_suprimento = 1"));
    const QString antes = familia3();
    QWidget* focado = nullptr;
    alteraFamilia(3, [&] {
        q().fieldByName(QString::fromLatin1(c.campo)).setValue(QVariant());
        detalhe().B_Grava->click();
        // Read while the window is still open, right after the refused save, to see which control
        // got the focus.
        focado = detalhe().focusWidget();
    });
    EXPECT_EQ(textos_.value(0), c.mensagem) << textos_.join(u'\n').toStdString();
    ASSERT_TRUE(focado);
    EXPECT_EQ(focado->objectName(), QString::fromLatin1(c.edit));
    EXPECT_EQ(familia3(), antes);
    EXPECT_TRUE(servidor().requisicoes().isEmpty());
}

// Each case pairs a column with the control that must take the focus and the exact message shown.
INSTANTIATE_TEST_SUITE_P(
    Casos, DadoObrigatorio,
    ::testing::Values(
        CasoObrigatorio{
            "identificacao", "CODIGO_IDENTIFICACAO", "DBEdit4",
            QStringLiteral(
                "Atenção! É Obrigatório informar a Identificação. Por favor verifique!")},
        CasoObrigatorio{"marca", "CODIGO_MARCA", "DBEdit1",
                        QStringLiteral("Atenção! É Obrigatório informar a Marca. Por favor "
                                       "verifique!")},
        CasoObrigatorio{"unidade", "CODIGO_UNIDADE_MEDIDA", "DBEdit6",
                        QStringLiteral("Atenção! É Obrigatório informar a Unidade Medida. Por "
                                       "favor verifique!")},
        CasoObrigatorio{"almoxarifado", "CODIGO_ALMOXARIFADO", "DBEdit5",
                        QStringLiteral("Atenção! É Obrigatório informar o Almoxarifado. Por favor "
                                       "verifique!")},
        CasoObrigatorio{"tipo_efd", "CODIGO_TIPO_EFD", "edtTipoEFD",
                        QStringLiteral("Atenção! É Obrigatório informar o Tipo EFD. Por favor "
                                       "verifique!")},
        CasoObrigatorio{"linha", "CODIGO_LINHA", "edtLinha",
                        QStringLiteral("Atenção! É Obrigatório informar a Linha Por favor "
                                       "verifique!")},
        CasoObrigatorio{"grupo_icms", "CODIGO_GRUPO_ICMS", "edtGrupoICMS",
                        QStringLiteral("Atenção! É Obrigatório informar o Grupo ICMS. Por favor "
                                       "verifique!")},
        CasoObrigatorio{"especie_volume", "ESPECIE_VOLUME", "edtEspecieVolume",
                        QStringLiteral("Atenção! É Obrigatório informar a Espécie Volume. Por "
                                       "favor verifique!")}),
    [](const auto& info) { return std::string(info.param.nome); });

// A new family with only its name and volume species reports Identificação first. The checks run
// in a fixed order, with the identification before the other missing codes.
TEST_F(Familia, WithTheBasicDataRequiredTheFirstMissingOneIsNamed) {
    adminExec(QStringLiteral("update korva.config_korva set ativa_cad_produto_suprimento = 1"));
    novaFamilia([&] {
        digita(detalhe().DBEdit2, QStringLiteral("Ferragens"));
        q().fieldByName(QStringLiteral("ESPECIE_VOLUME")).setValue(QStringLiteral("CAIXA"));
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(
        textos_.value(0),
        QStringLiteral("Atenção! É Obrigatório informar a Identificação. Por favor verifique!"));
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.familia where nome = 'Ferragens'"))
                  .toInt(),
              0);
}

// Under SetUp's default (requirement off) the same family is saved with no message and with its
// basic-data columns NULL.
TEST_F(Familia, WithoutTheRequirementAFamilyIsSavedWithEmptyBasicData) {
    novaFamilia([&] {
        digita(detalhe().DBEdit2, QStringLiteral("Ferragens"));
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(textos_.isEmpty()) << textos_.join(u'\n').toStdString();
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.familia where nome = 'Ferragens' "
                                "and codigo_identificacao is null and codigo_marca is null "
                                "and codigo_almoxarifado is null and sequencial_linha is null "
                                "and especie_volume is null"))
                  .toInt(),
              1);
}

// ---- lookups -----------------------------------------------------------------------------

struct CasoDesconhecido {
    const char* nome;
    const char* edit;
    const char* codigo;
    QString mensagem;
    // Every listed column must be NULL after the refusal.
    QStringList limpos; // columns of the row left empty
    // False means the control's code is cleared as well. True means the typed code stays.
    bool codigoFica;    // the typed code stays for the user to correct
};

class CodigoDesconhecido : public Familia,
                           public ::testing::WithParamInterface<CasoDesconhecido> {};

// An unknown code typed on the basic-data page is refused when saving. Its looked-up columns are
// emptied, and family 3's committed row stays unchanged.
TEST_P(CodigoDesconhecido, IsRefusedAndItsReferenceCleared) {
    const CasoDesconhecido& c = GetParam();
    const QString antes = familia3();
    QStringList preenchidos;
    QString codigo;
    alteraFamilia(3, [&] {
        mostraInformacoesIniciais();
        auto* edit = detalhe().findChild<DBEdit*>(QString::fromLatin1(c.edit));
        digita(edit, QString::fromLatin1(c.codigo));
        detalhe().B_Grava->click();
        // Checked inside the window, on the row being edited, before the window closes.
        for (const QString& campo : c.limpos)
            if (!q().fieldByName(campo).isNull()) preenchidos << campo;
        codigo = edit->field()->asString();
    });
    EXPECT_EQ(textos_.value(0), c.mensagem) << textos_.join(u'\n').toStdString();
    EXPECT_TRUE(preenchidos.isEmpty()) << preenchidos.join(u',').toStdString();
    EXPECT_EQ(codigo, c.codigoFica ? QString::fromLatin1(c.codigo) : QString());
    EXPECT_EQ(familia3(), antes);
}

// The almoxarifado cases clear the typed code. The EFD type and ICMS group cases keep it.
INSTANTIATE_TEST_SUITE_P(
    Casos, CodigoDesconhecido,
    ::testing::Values(
        CasoDesconhecido{"almoxarifado_inexistente",
                         "DBEdit5",
                         "999",
                         QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"),
                         {QStringLiteral("NOME_ALMOXARIFADO")},
                         false},
        CasoDesconhecido{"almoxarifado_inativo",
                         "DBEdit5",
                         "4",
                         QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"),
                         {QStringLiteral("NOME_ALMOXARIFADO")},
                         false},
        CasoDesconhecido{
            "tipo_efd",
            "edtTipoEFD",
            "88",
            QStringLiteral("Tipo EFD não localizado!"),
            {QStringLiteral("ID_TIPO_ITEM_EFD"), QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")},
            true},
        CasoDesconhecido{
            "grupo_icms",
            "edtGrupoICMS",
            "77",
            QStringLiteral("Grupo ICMS não localizado!"),
            {QStringLiteral("SEQUENCIAL_GRUPO_ICMS"), QStringLiteral("DESCRICAO_GRUPO_ICMS")},
            true}),
    [](const auto& info) { return std::string(info.param.nome); });

// EFD code "00" is a real code, not read as empty: it stores id 1. Likewise ICMS "20" stores
// sequence 2 and almoxarifado "1" stores 1, giving "1|2|1".
TEST_F(Familia, KnownCodesFillTheirReferencesAndEfdCodeZeroZeroIsACode) {
    alteraFamilia(3, [&] {
        mostraInformacoesIniciais();
        digita(detalhe().edtTipoEFD, QStringLiteral("00"));
        digita(detalhe().edtGrupoICMS, QStringLiteral("20"));
        digita(detalhe().DBEdit5, QStringLiteral("1"));
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(textos_.isEmpty()) << textos_.join(u'\n').toStdString();
    EXPECT_EQ(le(QStringLiteral("select concat_ws('|', id_tipo_item_efd, sequencial_grupo_icms, "
                                "codigo_almoxarifado) from korva_mat.familia "
                                "where codigo_familia = 3"))
                  .toString(),
              QStringLiteral("1|2|1"));
}

// Erasing the two codes stores NULL rather than refusing or keeping the earlier values.
TEST_F(Familia, ClearedEfdTypeAndIcmsGroupAreStoredEmpty) {
    alteraFamilia(3, [&] {
        mostraInformacoesIniciais();
        apaga(detalhe().edtTipoEFD);
        apaga(detalhe().edtGrupoICMS);
        detalhe().B_Grava->click();
    });
    EXPECT_EQ(le(QStringLiteral("select count(*) from korva_mat.familia where codigo_familia = 3 "
                                "and id_tipo_item_efd is null and sequencial_grupo_icms is null"))
                  .toInt(),
              1);
}

struct CasoLinha {
    const char* nome;
    const char* codigo; // empty: the code is erased
    int sequencial;
};

// The line code typed on the record window decides `sequencial_linha`.
class LinhaDigitada : public Familia, public ::testing::WithParamInterface<CasoLinha> {};

TEST_P(LinhaDigitada, StoresTheLineOfTheCode) {
    const CasoLinha& c = GetParam();
    alteraFamilia(3, [&] {
        mostraInformacoesIniciais();
        // An empty code string selects erasing instead of typing.
        if (*c.codigo)
            digita(detalhe().edtLinha, QString::fromLatin1(c.codigo));
        else
            apaga(detalhe().edtLinha);
        detalhe().B_Grava->click();
    });
    EXPECT_TRUE(textos_.isEmpty()) << textos_.join(u'\n').toStdString();
    // "20" stores 2. "XYZ" expects 0, which is what `le` returns for NULL, so an unknown line is
    // stored empty with no message. Erasing expects 1, SetUp's value, so an erased line keeps what
    // was there.
    EXPECT_EQ(le(QStringLiteral(
                     "select sequencial_linha from korva_mat.familia where codigo_familia = 3"))
                  .toInt(),
              c.sequencial);
}

INSTANTIATE_TEST_SUITE_P(Casos, LinhaDigitada,
                         ::testing::Values(CasoLinha{"conhecida", "20", 2},
                                           CasoLinha{"desconhecida", "XYZ", 0},
                                           CasoLinha{"apagada_fica_como_estava", "", 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the schema ----------------------------------------------------------------------------

TEST_F(Familia, ALineInUseCannotBeDeletedAndTypedCodesFollowTheirChange) {
    // A line of its own: no other table uses it.
    adminExec(QStringLiteral("insert into korva_ven.linha (sequencial_linha, codigo_linha, "
                             "descricao) values (95, 'T95', 'TESTE')"));
    adminExec(QStringLiteral(
        "update korva_mat.familia set sequencial_linha = 95 where codigo_familia = 3"));
    bool recusou = false;
    bool traduziu = false;
    {
        // The delete runs straight on the session's connection. The exception is handed to the
        // error window, whose box is answered Ok, and its text must name the dependent records.
        EscopoRespondedor r([](Mensagem&) { return QMB::Ok; });
        try {
            sessao().connection().exec(
                QStringLiteral("delete from korva_ven.linha where sequencial_linha = 95"));
        } catch (const std::exception& e) {
            recusou = true;
            erro->Translate(e);
        }
        for (const Mensagem& m : mensagensExibidas())
            traduziu |= m.texto.contains(QStringLiteral("existem registros dependentes"));
    }
    EXPECT_TRUE(traduziu);
    EXPECT_TRUE(recusou);
    // Brand 96 is used by family 3 and then renumbered to 97. The family's column must follow the
    // brand's code change.
    adminExec(QStringLiteral("insert into korva_mat.marca values (96, 'MARCA DE TESTE')"));
    adminExec(QStringLiteral("update korva_mat.familia set codigo_marca = 96 "
                             "where codigo_familia = 3"));
    adminExec(
        QStringLiteral("update korva_mat.marca set codigo_marca = 97 where codigo_marca = 96"));
    const int marca = le(QStringLiteral("select codigo_marca from korva_mat.familia "
                                        "where codigo_familia = 3"))
                          .toInt();
    EXPECT_EQ(marca, 97);
}

TEST_F(Familia, AFamilyInUseCannotBeDeleted) {
    bool recusou = false;
    {
        // Every confirmation is answered Yes, so the delete is actually attempted.
        EscopoRespondedor r([](Mensagem&) { return QMB::Yes; });
        q().fetchAll();
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_FAMILIA")}, {3}));
        lista().B_Exclui->click();
        for (const Mensagem& m : mensagensExibidas())
            recusou |= m.texto.contains(QStringLiteral("existem registros dependentes"));
    }
    EXPECT_TRUE(recusou);
    // Family 3 is still committed after the refusal.
    EXPECT_FALSE(familia3().isEmpty());
}

// The opening helper shows the list modally. The responder inspects it when it appears, seeing
// only windows that cast to TF_Familia, and Cancel closes it.
TEST_F(Familia, TheCadastreButtonRunsTheListModallyOverItsWindow) {
    QString titulo;
    bool mostraFamilia = false;
    {
        EscopoRespondedor r([&](Mensagem& m) {
            if (auto* janela = qobject_cast<registries::TF_Familia*>(m.janela)) {
                titulo = janela->windowTitle();
                janela->Q_Familia->fetchAll();
                mostraFamilia = janela->Q_Familia->locate({QStringLiteral("CODIGO_FAMILIA")}, {3});
            }
            return QMB::Cancel;
        });
        registries::abreCadastroFamilia(sessao(), lista_.get());
    }
    EXPECT_EQ(titulo, QStringLiteral("Famílias"));
    EXPECT_TRUE(mostraFamilia);
}

// ---- opening for completing a family -------------------------------------------------------

TEST_F(Familia, AFamilyMissingBasicDataOpensForCompletingIt) {
    // Kept so the list's statement can be checked as restored after the opening for completion.
    const QString sqlLista = q().statementText();
    // Each flag starts opposite to its expected value, so the checks fail if `age` never runs.
    bool novoVisivel = true, novoHabilitado = true, codigoFixo = false, nomeFixo = false,
         geralVisivel = true;
    QWidget* pagina = nullptr;
    // Family 1 is expected to lack basic data. It opens with Novo hidden and disabled, code and
    // name read-only, the general page hidden, and the basic-data page current.
    executa([this] { lista().ValidarAbrirModoEdicao(1); },
            [&] {
                novoVisivel = detalhe().B_Novo->isVisible();
                novoHabilitado = detalhe().B_Novo->isEnabled();
                codigoFixo = detalhe().DBEdit12->isReadOnly();
                nomeFixo = detalhe().DBEdit2->isReadOnly();
                geralVisivel = paginaVisivel(detalhe().PageControl1, QStringLiteral("TabSheet1"));
                pagina = detalhe().PageControl1->currentWidget();
            },
            QMB::No);
    EXPECT_TRUE(abriu_);
    EXPECT_FALSE(novoVisivel);
    EXPECT_FALSE(novoHabilitado);
    EXPECT_TRUE(codigoFixo);
    EXPECT_TRUE(nomeFixo);
    EXPECT_FALSE(geralVisivel);
    EXPECT_EQ(pagina, detalhe().TabSheet2);
    // The list is itself again afterwards, and so is the next opening.
    EXPECT_EQ(q().statementText(), sqlLista);
    bool geralDepois = false, nomeDepois = true;
    // A normal opening afterwards shows the general page again and leaves the name editable, so
    // the completion mode does not carry over.
    alteraFamilia(3, [&] {
        geralDepois = paginaVisivel(detalhe().PageControl1, QStringLiteral("TabSheet1"));
        nomeDepois = detalhe().DBEdit2->isReadOnly();
    });
    EXPECT_TRUE(geralDepois);
    EXPECT_FALSE(nomeDepois);
}

struct CasoSemAbertura {
    const char* nome;
    QVariant codigo;
};

class SemAbertura : public Familia, public ::testing::WithParamInterface<CasoSemAbertura> {};

// A complete family (3), an unknown one (9999) or a non-numeric code opens nothing and shows
// nothing, all inside an open transaction.
TEST_P(SemAbertura, ShowsNothingAndRaisesNothing) {
    // Inside the caller's transaction: a failure is undone alone, the
    // transaction goes on.
    sessao().startTransaction();
    EXPECT_NO_THROW(
        executa([&] { lista().ValidarAbrirModoEdicao(GetParam().codigo); }, [] {}, QMB::No));
    EXPECT_FALSE(abriu_);
    EXPECT_TRUE(textos_.isEmpty()) << textos_.join(u'\n').toStdString();
    // The transaction must still be open and able to run a statement. Any failure inside must have
    // been undone without aborting it.
    EXPECT_TRUE(sessao().inTransaction());
    EXPECT_NO_THROW(sessao().connection().exec(QStringLiteral("select 1")));
    // Discards whatever the transaction did, so the next test's SetUp starts clean.
    sessao().rollback();
}

// Cases named by `nome`. The code is a QVariant so the non-numeric text "abc" can be passed as
// well.
INSTANTIATE_TEST_SUITE_P(
    Casos, SemAbertura,
    ::testing::Values(CasoSemAbertura{"completa", 3}, CasoSemAbertura{"inexistente", 9999},
                      CasoSemAbertura{"codigo_invalido", QStringLiteral("abc")}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
