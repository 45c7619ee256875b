/*
 * Binds the choice widgets to a field through the ControleDeDados base. A user's pick reaches
 * valorEscolhido first, and only when it returns true does the widget's own follow-up run:
 * aposEscolha for the combo boxes, OnClick for the check box and radio group. The field's value
 * comes back through mostraCampo, which finds the first item whose value matches under mesmoValor,
 * or shows none, while signals are blocked. Read-only mode is kept by each widget's own flag, and
 * the widgets ignore the popup, keys, wheel or check toggle while it is set rather than disabling
 * themselves.
 */
#include "DBListas.h"

#include "Guard.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace korva::ui {

namespace {

// A radio button that keeps its state while its group is read-only (arrow
// keys and clicks alike).
class BotaoRadio : public QRadioButton {
public:
    // The button keeps a reference to its group's readOnly_ flag, so it follows later setReadOnly
    // calls without being rebuilt; the group owns each button as its parent, so the flag outlives
    // it.
    BotaoRadio(const QString& texto, QWidget* pai, const bool& somenteLeitura)
        : QRadioButton(texto, pai), somenteLeitura_(somenteLeitura) {}

protected:
    void nextCheckState() override {
        // Skipping the base call leaves the state unchanged on a user toggle, while setChecked
        // from DBRadioGroup::marca still works because it does not pass through here.
        if (!somenteLeitura_) QRadioButton::nextCheckState();
    }

private:
    const bool& somenteLeitura_;
};

} // namespace

// ---- ComboDeDados -----------------------------------------------------------

ComboDeDados::ComboDeDados(QWidget* parent) : QComboBox(parent), ControleDeDados(this) {
    setEditable(false);
    aplicaCor();
    // activated fires only for the user's choices, not for setCurrentIndex, so showing a field
    // never counts as a choice.
    connect(this, &QComboBox::activated, this, &ComboDeDados::escolheu);
}

void ComboDeDados::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    aplicaCor();
}

void ComboDeDados::setItemVazio(bool vazio) {
    if (vazio == vazio_) return;
    vazio_ = vazio;
    // Rebuilding from the stored items adds or drops the leading null item, which shifts every
    // other item's index by one.
    defineItens(itens_);
}

void ComboDeDados::defineItens(const ItensComValor& itens) {
    itens_ = itens;
    {
        // The blocker ends with this block, so the rebuild emits nothing, but whatever atualiza
        // emits afterwards is not suppressed.
        const QSignalBlocker bloqueio(this);
        clear();
        if (vazio_) addItem(QString(), QVariant());
        for (const auto& [texto, valor] : itens_)
            addItem(texto, valor);
    }
    atualiza();
}

QVariant ComboDeDados::valorSelecionado() const {
    // An index of -1 (no item) gives a null value.
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void ComboDeDados::mostraCampo(db::Field* campo) {
    // Stays -1 for a null field or a value no item matches, and setCurrentIndex(-1) then shows no
    // item; the first matching item wins.
    int indice = -1;
    if (campo) {
        const QVariant valor = campo->value();
        for (int i = 0; i < count() && indice < 0; ++i)
            if (mesmoValor(valor, itemData(i))) indice = i;
    }
    const QSignalBlocker bloqueio(this);
    setCurrentIndex(indice);
}

void ComboDeDados::escolheu(int indice) {
    // A false result from valorEscolhido stops here, and aposEscolha does not run.
    if (!valorEscolhido(itemData(indice))) return;
    guard([this] { aposEscolha(); });
}

void ComboDeDados::showPopup() {
    if (!readOnly_) QComboBox::showPopup();
}

void ComboDeDados::focusInEvent(QFocusEvent* e) {
    focoEntrou(e);
    QComboBox::focusInEvent(e);
}

void ComboDeDados::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    focoSaiu(e);
}

