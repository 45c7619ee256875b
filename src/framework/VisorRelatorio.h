#pragma once

#include <QPointer>
#include <QScrollArea>

// The viewer of a report: one page at a time on a scrolled sheet, zoomed to
// the page's width, the whole page or a percentage.
namespace korva::ui {

class Relatorio;

class VisorRelatorio : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { LarguraPagina, PaginaInteira, Percentual };

    explicit VisorRelatorio(QWidget* parent = nullptr);
    ~VisorRelatorio() override;

    // The report shown; the viewer does not own it. Nothing shows until
    // geraRelatorio.
    void setRelatorio(Relatorio* relatorio);
    Relatorio* relatorio() const { return relatorio_; }

    // Prepares the report's pages and shows the first one.
    void geraRelatorio();
    int totalPaginas() const { return paginas_; }
    int paginaAtual() const { return pagina_; }

    // Page changes show the new page from its top; a page outside the report
    // changes nothing (false).
    bool vaiParaPagina(int pagina);
    void primeiraPagina() { vaiParaPagina(1); }
    void paginaAnterior() { vaiParaPagina(pagina_ - 1); }
    void proximaPagina() { vaiParaPagina(pagina_ + 1); }
    void ultimaPagina() { vaiParaPagina(paginas_); }

    void setZoom(Zoom modo, int percentual = 100);
    Zoom zoom() const { return zoom_; }
    // The scale the page is drawn at, in percent of its printed size.
    double escala() const;

    QString status() const { return status_; }

    // The print dialog through the message service, then the pages on the
    // printer chosen.
    void imprime();

Q_SIGNALS:
    void paginaMudou(int pagina);
    void statusMudou(const QString& status);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Folha;
    void ajustaFolha();
    void defineStatus(const QString& status);

    QPointer<Folha> folha_;
    Relatorio* relatorio_ = nullptr;
    int paginas_ = 0;
    int pagina_ = 0;
    Zoom zoom_ = Zoom::LarguraPagina;
    int percentual_ = 100;
    QString status_;
};

} // namespace korva::ui
