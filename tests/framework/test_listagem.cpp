// Listings of a list window's grid: the layout built from the grid's columns
// (classic grids on the generation-2 template, grid views on generation 5),
// the pages painted into a PDF, the preview opened by the print button, the
// preview window driven by its keys, and the list exported to a spreadsheet.
#include "db/Connection.h"
#include "db/Query.h"
#include "framework/Arquivos.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_Listagem.h"
#include "framework/DBGrid.h"
#include "framework/ExportaPlanilha.h"
#include "framework/ListaCompleta.h"
#include "framework/Mensagens.h"
#include "framework/U_Preview.h"
#include "framework/VisoesGrade.h"
#include "framework/VisorRelatorio.h"
#include "support/TestDatabase.h"

#include "support/Pessoa.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;
using QMB = QMessageBox;

namespace {

// A list window over a table of its own; it prints the grid it is told to.
class TF_Itens : public TF_EntryGrid2 {
public:
    // The query selects descricao and valor twice, as descricao2 and valor2, so the layout cases
    // have five fields to place. Its SQL carries the ORDER BY marker line so sorting can replace
    // what follows it. Three grids share one data source.
    explicit TF_Itens(db::Database& db) : TF_EntryGrid2(nullptr) {
        setWindowTitle(QStringLiteral("Itens de Teste"));
        Q_Itens = new db::Query(&db, this);
        Q_Itens->setSql(QStringLiteral(
            "select codigo, descricao, valor, obs, descricao as descricao2, valor as valor2\n"
            "  from public.listagem_teste\n/* Clausula ORDER BY */\norder by codigo"));
        DS_Itens = new db::DataSource(Q_Itens, this);
        DBGrid1 = new DBGrid(Corpo);
        DBGrid1->setDataSource(DS_Itens);
        tabela = new VisaoTabela(Corpo);
        tabela->setDataSource(DS_Itens);
        bandas = new VisaoBandas(Corpo);
        bandas->setDataSource(DS_Itens);
        auto* layout = new QVBoxLayout(Corpo);
        for (DBGrid* g : {DBGrid1, static_cast<DBGrid*>(tabela), static_cast<DBGrid*>(bandas)})
            layout->addWidget(g);
        // gradeImpressa picks which grid the print button lists. Tests point it at another grid,
        // or at null.
        gradeImpressa = DBGrid1;
        B_Print->setEnabled(true);
    }
    // MainTable is set only after the base FormCreate has run.
    void FormCreate() override {
        TF_EntryGrid2::FormCreate();
        MainTable = Q_Itens;
    }
    // Grid is overwritten from gradeImpressa on every click, before the base class prints.
    void B_PrintClick() override {
        Grid = gradeImpressa;
        TF_EntryGrid2::B_PrintClick();
    }

    db::Query* Q_Itens;
    db::DataSource* DS_Itens;
    DBGrid* DBGrid1;
    VisaoTabela* tabela;
    VisaoBandas* bandas;
    DBGrid* gradeImpressa;
};

class Listagem : public ::testing::Test {
protected:
    // The grant lets the session's own user read and write the table that the admin connection
    // created.
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral(
            "create table if not exists public.listagem_teste (codigo numeric(6) primary key, "
            "descricao varchar(60), valor numeric(12,2), obs varchar(200))"));
        test::adminExec(QStringLiteral("grant all on public.listagem_teste to public"));
    }
    // linhas runs before lista exists, so it only refills the table. The list reads the rows when
    // it is shown.
    void SetUp() override {
        linhas(2);
        db = test::sessionDatabase();
        lista.reset(cria<TF_Itens>(*db));
        lista->show();
        QApplication::processEvents();
    }
    void TearDown() override { lista.reset(); }

    // The table holds rows 1..n; the list reads them again.
    void linhas(int n) {
        test::adminExec(QStringLiteral("delete from public.listagem_teste"));
        test::adminExec(
            QStringLiteral("insert into public.listagem_teste select g, 'Item ' || g, g * 1.5, "
                           "'linha ' || g from generate_series(1, %1) g")
                .arg(n));
        if (lista) lista->Q_Itens->open();
    }
    DBGrid& grade() { return *lista->DBGrid1; }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<TF_Itens> lista;
};

// ---- layout -------------------------------------------------------------------

struct ColunaCaso {
    // One declared grid column. larguraZero keeps it visible but sets its shown width to 0 after
    // the columns are defined.
    const char* campo;
    int largura;
    bool visivel = true;
    bool larguraZero = false; // declared, but shown with width 0
};

// Where one printed column is expected: its field, its left position and its width, the same for
// the title and the data text.
struct Impressa {
    const char* campo;
    int left;
    int largura;
};

// Each case gives the declared columns, the orientation the listing must choose, and the columns
// it keeps in their places.
struct CasoLayout {
    const char* nome;
    std::vector<ColunaCaso> colunas;
    QPageLayout::Orientation orientacao;
    std::vector<Impressa> impressas;
};

// Portrait band: 718 units; landscape band: 1047.
const CasoLayout casosLayout[] = {
    {"CabeEmRetrato",
     {{"codigo", 100}, {"descricao", 200}, {"valor", 150}},
     QPageLayout::Portrait,
     {{"codigo", 1, 100}, {"descricao", 111, 200}, {"valor", 321, 150}}},
    {"EncostaNaBordaSemVirar",
     {{"codigo", 300}, {"descricao", 407}},
     QPageLayout::Portrait,
     {{"codigo", 1, 300}, {"descricao", 311, 407}}},
    {"PrimeiroEstouroViraUmaVez",
     {{"codigo", 300}, {"descricao", 300}, {"valor", 300}, {"obs", 100}},
     QPageLayout::Landscape,
     {{"codigo", 1, 300}, {"descricao", 311, 300}, {"valor", 621, 300}, {"obs", 931, 100}}},
    {"LargaDemaisSaiEAProximaEntraNoLugar",
     {{"codigo", 300}, {"descricao", 900}, {"valor", 200}, {"obs", 500}, {"descricao2", 600}},
     QPageLayout::Landscape,
     {{"codigo", 1, 300}, {"valor", 311, 200}, {"obs", 521, 500}}},
    {"PrimeiraColunaLargaDemais",
     {{"descricao", 1100}, {"valor", 120}},
     QPageLayout::Landscape,
     {{"valor", 1, 120}}},
    {"ColunasOcultasNaoSaem",
     {{"codigo", 100}, {"descricao", 200, false}, {"valor", 150, true, true}, {"obs", 120}},
     QPageLayout::Portrait,
     {{"codigo", 1, 100}, {"obs", 111, 120}}},
};

// Columns start at 1 and are 10 apart. Portrait "CabeEmRetrato" gives 1, 1+100+10 = 111 and
// 111+200+10 = 321. "EncostaNaBordaSemVirar" ends at 311+407 = 718, exactly the band, so it stays
// portrait. In "PrimeiroEstouroViraUmaVez" obs would end at 1031 > 718, so the page turns and it
// fits in 1047.
class LayoutDaListagem : public Listagem, public ::testing::WithParamInterface<CasoLayout> {};

