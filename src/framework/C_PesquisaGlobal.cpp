/*
 * Builds the frame shared by the lookup dialogs and the first-generation lookup that filters
 * through a bound :wordsearch parameter, plus a title-click sort that rewrites any grid's
 * statement. The frame holds an OK/Cancela tool bar, a read-only grid over `Query`, a search panel
 * and the grid's context menu. Open restores the search mode remembered for the statement text,
 * FormShow binds the parameter and reopens the query, executa runs the dialog modally, and
 * valorDaColuna reads the chosen row. A scope guard stores the mode and closes the query on every
 * exit, a thrown error included.
 */
#include "C_PesquisaGlobal.h"

#include "Guard.h"
#include "Janela.h"
#include "Mensagens.h"
#include "OrdemTabulacao.h"
#include "db/Errors.h"
#include "db/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

// ---- common frame --------------------------------------------------------------

JanelaPesquisa::JanelaPesquisa(db::Database& database, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    tabulacaoPeloLayout(this);
    resize(640, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const BarraFerramentas barra = criaBarraFerramentas(this, layout);
    B_OK = criaBotao(barra.ToolBar1, "B_OK", QStringLiteral("&OK"), QString());
    B_Cancela = criaBotao(barra.ToolBar1, "B_Cancela", QStringLiteral("&Cancela"), QString());
    // B_Tabela must be the last button created: the hiding step below takes the tool bar's last
    // action, which is the one wrapping this button.
    B_Tabela = criaBotao(barra.ToolBar1, "B_Tabela", QStringLiteral("&Tabela"), QString());
    // A widget in a tool bar is hidden through its action.
    barra.ToolBar1->actions().constLast()->setVisible(false);
    aoClicar(B_OK, [this] { B_OKClick(); });
    aoClicar(B_Cancela, [this] { B_CancelaClick(); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layoutPainel_ = new QVBoxLayout(Panel1);
    layoutPainel_->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(Panel1);

    Query = new db::Query(&database, this);
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new db::DataSource(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->autoEdit = false;
    DBGrid1 = new DBGrid(this);
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    connect(DBGrid1, &DBGrid::duploClique, this, [this] { guard([this] { DBGrid1DblClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Pesquisar1 (F3) is created without a handler here; each subclass attaches its own search to
    // it.
    Pesquisar1 = criaItem(this, PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"),
                          QKeySequence(Qt::Key_F3));
    // Enter confirms only from the grid: in the search panel it searches.
    OK1 = criaItem(DBGrid1, PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                   B_OK);
    // Both keys are set because Return and the keypad Enter are distinct keys.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limiting the shortcut to the grid and its children leaves Return in the search panel to the
    // panel's own action, so the same key confirms in one place and searches in the other.
    OK1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Cancela1 = criaItem(this, PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                        QKeySequence(Qt::Key_Escape), B_Cancela);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the point relative to its viewport, so the viewport does the mapping to
    // screen coordinates.
    connect(DBGrid1, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

void JanelaPesquisa::B_OKClick() {
    accept();
}

void JanelaPesquisa::B_CancelaClick() {
    reject();
}

// Clicking the button runs the same handler as a real click, so a double click accepts exactly as
// OK does.
void JanelaPesquisa::DBGrid1DblClick() {
    B_OK->click();
}

bool JanelaPesquisa::executa() {
    // Cleared first because the dialog is reused: otherwise result() would still read Accepted
    // from an earlier opening, and a cancel in this one would look accepted.
    setResult(QDialog::Rejected);
    Mensagem descricao;
    descricao.titulo = windowTitle();
    descricao.texto = Query->statementText();
    descricao.botoes = QMessageBox::Ok | QMessageBox::Cancel;
    const int resposta = executaModal(*this, descricao);
    // A click on OK while a responder drives the dialog accepts it too.
    return resposta == QDialog::Accepted || result() == QDialog::Accepted;
}

// Closed query or no current row (recNo below 0) gives a null value; a column outside
// 1..fieldCount throws. ResultField 1 reads field index 0.
QVariant JanelaPesquisa::valorDaColuna(int resultField) const {
    if (!Query->active() || Query->recNo() < 0) return {};
    if (resultField < 1 || resultField > Query->fieldCount())
        throw db::Error(
            QStringLiteral("Coluna de resultado %1 inexistente na pesquisa.").arg(resultField));
    return Query->field(resultField - 1).value();
}

void JanelaPesquisa::fechaConsulta() noexcept {
    // The close runs inside guard so nothing escapes this noexcept method.
    guard([this] { Query->close(); });
}

// ---- first generation ------------------------------------------------------------

TF_PesquisaGlobal::TF_PesquisaGlobal(db::Database& database, QWidget* parent)
    : JanelaPesquisa(database, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));

    auto* linha = new QHBoxLayout;
    layoutPainel()->addLayout(linha);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(
        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    linha->addWidget(Label1);
    linha->addWidget(RadioButton1);
    linha->addWidget(RadioButton2);
    linha->addWidget(RadioButton3);
    linha->addStretch();

    auto* busca = new QHBoxLayout;
    layoutPainel()->addLayout(busca);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Not auto-default, so a focused button does not take Return away from the panel's Localizar
    // shortcut.
    B_Pesquisa->setAutoDefault(false);
    busca->addWidget(Word_Search, 1);
    busca->addWidget(B_Pesquisa);
    aoClicar(B_Pesquisa, [this] { B_PesquisaClick(); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Return and Enter in the search panel run Pesquisar2Click, which searches and then hands
    // focus to the grid.
    Pesquisar2 = criaItem(Panel1, PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"),
                          QKeySequence(Qt::Key_Return));
    Pesquisar2->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Pesquisar2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aoAcionar(Pesquisar2, [this] { Pesquisar2Click(); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, PopupMenu2,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });

    // F3 runs the same search as the button, and does nothing when WordSearch is off.
    aoAcionar(Pesquisar1, [this] { B_PesquisaClick(); });
    connect(DBGrid1, &DBGrid::tituloClicado, this,
            [this](int coluna) { guard([&] { DBGrid1TitleClick(coluna); }); });
}

QVariant TF_PesquisaGlobal::Open() {
    const QString chave = Query->statementText();
    // A statement not seen before starts in "Conteúdo".
    modos_.value(chave, RadioButton1)->setChecked(true);
    // `chave` is captured by value and the guard runs on normal return and on an exception alike,
    // so the mode is remembered and the query closed in both cases.
    const auto fecha = qScopeGuard([this, chave] {
        modos_.insert(chave, RadioButton3->isChecked()   ? RadioButton3
                             : RadioButton2->isChecked() ? RadioButton2
                                                         : RadioButton1);
        fechaConsulta();
    });
    FormShow();
    // Cancel returns a null value without reading any column.
    if (!executa()) return {};
    return valorDaColuna(ResultField);
}

void TF_PesquisaGlobal::FormShow() {
    // Without WordSearch the panel and F3 are off and the whole statement is shown as written.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The parameter must be bound before the open below; with the text just cleared,
        // "Conteúdo" binds "%%", which does not restrict the result by the typed text.
        atribuiWordSearch();
    } else {
        DBGrid1->setFocus();
    }
    Query->close();
    Query->open();
}

// The typed text is always bound, never written into the statement.
void TF_PesquisaGlobal::atribuiWordSearch() {
    // The text is trimmed and upper-cased before the wildcards are added: " abc " under "Iniciado
    // por" becomes ABC, after likePatternText, followed by %.
    const QString texto = db::likePatternText(Word_Search->text().trimmed().toUpper());
    QString padrao;
    if (RadioButton2->isChecked())
        padrao = texto + u'%';
    else if (RadioButton3->isChecked())
        padrao = u'%' + texto;
    else
        padrao = u'%' + texto + u'%';
    Query->paramByName(QStringLiteral("wordsearch")).setValue(padrao);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // Guards the case of a statement without a :wordsearch parameter, where there is nothing to
    // bind.
    if (!WordSearch) return;
    CursorEspera espera;
    atribuiWordSearch();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::Pesquisar2Click() {
    B_PesquisaClick();
    // Focus moves to the grid so that the next Return confirms the row through OK1.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int coluna) {
    OrdenaGridPesquisa(DBGrid1, coluna);
}

// ---- title-click sort --------------------------------------------------------------

namespace {

// base is the text before "where", condicao the text between "where" and "order by", ordenacao the
// text after "order by"; an absent clause leaves its part empty.
struct PartesInstrucao {
    QString base;
    QString condicao;
    QString ordenacao;
};

// Splits at the first "where" and the first "order by", as the suite's grids
// have always done (text inside a sub-select counts too).
PartesInstrucao separaInstrucao(const QString& s) {
    const QString minusculo = s.toLower();
    // The search runs on a lowercase copy so any letter case of the keywords is found, while the
    // parts are cut from the original text.
    const qsizetype w = minusculo.indexOf(QLatin1String("where"));
    const qsizetype o = minusculo.indexOf(QLatin1String("order by"));
    // Offsets are computed even when a keyword is missing but only used in the branches where it
    // was found; 6 and 9 are the keyword lengths plus one blank.
    const qsizetype inicioCondicao = w + 6; // after "where "
    const qsizetype inicioOrdem = o + 9;    // after "order by "
    PartesInstrucao p;
    if (w >= 0 && o < 0) {
        p.condicao = s.mid(inicioCondicao);
        p.base = s.left(w);
    } else if (o >= 0 && w < 0) {
        p.ordenacao = s.mid(inicioOrdem);
        p.base = s.left(o);
    } else if (w >= 0 && o >= 0) {
        // If "order by" comes before the condition's start, the length would be negative; clamped
        // to 0 it gives an empty condition.
        p.condicao = s.mid(inicioCondicao, std::max<qsizetype>(0, o - inicioCondicao));
        p.ordenacao = s.mid(inicioOrdem);
        p.base = s.left(w);
    } else {
        p.base = s;
    }
    // Trailing blanks dropped, so that toggling does not grow the statement.
    while (!p.base.isEmpty() && p.base.back().isSpace())
        p.base.chop(1);
    p.condicao = p.condicao.trimmed();
    p.ordenacao = p.ordenacao.trimmed();
    return p;
}

} // namespace

void OrdenaGridPesquisa(DBGrid* grid, int coluna) {
    CursorEspera espera;
    db::Query* q = grid ? grid->query() : nullptr;
    // A null grid, or a grid without a query, leaves the statement alone.
    if (!q) return;
    const db::Field* campo = grid->campoDaColuna(coluna);
    // A column with no field behind it is not sortable and is ignored.
    if (!campo) return;

    const QStringList antigas = q->sql();
    const QString s = q->statementText();
    // Lines and parameters are saved before setSql so the failure branch can put both back, and
    // the new statement keeps its bound values.
    const db::Params parametros = q->params();
    const PartesInstrucao partes = separaInstrucao(s);
    const QString f = db::quoteIdentifier(campo->fieldName());

    QString nova = partes.base;
    if (!partes.condicao.isEmpty()) nova += QStringLiteral(" where ") + partes.condicao;
    const QString ascendente = QStringLiteral(" ASC /* ORDER ASC */");
    // The direction marker comments make the previous direction recognisable: first click on a
    // column gives ASC, second finds the ASC text and gives DESC, third finds no ASC text and
    // gives ASC again.
    const QString direcao = s.contains(QStringLiteral(" order by ") + f + ascendente)
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : ascendente;
    // Clicking the column a plain ordering already names removes the ordering.
    if (partes.ordenacao != f) nova += QStringLiteral(" order by ") + f + direcao;

    q->setSql(nova);
    q->params().assignFrom(parametros);
    try {
        q->close();
        q->open();
    } catch (const std::exception&) {
        mostraMensagem(QStringLiteral("Erro no filtro!"), QStringLiteral("Erro"), Icone::Erro);
        // Writing into the lines restores the exact old text, then the parameters are assigned
        // again because the text change comes first.
        q->sql() = antigas;
        q->params().assignFrom(parametros);
        q->open();
        // Raised only after the old statement is open again, so the grid shows the previous
        // result.
        throw db::SilentAbort();
    }
}

} // namespace korva::ui
