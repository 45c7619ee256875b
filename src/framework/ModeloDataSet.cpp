/*
 * Presents the query behind a data source as a Qt table model. The SeguidorDeFonte callback runs
 * ligaQuery, which resets the model and hooks the query's reset, insert, remove and change
 * signals, so linhas_ (the row count the view knows) follows what the query fetched. Columns are
 * the declared colunas, or the query's visible fields when none are declared. The mark column
 * keeps its state per row in marcas_, shifted as rows enter or leave, while worded check columns
 * and in-place edits write through the dataset.
 */
#include "ModeloDataSet.h"

#include "Guard.h"
#include "db/Database.h"

#include <QFont>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>

namespace korva::ui {

ModeloDataSet::ModeloDataSet(QObject* parent)
    : QAbstractTableModel(parent), seguidor_(this, [this](db::Query*) { ligaQuery(); }) {
}

db::Query* ModeloDataSet::query() const {
    db::DataSource* fonte = seguidor_.fonte();
    return fonte ? fonte->dataSet() : nullptr;
}

void ModeloDataSet::setDataSource(db::DataSource* fonte) {
    seguidor_.setFonte(fonte);
}

// The whole rebinding sits inside one reset, so the view never sees the old row count against the
// new query.
void ModeloDataSet::ligaQuery() {
    beginResetModel();
    seguidor_.liga(&db::Query::rowsReset, this, [this] {
        beginResetModel();
        marcas_.clear();
        // A reset of the query drops every kept mark, since row numbers no longer name the same
        // records.
        linhas_ = ligada() ? ligada()->fetchedCount() : 0;
        endResetModel();
    });
    seguidor_.liga(&db::Query::rowsInserted, this, [this](int first, int last) {
        // Rows fetched while the model itself asked arrive inside fetchMore.
        if (ligada()->fetchedCount() == linhas_) return;
        // With 50 rows known and one row inserted at row 20, marks from row 20 on move down by one
        // before the view is told about row 20.
        deslocaMarcas(first, last - first + 1);
        beginInsertRows({}, first, last);
        linhas_ = ligada()->fetchedCount();
        endInsertRows();
    });
    seguidor_.liga(&db::Query::rowsRemoved, this, [this](int first, int last) {
        for (int r = first; r <= last; ++r)
            marcas_.remove(r);
        // Marks past the removed block move up by its size: removing rows 3 to 4 turns a mark on
        // row 7 into one on row 5.
        deslocaMarcas(last + 1, -(last - first + 1));
        // removendo_ is true only around the begin/end pair below and is restored on leaving the
        // scope, even by an exception.
        const QScopedValueRollback removendo(removendo_, true);
        beginRemoveRows({}, first, last);
        linhas_ = ligada()->fetchedCount();
        endRemoveRows();
    });
    seguidor_.liga(&db::Query::rowChanged, this, [this](int row) {
        // Every column of the row is repainted, since any field of it may have changed.
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    marcas_.clear();
    linhas_ = ligada() ? ligada()->fetchedCount() : 0;
    endResetModel();
}

// The hash is rebuilt rather than edited in place, so a shifted key never overwrites a mark not
// yet moved. Keys below aPartirDe stay put; delta is negative for removals.
void ModeloDataSet::deslocaMarcas(int aPartirDe, int delta) {
    QHash<int, bool> novas;
    for (auto it = marcas_.cbegin(); it != marcas_.cend(); ++it)
        novas.insert(it.key() >= aPartirDe ? it.key() + delta : it.key(), it.value());
    marcas_ = std::move(novas);
}

namespace {

bool valorUm(const QVariant& v) {
    if (v.isNull()) return false;
    bool numero = false;
    // The value goes through its text, so '1', 1, 1.0 and '1,0' all count as marked, while a null
    // or non-numeric value does not.
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&numero);
    return numero && d == 1.0;
}

// A stored value against a declared one: numbers by value (1 and 1.0 alike),
// texts trimmed and in any letter case ('S' and 's').
bool mesmoValor(const QVariant& valor, const QVariant& declarado) {
    if (!valor.isValid() || valor.isNull()) return false;
    bool n1 = false, n2 = false;
    const double a = valor.toDouble(&n1);
    const double b = declarado.toDouble(&n2);
    // Values compare as numbers only when both sides convert: '1' against 1 compares as numbers,
    // 'S' against 's' as text.
    if (n1 && n2) return a == b;
    return valor.toString().trimmed().compare(declarado.toString().trimmed(),
                                              Qt::CaseInsensitive) == 0;
}

QString umaLinha(QString texto) {
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n\\t]+"));
    // Line breaks and tabs become single spaces, so a CR LF pair between two words leaves one
    // space and a memo fits on one line.
    return texto.replace(quebras, QStringLiteral(" "));
}

} // namespace

void gravaNaLinha(db::Field& campo, int linha, const QVariant& valor) {
    db::Query& q = campo.dataSet();
    // The row is made current first, since the write goes through the field, which names no row.
    if (q.recNo() != linha) q.moveTo(linha);
    const bool navegando = q.state() == db::DataSetState::Browse;
    if (navegando) q.edit();
    campo.setValue(valor);
    if (navegando) q.post();
}

bool ModeloDataSet::ehColunaMarca(int c) const {
    if (campoMarca.isEmpty()) return false;
    const db::Field* f = campo(c);
    return f && f->fieldName().compare(campoMarca, Qt::CaseInsensitive) == 0;
}

bool ModeloDataSet::marcada(int linha) const {
    // A mark the user set wins; otherwise the row's stored value in the mark field decides, read
    // without moving the query.
    if (const auto it = marcas_.constFind(linha); it != marcas_.cend()) return it.value();
    db::Query* q = ligada();
    const db::Field* f = q && !campoMarca.isEmpty() ? q->findField(campoMarca) : nullptr;
    if (!f || f->index() < 0 || linha < 0 || linha >= linhas_) return false;
    return valorUm(q->valueAt(linha, f->index()));
}

void ModeloDataSet::marca(int linha, bool marcar) {
    // Rows outside what the model knows are ignored, so no mark is kept for a row the view cannot
    // show.
    if (linha < 0 || linha >= linhas_) return;
    marcas_.insert(linha, marcar);
    for (int c = 0; c < columnCount(); ++c)
        if (ehColunaMarca(c))
            Q_EMIT dataChanged(index(linha, c), index(linha, c), {Qt::CheckStateRole});
}

void ModeloDataSet::esqueceMarcas() {
    // A reset is used rather than dataChanged, since any row's checkbox may go back to its stored
    // value.
    beginResetModel();
    marcas_.clear();
    endResetModel();
}

const ColunaMemo* ModeloDataSet::memoDaColuna(int c) const {
    if (memos.isEmpty()) return nullptr;
    const db::Field* f = campo(c);
    if (!f) return nullptr;
    // Keys of memos and marcados must be upper case, since the field name is upper-cased before
    // the lookup.
    const auto it = memos.constFind(f->fieldName().toUpper());
    return it == memos.cend() ? nullptr : &it.value();
}

const ColunaMarcado* ModeloDataSet::marcadoDaColuna(int c) const {
    if (marcados.isEmpty()) return nullptr;
    const db::Field* f = campo(c);
    if (!f) return nullptr;
    const auto it = marcados.constFind(f->fieldName().toUpper());
    return it == marcados.cend() ? nullptr : &it.value();
}

bool ModeloDataSet::marcadoNaLinha(int linha, int coluna) const {
    const ColunaMarcado* m = marcadoDaColuna(coluna);
    const db::Field* f = m ? campo(coluna) : nullptr;
    if (!f || linha < 0 || linha >= linhas_) return false;
    // Only the declared marcado value shows as checked; anything else, desmarcado included, shows
    // unchecked.
    return mesmoValor(ligada()->valueAt(linha, f->index()), m->marcado);
}

void ModeloDataSet::colunasAlteradas() {
    beginResetModel();
    endResetModel();
}

const ColunaGrid* ModeloDataSet::coluna(int c) const {
    if (colunas.isEmpty()) return nullptr;
    // c counts visible columns only: with declared columns A, hidden B and C, column 1 is C.
    int visiveis = -1;
    for (const ColunaGrid& col : colunas) {
        if (col.visivel && ++visiveis == c) return &col;
    }
    return nullptr;
}

db::Field* ModeloDataSet::campo(int c) const {
    db::Query* q = ligada();
    if (!q || !q->active()) return nullptr;
    // Without declared colunas, the query's visible fields are the columns in order. A declared
    // column whose field the query lacks yields nullptr.
    if (colunas.isEmpty()) {
        int visiveis = -1;
        for (int i = 0; i < q->fieldCount(); ++i)
            if (q->field(i).visible && ++visiveis == c) return &q->field(i);
        return nullptr;
    }
    const ColunaGrid* col = coluna(c);
    return col ? q->findField(col->campo) : nullptr;
}

int ModeloDataSet::colunaDoCampo(const QString& nome) const {
    for (int c = 0; c < columnCount(); ++c) {
        db::Field* f = campo(c);
        if (f && f->fieldName().compare(nome, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

int ModeloDataSet::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : linhas_;
}

int ModeloDataSet::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!colunas.isEmpty())
        return static_cast<int>(std::count_if(colunas.begin(), colunas.end(),
                                              [](const ColunaGrid& c) { return c.visivel; }));
    db::Query* q = ligada();
    if (!q || !q->active()) return 0;
    int n = 0;
    for (int i = 0; i < q->fieldCount(); ++i)
        n += q->field(i).visible ? 1 : 0;
    return n;
}

QVariant ModeloDataSet::data(const QModelIndex& index, int role) const {
    db::Field* f = campo(index.column());
    if (!f || index.row() >= linhas_) return {};
    // The mark column shows only its checkbox with no text; other roles fall through to the normal
    // value.
    if (ehColunaMarca(index.column())) {
        if (role == Qt::CheckStateRole) return marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole) return {};
    }
    if (marcadoDaColuna(index.column())) {
        const bool marcado = marcadoNaLinha(index.row(), index.column());
        if (role == Qt::CheckStateRole) return marcado ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return marcado ? QStringLiteral("Marcado") : QStringLiteral("Desmarcado");
        if (role == Qt::TextAlignmentRole && !coluna(index.column())) // words, even over a number
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Only the display text of a memo is flattened; the edit role below still gives the full text.
    if (role == Qt::DisplayRole && memoDaColuna(index.column()))
        return umaLinha(ligada()->valueAt(index.row(), f->index()).toString());
    switch (role) {
    case Qt::EditRole:
        return ligada()->valueAt(index.row(), f->index());
    case Qt::DisplayRole: {
        const QVariant v = ligada()->valueAt(index.row(), f->index());
        const ColunaGrid* col = coluna(index.column());
        // The column's format is lent to the field for this one conversion and then put back, so
        // the field keeps its own format elsewhere.
        if (col && !col->formato.isEmpty()) {
            const QString antes = f->displayFormat;
            f->displayFormat = col->formato;
            const QString texto = f->displayTextOf(v);
            f->displayFormat = antes;
            return texto;
        }
        return f->displayTextOf(v);
    }
    case Qt::TextAlignmentRole: {
        if (const ColunaGrid* col = coluna(index.column()))
            return QVariant::fromValue(col->alinhamento);
        // Without a declared column, integer and float fields align right and every other type
        // aligns left.
        const bool numero =
            f->dataType() == db::FieldType::Integer || f->dataType() == db::FieldType::Float;
        return QVariant::fromValue(numero ? Qt::AlignRight | Qt::AlignVCenter
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        EstiloLinha estilo;
        if (estiloLinha) estiloLinha(index.row(), estilo);
        if (role == Qt::BackgroundRole && estilo.fundo.isValid()) return estilo.fundo;
        // The row's own background wins over the alternate colour, which goes to zero-based
        // columns 1, 3, 5 and so on.
        if (role == Qt::BackgroundRole && corColunasAlternadas.isValid() && index.column() % 2 == 1)
            return corColunasAlternadas;
        if (role == Qt::ForegroundRole && estilo.texto.isValid()) return estilo.texto;
        if (role == Qt::FontRole && estilo.negrito) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant ModeloDataSet::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (const ColunaGrid* col = coluna(section); col && !col->titulo.isEmpty()) return col->titulo;
    db::Field* f = campo(section);
    if (!f) return {};
    return f->displayLabel.isEmpty() ? f->fieldName() : f->displayLabel;
}

Qt::ItemFlags ModeloDataSet::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || somenteLeitura) return f;
    if (ehColunaMarca(index.column())) return f | Qt::ItemIsUserCheckable;
    if (const ColunaMarcado* m = marcadoDaColuna(index.column()))
        return m->somenteLeitura ? f : f | Qt::ItemIsUserCheckable;
    const db::Field* campoDaCelula = campo(index.column());
    // A cell is editable only when aoEditar is set and its field's upper-case name is in
    // camposEditaveis.
    if (campoDaCelula && aoEditar && camposEditaveis.contains(campoDaCelula->fieldName().toUpper()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloDataSet::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || somenteLeitura) return false;
    if (role == Qt::CheckStateRole && ehColunaMarca(index.column())) {
        // The mark column never writes to the query; the state stays in marcas_.
        marca(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (const ColunaMarcado* m = marcadoDaColuna(index.column()); m && role == Qt::CheckStateRole) {
        if (m->somenteLeitura) return false;
        // Checked writes the declared marcado value and unchecked the desmarcado one; a failure
        // inside guard makes setData return false.
        const QVariant novo = value.toInt() == Qt::Checked ? m->marcado : m->desmarcado;
        db::Field* f = campo(index.column());
        return guard([&] { gravaNaLinha(*f, index.row(), novo); });
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    db::Field* f = campo(index.column());
    // aoEditar refuses by failing inside guard; the refusal is kept for edicaoRecusada and the
    // edit is reported as not taken.
    edicaoRecusada_ = !guard([&] { aoEditar(index.row(), *f, value); });
    return !edicaoRecusada_;
}

// A lost connection the user did not reconnect asks nothing more of the
// server: the view would ask again at every scroll.
bool ModeloDataSet::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && ligada() && ligada()->active() && ligada()->canFetchMore() &&
           !(ligada()->database() && ligada()->database()->connectionLost());
}

void ModeloDataSet::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !ligada()) return;
    guard([this] {
        // linhas_ grows by what the query's fetchMore reports, and the view is told only when rows
        // were added; a failure inside guard leaves linhas_ unchanged.
        const int antes = linhas_;
        const int depois = antes + ligada()->fetchMore();
        if (depois > antes) {
            beginInsertRows({}, antes, depois - 1);
            linhas_ = depois;
            endInsertRows();
        }
    });
}

} // namespace korva::ui
