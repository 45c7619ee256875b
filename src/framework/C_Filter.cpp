#include "C_Filter.h"

#include "DBGrid.h"
#include "Guard.h"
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

void centraNaTela(QWidget* janela) {
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela) return;
    QRect moldura = janela->frameGeometry();
    moldura.moveCenter(tela->availableGeometry().center());
    janela->move(moldura.topLeft());
}

// ---- DialogoParametros ------------------------------------------------------

DialogoParametros::DialogoParametros(QWidget* parent, bool memoNovaLinha)
    : JanelaComBarra(parent, memoNovaLinha ? ModoEnter::ColunaDaGradeOuLinhaDoMemo
                                           : ModoEnter::ColunaDaGrade) {
    CorpoLayout = new QVBoxLayout(Corpo);
}

bool DialogoParametros::FormKeyPress(QWidget* foco) {
    if (enterDoControle(foco)) return JanelaComBarra::FormKeyPress(foco);
    // Through the guard: a refusal or an error of the OK rule must not be
    // swallowed with the key.
    guard([this] { confirma(); });
    return true;
}

void DialogoParametros::FormTeclaEsc() {
    cancela();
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
