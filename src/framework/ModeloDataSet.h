#pragma once

#include "SeguidorDeFonte.h"
#include "db/Query.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <functional>

// The table model behind a grid: the rows of a data source's query, fetched as
// they are shown, with the columns, marks and row colours the window declares.
namespace korva::ui {

struct ColunaGrid {
    QString campo;   // field name, any letter case
    QString titulo;  // empty: the field's label, or its name
    int largura = 0; // 0: as Qt sizes it
    bool visivel = true;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QString formato{}; // empty: the field's display format
};

// A column over a long text: one line in the cell, the whole text in a pop-up.
struct ColunaMemo {
    bool somenteLeitura = false;
};

// A check column over a stored value ('1'/'0', 'S'/'N'...), shown in words.
struct ColunaMarcado {
    QVariant marcado;
    QVariant desmarcado;
    bool somenteLeitura = false;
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
    // Odd columns painted in this colour where the row has no colour of its own.
    QColor corColunasAlternadas;

    // A check column over a 0/1 field: the marks start from the row's value and
    // are kept here, by row, so the query is never changed nor written.
    QString campoMarca;
    bool marcada(int linha) const;
    void marca(int linha, bool marcar);
    void esqueceMarcas();

    // Memo and worded check columns, by field name in upper case.
    QHash<QString, ColunaMemo> memos;
    QHash<QString, ColunaMarcado> marcados;
    const ColunaMemo* memoDaColuna(int coluna) const;
    const ColunaMarcado* marcadoDaColuna(int coluna) const;
    bool marcadoNaLinha(int linha, int coluna) const;

    // Fields whose cells the user edits in place; `aoEditar` writes the value.
    QSet<QString> camposEditaveis; // upper case
    std::function<void(int linha, db::Field&, const QVariant&)> aoEditar;
    // The last value typed into a cell was refused (its rule said why).
    bool edicaoRecusada() const { return edicaoRecusada_; }
    bool somenteLeitura = false;

    // True while rows the query dropped leave the model: the view moves its
    // current row then, but the query says which row is current.
    bool removendoLinhas() const { return removendo_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void ligaQuery();
    db::Query* ligada() const { return seguidor_.query(); }
    const ColunaGrid* coluna(int c) const;
    bool ehColunaMarca(int c) const;
    void deslocaMarcas(int aPartirDe, int delta);

    QHash<int, bool> marcas_;
    bool removendo_ = false;
    bool edicaoRecusada_ = false;
    int linhas_ = 0;
    SeguidorDeFonte seguidor_;
};

// A change the user makes in a cell goes through the dataset: a browsed row is
// put in edit and posted after (a cached change; the window's save writes it),
// a row already in edit stays so for the window to post.
void gravaNaLinha(db::Field& campo, int linha, const QVariant& valor);

} // namespace korva::ui
