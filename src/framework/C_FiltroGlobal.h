#pragma once

#include "db/Value.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class QCheckBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace korva::db {
class Query;
}

namespace korva::ui {

// The filter builder of the list windows: the user composes a criterion and an
// ordering over the fields of the list's query; OK tries the new statement on
// the server (without rows, in a read-only transaction that is rolled back)
// and hands its text back. Created by the caller for one use:
//
//   set SQL_MAINTABLE, CONDICAO_EXTRA, MemoWhere's text and the ordering
//   (defineTextoOrdenacao); call Filtro; read ParametersValues, the criterion,
//   textoOrdenacao() and, after a hidden run, CONDICAO_EXTRA; free it.
class TF_FiltroGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    struct ValorParametro {
        QVariant valor;
        QString nome;
        db::FieldType tipo = db::FieldType::Unknown;
    };

    // State.
    db::Query* MTable = nullptr;
    QString SQL_MAINTABLE;  // the base statement
    QString CONDICAO_EXTRA; // an extra condition, may be empty
    QString StrWhere;       // the criterion as it stood when Filtro began
    QString ResultCommand;  // the statement built by OK
    int ParametersCount = 0;
    QList<ValorParametro> ParametersValues; // MTable's parameters, in order

    // Components.
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    QToolBar* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Critério de Seleção"
    QWidget* TabSheet2; // "Classificação"
    QListWidget* ListFieldWhere;
    QPlainTextEdit* MemoWhere;
    QGroupBox* GroupBox1;       // "Operadores"
    QToolButton* SpeedButton1;  // &Limpar
    QToolButton* SpeedButton2;  // &Restaurar
    QToolButton* SpeedButton3;  // =
    QToolButton* SpeedButton4;  // (
    QToolButton* SpeedButton5;  // )
    QToolButton* SpeedButton6;  // <>
    QToolButton* SpeedButton7;  // Iniciado por
    QToolButton* SpeedButton8;  // OU
    QToolButton* SpeedButton9;  // E
    QToolButton* SpeedButton10; // Finalizado por
    QToolButton* SpeedButton11; // Contendo
    QToolButton* SpeedButton12; // Período
    QToolButton* SpeedButton13; // <=
    QToolButton* SpeedButton14; // <
    QToolButton* SpeedButton15; // >=
    QToolButton* SpeedButton16; // >
    QListWidget* ListFieldOrder;
    QListWidget* ListFieldOrderSelect;
    QPushButton* B_adiciona;
    QPushButton* B_Remove;
    QCheckBox* ckDesc;
    db::Query* Query1 = nullptr; // the trial run, on the filtered query's database

    // The ordering as comma text: items separated by commas, an item holding a
    // blank, a comma or a double quote written between double quotes.
    QString textoOrdenacao() const;
    void defineTextoOrdenacao(const QString& texto);

    // The new statement. Hidden: runs OK without showing the window (a failed
    // trial leaves by SilentAbort after its message). Visible: the statement
    // built by OK, or MainTable's current statement when the window is
    // cancelled.
    QString Filtro(db::Query* MainTable, bool Oculto);

    // One comparison term for the selected field ("" when nothing is added).
    QString Expressao(const QString& titulo, const QString& operador);
    // One pattern term: 1 starts with, 2 contains, 3 ends with.
    QString ExpressaoLike(int opcao);
    // The value written for the selected field's kind.
    QString FormataValorFiltro(const QString& valor);
    // `"NOME desc"` becomes `"NOME" desc`, fit for an ORDER BY.
    static QString AjustaOrdemDecrescente(const QString& texto);

    // Handlers.
    void B_OKClick();
    void B_CancelaClick();
    void SpeedButton1Click();  // empties the criterion
    void SpeedButton2Click();  // puts StrWhere back
    void SpeedButton12Click(); // Período
    void B_adicionaClick();
    void B_RemoveClick();

    // Appends text to the end of the criterion.
    void acrescentaCriterio(const QString& texto);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montaJanela();
    QWidget* montaCriterio();
    QWidget* montaClassificacao();
    void ligaOperadores();
    QToolButton* botaoOperador(const char* nome, const QString& texto, const QString& dica);
    QString campoSelecionado() const;
    void guardaParametros();
    void preencheListas();
    void executaTeste(const QString& instrucao);

    bool posicionada_ = false;
};

} // namespace korva::ui
