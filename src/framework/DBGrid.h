#pragma once

#include "ModeloDataSet.h"

#include <QSet>
#include <QTableView>
#include <functional>

class QAction;

// A grid over a query: rows are fetched as the grid shows them, the current
// row follows the query's (and the other way round), titles can be clicked,
// and the window chooses the colours of each row.
namespace korva::ui {

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr, const QString& nome = QStringLiteral("DBGrid1"));

    void setDataSource(db::DataSource* fonte);
    db::DataSource* dataSource() const { return seguidor_.fonte(); }
    db::Query* query() const { return modelo_->query(); }
    ModeloDataSet* modelo() const { return modelo_; }

    // Declares the columns (before or after the query opens).
    void defineColunas(const QList<ColunaGrid>& colunas);
    QList<ColunaGrid>& colunas() { return modelo_->colunas; }
    void colunasAlteradas();
    db::Field* campoDaColuna(int coluna) const { return modelo_->campo(coluna); }

    // Run-time column changes, by the column's position in defineColunas.
    void setCampoDaColuna(int declarada, const QString& campo, const QString& titulo = {});
    void setTituloDaColuna(int declarada, const QString& titulo);
    void setColunaVisivel(int declarada, bool visivel);
    // Width 0: the column stays declared (and keeps its position) but shows nothing.
    void setLarguraDaColuna(int declarada, int largura);

    void setEstiloLinha(std::function<void(int linha, EstiloLinha&)> estilo);
    // Rows the rule calls inactive are drawn in red; the selected row in white.
    void setLinhaInativa(std::function<bool(db::Query&, int linha)> inativa);
    // Odd columns tinted light yellow (or the colour given; invalid: none).
    void setColunasAlternadas(const QColor& cor = QColor(255, 255, 225));

    // A cell being typed writes its value now (a command is about to act on
    // the row). False when its rule refused it: the cell stays open.
    bool confirmaCelula();

    // Grids edited in place honour it; view-only windows set and restore it.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) {
        readOnly_ = r;
        modelo_->somenteLeitura = r;
    }

    // Several selected rows (rows of the query, ascending).
    void setSelecaoMultipla(bool multipla);
    QList<int> linhasSelecionadas() const;
    // Selects every row of the query (fetching them all first).
    void selecionaTudo();
    // A pop-up item of the grid that selects every row.
    QAction* criaItemSelecionaTudo(const QString& texto = QStringLiteral("Selecionar &Tudo"));
    // True when exactly one row is selected; otherwise shows the message.
    bool exatamenteUmaSelecionada(const QString& mensagem,
                                  const QString& titulo = QStringLiteral("Informação")) const;
    // The field's values in the selected rows, in row order.
    QVariantList valoresSelecionados(const QString& campo) const;

    // A check column over the field (see ModeloDataSet::campoMarca).
    void setColunaMarca(const QString& campo);
    bool marcada(int linha) const { return modelo_->marcada(linha); }
    void marca(int linha, bool marcar) { modelo_->marca(linha, marcar); }
    QList<int> linhasMarcadas() const; // fetches every row first
    // Walk every row in the order shown, with the hourglass.
    void marcaTodas();
    void desmarcaTodas();
    void inverteMarcas();

    // A column over a long text: the cell shows it on one line; double click,
    // F2 or Enter (where the window leaves Enter to the grid) on the cell shows
    // the whole text in a pop-up editor, writable unless the grid or the column
    // is read-only. Its OK writes the text into the row through the dataset.
    // A double click on a memo cell is the memo's: duploClique is not emitted.
    void setColunaMemo(const QString& campo, bool somenteLeitura = false);
    // The pop-up of the current cell; false when the cell is no memo cell.
    bool editaMemoAtual();
    // A check column over a stored value, shown as "Marcado"/"Desmarcado" (any
    // other value, null too, counts as unmarked). Where the grid and the column
    // are editable, space or a click on the box writes the other value into
    // the row through the dataset.
    void setColunaMarcado(const QString& campo, const QVariant& marcado = 1,
                          const QVariant& desmarcado = 0, bool somenteLeitura = false);

    // Enter moves to the next column, from the last to the first.
    void proximaColuna();

    // The width the grid gives a column of the field with that title, before
    // any row is measured (a column the grid does not show).
    int larguraDeCampo(const db::Field& campo, const QString& titulo) const;

    // The user edits cells in place (an editable field, a check column). A
    // grid that is only read lets Tab move the focus on instead of walking
    // its cells.
    bool celulasEditaveis() const;

Q_SIGNALS:
    void tituloClicado(int coluna);
    void duploClique();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ligaQuery();
    void linhaDaQueryMudou();
    void linhaDoGridMudou(const QModelIndex& atual);
    void aplicaLarguras();
    // Columns without a declared width take their field's display size (and
    // their title's), once per field shown in them; the user's resizing stays.
    void dimensionaColunas();
    int larguraDoCampo(int coluna, const db::Field& campo) const;
    // The text's width plus the cell's margins, at least the title's width.
    int larguraComMargens(int texto, const QString& titulo) const;
    const ColunaGrid* colunaDeclarada(int coluna) const;
    // The sort arrow on the column the statement is ordered by.
    void mostraOrdem();
    QHash<int, QString> dimensionadas_; // column shown -> field sized for it
    void remarcaTodas(const std::function<bool(bool)>& novoValor);
    QSet<int> larguraZero_; // declared positions shown with width 0

    ModeloDataSet* modelo_;
    SeguidorDeFonte seguidor_;
    bool readOnly_ = false;
    bool sincronizando_ = false;
};

} // namespace korva::ui
