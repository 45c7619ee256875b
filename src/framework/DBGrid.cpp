#include "DBGrid.h"

#include "EditorMemo.h"
#include "Guard.h"
#include "Janela.h"
#include "ListaCompleta.h"
#include "Mensagens.h"
#include "OrdemConsulta.h"
#include "db/Errors.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <algorithm>

namespace korva::ui {

ModeloDataSet::ModeloDataSet(QObject* parent) : QAbstractTableModel(parent) {}

db::Query* ModeloDataSet::query() const { return fonte_ ? fonte_->dataSet() : nullptr; }

void ModeloDataSet::setDataSource(db::DataSource* fonte) {
    if (fonte_) disconnect(fonte_, nullptr, this, nullptr);
    fonte_ = fonte;
    if (fonte_) connect(fonte_, &db::DataSource::dataSetChanged, this, &ModeloDataSet::ligaQuery);
    ligaQuery();
}

void ModeloDataSet::ligaQuery() {
    beginResetModel();
    for (const auto& c : conexoes_) disconnect(c);
    conexoes_.clear();
    ligada_ = query();
    if (db::Query* q = ligada_) {
        conexoes_ << connect(q, &db::Query::rowsReset, this, [this] {
            beginResetModel();
            marcas_.clear();
            linhas_ = ligada_ ? ligada_->fetchedCount() : 0;
            endResetModel();
        });
        conexoes_ << connect(q, &db::Query::rowsInserted, this, [this](int first, int last) {
            // Rows fetched while the model itself asked arrive inside fetchMore.
            if (ligada_->fetchedCount() == linhas_) return;
            deslocaMarcas(first, last - first + 1);
            beginInsertRows({}, first, last);
            linhas_ = ligada_->fetchedCount();
            endInsertRows();
        });
        conexoes_ << connect(q, &db::Query::rowsRemoved, this, [this](int first, int last) {
            for (int r = first; r <= last; ++r) marcas_.remove(r);
            deslocaMarcas(last + 1, -(last - first + 1));
            const QScopedValueRollback removendo(removendo_, true);
            beginRemoveRows({}, first, last);
            linhas_ = ligada_->fetchedCount();
            endRemoveRows();
        });
        conexoes_ << connect(q, &db::Query::rowChanged, this, [this](int row) {
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    marcas_.clear();
    linhas_ = ligada_ ? ligada_->fetchedCount() : 0;
    endResetModel();
}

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
    if (n1 && n2) return a == b;
    return valor.toString().trimmed().compare(declarado.toString().trimmed(), Qt::CaseInsensitive) == 0;
}

// A change the user makes in a cell goes through the dataset: a browsed row is
// put in edit and posted after (a cached change; the window's save writes it),
// a row already in edit stays so for the window to post.
void gravaNaLinha(db::Field& campo, int linha, const QVariant& valor) {
    db::Query& q = campo.dataSet();
    if (q.recNo() != linha) q.moveTo(linha);
    const bool navegando = q.state() == db::DataSetState::Browse;
    if (navegando) q.edit();
    campo.setValue(valor);
    if (navegando) q.post();
}

QString umaLinha(QString texto) {
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n\\t]+"));
    return texto.replace(quebras, QStringLiteral(" "));
}

} // namespace

bool ModeloDataSet::ehColunaMarca(int c) const {
    if (campoMarca.isEmpty()) return false;
    const db::Field* f = campo(c);
    return f && f->fieldName().compare(campoMarca, Qt::CaseInsensitive) == 0;
}

bool ModeloDataSet::marcada(int linha) const {
    if (const auto it = marcas_.constFind(linha); it != marcas_.cend()) return it.value();
    db::Query* q = ligada_;
    const db::Field* f = q && !campoMarca.isEmpty() ? q->findField(campoMarca) : nullptr;
    if (!f || f->index() < 0 || linha < 0 || linha >= linhas_) return false;
    return valorUm(q->valueAt(linha, f->index()));
}

void ModeloDataSet::marca(int linha, bool marcar) {
    if (linha < 0 || linha >= linhas_) return;
    marcas_.insert(linha, marcar);
    for (int c = 0; c < columnCount(); ++c)
        if (ehColunaMarca(c)) Q_EMIT dataChanged(index(linha, c), index(linha, c), {Qt::CheckStateRole});
}

void ModeloDataSet::esqueceMarcas() {
    beginResetModel();
    marcas_.clear();
    endResetModel();
}

const ColunaMemo* ModeloDataSet::memoDaColuna(int c) const {
    if (memos.isEmpty()) return nullptr;
    const db::Field* f = campo(c);
    if (!f) return nullptr;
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
    return mesmoValor(ligada_->valueAt(linha, f->index()), m->marcado);
}

void ModeloDataSet::colunasAlteradas() {
    beginResetModel();
    endResetModel();
}

const ColunaGrid* ModeloDataSet::coluna(int c) const {
    if (colunas.isEmpty()) return nullptr;
    int visiveis = -1;
    for (const ColunaGrid& col : colunas) {
        if (col.visivel && ++visiveis == c) return &col;
    }
    return nullptr;
}

db::Field* ModeloDataSet::campo(int c) const {
    db::Query* q = ligada_;
    if (!q || !q->active()) return nullptr;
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

int ModeloDataSet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : linhas_; }

int ModeloDataSet::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!colunas.isEmpty())
        return static_cast<int>(std::count_if(colunas.begin(), colunas.end(), [](const ColunaGrid& c) { return c.visivel; }));
    db::Query* q = ligada_;
    if (!q || !q->active()) return 0;
    int n = 0;
    for (int i = 0; i < q->fieldCount(); ++i) n += q->field(i).visible ? 1 : 0;
    return n;
}

