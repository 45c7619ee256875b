// The window services the registry windows share: lookup-field variants,
// unbound lookups, message variants, the dialog without a dataset, registry
// buttons, page rules, row walks, event timing, keys, files and the link label.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Arquivos.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/CampoPesquisa.h"
#include "framework/CampoPesquisaLivre.h"
#include "framework/DBControls.h"
#include "framework/Guard.h"
#include "framework/JanelaSemTabela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/RotuloLink.h"
#include "framework/ServicosCadastro.h"
#include "framework/ServicosEventos.h"
#include "framework/ServicosPaginas.h"
#include "framework/ServicosPercurso.h"
#include "framework/ServicosTeclas.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <gtest/gtest.h>
#include <utility>

using namespace korva;

namespace {

// Sends only the press, with no release and no event processing; the handler runs synchronously
// inside sendEvent.
void tecla(QWidget* alvo, Qt::Key k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(alvo, &e);
}

// Keeps only the message boxes shown so far and drops modal window runs, so box counts ignore
// dialogs that a lookup opened.
QList<ui::Mensagem> caixas() {
    QList<ui::Mensagem> lista;
    for (const ui::Mensagem& m : ui::mensagensExibidas())
        if (m.tipo == ui::Mensagem::Tipo::Caixa) lista << m;
    return lista;
}

class Servicos : public ::testing::Test {
protected:
    // SetUpTestSuite is inherited by the derived fixtures and called for each suite. The static
    // flag with std::exchange creates the tables and rows once per process. Item 3 is inactive
    // (ativo 0), and the single registry row starts with null lookup columns.
    static void SetUpTestSuite() {
        static bool criadas = false;
        if (std::exchange(criadas, true)) return;
        for (const char* sql :
             {"CREATE TABLE public.serv_item (codigo numeric(6) PRIMARY KEY, nome varchar(60), "
              "id_interno numeric(6), ativo numeric(1))",
              "INSERT INTO public.serv_item VALUES (1, 'ALFA', 101, 1), (2, 'BETA', 102, 1), "
              "(3, 'GAMA', 103, 0)",
              "CREATE TABLE public.serv_registro (id numeric(6) PRIMARY KEY, "
              "codigo_item numeric(6), nome_item varchar(60), id_item numeric(6))",
              "INSERT INTO public.serv_registro VALUES (1, NULL, NULL, NULL)",
              "CREATE TABLE public.serv_nota (texto varchar(60))",
              "GRANT ALL ON public.serv_item, public.serv_registro, public.serv_nota TO PUBLIC"})
            test::adminExec(QString::fromUtf8(sql));
    }
    // Registers this dialog as the global one, so lookups configured for Global5 open this
    // instance. TearDown clears the pointer before the dialog is destroyed.
    void SetUp() override {
        db = test::sessionDatabase();
        dialogo = std::make_unique<ui::TF_PesquisaGlobal5>(*db);
        ui::F_PesquisaGlobal5 = dialogo.get();
    }
    void TearDown() override { ui::F_PesquisaGlobal5 = nullptr; }

    // Modal runs choose the item `nome` (empty: cancel); boxes get OK.
    ui::Respondedor escolhe(const QString& nome) {
        // Finds the row by the "Nome" alias in the dialog's own query and answers OK, so the
        // caller reads the current row as the choice. An empty name answers Cancel, and every box
        // gets OK.
        return [this, nome](ui::Mensagem& m) {
            if (m.tipo != ui::Mensagem::Tipo::Janela) return QMessageBox::Ok;
            if (nome.isEmpty()) return QMessageBox::Cancel;
            dialogo->Query->locate({QStringLiteral("Nome")}, {nome});
            return QMessageBox::Ok;
        };
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<ui::TF_PesquisaGlobal5> dialogo;
};

// resultField 2 picks the "Código" column, so choosing BETA returns 2 rather than the name.
const ui::BuscaPesquisa BuscaItens{
    .dialogo = ui::DialogoPesquisa::Global5,
    .sql = QStringLiteral("select nome \"Nome\", codigo \"Código\" from public.serv_item"),
    .resultField = 2};

// ---- lookup-field variants --------------------------------------------------------

class Variantes : public Servicos {
protected:
    // Opens the single registry row and binds an edit on codigo_item, with a lookup button in a
    // window that the fixture owns.
    void SetUp() override {
        Servicos::SetUp();
        registro = std::make_unique<db::Query>(db.get());
        registro->setSql(
            QStringLiteral("select id, codigo_item, nome_item, id_item from public.serv_registro"));
        registro->open();
        fonte = std::make_unique<db::DataSource>(registro.get());
        janela = std::make_unique<QWidget>();
        edit = ui::criaControle<ui::DBEdit>(janela.get(), "DBEdit1", fonte.get(),
                                            QStringLiteral("codigo_item"));
        botao = ui::criaBotaoPesquisa(janela.get(), "b_item");
    }
    // An empty validation means the field validates nothing on exit.
    ui::CampoPesquisa* campo(ui::BuscaPesquisa busca, std::optional<ui::ValidacaoPesquisa> v) {
        return new ui::CampoPesquisa(edit, botao, std::move(busca), std::move(v));
    }
    // Enters edit only when browsing, because the previous case may have left the record in edit.
    // The stale "velho" and 7 let each case see whether validation overwrote, cleared or kept the
    // other columns.
    void preenche(const QVariant& codigo) {
        if (registro->state() == db::DataSetState::Browse) registro->edit();
        registro->fieldByName(QStringLiteral("codigo_item")).setValue(codigo);
        registro->fieldByName(QStringLiteral("nome_item")).setValue(QStringLiteral("velho"));
        registro->fieldByName(QStringLiteral("id_item")).setValue(7);
    }
    QVariant valor(const char* nome) {
        return registro->fieldByName(QString::fromLatin1(nome)).value();
    }

