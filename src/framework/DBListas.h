#pragma once

#include "DBVinculo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// The data-bound choice controls: combo boxes, check box, radio group. A choice
// made by the user is written into the field at once (auto edit as for typing);
// a field value that no item stands for shows no item.
namespace korva::ui {

// What both combo boxes share: a pick list of items, each with the value it
// stores, a "readOnly" property, and the exit rule.
class ComboDeDados : public QComboBox, public ControleDeDados {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit ComboDeDados(QWidget* parent = nullptr);

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // A first, empty item that stores NULL.
    void setItemVazio(bool vazio);
    bool itemVazio() const { return vazio_; }

    // The value the current item stores (null for none or the empty item).
    QVariant valorSelecionado() const;

    void showPopup() override;

protected:
    // Replaces the items (the empty one first when asked).
    void defineItens(const ItensComValor& itens);
    // After a user's choice reached the field.
    virtual void aposEscolha() = 0;

    void mostraCampo(db::Field* campo) override;
    bool somenteLeitura() const override { return readOnly_; }

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void escolheu(int indice);

    ItensComValor itens_;
    bool readOnly_ = false;
    bool vazio_ = false;
};

// A combo box with a fixed list: stores the chosen item's text, or with items
// declared as caption → value, the value.
class DBComboBox : public ComboDeDados {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setItensTexto(const QStringList& textos);
    void setItens(const ItensComValor& itens);

    // A last item standing for any value not listed (empty included): while it
    // shows, `edit` (a free-text edit bound to the same field) is visible, and
    // hidden otherwise; the user choosing it empties the field to be typed.
    void setOutros(const QString& texto, QWidget* edit);
    bool outrosSelecionado() const;

    // Runs after the user's choice reached the field.
    std::function<void(QObject* sender)> OnChange;

protected:
    void aposEscolha() override;
    void mostraCampo(db::Field* campo) override;

private:
    void montaItens();
    void mostraEditOutros();

    ItensComValor itensBase_;
    QString textoOutros_;
    QPointer<QWidget> editOutros_;
};

// A combo box listing the rows of a second data source: shows the list field,
// stores the key field of the chosen row into the bound field, and makes that
// row the list query's current one.
class DBLookupComboBox : public ComboDeDados {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(db::DataSource* fonte);
    db::DataSource* listSource() const { return lista_.fonte(); }
    void setKeyField(const QString& campo);
    const QString& keyField() const { return chave_; }
    void setListField(const QString& campo);
    const QString& listField() const { return exibido_; }

    // Reads the list again (the list query changes are followed by themselves).
    void recarregaLista();

    // Runs after the user's choice reached the field (the close-up handler).
    std::function<void(QObject* sender)> OnCloseUp;

protected:
    void aposEscolha() override;

private:
    void religaLista();

    QString chave_;
    QString exibido_;
    bool carregando_ = false;
    SeguidorDeFonte lista_;
};

// A check box storing "1"/"0", or the values the window names (a null
// unchecked value empties the field). Checked only when the field holds the
// checked value.
class DBCheckBox : public QCheckBox, public ControleDeDados {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    void setValores(const QVariant& marcado, const QVariant& desmarcado);
    const QVariant& valorMarcado() const { return marcado_; }
    const QVariant& valorDesmarcado() const { return desmarcado_; }

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Runs after the user's click reached the field.
    std::function<void(QObject* sender)> OnClick;

protected:
    void mostraCampo(db::Field* campo) override;
    bool somenteLeitura() const override { return readOnly_; }

    void nextCheckState() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QVariant marcado_;
    QVariant desmarcado_;
    bool readOnly_ = false;
};

// A titled group of radio buttons, one per item, each storing its value.
class DBRadioGroup : public QGroupBox, public ControleDeDados {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

    void setItens(const ItensComValor& itens);
    const ItensComValor& itens() const { return itens_; }
    // Items fill the columns top to bottom, then left to right.
    void setColunas(int colunas);
    int colunas() const { return colunas_; }

    int itemIndex() const; // -1: none
    QVariant valorSelecionado() const;
    QRadioButton* botao(int indice) const;

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Runs after the user's choice reached the field.
    std::function<void(QObject* sender)> OnClick;

protected:
    void mostraCampo(db::Field* campo) override;
    bool somenteLeitura() const override { return readOnly_; }
    void changeEvent(QEvent* e) override;

private:
    void montaBotoes();
    void escolheu(int indice);
    void marca(int indice);

    ItensComValor itens_;
    QList<QRadioButton*> botoes_;
    QButtonGroup* grupo_;
    QGridLayout* grade_;
    int colunas_ = 1;
    bool readOnly_ = false;
};

} // namespace korva::ui
