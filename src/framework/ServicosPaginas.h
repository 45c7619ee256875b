#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// Pages and panels that rules show and hide (item kind, line of business,
// configuration, country).
namespace korva::ui {

// A new page at the end of `paginas`, named as its component.
QWidget* criaPagina(QTabWidget* paginas, const char* nome, const QString& titulo);

// Shows or hides the page whose objectName is `pagina`; a hidden page keeps
// its place, so showing it again puts it back where it was designed. False
// when the control has no such page.
bool mostraPagina(QTabWidget* paginas, const QString& pagina, bool visivel);
bool paginaVisivel(const QTabWidget* paginas, const QString& pagina);
// Selects the page by objectName when it is shown; false otherwise.
bool selecionaPagina(QTabWidget* paginas, const QString& pagina);

// Every page control inside `raiz` (and `raiz` itself when it is one) back on
// its first visible page.
void voltaPrimeiraPagina(QWidget* raiz);

// Shows or hides a panel and grows or shrinks `janela` by the panel's height,
// so the other controls keep their size.
void mostraPainel(QWidget* painel, bool visivel, QWidget* janela);

} // namespace korva::ui