QVariant ModeloDataSet::data(const QModelIndex& index, int role) const {
    db::Field* f = campo(index.column());
    if (!f || index.row() >= linhas_) return {};
    if (ehColunaMarca(index.column())) {
        if (role == Qt::CheckStateRole) return marcada(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole) return {};
    }
    if (marcadoDaColuna(index.column())) {
        const bool marcado = marcadoNaLinha(index.row(), index.column());
        if (role == Qt::CheckStateRole) return marcado ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole) return marcado ? QStringLiteral("Marcado") : QStringLiteral("Desmarcado");
        if (role == Qt::TextAlignmentRole && !coluna(index.column())) // words, even over a number
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::DisplayRole && memoDaColuna(index.column()))
        return umaLinha(ligada_->valueAt(index.row(), f->index()).toString());
    switch (role) {
    case Qt::EditRole:
        return ligada_->valueAt(index.row(), f->index());
    case Qt::DisplayRole: {
        const QVariant v = ligada_->valueAt(index.row(), f->index());
        const ColunaGrid* col = coluna(index.column());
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
        if (const ColunaGrid* col = coluna(index.column())) return QVariant::fromValue(col->alinhamento);
        const bool numero = f->dataType() == db::FieldType::Integer || f->dataType() == db::FieldType::Float;
        return QVariant::fromValue(numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        EstiloLinha estilo;
        if (estiloLinha) estiloLinha(index.row(), estilo);
        if (role == Qt::BackgroundRole && estilo.fundo.isValid()) return estilo.fundo;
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
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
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
    if (campoDaCelula && aoEditar && camposEditaveis.contains(campoDaCelula->fieldName().toUpper()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloDataSet::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || somenteLeitura) return false;
    if (role == Qt::CheckStateRole && ehColunaMarca(index.column())) {
        marca(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (const ColunaMarcado* m = marcadoDaColuna(index.column()); m && role == Qt::CheckStateRole) {
        if (m->somenteLeitura) return false;
        const QVariant novo = value.toInt() == Qt::Checked ? m->marcado : m->desmarcado;
        db::Field* f = campo(index.column());
        return guard([&] { gravaNaLinha(*f, index.row(), novo); });
    }
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    db::Field* f = campo(index.column());
    return guard([&] { aoEditar(index.row(), *f, value); });
}

bool ModeloDataSet::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && ligada_ && ligada_->active() && ligada_->canFetchMore();
}

void ModeloDataSet::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !ligada_) return;
    guard([this] {
        const int antes = linhas_;
        const int depois = antes + ligada_->fetchMore();
        if (depois > antes) {
            beginInsertRows({}, antes, depois - 1);
            linhas_ = depois;
            endInsertRows();
        }
    });
}

DBGrid::DBGrid(QWidget* parent, const QString& nome) : QTableView(parent), modelo_(new ModeloDataSet(this)) {
    setObjectName(nome);
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::tituloClicado);
    // After the window's handler: a sort that failed leaves the old arrow.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::mostraOrdem);
    connect(modelo_, &QAbstractItemModel::modelReset, this, &DBGrid::dimensionaColunas);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { linhaDoGridMudou(atual); });
}

