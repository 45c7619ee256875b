/*
 * These are the shared steps of the group registry tests. SetUp brings the demo groups, families,
 * links, user rights and settings back to one known state through administrative statements, then
 * builds the error window and the shared lookup dialog on the module's session. abreLista creates
 * and shows the group list. alteraGrupo and novoGrupo press the list's Altera or Novo button, run
 * a callback inside the record window and answer every other box with a given button, keeping the
 * texts shown for textos(). TearDown releases the list, the global lookup pointer and the error
 * handler in that order, and the suite's teardown also finalizes the library.
 */
#include "GrupoTeste.h"

#include "app/Library.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QToolButton>

namespace korva::test {

void GrupoTeste::SetUp() {
    // The base class's setup runs first, before its administrative connection and session are used
    // below.
    IntegracaoTeste::SetUp();
    // Order matters here. Test-range groups and families (groups 50–99, families 90–99) are
    // deleted first. Group 2/7 is renumbered back to 1 before the update that resets that group's
    // fields by code 1. Inserts use ON CONFLICT DO NOTHING so repeated runs do not fail on company
    // 3 or its account.
    for (const char* sql :
         {"DELETE FROM korva_mat.grupo WHERE codigo_grupo BETWEEN 50 AND 99 "
          "  OR codigo_familia BETWEEN 90 AND 99",
          "DELETE FROM korva_mat.familia WHERE codigo_familia BETWEEN 90 AND 99",
          "UPDATE korva_mat.grupo SET codigo_grupo = 1 WHERE codigo_familia = 2 AND codigo_grupo = "
          "7",
          "UPDATE korva_mat.grupo SET nome = 'MATERIAL DE ESCRITÓRIO', semana_compra = 'Sexta', "
          "  conta_contabil = NULL, id_historico = NULL, indice_tolerancia = 10 "
          " WHERE codigo_familia = 2 AND codigo_grupo = 1",
          "DELETE FROM korva_mat.grupo_fornecedor", "DELETE FROM korva_mat.grupo_objeto_empenho",
          "DELETE FROM korva_mat.grupo_conta_contabil",
          // A company unrelated to the demo's head company and its branch.
          "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, uf) "
          "  VALUES (3, 'Comercial Serra Azul Ltda', 'SP') ON CONFLICT DO NOTHING",
          "INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, "
          "  descricao, classificacao, tipo_classificacao, ativa) "
          "  VALUES (11, 3, 11391, 'ESTOQUE SERRA AZUL', '1.1.3.9.1', 'A', 1) "
          "  ON CONFLICT DO NOTHING",
          "UPDATE korva_mat.grupo SET codigo_empenho = NULL, permite_todas_contas_consumo = 0",
          "DELETE FROM korva_mat.grupo_parametro_transferencia",
          "DELETE FROM korva.restricao_usuario",
          "UPDATE korva_mat.grupo_usuario SET permite_compra_direta = 1 "
          " WHERE usuario = 'DEMO' AND codigo_familia = 2 AND codigo_grupo = 1",
          "UPDATE korva.config_korva SET utiliza_grupo_contas = 0, plano_contas_unificado = 0",
          "UPDATE korva_mat.integracao_recurso SET stored_procedure = 'grupos' "
          " WHERE nome_recurso = 'Grupos'"})
        adminExec(QString::fromUtf8(sql));
    erro = std::make_unique<module::TF_Erro>(sessao());
    pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(sessao());
    // The global points at this fixture's dialog. TearDown clears it before the dialog is
    // destroyed.
    ui::F_PesquisaGlobal2 = pesquisa2.get();
    ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
}

void GrupoTeste::TearDown() {
    // The list goes first, while the lookup dialog and handler it may use still exist.
    lista_.reset();
    ui::F_PesquisaGlobal2 = nullptr;
    pesquisa2.reset();
    ui::instalaTratadorErro({});
}

void GrupoTeste::TearDownTestSuite() {
    IntegracaoTeste::TearDownTestSuite();
    // Runs after the base class's suite teardown.
    module::Library::finaliza();
}

void GrupoTeste::abreLista() {
    // reset destroys any list from an earlier call before the new one is taken over.
    lista_.reset(ui::cria<registries::TF_Grupo>(sessao()));
    lista_->show();
    // Lets the shown list finish painting and loading before buttons are clicked.
    QApplication::processEvents();
}

void GrupoTeste::executa(const std::function<void()>& abre, const std::function<void()>& age,
                         QMessageBox::StandardButton resposta) {
    // The record window's showing runs `age` and returns Cancel. Every other message, whether box
    // or error window, is answered with `resposta`.
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.tipo == ui::Mensagem::Tipo::Janela && m.janela == &detalhe()) {
            age();
            return QMessageBox::Cancel;
        }
        return resposta;
    });
    abre();
    // Filled from the messages shown, leaving out the record window's own entries.
    textos_ = {};
    for (const ui::Mensagem& m : ui::mensagensExibidas())
        if (m.janela != &detalhe()) textos_ << m.texto;
}

void GrupoTeste::alteraGrupo(int familia, int grupo, const std::function<void()>& age,
                             QMessageBox::StandardButton resposta) {
    // All rows are fetched so locate also finds groups past the first fetched block. On a miss,
    // EXPECT only records the failure, and Altera then opens whatever row is current.
    q().fetchAll();
    EXPECT_TRUE(q().locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")},
                           {familia, grupo}));
    // The current row after locate is the one Altera opens in the record window.
    executa([this] { lista().B_Altera->click(); }, age, resposta);
}

void GrupoTeste::novoGrupo(const std::function<void()>& age, QMessageBox::StandardButton resposta) {
    executa([this] { lista().B_Novo->click(); }, age, resposta);
}

QStringList GrupoTeste::textos() const {
    return textos_;
}

QVariant GrupoTeste::le(const QString& sql) {
    db::Result r = consulta(sql);
    // No row and a null value both give an invalid QVariant, so callers cannot tell the two apart.
    return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
}

} // namespace korva::test
