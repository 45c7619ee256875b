#pragma once

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace korva::db {
class Query;
}

// Unbound choices that drive a window (mode and filter selectors): the
// handlers run for the user's choices only, never for the program's.
namespace korva::ui {

class DBDateEdit;

// Radio buttons of the window (each its own component) acting as one
// selector. AoMudar runs once per choice of another button by the user; it
// returns false to refuse (or fails), and then the previous button is checked
// again without running anything.
//     Seletor_Modo = new SeletorRadio({RadioButton5, RadioButton1, RadioButton2}, this);
//     Seletor_Modo->AoMudar = [this](int novo, int) { return trocaModo(novo); };
class SeletorRadio : public QObject {
    Q_OBJECT
public:
    SeletorRadio(const QList<QRadioButton*>& botoes, QObject* pai);

    int selecionado() const { return atual_; } // -1: none
    QRadioButton* botao(int indice) const { return botoes_.value(indice); }
    // Checks a button (-1: none) without running AoMudar.
    void seleciona(int indice);

    std::function<bool(int novo, int anterior)> AoMudar;

private:
    void marcou(int id, bool marcado);
    void clicou(int id);

    QList<QRadioButton*> botoes_;
    QButtonGroup* grupo_;
    int atual_ = -1;
    int anterior_ = -1;
    bool mudou_ = false; // checked since the last click: the click chose it
};

// A "Todos" check box over a set of boxes: the user's click on it gives all
// of them its state; the user unchecking one of them unchecks "Todos" only.
// AoMudar runs once after each user's change (e.g. to read again).
class CaixaTodos : public QObject {
    Q_OBJECT
public:
    CaixaTodos(QCheckBox* todos, const QList<QCheckBox*>& itens, QObject* pai);

    // Sets the states without spreading and without AoMudar.
    void define(bool todos, const QList<bool>& itens);

    std::function<void()> AoMudar;

private:
    void todosClicado(bool marcado);
    void itemClicado(bool marcado);

    QCheckBox* todos_;
    QList<QCheckBox*> itens_;
    bool ajustando_ = false; // our own change of the boxes: not the user's
};

// An unbound combo box filtering a list, over the rows of a query, with a
// first row standing for every value ("<Todas>", value null unless given).
// OnChange runs for the user's choices only.
class ComboFiltro : public QComboBox {
    Q_OBJECT
public:
    explicit ComboFiltro(QWidget* pai = nullptr);

    void setLinhaTodas(const QString& texto, const QVariant& valor = {});
    // Reads every row of `q` (open) as caption `exibido` storing `chave`; keeps
    // the value chosen when it is still listed, else the first row.
    void carrega(db::Query& q, const QString& chave, const QString& exibido);

    QVariant valorSelecionado() const;
    bool todasSelecionada() const { return currentIndex() <= 0; }
    // Chooses the row of a value (the first row when not listed), without OnChange.
    void seleciona(const QVariant& valor);

    std::function<void(QObject* sender)> OnChange;

private:
    QString textoTodas_ = QStringLiteral("<Todas>");
    QVariant valorTodas_;
};

// An unbound from/to pair of date edits, optionally switched on by a check box
// (the dates enabled only while it is checked).
class PeriodoDatas : public QObject {
    Q_OBJECT
public:
    PeriodoDatas(DBDateEdit* inicial, DBDateEdit* final_, QCheckBox* usa = nullptr,
                 QObject* pai = nullptr);

    void define(const QDate& inicial, const QDate& final_);
    QDate inicial() const;
    QDate final_() const;
    bool ativo() const; // no check box, or checked

    // Both dates filled and in order, else the message (information) and a
    // silent abort. Nothing to check while switched off.
    void confere() const;

private:
    void aplicaAtivo();

    DBDateEdit* inicial_;
    DBDateEdit* final__;
    QPointer<QCheckBox> usa_;
};

} // namespace korva::ui
