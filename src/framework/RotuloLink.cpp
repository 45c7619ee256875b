/*
 * A QLabel that behaves as a link. Hovering and pressing change its font and text colour through
 * realca and pinta, and a left-button release inside the label emits clicado, which aoClicar
 * connects to an action.
 */
#include "RotuloLink.h"

#include "Guard.h"

#include <QMouseEvent>

namespace korva::ui {

RotuloLink::RotuloLink(QWidget* pai) : QLabel(pai) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void RotuloLink::realca(bool sobre) {
    QFont f = font();
    f.setBold(sobre);
    f.setUnderline(sobre);
    setFont(f);
}

void RotuloLink::pinta(const QColor& cor) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, cor);
    setPalette(p);
}

void RotuloLink::enterEvent(QEnterEvent* e) {
    realca(true);
    QLabel::enterEvent(e);
}

void RotuloLink::leaveEvent(QEvent* e) {
    realca(false);
    QLabel::leaveEvent(e);
}

void RotuloLink::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pinta(Qt::red);
    QLabel::mousePressEvent(e);
}

void RotuloLink::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // Navy is applied on any left-button release of an enabled label, inside it or not; the click
    // is emitted only when the release point is still within the label, so dragging off cancels
    // it.
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    pinta(QColor(0, 0, 128)); // navy
    if (rect().contains(e->position().toPoint())) emit clicado();
}

void aoClicar(RotuloLink* rotulo, std::function<void()> acao) {
    // The label is the connection's context, so the connection ends when the label is destroyed.
    QObject::connect(rotulo, &RotuloLink::clicado, rotulo,
                     [acao = std::move(acao)] { guard(acao); });
}

} // namespace korva::ui