    std::unique_ptr<db::Query> registro;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<QWidget> janela;
    ui::DBEdit* edit = nullptr;
    QToolButton* botao = nullptr;
};

// Looks up active items by codigo and copies ID_INTERNO and NOME, in that order, into id_item and
// nome_item. Zero codes are ignored, and an empty code clears the target columns.
ui::ValidacaoPesquisa variasColunas(ui::Verificacao verificacao) {
    return {.tabela = QStringLiteral("public.serv_item"),
            .campoChave = QStringLiteral("codigo"),
            .condicao = QStringLiteral("ATIVO = 1"),
            .ignoraZero = true,
            .mensagem = QStringLiteral("Item não localizado!"),
            .verificacao = verificacao,
            .colunas = QStringLiteral("ID_INTERNO, NOME"),
            .camposDestino = {QStringLiteral("id_item"), QStringLiteral("nome_item")},
            .limpaSeVazio = true};
}

TEST_F(Variantes, SeveralColumnsAreFilledAndNotFoundIsHardOrSoft) {
    // Code 2 is active, so 102 and BETA are filled with no box. Code 3 is inactive, so a rigid
    // check shows the box, clears all three columns and aborts silently. A lenient check on 9
    // keeps the code, shows the box and clears the targets. A null code only clears the targets.
    const struct {
        ui::Verificacao verificacao;
        QVariant codigo;
        bool aborta;
        QVariant codigoDepois, idDepois, nomeDepois;
        int mensagens;
    } casos[] = {
        {ui::Verificacao::Rigida, 2, false, 2, 102, QStringLiteral("BETA"), 0},
        {ui::Verificacao::Rigida, 3, true, QVariant(), QVariant(), QVariant(), 1}, // inactive
        {ui::Verificacao::Branda, 9, false, 9, QVariant(), QVariant(), 1},
        {ui::Verificacao::Branda, QVariant(), false, QVariant(), QVariant(), QVariant(), 0},
    };
    auto* c = campo(BuscaItens, variasColunas(ui::Verificacao::Rigida));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo.toString().toStdString());
        // The same field is reused in every case; only the check mode changes.
        c->validacao->verificacao = caso.verificacao;
        // Any lookup dialog is cancelled; the box for a failed lookup is answered OK.
        ui::EscopoRespondedor r(escolhe({}));
        preenche(caso.codigo);
        if (caso.aborta)
            EXPECT_THROW(edit->OnExit(edit), db::SilentAbort);
        else
            EXPECT_NO_THROW(edit->OnExit(edit));
        // A new respondent starts each case, so the count covers this case's boxes only.
        EXPECT_EQ(caixas().size(), caso.mensagens);
        // Both value and nullness are compared, because toInt turns null into 0 and could not tell
        // them apart.
        EXPECT_EQ(valor("codigo_item").toInt(), caso.codigoDepois.toInt());
        EXPECT_EQ(valor("codigo_item").isNull(), caso.codigoDepois.isNull());
        EXPECT_EQ(valor("id_item").toInt(), caso.idDepois.toInt());
        EXPECT_EQ(valor("id_item").isNull(), caso.idDepois.isNull());
        EXPECT_EQ(valor("nome_item").toString(), caso.nomeDepois.toString());
    }
}