// What both generations lay out alike: the places, the turn and the drops.
template <class L> void confereLayout(L& listagem, const CasoLayout& caso) {
    EXPECT_EQ(listagem.orientacao(), caso.orientacao);
    const auto& titulos = listagem.ColumnHeaderBand1.elementos;
    const auto& textos = listagem.DetailBand1.elementos;
    ASSERT_EQ(size_t(titulos.size()), caso.impressas.size());
    ASSERT_EQ(size_t(textos.size()), caso.impressas.size());
    for (size_t i = 0; i < caso.impressas.size(); ++i) {
        const Impressa& esperada = caso.impressas[i];
        const ElementoRelatorio& dado = textos.at(qsizetype(i));
        const ElementoRelatorio& titulo = titulos.at(qsizetype(i));
        EXPECT_EQ(dado.campo.toLower(), QString::fromLatin1(esperada.campo)) << i;
        EXPECT_EQ(dado.left, esperada.left) << esperada.campo;
        EXPECT_EQ(titulo.left, esperada.left) << esperada.campo;
        EXPECT_EQ(dado.width, esperada.largura) << esperada.campo;
        EXPECT_EQ(titulo.width, esperada.largura) << esperada.campo;
        EXPECT_LE(dado.right(), listagem.larguraBanda()) << esperada.campo;
    }

    // The footer's date and page number move once, by 328, on turning.
    L desenho;
    const int deslocamento = caso.orientacao == QPageLayout::Landscape ? 328 : 0;
    for (const char* nome : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"}) {
        EXPECT_EQ(listagem.elemento(nome)->left, desenho.elemento(nome)->left + deslocamento)
            << nome;
        EXPECT_LE(listagem.elemento(nome)->right(), listagem.larguraBanda()) << nome;
    }
    EXPECT_EQ(listagem.elemento("QRLabel4")->left, desenho.elemento("QRLabel4")->left);
    EXPECT_EQ(listagem.QRLabel1().right(), listagem.larguraBanda())
        << "title kept to the right edge";
}

// The classic grid on generation 2 and the banded view on generation 5 take
// the columns they show and place them the same way.
TEST_P(LayoutDaListagem, ColumnsSideBySideTurningAndDroppingAsTheyFit) {
    // The same columns go on the classic grid and on the banded view. Widths of 0 are set
    // afterwards. In "LargaDemaisSaiEAProximaEntraNoLugar", descricao (311+900 = 1211 > 1047) is
    // dropped and valor takes its place at 311.
    const CasoLayout& caso = GetParam();
    QList<ColunaGrid> colunas;
    for (const ColunaCaso& c : caso.colunas)
        colunas << ColunaGrid{QString::fromLatin1(c.campo), {}, c.largura, c.visivel};
    for (DBGrid* g : {&grade(), static_cast<DBGrid*>(lista->bandas)}) {
        g->defineColunas(colunas);
        for (int i = 0; i < int(caso.colunas.size()); ++i)
            if (caso.colunas[size_t(i)].larguraZero) g->setLarguraDaColuna(i, 0);
    }

    // The listing takes its data set from the grid's data source, here the list's query.
    TF_Listagem listagem;
    listagem.CriaRelatorio(&grade());
    EXPECT_EQ(listagem.dataSet(), lista->Q_Itens);
    {
        SCOPED_TRACE("generation 2");
        confereLayout(listagem, caso);
    }
    TF_Listagem5 listagem5;
    listagem5.CriaRelatorio(lista->bandas);
    EXPECT_EQ(listagem5.dataSet(), lista->Q_Itens);
    {
        SCOPED_TRACE("generation 5, banded view");
        confereLayout(listagem5, caso);
    }
}

// Each instance is named after its case's nome.
INSTANTIATE_TEST_SUITE_P(Casos, LayoutDaListagem, ::testing::ValuesIn(casosLayout),
                         [](const auto& info) { return std::string(info.param.nome); });

// The listing hides both horizontal rules, while the default report it is built on keeps QRShape1
// on. The header band starts empty with a light gray background.
TEST_F(Listagem, TemplateTextsAndBandWidths) {
    TF_Listagem l;
    EXPECT_EQ(l.QRLabel1().texto, QStringLiteral("Título do Relatório"));
    EXPECT_EQ(l.QRLabel1().pontos, 14);
    EXPECT_TRUE(l.QRLabel1().alinhamento & Qt::AlignRight);
    EXPECT_EQ(l.elemento("QRLabel4")->texto, QStringLiteral("KORVA - Sistemas Corporativos"));
    EXPECT_EQ(l.elemento("QRLabel4")->pontos, 10);
    EXPECT_EQ(l.elemento("QRLabel5")->texto, QStringLiteral("Emissão:"));
    EXPECT_EQ(l.elemento("QRLabel6")->texto, QStringLiteral("Página:"));
    EXPECT_TRUE(l.elemento("QRSysData2")->alinhamento & Qt::AlignRight);
    EXPECT_FALSE(l.elemento("QRShape1")->habilitado);
    EXPECT_FALSE(l.elemento("QRShape2")->habilitado);
    EXPECT_TRUE(TF_Relatorio_Default().elemento("QRShape1")->habilitado);
    EXPECT_EQ(l.ColumnHeaderBand1.fundo, QColor(Qt::lightGray));
    EXPECT_TRUE(l.ColumnHeaderBand1.elementos.isEmpty());

    // 190 mm and 277 mm of printable width at 96 units per inch.
    EXPECT_EQ(l.larguraBanda(), 718);
    // Turning the page widens the band, and the right-aligned title follows the new edge.
    l.setOrientacao(QPageLayout::Landscape);
    EXPECT_EQ(l.larguraBanda(), 1047);
    EXPECT_EQ(l.QRLabel1().right(), 1047);
}

