/*
 * Builds the module's windows. criaBarraFerramentas stacks the white tool-bar panel at the top of
 * a layout. JanelaComBarra puts that panel above its body and filters key presses application-wide
 * to apply its Enter and Esc rules. Buttons and menu items run their actions under guard and then
 * through the window's comando, which confirms the grid cell being edited once per outermost
 * command. Menu items mirror their buttons' enabled state through a small event filter.
 */
#include "Janela.h"

#include "DBGrid.h"
#include "Guard.h"
#include "Mensagens.h"
#include "OrdemTabulacao.h"
#include "db/Errors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace korva::ui {

BarraFerramentas criaBarraFerramentas(QWidget* janela, QBoxLayout* layout) {
    BarraFerramentas b;
    b.Panel_ToolBar = new QWidget(janela);
    b.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // The panel fills its own background from a white palette, so the tool bar sits on white
    // whatever the window's colour.
    b.Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = b.Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    b.Panel_ToolBar->setPalette(branco);
    auto* vertical = new QVBoxLayout(b.Panel_ToolBar);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    b.Panel_TopToolBar = new QWidget(b.Panel_ToolBar);
    b.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    auto* horizontal = new QHBoxLayout(b.Panel_TopToolBar);
    horizontal->setContentsMargins(2, 2, 2, 2);
    b.ToolBar1 = new QToolBar(b.Panel_TopToolBar);
    b.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    b.ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    horizontal->addWidget(b.ToolBar1);
    horizontal->addStretch();
    vertical->addWidget(b.Panel_TopToolBar);

    b.Bevel_Panel = new QFrame(b.Panel_ToolBar);
    b.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    b.Bevel_Panel->setFrameShape(QFrame::HLine);
    b.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    vertical->addWidget(b.Bevel_Panel);

    // Index 0 puts the bar above whatever the layout already holds.
    layout->insertWidget(0, b.Panel_ToolBar);
    return b;
}

namespace {

// This is the minimum width of every speed button and the floor cabeLegendas starts from.
constexpr int LarguraBotao = 67;

// The width QToolButton::sizeHint gives for a caption, without setting it.
int larguraDaLegenda(const QToolButton* botao, const QString& legenda) {
    // The style option is built as the button builds its own for its size hint, but with another
    // caption, so the caption is measured without changing the button.
    QStyleOptionToolButton opcao;
    opcao.initFrom(botao);
    opcao.text = legenda;
    opcao.toolButtonStyle = botao->toolButtonStyle();
    opcao.subControls = QStyle::SC_ToolButton;
    const QFontMetrics medida = botao->fontMetrics();
    QSize texto = medida.size(Qt::TextShowMnemonic, legenda);
    // Two spaces' width is added to the text as padding before the style adds its frame.
    texto.rwidth() += medida.horizontalAdvance(u' ') * 2;
    return botao->style()->sizeFromContents(QStyle::CT_ToolButton, &opcao, texto, botao).width();
}

} // namespace

QToolButton* criaBotao(QToolBar* barra, const char* nome, const QString& texto,
                       const QString& dica) {
    auto* botao = new QToolButton(barra);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setAutoRaise(true);
    // Not a fixed width: a longer caption (a translation, a changed text)
    // widens the button through its size hint instead of being cut off.
    botao->setFixedHeight(26);
    botao->setMinimumWidth(LarguraBotao);
    botao->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    barra->addWidget(botao);
    return botao;
}

void separador(QToolBar* barra) {
    barra->addSeparator();
}

void cabeLegendas(QToolButton* botao, const QStringList& legendas) {
    // For example, captions measuring 50 and 80 give 80, and captions that all measure under 67
    // give 67.
    int largura = LarguraBotao;
    for (const QString& legenda : legendas)
        largura = std::max(largura, larguraDaLegenda(botao, legenda));
    botao->setMinimumWidth(largura);
}

// ---- JanelaComBarra -----------------------------------------------------------

namespace {

bool ehEnter(const QKeyEvent* tecla) {
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The control of the window that holds `w` (a grid's viewport counts as the grid).
template <class T> T* dentroDe(QWidget* w) {
    // The search starts with w itself and stops at the window boundary, so a control in a parent
    // window never counts.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* alvo = qobject_cast<T*>(w)) return alvo;
    return nullptr;
}

} // namespace

JanelaComBarra::JanelaComBarra(QWidget* parent, ModoEnter modo)
    : QDialog(parent), modoEnter_(modo) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const BarraFerramentas barra = criaBarraFerramentas(this, layout);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    ToolBar1 = barra.ToolBar1;
    Corpo = new QWidget(this);
    Corpo->setObjectName(QStringLiteral("Corpo"));
    // A stretch of 1 gives the body all the height below the tool bar.
    layout->addWidget(Corpo, 1);
    // The application-wide filter sees keys before any control can consume them; eventFilter then
    // narrows it to this window's widgets.
    qApp->installEventFilter(this); // the window sees keys before its controls
    tabulacaoPeloLayout(this);
}

int JanelaComBarra::executa() {
    Mensagem descricao;
    descricao.titulo = windowTitle();
    return executaModal(*this, descricao);
}

// Esc and Enter reach here only when no control took them: QDialog would
// close the window without its own rules (the unsaved-changes question...).
void JanelaComBarra::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        guard([this] { FormTeclaEsc(); });
        return;
    }
    // Esc with modifiers and every Enter are swallowed, so QDialog's default handling (rejecting,
    // pressing the default button) never runs.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void JanelaComBarra::FormTeclaEsc() {
    // A non-modal window ignores Esc.
    if (isModal()) close();
}

