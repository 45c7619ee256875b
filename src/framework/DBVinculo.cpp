#include "DBVinculo.h"

#include "Guard.h"
#include "Janela.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace korva::ui {

namespace {

// Set while a control takes back the focus its refused exit lost: the control
// that received the focus meanwhile is left without running its own exit.
bool restaurandoFoco = false;

struct EscopoRestauracao {
    EscopoRestauracao() { restaurandoFoco = true; }
    ~EscopoRestauracao() { restaurandoFoco = false; }
};

// Our own auto edit: the control keeps what the user typed while the query
// announces its new state.
struct Preparando {
    explicit Preparando(bool& f) : flag(f) { flag = true; }
    ~Preparando() { flag = false; }
    bool& flag;
};

bool ehNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString semBrancosADireita(QString s) {
    qsizetype fim = s.size();
    while (fim > 0 && s[fim - 1] == u' ')
        --fim;
    s.truncate(fim);
    return s;
}

// The control that has (or will have again) the focus in `w`'s window: a
// message box a rule showed leaves no focus in the application until the
// window is active again, but the window keeps its own.
QWidget* focoNaJanela(const QWidget* w) {
    return w->window()->focusWidget();
}

} // namespace

// ---- VinculoCampo -----------------------------------------------------------

VinculoCampo::VinculoCampo(ControleDeDados& controle)
    : controle_(controle), seguidor_(this, [this](db::Query*) { religa(); }) {
}

void VinculoCampo::setDataSource(db::DataSource* fonte) {
    if (fonte == dataSource()) return;
    seguidor_.setFonte(fonte);
}

void VinculoCampo::setDataField(const QString& campo) {
    campo_ = campo;
    atualiza();
}

void VinculoCampo::religa() {
    seguidor_.liga(&db::Query::currentChanged, this, &VinculoCampo::atualiza);
    seguidor_.liga(&db::Query::stateChanged, this, &VinculoCampo::atualiza);
    seguidor_.liga(&db::Query::rowsReset, this, [this] {
        atualiza();
        // Windows set display formats in after-open, which comes after the
        // reset: show the value once more when that is done.
        QTimer::singleShot(0, this, [this] {
            if (!pendente_) atualiza();
        });
    });
    seguidor_.liga(&db::Query::fieldChanged, this, [this](db::Field* f) {
        if (f && f == field()) atualiza();
    });
    seguidor_.liga(&db::Query::updateRecord, this, &VinculoCampo::gravaAntesDoPost);
    seguidor_.liga(&QObject::destroyed, this, &VinculoCampo::atualiza);
    atualiza();
}

db::Field* VinculoCampo::field() const {
    const db::DataSource* fonte = dataSource();
    if (!fonte || !fonte->enabled || campo_.isEmpty()) return nullptr;
    db::Query* q = query();
    if (!q || !q->active()) return nullptr;
    return q->findField(campo_);
}

