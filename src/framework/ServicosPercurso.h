#pragma once

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {

// What shows the progress of a walk: a bar counting the rows and a wait panel
// shown meanwhile (both optional).
struct Progresso {
    QProgressBar* barra = nullptr;
    QWidget* aguarde = nullptr;
};

// The hidden "Aguarde!! " panel the walking windows place over their lists.
QLabel* criaPainelAguarde(QWidget* pai, const char* nome = "Panel_Aguarde");

// Walks every row of `q` in the order the grid shows them (the query's order),
// running `passo` with each row current. Repaint of `grade` is suspended during
// the walk; the progress bar is repainted per row; the hourglass shows. The row
// that was current is current again afterwards, on every path. Returns the
// number of rows walked.
int percorreLinhas(db::Query& q, const std::function<void()>& passo, QWidget* grade = nullptr,
                   Progresso progresso = {});

} // namespace korva::ui
