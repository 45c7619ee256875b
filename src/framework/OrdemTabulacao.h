#pragma once

class QWidget;

namespace korva::ui {

// The Tab key walks a window's controls as a person reads them: top to bottom
// and left to right within each panel (its layout's rows and columns, a tab
// widget's bar before its pages), a panel's controls before the next panel's,
// whatever order the window created them in. Controls outside any layout come
// after the laid-out ones of their panel, by their place.
void ordenaTabulacao(QWidget* janela);

// Puts `janela`'s controls in that order each time it is shown (a window may
// add, move or show controls between two showings). Every window base of the
// framework does this for its windows.
void tabulacaoPeloLayout(QWidget* janela);

} // namespace korva::ui
