/*
 * Shows a data source's query as a row-selecting table through a ModeloDataSet, and keeps the
 * grid's current row and the query's current record in step both ways. seguidor_ calls ligaQuery
 * whenever the source's query changes, which connects the query's signals. A grid row change moves
 * the query with moveTo, and sincronizando_ stops each side from echoing the other. Declared
 * ColunaGrid entries map to view columns by skipping invisible ones. Widths come from the
 * declaration, from larguraZero_ (hidden) or from measuring, and each measured width is cached per
 * field name in dimensionadas_. The grid also offers multiple selection, a mark column, memo and
 * check cells, row styles and a sort arrow read from the query's SQL text.
 */
#include "DBGrid.h"

#include "EditorMemo.h"
#include "Guard.h"
#include "Janela.h"
#include "ListaCompleta.h"
#include "Mensagens.h"
#include "OrdemConsulta.h"
#include "db/Errors.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyle>
#include <algorithm>

namespace korva::ui {

DBGrid::DBGrid(QWidget* parent, const QString& nome)
    : QTableView(parent), modelo_(new ModeloDataSet(this)),
      seguidor_(this, [this](db::Query*) { ligaQuery(); }) {
    setObjectName(nome);
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing or clicking never opens a cell editor on its own.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    // Rows are the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::tituloClicado);
    // After the window's handler: a sort that failed leaves the old arrow.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::mostraOrdem);
    // Every model reset measures the new fields' widths and refreshes the sort arrow.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &DBGrid::dimensionaColunas);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { linhaDoGridMudou(atual); });
}

// The model follows the source first: its rows are there when the grid moves.
void DBGrid::setDataSource(db::DataSource* fonte) {
    modelo_->setDataSource(fonte);
    seguidor_.setFonte(fonte);
}

void DBGrid::ligaQuery() {
    // Both a record move and a reload end in linhaDaQueryMudou. The direct call aligns the grid as
    // soon as it is bound.
    seguidor_.liga(&db::Query::currentChanged, this, &DBGrid::linhaDaQueryMudou);
    seguidor_.liga(&db::Query::rowsReset, this, &DBGrid::linhaDaQueryMudou);
    linhaDaQueryMudou();
}

void DBGrid::defineColunas(const QList<ColunaGrid>& colunas) {
    modelo_->colunas = colunas;
    // The width-0 marks hold declared indexes of the old list, so a new list drops them.
    larguraZero_.clear();
    colunasAlteradas();
}

void DBGrid::colunasAlteradas() {
    // Clearing the cache makes dimensionaColunas measure every field again.
    dimensionadas_.clear();
    modelo_->colunasAlteradas();
    aplicaLarguras();
}

// Widths and width-0 columns, again after every change of the columns shown.
void DBGrid::aplicaLarguras() {
    const QList<ColunaGrid>& colunas = modelo_->colunas;
    int c = 0;
    // Example: with A visible, B invisible and C visible, and larguraZero_ holding 2, view column
    // 1 (C) is hidden and B takes no view column. A declared width of 0 leaves the current width
    // alone.
    for (int declarada = 0; declarada < colunas.size(); ++declarada) {
        const ColunaGrid& col = colunas.at(declarada);
        if (!col.visivel) continue;
        setColumnHidden(c, larguraZero_.contains(declarada));
        if (col.largura > 0) setColumnWidth(c, col.largura);
        ++c;
    }
}

const ColunaGrid* DBGrid::colunaDeclarada(int coluna) const {
    // Counting starts at -1 and increments before comparing, so the first visible column matches
    // view column 0.
    int visiveis = -1;
    for (const ColunaGrid& col : modelo_->colunas)
        if (col.visivel && ++visiveis == coluna) return &col;
    return nullptr;
}

void DBGrid::dimensionaColunas() {
    const int colunas = modelo_->columnCount();
    for (int c = 0; c < colunas; ++c) {
        // A closed query (reopening) keeps the widths of the fields it had.
        const db::Field* campo = modelo_->campo(c);
        if (!campo) continue;
        const ColunaGrid* declarada = colunaDeclarada(c);
        // Columns with a declared width and hidden columns are never measured.
        if ((declarada && declarada->largura > 0) || isColumnHidden(c)) continue;
        // The same field in the same column is not measured again, so a reopened query keeps
        // widths the user may have dragged.
        if (dimensionadas_.value(c) == campo->fieldName()) continue;
        setColumnWidth(c, larguraDoCampo(c, *campo));
        dimensionadas_.insert(c, campo->fieldName());
    }
    // Cache entries for columns that no longer exist are dropped.
    for (auto it = dimensionadas_.begin(); it != dimensionadas_.end();)
        it = it.key() >= colunas ? dimensionadas_.erase(it) : std::next(it);
    mostraOrdem();
}

namespace {

constexpr int MaximoCaracteres = 40;

// Characters the field shows: its declared size for texts, dates as their
// format writes them.
int caracteresDoCampo(const db::Field& campo) {
    switch (campo.dataType()) {
    case db::FieldType::String:
        return campo.size();
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return 10;
    case db::FieldType::Date:
        // A sample date and date-time are formatted by the field itself, so the width follows its
        // display format.
        return static_cast<int>(campo.displayTextOf(QDate(2000, 12, 28)).size());
    case db::FieldType::DateTime:
        return static_cast<int>(
            campo.displayTextOf(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59))).size());
    default:
        return 0;
    }
}

} // namespace