void ComboDeDados::keyPressEvent(QKeyEvent* e) {
    // teclaConsumida is asked first, even while read-only.
    if (teclaConsumida(e)) return;
    if (readOnly_) {
        // Skipping QComboBox's handler means no key changes the item, and the base QWidget handler
        // leaves the key to the parent.
        QWidget::keyPressEvent(e); // no key may change the item
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboDeDados::wheelEvent(QWheelEvent* e) {
    if (readOnly_) {
        // Ignoring the wheel lets it reach the parent, such as a scrolling area, without changing
        // the item.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void ComboDeDados::changeEvent(QEvent* e) {
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) aplicaCor();
}

// ---- DBComboBox -------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : ComboDeDados(parent) {
}

void DBComboBox::setItensTexto(const QStringList& textos) {
    // Each text is both the caption and the stored value.
    ItensComValor itens;
    for (const QString& t : textos)
        itens.append({t, t});
    setItens(itens);
}

void DBComboBox::setItens(const ItensComValor& itens) {
    itensBase_ = itens;
    montaItens();
}

void DBComboBox::setOutros(const QString& texto, QWidget* edit) {
    textoOutros_ = texto;
    editOutros_ = edit;
    montaItens();
}

void DBComboBox::montaItens() {
    ItensComValor itens = itensBase_;
    // The other item stores null and always goes last, which is what outrosSelecionado relies on.
    if (!textoOutros_.isEmpty()) itens.append({textoOutros_, QVariant()});
    defineItens(itens);
}

bool DBComboBox::outrosSelecionado() const {
    // For example, three base items plus the other item give a count of 4, so index 3 is the other
    // item; the empty item sits first and does not move the last index.
    return !textoOutros_.isEmpty() && currentIndex() >= 0 && currentIndex() == count() - 1;
}

void DBComboBox::mostraCampo(db::Field* campo) {
    ComboDeDados::mostraCampo(campo);
    // A non-null field whose value matched no item shows the other item instead of a blank.
    if (campo && !textoOutros_.isEmpty() && currentIndex() < 0) {
        const QSignalBlocker bloqueio(this);
        setCurrentIndex(count() - 1);
    }
    mostraEditOutros();
}

void DBComboBox::mostraEditOutros() {
    // QPointer becomes null if the edit is destroyed, so a deleted edit is skipped.
    if (editOutros_) editOutros_->setVisible(outrosSelecionado());
}

void DBComboBox::aposEscolha() {
    mostraEditOutros();
    // Choosing the other item moves the focus to the free-text edit.
    if (outrosSelecionado() && editOutros_) editOutros_->setFocus(Qt::OtherFocusReason);
    // The handler is copied before the call, so it stays alive even if it reassigns OnChange.
    if (const auto acao = OnChange) acao(this);
}

// ---- DBLookupComboBox -------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : ComboDeDados(parent), lista_(this, [this](db::Query*) { religaLista(); }) {
}

void DBLookupComboBox::setListSource(db::DataSource* fonte) {
    if (fonte == listSource()) return;
    lista_.setFonte(fonte);
}

void DBLookupComboBox::setKeyField(const QString& campo) {
    chave_ = campo;
    recarregaLista();
}

void DBLookupComboBox::setListField(const QString& campo) {
    exibido_ = campo;
    recarregaLista();
}

void DBLookupComboBox::religaLista() {
    // These connections rebuild the items whenever the list query's rows change or the query is
    // destroyed; the follower calls religaLista when the list query itself changes.
    lista_.liga(&db::Query::rowsReset, this, &DBLookupComboBox::recarregaLista);
    lista_.liga(&db::Query::rowsInserted, this, &DBLookupComboBox::recarregaLista);
    lista_.liga(&db::Query::rowsRemoved, this, &DBLookupComboBox::recarregaLista);
    lista_.liga(&db::Query::rowChanged, this, &DBLookupComboBox::recarregaLista);
    lista_.liga(&QObject::destroyed, this, &DBLookupComboBox::recarregaLista);
    recarregaLista();
}

void DBLookupComboBox::recarregaLista() {
    // fetchAll below emits the row signals connected in religaLista, which would re-enter this
    // method.
    if (carregando_) return; // reading the rest of the list announces the rows read
    carregando_ = true;
    guard([this] {
        ItensComValor itens;
        db::Query* q = lista_.query();
        const db::DataSource* fonte = listSource();
        // An inactive query, a missing or disabled source, or an empty key field gives an empty
        // list (only the empty item, if set).
        if (q && q->active() && fonte && fonte->enabled && !chave_.isEmpty()) {
            q->fetchAll();
            const db::Field* chave = q->findField(chave_);
            // With no list field, the key value is shown as the caption.
            const db::Field* exibido = exibido_.isEmpty() ? chave : q->findField(exibido_);
            if (chave && exibido) {
                // Item positions equal row numbers, which aposEscolha uses to find the row to move
                // to.
                for (int linha = 0; linha < q->fetchedCount(); ++linha)
                    itens.append({exibido->displayTextOf(q->valueAt(linha, exibido->index())),
                                  q->valueAt(linha, chave->index())});
            }
        }
        defineItens(itens);
    });
    carregando_ = false;
}

void DBLookupComboBox::aposEscolha() {
    // For example, with the empty item on, index 3 is row 2, and choosing the empty item gives -1
    // so no row is moved to.
    const int linha = currentIndex() - (itemVazio() ? 1 : 0);
    db::Query* q = lista_.query();
    if (q && q->active() && linha >= 0 && linha < q->fetchedCount() && q->recNo() != linha)
        q->moveTo(linha);
    if (const auto acao = OnCloseUp) acao(this);
}

