#pragma once

#include "C_PesquisaGlobal.h"

#include <QHash>

class QComboBox;

namespace korva::ui {

// Search style of the lookup dialogs: the whole statement only, or with the
// search panel.
enum pgStyle { pgSingle, pgWordSearch };

// Condition text for an operator caption and a typed value: "Contendo" ->
// "LIKE '%v%' ", "Iniciado" -> "LIKE 'v%' ", "Finalizado" -> "LIKE '%v' ",
// any other operator -> "<op> 'v' ". The value is trimmed and written as a text
// literal with its single quotes doubled (and, in a pattern, a backslash as an
// ordinary character). An empty value is NULL: "=" gives "IS NULL ", "<>"
// "IS NOT NULL ", another operator compares with NULL (nothing matches).
QString Predicado(const QString& operador, const QString& valor);

// The statement markers the search and the title click rewrite around.
inline constexpr const char* MarcadorWhere = "/* Clausula WHERE */";
inline constexpr const char* MarcadorOrderBy = "/* Clausula ORDER BY */";

// The dialogs that search by column, operator and letter case (the second and
// the fifth generation): the caller's statement is wrapped between marker
// lines, and each search replaces the condition between them.
class JanelaPesquisaColuna : public JanelaPesquisa {
    Q_OBJECT
public:
    QComboBox* ComboBox1 = nullptr; // columns of the statement
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu2 = nullptr; // menu of the search panel or edit

    // Runs the search: the condition from the panel between the markers, then
    // the query reopened.
    void pesquisa();
    // Orders by the clicked column (always ascending).
    void DBGrid1TitleClick(int coluna);

protected:
    JanelaPesquisaColuna(db::Database& database, QWidget* parent, const QStringList& operadores,
                         const char* nomeBotao, const QString& textoBotao);

    QPushButton* botaoPesquisa() const { return botaoPesquisa_; }

    // "SELECT * FROM (", the statement, ") T", and the two markers.
    static QStringList instrucaoComMarcadores(const QString& sql);

    // The search panel for the style: columns and defaults (1-based) chosen.
    void preparaPainel(pgStyle style, int defaultField, int defaultOperator);
    virtual void colunasPreenchidas() {}

    // The dialog is shared by every lookup of the module: each lookup (its
    // statement, `chave`) opens with the text and the letter case it was left
    // with, or an empty text in upper case the first time; guardaPainel keeps
    // them for it when the dialog returns.
    void restauraPainel(const QString& chave);
    void guardaPainel() noexcept;

    // The line after the WHERE marker.
    virtual QString condicaoPesquisa() const;
    // The column as the case buttons want it, text-typed where the operator
    // or the case needs text.
    QString expressaoColuna() const;
    QString valorPesquisa() const;
    virtual void depoisDaPesquisa() {}

private:
    struct Painel {
        QString texto;
        QRadioButton* caso = nullptr;
    };

    QPushButton* botaoPesquisa_ = nullptr;
    QHash<QString, Painel> paineis_;
    QString chavePainel_;
};

// Second generation: the caller passes the statement and the options to Open.
class TF_PesquisaGlobal2 : public JanelaPesquisaColuna {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(db::Database& database, QWidget* parent = nullptr);

    QPushButton* B_Pesquisa = nullptr;
    QAction* Localizar1 = nullptr; // Enter in the search panel

    // The value of column ResultField (1-based) of the chosen row; null on
    // cancel. DefaultField and DefaultOperator (1-based) preselect the lists.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    void FormShow();
    void B_PesquisaClick() { pesquisa(); }
};

// The shared dialog, set while the library holds it (load to LibExit).
inline TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

} // namespace korva::ui
