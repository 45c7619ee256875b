// Listings of a list window's grid: the layout built from the grid's columns,
// the pages painted into a PDF, and the preview opened by the print button.
#include "db/Connection.h"
#include "db/Query.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_Listagem.h"
#include "framework/DBGrid.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    explicit TF_Itens(db::Database& db) : TF_EntryGrid2(nullptr) {
        setWindowTitle(QStringLiteral("Itens de Teste"));
        Q_Itens = new db::Query(&db, this);
        Q_Itens->setSql(QStringLiteral(
            "select codigo, descricao, valor, obs, descricao as descricao2, valor as valor2\n"
            "  from public.listagem_teste\n/* Clausula ORDER BY */\norder by codigo"));
        DS_Itens = new db::DataSource(Q_Itens, this);
        DBGrid1 = new DBGrid(Corpo);
        DBGrid1->setDataSource(DS_Itens);
        (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
        gradeImpressa = DBGrid1;
        B_Print->setEnabled(true);
    }
    void FormCreate() override {
        TF_EntryGrid2::FormCreate();
        MainTable = Q_Itens;
    }
    void B_PrintClick() override {
        Grid = gradeImpressa;
        TF_EntryGrid2::B_PrintClick();
    }

    db::Query* Q_Itens;
    db::DataSource* DS_Itens;
    DBGrid* DBGrid1;
    DBGrid* gradeImpressa;
};

class Listagem : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral(
            "create table if not exists public.listagem_teste (codigo numeric(6) primary key, "
            "descricao varchar(60), valor numeric(12,2), obs varchar(200))"));
        test::adminExec(QStringLiteral("grant all on public.listagem_teste to public"));
    }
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
    const char* campo;
    int largura;
    bool visivel = true;
    bool larguraZero = false; // declared, but shown with width 0
};

struct Impressa {
    const char* campo;
    int left;
    int largura;
};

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

class LayoutDaListagem : public Listagem, public ::testing::WithParamInterface<CasoLayout> {};

TEST_P(LayoutDaListagem, ColumnsSideBySideTurningAndDroppingAsTheyFit) {
    const CasoLayout& caso = GetParam();
    QList<ColunaGrid> colunas;
    for (const ColunaCaso& c : caso.colunas)
        colunas << ColunaGrid{QString::fromLatin1(c.campo), {}, c.largura, c.visivel};
    grade().defineColunas(colunas);
    for (int i = 0; i < int(caso.colunas.size()); ++i)
        if (caso.colunas[size_t(i)].larguraZero) grade().setLarguraDaColuna(i, 0);

    TF_Listagem listagem;
    listagem.CriaRelatorio(&grade());
    EXPECT_EQ(listagem.dataSet(), lista->Q_Itens);
    EXPECT_EQ(listagem.orientacao(), caso.orientacao);

    std::vector<Impressa> titulos, textos;
    for (const ElementoRelatorio& e : listagem.ColumnHeaderBand1.elementos)
        titulos.push_back({nullptr, e.left, e.width});
    for (const ElementoRelatorio& e : listagem.DetailBand1.elementos)
        textos.push_back({nullptr, e.left, e.width});
    ASSERT_EQ(titulos.size(), caso.impressas.size());
    ASSERT_EQ(textos.size(), caso.impressas.size());
    for (size_t i = 0; i < caso.impressas.size(); ++i) {
        const Impressa& esperada = caso.impressas[i];
        const ElementoRelatorio& dado = listagem.DetailBand1.elementos.at(qsizetype(i));
        EXPECT_EQ(dado.campo.toLower(), QString::fromLatin1(esperada.campo)) << i;
        EXPECT_EQ(dado.left, esperada.left) << esperada.campo;
        EXPECT_EQ(titulos[i].left, esperada.left) << esperada.campo;
        EXPECT_EQ(dado.width, esperada.largura) << esperada.campo;
        EXPECT_EQ(titulos[i].largura, esperada.largura) << esperada.campo;
        EXPECT_LE(dado.right(), listagem.larguraBanda()) << esperada.campo;
    }

    // The footer's date and page number move once, by 328, on turning.
    TF_Listagem desenho;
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

INSTANTIATE_TEST_SUITE_P(Casos, LayoutDaListagem, ::testing::ValuesIn(casosLayout),
                         [](const auto& info) { return std::string(info.param.nome); });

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
    l.setOrientacao(QPageLayout::Landscape);
    EXPECT_EQ(l.larguraBanda(), 1047);
    EXPECT_EQ(l.QRLabel1().right(), 1047);
}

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
    const int largura = caso.paisagem ? 400 : 150;
    grade().defineColunas(
        {{QStringLiteral("codigo"), {}, largura}, {QStringLiteral("descricao"), {}, largura}});
    TF_Listagem l;
    l.CriaRelatorio(&grade());
    ASSERT_EQ(l.orientacao(), caso.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
    ASSERT_GT(l.linhasPorPagina(), 20);
    linhas(caso.paginasCheias * l.linhasPorPagina() + caso.resto);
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

QByteArray png(const QSize& tamanho) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    imagem.save(&buffer, "PNG");
    return bytes;
}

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
    bool vista = false;
    QString titulo;
    bool maximizada = false;
    bool paginaInteira = false;
    int paginas = -1;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QPointer<QDialog> janela;
};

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

} // namespace
