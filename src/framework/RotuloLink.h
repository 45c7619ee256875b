#pragma once

#include <QLabel>

namespace korva::ui {

// A label that acts as a link to a file: bold and underlined under the mouse,
// red while pressed, navy after a click. `clicado` is emitted on release over
// the label; connect it through the guard (aoClicar does not apply to labels).
class RotuloLink : public QLabel {
    Q_OBJECT
public:
    explicit RotuloLink(QWidget* pai = nullptr);

signals:
    void clicado();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void realca(bool sobre);
    void pinta(const QColor& cor);
};

} // namespace korva::ui
