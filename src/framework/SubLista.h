#pragma once

#include "SeguidorDeFonte.h"

#include <QKeySequence>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace korva::ui {

class DBGrid;
class TF_DetailGrid2;

// The keys of a sub-list's pop-up items. "Modifica" is Alt+Enter on the first
// window generation and Enter on the later one; some lists delete with Ctrl+D.
struct AtalhosSubLista {
    QKeySequence adiciona{Qt::Key_Insert};
    QKeySequence modifica{Qt::ALT | Qt::Key_Return};
    QKeySequence exclui{Qt::CTRL | Qt::Key_Delete};

    static AtalhosSubLista comEnter() {
        AtalhosSubLista a;
        a.modifica = QKeySequence(Qt::Key_Return);
        return a;
    }
};

// A list of child rows inside a record window: the grid over the child data
// source, the buttons "Adiciona", "Modifica" and "Exclui", and the grid's
// pop-up menu whose items (and their keys, while the focus is in the list)
// press the matching button only while it is enabled. Double click = Modifica.
//
// The buttons are enabled only when there is a parent row (`temPai`, or the
// parent query given to defineConsultaPai) and, for Modifica and Exclui, a
// current child row; the window's own conditions (`podeAdicionar` ...) come on
// top. In a record window opened view-only all three stay disabled. The window
// supplies what each button does.
//
// While the focus is in the grid its keys come before the window's own (the
// record window's Insert = Novo): the list's enabled item acts; a disabled
// one leaves the key to the window.
class SubLista : public QWidget {
    Q_OBJECT
public:
    SubLista(QWidget* pai, const QString& nome, db::DataSource* fonte,
             AtalhosSubLista atalhos = {});

    DBGrid* Grid;
    QToolButton* B_Adiciona;
    QToolButton* B_Modifica;
    QToolButton* B_Exclui;
    QMenu* Menu; // the window may add its own items (e.g. select all)
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    std::function<void()> aoAdicionar;
    std::function<void()> aoModificar;
    std::function<void()> aoExcluir;

    std::function<bool()> temPai;
    std::function<bool()> podeAdicionar;
    std::function<bool()> podeModificar;
    std::function<bool()> podeExcluir;

    // The parent row is the current row of `pai`; the buttons follow its moves.
    void defineConsultaPai(db::Query* pai);
    // Applies the enable rules now (after the window changed something they read).
    void atualizaBotoes();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    QAction* itemDaTecla(const QKeyEvent* tecla) const;
    void segueFilhos();
    void segue(db::Query* q);
    QAction* criaItemDoBotao(const char* nome, const QKeySequence& atalho, QToolButton* botao);
    bool temLinhaAtual() const;
    bool somenteLeitura() const;

    int teclaTratada_ = 0; // the key whose press the list already acted on
    SeguidorDeFonte filhos_;
};

// "Save the parent first": the parent's record save, then back into edit. With
// `soEditando` the save only runs while the parent row is being edited or
// inserted. A failure of the save stops the caller's action (it propagates).
void gravaPaiPrimeiro(TF_DetailGrid2& pai, bool soEditando = false);
// Saves the parent first when a child of `filhos` would otherwise take a key
// the server does not hold: a new parent, or its key changed and unsaved.
void gravaPaiSeChaveNova(TF_DetailGrid2& pai, const db::Query& filhos);
// The lighter form: posts the parent row into its cached changes (its rules
// run, nothing is written) and puts it back into edit.
void postaPaiPrimeiro(db::Query& pai);

// Runs the child window on a new or on the current child row and, when it
// closes (also after a failure), reads the child list again at that row.
void adicionaSubRegistro(TF_DetailGrid2& filho, db::Query& filhos, const QStringList& chaves);
void modificaSubRegistro(TF_DetailGrid2& filho, db::Query& filhos, const QStringList& chaves);

} // namespace korva::ui
