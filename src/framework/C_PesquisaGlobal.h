#pragma once

#include "DBGrid.h"
#include "db/Query.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace korva::db {
class Database;
}

namespace korva::ui {

// What the shared lookup dialogs have in common: the white tool bar with OK
// and Cancel, the read-only grid over a query on the session database, the
// search panel the dialogs fill, and the grid's context menu.
//
// The dialogs are shared by every window and reused: each opening rebuilds the
// statement, and the query is closed again when the dialog returns.
class JanelaPesquisa : public QDialog {
    Q_OBJECT
public:
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr; // kept, never shown
    db::Query* Query = nullptr;
    db::DataSource* DataSource1 = nullptr;
    DBGrid* DBGrid1 = nullptr;
    QWidget* Panel1 = nullptr; // the search panel
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr; // F3
    QAction* OK1 = nullptr;        // Enter in the grid
    QAction* Cancela1 = nullptr;   // Esc

    void B_OKClick();
    void B_CancelaClick();
    // A double click on the grid clicks OK.
    virtual void DBGrid1DblClick();

protected:
    // `database` must outlive the dialog.
    JanelaPesquisa(db::Database& database, QWidget* parent);

    QVBoxLayout* layoutPainel() const { return layoutPainel_; }

    // Runs the dialog modally (through the message service); true when it was
    // accepted, by the OK button, a shortcut, a single match or a responder.
    bool executa();

    // Column `resultField` (1-based) of the query's current row; null when the
    // query has no current row.
    QVariant valorDaColuna(int resultField) const;

    // Closes the query; never throws (runs on the way out of an opening).
    void fechaConsulta() noexcept;

private:
    QVBoxLayout* layoutPainel_ = nullptr;
};

// First generation: the caller writes the statement into `Query` and sets
// `ResultField` and `WordSearch` before calling Open.
class TF_PesquisaGlobal : public JanelaPesquisa {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(db::Database& database, QWidget* parent = nullptr);

    int ResultField = 1;     // 1-based column of the result
    bool WordSearch = false; // the statement has a :wordsearch parameter

    QLabel* Label1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Conteúdo"
    QRadioButton* RadioButton2 = nullptr; // "Iniciado por"
    QRadioButton* RadioButton3 = nullptr; // "Finalizado por"
    QPushButton* B_Pesquisa = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr; // Enter in the search panel

    // The value of column ResultField of the chosen row; null on cancel. The
    // query is closed afterwards. A statement error reaches the caller.
    QVariant Open();

    void FormShow();
    void B_PesquisaClick();
    void Pesquisar2Click();
    void DBGrid1TitleClick(int coluna);

private:
    void atribuiWordSearch();

    // The search mode each lookup (its statement) was left with: a mode chosen
    // in one lookup does not carry over to another.
    QHash<QString, QRadioButton*> modos_;
};

// Title-click sort of any grid over a query: toggles ascending/descending on
// the clicked column, keeping the statement's condition and parameters. When
// the new statement fails, shows "Erro no filtro!", restores the old one and
// ends with a silent abort.
void OrdenaGridPesquisa(DBGrid* grid, int coluna);

// The shared dialog, set while the library holds it (load to LibExit); tests
// may point it at a dialog of their own.
inline TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

} // namespace korva::ui