// The second column has no title, and the user's width of 250 replaces its declared 200. The third
// column's left is 1 + 80 + 10 + 250 + 10 = 351. Titles are bold and left aligned whatever the
// column's alignment. Data texts take the column's alignment and format.
TEST_F(Listagem, TitlesAndTextsFollowTheGridColumns) {
    grade().defineColunas({
        {QStringLiteral("codigo"), QStringLiteral("Código"), 80, true,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("descricao"), {}, 200},
        {QStringLiteral("valor"), QStringLiteral("Valor"), 90, true,
         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#,##0.000")},
    });
    grade().setColumnWidth(1, 250); // the user widened it: the current width prints

    TF_Listagem l;
    l.CriaRelatorio(&grade());
    ASSERT_EQ(l.ColumnHeaderBand1.elementos.size(), 3);
    const auto& t = l.ColumnHeaderBand1.elementos;
    const auto& d = l.DetailBand1.elementos;
    EXPECT_EQ(t[0].texto, QStringLiteral("Código"));
    EXPECT_EQ(t[1].texto.toLower(), QStringLiteral("descricao")) << "no title: the field's name";
    EXPECT_EQ(t[1].width, 250);
    EXPECT_EQ(t[2].left, 1 + 80 + 10 + 250 + 10);
    for (const auto& e : t) {
        EXPECT_TRUE(e.negrito) << e.texto.toStdString();
        EXPECT_TRUE(e.alinhamento & Qt::AlignLeft) << "titles keep the title's alignment";
    }
    EXPECT_TRUE(d[0].alinhamento & Qt::AlignRight);
    EXPECT_TRUE(d[1].alinhamento & Qt::AlignLeft);
    EXPECT_EQ(d[2].formato, QStringLiteral("#,##0.000"));
    for (const auto& e : d)
        EXPECT_EQ(e.tipo, TipoElemento::TextoDeDados);

    // Without declared columns every visible field prints, numbers to the right.
    grade().defineColunas({});
    lista->Q_Itens->fieldByName(QStringLiteral("obs")).visible = false;
    lista->Q_Itens->open();
    TF_Listagem todos;
    todos.CriaRelatorio(&grade());
    QStringList campos;
    for (const auto& e : todos.DetailBand1.elementos)
        campos << e.campo.toLower();
    EXPECT_EQ(campos, (QStringList{"codigo", "descricao", "valor", "descricao2", "valor2"}));
    EXPECT_TRUE(todos.DetailBand1.elementos[0].alinhamento & Qt::AlignRight);
    EXPECT_TRUE(todos.DetailBand1.elementos[1].alinhamento & Qt::AlignLeft);
}

// ---- painting -------------------------------------------------------------------

int paginasDoPdf(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    return int(QString::fromLatin1(f.readAll()).count(pagina));
}

// The rows come to paginasCheias * linhasPorPagina + resto. For example, "UmaLinhaAMais" has one
// full page plus one row, and that must print on 2 pages.
struct CasoPaginas {
    const char* nome;
    bool paisagem;
    int paginasCheias; // rows: paginasCheias * rows per page + resto
    int resto;
    int paginas;
};

const CasoPaginas casosPaginas[] = {
    {"UmaLinha", false, 0, 1, 1},
    {"PaginaCheia", false, 1, 0, 1},
    {"UmaLinhaAMais", false, 1, 1, 2},
    {"AlemDaPrimeiraLeitura", false, 2, 1, 3}, // more rows than the list reads at once
    {"PaisagemTemMenosLinhas", true, 1, 1, 2},
};

class PaginasDaListagem : public Listagem, public ::testing::WithParamInterface<CasoPaginas> {};

TEST_P(PaginasDaListagem, EveryRowPrintedOnAsManyPagesAsNeeded) {
    const CasoPaginas& caso = GetParam();
    // Two columns of 400 end at 1+400+10+400 = 811, past the 718 of portrait, so the listing
    // turns. Two of 150 end at 311 and stay portrait.
    const int largura = caso.paisagem ? 400 : 150;
    grade().defineColunas(
        {{QStringLiteral("codigo"), {}, largura}, {QStringLiteral("descricao"), {}, largura}});
    TF_Listagem l;
    l.CriaRelatorio(&grade());
    ASSERT_EQ(l.orientacao(), caso.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    // More than 20 rows per page keeps a full page and one extra row clearly apart.
    ASSERT_GT(l.linhasPorPagina(), 20);
    linhas(caso.paginasCheias * l.linhasPorPagina() + caso.resto);
    // Printing reads every row, so the current record is noted to check it is restored.
    const int atual = lista->Q_Itens->recNo();

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("listagem.pdf"));
    {
        QPdfWriter pdf(arquivo);
        EXPECT_EQ(l.imprime(pdf), caso.paginas);
        EXPECT_EQ(pdf.pageLayout().orientation(), l.orientacao());
    }
    EXPECT_EQ(paginasDoPdf(arquivo), caso.paginas);
    EXPECT_EQ(lista->Q_Itens->recNo(), atual) << "printing does not move the list";
}

INSTANTIATE_TEST_SUITE_P(Casos, PaginasDaListagem, ::testing::ValuesIn(casosPaginas),
                         [](const auto& info) { return std::string(info.param.nome); });

// No rows give no page, and the file is left missing or empty. A grid without a data source gives
// a listing with no data set and no columns, and it prints 0 pages.
TEST_F(Listagem, NothingToPrintGivesNoPage) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("vazia.pdf"));

    linhas(0);
    TF_Listagem vazia;
    vazia.CriaRelatorio(&grade());
    {
        QPdfWriter pdf(arquivo);
        EXPECT_EQ(vazia.imprime(pdf), 0);
    }
    EXPECT_FALSE(QFile::exists(arquivo) && QFile(arquivo).size() > 0);

    DBGrid semDados;
    TF_Listagem semColunas;
    semColunas.CriaRelatorio(&semDados);
    EXPECT_EQ(semColunas.dataSet(), nullptr);
    EXPECT_TRUE(semColunas.ColumnHeaderBand1.elementos.isEmpty());
    QPdfWriter pdf(arquivo);
    EXPECT_EQ(semColunas.imprime(pdf), 0);
}

// Encodes a solid blue image of the given size as PNG bytes, for use as a company logo.
QByteArray png(const QSize& tamanho) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// The logo belongs to company 1, chosen for the session. A listing keeps the 3x2 logo it first
// fetched even after the stored one changes. A new listing fetches 5x5. Bytes that are not an
// image leave the picture null but still print the page.
TEST_F(Listagem, LogoFetchedOncePerListingAndFailuresKeepTheDesignPicture) {
    db->connection().exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(1)"));
    auto logotipo = [&](const QByteArray& bytes) {
        db->connection().exec(
            QStringLiteral("UPDATE korva_fis.empresa SET logotipo = $1 WHERE codigo_empresa = 1"),
            {bytes});
    };
    QTemporaryDir pasta;
    auto imprime = [&](TF_Listagem& l) {
        QPdfWriter pdf(pasta.filePath(QStringLiteral("logo.pdf")));
        return l.imprime(pdf);
    };
    grade().defineColunas({{QStringLiteral("codigo"), {}, 100}});

    logotipo(png({3, 2}));
    TF_Listagem l;
    l.CriaRelatorio(&grade());
    ASSERT_EQ(imprime(l), 1);
    EXPECT_EQ(l.QRImage1().imagem.size(), QSize(3, 2));
    logotipo(png({5, 5}));
    imprime(l);
    EXPECT_EQ(l.QRImage1().imagem.size(), QSize(3, 2)) << "not fetched again by the same listing";

    TF_Listagem nova;
    nova.CriaRelatorio(&grade());
    imprime(nova);
    EXPECT_EQ(nova.QRImage1().imagem.size(), QSize(5, 5));

    logotipo(QByteArray("não é imagem"));
    TF_Listagem falha;
    falha.CriaRelatorio(&grade());
    EXPECT_EQ(imprime(falha), 1);
    EXPECT_TRUE(falha.QRImage1().imagem.isNull());
    db->connection().exec(
        QStringLiteral("UPDATE korva_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 1"));
}

// ---- the print button -------------------------------------------------------------

struct Visualizacao {
    // What the responder saw of the print preview. paginas stays -1 if no preview widget was
    // found, and janela turns null once the dialog is deleted.
    bool vista = false;
    QString titulo;
    bool maximizada = false;
    bool paginaInteira = false;
    int paginas = -1;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QPointer<QDialog> janela;
};

// Message boxes get Ok and any other window gets Cancel. A print preview is recorded and then
// cancelled. updatePreview runs before the page count is read, so the count reflects generated
// pages.
Respondedor observa(Visualizacao& v) {
    return [&v](Mensagem& m) {
        if (m.tipo != Mensagem::Tipo::Janela) return QMB::Ok;
        auto* previa = qobject_cast<QPrintPreviewDialog*>(m.janela);
        if (!previa) return QMB::Cancel;
        v.vista = true;
        v.titulo = m.titulo;
        v.janela = previa;
        v.maximizada = previa->windowState().testFlag(Qt::WindowMaximized);
        if (auto* visor = previa->findChild<QPrintPreviewWidget*>()) {
            visor->updatePreview();
            v.paginas = visor->pageCount();
            v.orientacao = visor->orientation();
            v.paginaInteira = visor->zoomMode() == QPrintPreviewWidget::FitInView;
        }
        return QMB::Cancel;
    };
}

