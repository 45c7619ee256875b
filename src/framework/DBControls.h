#pragma once

#include "DBListas.h"
#include "DBVinculo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

// The data-bound text controls. Each shows one field of a data source's query
// and writes what the user typed into it when the focus leaves or the query
// posts. The class names (metaObject()->className()) are what
// HabilitaComponente recognises, and every edit has a "readOnly" property.
//
// Binding a control:
//     DBEdit1 = criaControle<DBEdit>(this, "DBEdit1", DS_Material, QStringLiteral("NOME"));
//     DBEdit1->setMaiusculas(true);
//     DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
namespace korva::ui {

// A one-line edit. Not focused it shows the field's display text (its display
// format applied); focused, the text to edit (numbers with a decimal comma and
// no grouping, dates dd/MM/yyyy). Text fields limit the length to the column's.
class DBEdit : public QLineEdit, public ControleDeDados {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    // Upper case while typing.
    void setMaiusculas(bool maiusculas);
    bool maiusculas() const { return maiusculas_; }
    // A maximum length below the column's (0: the column's).
    void setTamanhoMaximo(int tamanho);
    int tamanhoMaximoDeclarado() const { return limite_; }

protected:
    // Not focused / focused.
    virtual QString textoExibido(const db::Field& campo) const;
    virtual QString textoEditavel(const db::Field& campo) const;
    virtual int tamanhoMaximo(const db::Field& campo) const;

    void mostraCampo(db::Field* campo) override;
    QVariant valorPendente() const override;
    bool somenteLeitura() const override { return isReadOnly(); }

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool maiusculas_ = false;
    int limite_ = 0;
};

// A numeric edit: the field's display format (or, without one, the declared
// decimals with thousands grouping) when not focused; typed as "1.234,56" or
// "1234.56".
class DBCalcEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBCalcEdit(QWidget* parent = nullptr);

    // Decimals kept when writing and shown without a display format; -1: as typed.
    void setCasasDecimais(int casas);
    int casasDecimais() const { return casas_; }
    // Whole numbers only.
    void setSomenteInteiros(bool inteiros);
    bool somenteInteiros() const { return inteiros_; }

protected:
    QString textoExibido(const db::Field& campo) const override;
    QString textoEditavel(const db::Field& campo) const override;
    int tamanhoMaximo(const db::Field&) const override { return 32767; }
    QVariant valorPendente() const override;

private:
    void defineValidador();
    QRegularExpressionValidator* validador_;
    int casas_ = -1;
    bool inteiros_ = false;
};

// A date edit: date only, typed dd/MM/yyyy (also d/M/yy or ddMMyyyy); empty is
// NULL. The button at the right opens a calendar.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // The date of a text as typed; invalid when it is no date.
    static QDate leData(const QString& texto);

protected:
    QString textoExibido(const db::Field& campo) const override;
    QString textoEditavel(const db::Field& campo) const override;
    int tamanhoMaximo(const db::Field&) const override {
        return 32767;
    } // the validator limits typing
    QVariant valorPendente() const override;

private:
    void abreCalendario();
};

// A multi-line text bound to a field; Enter is a new line. A text field
// limits the length to the column's, as the one-line edit does.
class DBMemo : public QPlainTextEdit, public ControleDeDados {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void mostraCampo(db::Field* campo) override;
    QVariant valorPendente() const override { return toPlainText(); }
    bool somenteLeitura() const override { return isReadOnly(); }

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void cortaAoTamanho();
    bool mostrando_ = false;
};

// The editor pack's memo: a memo that HabilitaComponente treats apart.
class DBRichMemo : public DBMemo {
    Q_OBJECT
public:
    explicit DBRichMemo(QWidget* parent = nullptr) : DBMemo(parent) {}
};

// A label showing the field's display text (plain text, never markup).
class DBText : public QLabel, public ControleDeDados {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

protected:
    void mostraCampo(db::Field* campo) override;
    bool somenteLeitura() const override { return true; }
};

// The text that shows a field beside its edit (a code's description).
DBText* criaTexto(QWidget* pai, db::DataSource* fonte, const char* campo);

} // namespace korva::ui
