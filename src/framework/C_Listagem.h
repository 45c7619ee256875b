#pragma once

#include "Relatorio.h"
#include "db/Query.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace korva::db {
class Database;
}

// Listings of a list window's grid on the house page templates (logo, title,
// emission date and page number), painted with Qt's print support. Two
// generations of the templates: generation 2 for the classic grids, 5 for the
// grid views (VisoesGrade.h).
//
// The layout is data: bands holding elements with their left edge, width and
// alignment, so that what a listing will print can be read before painting.
// Units are those of the template: screen pixels at 96 dpi. The page is A4
// with 10 mm margins on every side; a band is as wide as the printable width
// (718 units in portrait, 1047 in landscape, which is why the footer moves by
// 328 units when the page turns) and a page is as tall as the printable height.
namespace korva::ui {

class DBGrid;
class VisaoTabela;
class VisaoBandas;

enum class TipoElemento {
    Rotulo,       // fixed text
    TextoDeDados, // the value of a field in the row being printed
    DataHora,     // date and time of printing
    NumeroPagina, // the page number
    Imagem,       // a picture stretched to its box
    Linha         // a horizontal rule across its box
};

struct ElementoRelatorio {
    TipoElemento tipo = TipoElemento::Rotulo;
    QString nome;
    QString texto;   // labels
    QString campo;   // data texts: the field, any letter case
    QString formato; // data texts: empty for the field's display format
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    int pontos = 8;
    bool negrito = false;
    bool habilitado = true;
    // Kept at the band's right edge whatever the band's width.
    bool alinhaADireitaDaBanda = false;
    QImage imagem; // pictures
    int tag = 0;

    int right() const { return left + width; }
};

struct BandaRelatorio {
    QString nome;
    int altura = 0;
    QColor fundo; // invalid: transparent
    QList<ElementoRelatorio> elementos;

    ElementoRelatorio* elemento(const QString& nome);
    const ElementoRelatorio* elemento(const QString& nome) const;
    // Right edge of the rightmost element; 0 on an empty band.
    int direitaMaxima() const;
};

// The page template: header with the logo and the title, footer with the
// house name, the emission date and the page number.
class TF_Relatorio_Default : public Relatorio {
public:
    static constexpr double MargemMm = 10.0;

    TF_Relatorio_Default();
    ~TF_Relatorio_Default() override;
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

    // Generation 2 (generation 5 names the rules QRShape2 and ShapeRodape):
    BandaRelatorio QRBand2; // page header: QRImage1, QRLabel1, QRShape1
    BandaRelatorio
        QRBand4; // page footer: QRShape2, QRLabel4, QRLabel5, QRSysData1, QRLabel6, QRSysData2

    ElementoRelatorio& QRImage1() { return *QRBand2.elemento(QStringLiteral("QRImage1")); }
    ElementoRelatorio& QRLabel1() { return *QRBand2.elemento(QStringLiteral("QRLabel1")); }
    // An element of any band by name; nullptr when there is none.
    ElementoRelatorio* elemento(const QString& nome);

    QPageLayout::Orientation orientacao() const { return orientacao_; }
    void setOrientacao(QPageLayout::Orientation o);
    // A4, the orientation, 10 mm margins.
    QPageLayout layoutPagina() const override;
    int larguraBanda() const;
    int alturaPagina() const;
    // Detail rows that fit on one page between the header and the footer.
    int linhasPorPagina() const;

    // The data set the report walks (nullptr: none).
    db::Query* dataSet() const { return dataSet_; }
    void setDataSet(db::Query* q) { dataSet_ = q; }

    // Puts the company's logo in QRImage1, at most once per report; any
    // failure leaves the design picture.
    void CarregaLogotipo(db::Database& db);

    // The report: the title is QRLabel1's text. Every row of the data set
    // (read whole here) on as many pages as it takes. Without a row to print
    // generation 2 has no page, generation 5 one page with its frame.
    QString tituloRelatorio() const override;
    int geraPaginas() override;
    void pintaPagina(QPainter& p, int pagina) override;

    // Paints every page on the device (imprimeRelatorio); returns the pages
    // painted, leaving the device untouched when there are none.
    int imprime(QPagedPaintDevice& dispositivo);

    // The print preview, maximized and zoomed to the whole page, run modally
    // through the message service; `dono` is its parent window. Its tool bar
    // saves the report as PDF.
    void Preview(QWidget* dono);

protected:
    // The bands a concrete report adds between header and footer.
    virtual const BandaRelatorio* bandaCabecalhoColunas() const { return nullptr; }
    virtual const BandaRelatorio* bandaDetalhe() const { return nullptr; }
    // Listings print no horizontal rule.
    void desligaRegras();

    // Generation 5: a page with the frame when there is no row, and the logo
    // asked for before each page header (still fetched once, CarregaLogotipo).
    bool molduraSemLinhas_ = false;
    bool logotipoACadaCabecalho_ = false;

private:
    void alinhaABanda();
    void carregaLogotipoDoDataSet();

    QPointer<db::Query> dataSet_;
    QPageLayout::Orientation orientacao_ = QPageLayout::Portrait;
    // What geraPaginas prepared.
    int linhas_ = 0;
    int paginas_ = 0;
    QString emissao_;
};

// The generation-5 template: title "Visualização", the house name with a
// leading space, the rules QRShape2 (header) and ShapeRodape (footer), and
// the page frame printed even without rows.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    TF_Relatorio_Default5();
};

// The listing of a grid: a title and a data text per printed column.
class TF_Listagem : public TF_Relatorio_Default {
public:
    // How far the footer's date and page number move when the page turns.
    static constexpr int DeslocamentoPaisagem = 328;

    TF_Listagem();

    BandaRelatorio ColumnHeaderBand1; // silver, the column titles
    BandaRelatorio DetailBand1;       // the data texts

    // Binds the listing to the grid's data set and lays out its visible
    // columns side by side: the first column that does not fit turns the
    // page to landscape, and a column that still does not fit is left out.
    // Titles and texts take the alignment of the grid's columns.
    void CriaRelatorio(DBGrid* grade);

protected:
    const BandaRelatorio* bandaCabecalhoColunas() const override { return &ColumnHeaderBand1; }
    const BandaRelatorio* bandaDetalhe() const override { return &DetailBand1; }
};

// The listing of a grid view, on the generation-5 template. A table view
// prints every column it declares, hidden ones too; a banded view prints the
// columns it shows. Titles and texts are aligned by the kind of their field:
// right for texts, numbers and date-times, left for the rest (Boolean, date,
// time, memo).
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    static constexpr int DeslocamentoPaisagem = TF_Listagem::DeslocamentoPaisagem;

    TF_Listagem5();

    BandaRelatorio ColumnHeaderBand1;
    BandaRelatorio DetailBand1;

    void CriaRelatorio(VisaoTabela* visao);
    void CriaRelatorio(VisaoBandas* visao);

protected:
    const BandaRelatorio* bandaCabecalhoColunas() const override { return &ColumnHeaderBand1; }
    const BandaRelatorio* bandaDetalhe() const override { return &DetailBand1; }
};

} // namespace korva::ui
