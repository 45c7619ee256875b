#include "C_Filter5.h"

#include "Janela.h"
#include "db/Errors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace korva::ui {

TFilter5::TFilter5(QWidget* parent) : DialogoParametros(parent, false) {
    setObjectName(QStringLiteral("Filter5"));
    setSizeGripEnabled(true);
    SpeedButton2 = criaBotao(ToolBar1, "SpeedButton2", tr("&OK"), QString());
    SpeedButton1 = criaBotao(ToolBar1, "SpeedButton1", tr("&Cancela"), QString());
    aoClicar(SpeedButton2, [this] { SpeedButton2Click(); });
    aoClicar(SpeedButton1, [this] { SpeedButton1Click(); });
}

void TFilter5::SpeedButton2Click() {
    tiraFoco();
    accept();
}

void TFilter5::SpeedButton1Click() {
    tiraFoco();
    reject();
}

void TFilter5::tiraFoco() {
    QPointer<QWidget> atual = focusWidget();
    if (!atual || !atual->hasFocus()) return; // no control is being left
    atual->clearFocus();
    // A refusing exit rule gives the focus back to its control once the
    // events it posted are handled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (atual && focusWidget() == atual) throw db::SilentAbort();
}

} // namespace korva::ui
