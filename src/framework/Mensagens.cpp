/*
 * Routes every message box, text prompt and modal window run through one process-wide state. While
 * a responder is installed, each request is recorded and answered by it instead of being shown;
 * otherwise the real Qt dialog runs. EscopoRespondedor installs and removes the responder,
 * clearing the record on both ends of a scope.
 */
#include "Mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QInputDialog>
#include <QPushButton>

namespace korva::ui {

namespace {

struct Estado {
    Respondedor respondedor;
    QList<Mensagem> exibidas;
};

// A function-local static, built on first use and shared by every call in the process.
Estado& estado() {
    static Estado e;
    return e;
}

// Records the message and asks the responder; nothing when none is installed.
std::optional<QMessageBox::StandardButton> responde(Mensagem& m) {
    Estado& e = estado();
    if (!e.respondedor) return std::nullopt;
    // The message is recorded before the responder runs, so the record keeps an input box's
    // initial valor even if the responder rewrites it.
    e.exibidas.append(m);
    return e.respondedor(m);
}

QMessageBox::Icon iconeQt(Icone icone) {
    switch (icone) {
    case Icone::Informacao:
        return QMessageBox::Information;
    case Icone::Aviso:
        return QMessageBox::Warning;
    case Icone::Erro:
        return QMessageBox::Critical;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QMessageBox::StandardButton mostraMensagem(const QString& texto, const QString& titulo, Icone icone,
                                           QMessageBox::StandardButtons botoes,
                                           QMessageBox::StandardButton padrao) {
    Mensagem m;
    m.titulo = titulo;
    m.texto = texto;
    m.icone = icone;
    m.botoes = botoes;
    m.padrao = padrao;
    return mostraMensagem(std::move(m));
}

QMessageBox::StandardButton mostraMensagem(Mensagem m) {
    // Both overloads end here; the type is forced to Caixa so a responder can tell boxes apart
    // from input boxes and windows.
    m.tipo = Mensagem::Tipo::Caixa;
    if (auto resposta = responde(m)) return *resposta;

    QMessageBox caixa(iconeQt(m.icone), m.titulo, m.texto, m.botoes);
    if (m.padrao != QMessageBox::NoButton) caixa.setDefaultButton(m.padrao);
    for (const auto& [botao, texto] : m.textosBotoes)
        if (QAbstractButton* b = caixa.button(botao)) b->setText(texto);
    if (!m.informacoesTecnicas.isEmpty()) {
        QPushButton* copiar =
            caixa.addButton(QStringLiteral("Copiar informações técnicas"), QMessageBox::ActionRole);
        // Unhooked from the box, which would close on it.
        copiar->disconnect();
        QObject::connect(copiar, &QPushButton::clicked, &caixa, [texto = m.informacoesTecnicas] {
            QApplication::clipboard()->setText(texto);
        });
    }
    const int r = caixa.exec();
    return static_cast<QMessageBox::StandardButton>(r);
}

std::optional<QString> caixaEntrada(const QString& titulo, const QString& rotulo,
                                    const QString& valor) {
    Mensagem m;
    m.tipo = Mensagem::Tipo::Entrada;
    m.titulo = titulo;
    m.texto = rotulo;
    m.botoes = QMessageBox::Ok | QMessageBox::Cancel;
    m.padrao = QMessageBox::Ok;
    m.valor = valor;
    if (auto resposta = responde(m)) {
        // With a responder, Ok means accepted and m.valor, possibly rewritten by the responder, is
        // the text typed; any other button counts as a cancel.
        if (*resposta != QMessageBox::Ok) return std::nullopt;
        return m.valor;
    }

    bool ok = false;
    const QString texto =
        QInputDialog::getText(nullptr, titulo, rotulo, QLineEdit::Normal, valor, &ok);
    if (!ok) return std::nullopt;
    return texto;
}

int executaModal(QDialog& janela, Mensagem descricao) {
    descricao.tipo = Mensagem::Tipo::Janela;
    descricao.janela = &janela;
    // The window is shown non-modally and events are processed so the responder can drive it. Its
    // result starts as Rejected, so it stays a refusal unless something accepts it.
    if (respondedorInstalado()) {
        janela.setResult(QDialog::Rejected);
        janela.show();
        QCoreApplication::processEvents();
        const auto resposta = responde(descricao);
        // A responder that already closed the window keeps the result it set; otherwise Ok or Yes
        // accepts it and any other answer rejects it.
        if (janela.isVisible()) {
            const bool aceita = *resposta == QMessageBox::Ok || *resposta == QMessageBox::Yes;
            janela.done(aceita ? QDialog::Accepted : QDialog::Rejected);
        }
        return janela.result();
    }
    return janela.exec();
}

void defineRespondedor(Respondedor respondedor) {
    estado().respondedor = std::move(respondedor);
}

bool respondedorInstalado() {
    return static_cast<bool>(estado().respondedor);
}

const QList<Mensagem>& mensagensExibidas() {
    return estado().exibidas;
}

void limpaMensagensExibidas() {
    estado().exibidas.clear();
}

EscopoRespondedor::EscopoRespondedor(Respondedor respondedor) {
    limpaMensagensExibidas();
    defineRespondedor(std::move(respondedor));
}

// The record is cleared on leaving too, so messages from one scope never appear in the next.
EscopoRespondedor::~EscopoRespondedor() {
    defineRespondedor({});
    limpaMensagensExibidas();
}

} // namespace korva::ui