TEST_F(Variantes, CancelClearsWhenAskedAndF3WaitsForTheButton) {
    auto* c = campo({.dialogo = BuscaItens.dialogo,
                     .sql = BuscaItens.sql,
                     .resultField = 2,
                     .cancelaLimpa = true,
                     .limpaAoCancelar = {QStringLiteral("id_item")}},
                    std::nullopt);
    // With this flag, F3 does nothing while the lookup button is disabled.
    c->f3SoComBotaoHabilitado = true;
    preenche(1);
    {
        ui::EscopoRespondedor r(escolhe({}));
        botao->setEnabled(false);
        tecla(edit, Qt::Key_F3);
        EXPECT_TRUE(ui::mensagensExibidas().isEmpty()); // no dialog while the button is off
        EXPECT_EQ(valor("codigo_item").toInt(), 1);

        botao->setEnabled(true);
        tecla(edit, Qt::Key_F3);
        // Once the button is enabled, F3 opens the dialog. Its cancel, with cancelaLimpa set,
        // clears the code and only the columns named in limpaAoCancelar.
        ASSERT_EQ(ui::mensagensExibidas().size(), 1);
    }
    EXPECT_TRUE(valor("codigo_item").isNull());
    EXPECT_TRUE(valor("id_item").isNull());
    EXPECT_EQ(valor("nome_item").toString(), QStringLiteral("velho")); // not listed

    // Without the option a cancel changes nothing.
    c->busca.cancelaLimpa = false;
    preenche(1);
    ui::EscopoRespondedor r(escolhe({}));
    // Clicking the button opens the same lookup as F3.
    botao->click();
    EXPECT_EQ(valor("codigo_item").toInt(), 1);
}

// ---- unbound lookup ---------------------------------------------------------------

TEST_F(Servicos, UnboundLookupDescribesRefusesAndAborts) {
    // The edit, button and label are children of the local window and are destroyed with it.
    QWidget janela;
    auto* edt = new QLineEdit(&janela);
    auto* btn = new QToolButton(&janela);
    auto* txt = new QLabel(&janela);
    // This validation reads nome for the code into the label, so code 2 is described as "BETA".
    // Inactive or unknown codes raise the configured warning text and icon.
    auto* campo = new ui::CampoPesquisaLivre(
        *db, edt, btn, txt, BuscaItens,
        ui::ValidacaoPesquisa{.tabela = QStringLiteral("public.serv_item"),
                              .campo = QStringLiteral("nome"),
                              .campoChave = QStringLiteral("codigo"),
                              .condicao = QStringLiteral("ATIVO = 1"),
                              .mensagem = QStringLiteral("Atenção! Motivo não localizado."),
                              .icone = ui::Icone::Aviso});
    {
        // Choosing BETA fills the edit with the code and the label with the name, with no box.
        ui::EscopoRespondedor r(escolhe(QStringLiteral("BETA")));
        tecla(edt, Qt::Key_F3);
        EXPECT_TRUE(caixas().isEmpty());
    }
    EXPECT_EQ(edt->text(), QStringLiteral("2"));
    EXPECT_EQ(txt->text(), QStringLiteral("BETA"));
    EXPECT_EQ(campo->codigo().toInt(), 2);

    ui::EscopoRespondedor r(escolhe({}));
    QString letra = QStringLiteral("2x");
    int pos = 2;
    // The field installs a validator on the edit that rejects any non-digit.
    EXPECT_EQ(edt->validator()->validate(letra, pos), QValidator::Invalid); // digits only
    edt->setText(QStringLiteral("3"));                                      // inactive
    // Enter on an inactive code shows one box and empties both the edit and the label, instead of
    // aborting.
    tecla(edt, Qt::Key_Return);
    ASSERT_EQ(caixas().size(), 1);
    EXPECT_EQ(caixas()[0].texto, QStringLiteral("Atenção! Motivo não localizado."));
    EXPECT_EQ(caixas()[0].icone, ui::Icone::Aviso);
    EXPECT_TRUE(edt->text().isEmpty());
    EXPECT_TRUE(txt->text().isEmpty());

    // Code 9 does not exist, so explicit validation aborts silently.
    edt->setText(QStringLiteral("9"));
    EXPECT_THROW(campo->valida(), db::SilentAbort); // what a dialog's OK runs
    txt->setText(QStringLiteral("velho"));
    // A stale label plus code 0 shows that validating zero passes with no box and clears the
    // description.
    edt->setText(QStringLiteral("0"));
    EXPECT_NO_THROW(campo->valida());
    EXPECT_TRUE(txt->text().isEmpty());
}

// ---- message variants -------------------------------------------------------------