// Widths 500 and 300 end at 1+500+10+300 = 811 > 718, so the preview is landscape. Its title is
// "Listagem " plus the window title, and it opens maximized with the whole page in view.
TEST_F(Listagem, PrintButtonShowsThePreviewOfTheGridAndFreesIt) {
    grade().defineColunas(
        {{QStringLiteral("codigo"), {}, 500}, {QStringLiteral("descricao"), {}, 300}});
    Visualizacao v;
    {
        EscopoRespondedor r(observa(v));
        lista->B_Print->click();
        for (const Mensagem& m : mensagensExibidas())
            EXPECT_EQ(m.tipo, Mensagem::Tipo::Janela) << m.texto.toStdString();
    }
    ASSERT_TRUE(v.vista);
    EXPECT_EQ(v.titulo, QStringLiteral("Listagem Itens de Teste"));
    EXPECT_TRUE(v.maximizada);
    EXPECT_TRUE(v.paginaInteira);
    EXPECT_EQ(v.paginas, 1);
    EXPECT_EQ(v.orientacao, QPageLayout::Landscape);
    // After the preview closes, the dialog must be deleted and no preview left among the top-level
    // windows.
    EXPECT_TRUE(v.janela.isNull()) << "the preview is freed when it closes";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QPrintPreviewDialog*>(w), nullptr);

    // An empty list previews no page.
    linhas(0);
    Visualizacao vazia;
    {
        EscopoRespondedor r(observa(vazia));
        lista->B_Print->click();
    }
    ASSERT_TRUE(vazia.vista);
    EXPECT_EQ(vazia.paginas, 0);
}

// A null grid and a grid without a data source both give neither a preview nor any message.
TEST_F(Listagem, PrintButtonDoesNothingWithoutAGridOverAQuery) {
    DBGrid semDados;
    Visualizacao v;
    EscopoRespondedor r(observa(v));
    for (DBGrid* g : {static_cast<DBGrid*>(nullptr), &semDados}) {
        lista->gradeImpressa = g;
        lista->B_Print->click();
    }
    EXPECT_FALSE(v.vista);
    EXPECT_TRUE(mensagensExibidas().isEmpty());
}

// ---- generation 5 --------------------------------------------------------------------

struct CasoGeracao {
    const char* nome;
    bool geracao5;
    const char* titulo;
    const char* rodape;
    const char* regraCabecalho;
    const char* regraRodape;
    int paginasSemLinhas; // also without a data set
};

const CasoGeracao casosGeracao[] = {
    {"Geracao2", false, "Título do Relatório", "KORVA - Sistemas Corporativos", "QRShape1",
     "QRShape2", 0},
    {"Geracao5", true, "Visualização", " KORVA - Sistemas Corporativos", "QRShape2", "ShapeRodape",
     1},
};

class Geracoes : public Listagem, public ::testing::WithParamInterface<CasoGeracao> {
protected:
    // The listing of the generation: the classic grid or the table view.
    std::unique_ptr<TF_Relatorio_Default> listagem(DBGrid* classica, VisaoTabela* visao) {
        if (GetParam().geracao5) {
            auto l = std::make_unique<TF_Listagem5>();
            l->CriaRelatorio(visao);
            return l;
        }
        auto l = std::make_unique<TF_Listagem>();
        l->CriaRelatorio(classica);
        return l;
    }
};

// Templates keep their header and footer rules on, while listings built from them switch the rules
// off. Two rows make one page. With no rows, or no data set, generation 5 still gives its page
// frame and generation 2 gives nothing.
TEST_P(Geracoes, TemplateTextsRulesAndThePageFrameWithoutRows) {
    const CasoGeracao& caso = GetParam();
    std::unique_ptr<TF_Relatorio_Default> modelo;
    if (caso.geracao5)
        modelo = std::make_unique<TF_Relatorio_Default5>();
    else
        modelo = std::make_unique<TF_Relatorio_Default>();
    EXPECT_EQ(modelo->QRLabel1().texto, QString::fromUtf8(caso.titulo));
    EXPECT_EQ(modelo->elemento("QRLabel4")->texto, QString::fromUtf8(caso.rodape));
    EXPECT_EQ(modelo->elemento("QRLabel6")->texto, QStringLiteral("Página:"));
    EXPECT_TRUE(modelo->QRBand2.elemento(caso.regraCabecalho)->habilitado);
    EXPECT_TRUE(modelo->QRBand4.elemento(caso.regraRodape)->habilitado);

    grade().defineColunas({{QStringLiteral("codigo"), {}, 100}});
    lista->tabela->defineColunas({{QStringLiteral("codigo"), {}, 100}});
    auto l = listagem(&grade(), lista->tabela);
    EXPECT_FALSE(l->QRBand2.elemento(caso.regraCabecalho)->habilitado) << "listings: no rules";
    EXPECT_FALSE(l->QRBand4.elemento(caso.regraRodape)->habilitado);
    EXPECT_EQ(l->geraPaginas(), 1);

    QTemporaryDir pasta;
    linhas(0);
    auto vazia = listagem(&grade(), lista->tabela);
    {
        QPdfWriter pdf(pasta.filePath(QStringLiteral("vazia.pdf")));
        EXPECT_EQ(vazia->imprime(pdf), caso.paginasSemLinhas) << "empty data set";
    }
    DBGrid semDados;
    VisaoTabela visaoSemDados;
    auto semDataSet = listagem(&semDados, &visaoSemDados);
    EXPECT_EQ(semDataSet->dataSet(), nullptr);
    EXPECT_EQ(semDataSet->geraPaginas(), caso.paginasSemLinhas) << "no data set";
}

