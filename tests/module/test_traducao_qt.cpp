// Qt's own texts (standard buttons, the print preview) follow the session
// language, from Qt's translations; without them they stay in English.
#include "module/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::module;

namespace {

// Builds a box with only that button and returns the text Qt gives it under the translations
// installed at that moment.
QString textoDoBotao(QMessageBox::StandardButton botao) {
    QMessageBox caixa;
    caixa.setStandardButtons(botao);
    return caixa.button(botao)->text();
}

// Same check for a QDialogButtonBox holding only that button.
QString textoDaCaixaDeBotoes(QDialogButtonBox::StandardButton botao) {
    QDialogButtonBox caixa(botao);
    return caixa.button(botao)->text();
}

TEST(TraducaoQt, StandardButtonsSpeakTheSessionLanguage) {
    TDataModule_Library modulo;
    struct Caso {
        int idioma;
        const char* sim;
        const char* cancelar;
    };
    // Portuguese first: it is the language of a new session.
    const Caso casos[] = {{TDataModule_Library::Portugues, "&Sim", "Cancelar"},
                          {TDataModule_Library::Espanhol, "&Sí", "Cancelar"},
                          {TDataModule_Library::Ingles, "&Yes", "Cancel"},
                          {TDataModule_Library::Portugues, "&Sim", "Cancelar"}};
    // Portuguese comes last again, showing that switching back replaces the Spanish and English
    // texts. After the loop, the print preview's title also follows the session language.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        modulo.setLanguage(c.idioma);
        EXPECT_EQ(textoDoBotao(QMessageBox::Yes), QString::fromUtf8(c.sim));
        EXPECT_EQ(textoDaCaixaDeBotoes(QDialogButtonBox::Cancel), QString::fromUtf8(c.cancelar));
    }
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("Visualizar impressão"));
}

TEST(TraducaoQt, AMissingTranslationLeavesQtsTextsInEnglish) {
    TDataModule_Library modulo;
    QTemporaryDir vazia;
    // An empty folder means no Qt translation is found. The buttons stay English, yet language()
    // still reports Spanish.
    modulo.pastaTraducoesQt = vazia.path();
    modulo.setLanguage(TDataModule_Library::Espanhol);
    EXPECT_EQ(textoDoBotao(QMessageBox::Yes), QStringLiteral("&Yes"));
    EXPECT_EQ(modulo.language(), TDataModule_Library::Espanhol);
}

} // namespace