void JanelaComBarra::comando(const std::function<void()>& acao) {
    // Only the outermost command confirms. If confirmaEdicao throws, the counter was never raised,
    // and the scope guard lowers it even when acao throws, so it never stays raised.
    if (emComando_ == 0) confirmaEdicao();
    ++emComando_;
    const auto sai = qScopeGuard([this] { --emComando_; });
    acao();
}

void JanelaComBarra::confirmaEdicao() {
    QWidget* foco = QApplication::focusWidget();
    // If the focus is in another window, there is nothing of this window to confirm.
    if (!foco || !isAncestorOf(foco)) return;
    if (auto* grade = dentroDe<DBGrid>(foco); grade && !grade->confirmaCelula())
        throw db::SilentAbort();
}

void executaComando(QWidget* origem, const std::function<void()>& acao) {
    // The button's top-level window decides; any other window just runs the action.
    if (auto* janela = qobject_cast<JanelaComBarra*>(origem ? origem->window() : nullptr))
        janela->comando(acao);
    else
        acao();
}

bool JanelaComBarra::eventFilter(QObject* alvo, QEvent* e) {
    // These cheap checks come first, because the filter sees every event of the application.
    if (e->type() != QEvent::KeyPress || !alvo->isWidgetType() || !isVisible())
        return QDialog::eventFilter(alvo, e);
    auto* w = static_cast<QWidget*>(alvo);
    // Only this window's widgets and only Enter go on; everything else passes untouched.
    if (w->window() != this || !ehEnter(static_cast<QKeyEvent*>(e)))
        return QDialog::eventFilter(alvo, e);
    bool tratada = true;
    try {
        tratada = FormKeyPress(w);
    } catch (...) {
        // an exit rule that refused while the focus moved has said all it had to
    }
    // If FormKeyPress threw, tratada is still true, so the Enter is consumed.
    return tratada;
}

bool JanelaComBarra::enterDoControle(QWidget* foco) const {
    return modoEnter_ != ModoEnter::ProximoControle &&
           (dentroDe<DBGrid>(foco) || dentroDe<QPlainTextEdit>(foco) || dentroDe<QTextEdit>(foco));
}

bool JanelaComBarra::FormKeyPress(QWidget* foco) {
    if (modoEnter_ != ModoEnter::ProximoControle) {
        if (auto* grade = dentroDe<DBGrid>(foco)) {
            // In a grid, Enter moves to the next column instead of the next control.
            grade->proximaColuna();
            return true;
        }
        if (modoEnter_ == ModoEnter::ColunaDaGradeOuLinhaDoMemo &&
            (dentroDe<QPlainTextEdit>(foco) || dentroDe<QTextEdit>(foco)))
            return false; // a new line
    }
    // The next control in tab order.
    focusNextChild();
    return true;
}

QAction* criaItem(QWidget* janela, QMenu* menu, const char* nome, const QString& texto,
                  const QKeySequence& atalho, QAbstractButton* botao) {
    auto* item = new QAction(texto, janela);
    item->setObjectName(QString::fromLatin1(nome));
    if (!atalho.isEmpty()) {
        item->setShortcut(atalho);
        // The window context lets the shortcut work anywhere in the window, not only inside the
        // menu.
        item->setShortcutContext(Qt::WindowShortcut);
    }
    janela->addAction(item); // the shortcut works without opening the menu
    if (menu) menu->addAction(item);
    if (botao) {
        segueBotao(item, botao);
        // The button is the context, so the connection ends with it; the enabled check stops a
        // shortcut from clicking a disabled button.
        QObject::connect(item, &QAction::triggered, botao, [botao] {
            if (botao->isEnabled()) botao->click();
        });
    }
    return item;
}

namespace {

// Buttons tell no signal when they are enabled or disabled; their event does.
class SegueHabilitado : public QObject {
public:
    // The item is the parent, so the filter is freed with it; the enabled state is copied once at
    // creation, and later changes come from the filter.
    SegueHabilitado(QAction* item, QAbstractButton* botao) : QObject(item), item_(item) {
        botao->installEventFilter(this);
        item->setEnabled(botao->isEnabled());
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange && item_)
            item_->setEnabled(static_cast<QWidget*>(alvo)->isEnabled());
        // Returning false lets the button still receive its own event.
        return false;
    }

private:
    QPointer<QAction> item_;
};

} // namespace

void segueBotao(QAction* item, QAbstractButton* botao) {
    // Not held anywhere: the item owns it.
    new SegueHabilitado(item, botao);
}

void aoClicar(QAbstractButton* botao, std::function<void()> acao) {
    QObject::connect(botao, &QAbstractButton::clicked, botao, [botao, acao = std::move(acao)] {
        // The button's window is looked up on each click, not at connection time.
        guard([&] { executaComando(botao, acao); });
    });
}

void aoAcionar(QAction* item, std::function<void()> acao) {
    QObject::connect(item, &QAction::triggered, item, [item, acao = std::move(acao)] {
        // For items made by criaItem, the parent is the window, so the action runs as that
        // window's command; any other parent falls back to running it plainly.
        guard([&] { executaComando(qobject_cast<QWidget*>(item->parent()), acao); });
    });
}

void aplicaCorEdicao(QWidget* edit, bool editavel) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base,
               editavel ? QColor(Qt::white) : edit->palette().color(QPalette::Window));
    edit->setPalette(p);
}

CursorEspera::CursorEspera() {
    // Override cursors stack, and the destructor's restore removes exactly the one pushed here.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
CursorEspera::~CursorEspera() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace korva::ui