void DBGrid::setDataSource(db::DataSource* fonte) {
    fonte_ = fonte;
    modelo_->setDataSource(fonte);
    disconnect(conexaoAtual_);
    auto liga = [this] {
        disconnect(conexaoAtual_);
        if (db::Query* q = query()) {
            conexaoAtual_ = connect(q, &db::Query::currentChanged, this, &DBGrid::linhaDaQueryMudou);
            connect(q, &db::Query::rowsReset, this, &DBGrid::linhaDaQueryMudou, Qt::UniqueConnection);
        }
        linhaDaQueryMudou();
    };
    if (fonte) connect(fonte, &db::DataSource::dataSetChanged, this, liga);
    liga();
}

void DBGrid::defineColunas(const QList<ColunaGrid>& colunas) {
    modelo_->colunas = colunas;
    larguraZero_.clear();
    colunasAlteradas();
}

void DBGrid::colunasAlteradas() {
    dimensionadas_.clear();
    modelo_->colunasAlteradas();
    aplicaLarguras();
}

// Widths and width-0 columns, again after every change of the columns shown.
void DBGrid::aplicaLarguras() {
    const QList<ColunaGrid>& colunas = modelo_->colunas;
    int c = 0;
    for (int declarada = 0; declarada < colunas.size(); ++declarada) {
        const ColunaGrid& col = colunas.at(declarada);
        if (!col.visivel) continue;
        setColumnHidden(c, larguraZero_.contains(declarada));
        if (col.largura > 0) setColumnWidth(c, col.largura);
        ++c;
    }
}

const ColunaGrid* DBGrid::colunaDeclarada(int coluna) const {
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
        if ((declarada && declarada->largura > 0) || isColumnHidden(c)) continue;
        if (dimensionadas_.value(c) == campo->fieldName()) continue;
        setColumnWidth(c, larguraDoCampo(c, *campo));
        dimensionadas_.insert(c, campo->fieldName());
    }
    for (auto it = dimensionadas_.begin(); it != dimensionadas_.end();)
        it = it.key() >= colunas ? dimensionadas_.erase(it) : std::next(it);
    mostraOrdem();
}

// Characters the field shows (its declared size for texts; dates as their
// format writes them), widened to the rows read so far, never wider than
// MaximoCaracteres; the title, with room for the sort arrow, always fits.
int DBGrid::larguraDoCampo(int coluna, const db::Field& campo) const {
    constexpr int MaximoCaracteres = 40;
    constexpr int LinhasMedidas = 100;
    const QFontMetrics medida(font());
    const int digito = medida.horizontalAdvance(u'0');
    int caracteres = 0;
    switch (campo.dataType()) {
    case db::FieldType::String:
        caracteres = campo.size();
        break;
    case db::FieldType::Integer:
    case db::FieldType::Float:
        caracteres = 10;
        break;
    case db::FieldType::Date:
        caracteres = static_cast<int>(campo.displayTextOf(QDate(2000, 12, 28)).size());
        break;
    case db::FieldType::DateTime:
        caracteres = static_cast<int>(
            campo.displayTextOf(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59))).size());
        break;
    default:
        break;
    }
    int texto = std::min(caracteres, MaximoCaracteres) * digito;
    const int linhas = std::min(modelo_->rowCount(), LinhasMedidas);
    for (int linha = 0; linha < linhas; ++linha)
        texto = std::max(
            texto, medida.horizontalAdvance(
                       modelo_->data(modelo_->index(linha, coluna), Qt::DisplayRole).toString()));
    texto = std::min(texto, MaximoCaracteres * digito);
    const int margemCelula =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;

    const QHeaderView* titulos = horizontalHeader();
    const QString titulo = modelo_->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margemTitulo = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos) +
                             style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, titulos) + 4;
    return std::max(texto + margemCelula,
                    titulos->fontMetrics().horizontalAdvance(titulo) + margemTitulo);
}

