/*
 * Builds the child-row list of a record window and the helpers around sub-record windows. SubLista
 * places a DBGrid beside three buttons. Each button has a matching pop-up menu action carrying its
 * key. The buttons' enabled state comes from the parent row, the current child row, view-only mode
 * and the window's own predicates. It is worked out again whenever a followed query signals a
 * move, a state change or a row change. The grid's event filter lets those actions take keys
 * before the window's shortcuts. The free functions save or post the parent before child work.
 * They also read the child query again at its row after a child window runs, even when it failed.
 */
#include "SubLista.h"

#include "C_DetailGrid2.h"
#include "DBGrid.h"
#include "Gravacao.h"
#include "Janela.h"
#include "db/Leituras.h"
#include "db/Query.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace korva::ui {

namespace {

// An unset rule allows the action.
bool permite(const std::function<bool()>& regra) {
    return !regra || regra();
}

QToolButton* criaBotaoLista(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setAutoRaise(true);
    // Fixed size, so the three stacked buttons line up the same.
    b->setFixedSize(67, 26);
    return b;
}

// Runs the child window and re-reads the list afterwards, whatever happened.
void executaEReabre(const std::function<void()>& abre, db::Query& filhos,
                    const QStringList& chaves) {
    // On failure the list is read again and the original exception is rethrown. A second failure
    // while reading again is swallowed, so the window's exception is the one that propagates.
    try {
        abre();
    } catch (...) {
        try {
            reabreNaLinha(filhos, chaves);
        } catch (...) {
            // the window's failure is the one to report
        }
        throw;
    }
    reabreNaLinha(filhos, chaves);
}

} // namespace

SubLista::SubLista(QWidget* pai, const QString& nome, db::DataSource* fonte,
                   AtalhosSubLista atalhos)
    : QWidget(pai), filhos_(this, [this](db::Query*) { segueFilhos(); }) {
    setObjectName(nome);
    Grid = new DBGrid(this);
    Grid->setDataSource(fonte);
    B_Adiciona = criaBotaoLista(this, "B_Adiciona", tr("&Adiciona"));
    B_Modifica = criaBotaoLista(this, "B_Modifica", tr("&Modifica"));
    B_Exclui = criaBotaoLista(this, "B_Exclui", tr("&Exclui"));

    auto* botoes = new QVBoxLayout;
    for (QToolButton* b : {B_Adiciona, B_Modifica, B_Exclui})
        botoes->addWidget(b);
    botoes->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid, 1);
    layout->addLayout(botoes);

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("PopupMenu"));
    Adiciona1 = criaItemDoBotao("Adiciona1", atalhos.adiciona, B_Adiciona);
    Modifica1 = criaItemDoBotao("Modifica1", atalhos.modifica, B_Modifica);
    Exclui1 = criaItemDoBotao("Exclui1", atalhos.exclui, B_Exclui);
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Menu->popup(Grid->viewport()->mapToGlobal(p)); });

    // The handlers are looked up at click time, so the window may assign them after construction.
    aoClicar(B_Adiciona, [this] {
        if (aoAdicionar) aoAdicionar();
    });
    aoClicar(B_Modifica, [this] {
        if (aoModificar) aoModificar();
    });
    aoClicar(B_Exclui, [this] {
        if (aoExcluir) aoExcluir();
    });
    connect(Grid, &DBGrid::duploClique, this, [this] {
        // Going through the button means a double click does nothing while Modifica is disabled.
        if (B_Modifica->isEnabled()) B_Modifica->click();
    });

    // Done last: the follower's callback reaches atualizaBotoes, which needs the buttons built
    // above.
    filhos_.setFonte(fonte);
    Grid->installEventFilter(this);
}

QAction* SubLista::itemDaTecla(const QKeyEvent* tecla) const {
    const QKeySequence pressionada(
        QKeyCombination(tecla->modifiers() & ~Qt::KeypadModifier, Qt::Key(tecla->key())));
    for (QAction* item : {Adiciona1, Modifica1, Exclui1})
        if (item->isEnabled() && item->shortcuts().contains(pressionada)) return item;
    return nullptr;
}

