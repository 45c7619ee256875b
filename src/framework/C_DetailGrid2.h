#pragma once

#include "Janela.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

namespace korva::ui {

class DBGrid;

// A control state saved when a window opens view-only, given back later.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
};

// The record window: edits one row of its list window's query. The list passes
// its query to NovoRegistro/AlteraRegistro; the save posts the row, writes the
// cached change, runs the window's commit hook and commits, all in one
// transaction; any failure rolls everything back and leaves the row in edit.
//
// A concrete window lays out its controls in `Corpo`, binds them to the list
// window's data source, puts its rules on the list query's events, sets
// `FirstTabField` in its FormShow before calling the base one, and assigns
// `OnCommit` in FormCreate when it has work to do inside the save.
class TF_DetailGrid2 : public JanelaComBarra {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* owner = nullptr);
    ~TF_DetailGrid2() override;

    // Components (the tool bar and `Corpo` come with the base).
    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* Sair1;
    QMenu* PopupMenu2; // for grids of sub-records: concrete windows bind the items
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    // State.
    QPointer<db::Query> MainTable; // the list window's query
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool SaveObjectsNow = false;
    // Buttons, menu items and grids a view-only opening changed; the show
    // handler it detached is kept apart (the original's entry 0).
    QList<TSavedObject> SavedObjects;
    int SavedObjectsCount() const {
        return static_cast<int>(SavedObjects.size()) + (showSalvo_ ? 1 : 0);
    }
    std::function<void(bool exclusao)> OnCommit;
    std::function<void()> OnCancel;
    // The show handler; a view-only opening detaches it until the next opening.
    std::function<void()> OnShow;

    // Called by list windows.
    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    void ExcluiRegistro(db::Query& MTable);
    void ConsultaRegistro(db::Query& MTable);

    // The window's own operations.
    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    // Finishes the focused edit once before saving; inside a command the
    // command already did (confirmaEdicao).
    void ExecutaOnExit();

    // The window's own checks of the row, declared once: every way the window
    // saves (Grava, Novo, closing with "Sim", a command that saves first)
    // runs them, before the row is posted.
    virtual void validaGravacao() {}

    virtual void FormCreate();
    virtual void FormShow();
    void FormActivate();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    void B_SairClick();

    // A view-only opening is in effect: nothing of the window may change the
    // data (its sub-lists follow it).
    bool somenteLeitura() const { return somenteLeitura_; }

    // Texts of the current language.
    QString IDS_0() const;
    QString IDS_1() const;

protected:
    enum class Geracao { G2, G5 };
    TF_DetailGrid2(QWidget* owner, Geracao geracao);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Closing with pending changes: asks, saves or discards. False keeps the window.
    virtual bool FormClose();
    bool perguntaGravar();
    void leRestricoes();
    void restauraEstados();
    void tornaSomenteLeitura();
    void cancelaPendente();
    void abreEditando(db::Query& MTable);
    // The delete after the user said yes.
    void excluiConfirmado(db::Query& MTable);
    // The save refuses what the user may not do, whatever runs it.
    void verificaDireitoDeGravar() const;
    void retraduz();
    // Runs the exit rule of a focused data-aware edit exactly once.
    void executaSaidaDoEdit(QWidget* focado, bool devolveFoco);
    // What ExecutaOnExit finishes: a focused data-aware edit (the second
    // generation: whatever control has the focus).
    virtual void executaSaidaDoFoco();
    void confirmaEdicao() override;

    Geracao geracao_;

private:
    void montaJanela();
    void ligaBotoes();
    void atualizaSubListas();
    std::optional<std::function<void()>> showSalvo_;
    bool somenteLeitura_ = false;
};

} // namespace korva::ui