TEST(MensagensVariantes, TitlesIconsAndButtons) {
    // Each case holds a call, plus the title, icon and buttons that the box it shows must carry.
    const struct {
        std::function<void()> mostra;
        QString titulo;
        ui::Icone icone;
        QMessageBox::StandardButtons botoes;
    } casos[] = {
        {[] { ui::advertencia(QStringLiteral("t")); }, QStringLiteral(".:: Advertência ::."),
         ui::Icone::Aviso, QMessageBox::Ok},
        {[] { ui::advertencia(QStringLiteral("t"), ui::Icone::Erro); },
         QStringLiteral(".:: Advertência ::."), ui::Icone::Erro, QMessageBox::Ok},
        {[] { ui::informacao(QStringLiteral("t")); }, QStringLiteral(".:: Informação ::."),
         ui::Icone::Informacao, QMessageBox::Ok},
        {[] { ui::erro(QStringLiteral("t")); }, QStringLiteral(".:: Erro ::."), ui::Icone::Erro,
         QMessageBox::Ok},
        {[] { ui::confirmacaoSoOk(QStringLiteral("t"), QStringLiteral("Atenção")); },
         QStringLiteral("Atenção"), ui::Icone::Pergunta, QMessageBox::Ok},
        {[] { ui::confirmaOkCancela(QStringLiteral("t"), QStringLiteral("Confirmação")); },
         QStringLiteral("Confirmação"), ui::Icone::Pergunta, QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (const auto& c : casos) {
        // A new respondent per case resets the shown list, so each case sees exactly one box.
        ui::EscopoRespondedor r([](ui::Mensagem&) { return QMessageBox::Ok; });
        c.mostra();
        ASSERT_EQ(ui::mensagensExibidas().size(), 1);
        const ui::Mensagem& m = ui::mensagensExibidas()[0];
        EXPECT_EQ(m.titulo, c.titulo);
        EXPECT_EQ(m.texto, QStringLiteral("t"));
        EXPECT_EQ(m.icone, c.icone);
        EXPECT_EQ(m.botoes, c.botoes);
    }
    // confirmaOkCancela returns true only when the answer is OK.
    for (const auto resposta : {QMessageBox::Ok, QMessageBox::Cancel}) {
        ui::EscopoRespondedor r([resposta](ui::Mensagem&) { return resposta; });
        EXPECT_EQ(ui::confirmaOkCancela(QStringLiteral("t"), QStringLiteral("x")),
                  resposta == QMessageBox::Ok);
    }
}

// ---- record window without a dataset ----------------------------------------------

class TF_Nota : public ui::SemTabela<ui::TF_DetailGrid5> {
public:
    // Corpo is the body area that the base window provides; the note edit is laid out there.
    explicit TF_Nota(db::Database& db) : db_(db) {
        auto* l = new QVBoxLayout(Corpo);
        Edt_Nota = new QLineEdit(Corpo);
        Edt_Nota->setObjectName(QStringLiteral("Edt_Nota"));
        l->addWidget(Edt_Nota);
    }
    // Trimming makes blank or all-space notes count as empty. The warning plus SilentAbort refuses
    // the save and keeps the window open. The text goes in through a bound parameter, so the quote
    // in "it's ok" is stored unchanged.
    void Grava() override {
        if (Edt_Nota->text().trimmed().isEmpty()) {
            ui::advertencia(QStringLiteral("Informe a nota."));
            throw db::SilentAbort();
        }
        db::Query q(&db_);
        q.setSql(QStringLiteral("insert into public.serv_nota (texto) values (:texto)"));
        q.paramByName(QStringLiteral("texto")).setValue(Edt_Nota->text());
        q.execSQL();
    }
    QLineEdit* Edt_Nota;

private:
    db::Database& db_;
};

TEST_F(Servicos, DialogWithoutDatasetSavesOnGravaAndStaysOpenOnARefusal) {
    // Emptying the table first lets the final select see only the note saved here.
    test::adminExec(QStringLiteral("DELETE FROM public.serv_nota"));
    auto* nota = ui::cria<TF_Nota>(*db);
    std::unique_ptr<TF_Nota> dono(nota);
    // With no dataset, the window hides the New button and disables its menu item.
    EXPECT_TRUE(nota->B_Novo->isHidden());
    EXPECT_FALSE(nota->Novo1->isEnabled());

    bool ficouAberta = false;
    {
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            if (m.tipo != ui::Mensagem::Tipo::Janela) return QMessageBox::Ok;
            // The refused save must leave the window visible; Sair then closes it, so the run
            // returns false.
            nota->B_Grava->click(); // empty: refused
            ficouAberta = nota->isVisible();
            nota->B_Sair->click();
            return QMessageBox::Cancel;
        });
        EXPECT_FALSE(nota->executaDialogo());
        ASSERT_EQ(caixas().size(), 1);
        EXPECT_EQ(caixas()[0].texto, QStringLiteral("Informe a nota."));
    }
    EXPECT_TRUE(ficouAberta);
    {
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            if (m.tipo != ui::Mensagem::Tipo::Janela) return QMessageBox::Ok;
            QTest::keyClicks(nota->Edt_Nota, QStringLiteral("it's ok"));
            nota->B_Grava->click();
            return QMessageBox::Cancel;
        });
        // The respondent answers Cancel, yet the run returns true: the result comes from the
        // successful Grava closing the window, not from the respondent's answer.
        EXPECT_TRUE(nota->executaDialogo());
        EXPECT_TRUE(caixas().isEmpty());
    }
    db::Query q(db.get());
    q.setSql(QStringLiteral("select texto from public.serv_nota"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).value().toString(), QStringLiteral("it's ok"));
}

// ---- registry buttons ---------------------------------------------------------------