// A disabled logo switched on after the report was prepared: generation 5
// asks for it again before the next page header, generation 2 never does;
// either fetches it at most once, however many pages follow.
TEST_P(Geracoes, LogoAskedForBeforeEachPageHeaderAndFetchedOnce) {
    const CasoGeracao& caso = GetParam();
    db->connection().exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(1)"));
    auto logotipo = [&](const QByteArray& bytes) {
        db->connection().exec(
            QStringLiteral("UPDATE korva_fis.empresa SET logotipo = $1 WHERE codigo_empresa = 1"),
            {bytes});
    };
    // The stored logo is cleared whenever the test leaves.
    const auto semLogotipo = qScopeGuard([&] { logotipo({}); });
    grade().defineColunas({{QStringLiteral("codigo"), {}, 100}});
    lista->tabela->defineColunas({{QStringLiteral("codigo"), {}, 100}});
    logotipo(png({3, 2}));
    auto l = listagem(&grade(), lista->tabela);
    // 2 × linhasPorPagina + 1 rows make three pages.
    linhas(2 * l->linhasPorPagina() + 1);

    // While the pages are generated the logo is disabled, so nothing is fetched. It is switched on
    // before painting, and the stored logo changes after page 1. Generation 5 fetches 3x2 before
    // the first header and keeps it, while generation 2 stays null throughout.
    l->QRImage1().habilitado = false;
    ASSERT_EQ(l->geraPaginas(), 3);
    EXPECT_TRUE(l->QRImage1().imagem.isNull());
    l->QRImage1().habilitado = true;
    QImage folha(800, 1200, QImage::Format_RGB32);
    for (int pagina = 1; pagina <= 3; ++pagina) {
        QPainter p(&folha);
        l->pintaPagina(p, pagina);
        p.end();
        if (pagina == 1) logotipo(png({5, 5}));
        const QSize esperado = caso.geracao5 ? QSize(3, 2) : QImage().size();
        EXPECT_EQ(l->QRImage1().imagem.size(), esperado) << "page " << pagina;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Geracoes, ::testing::ValuesIn(casosGeracao),
                         [](const auto& info) { return std::string(info.param.nome); });

// grade indexes the grids in TF_Itens order. declaradas lists the columns to declare, and
// impressas the fields expected in the detail band.
struct CasoVisao {
    const char* nome;
    int grade; // 0 classic grid, 1 table view, 2 banded view
    QStringList declaradas;
    QStringList impressas;
};

// "descricao" declared hidden; without declared columns "obs" is a hidden field.
const CasoVisao casosVisao[] = {
    {"GradeClassica", 0, {"codigo", "descricao", "valor"}, {"codigo", "valor"}},
    {"VisaoTabela", 1, {"codigo", "descricao", "valor"}, {"codigo", "descricao", "valor"}},
    {"VisaoBandas", 2, {"codigo", "descricao", "valor"}, {"codigo", "valor"}},
    {"VisaoTabelaSemColunas",
     1,
     {},
     {"codigo", "descricao", "valor", "obs", "descricao2", "valor2"}},
    {"VisaoBandasSemColunas", 2, {}, {"codigo", "descricao", "valor", "descricao2", "valor2"}},
};

class ColunasPorVisao : public Listagem, public ::testing::WithParamInterface<CasoVisao> {};

// Every column is set to 60 wide. Six columns end at 1 + 6×60 + 5×10 = 411, so all fit in portrait
// and none is dropped for width. Only the table view prints the hidden descricao, and without
// declared columns only it prints the hidden obs field.
TEST_P(ColunasPorVisao, HiddenColumnPrintedOnlyByATableView) {
    const CasoVisao& caso = GetParam();
    DBGrid* grades[] = {&grade(), lista->tabela, lista->bandas};
    DBGrid& g = *grades[caso.grade];
    QList<ColunaGrid> colunas;
    for (const QString& campo : caso.declaradas)
        colunas << ColunaGrid{campo, {}, 90, campo != QStringLiteral("descricao")};
    lista->Q_Itens->fieldByName(QStringLiteral("obs")).visible = false;
    lista->Q_Itens->open();
    g.defineColunas(colunas);
    for (int c = 0; c < g.model()->columnCount(); ++c)
        g.setColumnWidth(c, 60); // all fit, also with a hidden column at its field's width

    std::unique_ptr<TF_Relatorio_Default> l;
    const QList<ElementoRelatorio>* dados = nullptr;
    if (caso.grade == 0) {
        auto l2 = std::make_unique<TF_Listagem>();
        l2->CriaRelatorio(&g);
        dados = &l2->DetailBand1.elementos;
        l = std::move(l2);
    } else {
        auto l5 = std::make_unique<TF_Listagem5>();
        if (caso.grade == 1)
            l5->CriaRelatorio(lista->tabela);
        else
            l5->CriaRelatorio(lista->bandas);
        dados = &l5->DetailBand1.elementos;
        l = std::move(l5);
    }
    QStringList impressas;
    for (const ElementoRelatorio& e : *dados) {
        impressas << e.campo.toLower();
        EXPECT_GT(e.width, 0) << e.campo.toStdString();
    }
    EXPECT_EQ(impressas, caso.impressas);
}

INSTANTIATE_TEST_SUITE_P(Casos, ColunasPorVisao, ::testing::ValuesIn(casosVisao),
                         [](const auto& info) { return std::string(info.param.nome); });

// A table of every field kind the lists show, for alignments and spreadsheets.
class Tipos : public Listagem {
protected:
    // Row 7 holds text with a semicolon and quotes, a fractional value, a date, a timestamp and a
    // two-line note. Row 8 leaves every optional column null. The table is emptied first so each
    // run inserts the same two rows.
    static void SetUpTestSuite() {
        Listagem::SetUpTestSuite();
        test::adminExec(QStringLiteral(
            "create table if not exists public.listagem_tipos (codigo int primary key, "
            "texto varchar(40), valor numeric(12,2), ativo boolean, data date, "
            "momento timestamp, obs text)"));
        test::adminExec(QStringLiteral("grant all on public.listagem_tipos to public"));
        test::adminExec(QStringLiteral("delete from public.listagem_tipos"));
        test::adminExec(QStringLiteral(
            "insert into public.listagem_tipos values "
            "(7, 'Ação; \"especial\"', 1234.5, true, '2024-03-05', '2024-03-05 14:30:00', "
            "'uma' || chr(10) || 'duas'), "
            "(8, 'Pão de queijo', 0.25, null, null, null, null)"));
    }
    // Q_Tipos and DS_Tipos are children of the list window, so they are destroyed with it in
    // TearDown.
    void SetUp() override {
        Listagem::SetUp();
        Q_Tipos = new db::Query(db.get(), lista.get());
        Q_Tipos->setSql(QStringLiteral("select codigo, texto, valor, ativo, data, momento, obs\n"
                                       "  from public.listagem_tipos\n order by codigo"));
        DS_Tipos = new db::DataSource(Q_Tipos, lista.get());
        Q_Tipos->open();
    }
    db::Query* Q_Tipos = nullptr;
    db::DataSource* DS_Tipos = nullptr;
};

// Both grids get the same columns, copied from the classic grid. The table gives each field's
// expected data alignment. Generation 5 uses it for titles too, while generation 2 titles are
// always left.
TEST_F(Tipos, Generation5AlignsByFieldKindGeneration2ByTheColumn) {
    VisaoTabela visao;
    visao.setDataSource(DS_Tipos);
    DBGrid classica;
    classica.setDataSource(DS_Tipos);
    classica.defineColunas({{QStringLiteral("codigo"), {}, 60, true, Qt::AlignRight},
                            {QStringLiteral("texto"), {}, 60},
                            {QStringLiteral("valor"), {}, 60, true, Qt::AlignRight},
                            {QStringLiteral("ativo"), {}, 60},
                            {QStringLiteral("data"), {}, 60},
                            {QStringLiteral("momento"), {}, 60},
                            {QStringLiteral("obs"), {}, 60}});
    visao.defineColunas(classica.colunas());
    TF_Listagem5 l5;
    l5.CriaRelatorio(&visao);
    TF_Listagem l2;
    l2.CriaRelatorio(&classica);

    const struct {
        const char* campo;
        Qt::Alignment geracao5;
        Qt::Alignment geracao2;
    } casos[] = {
        {"codigo", Qt::AlignRight, Qt::AlignRight}, {"texto", Qt::AlignRight, Qt::AlignLeft},
        {"valor", Qt::AlignRight, Qt::AlignRight},  {"ativo", Qt::AlignLeft, Qt::AlignLeft},
        {"data", Qt::AlignLeft, Qt::AlignLeft},     {"momento", Qt::AlignRight, Qt::AlignLeft},
        {"obs", Qt::AlignLeft, Qt::AlignLeft},
    };
    ASSERT_EQ(l5.DetailBand1.elementos.size(), qsizetype(std::size(casos)));
    ASSERT_EQ(l2.DetailBand1.elementos.size(), qsizetype(std::size(casos)));
    for (qsizetype i = 0; i < qsizetype(std::size(casos)); ++i) {
        const auto& c = casos[i];
        EXPECT_EQ(l5.DetailBand1.elementos[i].alinhamento, c.geracao5) << c.campo;
        EXPECT_EQ(l5.ColumnHeaderBand1.elementos[i].alinhamento, c.geracao5) << c.campo;
        EXPECT_EQ(l2.DetailBand1.elementos[i].alinhamento, c.geracao2) << c.campo;
        EXPECT_EQ(l2.ColumnHeaderBand1.elementos[i].alinhamento, Qt::AlignLeft) << c.campo;
    }
}

// With gradeImpressa null, the print button lists whichever view is set, and the table view wins
// when both are. The table view prints its hidden column, so 1+500+10+300 = 811 turns the page.
// The banded view drops it and fits in portrait. An empty list still previews the page frame.
TEST_F(Listagem, PrintButtonOfAGridViewWindowShowsItsGeneration5Listing) {
    lista->gradeImpressa = nullptr;
    lista->tabela->defineColunas(
        {{QStringLiteral("codigo"), {}, 500}, {QStringLiteral("descricao"), {}, 300, false}});
    lista->bandas->defineColunas(
        {{QStringLiteral("codigo"), {}, 100}, {QStringLiteral("descricao"), {}, 300, false}});
    const struct {
        const char* nome;
        VisaoTabela* tabela;
        VisaoBandas* bandas;
        int linhas;
        QPageLayout::Orientation orientacao;
        int paginas;
    } casos[] = {
        {"table view: the hidden column turns the page", lista->tabela, nullptr, 2,
         QPageLayout::Landscape, 1},
        {"banded view, fits in portrait", nullptr, lista->bandas, 2, QPageLayout::Portrait, 1},
        {"table view first", lista->tabela, lista->bandas, 2, QPageLayout::Landscape, 1},
        {"an empty list prints the page frame", nullptr, lista->bandas, 0, QPageLayout::Portrait,
         1},
    };
    for (const auto& c : casos) {
        linhas(c.linhas);
        lista->cxGridTV = c.tabela;
        lista->cxGridBandTV = c.bandas;
        Visualizacao v;
        {
            EscopoRespondedor r(observa(v));
            lista->B_Print->click();
        }
        ASSERT_TRUE(v.vista) << c.nome;
        EXPECT_EQ(v.titulo, QStringLiteral("Listagem Itens de Teste")) << c.nome;
        EXPECT_EQ(v.orientacao, c.orientacao) << c.nome;
        EXPECT_EQ(v.paginas, c.paginas) << c.nome;
    }
}

// ---- the preview window -------------------------------------------------------------

struct Previa {
    // Keys go to the page-number edit. Top and bottom compare the vertical scroll bar with its
    // ends.
    TF_Preview* janela = nullptr;
    QScrollBar* vertical() const { return janela->ppViewer1->verticalScrollBar(); }
    int pagina() const { return janela->ppViewer1->paginaAtual(); }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) const {
        QTest::keyClick(janela->NumEdit1, Qt::Key(k), m);
    }
    bool noTopo() const { return vertical()->value() == vertical()->minimum(); }
    bool noFim() const { return vertical()->value() == vertical()->maximum(); }
};

