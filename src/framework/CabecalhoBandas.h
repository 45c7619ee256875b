#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// A row of band captions above a grid's column titles: each band spans a run
// of the grid's shown columns and follows their widths and the scrolling.
// The window lays it out right above the grid; hiding it hides the bands.
namespace korva::ui {

class DBGrid;

struct Banda {
    QString titulo;
    int colunas = 1; // shown columns it spans, from where the previous band ended
};

class CabecalhoBandas : public QWidget {
    Q_OBJECT
public:
    CabecalhoBandas(DBGrid* grade, QList<Banda> bandas, QWidget* parent = nullptr);

    const QList<Banda>& bandas() const { return bandas_; }
    void setBandas(QList<Banda> bandas);
    // Where a band is drawn, in this widget's coordinates (empty when off screen).
    QRect retanguloDaBanda(int banda) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<DBGrid> grade_;
    QList<Banda> bandas_;
};

} // namespace korva::ui
