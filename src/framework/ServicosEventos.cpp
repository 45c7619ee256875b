#include "ServicosEventos.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace korva::ui {

void fechaAoProcessar(QWidget* janela) {
    if (!janela) return;
    QMetaObject::invokeMethod(
        janela,
        [alvo = QPointer<QWidget>(janela)] {
            if (alvo) alvo->close();
        },
        Qt::QueuedConnection);
}

void TrabalhoNaAtivacao::aoAtivar() {
    if (!pendente_ || rodando_ || !trabalho_) return;
    // Taken before the work runs: a failure must not make every activation
    // repeat it (and its message).
    pendente_ = false;
    Reentrada dentro(rodando_);
    trabalho_();
}

} // namespace korva::ui