TEST_F(Servicos, RegistryWindowRunsModallyAndIsReleasedWhileTheRecordStaysInEdit) {
    // Puts a pending change into edit before opening the registry window. The test then checks
    // that opening and closing that window neither posts nor cancels the change.
    db::Query registro(db.get());
    registro.setSql(QStringLiteral("select id, nome_item from public.serv_registro"));
    registro.open();
    registro.edit();
    registro.fieldByName(QStringLiteral("nome_item")).setValue(QStringLiteral("pendente"));

    QPointer<QDialog> aberta;
    QDialog* criada = nullptr;
    QDialog* vista = nullptr;
    // Records which window the modal run received, so it can be compared with the one the factory
    // built.
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        vista = m.janela;
        return QMessageBox::Cancel;
    });
    // abreCadastro builds the window through the factory and runs it modally. The QPointer becomes
    // null once the window is deleted, which shows that the helper released it; the raw pointer is
    // only compared by address.
    ui::abreCadastro([&] {
        auto janela = std::make_unique<QDialog>();
        janela->setWindowTitle(QStringLiteral("Unidades"));
        janela->setAttribute(Qt::WA_DeleteOnClose); // released by the helper, once
        aberta = criada = janela.get();
        return janela;
    });
    EXPECT_EQ(vista, criada);
    EXPECT_TRUE(aberta.isNull());
    EXPECT_EQ(registro.state(), db::DataSetState::Edit);
    EXPECT_EQ(registro.fieldByName(QStringLiteral("nome_item")).value().toString(),
              QStringLiteral("pendente"));
}

// ---- pages and panels ---------------------------------------------------------------

TEST(Paginas, HiddenPagesKeepTheirPlaceAndNestedControlsGoBackToTheFirstPage) {
    // Three pages by object name, with nested tabs on "Fiscal" set to their second tab so that
    // going back to the first page can be seen.
    QWidget janela;
    auto* paginas = new QTabWidget(&janela);
    for (const char* nome : {"Geral", "Estoque", "Fiscal"}) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        paginas->addTab(p, QString::fromLatin1(nome));
    }
    auto* internas = new QTabWidget(paginas->widget(2));
    internas->addTab(new QWidget, QStringLiteral("a"));
    internas->addTab(new QWidget, QStringLiteral("b"));
    internas->setCurrentIndex(1);

    // Hiding the current page moves the selection away from it. A hidden page cannot be selected,
    // and an unknown name reports false.
    ASSERT_TRUE(ui::selecionaPagina(paginas, QStringLiteral("Estoque")));
    EXPECT_TRUE(ui::mostraPagina(paginas, QStringLiteral("Estoque"), false));
    EXPECT_FALSE(ui::paginaVisivel(paginas, QStringLiteral("Estoque")));
    EXPECT_NE(paginas->currentWidget()->objectName(), QStringLiteral("Estoque"));
    EXPECT_FALSE(ui::selecionaPagina(paginas, QStringLiteral("Estoque")));
    EXPECT_FALSE(ui::mostraPagina(paginas, QStringLiteral("Inexistente"), true));

    // Showing the page again puts it back at index 1, its old place.
    ui::mostraPagina(paginas, QStringLiteral("Estoque"), true);
    EXPECT_EQ(paginas->widget(1)->objectName(), QStringLiteral("Estoque"));
    EXPECT_TRUE(ui::paginaVisivel(paginas, QStringLiteral("Estoque")));

    // With Geral hidden, going back picks the first shown page, Estoque, and also resets the
    // nested tabs to index 0.
    ui::mostraPagina(paginas, QStringLiteral("Geral"), false);
    ui::selecionaPagina(paginas, QStringLiteral("Fiscal"));
    ui::voltaPrimeiraPagina(&janela);
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("Estoque")); // first shown
    EXPECT_EQ(internas->currentIndex(), 0);
}

// The panel is 80 high in a 300-high window. Hiding it takes the window to 220, and showing it
// restores 300.
TEST(Paginas, PanelChangesTheWindowHeightByItsOwn) {
    QWidget janela;
    auto* painel = new QWidget(&janela);
    painel->setMinimumHeight(80);
    painel->resize(300, 80);
    janela.resize(300, 300);
    const int altura = janela.height();
    const int doPainel = painel->height();

    ui::mostraPainel(painel, false, &janela);
    EXPECT_TRUE(painel->isHidden());
    EXPECT_EQ(janela.height(), altura - doPainel);
    ui::mostraPainel(painel, false, &janela); // already hidden: nothing
    EXPECT_EQ(janela.height(), altura - doPainel);
    ui::mostraPainel(painel, true, &janela);
    EXPECT_FALSE(painel->isHidden());
    EXPECT_EQ(janela.height(), altura);
}

// ---- walking rows -------------------------------------------------------------------

