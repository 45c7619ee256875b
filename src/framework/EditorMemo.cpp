/*
 * Shows a memo's text in a modal dialog with a plain-text editor. A writable editor gets OK and
 * Cancel buttons, and a read-only one gets a single Fechar button. editaMemo builds the dialog and
 * reads back what the editor first showed, then runs it through executaModal. It returns the new
 * text only when the user accepted a writable editor whose text differs from that first reading.
 */
#include "EditorMemo.h"

#include "Janela.h"
#include "Mensagens.h"
#include "OrdemTabulacao.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::ui {

namespace {

// The button is parented to the dialog, which owns it, and gets an objectName so it can be found
// by name.
QPushButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    linha->addWidget(b);
    return b;
}

} // namespace

EditorMemo::EditorMemo(QWidget* pai, const QString& titulo, const QString& texto,
                       bool somenteLeitura)
    : QDialog(pai), Memo(new QPlainTextEdit(this)), somenteLeitura_(somenteLeitura) {
    setObjectName(QStringLiteral("EditorMemo"));
    setWindowTitle(titulo);
    tabulacaoPeloLayout(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Tab moves the focus to the buttons instead of inserting a tab character into the text.
    Memo->setTabChangesFocus(true);
    Memo->setPlainText(texto);
    Memo->setReadOnly(somenteLeitura);
    aplicaCorEdicao(Memo, !somenteLeitura);

    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the memo all the extra height, so the button row keeps its own size.
    layout->addWidget(Memo, 1);
    auto* linha = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right end of the row.
    linha->addStretch(1);
    if (somenteLeitura) {
        B_Fechar = botao(this, linha, "B_Fechar", QStringLiteral("&Fechar"));
        // Fechar only rejects, so a read-only editor never ends Accepted.
        connect(B_Fechar, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        B_OK = botao(this, linha, "B_OK", QStringLiteral("&OK"));
        B_Cancelar = botao(this, linha, "B_Cancelar", QStringLiteral("&Cancelar"));
        connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
        connect(B_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    }
    layout->addLayout(linha);
    resize(660, 320);
}

QString EditorMemo::texto() const {
    return Memo->toPlainText();
}

std::optional<QString> editaMemo(QWidget* pai, const QString& titulo, const QString& texto,
                                 bool somenteLeitura) {
    EditorMemo editor(pai, titulo, texto, somenteLeitura);
    // The editor keeps line breaks its own way ("\r\n" becomes "\n"): only a
    // change of what it showed is a change of the text.
    const QString mostrado = editor.texto();
    Mensagem descricao;
    descricao.titulo = titulo;
    descricao.texto = texto;
    // The description carries the same title, the original text and the buttons the dialog really
    // shows.
    descricao.botoes = somenteLeitura ? QMessageBox::Close : QMessageBox::Ok | QMessageBox::Cancel;
    const int resultado = executaModal(editor, descricao);
    // A read-only editor never writes, whatever closed it.
    if (somenteLeitura || resultado != QDialog::Accepted || editor.texto() == mostrado)
        return std::nullopt;
    // This is the text as the editor holds it, with its line breaks, not the text it was given.
    return editor.texto();
}

} // namespace korva::ui
