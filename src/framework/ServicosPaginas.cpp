/*
 * Finds pages of a QTabWidget by their widget's objectName and shows, hides or selects them.
 * Hiding uses setTabVisible, so the page keeps its index. When the current page is hidden, the
 * first visible page becomes current. mostraPainel works on a separate panel instead: it resizes
 * the window by the panel's height, so the window grows or shrinks rather than the other controls.
 */
#include "ServicosPaginas.h"

#include <QTabWidget>

#include <algorithm>

namespace korva::ui {

namespace {

// Scans the pages in order and returns the first whose name matches, so a duplicate name resolves
// to the earlier page; -1 for a null control or no match.
int indiceDaPagina(const QTabWidget* paginas, const QString& pagina) {
    if (!paginas) return -1;
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->widget(i)->objectName() == pagina) return i;
    return -1;
}

// When every tab is hidden nothing changes and the hidden current page stays current.
void primeiraVisivel(QTabWidget* paginas) {
    for (int i = 0; i < paginas->count(); ++i) {
        if (paginas->isTabVisible(i)) {
            paginas->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

QWidget* criaPagina(QTabWidget* paginas, const char* nome, const QString& titulo) {
    auto* pagina = new QWidget(paginas);
    pagina->setObjectName(QString::fromLatin1(nome));
    paginas->addTab(pagina, titulo);
    return pagina;
}

bool mostraPagina(QTabWidget* paginas, const QString& pagina, bool visivel) {
    const int i = indiceDaPagina(paginas, pagina);
    if (i < 0) return false;
    paginas->setTabVisible(i, visivel);
    // Qt leaves a hidden current page current: move to a shown one.
    if (!visivel && paginas->currentIndex() == i) primeiraVisivel(paginas);
    return true;
}

bool paginaVisivel(const QTabWidget* paginas, const QString& pagina) {
    const int i = indiceDaPagina(paginas, pagina);
    return i >= 0 && paginas->isTabVisible(i);
}

bool selecionaPagina(QTabWidget* paginas, const QString& pagina) {
    const int i = indiceDaPagina(paginas, pagina);
    if (i < 0 || !paginas->isTabVisible(i)) return false;
    paginas->setCurrentIndex(i);
    return true;
}

void voltaPrimeiraPagina(QWidget* raiz) {
    if (!raiz) return;
    // findChildren does not list raiz itself, hence this separate check.
    if (auto* propria = qobject_cast<QTabWidget*>(raiz)) primeiraVisivel(propria);
    for (QTabWidget* paginas : raiz->findChildren<QTabWidget*>())
        primeiraVisivel(paginas);
}

void mostraPainel(QWidget* painel, bool visivel, QWidget* janela) {
    if (!painel) return;
    // isHidden reads the panel's own flag, so a panel in a window not yet shown still counts as
    // shown.
    const bool estava = !painel->isHidden();
    if (estava == visivel) return;
    // A hidden panel's own height may be stale: take what it asks for.
    const int altura =
        estava ? painel->height() : std::max(painel->sizeHint().height(), painel->minimumHeight());
    painel->setVisible(visivel);
    // Example: a 400-high window showing a panel that asks for 80 becomes 480, and hiding that
    // panel takes it back to 400.
    if (janela) janela->resize(janela->width(), janela->height() + (visivel ? altura : -altura));
}

} // namespace korva::ui