TEST_F(Servicos, WalkVisitsRowsInDisplayOrderAndGivesBackTheRowAndThePainting) {
    // Descending order makes display order 3, 2, 1, and the position set before the walk must be
    // restored afterwards.
    db::Query q(db.get());
    q.setSql(QStringLiteral("select codigo from public.serv_item order by codigo desc"));
    q.open();
    q.moveTo(1);
    QWidget grade;
    QProgressBar barra;
    // The wait panel is created inside the grid widget with a fixed name and text.
    auto* aguarde = ui::criaPainelAguarde(&grade);
    EXPECT_EQ(aguarde->text(), QStringLiteral("Aguarde!! "));
    EXPECT_EQ(aguarde->objectName(), QStringLiteral("Panel_Aguarde"));

    QList<int> vistos;
    bool pintando = true, aguardando = false;
    // The callback runs with each row current, while the grid does not paint and the wait panel is
    // shown. The bar's maximum and value both reach the row count, which is also returned: 3 here.
    const int n =
        ui::percorreLinhas(q,
                           [&] {
                               vistos << q.fieldByName(QStringLiteral("codigo")).value().toInt();
                               pintando = pintando && grade.updatesEnabled();
                               aguardando = !aguarde->isHidden();
                           },
                           &grade, {.barra = &barra, .aguarde = aguarde});
    EXPECT_EQ(n, 3);
    EXPECT_EQ(vistos, (QList<int>{3, 2, 1}));
    EXPECT_FALSE(pintando);
    EXPECT_TRUE(aguardando);
    EXPECT_EQ(barra.value(), 3);
    EXPECT_EQ(barra.maximum(), 3);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(grade.updatesEnabled());
    EXPECT_TRUE(aguarde->isHidden());

    // A failure in the middle gives everything back too.
    EXPECT_THROW(ui::percorreLinhas(
                     q, [] { throw db::SilentAbort(); }, &grade),
                 db::SilentAbort);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(grade.updatesEnabled());
}

// ---- event timing -------------------------------------------------------------------

TEST(Eventos, CloseFromCreateReentryAndActivationWork) {
    QDialog janela;
    janela.show();
    // The close is posted rather than done at once, so it can be asked for while the window is
    // still being created.
    ui::fechaAoProcessar(&janela);
    EXPECT_TRUE(janela.isVisible()); // not yet: when messages are processed
    QApplication::processEvents();
    EXPECT_FALSE(janela.isVisible());

    bool emClique = false;
    int cliques = 0;
    // Reentrada marks the flag while it lives. A nested call sees repetida() and returns, and the
    // flag is cleared when the outer call leaves.
    std::function<void()> clique = [&] {
        ui::Reentrada dentro(emClique);
        if (dentro.repetida()) return;
        ++cliques;
        clique(); // a box set by the handler fires it again
    };
    clique();
    EXPECT_EQ(cliques, 1);
    EXPECT_FALSE(emClique);

    int execucoes = 0;
    ui::TrabalhoNaAtivacao* proprio = nullptr;
    // The work runs on activation only when requested, and it starts requested. Trace: the first
    // activation runs it (1), the nested activation is ignored, and it throws. The next activation
    // does nothing, and pede re-arms it, so the third activation runs again (2).
    ui::TrabalhoNaAtivacao trabalho([&] {
        ++execucoes;
        proprio->aoAtivar(); // the warning it shows reactivates the window
        throw db::SilentAbort();
    });
    proprio = &trabalho;
    EXPECT_THROW(trabalho.aoAtivar(), db::SilentAbort);
    trabalho.aoAtivar();
    EXPECT_EQ(execucoes, 1);
    trabalho.pede();
    EXPECT_THROW(trabalho.aoAtivar(), db::SilentAbort);
    EXPECT_EQ(execucoes, 2);
}

// ---- keys ---------------------------------------------------------------------------

TEST(Teclas, CtrlCRunsTheCopyCommandInsideEditsAndCtrlTabMovesTheFocus) {
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* primeiro = new QLineEdit(&janela);
    auto* segundo = new QLineEdit(&janela);
    auto* SpeedButton1 = new QPushButton(&janela);
    l->addWidget(primeiro);
    l->addWidget(segundo);
    l->addWidget(SpeedButton1);
    QMenu menu(&janela);
    int copias = 0;
    QObject::connect(SpeedButton1, &QPushButton::clicked, [&] { ++copias; });
    // The copy item goes into the menu and is tied to SpeedButton1. The focus item is added only
    // to the window, not the menu.
    QAction* Copiar1 = ui::criaItemCopiar(&janela, &menu, SpeedButton1);
    QAction* MudarFoco1 = ui::criaItemMudarFoco(&janela);
    EXPECT_EQ(Copiar1->objectName(), QStringLiteral("Copiar1"));
    EXPECT_EQ(MudarFoco1->text(), QStringLiteral("Alterar Foco"));
    EXPECT_TRUE(menu.actions().contains(Copiar1));
    EXPECT_FALSE(menu.actions().contains(MudarFoco1));
    janela.show();
    // The window must really be active for the window's shortcuts to receive keys.
    QApplication::setActiveWindow(&janela);
    primeiro->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    // Ctrl+C inside an edit runs the copy command, which clicks the button once.
    QTest::keyClick(primeiro, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copias, 1);
    Copiar1->setEnabled(false); // the edit's copy again, no command
    QTest::keyClick(primeiro, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copias, 1);

    // Ctrl+Tab moves focus from the first edit to the next one.
    QTest::keyClick(primeiro, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), segundo);
}