// The field's characters widened to the rows read so far, never wider than
// MaximoCaracteres; the title, with room for the sort arrow, always fits.
int DBGrid::larguraDoCampo(int coluna, const db::Field& campo) const {
    // Only the first 100 rows are read, so a long query does not slow the measuring.
    constexpr int LinhasMedidas = 100;
    const QFontMetrics medida(font());
    int texto =
        std::min(caracteresDoCampo(campo), MaximoCaracteres) * medida.horizontalAdvance(u'0');
    const int linhas = std::min(modelo_->rowCount(), LinhasMedidas);
    for (int linha = 0; linha < linhas; ++linha)
        texto = std::max(
            texto, medida.horizontalAdvance(
                       modelo_->data(modelo_->index(linha, coluna), Qt::DisplayRole).toString()));
    const QString titulo = modelo_->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    return larguraComMargens(texto, titulo);
}

int DBGrid::larguraDeCampo(const db::Field& campo, const QString& titulo) const {
    const int digito = QFontMetrics(font()).horizontalAdvance(u'0');
    return larguraComMargens(std::min(caracteresDoCampo(campo), MaximoCaracteres) * digito, titulo);
}

int DBGrid::larguraComMargens(int texto, const QString& titulo) const {
    // The cell part is capped again here, so a long value read from the rows cannot exceed 40
    // digits. The title can still widen the column.
    texto = std::min(texto, MaximoCaracteres * QFontMetrics(font()).horizontalAdvance(u'0'));
    const int margemCelula =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const QHeaderView* titulos = horizontalHeader();
    const int margemTitulo = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos) +
                             style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, titulos) + 4;
    // The column gets whichever is wider: the cell text or the title.
    return std::max(texto + margemCelula,
                    titulos->fontMetrics().horizontalAdvance(titulo) + margemTitulo);
}

