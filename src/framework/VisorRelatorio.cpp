/*
 * A scroll area showing one report page on a white Folha sized to the page at the current scale.
 * setRelatorio clears the pages, geraRelatorio counts them and opens page 1, and vaiParaPagina
 * moves between them. Each of these, and each zoom or resize, goes through ajustaFolha, which
 * resizes the sheet from escala. Folha paints the page through the report, and status texts are
 * emitted only when they change.
 */
#include "VisorRelatorio.h"

#include "Guard.h"
#include "Mensagens.h"
#include "Relatorio.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace korva::ui {

namespace {

// Page layouts are measured in pixels at this resolution, so one report unit counts as one pixel
// in these sizes.
constexpr int Resolucao = static_cast<int>(Relatorio::UnidadesPorPolegada);

} // namespace

// The sheet: the whole page (paper and margins) at the viewer's scale.
class VisorRelatorio::Folha : public QWidget {
public:
    explicit Folha(VisorRelatorio* visor) : QWidget(visor), visor_(visor) {
        setObjectName(QStringLiteral("Folha"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        Relatorio* r = visor_->relatorio_;
        if (!r || visor_->pagina_ < 1) return;
        const QPageLayout layout = r->layoutPagina();
        const QRect area = layout.paintRectPixels(Resolucao);
        // Converts report units to screen pixels: at escala 50 on a 96 dpi screen, each unit
        // becomes 0.5 * 96 / Resolucao pixels.
        const double escala = visor_->escala() / 100.0 * logicalDpiX() / Resolucao;
        p.scale(escala, escala);
        // The sheet covers the full page, margins included, so drawing starts at the printable
        // area's corner.
        p.translate(area.topLeft());
        guard([&] { r->pintaPagina(p, visor_->pagina_); });
    }

private:
    VisorRelatorio* visor_;
};

VisorRelatorio::VisorRelatorio(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    folha_ = new Folha(this);
    setWidget(folha_);
    // The sheet keeps the size ajustaFolha gives it instead of following the viewport, so a page
    // larger than the viewport scrolls.
    setWidgetResizable(false);
}

VisorRelatorio::~VisorRelatorio() = default;

void VisorRelatorio::setRelatorio(Relatorio* relatorio) {
    relatorio_ = relatorio;
    paginas_ = 0;
    pagina_ = 0;
    ajustaFolha();
}

void VisorRelatorio::geraRelatorio() {
    if (!relatorio_) return;
    defineStatus(QStringLiteral("Gerando o relatório..."));
    paginas_ = relatorio_->geraPaginas();
    // Resetting to 0 makes page 1 a change, so paginaMudou fires even when page 1 was already
    // shown.
    pagina_ = 0;
    if (paginas_ == 0) {
        ajustaFolha();
        defineStatus(QStringLiteral("O relatório não tem páginas."));
        Q_EMIT paginaMudou(0);
        return;
    }
    vaiParaPagina(1);
}

bool VisorRelatorio::vaiParaPagina(int pagina) {
    // With no pages every number is refused, 1 included.
    if (pagina < 1 || pagina > paginas_) return false;
    const bool mudou = pagina != pagina_;
    pagina_ = pagina;
    ajustaFolha();
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    folha_->update();
    defineStatus(QStringLiteral("Página %1 de %2").arg(pagina_).arg(paginas_));
    if (mudou) Q_EMIT paginaMudou(pagina_);
    return true;
}

double VisorRelatorio::escala() const {
    if (!relatorio_) return 100.0;
    const QSizeF pagina = relatorio_->layoutPagina().fullRectPixels(Resolucao).size();
    const double pixels = static_cast<double>(logicalDpiX()) / Resolucao;
    // Scroll bars are always there: the room they leave does not change.
    const QSize livre = viewport()->size() - QSize(2, 2);
    switch (zoom_) {
    case Zoom::LarguraPagina:
        // For example, an 802-pixel-wide viewport leaves 800, and a page 1000 screen pixels wide
        // gives 100 * 800 / 1000 = 80.
        return 100.0 * livre.width() / (pagina.width() * pixels);
    case Zoom::PaginaInteira:
        // The smaller ratio is taken, so both the width and the height fit.
        return 100.0 * std::min(livre.width() / (pagina.width() * pixels),
                                livre.height() / (pagina.height() * pixels));
    case Zoom::Percentual:
        break;
    }
    return percentual_;
}

void VisorRelatorio::setZoom(Zoom modo, int percentual) {
    zoom_ = modo;
    percentual_ = percentual;
    ajustaFolha();
}

void VisorRelatorio::ajustaFolha() {
    if (!folha_) return;
    if (!relatorio_ || pagina_ < 1) {
        folha_->resize(0, 0);
        return;
    }
    const QSizeF pagina = relatorio_->layoutPagina().fullRectPixels(Resolucao).size();
    const double fator = escala() / 100.0 * logicalDpiX() / Resolucao;
    // The sheet stays at least 1 by 1 however small the scale.
    folha_->resize(qMax(1, qRound(pagina.width() * fator)),
                   qMax(1, qRound(pagina.height() * fator)));
    folha_->update();
}

void VisorRelatorio::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A fixed percentage does not depend on the viewport, so only the fitting modes are redone.
    if (zoom_ != Zoom::Percentual) ajustaFolha();
}

void VisorRelatorio::defineStatus(const QString& status) {
    // A repeated text emits nothing.
    if (status == status_) return;
    status_ = status;
    Q_EMIT statusMudou(status_);
}

void VisorRelatorio::imprime() {
    if (!relatorio_) return;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(relatorio_->layoutPagina());
    impressora.setDocName(relatorio_->tituloRelatorio());
    QPrintDialog dialogo(&impressora, this);
    Mensagem descricao;
    descricao.titulo = relatorio_->tituloRelatorio();
    descricao.botoes = QMessageBox::Ok | QMessageBox::Cancel;
    // Prints only when the dialog is accepted.
    if (executaModal(dialogo, descricao) != QDialog::Accepted) return;
    imprimeRelatorio(*relatorio_, impressora);
}

} // namespace korva::ui
