/*
 * Small controllers for filter controls. SeletorRadio groups radio buttons by index and calls
 * AoMudar only for a change the user makes, going back to the previous button when the change is
 * refused. CaixaTodos keeps an "all" check box and its items in step. ComboFiltro is a combo whose
 * first row stands for everything and which refills from a query while keeping the chosen value.
 * PeriodoDatas pairs two date edits, optionally switched by a check box, and checks the period
 * before it is used.
 */
#include "Seletores.h"

#include "DBControls.h"
#include "Guard.h"
#include "Mensagens.h"
#include "db/Errors.h"
#include "db/Query.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <utility>

namespace korva::ui {

// ---- SeletorRadio -----------------------------------------------------------

SeletorRadio::SeletorRadio(const QList<QRadioButton*>& botoes, QObject* pai)
    : QObject(pai), botoes_(botoes), grupo_(new QButtonGroup(this)) {
    // Button ids are their indexes in botoes_; if several are checked at the start, the last one
    // becomes atual_.
    for (int i = 0; i < botoes_.size(); ++i) {
        grupo_->addButton(botoes_[i], i);
        if (botoes_[i]->isChecked()) atual_ = i;
    }
    // toggled follows every change (also the program's); clicked only the user's.
    connect(grupo_, &QButtonGroup::idToggled, this, &SeletorRadio::marcou);
    connect(grupo_, &QButtonGroup::idClicked, this, &SeletorRadio::clicou);
}

void SeletorRadio::marcou(int id, bool marcado) {
    // idToggled also fires for the button being unchecked, and a toggle onto the current button
    // changes nothing; only a newly checked button moves atual_.
    if (!marcado || id == atual_) return;
    anterior_ = atual_;
    atual_ = id;
    // A user's click reports clicked right after this, in the same call; a
    // change by the program is forgotten once control returns to the loop.
    mudou_ = true;
    // Queued, so the reset runs after the current event, after any clicked that belongs to this
    // change.
    QMetaObject::invokeMethod(
        this, [this] { mudou_ = false; }, Qt::QueuedConnection);
}

void SeletorRadio::seleciona(int indice) {
    if (indice >= 0 && indice < botoes_.size()) {
        // setChecked goes through marcou, which updates atual_ and anterior_; mudou_ is cleared
        // below so a change made by the program is never taken for the user's.
        botoes_[indice]->setChecked(true);
    } else {
        // An exclusive group never unchecks its last button by itself.
        grupo_->setExclusive(false);
        for (QRadioButton* b : std::as_const(botoes_))
            b->setChecked(false);
        grupo_->setExclusive(true);
        // -1 means no button is checked; a user's next click then passes -1 to AoMudar as the
        // previous index.
        atual_ = -1;
    }
    mudou_ = false;
}

void SeletorRadio::clicou(int id) {
    // A click on the button already checked changes nothing.
    if (!std::exchange(mudou_, false) || id != atual_) return;
    const int anterior = anterior_;
    bool aceito = true;
    // aceito starts true, so having no handler means the change is accepted; it ends false when
    // the handler returns false or guard returns false.
    if (const auto acao = AoMudar) aceito = guard([&] { aceito = acao(id, anterior); }) && aceito;
    // When anterior is -1, seleciona unchecks every button.
    if (!aceito) seleciona(anterior);
}

// ---- CaixaTodos -------------------------------------------------------------

CaixaTodos::CaixaTodos(QCheckBox* todos, const QList<QCheckBox*>& itens, QObject* pai)
    : QObject(pai), todos_(todos), itens_(itens) {
    connect(todos_, &QCheckBox::clicked, this, &CaixaTodos::todosClicado);
    for (QCheckBox* item : itens_)
        connect(item, &QCheckBox::clicked, this, &CaixaTodos::itemClicado);
}

void CaixaTodos::define(bool todos, const QList<bool>& itens) {
    // ajustando_ marks the changes made here so the slots ignore them.
    ajustando_ = true;
    todos_->setChecked(todos);
    // Only the overlapping indexes are set; extra items on either side are left as they are.
    for (int i = 0; i < itens_.size() && i < itens.size(); ++i)
        itens_[i]->setChecked(itens[i]);
    ajustando_ = false;
}

void CaixaTodos::todosClicado(bool marcado) {
    if (ajustando_) return;
    ajustando_ = true;
    for (QCheckBox* item : std::as_const(itens_))
        item->setChecked(marcado);
    ajustando_ = false;
    if (const auto acao = AoMudar) guard(acao);
}

void CaixaTodos::itemClicado(bool marcado) {
    if (ajustando_) return;
    // Unchecking one item clears "all"; checking an item does not set "all", even when every item
    // ends up checked.
    if (!marcado) {
        ajustando_ = true;
        todos_->setChecked(false);
        ajustando_ = false;
    }
    if (const auto acao = AoMudar) guard(acao);
}

// ---- ComboFiltro ------------------------------------------------------------

ComboFiltro::ComboFiltro(QWidget* pai) : QComboBox(pai) {
    setEditable(false);
    // Row 0 is always the "all" row; carrega rebuilds it and setLinhaTodas renames it.
    addItem(textoTodas_, valorTodas_);
    // activated comes only from the user, so a selection made by the program never calls OnChange.
    connect(this, &QComboBox::activated, this, [this] {
        if (const auto acao = OnChange) guard([&] { acao(this); });
    });
}

void ComboFiltro::setLinhaTodas(const QString& texto, const QVariant& valor) {
    textoTodas_ = texto;
    valorTodas_ = valor;
    // Blocked so that renaming the row emits no change signals.
    const QSignalBlocker bloqueio(this);
    setItemText(0, texto);
    setItemData(0, valor);
}

void ComboFiltro::carrega(db::Query& q, const QString& chave, const QString& exibido) {
    // Read before clear, which would change the current index.
    const QVariant escolhido = valorSelecionado();
    const QSignalBlocker bloqueio(this);
    clear();
    addItem(textoTodas_, valorTodas_);
    if (q.active()) {
        q.fetchAll();
        const db::Field& fChave = q.fieldByName(chave);
        const db::Field& fExibido = q.fieldByName(exibido);
        // Each fetched row becomes an item shown by its display text and carrying its key value as
        // data.
        for (int linha = 0; linha < q.fetchedCount(); ++linha)
            addItem(fExibido.displayTextOf(q.valueAt(linha, fExibido.index())),
                    q.valueAt(linha, fChave.index()));
    }
    // A value that is no longer among the rows falls back to row 0.
    seleciona(escolhido);
}

QVariant ComboFiltro::valorSelecionado() const {
    // With no current item (-1), the "all" value is returned.
    return currentIndex() >= 0 ? itemData(currentIndex()) : valorTodas_;
}

void ComboFiltro::seleciona(const QVariant& valor) {
    int indice = 0;
    // The search starts at 1 and stops at the first match, so duplicated values pick the first
    // one; no match leaves row 0.
    for (int i = 1; i < count() && indice == 0; ++i)
        if (mesmoValor(itemData(i), valor)) indice = i;
    const QSignalBlocker bloqueio(this);
    setCurrentIndex(indice);
}

// ---- PeriodoDatas -----------------------------------------------------------

PeriodoDatas::PeriodoDatas(DBDateEdit* inicial, DBDateEdit* final_, QCheckBox* usa, QObject* pai)
    : QObject(pai ? pai : inicial), inicial_(inicial), final__(final_), usa_(usa) {
    // Without a check box the period is always active and the edits are left as they are.
    if (usa_) {
        connect(usa_, &QCheckBox::toggled, this, &PeriodoDatas::aplicaAtivo);
        // Applied once here so the edits start in step with the box.
        aplicaAtivo();
    }
}

void PeriodoDatas::aplicaAtivo() {
    inicial_->setEnabled(ativo());
    final__->setEnabled(ativo());
}

void PeriodoDatas::define(const QDate& inicial, const QDate& final_) {
    const QString mascara = QStringLiteral("dd/MM/yyyy");
    // An invalid date clears the edit.
    inicial_->setText(inicial.isValid() ? inicial.toString(mascara) : QString());
    final__->setText(final_.isValid() ? final_.toString(mascara) : QString());
}

QDate PeriodoDatas::inicial() const {
    return DBDateEdit::leData(inicial_->text());
}
QDate PeriodoDatas::final_() const {
    return DBDateEdit::leData(final__->text());
}
bool PeriodoDatas::ativo() const {
    return !usa_ || usa_->isChecked();
}

void PeriodoDatas::confere() const {
    if (!ativo()) return;
    // Shows the text and ends the caller's action quietly with SilentAbort, so only the first
    // failing check is reported.
    const auto recusa = [](const QString& texto) {
        mostraMensagem(texto, QStringLiteral("Informação"), Icone::Informacao);
        throw db::SilentAbort();
    };
    if (!inicial().isValid() || !final_().isValid())
        recusa(QStringLiteral("Informe uma data inicial e final."));
    // Reached only when both dates are valid.
    if (inicial() > final_())
        recusa(QStringLiteral("A data inicial não pode ser maior que a data final."));
}

} // namespace korva::ui
