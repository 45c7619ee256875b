#include "C_Filter.h"

#include "DBGrid.h"
#include "Janela.h"
#include "Mensagens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

namespace {

bool ehEnter(const QKeyEvent* tecla) {
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The control of the window that holds `w` (a grid's viewport or editor counts
// as the grid).
template <class T> T* dentroDe(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* alvo = qobject_cast<T*>(w)) return alvo;
    return nullptr;
}

bool ehMemo(QWidget* w) {
    return dentroDe<QPlainTextEdit>(w) || dentroDe<QTextEdit>(w);
}

} // namespace

void centraNaTela(QWidget* janela) {
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela) return;
    QRect moldura = janela->frameGeometry();
    moldura.moveCenter(tela->availableGeometry().center());
    janela->move(moldura.topLeft());
}

// ---- DialogoParametros ------------------------------------------------------

DialogoParametros::DialogoParametros(QWidget* parent, bool memoNovaLinha)
    : QDialog(parent), memoNovaLinha_(memoNovaLinha) {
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
    CorpoLayout = new QVBoxLayout(Corpo);
    layout->addWidget(Corpo, 1);

    qApp->installEventFilter(this); // the window sees keys before its controls
}

int DialogoParametros::executa() {
    Mensagem descricao;
    descricao.titulo = windowTitle();
    return executaModal(*this, descricao);
}

bool DialogoParametros::eventFilter(QObject* alvo, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !alvo->isWidgetType())
        return QDialog::eventFilter(alvo, e);
    auto* w = static_cast<QWidget*>(alvo);
    if (w->window() != this || !ehEnter(static_cast<QKeyEvent*>(e)))
        return QDialog::eventFilter(alvo, e);
    bool tratada = true;
    try {
        tratada = FormKeyPress(w);
    } catch (...) {
        // an exit rule that refused while the focus moved has said all it had to
    }
    return tratada;
}

bool DialogoParametros::FormKeyPress(QWidget* foco) {
    if (auto* grade = dentroDe<DBGrid>(foco)) {
        grade->proximaColuna();
        return true;
    }
    if (memoNovaLinha_ && ehMemo(foco)) return false;
    focusNextChild();
    return true;
}

// ---- TFilter ----------------------------------------------------------------

TFilter::TFilter(QWidget* parent) : DialogoParametros(parent, true) {
    setObjectName(QStringLiteral("Filter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    B_OK = criaBotao(ToolBar1, "B_OK", tr("&OK"), QString());
    B_Cancela = criaBotao(ToolBar1, "B_Cancela", tr("&Cancela"), QString());
    aoClicar(B_OK, [this] { B_OKClick(); });
    aoClicar(B_Cancela, [this] { B_CancelaClick(); });
}

void TFilter::B_OKClick() {
    reject();
}

void TFilter::B_CancelaClick() {
    reject();
}

void TFilter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (posicionada_) return;
    posicionada_ = true;
    // The size the derived dialog laid out is the size it keeps.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    centraNaTela(this);
}

} // namespace korva::ui
