/*
 * Thin wrappers over mostraMensagem that fix the title, icon and buttons of the boxes the windows
 * repeat, plus the default title for each icon.
 */
#include "MensagensVariantes.h"

namespace korva::ui {

QString tituloDoTipo(Icone icone) {
    switch (icone) {
    case Icone::Aviso:
        return QStringLiteral("Aviso");
    case Icone::Erro:
        return QStringLiteral("Erro");
    case Icone::Pergunta:
        return QStringLiteral("Confirmação");
    case Icone::Informacao:
    case Icone::Nenhum:
        break;
    }
    // Informacao and Nenhum both end here, as would any value outside the enum.
    return QStringLiteral("Informação");
}

void advertencia(const QString& texto, Icone icone) {
    mostraMensagem(texto, TituloAdvertencia, icone);
}

void informacao(const QString& texto) {
    mostraMensagem(texto, TituloInformacao, Icone::Informacao);
}

void erro(const QString& texto) {
    mostraMensagem(texto, TituloErro, Icone::Erro);
}

bool confirmaOkCancela(const QString& texto, const QString& titulo, Icone icone) {
    // Any answer other than Ok counts as a refusal, including a responder's No or Cancel from
    // closing the box.
    return mostraMensagem(texto, titulo, icone, QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Ok) == QMessageBox::Ok;
}

void confirmacaoSoOk(const QString& texto, const QString& titulo) {
    mostraMensagem(texto, titulo, Icone::Pergunta, QMessageBox::Ok);
}

} // namespace korva::ui
