#pragma once

// A person at the keyboard, for window tests: finds a control by its object
// name, clicks it, types into it with real key events, presses keys and
// shortcuts, answers message boxes and works in each window as it opens
// modally. What it sees is recorded.
#include <QKeySequence>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractItemView;
class QDialog;
class QWidget;

namespace korva::test {

class Pessoa {
public:
    // Installs itself as the message service's responder until destroyed.
    Pessoa();
    ~Pessoa();
    Pessoa(const Pessoa&) = delete;
    Pessoa& operator=(const Pessoa&) = delete;

    // A box whose text contains `trecho` is answered `botao` (the latest rule
    // that matches wins); any other box gets `padrao`, or Ok when it has no
    // such button. An input box answered Ok takes `valor` as typed.
    void responde(const QString& trecho, QMessageBox::StandardButton botao,
                  const QString& valor = {});
    QMessageBox::StandardButton padrao = QMessageBox::No;
    // A box takes the keyboard while it is up, as a real one does: the
    // window it came from is active again only when events run after it.
    bool caixasTomamFoco = false;

    // What to do in a window (objectName or class name) when it runs modally.
    // A window still open afterwards is closed as a person does, with Esc.
    void naJanela(const QString& nome, std::function<void(QDialog&)> acao);

    // Texts of the boxes and titles of the windows seen, in order.
    QStringList vistas;
    bool viu(const QString& trecho) const;
    void esquece() { vistas.clear(); }

    // The control named `nome` inside `janela`; fails the test when absent.
    static QWidget* controle(QWidget* janela, const QString& nome);
    template <class T> static T* controle(QWidget* janela, const QString& nome) {
        return qobject_cast<T*>(controle(janela, nome));
    }

    // The visible control of `janela` bound to `campo` (the label a person
    // reads beside it names the same field); fails the test when absent.
    static QWidget* campo(QWidget* janela, const QString& campo);

    // Types into the control bound to `campo`, first opening the tab it
    // lies on, as a person looks for a field by its label.
    static void digitaCampo(QWidget* janela, const QString& campo, const QString& texto);

    // A mouse click on the control (a button presses; an edit takes the focus).
    static void clica(QWidget* janela, const QString& nome);
    static void clica(QWidget* controle);
    // Clicks into the control, selects what it holds and types `texto`.
    static void digita(QWidget* janela, const QString& nome, const QString& texto);
    static void digita(QWidget* controle, const QString& texto);
    // Chooses the item `texto` of a combo box with the keyboard (Home, then Down).
    static void escolhe(QWidget* combo, const QString& texto);
    // Clicks row `linha` of a grid (its first visible column).
    static void clicaLinha(QAbstractItemView* grade, int linha);
    // Clicks the tab captioned `titulo` of whichever tab widget of the window has it.
    static void abrePagina(QWidget* janela, const QString& titulo);
    // Types `texto` key by key into whatever has the focus (a grid's cell
    // editor opens on the first key and takes the rest).
    static void escreve(QWidget* janela, const QString& texto);
    // A key (with modifiers) to whatever has the focus in the window.
    static void tecla(QWidget* janela, QKeyCombination tecla);
    // Makes the window the active one, as a click on its title would.
    static void ativa(QWidget* janela);
    // Closes the window as a person does: Esc.
    static void fecha(QWidget* janela);

private:
    struct Regra {
        QString trecho;
        QMessageBox::StandardButton botao;
        QString valor;
    };
    std::vector<Regra> regras_;
    std::vector<std::pair<QString, std::function<void(QDialog&)>>> janelas_;
};

} // namespace korva::test
