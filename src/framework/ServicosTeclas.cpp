/*
 * Creates two window-wide menu items. Ctrl+Tab moves the focus to the next control that takes Tab
 * focus. Ctrl+C runs a copy command. For Ctrl+C, CopiaSombreada is an application-wide event
 * filter. It stops edits inside the window from claiming Ctrl+C through ShortcutOverride, so the
 * shortcut reaches the action. The filter acts only while the action is enabled. Its lifetime is
 * tied to the action through its parent.
 */
#include "ServicosTeclas.h"

#include "Guard.h"
#include "Janela.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace korva::ui {

namespace {

// A control qualifies only if it is shown, enabled, accepts Tab focus and lies inside this window.
bool aceitaFoco(const QWidget* w, const QWidget* janela) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           janela->isAncestorOf(w);
}

void focaProximo(QWidget* janela) {
    QWidget* atual = QApplication::focusWidget();
    // With the focus outside the window, or nowhere, the search starts from the window itself.
    if (!atual || !janela->isAncestorOf(atual)) atual = janela;
    // The loop ends after one turn of the focus chain; when no control qualifies the focus stays
    // where it was.
    for (QWidget* w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain()) {
        if (aceitaFoco(w, janela)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Edits claim Ctrl+C for the clipboard before shortcuts are looked up; inside
// the window the item's command wins instead.
class CopiaSombreada : public QObject {
public:
    // The action is the parent, so the filter goes away with it. It is installed on the whole
    // application because the key may target any widget in the window.
    CopiaSombreada(QWidget* janela, QAction* item) : QObject(item), janela_(janela), item_(item) {
        qApp->installEventFilter(this);
    }

protected:
    // An edit accepts ShortcutOverride to get Ctrl+C as typing; ignoring the event and consuming
    // it here lets the shortcut system trigger the action instead.
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride || !item_ || !item_->isEnabled()) return false;
        auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_C))
            return false;
        auto* w = qobject_cast<QWidget*>(alvo);
        // Targets outside the window, or a window already destroyed, are left to their normal
        // handling.
        if (!w || !janela_ || !janela_->isAncestorOf(w)) return false;
        e->ignore(); // not the edit's: the shortcut runs
        return true;
    }

private:
    QPointer<QWidget> janela_;
    QPointer<QAction> item_;
};

} // namespace

QAction* criaItemMudarFoco(QWidget* janela, const char* nome) {
    // Not in any menu: the user does not see it, the shortcut still works.
    QAction* item = criaItem(janela, nullptr, nome, QStringLiteral("Alterar Foco"),
                             QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // The lambda holds the raw window pointer; the action is created with the window and runs
    // focaProximo on it.
    aoAcionar(item, [janela] { focaProximo(janela); });
    return item;
}

QAction* criaItemCopiar(QWidget* janela, QMenu* menu, QAbstractButton* botao, const char* nome) {
    QAction* item = criaItem(janela, menu, nome, QStringLiteral("&Copiar"),
                             QKeySequence(Qt::CTRL | Qt::Key_C), botao);
    new CopiaSombreada(janela, item);
    return item;
}

} // namespace korva::ui
