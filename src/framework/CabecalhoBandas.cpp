/*
 * Draws a strip of band captions whose horizontal extents follow the grid's columns: each band
 * covers a count of consecutive model columns starting where the previous band ended, and its
 * rectangle is recomputed from the grid's column positions at each paint. The constructor ties
 * repaints to section resizing and moving, header geometry changes, horizontal scrolling and model
 * resets.
 */
#include "CabecalhoBandas.h"

#include "DBGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace korva::ui {

// Uses grade directly, so it must not be null here; later calls test the QPointer.
CabecalhoBandas::CabecalhoBandas(DBGrid* grade, QList<Banda> bandas, QWidget* parent)
    : QWidget(parent), grade_(grade), bandas_(std::move(bandas)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repinta = [this] { update(); };
    QHeaderView* titulos = grade->horizontalHeader();
    connect(titulos, &QHeaderView::sectionResized, this, repinta);
    connect(titulos, &QHeaderView::sectionMoved, this, repinta);
    connect(titulos, &QHeaderView::geometriesChanged, this, repinta);
    connect(grade->horizontalScrollBar(), &QScrollBar::valueChanged, this, repinta);
    connect(grade->model(), &QAbstractItemModel::modelReset, this, repinta);
}

void CabecalhoBandas::setBandas(QList<Banda> bandas) {
    bandas_ = std::move(bandas);
    update();
}

QSize CabecalhoBandas::sizeHint() const {
    // Matches the grid header's height, or font height plus 6 once the grid is gone.
    return {QWidget::sizeHint().width(),
            grade_ ? grade_->horizontalHeader()->sizeHint().height() : fontMetrics().height() + 6};
}

QRect CabecalhoBandas::retanguloDaBanda(int banda) const {
    if (!grade_ || banda < 0 || banda >= bandas_.size()) return {};
    int primeira = 0;
    // Sums earlier bands' counts, e.g. bands of 2 and 3 columns start the third band at column 5.
    for (int i = 0; i < banda; ++i)
        primeira += bandas_.at(i).colunas;
    int inicio = -1;
    int fim = -1;
    for (int c = primeira;
         c < primeira + bandas_.at(banda).colunas && c < grade_->model()->columnCount(); ++c) {
        // Hidden or zero-width columns are skipped; the minimum x covers sections moved out of
        // order.
        if (grade_->isColumnHidden(c) || grade_->columnWidth(c) == 0) continue;
        const int x = grade_->columnViewportPosition(c);
        if (inicio < 0 || x < inicio) inicio = x;
        fim = std::max(fim, x + grade_->columnWidth(c));
    }
    // A band with nothing on screen gets an empty rectangle, which paintEvent skips.
    if (inicio < 0) return {};
    // Columns are placed in the viewport; the bands sit above it.
    const QPoint origem = grade_->viewport()->mapToGlobal(QPoint(0, 0));
    // Converts viewport positions to this widget, e.g. viewport at global x 120 and widget at 100
    // adds 20.
    const int deslocamento = origem.x() - mapToGlobal(QPoint(0, 0)).x();
    return QRect(inicio + deslocamento, 0, fim - inicio, height());
}

void CabecalhoBandas::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    for (int banda = 0; banda < bandas_.size(); ++banda) {
        const QRect area = retanguloDaBanda(banda);
        if (area.isEmpty()) continue;
        QStyleOptionHeader opcao;
        opcao.initFrom(this);
        opcao.rect = area;
        opcao.text = bandas_.at(banda).titulo;
        opcao.textAlignment = Qt::AlignCenter;
        opcao.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &opcao, &pintor, this);
    }
}

} // namespace korva::ui
