#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// The pieces every window of the module is made of: the white top tool bar
// with flat buttons, the window menu whose items click those buttons, and the
// wiring of Qt's signals through the guard.
namespace korva::ui {

// Panel_ToolBar (white) > Panel_TopToolBar > ToolBar1, with Bevel_Panel below.
struct BarraFerramentas {
    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QToolBar* ToolBar1 = nullptr;
};

// Adds the tool bar at the top of `layout` (the window's main layout).
BarraFerramentas criaBarraFerramentas(QWidget* janela, QBoxLayout* layout);

// What every window of the module is made of: the white tool bar on top, the
// body `Corpo` where the concrete window lays out its controls, keys seen by
// the window before its controls (Enter by the rule of the window's kind; Esc
// and Enter never close it by themselves: Esc closes it only while it runs
// modally), and the modal run through the message service.
class JanelaComBarra : public QDialog {
    Q_OBJECT
public:
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    QToolBar* ToolBar1;
    QWidget* Corpo;

    // Runs the window modally through the message service.
    int executa();

    // Every command of the window (a tool-bar button, a menu item or its key,
    // a list's button, closing) runs through here: what is being typed
    // reaches the row first (confirmaEdicao), once, however the commands
    // nest; a refusal there stops the command.
    void comando(const std::function<void()>& acao);

protected:
    enum class ModoEnter {
        ProximoControle,           // always the next control
        ColunaDaGrade,             // a grid's next column, else the next control
        ColunaDaGradeOuLinhaDoMemo // as above, and a new line in a memo
    };
    JanelaComBarra(QWidget* parent, ModoEnter modo);

    bool eventFilter(QObject* alvo, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Enter: true when handled (the key goes no further).
    virtual bool FormKeyPress(QWidget* foco);
    // Enter stays with the focused control: a grid's next column, or a memo
    // (a new line or the next control, by the window's kind).
    bool enterDoControle(QWidget* foco) const;
    // Esc that no control and no menu item took: closes a modal window.
    virtual void FormTeclaEsc();
    // The open cell of a grid of the window writes its value (a refusal
    // stops the command); record windows also finish the focused edit.
    virtual void confirmaEdicao();
    // A command is running: its typed values were already confirmed.
    bool emComando() const { return emComando_ > 0; }

private:
    ModoEnter modoEnter_;
    int emComando_ = 0;
};

// Runs `acao` as a command of the window holding `origem` (see
// JanelaComBarra::comando); outside such a window, simply runs it.
void executaComando(QWidget* origem, const std::function<void()>& acao);

// A flat speed button, 26 high and at least 67 wide, named (objectName) as
// its component; it widens to fit its caption.
QToolButton* criaBotao(QToolBar* barra, const char* nome, const QString& texto,
                       const QString& dica);
// A button whose caption changes keeps the width of the longest of
// `legendas`, so the tool bar does not shift when it changes.
void cabeLegendas(QToolButton* botao, const QStringList& legendas);
void separador(QToolBar* barra);

// A menu item that clicks `botao` and is enabled exactly while the button is
// (segueBotao); its shortcut works anywhere in the window.
QAction* criaItem(QWidget* janela, QMenu* menu, const char* nome, const QString& texto,
                  const QKeySequence& atalho, QAbstractButton* botao = nullptr);
// Keeps the item's enabled state equal to the button's, from now on.
void segueBotao(QAction* item, QAbstractButton* botao);

// Runs `acao` on click through the guard, as a command of the button's window:
// a refusal ends quietly, any other failure reaches the error window, never Qt.
void aoClicar(QAbstractButton* botao, std::function<void()> acao);
void aoAcionar(QAction* item, std::function<void()> acao);

// The colour rule: enabled edits white, disabled ones grey.
void aplicaCorEdicao(QWidget* edit, bool editavel);

// The hourglass while a scope runs (restored on every path).
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// Creates a window and runs its create handler once every constructor is done,
// as the original's OnCreate ran after the whole form was built.
template <class T, class... Args> T* cria(Args&&... args) {
    std::unique_ptr<T> janela(new T(std::forward<Args>(args)...));
    janela->FormCreate();
    return janela.release();
}

// Creates a window, runs it modally and frees it when it closes (the
// registries the cadastre buttons open).
template <class T, class... Args> void abreModal(Args&&... args) {
    std::unique_ptr<T> janela(cria<T>(std::forward<Args>(args)...));
    janela->executa();
}

} // namespace korva::ui