// Both previews answer the page keys from where the focus is when they open,
// as a person presses them: Ctrl+End the last page, Ctrl+Home the first,
// End and Home the page's bottom and top.
TEST_F(Listagem, PageKeysWorkFromTheFocusThePreviewsOpenWith) {
    lista->tabela->defineColunas(
        {{QStringLiteral("codigo"), {}, 100}, {QStringLiteral("descricao"), {}, 200}});
    TF_Listagem5 l;
    l.CriaRelatorio(lista->tabela);
    linhas(2 * l.linhasPorPagina() + 1);
    int ultima = -1, primeira = -1;
    bool fim = false, topo = false;
    {
        TF_Preview janela;
        test::Pessoa pessoa;
        pessoa.naJanela(QStringLiteral("F_Preview"), [&](QDialog& d) {
            const Previa p{&janela};
            test::Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_End));
            ultima = p.pagina();
            test::Pessoa::tecla(&d, QKeyCombination(Qt::Key_Home));
            topo = p.noTopo();
            test::Pessoa::tecla(&d, QKeyCombination(Qt::Key_End));
            fim = p.noFim();
            test::Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_Home));
            primeira = p.pagina();
        });
        janela.Execute(l);
    }
    EXPECT_EQ(ultima, 3);
    EXPECT_EQ(primeira, 1);
    EXPECT_TRUE(fim);
    EXPECT_TRUE(topo);

    // The listing's own preview.
    int ultimaListagem = -1, primeiraListagem = -1;
    {
        test::Pessoa pessoa;
        // The same keys in the listing's own print preview reach beyond page 1 and back to it.
        pessoa.naJanela(QStringLiteral("QPrintPreviewDialog"), [&](QDialog& d) {
            auto* visor = d.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(visor, nullptr);
            test::Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_End));
            ultimaListagem = visor->currentPage();
            test::Pessoa::tecla(&d, QKeyCombination(Qt::CTRL | Qt::Key_Home));
            primeiraListagem = visor->currentPage();
        });
        lista->B_Print->click();
    }
    EXPECT_GT(ultimaListagem, 1);
    EXPECT_EQ(primeiraListagem, 1);
}

