#pragma once

// The module's windows on the session of a plain suite user, with the error
// window and the shared lookup dialogs the windows open.
#include "db/Database.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Mensagens.h"
#include "module/U_Erro.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

namespace korva::test {

class JanelasTeste : public ::testing::Test {
protected:
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A session of `usuario` (the plain user when empty) on company 1.
    static std::unique_ptr<db::Database> abreSessao(const QString& usuario = QString());

    // One value read on a connection of its own (what was committed).
    static QString le(const QString& sql);

    std::unique_ptr<db::Database> sessao;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal> pesquisa1;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<ui::TF_PesquisaGlobal5> pesquisa5;
};

// A person's keys on the focused control: text as typed, "\n" Enter, "\t"
// Tab, "\x1b" Esc.
void digitaNoFoco(const QString& teclas);

// Clicks a tab of a tab widget as a person does, by its page's object name.
void clicaAba(QWidget* janela, const char* pagina);

// Clicks a control with the mouse.
void clica(QWidget* controle);

} // namespace korva::test
