/*
 * Builds another registry's window under the wait cursor, then runs it modally: a JanelaComBarra
 * through its own executa, any other through executaModal with its title.
 */
#include "ServicosCadastro.h"

#include "Janela.h"
#include "Mensagens.h"

namespace korva::ui {

int abreCadastro(const FabricaDeJanela& fabrica) {
    std::unique_ptr<QDialog> janela;
    {
        CursorEspera espera;
        janela = fabrica();
    }
    // An empty factory result counts as a cancelled dialog.
    if (!janela) return QDialog::Rejected;
    // Released here, not by Qt on close.
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* comBarra = qobject_cast<JanelaComBarra*>(janela.get())) return comBarra->executa();
    Mensagem descricao;
    descricao.titulo = janela->windowTitle();
    return executaModal(*janela, descricao);
}

} // namespace korva::ui
