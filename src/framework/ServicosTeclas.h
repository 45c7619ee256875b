#pragma once

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// Window-wide keys the registry windows add to their menus.
namespace korva::ui {

// "Alterar Foco" (Ctrl+Tab): a menu item the user does not see that moves the
// focus to the next control of the window.
QAction* criaItemMudarFoco(QWidget* janela, const char* nome = "MudarFoco1");

// "&Copiar" (Ctrl+C) clicking the window's copy button. Ctrl+C is then the
// command everywhere in the window, also inside an edit (where it would
// otherwise copy text), while the item is enabled.
QAction* criaItemCopiar(QWidget* janela, QMenu* menu, QAbstractButton* botao,
                        const char* nome = "Copiar1");

} // namespace korva::ui
