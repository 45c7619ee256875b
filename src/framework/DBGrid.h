#pragma once

#include "db/Query.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

// A grid over a query: rows are fetched as the grid shows them, the current
// row follows the query's (and the other way round), titles can be clicked,
// and the window chooses the colours of each row.
namespace korva::ui {

struct ColunaGrid {
    QString campo;          // field name, any letter case
    QString titulo;         // empty: the field's label, or its name
    int largura = 0;        // 0: as Qt sizes it
    bool visivel = true;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QString formato;        // empty: the field's display format
};

// Colours of one row, as the window paints it (inactive rows in red, ...).
struct EstiloLinha {
    QColor fundo;
    QColor texto;
    bool negrito = false;
};

class ModeloDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDataSet(QObject* parent = nullptr);

    void setDataSource(db::DataSource* fonte);
    db::Query* query() const;

    // Columns shown; empty: every field of the query, in order.
    QList<ColunaGrid> colunas;
    void colunasAlteradas();
    // The field behind a column of the model (nullptr while the query is closed).
    db::Field* campo(int coluna) const;
    int colunaDoCampo(const QString& nome) const;

    std::function<void(int linha, EstiloLinha&)> estiloLinha;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void ligaQuery();
    const ColunaGrid* coluna(int c) const;

    QPointer<db::DataSource> fonte_;
    QPointer<db::Query> ligada_;
    QList<QMetaObject::Connection> conexoes_;
    int linhas_ = 0;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr, const QString& nome = QStringLiteral("DBGrid1"));

    void setDataSource(db::DataSource* fonte);
    db::DataSource* dataSource() const { return fonte_; }
    db::Query* query() const { return modelo_->query(); }
    ModeloDataSet* modelo() const { return modelo_; }

    // Declares the columns (before or after the query opens).
    void defineColunas(const QList<ColunaGrid>& colunas);
    QList<ColunaGrid>& colunas() { return modelo_->colunas; }
    void colunasAlteradas() { modelo_->colunasAlteradas(); }
    db::Field* campoDaColuna(int coluna) const { return modelo_->campo(coluna); }

    void setEstiloLinha(std::function<void(int linha, EstiloLinha&)> estilo);

    // Grids edited in place honour it; view-only windows set and restore it.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }

    // Several selected rows (rows of the query, ascending).
    void setSelecaoMultipla(bool multipla);
    QList<int> linhasSelecionadas() const;

    // Enter moves to the next column, from the last to the first.
    void proximaColuna();

Q_SIGNALS:
    void tituloClicado(int coluna);
    void duploClique();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void linhaDaQueryMudou();
    void linhaDoGridMudou(const QModelIndex& atual);

    ModeloDataSet* modelo_;
    QPointer<db::DataSource> fonte_;
    QMetaObject::Connection conexaoAtual_;
    bool readOnly_ = false;
    bool sincronizando_ = false;
};

} // namespace korva::ui