// ---- DBCheckBox -------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent)
    : QCheckBox(parent), ControleDeDados(this), marcado_(QStringLiteral("1")),
      desmarcado_(QStringLiteral("0")) {
    aplicaCor();
    connect(this, &QCheckBox::clicked, this, [this](bool marcado) {
        // The clicked state picks which of the two stored values goes to valorEscolhido.
        if (!valorEscolhido(marcado ? marcado_ : desmarcado_)) return;
        if (const auto acao = OnClick) guard([&] { acao(this); });
    });
}

void DBCheckBox::setValores(const QVariant& marcado, const QVariant& desmarcado) {
    marcado_ = marcado;
    desmarcado_ = desmarcado;
    // atualiza is called so the box is shown again against the new checked value.
    atualiza();
}

void DBCheckBox::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    aplicaCor();
}

void DBCheckBox::mostraCampo(db::Field* campo) {
    const QSignalBlocker bloqueio(this);
    // Checked only when the field equals the checked value, so a null field or any other value
    // shows unchecked.
    setChecked(campo && mesmoValor(campo->value(), marcado_));
}

void DBCheckBox::nextCheckState() {
    if (!readOnly_) QCheckBox::nextCheckState();
}

void DBCheckBox::focusInEvent(QFocusEvent* e) {
    focoEntrou(e);
    QCheckBox::focusInEvent(e);
}

void DBCheckBox::focusOutEvent(QFocusEvent* e) {
    QCheckBox::focusOutEvent(e);
    focoSaiu(e);
}

void DBCheckBox::keyPressEvent(QKeyEvent* e) {
    if (teclaConsumida(e)) return;
    QCheckBox::keyPressEvent(e);
}

void DBCheckBox::changeEvent(QEvent* e) {
    QCheckBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) aplicaCor();
}

// ---- DBRadioGroup -----------------------------------------------------------

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent), ControleDeDados(this), grupo_(new QButtonGroup(this)),
      grade_(new QGridLayout(this)) {
    aplicaCor();
    // Button ids are item positions, set in montaBotoes, so escolheu receives an index into
    // itens_.
    connect(grupo_, &QButtonGroup::idClicked, this, &DBRadioGroup::escolheu);
}

void DBRadioGroup::setItens(const ItensComValor& itens) {
    itens_ = itens;
    montaBotoes();
    atualiza();
}

void DBRadioGroup::setColunas(int colunas) {
    // At least one column, which also keeps the division in montaBotoes from being by zero.
    colunas_ = std::max(1, colunas);
    montaBotoes();
    atualiza();
}

void DBRadioGroup::montaBotoes() {
    for (QRadioButton* b : std::as_const(botoes_)) {
        grupo_->removeButton(b);
        delete b;
    }
    botoes_.clear();
    const auto total = static_cast<int>(itens_.size());
    // Rounds up; for example, 7 items in 3 columns give 3 per column, so item 4 lands in row 1,
    // column 1. With no items the result is still 1 and no button is made.
    const int porColuna = std::max(1, (total + colunas_ - 1) / colunas_);
    for (int i = 0; i < total; ++i) {
        auto* b = new BotaoRadio(itens_[i].first, this, readOnly_);
        grupo_->addButton(b, i);
        grade_->addWidget(b, i % porColuna, i / porColuna);
        botoes_.append(b);
    }
}

int DBRadioGroup::itemIndex() const {
    return grupo_->checkedId();
}

QVariant DBRadioGroup::valorSelecionado() const {
    const int i = itemIndex();
    return i >= 0 ? itens_[i].second : QVariant();
}

QRadioButton* DBRadioGroup::botao(int indice) const {
    // QList::value gives nullptr for an index out of range.
    return botoes_.value(indice);
}

void DBRadioGroup::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    // No rebuild is needed, because each button reads this flag by reference.
    aplicaCor();
}

void DBRadioGroup::marca(int indice) {
    if (indice >= 0 && indice < botoes_.size()) {
        // In an exclusive group, checking one button unchecks the others, and no idClicked is
        // emitted.
        botoes_[indice]->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    grupo_->setExclusive(false);
    for (QRadioButton* b : std::as_const(botoes_))
        b->setChecked(false);
    grupo_->setExclusive(true);
}

void DBRadioGroup::mostraCampo(db::Field* campo) {
    int indice = -1;
    if (campo) {
        const QVariant valor = campo->value();
        for (int i = 0; i < itens_.size() && indice < 0; ++i)
            if (mesmoValor(valor, itens_[i].second)) indice = i;
    }
    marca(indice);
}

void DBRadioGroup::escolheu(int indice) {
    // An out-of-range id yields a default pair, so a null value is offered.
    if (!valorEscolhido(itens_.value(indice).second)) return;
    if (const auto acao = OnClick) guard([&] { acao(this); });
}

void DBRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) aplicaCor();
}

} // namespace korva::ui