// Keys with a modifier or other than Enter are taken before the window's
// shortcuts. A plain Enter is left to the item's own shortcut: accepting it
// here would send it on to the window's Enter rule as well.
bool SubLista::eventFilter(QObject* alvo, QEvent* e) {
    // Only the grid's events are handled here.
    if (alvo != Grid) return QWidget::eventFilter(alvo, e);
    if (e->type() == QEvent::ShortcutOverride) {
        auto* tecla = static_cast<QKeyEvent*>(e);
        const bool enterSimples =
            (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        QAction* item = enterSimples ? nullptr : itemDaTecla(tecla);
        if (!item) return QWidget::eventFilter(alvo, e);
        // Remembered so that the KeyPress which follows the accepted override is not also handled
        // by the grid.
        teclaTratada_ = tecla->key();
        tecla->accept();
        item->trigger();
        return true;
    }
    // Any next KeyPress clears the mark through std::exchange, but only the same key is swallowed.
    // Example: Insert handled, then Insert pressed arrives and is eaten; a different key would
    // pass and still clear it.
    if (e->type() == QEvent::KeyPress && teclaTratada_ != 0 &&
        static_cast<QKeyEvent*>(e)->key() == std::exchange(teclaTratada_, 0))
        return true;
    return QWidget::eventFilter(alvo, e);
}

// The item's key works while the focus is in the list and presses the button
// only when it is enabled (the item is enabled with it).
QAction* SubLista::criaItemDoBotao(const char* nome, const QKeySequence& atalho,
                                   QToolButton* botao) {
    auto* item = new QAction(this);
    item->setObjectName(QString::fromLatin1(nome));
    QList<QKeySequence> teclas{atalho};
    // The keypad Enter counts as Enter.
    if (atalho.count() == 1 && atalho[0].key() == Qt::Key_Return)
        teclas << QKeySequence(QKeyCombination(atalho[0].keyboardModifiers(), Qt::Key_Enter));
    item->setShortcuts(teclas);
    // Acts only while the focus is within this list; that is why the action is added to this
    // widget.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
    Menu->addAction(item);
    // Ties the item's enabled state to the button's.
    segueBotao(item, botao);
    connect(item, &QAction::triggered, botao, [botao] {
        // Checked again at trigger time, since the item may fire from the menu or a key after the
        // button was disabled.
        if (botao->isEnabled()) botao->click();
    });
    return item;
}

void SubLista::segueFilhos() {
    // These three signals share one signature and can go through one list; the row signals have
    // another type and are bound one by one.
    for (auto sinal : {&db::Query::currentChanged, &db::Query::stateChanged, &db::Query::rowsReset})
        filhos_.liga(sinal, this, &SubLista::atualizaBotoes);
    filhos_.liga(&db::Query::rowsInserted, this, &SubLista::atualizaBotoes);
    filhos_.liga(&db::Query::rowsRemoved, this, &SubLista::atualizaBotoes);
    // Applied at once, so the buttons reflect the newly followed query without waiting for a
    // signal.
    atualizaBotoes();
}

void SubLista::segue(db::Query* q) {
    if (!q) return;
    for (auto sinal : {&db::Query::currentChanged, &db::Query::stateChanged, &db::Query::rowsReset})
        connect(q, sinal, this, &SubLista::atualizaBotoes, Qt::UniqueConnection);
    connect(q, &db::Query::rowsInserted, this, &SubLista::atualizaBotoes, Qt::UniqueConnection);
    connect(q, &db::Query::rowsRemoved, this, &SubLista::atualizaBotoes, Qt::UniqueConnection);
}

void SubLista::defineConsultaPai(db::Query* pai) {
    // The QPointer makes a destroyed parent query read as no parent; recNo below 0 means no
    // current row.
    temPai = [pai = QPointer<db::Query>(pai)] { return pai && pai->active() && pai->recNo() >= 0; };
    segue(pai);
    atualizaBotoes();
}

bool SubLista::temLinhaAtual() const {
    const db::DataSource* fonte = filhos_.fonte();
    // False when there is no source, no dataset, a closed query or no current row.
    const db::Query* q = fonte ? fonte->dataSet() : nullptr;
    return q && q->active() && q->recNo() >= 0;
}

// Inside a view-only record window the list offers nothing.
bool SubLista::somenteLeitura() const {
    // The nearest TF_DetailGrid2 ancestor decides; with none the list is editable.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* janela = qobject_cast<const TF_DetailGrid2*>(w))
            return janela->somenteLeitura();
    return false;
}

void SubLista::atualizaBotoes() {
    // Short-circuit order: in view-only mode no predicate is called, and without a parent row
    // podeAdicionar, podeModificar and podeExcluir are never asked. Example: a parent row but no
    // child row enables only Adiciona, if podeAdicionar allows.
    const bool pai = !somenteLeitura() && permite(temPai);
    const bool linha = pai && temLinhaAtual();
    B_Adiciona->setEnabled(pai && permite(podeAdicionar));
    B_Modifica->setEnabled(linha && permite(podeModificar));
    B_Exclui->setEnabled(linha && permite(podeExcluir));
}

// ---- sub-record windows -----------------------------------------------------

void gravaPaiPrimeiro(TF_DetailGrid2& pai, bool soEditando) {
    db::Query* q = pai.MainTable;
    // Without a main table there is nothing to save.
    if (!q) return;
    if (!editando(*q)) {
        if (soEditando) return;
        // Entering edit first, so that Grava has a record to save when the parent was browsing.
        pai.Altera();
    }
    pai.Grava();
    // Back into edit after the save, so the record window goes on editing the same row.
    pai.Altera();
}

void gravaPaiSeChaveNova(TF_DetailGrid2& pai, const db::Query& filhos) {
    if (filhos.masterKeyUnsaved()) gravaPaiPrimeiro(pai);
}

void postaPaiPrimeiro(db::Query& pai) {
    // A parent that is only browsing has nothing to post.
    if (!editando(pai)) return;
    pai.post();
    pai.edit();
}

void adicionaSubRegistro(TF_DetailGrid2& filho, db::Query& filhos, const QStringList& chaves) {
    // Runs synchronously, so the captured references stay valid for the whole call;
    // modificaSubRegistro differs only in the window call.
    executaEReabre([&] { filho.NovoRegistro(filhos); }, filhos, chaves);
}

void modificaSubRegistro(TF_DetailGrid2& filho, db::Query& filhos, const QStringList& chaves) {
    executaEReabre([&] { filho.AlteraRegistro(filhos); }, filhos, chaves);
}

} // namespace korva::ui