// ---- files --------------------------------------------------------------------------

TEST(Arquivos, SafeNamesKeepOnlyTheBaseNameWithTheExpectedExtension) {
    const struct {
        const char* nome;
        const char* extensao;
        const char* esperado;
    } casos[] = {
        {"ficha.pdf", "pdf", "ficha.pdf"},
        {"FICHA.PDF", "pdf", "FICHA.PDF"},
        {"ficha", "pdf", "ficha.pdf"},
        {"../../etc/passwd", "pdf", "passwd.pdf"},
        {"C:\\docs\\rotulo.bmp", "jpg", "rotulo.bmp.jpg"},
        {"..\\..\\x.jpg", ".jpg", "x.jpg"},
        {"...oculto", "pdf", "oculto.pdf"},
        {"a\nb;rm -rf ~.pdf", "pdf", "ab;rm -rf ~.pdf"},
        {"", "pdf", "arquivo.pdf"},
        {"dir/", "pdf", "arquivo.pdf"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ui::nomeSeguro(QString::fromUtf8(c.nome), QString::fromLatin1(c.extensao)),
                  QString::fromUtf8(c.esperado))
            << c.nome;
}

// Collects URLs in place of opening them. Registered as the file-scheme handler, it receives what
// QDesktopServices::openUrl is given. Q_OBJECT needs the moc include at the end of the file.
class Abridor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    void abre(const QUrl& url) { abertos << url; }
};

