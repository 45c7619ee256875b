#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QDialog;

// Every message box, input box and modal run of the module goes through here,
// so that a test can answer them and read what was shown.
namespace korva::ui {

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

struct Mensagem {
    enum class Tipo { Caixa, Entrada, Janela };

    Tipo tipo = Tipo::Caixa;
    QString titulo;
    QString texto;
    Icone icone = Icone::Nenhum;
    QMessageBox::StandardButtons botoes = QMessageBox::Ok;
    QMessageBox::StandardButton padrao = QMessageBox::NoButton;
    // Input boxes: the initial text; a responder may set the text "typed".
    QString valor;
    // Modal runs of windows: the window, shown (not modal) while the responder
    // runs, so that a test can drive it before answering.
    QDialog* janela = nullptr;
    // Boxes: texts of their own for standard buttons (a responder still
    // answers with the standard button).
    QList<std::pair<QMessageBox::StandardButton, QString>> textosBotoes;
    // Boxes: with a text, "Copiar informações técnicas" puts it on the
    // clipboard and leaves the box open.
    QString informacoesTecnicas;
};

// Shows a message box and returns the button pressed.
QMessageBox::StandardButton
mostraMensagem(const QString& texto, const QString& titulo, Icone icone,
               QMessageBox::StandardButtons botoes = QMessageBox::Ok,
               QMessageBox::StandardButton padrao = QMessageBox::NoButton);

// The same for a box described in full.
QMessageBox::StandardButton mostraMensagem(Mensagem m);

// Asks for one line of text; nothing when the user cancels.
std::optional<QString> caixaEntrada(const QString& titulo, const QString& rotulo,
                                    const QString& valor = QString());

// Runs a window modally (QDialog::exec). `descricao` is what a responder sees in
// its place: title, text and buttons of the window.
int executaModal(QDialog& janela, Mensagem descricao);

// Test hook. While a responder is installed no box is shown: each one is
// recorded and handed to the responder, whose answer is taken as the button
// pressed. A window run modally is shown without blocking while the responder
// runs; when the responder returns, a window it did not close itself ends
// accepted on Ok/Yes and rejected otherwise.
using Respondedor = std::function<QMessageBox::StandardButton(Mensagem&)>;
void defineRespondedor(Respondedor respondedor); // an empty function removes it
bool respondedorInstalado();

// What was shown while a responder was installed, oldest first.
const QList<Mensagem>& mensagensExibidas();
void limpaMensagensExibidas();

// Installs a responder for a scope and removes it (with the record) on leaving.
class EscopoRespondedor {
public:
    explicit EscopoRespondedor(Respondedor respondedor);
    ~EscopoRespondedor();
    EscopoRespondedor(const EscopoRespondedor&) = delete;
    EscopoRespondedor& operator=(const EscopoRespondedor&) = delete;
};

} // namespace korva::ui
