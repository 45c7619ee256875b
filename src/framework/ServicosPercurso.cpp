/*
 * Walks every row of a query with a caller's step and puts the screen back afterwards.
 * percorreLinhas first has the whole list read through leListaCompleta. It then sets up the wait
 * cursor, the progress bar and the wait panel, and moves from first to eof. RestauraAoSair is a
 * scope guard built before the loop. Its destructor brings back the starting row, the grid's
 * painting and the hidden progress widgets, so this also happens when a step throws.
 */
#include "ServicosPercurso.h"

#include "Janela.h"
#include "ListaCompleta.h"
#include "db/Query.h"

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace korva::ui {

// Built hidden; percorreLinhas shows it only for the length of a walk.
QLabel* criaPainelAguarde(QWidget* pai, const char* nome) {
    auto* painel = new QLabel(QStringLiteral("Aguarde!! "), pai);
    painel->setObjectName(QString::fromLatin1(nome));
    painel->setAlignment(Qt::AlignCenter);
    painel->setFrameShape(QFrame::Panel);
    QFont fonte = painel->font();
    fonte.setBold(true);
    painel->setFont(fonte);
    painel->hide();
    return painel;
}

namespace {

// Gives back the grid's painting, the current row and the progress widgets.
class RestauraAoSair {
public:
    // The row is read here, before the walk moves the cursor; recNo -1 means no row was current.
    RestauraAoSair(db::Query& q, QWidget* grade, Progresso p)
        : q_(q), linha_(q.recNo()), grade_(grade), barra_(p.barra), aguarde_(p.aguarde) {
        if (grade_) grade_->setUpdatesEnabled(false);
    }
    ~RestauraAoSair() {
        // Only moves back when there was a row and the query is still open, since a step may close
        // it.
        if (linha_ >= 0 && q_.active()) q_.moveTo(linha_);
        if (grade_) grade_->setUpdatesEnabled(true);
        if (barra_) barra_->hide();
        if (aguarde_) aguarde_->hide();
    }
    RestauraAoSair(const RestauraAoSair&) = delete;
    RestauraAoSair& operator=(const RestauraAoSair&) = delete;

private:
    db::Query& q_;
    const int linha_;
    // QPointer: a widget destroyed during the walk reads as null and is skipped.
    QPointer<QWidget> grade_;
    QPointer<QProgressBar> barra_;
    QPointer<QWidget> aguarde_;
};

} // namespace

int percorreLinhas(db::Query& q, const std::function<void()>& passo, QWidget* grade,
                   Progresso progresso) {
    if (!q.active()) return 0;
    // Nothing is walked and 0 is returned when leListaCompleta returns false.
    if (!leListaCompleta(q, grade ? grade->window() : nullptr)) return 0;
    CursorEspera espera;
    // Declared after espera, so it is destroyed first and the row and widgets are restored while
    // the wait cursor still shows.
    RestauraAoSair restaura(q, grade, progresso);
    if (progresso.barra) {
        // Set after the full read, so the range is the true row count, e.g. 250 rows gives 0..250.
        progresso.barra->setRange(0, q.fetchedCount());
        progresso.barra->setValue(0);
        progresso.barra->show();
    }
    if (progresso.aguarde) {
        progresso.aguarde->show();
        progresso.aguarde->raise();
        progresso.aguarde->repaint();
    }
    int feitas = 0;
    for (q.first(); !q.eof(); q.next()) {
        passo();
        ++feitas;
        if (progresso.barra) {
            progresso.barra->setValue(feitas);
            // Explicit repaint: the loop does not return to the event loop, so the bar would not
            // otherwise update.
            progresso.barra->repaint();
        }
    }
    return feitas;
}

} // namespace korva::ui
