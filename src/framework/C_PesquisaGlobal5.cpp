/*
 * Two lookup dialogs built on JanelaPesquisaColuna. The first sets the statement with an optional
 * ORDER BY, hides any ROWID field, drops ROWID from the column list and confirms at once when a
 * search leaves exactly one row. The report variant wraps the caller's statement in an outer
 * SELECT with marker lines and an initial active filter. It paints rows whose flag is not 1 in
 * red. With multiple selection it keeps marks in the SEL column, edited only in the query's rows.
 * Both Open methods close and set up the query, open it, prepare the panel, set focus and run the
 * dialog, while a scope guard saves the panel and closes the query on every way out, exceptions
 * included.
 */
#include "C_PesquisaGlobal5.h"

#include "Guard.h"
#include "Janela.h"
#include "ListaCompleta.h"
#include "db/Errors.h"
#include "db/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

namespace {

// Case-insensitive, so rowid or RowId match too; used both for the combo's column list and for the
// query's fields.
bool ehRowid(const QString& nome) {
    return nome.compare(u"ROWID", Qt::CaseInsensitive) == 0;
}

// A flag as the suite stores it: the number 1 (or a true boolean).
bool valorUm(const QVariant& v) {
    // A boolean is taken as it is; any other value counts only when its trimmed text is exactly 1,
    // so text such as "true" or "2", and a null, all count as unmarked.
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return v.toString().trimmed() == u"1";
}

// The SEL column drawn as a check box.
class DelegadoMarca : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        QStyleOptionViewItem fundo = opcao;
        initStyleOption(&fundo, indice);
        // The stored text (the 1 or 0) is cleared so only the cell's background, selection and
        // focus are drawn under the box.
        fundo.text.clear();
        const QWidget* grade = opcao.widget;
        // Falls back to the application style when the option carries no widget.
        QStyle* estilo = grade ? grade->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, pintor, grade);

        QStyleOptionButton marca;
        marca.state =
            QStyle::State_Enabled | (valorUm(indice.data()) ? QStyle::State_On : QStyle::State_Off);
        const QRect caixa = estilo->subElementRect(QStyle::SE_CheckBoxIndicator, &marca, grade);
        // Only the indicator's size is kept and it is recentred on the cell, e.g. a 13x13
        // indicator with its centre at (6,6) in a cell centred at (50,10) gets its top-left at
        // (44,4).
        marca.rect = QRect(opcao.rect.center() - caixa.center(), caixa.size());
        estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &marca, pintor, grade);
    }
};

} // namespace

// ---- fifth generation ------------------------------------------------------------

