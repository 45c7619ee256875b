#pragma once

#include "C_PesquisaGlobal2.h"
#include "DBControls.h" // QPointer<DBEdit> needs the whole type
#include "Mensagens.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractButton;
class QToolButton;

namespace korva::db {
class DataSource;
class Field;
class Query;
} // namespace korva::db

namespace korva::ui {

// Which shared dialog a search button opens.
enum class DialogoPesquisa { Global, Global2, Global5 };

// What the search button opens.
struct BuscaPesquisa {
    DialogoPesquisa dialogo = DialogoPesquisa::Global;
    // The statement: fixed text, or built at each click (company, ...). For the
    // first dialog a ":wordsearch" parameter turns the word search on.
    QString sql{};
    std::function<QString()> montaSql{};
    int resultField = 2; // 1-based column written into the code field
    // Second and fifth dialogs.
    int defaultField = 1;
    int defaultOperator = 1;
    pgStyle style = pgWordSearch;
    QString orderField{}; // fifth dialog only
    // A cancelled dialog clears the code field and these other columns of the
    // row, then runs the exit rule when `saidaAoCancelar`. Off: cancel changes
    // nothing.
    bool cancelaLimpa = false;
    QStringList limpaAoCancelar{};
    bool saidaAoCancelar = false;
};

// How a code that is not found is met.
enum class Verificacao {
    Rigida, // message, description (and code) cleared, focus back, silent abort
    Branda  // message and focus back; the code stays and the work goes on
};

// What leaving the code edit checks: the description read with
// RetornaValorCampo and written into the row; with a message, a code that is
// not found is refused.
struct ValidacaoPesquisa {
    QString tabela{};
    QString campo{};      // the description column of the table
    QString campoChave{}; // the code column of the table
    // Extra condition, ANDed: fixed text, or built at each check.
    QString condicao{};
    std::function<QString()> montaCondicao{};
    QString campoDescricao{}; // the row's column that shows the description; empty: none
    bool ignoraZero = false;  // code 0 or empty: nothing to check
    // Not found: shown, then description (and code) cleared and a silent
    // abort. Empty: not validated, the description is written as found (null).
    QString mensagem{};
    Icone icone = Icone::Informacao;
    QString titulo{}; // empty: the kind's usual title
    bool limpaCodigo = true;
    Verificacao verificacao = Verificacao::Rigida;
    // Several columns read at once (RetornaValoresCampos): the column list of
    // the table, e.g. "ID_TIPO_ITEM_EFD, DESCRICAO", written in order into
    // `camposDestino` of the row. Used instead of `campo`/`campoDescricao`.
    QString colunas{};
    QStringList camposDestino{};
    // With `ignoraZero`: an empty or zero code clears the description columns.
    bool limpaSeVazio = false;
};

// Opens the shared dialog the search names; null when the user cancels.
QVariant abrePesquisa(const BuscaPesquisa& busca);

// A code field of a record window with its search button: F3 in the edit
// clicks the button; the button opens a shared dialog and writes the chosen
// code; leaving the edit checks the code and fills its description.
//
//     new CampoPesquisa(DBEdit13, b_almoxarifado,
//         {.montaSql = [this] { return sqlAlmoxarifado(); }},
//         ValidacaoPesquisa{.tabela = "Korva_Mat.Almoxarifado", ...});
//
// Owned by the edit. The window may replace the edit's OnExit and call Exit
// from its own handler.
class CampoPesquisa : public QObject {
    Q_OBJECT
public:
    CampoPesquisa(DBEdit* edit, QAbstractButton* botao, BuscaPesquisa busca,
                  std::optional<ValidacaoPesquisa> validacao = std::nullopt);

    DBEdit* edit() const { return edit_; }
    QAbstractButton* botao() const { return botao_; }
    BuscaPesquisa busca;
    std::optional<ValidacaoPesquisa> validacao;
    // F3 only while the button is enabled (by default F3 searches regardless).
    bool f3SoComBotaoHabilitado = false;
    // No F3 at all: only the button searches.
    bool semF3 = false;

    // The button's click: focus the edit, open the dialog, and on a result
    // write it into the code field and run the edit's exit rule with the
    // button as sender. Cancel leaves everything as it was unless the search
    // says it clears.
    void botaoClick();
    // The exit rule (what the edit's OnExit runs).
    void Exit(QObject* sender);

    // Opens the dialog; null when the user cancels.
    QVariant abreDialogo() const;

private:
    void teclaNoEdit(QKeyEvent* e);
    void cancelado();
    // The row's columns the check writes.
    QList<db::Field*> destinos(db::Query& q) const;

    QPointer<DBEdit> edit_;
    QPointer<QAbstractButton> botao_;
    std::function<void(QKeyEvent*)> teclaAnterior_;
};

// A search button as the record windows place them beside a code edit: small,
// flat and never taking the focus, so the edit's exit rule does not run on
// the click.
QToolButton* criaBotaoPesquisa(QWidget* pai, const char* nome);

// The "..." button that opens a code's registry; disabled until the window
// gives it its action.
QToolButton* criaBotaoCadastro(QWidget* pai, const char* nome);
// Gives a cadastre button its registry: enabled, its click focuses the code
// edit and runs `abre` (the registry's list, modal).
void ligaCadastro(QAbstractButton* botao, QWidget* edit, std::function<void()> abre);

// A code edit and its search button in one row, followed by the code's
// description (stretching; without one, empty space) and, when given, the
// registry's cadastre button.
QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QAbstractButton* botao,
                     QWidget* descricao = nullptr, QAbstractButton* cadastro = nullptr);
// The same with the description read from a field of `fonte`.
QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QAbstractButton* botao, db::DataSource* fonte,
                     const QString& campoDescricao);

} // namespace korva::ui