void DBGrid::mostraOrdem() {
    QHeaderView* titulos = horizontalHeader();
    const db::Query* q = query();
    // An inactive query, or SQL with no recognised order, hides the arrow.
    const auto ordem = q && q->active() ? ordemDaConsulta(q->statementText()) : std::nullopt;
    // Ordering by a field that no column shows also hides the arrow.
    const int coluna = ordem ? modelo_->colunaDoCampo(ordem->coluna) : -1;
    if (coluna < 0) {
        titulos->setSortIndicatorShown(false);
        return;
    }
    titulos->setSortIndicator(coluna,
                              ordem->decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
    titulos->setSortIndicatorShown(true);
}

void DBGrid::setCampoDaColuna(int declarada, const QString& campo, const QString& titulo) {
    // declarada indexes the declared list, invisible columns included, not the view's columns.
    ColunaGrid& col = modelo_->colunas[declarada];
    col.campo = campo;
    col.titulo = titulo;
    colunasAlteradas();
}

void DBGrid::setTituloDaColuna(int declarada, const QString& titulo) {
    modelo_->colunas[declarada].titulo = titulo;
    colunasAlteradas();
}

void DBGrid::setColunaVisivel(int declarada, bool visivel) {
    modelo_->colunas[declarada].visivel = visivel;
    colunasAlteradas();
}

void DBGrid::setLarguraDaColuna(int declarada, int largura) {
    // A width of 0 or less hides the column but keeps its declared width. A later positive width
    // replaces it and shows the column again.
    if (largura <= 0) {
        larguraZero_.insert(declarada);
    } else {
        larguraZero_.remove(declarada);
        modelo_->colunas[declarada].largura = largura;
    }
    aplicaLarguras();
}

void DBGrid::setLinhaInativa(std::function<bool(db::Query&, int)> inativa) {
    QPalette cores = palette();
    cores.setColor(QPalette::HighlightedText, QColor(Qt::white));
    setPalette(cores);
    // This replaces any row style set before.
    setEstiloLinha([this, inativa = std::move(inativa)](int linha, EstiloLinha& estilo) {
        db::Query* q = query();
        if (q && q->active() && inativa(*q, linha)) estilo.texto = QColor(Qt::red);
    });
}

void DBGrid::setColunasAlternadas(const QColor& cor) {
    modelo_->corColunasAlternadas = cor;
    viewport()->update();
}

void DBGrid::setEstiloLinha(std::function<void(int, EstiloLinha&)> estilo) {
    modelo_->estiloLinha = std::move(estilo);
    viewport()->update();
}

void DBGrid::setSelecaoMultipla(bool multipla) {
    setSelectionMode(multipla ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::linhasSelecionadas() const {
    QList<int> linhas;
    // selectedRows gives the rows that are fully selected. The list is sorted ascending whatever
    // order they were picked in.
    for (const QModelIndex& i : selectionModel()->selectedRows())
        linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

void DBGrid::selecionaTudo() {
    db::Query* q = query();
    if (!q || !q->active()) return;
    // Every row is fetched first. If that is refused, nothing is selected.
    if (!leListaCompleta(*q, window())) return;
    selectAll();
}

QAction* DBGrid::criaItemSelecionaTudo(const QString& texto) {
    auto* item = new QAction(texto, this);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(item);
    aoAcionar(item, [this] { selecionaTudo(); });
    return item;
}

bool DBGrid::exatamenteUmaSelecionada(const QString& mensagem, const QString& titulo) const {
    // No selection and several selections both show the message and return false.
    if (linhasSelecionadas().size() == 1) return true;
    mostraMensagem(mensagem, titulo, Icone::Informacao);
    return false;
}

QVariantList DBGrid::valoresSelecionados(const QString& campo) const {
    QVariantList valores;
    db::Query* q = query();
    if (!q || !q->active()) return valores;
    const int coluna = q->fieldByName(campo).index();
    for (int linha : linhasSelecionadas())
        valores << q->valueAt(linha, coluna);
    return valores;
}

void DBGrid::setColunaMarca(const QString& campo) {
    modelo_->campoMarca = campo;
    // Marks kept for the old mark field are dropped when the field changes.
    modelo_->esqueceMarcas();
    aplicaLarguras();
}

QList<int> DBGrid::linhasMarcadas() const {
    QList<int> linhas;
    // Rows not fetched yet carry their marks in their values.
    if (db::Query* q = query(); q && q->active() && !leListaCompleta(*q, window()))
        throw db::SilentAbort();
    for (int linha = 0; linha < modelo_->rowCount(); ++linha)
        if (modelo_->marcada(linha)) linhas << linha;
    return linhas;
}

void DBGrid::remarcaTodas(const std::function<bool(bool)>& novoValor) {
    db::Query* q = query();
    if (!q || !q->active() || modelo_->campoMarca.isEmpty()) return;
    if (!leListaCompleta(*q, window())) return;
    // The wait cursor and disabled repaints last for the whole loop. The scope guard turns
    // repaints back on even if marca throws.
    CursorEspera espera;
    setUpdatesEnabled(false);
    const auto reativa = qScopeGuard([this] { setUpdatesEnabled(true); });
    for (int linha = 0; linha < modelo_->rowCount(); ++linha)
        modelo_->marca(linha, novoValor(modelo_->marcada(linha)));
}

void DBGrid::marcaTodas() {
    remarcaTodas([](bool) { return true; });
}
void DBGrid::desmarcaTodas() {
    remarcaTodas([](bool) { return false; });
}
void DBGrid::inverteMarcas() {
    remarcaTodas([](bool marcada) { return !marcada; });
}

void DBGrid::setColunaMemo(const QString& campo, bool somenteLeitura) {
    // Memo columns are keyed by the upper-cased field name.
    modelo_->memos.insert(campo.toUpper(), ColunaMemo{somenteLeitura});
    viewport()->update();
}

bool DBGrid::editaMemoAtual() {
    const QModelIndex atual = currentIndex();
    const ColunaMemo* memo = atual.isValid() ? modelo_->memoDaColuna(atual.column()) : nullptr;
    db::Field* campo = memo ? modelo_->campo(atual.column()) : nullptr;
    if (!campo) return false;
    // A read-only grid makes every memo read-only, whatever the column says.
    const bool somenteLeitura = readOnly_ || memo->somenteLeitura;
    const QString titulo =
        modelo_->headerData(atual.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    const QString texto = query()->valueAt(atual.row(), campo->index()).toString();
    const auto novo = editaMemo(this, titulo, texto, somenteLeitura);
    // The modal run may have closed or reopened the query meanwhile.
    campo = modelo_->campo(atual.column());
    // The row is checked again, since a reopened query may hold fewer rows.
    if (novo && campo && atual.row() < modelo_->rowCount())
        gravaNaLinha(*campo, atual.row(), *novo);
    // true means a memo cell was handled, even when the editor was cancelled.
    return true;
}

void DBGrid::setColunaMarcado(const QString& campo, const QVariant& marcado,
                              const QVariant& desmarcado, bool somenteLeitura) {
    // Check columns are keyed by the upper-cased field name, like memo columns.
    modelo_->marcados.insert(campo.toUpper(), ColunaMarcado{marcado, desmarcado, somenteLeitura});
    viewport()->update();
}

void DBGrid::linhaDaQueryMudou() {
    db::Query* q = query();
    if (!q || sincronizando_) return;
    const int linha = q->recNo();
    // A record the model has not fetched yet leaves the grid where it is.
    if (linha < 0 || linha >= modelo_->rowCount()) return;
    sincronizando_ = true;
    // The current column is kept, or column 0 when none is current.
    const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(modelo_->index(linha, coluna));
    sincronizando_ = false;
}

void DBGrid::linhaDoGridMudou(const QModelIndex& atual) {
    db::Query* q = query();
    // Changes caused by the model removing rows never move the query.
    if (!q || sincronizando_ || modelo_->removendoLinhas() || !atual.isValid() || !q->active())
        return;
    // Re-selecting the query's own row moves nothing.
    if (atual.row() == q->recNo()) return;
    sincronizando_ = true;
    const bool ok = guard([&] { q->moveTo(atual.row()); });
    sincronizando_ = false;
    if (!ok) linhaDaQueryMudou(); // a refused move keeps the query's row
}

void DBGrid::proximaColuna() {
    const int colunas = modelo_->columnCount();
    if (colunas == 0) return;
    const QModelIndex atual = currentIndex();
    // The move wraps from the last column back to column 0.
    const int proxima = atual.isValid() ? (atual.column() + 1) % colunas : 0;
    setCurrentIndex(modelo_->index(atual.isValid() ? atual.row() : 0, proxima));
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    const bool tecla =
        e->key() == Qt::Key_F2 || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The keypad modifier is ignored, so Enter on the keypad also opens a memo.
    const bool semModificador = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (tecla && semModificador && currentIndex().isValid() &&
        modelo_->memoDaColuna(currentIndex().column())) {
        e->accept();
        guard([this] { editaMemoAtual(); });
        return;
    }
    QTableView::keyPressEvent(e);
}

bool DBGrid::celulasEditaveis() const {
    if (readOnly_) return false;
    // Cells count as editable when there is a mark column, an edit handler with editable fields,
    // or any writable check column.
    if (!modelo_->campoMarca.isEmpty() ||
        (modelo_->aoEditar && !modelo_->camposEditaveis.isEmpty()))
        return true;
    return std::any_of(modelo_->marcados.cbegin(), modelo_->marcados.cend(),
                       [](const ColunaMarcado& m) { return !m.somenteLeitura; });
}

bool DBGrid::focusNextPrevChild(bool next) {
    if (celulasEditaveis()) return QTableView::focusNextPrevChild(next);
    return QWidget::focusNextPrevChild(next); // Tab leaves the grid
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click on a memo cell shows its text instead of what the
    // window does on a double click.
    const QModelIndex onde = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && onde.isValid() && modelo_->memoDaColuna(onde.column())) {
        e->accept();
        setCurrentIndex(onde);
        guard([this] { editaMemoAtual(); });
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    // duploClique is emitted only for double clicks that did not open a memo, after the base has
    // handled them.
    Q_EMIT duploClique();
}

bool DBGrid::confirmaCelula() {
    // With no editor open, there is nothing to commit and the cell counts as confirmed.
    if (state() != QAbstractItemView::EditingState) return true;
    // The open editor is the viewport's child that holds the focus.
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor) return true;
    commitData(editor);
    // When the model refuses the value, the editor stays open and false is returned.
    if (modelo_->edicaoRecusada()) return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

} // namespace korva::ui
