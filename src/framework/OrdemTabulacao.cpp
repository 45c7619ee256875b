/*
 * Builds a window's Tab chain from its layouts rather than from the order its widgets were
 * created. colhe walks the widget tree depth first and takes each parent's children in reading
 * order from filhosEmOrdem. filhosEmOrdem reads a tab widget as its bar and then its pages;
 * otherwise it reads the layout (sorted by itensEmOrdem, with nested layouts followed through
 * widgetsDoLayout) and then any leftover children by position. ordenaTabulacao links the collected
 * stops in pairs, and TabulacaoAoMostrar runs it again from an event filter each time the window
 * is shown.
 */
#include "OrdemTabulacao.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace korva::ui {

namespace {

// What Qt's Tab stops at: a control that takes the focus by Tab itself (one
// with a focus proxy hands it to the proxy, which is listed on its own).
bool paradaDeTab(const QWidget* w) {
    // The mask is compared with Qt::TabFocus itself, so StrongFocus (which includes it) passes and
    // ClickFocus alone does not.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// The items of `layout` as they are read: a grid by row and column, a form by
// row (label, then field), a box in its direction, anything else in order.
QList<QLayoutItem*> itensEmOrdem(QLayout* layout) {
    struct Item {
        int linha;
        int coluna;
        QLayoutItem* item;
    };
    QList<Item> itens;
    for (int i = 0; i < layout->count(); ++i) {
        // The defaults put every item in row 0 at its index, so a box or any other layout keeps
        // its insertion order after the sort.
        Item item{0, i, layout->itemAt(i)};
        if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
            int linhas = 0, colunas = 0;
            grade->getItemPosition(i, &item.linha, &item.coluna, &linhas, &colunas);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole papel = QFormLayout::FieldRole;
            form->getItemPosition(i, &item.linha, &papel);
            // The role serves as the column, so in one row a label (role 0) sorts before its field
            // (role 1).
            item.coluna = static_cast<int>(papel);
        }
        itens << item;
    }
    // The sort is stable, so items that share a cell keep their index order.
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
        return std::tie(a.linha, a.coluna) < std::tie(b.linha, b.coluna);
    });
    QList<QLayoutItem*> ordem;
    for (const Item& item : itens)
        ordem << item.item;
    // Box items are indexed in insertion order, which for a reversed direction is the opposite of
    // what is shown, so the list is turned around.
    if (auto* caixa = qobject_cast<QBoxLayout*>(layout);
        caixa && (caixa->direction() == QBoxLayout::RightToLeft ||
                  caixa->direction() == QBoxLayout::BottomToTop))
        std::reverse(ordem.begin(), ordem.end());
    return ordem;
}

void widgetsDoLayout(QLayout* layout, QWidget* pai, QList<QWidget*>& ordem) {
    for (QLayoutItem* item : itensEmOrdem(layout)) {
        if (QWidget* w = item->widget()) {
            // Only direct children of pai are taken; a widget laid out here but parented elsewhere
            // is left to its own parent's walk, and contains keeps a widget reached twice from
            // being listed twice.
            if (w->parentWidget() == pai && !ordem.contains(w)) ordem << w;
        } else if (QLayout* interno = item->layout()) {
            widgetsDoLayout(interno, pai, ordem);
        }
    }
}

// The child widgets of `pai` in reading order.
QList<QWidget*> filhosEmOrdem(QWidget* pai) {
    QList<QWidget*> ordem;
    if (auto* abas = qobject_cast<QTabWidget*>(pai)) {
        ordem << abas->tabBar();
        // The pages live in the tab widget's own stack, so the bar comes before any page's
        // controls.
        if (auto* pilha = pai->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
            ordem << pilha;
    } else if (QLayout* layout = pai->layout()) {
        widgetsDoLayout(layout, pai, ordem);
    }
    QList<QWidget*> fora;
    for (QObject* o : pai->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Separate windows parented here are left out, and so is anything the layout already
        // placed.
        if (w && !w->isWindow() && !ordem.contains(w)) fora << w;
    }
    // Leftovers are ordered by top edge, then left edge; ties keep the order of children().
    std::stable_sort(fora.begin(), fora.end(), [](const QWidget* a, const QWidget* b) {
        return std::make_tuple(a->y(), a->x()) < std::make_tuple(b->y(), b->x());
    });
    return ordem + fora;
}

void colhe(QWidget* pai, QList<QWidget*>& cadeia) {
    for (QWidget* w : filhosEmOrdem(pai)) {
        if (paradaDeTab(w)) cadeia << w;
        // The recursion runs for every child, tab stop or not, so a container's controls follow it
        // directly and come before its next sibling's.
        colhe(w, cadeia);
    }
}

class TabulacaoAoMostrar : public QObject {
public:
    explicit TabulacaoAoMostrar(QWidget* janela) : QObject(janela) {
        janela->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        // Only the window's own Show triggers it; returning false lets the event carry on as
        // usual.
        if (e->type() == QEvent::Show && alvo == parent())
            ordenaTabulacao(static_cast<QWidget*>(alvo));
        return false;
    }
};

} // namespace

void ordenaTabulacao(QWidget* janela) {
    QList<QWidget*> cadeia;
    colhe(janela, cadeia);
    // Consecutive pairs: for [a, b, c] this sets a→b and then b→c; with fewer than two stops
    // nothing is set.
    for (qsizetype i = 1; i < cadeia.size(); ++i)
        QWidget::setTabOrder(cadeia[i - 1], cadeia[i]);
}

void tabulacaoPeloLayout(QWidget* janela) {
    // The filter is a child of janela, so it lives and dies with the window, and no other pointer
    // to it is kept.
    new TabulacaoAoMostrar(janela);
}

} // namespace korva::ui