TF_PesquisaGlobal5::TF_PesquisaGlobal5(db::Database& database, QWidget* parent)
    : JanelaPesquisaColuna(database, parent,
                           {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                            QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                            QStringLiteral("<>")},
                           "B_Localiza", QStringLiteral("&Localizar")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    B_Localiza = botaoPesquisa();
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    Localizar1 = criaItem(Word_Search, PopupMenu2, "Localizar1", QStringLiteral("Localizar"),
                          QKeySequence(Qt::Key_Return));
    // Return and the keypad Enter both search; WidgetShortcut keeps these keys from firing while
    // focus is on other widgets such as the grid.
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    aoAcionar(Localizar1, [this] { B_LocalizaClick(); });
    // Installed once; every later open of the query, including the reopen after a search, runs the
    // virtual depoisDeAbrir, so the report class's override applies too.
    Query->afterOpen = [this](db::Query&) { depoisDeAbrir(); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    // Closed before the SQL lines are replaced, since the statement of an open query is being
    // changed.
    Query->close();
    QStringList linhas = instrucaoComMarcadores(SQL);
    // Only a non-blank OrderField adds ORDER BY, trimmed and quoted as an identifier, e.g. " NOME
    // " sorts by the quoted NOME.
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + db::quoteIdentifier(OrderField.trimmed());
    Query->sql() = linhas;
    restauraPainel(SQL);
    // Runs on every return and when open or executa throws, so the panel state is saved and the
    // query closed even on cancel.
    const auto fecha = qScopeGuard([this] {
        guardaPainel();
        fechaConsulta();
    });
    Query->open();
    preparaPainel(Style, DefaultField, DefaultOperator);
    // Tag is 1 only for the word-search style; FormShow reads it right after.
    Tag = Style == pgWordSearch ? 1 : 0;
    FormShow();
    // A cancelled dialog returns a null QVariant, which callers treat as cancel.
    if (!executa()) return {};
    // Evaluated before the scope guard closes the query, so the value is still readable.
    return valorDaColuna(ResultField);
}

void TF_PesquisaGlobal5::FormShow() {
    // With the search panel in use the old text is selected so a newly typed word replaces it;
    // otherwise the grid takes focus.
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// The column is chosen by its position before ROWID leaves the list.
void TF_PesquisaGlobal5::colunasPreenchidas() {
    // Walks from the end so a removal does not shift the indexes still to be visited; every ROWID
    // entry goes, not just the first.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ehRowid(ComboBox1->itemText(i))) ComboBox1->removeItem(i);
}

void TF_PesquisaGlobal5::depoisDaPesquisa() {
    // Only a single row with nothing left to fetch confirms at once; one fetched row with more
    // pending may hide further matches, so it waits. Zero rows does nothing.
    if (Query->fetchedCount() == 1 && !Query->canFetchMore())
        B_OK->click();
    else if (Query->fetchedCount() > 1)
        Query->first();
}

void TF_PesquisaGlobal5::depoisDeAbrir() {
    bool mudou = false;
    for (int i = 0; i < Query->fieldCount(); ++i) {
        db::Field& f = Query->field(i);
        // A ROWID field that is already hidden does not count as a change.
        if (ehRowid(f.fieldName()) && f.visible) {
            f.visible = false;
            mudou = true;
        }
    }
    // The grid refreshes its columns only when a field was hidden, so opens with nothing to hide
    // leave it untouched.
    if (!mudou) return;
    DBGrid1->colunasAlteradas();
    // Only a non-negative recNo is turned into a grid index, column 0 of that row.
    if (Query->recNo() >= 0) DBGrid1->setCurrentIndex(DBGrid1->modelo()->index(Query->recNo(), 0));
}

// ---- parameterised lookup --------------------------------------------------------

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent)
    : TF_PesquisaGlobal5(database, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));

    PanelSelecao = new QWidget(this);
    PanelSelecao->setObjectName(QStringLiteral("PanelSelecao"));
    auto* linha = new QHBoxLayout(PanelSelecao);
    linha->setContentsMargins(6, 2, 6, 4);
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, PanelSelecao);
        b->setObjectName(QString::fromLatin1(nome));
        // autoDefault off so Enter in the dialog does not press these buttons.
        b->setAutoDefault(false);
        linha->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao("b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    linha->addStretch();
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), PanelSelecao);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    // Both boxes start checked, which condicaoAtivo treats as no filter.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), PanelSelecao);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setChecked(true);
    linha->addWidget(chkAtivos);
    linha->addWidget(chkInativos);
    layout()->addWidget(PanelSelecao);

    aoClicar(b_SelecionarTodos, [this] { b_SelecionarTodosClick(); });
    aoClicar(b_DesmarcarTodos, [this] { b_DesmarcarTodosClick(); });
    aoClicar(b_InverterSelecao, [this] { b_InverterSelecaoClick(); });
    aoClicar(chkAtivos, [this] { chkAtivosClick(); });
    // Both boxes share one handler because only their combination matters to condicaoAtivo.
    aoClicar(chkInativos, [this] { chkAtivosClick(); });

    // Created once and parented to the grid; depoisDeAbrir attaches it to whichever column holds
    // SEL after each open.
    delegadoMarca_ = new DelegadoMarca(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // A single click toggles a mark only in the SEL column and only with multiple selection;
        // other clicks just move the current row.
        if (multipla_ && i.isValid() && i.column() == colunaSel_)
            guard([&] { inverteMarca(i.row()); });
    });

    QPalette cores = DBGrid1->palette();
    cores.setColor(QPalette::Highlight, QColor(Qt::darkBlue));
    cores.setColor(QPalette::HighlightedText, QColor(Qt::white));
    DBGrid1->setPalette(cores);
    // Called per row: with an active column, a row whose flag is not 1 gets red text, e.g. ATIVO =
    // 0 or null; no active column or a missing field leaves the style alone.
    DBGrid1->setEstiloLinha([this](int linha, EstiloLinha& estilo) {
        if (campoAtivo_.isEmpty()) return;
        const db::Field* f = Query->findField(campoAtivo_);
        if (f && f->index() >= 0 && !valorUm(Query->valueAt(linha, f->index())))
            estilo.texto = QColor(Qt::red);
    });
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    const TParametrosPesquisa& p = Parametros;
    campoAtivo_ = p.nomeCampoAtivo.trimmed();
    // An explicit name wins; otherwise a substring test on the statement picks ATIVO, so any
    // occurrence of those letters turns the filter on.
    if (campoAtivo_.isEmpty() && p.Sql.contains(u"ATIVO", Qt::CaseInsensitive))
        campoAtivo_ = QStringLiteral("ATIVO");
    multipla_ = p.utilizaMultiplasSelecao;

    Query->close();
    // The caller's statement becomes the subquery T so later conditions and ordering apply to its
    // result columns; the marker lines sit around the initial filter.
    QStringList linhas{QStringLiteral("SELECT T.*  FROM (") + p.Sql + QStringLiteral(") T "),
                       QString::fromLatin1(MarcadorWhere)};
    // WHERE 1 = 1 lets the filter's leading AND follow, e.g. only Ativos checked gives WHERE 1 = 1
    // AND ATIVO = 1 .
    if (!condicaoAtivo().isEmpty()) linhas << QStringLiteral("WHERE 1 = 1 ") + condicaoAtivo();
    linhas << QString::fromLatin1(MarcadorOrderBy);
    Query->sql() = linhas;
    // Receives the caller's own statement, not the wrapped text.
    restauraPainel(p.Sql);
    const auto fecha = qScopeGuard([this] {
        guardaPainel();
        fechaConsulta();
    });
    Query->open();
    // toInt turns a null or non-numeric parameter into 0.
    preparaPainel(p.Style, p.DefaultField.toInt(), p.DefaultOperator.toInt());
    Tag = p.Style == pgWordSearch ? 1 : 0;
    b_SelecionarTodos->setVisible(multipla_);
    b_DesmarcarTodos->setVisible(multipla_);
    b_InverterSelecao->setVisible(multipla_);
    chkAtivos->setVisible(!campoAtivo_.isEmpty());
    chkInativos->setVisible(!campoAtivo_.isEmpty());
    // The panel shows when either the mark buttons or the active boxes are in use.
    PanelSelecao->setVisible(multipla_ || !campoAtivo_.isEmpty());
    FormShow();
    if (!executa()) return std::nullopt;
    // resultado can throw; the scope guard still saves the panel and closes the query.
    return resultado(p.ResultField.toInt());
}