TEST(Arquivos, ContentGoesToAPrivateFolderAndOpensAsALocalFile) {
    Abridor abridor;
    // The handler is removed right after the call, so other tests open nothing through it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    const QByteArray dados("%PDF-1.4 conteudo");
    // "../ficha" keeps only its base name and gets the extension: ficha.pdf.
    const QString caminho =
        ui::abreConteudo(dados, QStringLiteral("../ficha"), QStringLiteral("pdf"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(abridor.abertos.size(), 1);
    EXPECT_EQ(abridor.abertos[0], QUrl::fromLocalFile(caminho));
    const QFileInfo arquivo(caminho);
    EXPECT_EQ(arquivo.fileName(), QStringLiteral("ficha.pdf"));
    EXPECT_EQ(ui::leArquivo(caminho), dados);
    const QFileInfo pasta(arquivo.absolutePath());
    // The folder holding the file grants nothing to group or others.
    EXPECT_EQ(pasta.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    // Each use its own folder.
    EXPECT_NE(QFileInfo(ui::gravaTemporario(dados, QStringLiteral("ficha"), QStringLiteral("pdf")))
                  .absolutePath(),
              pasta.absoluteFilePath());
    // Reading a file that does not exist throws db::Error.
    EXPECT_THROW(ui::leArquivo(pasta.absoluteFilePath() + QStringLiteral("/nada.pdf")), db::Error);
}

TEST(Arquivos, FileDialogRunsThroughTheMessageServiceAndCancelChoosesNothing) {
    // The file dialog reaches the respondent as the message's window. Cancel yields no file, and
    // the message carries the caption as title and the filter as text.
    ui::EscopoRespondedor r([](ui::Mensagem& m) {
        EXPECT_NE(qobject_cast<QFileDialog*>(m.janela), nullptr);
        return QMessageBox::Cancel;
    });
    EXPECT_FALSE(ui::escolheArquivoParaAbrir(nullptr, QStringLiteral("Anexar"),
                                             QStringLiteral("SomentePDF (*.pdf)"))
                     .has_value());
    ASSERT_EQ(ui::mensagensExibidas().size(), 1);
    EXPECT_EQ(ui::mensagensExibidas()[0].titulo, QStringLiteral("Anexar"));
    EXPECT_EQ(ui::mensagensExibidas()[0].texto, QStringLiteral("SomentePDF (*.pdf)"));
}

TEST(Arquivos, ChosenFileIsReturnedAndItsContentOpensFromAPrivateFolder) {
    QTemporaryDir origem;
    ASSERT_TRUE(origem.isValid());
    const QByteArray dados("%PDF-1.4 ficha");
    // A space in the name checks that the base name is kept as is.
    const QString existente = origem.filePath(QStringLiteral("ficha tecnica.pdf"));
    ui::gravaArquivo(existente, dados);
    const struct {
        const char* nome;
        bool abrir;
        QString arquivo;
    } casos[] = {
        {"open an existing file", true, existente},
        {"save under a new name", false, origem.filePath(QStringLiteral("copia.pdf"))},
    };
    for (const auto& c : casos) {
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            auto* dialogo = qobject_cast<QFileDialog*>(m.janela);
            if (!dialogo) return QMessageBox::Cancel;
            if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nome->clearFocus(); // a focused name box ignores selectFile
            dialogo->selectFile(c.arquivo);
            // Invoking accept directly ends the dialog with the selected file.
            QMetaObject::invokeMethod(dialogo, "accept"); // what its own button runs
            return QMessageBox::Ok;
        });
        const auto escolhido =
            c.abrir ? ui::escolheArquivoParaAbrir(nullptr, QStringLiteral("Anexar"),
                                                  QStringLiteral("SomentePDF (*.pdf)"))
                    : ui::escolheArquivoParaGravar(nullptr, QStringLiteral("Salvar"),
                                                   QStringLiteral("SomentePDF (*.pdf)"));
        ASSERT_TRUE(escolhido.has_value()) << c.nome;
        EXPECT_EQ(QFileInfo(*escolhido).absoluteFilePath(), QFileInfo(c.arquivo).absoluteFilePath())
            << c.nome;
    }

    // The chosen file's content is shown from a private folder of its own,
    // under its base name: never the chosen path itself, never a shell.
    Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    const auto tiraAbridor =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    // The full source path is passed as the name; only its base name is kept for the copy.
    const QString aberto =
        ui::abreConteudo(ui::leArquivo(existente), existente, QStringLiteral("pdf"));
    EXPECT_EQ(abridor.abertos, (QList<QUrl>{QUrl::fromLocalFile(aberto)}));
    EXPECT_EQ(QFileInfo(aberto).fileName(), QStringLiteral("ficha tecnica.pdf"));
    EXPECT_NE(QFileInfo(aberto).absolutePath(), QFileInfo(origem.path()).absoluteFilePath());
    EXPECT_EQ(ui::leArquivo(aberto), dados);
}

TEST(RotuloLink, ClickRunsTheActionThroughTheGuardAndADisabledLabelDoesNothing) {
    ui::RotuloLink rotulo;
    rotulo.setText(QStringLiteral("Visualizar"));
    rotulo.resize(120, 20);
    rotulo.show();
    QStringList erros;
    // Errors go to a collecting handler, and the scope guard removes it even when an assertion
    // fails.
    ui::instalaTratadorErro([&](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    const auto tiraTratador = qScopeGuard([] { ui::instalaTratadorErro({}); });
    int execucoes = 0;
    std::function<void()> comportamento;
    ui::aoClicar(&rotulo, [&] {
        ++execucoes;
        if (comportamento) comportamento();
    });

    // Counts and errors carry over between cases. A db::Error runs the action and reaches the
    // handler with its message; SilentAbort runs it but adds no error; a disabled label does not
    // run it.
    const struct {
        const char* nome;
        bool habilitado;
        std::function<void()> faz;
        int execucoes;
        QStringList erros;
    } casos[] = {
        {"runs", true, {}, 1, {}},
        {"a failure goes to the error handler",
         true,
         [] { throw db::Error(QStringLiteral("Falhou")); },
         2,
         {QStringLiteral("Falhou")}},
        {"a silent abort says nothing",
         true,
         [] { throw db::SilentAbort(); },
         3,
         {QStringLiteral("Falhou")}},
        {"disabled", false, {}, 3, {QStringLiteral("Falhou")}},
    };
    for (const auto& c : casos) {
        rotulo.setEnabled(c.habilitado);
        comportamento = c.faz;
        QTest::mouseClick(&rotulo, Qt::LeftButton);
        EXPECT_EQ(execucoes, c.execucoes) << c.nome;
        EXPECT_EQ(erros, c.erros) << c.nome;
    }

    // Bold and underlined under the mouse, red while pressed, navy after.
    rotulo.setEnabled(true);
    // An enter event with the mouse position makes the label bold and underlined.
    QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&rotulo, &entra);
    EXPECT_TRUE(rotulo.font().bold() && rotulo.font().underline());
    // Pressing turns the text red, releasing turns it navy (0, 0, 128), and leaving drops bold and
    // underline.
    QTest::mousePress(&rotulo, Qt::LeftButton);
    EXPECT_EQ(rotulo.palette().color(QPalette::WindowText), QColor(Qt::red));
    QTest::mouseRelease(&rotulo, Qt::LeftButton);
    EXPECT_EQ(rotulo.palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QEvent sai(QEvent::Leave);
    QApplication::sendEvent(&rotulo, &sai);
    EXPECT_FALSE(rotulo.font().bold() || rotulo.font().underline());
}

} // namespace

#include "test_servicos.moc"
