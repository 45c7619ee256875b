#pragma once

#include "IntegracaoTeste.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/Mensagens.h"
#include "module/U_Erro.h"
#include "registries/U_Grupo.h"
#include "registries/U_Grupo_Detalhe.h"

#include <functional>
#include <memory>

namespace korva::test {

// The group list over the demo registry on the module's session (company 2),
// with the webhook peer answering; every test starts from the same groups.
class GrupoTeste : public IntegracaoTeste {
protected:
    void SetUp() override;
    void TearDown() override;
    static void TearDownTestSuite();

    void abreLista();
    registries::TF_Grupo& lista() { return *lista_; }
    registries::TF_Grupo_Detalhe& detalhe() { return *lista_->F_Grupo_Detalhe; }
    db::Query& q() { return *lista_->Q_Grupo; }

    // Makes the group current and opens it in the record window, where
    // `age` runs; boxes are answered with `resposta`.
    void alteraGrupo(int familia, int grupo, const std::function<void()>& age,
                     QMessageBox::StandardButton resposta = QMessageBox::Ok);
    void novoGrupo(const std::function<void()>& age,
                   QMessageBox::StandardButton resposta = QMessageBox::Ok);
    // The texts shown: boxes and the error window (the record window left out).
    QStringList textos() const;
    // One value read on a connection of its own (what was committed).
    static QVariant le(const QString& sql);

    std::unique_ptr<module::TF_Erro> erro;
    // The shared lookup dialog, on the session (the library holds it in use).
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<registries::TF_Grupo> lista_;

private:
    void executa(const std::function<void()>& abre, const std::function<void()>& age,
                 QMessageBox::StandardButton resposta);
    QStringList textos_;
};

} // namespace korva::test