QString TF_PesquisaGlobal5Report::condicaoAtivo() const {
    // Empty without an active column or when both boxes agree, so both unchecked shows every row,
    // the same as both checked.
    if (campoAtivo_.isEmpty() || chkAtivos->isChecked() == chkInativos->isChecked()) return {};
    // The column name goes in unquoted; Ativos checked gives " AND ATIVO = 1 ", Inativos only
    // gives " = 0 ".
    return QStringLiteral(" AND ") + campoAtivo_ +
           (chkAtivos->isChecked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

// Without a typed value the search keeps every row (and only the active filter).
QString TF_PesquisaGlobal5Report::condicaoPesquisa() const {
    const bool semValor = Panel1->isHidden() || Word_Search->text().trimmed().isEmpty();
    // The active filter is appended whether or not a typed value takes part.
    return (semValor ? QStringLiteral("WHERE 1 = 1 ") : TF_PesquisaGlobal5::condicaoPesquisa()) +
           condicaoAtivo();
}

void TF_PesquisaGlobal5Report::chkAtivosClick() {
    // Reruns the search only on an open query, so toggling before Open changes just the boxes.
    if (Query->active()) pesquisa();
}

void TF_PesquisaGlobal5Report::depoisDeAbrir() {
    TF_PesquisaGlobal5::depoisDeAbrir();
    // Detaches the delegate from the previous SEL column first, since a new statement may put SEL
    // elsewhere.
    if (colunaSel_ >= 0) DBGrid1->setItemDelegateForColumn(colunaSel_, nullptr);
    colunaSel_ = multipla_ ? DBGrid1->modelo()->colunaDoCampo(QStringLiteral("SEL")) : -1;
    if (colunaSel_ >= 0) DBGrid1->setItemDelegateForColumn(colunaSel_, delegadoMarca_);
}

db::Field* TF_PesquisaGlobal5Report::campoSel() const {
    db::Field* f = Query->findField(QStringLiteral("SEL"));
    // Every marking path fails with this message when the statement has no SEL column.
    if (!f) throw db::Error(QStringLiteral("A pesquisa não tem a coluna SEL."));
    return f;
}

// The marks live in the query's rows only; nothing is ever written.
void TF_PesquisaGlobal5Report::marca(int linha, int valor) {
    db::Field* sel = campoSel();
    // Moves the query's cursor to the row, which is why marcaTodas restores recNo afterwards.
    Query->moveTo(linha);
    Query->edit();
    sel->setValue(valor);
    Query->post();
}

void TF_PesquisaGlobal5Report::inverteMarca(int linha) {
    // Reads the row by index, so the cursor's position before the call does not matter; 1 becomes
    // 0, anything else becomes 1.
    marca(linha, valorUm(Query->valueAt(linha, campoSel()->index())) ? 0 : 1);
}

void TF_PesquisaGlobal5Report::marcaTodas(const std::function<int(int)>& novoValor) {
    // An inactive or empty query is left without marks.
    if (!Query->active() || Query->isEmpty()) return;
    CursorEspera espera;
    const int sel = campoSel()->index();
    // The column index and current row are taken before the full read changes the fetched rows.
    const int atual = Query->recNo();
    // All pending rows are fetched first so the marks cover the whole result, not only what the
    // grid loaded; a false return stops without marking.
    if (!leListaCompleta(*Query, this)) return;
    DBGrid1->setUpdatesEnabled(false);
    // The scope guard turns grid updates back on even when marca throws.
    const auto reativa = qScopeGuard([this] { DBGrid1->setUpdatesEnabled(true); });
    for (int linha = 0; linha < Query->fetchedCount(); ++linha)
        marca(linha, novoValor(valorUm(Query->valueAt(linha, sel)) ? 1 : 0));
    Query->moveTo(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    marcaTodas([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    marcaTodas([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    // 1 - atual flips 0 to 1 and 1 to 0; since atual is normalised, a stored 2 counts as 0 and
    // becomes 1.
    marcaTodas([](int atual) { return 1 - atual; });
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    // The double-clicked row is marked, never unmarked, before confirming, so it is always in the
    // result.
    if (multipla_ && Query->active() && Query->recNo() >= 0) marca(Query->recNo(), 1);
    B_OK->click();
}

QStringList TF_PesquisaGlobal5Report::resultado(int resultField) {
    QStringList lista;
    const QVariant atual = valorDaColuna(resultField); // also checks the column
    if (!multipla_) {
        // No current row gives an empty list rather than an empty string.
        if (Query->recNo() >= 0) lista << atual.toString();
        return lista;
    }
    // Posts any pending edit before the rows are read.
    Query->post();
    // A refused full read aborts silently instead of returning a partial list.
    if (!leListaCompleta(*Query, this)) throw db::SilentAbort();
    // A lone row is returned whether or not it is marked; ResultField is 1-based, e.g. 2 reads
    // column index 1.
    if (Query->fetchedCount() == 1) return {Query->valueAt(0, resultField - 1).toString()};
    const int sel = campoSel()->index();
    // Marked rows come in fetched order; none marked gives an empty list, not nullopt.
    for (int linha = 0; linha < Query->fetchedCount(); ++linha)
        if (valorUm(Query->valueAt(linha, sel)))
            lista << Query->valueAt(linha, resultField - 1).toString();
    return lista;
}

} // namespace korva::ui
