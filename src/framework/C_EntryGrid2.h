#pragma once

#include "Janela.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QMenu;
class QToolButton;

namespace korva::db {
class Query;
}

namespace korva::ui {

class TF_FiltroGlobal;

class DBGrid;
class VisaoTabela;
class VisaoBandas;

// The list window of a registry: a grid over one query, with new/change/delete
// handed to the registry's record window, the filter builder, title-click
// sorting and the user's restrictions.
//
// A concrete list window lays out its grid in `Corpo`, sets MainTable in its
// FormCreate (after the base one) and creates its record window there, binds
// B_Novo/B_Altera/B_Exclui to its record window's operations and connects its
// grid's titles to OnCliqueTitulo.
class TF_EntryGrid2 : public JanelaComBarra {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* owner = nullptr);
    ~TF_EntryGrid2() override;

    // Components (the tool bar and `Corpo` come with the base).
    QToolButton* B_Novo;
    QToolButton* B_Altera;
    QToolButton* B_Exclui;
    QToolButton* B_Filtro;
    QToolButton* B_Print;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* ExportarPlanilha1;
    QAction* Sair1;
    QAction* Permisses1;

    // State.
    // Queries are children of their window; the pointers follow their lifetime.
    QPointer<db::Query> MainTable;
    QPointer<db::Query> MainTableFiltro;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    DBGrid* Grid = nullptr; // the grid to print
    // Generation 5: the grid views printed when Grid is not set.
    VisaoTabela* cxGridTV = nullptr;
    VisaoBandas* cxGridBandTV = nullptr;

    void SetMaintableFiltro(db::Query* q) { MainTableFiltro = q; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // Narrows the list by a condition of the window's own, without the builder.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row again from the database, by its key column, and
    // puts the values in the cached row without writing anything.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Title click: sorts by the column, ascending then descending.
    void OnCliqueTitulo(DBGrid* grade, int coluna);
    // The list's grid as every registry has it: read-only, a title click
    // sorts (OnCliqueTitulo), a double click presses "Altera".
    void ligaGrade(DBGrid* grade);

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    void B_SairClick();
    // Writes the list as the grid shows it to a spreadsheet file.
    void ExportarPlanilha1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The grid the list is shown in: the one to print, else the window's
    // grid over MainTable, else its first grid.
    DBGrid* gradeDaLista() const;
    struct ResultadoFiltro;
    void aplicaResultado(const ResultadoFiltro& r);
    void executaFiltro(bool oculto, const QString& condicao);
    // The builder of hidden runs (every search typed in the window), built
    // once: its state is set anew before each run.
    std::unique_ptr<TF_FiltroGlobal> construtorOculto_;
};

// Re-sorts the query behind a grid by the clicked column, always ascending.
void OrdenaColuna(DBGrid* grade, int coluna);

} // namespace korva::ui
