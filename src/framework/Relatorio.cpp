/*
 * Paints a Relatorio onto any paged device and writes it to PDF files. imprimeRelatorio generates
 * the pages and, for each one, scales the painter from the report's 96-per-inch unit to the
 * device's resolution. gravaPdf points a QPdfWriter at a QSaveFile, and salvaComoPdf first asks
 * the user for the path.
 */
#include "Relatorio.h"

#include "Arquivos.h"
#include "Janela.h"
#include "db/Errors.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace korva::ui {

int imprimeRelatorio(Relatorio& relatorio, QPagedPaintDevice& dispositivo) {
    const int paginas = relatorio.geraPaginas();
    // Checked before the device is touched, so an empty report sets no layout and begins no
    // painter.
    if (paginas <= 0) return 0;
    dispositivo.setPageLayout(relatorio.layoutPagina());
    QPainter p;
    if (!p.begin(&dispositivo)) return 0;
    // Device dots per report unit: at 300 dpi the scale is 300 / 96 = 3.125.
    const double escalaX = dispositivo.logicalDpiX() / Relatorio::UnidadesPorPolegada;
    const double escalaY = dispositivo.logicalDpiY() / Relatorio::UnidadesPorPolegada;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        if (pagina > 1) dispositivo.newPage();
        // The painter is saved and restored around each page so the scale does not compound from
        // one page to the next.
        p.save();
        p.scale(escalaX, escalaY);
        relatorio.pintaPagina(p, pagina);
        p.restore();
    }
    p.end();
    return paginas;
}

void gravaPdf(Relatorio& relatorio, const QString& caminho) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(caminho, arquivo.errorString()));
    {
        QPdfWriter pdf(&arquivo);
        pdf.setTitle(relatorio.tituloRelatorio());
        pdf.setCreator(QStringLiteral("KORVA - Sistemas Corporativos"));
        // A report without pages still gives a valid (blank) document.
        if (imprimeRelatorio(relatorio, pdf) == 0) QPainter(&pdf).end();
    }
    // QSaveFile replaces the target only on commit; on failure the new data is discarded and any
    // old file stays as it was.
    if (arquivo.error() != QFileDevice::NoError || !arquivo.commit())
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(caminho, arquivo.errorString()));
}

bool salvaComoPdf(Relatorio& relatorio, QWidget* pai) {
    const auto caminho = escolheArquivoParaGravar(
        pai, QStringLiteral("Salvar relatório"), QStringLiteral("Documento PDF (*.pdf)"),
        nomeSeguro(relatorio.tituloRelatorio(), QStringLiteral("pdf")));
    if (!caminho) return false;
    CursorEspera espera;
    gravaPdf(relatorio, *caminho);
    return true;
}

} // namespace korva::ui