bool VinculoCampo::emEdicao() const {
    db::Query* q = query();
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

bool VinculoCampo::preparaEdicao() {
    if (!dataSource()) return true;
    if (!field()) return false;
    if (emEdicao()) return true;
    if (!dataSource()->autoEdit) return false;
    const Preparando preparando(preparando_);
    return guard([this] { query()->edit(); }) && emEdicao();
}

void VinculoCampo::grava(const QVariant& valor) {
    db::Field* f = field();
    if (!f) return;
    if (!emEdicao() && dataSource()->autoEdit) {
        const Preparando preparando(preparando_);
        query()->edit();
    }
    f->setValue(valor); // the query refuses it when the row is not in edit
}

void VinculoCampo::atualiza() {
    if (preparando_) return;
    pendente_ = false;
    guard([this] { controle_.mostraCampo(field()); });
}

void VinculoCampo::gravaAntesDoPost() {
    if (!pendente_) return;
    // A slot may not throw: a refused text is reported here and the query is
    // told to stop the post that asked for it.
    if (!guard([this] { controle_.gravaTexto(); })) {
        controle_.devolveFoco(nullptr, false);
        if (db::Query* q = query()) q->recusaPost();
    }
}

// ---- ControleDeDados --------------------------------------------------------

ControleDeDados::ControleDeDados(QWidget* widget) : widget_(widget), vinculo_(*this) {
}

void ControleDeDados::gravaTexto() {
    if (!vinculo_.pendente() || somenteLeitura() || !vinculo_.field()) return;
    vinculo_.grava(valorPendente());
    vinculo_.atualiza();
}

void ControleDeDados::focoEntrou(QFocusEvent*) {
    focado_ = true;
    if (!vinculo_.pendente()) vinculo_.atualiza(); // the editable text
}

void ControleDeDados::focoSaiu(QFocusEvent* e) {
    // Another window or a pop-up took the focus for a while: still here.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (!focado_) return;
    focado_ = false;
    // Hidden (window closing, page switched) or giving way to a control that
    // takes back its focus: no exit rule.
    if (restaurandoFoco || !widget_->isVisible()) {
        if (!vinculo_.pendente()) vinculo_.atualiza();
        return;
    }
    QWidget* destino = QApplication::focusWidget(); // where the focus is going
    bool ok = true;
    if (destino) {
        ok = guard([this] { gravaTexto(); });
    } else {
        // The program took the focus away (a record window before saving): a
        // refused text stays pending and whoever writes it next reports it
        // (gravaTexto, the post), so it is not reported twice.
        try {
            gravaTexto();
        } catch (...) {
            return;
        }
    }
    if (ok && OnExit) {
        const auto saida = OnExit; // the rule may replace the handler
        ok = guard([&] { saida(widget_); });
    }
    if (!ok) {
        devolveFoco(destino, true);
        return;
    }
    if (!vinculo_.pendente()) vinculo_.atualiza(); // the display text
}

void ControleDeDados::devolveFoco(QWidget* destino, bool conferirDestino) {
    // A rule that moved the focus elsewhere on purpose keeps its choice.
    if (conferirDestino && focoNaJanela(widget_) != destino) return;
    QPointer<QWidget> w = widget_;
    QPointer<QWidget> esperado = destino;
    // After the focus change under way has finished.
    QTimer::singleShot(0, &vinculo_, [w, esperado, conferirDestino] {
        if (!w || !w->isVisible() || !w->isEnabled()) return;
        if (conferirDestino && focoNaJanela(w) != esperado.data()) return;
        EscopoRestauracao restaurando;
        w->setFocus(Qt::OtherFocusReason);
    });
}

bool ControleDeDados::teclaConsumida(QKeyEvent* e) {
    if (!OnKeyDown) return false;
    const auto tecla = OnKeyDown;
    e->ignore();
    if (!guard([&] { tecla(e); })) return true;
    if (e->isAccepted()) return true;
    e->accept(); // the control's own handling decides from here
    return false;
}

void ControleDeDados::textoAlteradoPeloUsuario() {
    if (!vinculo_.preparaEdicao()) {
        vinculo_.atualiza();
        return;
    }
    vinculo_.marcaPendente();
}

bool ControleDeDados::valorEscolhido(const QVariant& valor) {
    if (somenteLeitura() || !vinculo_.preparaEdicao()) {
        vinculo_.atualiza();
        return false;
    }
    if (!guard([&] { vinculo_.grava(valor); })) {
        vinculo_.atualiza();
        return false;
    }
    return true;
}

void ControleDeDados::aplicaCor() {
    aplicaCorEdicao(widget_, widget_->isEnabled() && !somenteLeitura());
}

// ---- helpers ----------------------------------------------------------------

bool mesmoValor(const QVariant& campo, const QVariant& declarado) {
    const bool campoNulo = !campo.isValid() || campo.isNull();
    const bool declaradoNulo =
        !declarado.isValid() || declarado.isNull() ||
        (declarado.typeId() == QMetaType::QString && declarado.toString().isEmpty());
    if (campoNulo || declaradoNulo) return campoNulo && declaradoNulo;
    if (ehNumero(campo) && !ehNumero(declarado)) {
        bool ok = false;
        const double d = declarado.toString().trimmed().toDouble(&ok);
        return ok && d == campo.toDouble();
    }
    if (ehNumero(campo) && ehNumero(declarado)) return campo.toDouble() == declarado.toDouble();
    return semBrancosADireita(campo.toString()) == semBrancosADireita(declarado.toString());
}

void gravaTextosPendentes(QWidget* janela) {
    if (!janela) return;
    const auto filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos)
        if (auto* c = dynamic_cast<ControleDeDados*>(w)) c->gravaTexto();
}

} // namespace korva::ui