TEST_F(Listagem, PreviewWindowDrivenByItsKeysOnAThreePageReport) {
    TF_Listagem5 l;
    lista->tabela->defineColunas(
        {{QStringLiteral("codigo"), {}, 100}, {QStringLiteral("descricao"), {}, 200}});
    l.CriaRelatorio(lista->tabela);
    l.QRLabel1().texto = QStringLiteral("Conferência");
    linhas(2 * l.linhasPorPagina() + 1);

    TF_Preview janela;
    bool vista = false;
    // Only the preview window itself is checked and driven. Any other window is cancelled.
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela != &janela) return QMB::Cancel;
        vista = true;
        const Previa p{&janela};
        janela.NumEdit1->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(janela.Executed) << "generated as the page edit takes the focus";
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_EQ(janela.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(janela.ppViewer1->totalPaginas(), 3);
        EXPECT_EQ(p.pagina(), 1);
        EXPECT_EQ(janela.NumEdit1->text(), QStringLiteral("1"));
        EXPECT_EQ(janela.L_Status->text(), QStringLiteral("Página 1 de 3"));
        EXPECT_GT(p.vertical()->maximum(), 10 * p.vertical()->singleStep())
            << "a page at its width is taller than the viewer";

        // Typing a page number and Enter; a page outside the report stays put.
        janela.NumEdit1->setText(QStringLiteral("2"));
        p.tecla(Qt::Key_Return);
        EXPECT_EQ(p.pagina(), 2);
        janela.NumEdit1->setText(QStringLiteral("9"));
        p.tecla(Qt::Key_Return);
        EXPECT_EQ(p.pagina(), 2);
        EXPECT_EQ(janela.NumEdit1->text(), QStringLiteral("2"));

        // Page Down scrolls by ten steps, then crosses to the next page's top.
        EXPECT_TRUE(p.noTopo());
        p.tecla(Qt::Key_PageDown);
        EXPECT_EQ(p.vertical()->value(), 10 * p.vertical()->singleStep());
        EXPECT_EQ(p.pagina(), 2);
        p.tecla(Qt::Key_End);
        EXPECT_TRUE(p.noFim());
        EXPECT_EQ(p.pagina(), 2);
        p.tecla(Qt::Key_PageDown);
        EXPECT_EQ(p.pagina(), 3);
        EXPECT_TRUE(p.noTopo()) << "page 3 from its top";
        EXPECT_EQ(janela.NumEdit1->text(), QStringLiteral("3"));

        // Page Up at the top crosses back to the previous page's bottom.
        p.tecla(Qt::Key_PageUp);
        EXPECT_EQ(p.pagina(), 2);
        EXPECT_TRUE(p.noFim()) << "page 2 from its bottom";
        p.tecla(Qt::Key_PageUp);
        EXPECT_EQ(p.pagina(), 2);
        EXPECT_EQ(p.vertical()->value(), p.vertical()->maximum() - 10 * p.vertical()->singleStep());
        p.tecla(Qt::Key_Up);
        EXPECT_EQ(p.vertical()->value(), p.vertical()->maximum() - 11 * p.vertical()->singleStep());

        // Page Down past the last page's bottom and Page Up above the first page's top stay where
        // they are.
        p.tecla(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.pagina(), 3);
        p.tecla(Qt::Key_End);
        p.tecla(Qt::Key_PageDown);
        EXPECT_EQ(p.pagina(), 3) << "nothing below the last page";
        EXPECT_TRUE(p.noFim());
        p.tecla(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.pagina(), 1);
        EXPECT_TRUE(p.noTopo());
        p.tecla(Qt::Key_PageUp);
        EXPECT_EQ(p.pagina(), 1) << "nothing above the first page";
        EXPECT_TRUE(p.noTopo());

        janela.B_Ultima->click();
        EXPECT_EQ(p.pagina(), 3);
        janela.B_Anterior->click();
        EXPECT_EQ(p.pagina(), 2);
        EXPECT_EQ(janela.L_Status->text(), QStringLiteral("Página 2 de 3"));

        // Each zoom item, the focus back in the page edit.
        const struct {
            const char* item;
            double escala; // 0: fitted to the viewer
        } zooms[] = {{"Largura da Página", 0},
                     {"Página Inteira", 0},
                     {"Tamanho Normal", 100},
                     {"10%", 10},
                     {"25%", 25},
                     {"50%", 50},
                     {"75%", 75},
                     {"100%", 100},
                     {"150%", 150}};
        EXPECT_EQ(janela.AdrockComboBox1->count(), int(std::size(zooms)));
        QWidget* folha = janela.ppViewer1->widget();
        const QSize livre = janela.ppViewer1->viewport()->size();
        for (int i = 0; i < int(std::size(zooms)); ++i) {
            janela.AdrockComboBox1->setFocus();
            EXPECT_EQ(janela.AdrockComboBox1->itemText(i), QString::fromUtf8(zooms[i].item));
            janela.AdrockComboBox1->setCurrentIndex(i);
            Q_EMIT janela.AdrockComboBox1->activated(i);
            QApplication::processEvents();
            EXPECT_TRUE(janela.NumEdit1->hasFocus()) << zooms[i].item;
            if (zooms[i].escala > 0) {
                EXPECT_DOUBLE_EQ(janela.ppViewer1->escala(), zooms[i].escala) << zooms[i].item;
                EXPECT_NEAR(folha->width(), 794 * zooms[i].escala / 100, 1) << zooms[i].item;
            } else if (i == 0) {
                EXPECT_NEAR(folha->width(), livre.width(), 3) << zooms[i].item;
            } else {
                EXPECT_LE(folha->width(), livre.width()) << zooms[i].item;
                EXPECT_LE(folha->height(), livre.height()) << zooms[i].item;
                EXPECT_EQ(janela.ppViewer1->verticalScrollBar()->maximum(), 0) << zooms[i].item;
            }
        }
        EXPECT_EQ(p.pagina(), 2) << "zooming keeps the page";

        janela.B_Sair->click();
        EXPECT_FALSE(janela.isVisible());
        return QMB::Cancel;
    });
    janela.Execute(l);
    EXPECT_TRUE(vista);

    // Every Execute generates the report again.
    janela.Executed = true;
    EscopoRespondedor outra([&](Mensagem&) {
        janela.NumEdit1->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(janela.Executed);
        EXPECT_EQ(janela.ppViewer1->totalPaginas(), 3);
        return QMB::Cancel;
    });
    janela.Execute(l);
}

// ---- PDF ------------------------------------------------------------------------------

QString textoDoPdf(const QString& arquivo) {
    // Runs the external pdftotext with -layout and reads the text from its output. A failure or a
    // run longer than 30 seconds gives an empty string, so every content check fails.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Answers the save dialog with `arquivo`, after checking what it proposed.
QMB::StandardButton salvaComo(Mensagem& m, const QString& arquivo, const QString& proposto) {
    auto* dialogo = qobject_cast<QFileDialog*>(m.janela);
    if (!dialogo) return QMB::Cancel;
    EXPECT_EQ(m.texto, QStringLiteral("Documento PDF (*.pdf)"));
    EXPECT_EQ(dialogo->defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(QFileInfo(dialogo->selectedFiles().value(0)).fileName(), proposto);
    if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nome->clearFocus();
    dialogo->selectFile(arquivo);
    QMetaObject::invokeMethod(dialogo, "accept");
    return QMB::Ok;
}

// Both routes must propose "Listagem Itens de Teste.pdf". Row 2 must read as 2, Item 2 and 3 (2 ×
// 1.5) on one line. Row 1's 1.5 must print with a decimal comma.
TEST_F(Listagem, BothPreviewsSaveTheListingAsPdfNamedAfterItsTitle) {
    grade().defineColunas({{QStringLiteral("codigo"), QStringLiteral("Código"), 100},
                           {QStringLiteral("descricao"), QStringLiteral("Descrição"), 200},
                           {QStringLiteral("valor"), {}, 100}});
    lista->tabela->defineColunas(grade().colunas());
    QTemporaryDir pasta;
    const QString proposto = QStringLiteral("Listagem Itens de Teste.pdf");
    const struct {
        const char* nome;
        std::function<void(const QString&)> salva;
    } casos[] = {
        {"the listing's print preview",
         [&](const QString& arquivo) {
             EscopoRespondedor r([&](Mensagem& m) {
                 if (auto* previa = qobject_cast<QPrintPreviewDialog*>(m.janela)) {
                     auto* acao = previa->findChild<QAction*>(QStringLiteral("SalvaPdf"));
                     EXPECT_NE(acao, nullptr);
                     if (acao) acao->trigger();
                     return QMB::Cancel;
                 }
                 return salvaComo(m, arquivo, proposto);
             });
             lista->B_Print->click();
         }},
        {"TF_Preview",
         [&](const QString& arquivo) {
             TF_Listagem5 l;
             l.CriaRelatorio(lista->tabela);
             l.QRLabel1().texto = QStringLiteral("Listagem Itens de Teste");
             TF_Preview janela;
             EscopoRespondedor r([&](Mensagem& m) {
                 if (m.janela == &janela) {
                     janela.B_Salva->click();
                     return QMB::Cancel;
                 }
                 return salvaComo(m, arquivo, proposto);
             });
             janela.Execute(l);
         }},
    };
    for (const auto& c : casos) {
        const QString arquivo =
            pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        c.salva(arquivo);
        const QString texto = textoDoPdf(arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Itens de Teste"))) << c.nome;
        EXPECT_TRUE(texto.contains(QStringLiteral("Descrição"))) << c.nome;
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("2\\s+Item 2\\s+3"))))
            << c.nome << "\n"
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("1,5"))) << c.nome;
        EXPECT_TRUE(texto.contains(QStringLiteral("Página:"))) << c.nome;
    }

    // A cancelled dialog writes nothing.
    const QString nada = pasta.filePath(QStringLiteral("nada.pdf"));
    TF_Listagem5 l;
    EscopoRespondedor r([](Mensagem&) { return QMB::Cancel; });
    EXPECT_FALSE(salvaComoPdf(l, nullptr));
    EXPECT_FALSE(QFile::exists(nada));
}

