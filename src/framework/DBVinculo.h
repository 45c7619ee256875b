#pragma once

#include "SeguidorDeFonte.h"
#include "db/Query.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

// What every data-bound control shares: the link to one field of a data
// source's query, the pending text typed by the user, auto edit, and the exit
// rule run when the focus leaves.
namespace korva::ui {

class ControleDeDados;

// Items of a list-like control: the caption shown and the value stored.
using ItensComValor = QList<QPair<QString, QVariant>>;

// The link between one control and one field. It shows the field's value
// whenever the query moves, opens, closes, changes state or the field changes,
// and writes the control's pending text when the query posts (updateRecord).
// Nothing bound, a disabled source or a closed query: the control is empty and
// nothing is written.
class VinculoCampo : public QObject {
    Q_OBJECT
public:
    explicit VinculoCampo(ControleDeDados& controle);

    void setDataSource(db::DataSource* fonte);
    db::DataSource* dataSource() const { return seguidor_.fonte(); }
    void setDataField(const QString& campo);
    const QString& dataField() const { return campo_; }

    db::Query* query() const { return seguidor_.query(); }
    // The bound field while the source is enabled and its query open.
    db::Field* field() const;
    bool emEdicao() const;

    // The user changed the control: puts the query in edit when the source
    // allows auto edit. False when the change cannot reach the field, and the
    // control must show the field again. A control with no source is free.
    bool preparaEdicao();

    // Text typed and not yet written into the field.
    void marcaPendente() { pendente_ = true; }
    bool pendente() const { return pendente_; }

    // Writes into the field (beginning the edit when auto edit allows).
    // Throws what the field or its rules refuse.
    void grava(const QVariant& valor);

    // Shows the field's value again, dropping any pending text.
    void atualiza();

private:
    void religa();
    void gravaAntesDoPost();

    ControleDeDados& controle_;
    QString campo_;
    bool pendente_ = false;
    bool preparando_ = false; // our own auto edit: keep what the user typed
    SeguidorDeFonte seguidor_;
};

// The data-aware side of a control, mixed into the Qt widget class.
class ControleDeDados {
public:
    virtual ~ControleDeDados() = default;
    ControleDeDados(const ControleDeDados&) = delete;
    ControleDeDados& operator=(const ControleDeDados&) = delete;

    void setDataSource(db::DataSource* fonte) { vinculo_.setDataSource(fonte); }
    db::DataSource* dataSource() const { return vinculo_.dataSource(); }
    void setDataField(const QString& campo) { vinculo_.setDataField(campo); }
    const QString& dataField() const { return vinculo_.dataField(); }
    db::Field* field() const { return vinculo_.field(); }

    // Writes the text typed and not yet in the field, now. Throws what the
    // field refuses (the text stays in the control); a read-only control or a
    // closed query writes nothing.
    virtual void gravaTexto();

    // Shows the field again, e.g. after the window changed its display format.
    void atualiza() { vinculo_.atualiza(); }

    // Runs when the focus leaves the control (for another control of the
    // window, or taken away by the program), after the pending text reached
    // the field; not when another window or a pop-up takes the focus. A
    // failure (a refusing rule) gives the focus back to the control. A text
    // the field refuses is reported when the focus moves to another control;
    // taken away by the program, it stays pending for gravaTexto or the post
    // to report. The record window detaches OnExit to run it exactly once
    // before saving. Not used by DBText or DBRadioGroup.
    std::function<void(QObject* sender)> OnExit;
    // Runs before the control's own key handling; accepting the event
    // (e->accept()) consumes the key. Not used by DBText or DBRadioGroup.
    std::function<void(QKeyEvent* e)> OnKeyDown;

    QWidget* widget() const { return widget_; }
    VinculoCampo& vinculo() { return vinculo_; }

protected:
    explicit ControleDeDados(QWidget* widget);

    friend class VinculoCampo;
    // Shows the field's value; nullptr: nothing to show.
    virtual void mostraCampo(db::Field* campo) = 0;
    // The value of the pending text; throws when it is not a value at all.
    virtual QVariant valorPendente() const { return {}; }
    virtual bool somenteLeitura() const = 0;

    // For the widget's event handlers.
    void focoEntrou(QFocusEvent* e);
    void focoSaiu(QFocusEvent* e);
    bool teclaConsumida(QKeyEvent* e); // runs OnKeyDown
    bool focado() const { return focado_; }
    // The user typed: auto edit and mark the text pending, or show the field again.
    void textoAlteradoPeloUsuario();
    // The user chose a value (check box, item): written at once. False when
    // it was refused and the control shows the field again.
    bool valorEscolhido(const QVariant& valor);
    // Enabled and editable: white; disabled or read-only: the window's grey.
    void aplicaCor();

private:
    // Gives the focus back once the focus change under way is over; with
    // `conferirDestino`, only while the focus is still where it was going.
    void devolveFoco(QWidget* destino, bool conferirDestino);

    QWidget* widget_;
    VinculoCampo vinculo_;
    bool focado_ = false;
};

// The same value, as a field holds it and as a control declares it: null only
// equals null, numbers compare as numbers, text ignores the blanks that
// fixed-length columns add on the right.
bool mesmoValor(const QVariant& campo, const QVariant& declarado);

// Writes the pending text of every data-bound control inside `janela`
// (record windows before saving). Throws the first refusal.
void gravaTextosPendentes(QWidget* janela);

// Creates a bound control named as its component.
template <class Controle>
Controle* criaControle(QWidget* pai, const char* nome, db::DataSource* fonte,
                       const QString& campo) {
    auto* c = new Controle(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setDataSource(fonte);
    c->setDataField(campo);
    return c;
}

} // namespace korva::ui
