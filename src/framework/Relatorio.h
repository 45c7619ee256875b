#pragma once

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// What the previews show, print and save: a report painted one page at a
// time. The listings of the grids and the reports a window builds for itself
// are all reports, so one preview serves them all.
namespace korva::ui {

class Relatorio {
public:
    // The unit the reports paint in: a screen pixel at 96 dpi.
    static constexpr double UnidadesPorPolegada = 96.0;

    virtual ~Relatorio() = default;

    // The name of the report (the preview's file name is proposed from it).
    virtual QString tituloRelatorio() const = 0;
    virtual QPageLayout layoutPagina() const = 0;
    // Prepares the pages, reading what they need; returns how many there are.
    virtual int geraPaginas() = 0;
    // Paints one page (from 1) of those geraPaginas prepared. The painter's
    // origin is the corner of the printable area and its unit 1/96 inch.
    virtual void pintaPagina(QPainter& p, int pagina) = 0;
};

// Generates the report and paints every page on the device, after giving it
// the report's page layout; returns the pages painted. A report without pages
// leaves the device untouched.
int imprimeRelatorio(Relatorio& relatorio, QPagedPaintDevice& dispositivo);

// Writes the report as a PDF file, replacing it; nothing is left half written
// when it fails (db::Error).
void gravaPdf(Relatorio& relatorio, const QString& caminho);

// Asks where to save the report, PDF as the type and the file named after the
// report's title, and writes it there. False when the user cancelled.
bool salvaComoPdf(Relatorio& relatorio, QWidget* pai);

} // namespace korva::ui