// ---- spreadsheet ----------------------------------------------------------------------

// A list longer than the whole-list guard's limit is written only when the
// user agrees to read it all: declining leaves no file.
TEST_F(Listagem, SpreadsheetOfALongListOnlyAfterTheWholeListQuestion) {
    // One row past the limit. Every question is answered No, so exactly one question is asked and
    // no file is written. Afterwards the table goes back to the two rows the other tests expect.
    linhas(int(LimiteListaGrande) + 1);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("longa.csv"));
    int perguntas = 0;
    EscopoRespondedor r([&](Mensagem& m) {
        if (auto* dialogo = qobject_cast<QFileDialog*>(m.janela)) {
            if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nome->clearFocus();
            dialogo->selectFile(arquivo);
            QMetaObject::invokeMethod(dialogo, "accept");
            return QMB::Ok;
        }
        if (m.icone == Icone::Pergunta) ++perguntas;
        return QMB::No;
    });
    lista->ExportarPlanilha1->trigger();
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(QFile::exists(arquivo));
    linhas(2);
}

// obs is declared hidden and ativo is shown with width 0, so neither is exported. The file name is
// proposed from the window title. The expected CSV starts with a UTF-8 mark and separates cells
// with semicolons and lines with CRLF. A cell holding ";" or quotes is quoted, with its quotes
// doubled. Values follow the Brazilian format as 1.234,50 and dates as dd/MM/yyyy, and nulls are
// empty.
TEST_F(Tipos, ListExportedFromThePopUpMenuAsABrazilianSpreadsheet) {
    auto* grade = new DBGrid(lista->Corpo, QStringLiteral("GradeTipos"));
    grade->setDataSource(DS_Tipos);
    grade->defineColunas({{QStringLiteral("texto"), QStringLiteral("Descrição")},
                          {QStringLiteral("codigo"), QStringLiteral("Código")},
                          {QStringLiteral("valor"), QStringLiteral("Valor"), 0, true,
                           Qt::AlignRight, QStringLiteral("#,##0.00")},
                          {QStringLiteral("data"), QStringLiteral("Data")},
                          {QStringLiteral("momento"), QStringLiteral("Momento")},
                          {QStringLiteral("obs"), QStringLiteral("Obs"), 0, false},
                          {QStringLiteral("ativo"), QStringLiteral("Ativo")}});
    grade->setColunaMarcado(QStringLiteral("ativo"), true, false);
    grade->setLarguraDaColuna(6, 0); // shown with width 0: not exported
    lista->gradeImpressa = grade;
    lista->Grid = grade;

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("tipos.csv"));
    EscopoRespondedor r([&](Mensagem& m) {
        auto* dialogo = qobject_cast<QFileDialog*>(m.janela);
        if (!dialogo) return QMB::Cancel;
        EXPECT_EQ(m.texto, QStringLiteral("Planilha CSV (*.csv)"));
        EXPECT_EQ(QFileInfo(dialogo->selectedFiles().value(0)).fileName(),
                  QStringLiteral("Itens de Teste.csv"));
        if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nome->clearFocus();
        dialogo->selectFile(arquivo);
        QMetaObject::invokeMethod(dialogo, "accept");
        return QMB::Ok;
    });
    ASSERT_TRUE(lista->PopupMenu1->actions().contains(lista->ExportarPlanilha1));
    EXPECT_EQ(lista->ExportarPlanilha1->text(), QStringLiteral("Exportar planilha"));
    lista->ExportarPlanilha1->trigger();

    const QByteArray esperado = QByteArray("\xEF\xBB\xBF") +
                                QStringLiteral("Descrição;Código;Valor;Data;Momento\r\n"
                                               "\"Ação; \"\"especial\"\"\";7;1.234,50;05/03/2024;"
                                               "05/03/2024 14:30:00\r\n"
                                               "Pão de queijo;8;0,25;;\r\n")
                                    .toUtf8();
    EXPECT_EQ(leArquivo(arquivo), esperado);
}

// The note is quoted because of its line break. The checkbox column writes Marcado or Desmarcado,
// with null as Desmarcado. An unformatted number keeps only its decimal comma, e.g. 1234,5.
// Cancelling the file dialog makes exportaPlanilha return false.
TEST_F(Tipos, SpreadsheetCellsAsTheGridShowsThem) {
    DBGrid grade;
    grade.setDataSource(DS_Tipos);
    grade.defineColunas({{QStringLiteral("obs"), QStringLiteral("Observação")},
                         {QStringLiteral("ativo"), QStringLiteral("Ativo")},
                         {QStringLiteral("valor"), {}}});
    grade.setColunaMarcado(QStringLiteral("ativo"), true, false);
    EXPECT_EQ(planilhaCsv(grade),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Observação;Ativo;valor\r\n"
                                                          "\"uma\nduas\";Marcado;1234,5\r\n"
                                                          ";Desmarcado;0,25\r\n")
                                               .toUtf8());

    // Cancelling the file dialog writes nothing.
    EscopoRespondedor r([](Mensagem&) { return QMB::Cancel; });
    EXPECT_FALSE(exportaPlanilha(grade, nullptr, QStringLiteral("Tipos")));
}

// What someone typed as a formula stays text in the spreadsheet; a negative
// number stays a number.
TEST_F(Tipos, TypedFormulasAreWrittenAsText) {
    // Row 8 is changed only for this read and restored right after the CSV is built, so later
    // tests see it as seeded. The text starting with "=" is written with a leading apostrophe and
    // quoted, while -2 stays a bare number.
    test::adminExec(
        QStringLiteral("update public.listagem_tipos set texto = '=HIPERLINK(\"x\")', valor = -2 "
                       "where codigo = 8"));
    Q_Tipos->close();
    Q_Tipos->open();
    DBGrid grade;
    grade.setDataSource(DS_Tipos);
    grade.defineColunas({{QStringLiteral("texto"), {}}, {QStringLiteral("valor"), {}}});
    const QString csv = QString::fromUtf8(planilhaCsv(grade));
    test::adminExec(QStringLiteral("update public.listagem_tipos set texto = 'Pão de queijo', "
                                   "valor = 0.25 where codigo = 8"));
    EXPECT_TRUE(csv.endsWith(QStringLiteral("\"'=HIPERLINK(\"\"x\"\")\";-2\r\n")))
        << csv.toStdString();
}

} // namespace