void DBGrid::mostraOrdem() {
    QHeaderView* titulos = horizontalHeader();
    const db::Query* q = query();
    const auto ordem = q && q->active() ? ordemDaConsulta(q->statementText()) : std::nullopt;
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
    setSelectionMode(multipla ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::linhasSelecionadas() const {
    QList<int> linhas;
    for (const QModelIndex& i : selectionModel()->selectedRows()) linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

void DBGrid::selecionaTudo() {
    db::Query* q = query();
    if (!q || !q->active()) return;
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
    if (linhasSelecionadas().size() == 1) return true;
    mostraMensagem(mensagem, titulo, Icone::Informacao);
    return false;
}

QVariantList DBGrid::valoresSelecionados(const QString& campo) const {
    QVariantList valores;
    db::Query* q = query();
    if (!q || !q->active()) return valores;
    const int coluna = q->fieldByName(campo).index();
    for (int linha : linhasSelecionadas()) valores << q->valueAt(linha, coluna);
    return valores;
}

void DBGrid::setColunaMarca(const QString& campo) {
    modelo_->campoMarca = campo;
    modelo_->esqueceMarcas();
    aplicaLarguras();
}

QList<int> DBGrid::linhasMarcadas() const {
    QList<int> linhas;
    // Rows not fetched yet carry their marks in their values.
    if (db::Query* q = query(); q && q->active() && !leListaCompleta(*q, window())) throw db::SilentAbort();
    for (int linha = 0; linha < modelo_->rowCount(); ++linha)
        if (modelo_->marcada(linha)) linhas << linha;
    return linhas;
}

void DBGrid::remarcaTodas(const std::function<bool(bool)>& novoValor) {
    db::Query* q = query();
    if (!q || !q->active() || modelo_->campoMarca.isEmpty()) return;
    if (!leListaCompleta(*q, window())) return;
    CursorEspera espera;
    setUpdatesEnabled(false);
    const auto reativa = qScopeGuard([this] { setUpdatesEnabled(true); });
    for (int linha = 0; linha < modelo_->rowCount(); ++linha)
        modelo_->marca(linha, novoValor(modelo_->marcada(linha)));
}

void DBGrid::marcaTodas() { remarcaTodas([](bool) { return true; }); }
void DBGrid::desmarcaTodas() { remarcaTodas([](bool) { return false; }); }
void DBGrid::inverteMarcas() { remarcaTodas([](bool marcada) { return !marcada; }); }

void DBGrid::setColunaMemo(const QString& campo, bool somenteLeitura) {
    modelo_->memos.insert(campo.toUpper(), ColunaMemo{somenteLeitura});
    viewport()->update();
}

bool DBGrid::editaMemoAtual() {
    const QModelIndex atual = currentIndex();
    const ColunaMemo* memo = atual.isValid() ? modelo_->memoDaColuna(atual.column()) : nullptr;
    db::Field* campo = memo ? modelo_->campo(atual.column()) : nullptr;
    if (!campo) return false;
    const bool somenteLeitura = readOnly_ || memo->somenteLeitura;
    const QString titulo = modelo_->headerData(atual.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    const QString texto = query()->valueAt(atual.row(), campo->index()).toString();
    const auto novo = editaMemo(this, titulo, texto, somenteLeitura);
    // The modal run may have closed or reopened the query meanwhile.
    campo = modelo_->campo(atual.column());
    if (novo && campo && atual.row() < modelo_->rowCount()) gravaNaLinha(*campo, atual.row(), *novo);
    return true;
}

void DBGrid::setColunaMarcado(const QString& campo, const QVariant& marcado, const QVariant& desmarcado,
                              bool somenteLeitura) {
    modelo_->marcados.insert(campo.toUpper(), ColunaMarcado{marcado, desmarcado, somenteLeitura});
    viewport()->update();
}

void DBGrid::linhaDaQueryMudou() {
    db::Query* q = query();
    if (!q || sincronizando_) return;
    const int linha = q->recNo();
    if (linha < 0 || linha >= modelo_->rowCount()) return;
    sincronizando_ = true;
    const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(modelo_->index(linha, coluna));
    sincronizando_ = false;
}

void DBGrid::linhaDoGridMudou(const QModelIndex& atual) {
    db::Query* q = query();
    if (!q || sincronizando_ || modelo_->removendoLinhas() || !atual.isValid() || !q->active()) return;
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
    const int proxima = atual.isValid() ? (atual.column() + 1) % colunas : 0;
    setCurrentIndex(modelo_->index(atual.isValid() ? atual.row() : 0, proxima));
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    const bool tecla = e->key() == Qt::Key_F2 || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool semModificador = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (tecla && semModificador && currentIndex().isValid() && modelo_->memoDaColuna(currentIndex().column())) {
        e->accept();
        guard([this] { editaMemoAtual(); });
        return;
    }
    QTableView::keyPressEvent(e);
}

bool DBGrid::celulasEditaveis() const {
    if (readOnly_) return false;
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
    Q_EMIT duploClique();
}

} // namespace korva::ui
