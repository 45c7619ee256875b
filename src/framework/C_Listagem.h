#pragma once

#include "db/Query.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace korva::db {
class Database;
}

// Listings of a list window's grid on the house page template (logo, title,
// emission date and page number), painted with Qt's print support.
//
// The layout is data: bands holding elements with their left edge, width and
// alignment, so that what a listing will print can be read before painting.
// Units are those of the template: screen pixels at 96 dpi. The page is A4
// with 10 mm margins on every side; a band is as wide as the printable width
// (718 units in portrait, 1047 in landscape, which is why the footer moves by
// 328 units when the page turns) and a page is as tall as the printable height.
namespace korva::ui {

class DBGrid;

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
class TF_Relatorio_Default {
public:
    static constexpr double MargemMm = 10.0;
    static constexpr double UnidadesPorPolegada = 96.0;

    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default();
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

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
    QPageLayout layoutPagina() const;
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

    // Paints every page on the device, after giving it the report's page
    // layout; returns the pages painted. Nothing is painted (and the device
    // is left untouched) when there is no row to print.
    int imprime(QPagedPaintDevice& dispositivo);

    // The print preview, maximized and zoomed to the whole page, run modally
    // through the message service; `dono` is its parent window.
    void Preview(QWidget* dono);

protected:
    // The bands a concrete report adds between header and footer.
    virtual const BandaRelatorio* bandaCabecalhoColunas() const { return nullptr; }
    virtual const BandaRelatorio* bandaDetalhe() const { return nullptr; }

private:
    void alinhaABanda();

    QPointer<db::Query> dataSet_;
    QPageLayout::Orientation orientacao_ = QPageLayout::Portrait;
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
    void CriaRelatorio(DBGrid* grade);

protected:
    const BandaRelatorio* bandaCabecalhoColunas() const override { return &ColumnHeaderBand1; }
    const BandaRelatorio* bandaDetalhe() const override { return &DetailBand1; }
};

} // namespace korva::ui
