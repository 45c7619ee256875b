#pragma once

#include <QLabel>
#include <functional>

namespace korva::ui {

// A label that acts as a link to a file: bold and underlined under the mouse,
// red while pressed, navy after a click. `clicado` is emitted on release over
// the label while it is enabled; aoClicar connects an action through the guard.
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

// Runs `acao` through the guard on each click of the label.
void aoClicar(RotuloLink* rotulo, std::function<void()> acao);

} // namespace korva::ui
