#pragma once

#include "C_PesquisaGlobal2.h"

#include <QStringList>
#include <optional>

class QAbstractItemDelegate;
class QCheckBox;

namespace korva::ui {

// Fifth generation: like the second, plus an initial ordering, a column named
// ROWID kept out of sight, and a search with a single match taken at once.
class TF_PesquisaGlobal5 : public JanelaPesquisaColuna {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(db::Database& database, QWidget* parent = nullptr);

    QPushButton* B_Localiza = nullptr; // enabled while Word_Search is not empty
    QAction* Localizar1 = nullptr;     // Enter in Word_Search
    int Tag = 0;                       // 1 while the search panel is in use

    // As the second dialog's Open; `OrderField` (may be empty) names the
    // initial sort column as the server reports it.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField = QString());

    void FormShow();
    void B_LocalizaClick() { pesquisa(); }

protected:
    void colunasPreenchidas() override;
    void depoisDaPesquisa() override;
    // Each time the query opens.
    virtual void depoisDeAbrir();
};

// The parameter record of TF_PesquisaGlobal5Report.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField;     // 1-based column of the result
    QVariant DefaultField;    // 1-based, preselected in the column list
    QVariant DefaultOperator; // 1-based, preselected in the operator list
    QString nomeCampoAtivo;   // the active-flag column; empty: "ATIVO" when the statement has it
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // rows marked in the statement's SEL column
};

// The parameterised lookup: the fifth dialog's search, an active/inactive
// filter with inactive rows in red, and, optionally, several rows marked in
// the statement's SEL column.
class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent = nullptr);

    TParametrosPesquisa Parametros; // filled by the caller before Open

    QWidget* PanelSelecao = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;

    // The ResultField column of the chosen row, or with multiple selection of
    // every row whose SEL is 1 (of the only row when there is one); nothing
    // on cancel.
    std::optional<QStringList> Open();

    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void chkAtivosClick();
    // Marks the row (with multiple selection) and confirms.
    void DBGrid1DblClick() override;
    // Switches the SEL mark of a row.
    void inverteMarca(int linha);
    // The active column in use ("" when there is none).
    const QString& campoAtivo() const { return campoAtivo_; }

protected:
    QString condicaoPesquisa() const override;
    void depoisDeAbrir() override;

private:
    QString condicaoAtivo() const;
    db::Field* campoSel() const;
    void marca(int linha, int valor);
    void marcaTodas(const std::function<int(int atual)>& novoValor);
    QStringList resultado(int resultField);

    QAbstractItemDelegate* delegadoMarca_ = nullptr;
    QString campoAtivo_;
    bool multipla_ = false;
    int colunaSel_ = -1;
};

// The shared dialogs, set while the library holds them (load to LibExit).
inline TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
inline TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

} // namespace korva::ui
