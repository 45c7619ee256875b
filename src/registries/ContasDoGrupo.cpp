/*
 * Describes the twelve account slots of a group's company row, and the statement that looks an
 * account up by the number typed in a slot. Each SlotConta names one slot's columns and messages.
 * A caller can therefore check, look up and show every slot by looping over slotsConta() instead
 * of naming columns. sqlPesquisaConta() gives that lookup, whose sub-account count and
 * classification type the slot's messages report on.
 */
#include "ContasDoGrupo.h"

namespace korva::registries {

// The list is a function-local static, built once on the first call. The returned reference stays
// valid for the rest of the program, and its order is the order in which the save checks and
// reports the slots.
const QList<SlotConta>& slotsConta() {
    // Each brace follows SlotConta's member order: box, label, number column, account id column,
    // history code column, history id column, the two description columns, then the three
    // messages. Only the last entry sets despesa. Box texts repeat: Devolução holds both the sales
    // and the purchase returns, and the two Estoque slots are not next to each other. Grouping by
    // box must not assume that rows of one box are neighbours.
    static const QList<SlotConta> lista = {
        {"Ajuste Recepção Física (Saída)", "Conta Contábil", "NR_CONTA_AJUSTE",
         "CONTA_AJUSTE_SAIDA", "CODIGO_HISTORICO_AJUSTE", "ID_HISTORICO_AJUSTE_SAIDA",
         "DESCRICAO_CONTA_AJUSTE", "DESCRICAO_HISTORICO_AJUSTE",
         "Conta Ajuste Recepção Física (Saída) inválida !",
         "Conta Ajuste Saída não é do último nível !", "Código Histórico Ajuste inválido !"},
        {"Estoque", "Conta Contábil", "NR_CONTA_ESTOQUE", "CONTA_ESTOQUE",
         "CODIGO_HISTORICO_ESTOQUE", "ID_HISTORICO_ESTOQUE", "DESCRICAO_CONTA_ESTOQUE",
         "DESCRICAO_HISTORICO_ESTOQUE", "Conta Estoque inválida !",
         "Conta Estoque não é do último nível !", "Código Histórico Estoque inválido !"},
        {"Devolução", "Conta Venda", "NR_CONTA_DEVVENDA", "CONTA_DEVOLUCAO_VENDA",
         "CODIGO_HISTORICO_DEVVENDA", "ID_HISTORICO_DEVOLUCAO_VENDA", "DESCRICAO_CONTA_DEVVENDA",
         "DESCRICAO_HISTORICO_DEVVENDA", "Conta Devolução de Venda inválida !",
         "Conta Devolução de Venda não é do último nível !",
         "Código Histórico Devolução de Venda inválido !"},
        {"Devolução", "Conta Compra", "NR_CONTA_DEVCOMPRA", "CONTA_DEVOLUCAO_COMPRA",
         "CODIGO_HISTORICO_DEVCOMPRA", "ID_HISTORICO_DEVOLUCAO_COMPRA", "DESCRICAO_CONTA_DEVCOMPRA",
         "DESCRICAO_HISTORICO_DEVCOMPRA", "Conta Devolução de Compra inválida !",
         "Conta Devolução de Compra não é do último nível !",
         "Código Histórico Devolução de Compra inválido !"},
        {"Venda", "Conta Venda", "NR_CONTA_VENDA", "CONTA_VENDA", "CODIGO_HISTORICO_VENDA",
         "ID_HISTORICO_VENDA", "DESCRICAO_CONTA_VENDA", "DESCRICAO_HISTORICO_VENDA",
         "Conta de Venda inválida !", "Conta de Venda não é do último nível !",
         "Código Histórico de Venda inválido !"},
        {"Venda", "Conta Custo", "NR_CONTA_CUSTO", "CONTA_CUSTO", "CODIGO_HISTORICO_CUSTO",
         "ID_HISTORICO_CUSTO", "DESCRICAO_CONTA_CUSTO", "DESCRICAO_HISTORICO_CUSTO",
         "Conta Custo inválida !", "Conta Custo não é do último nível !",
         "Código Histórico Custo inválido !"},
        {"Transferência", "Expedida", "NR_CONTA_TREXPEDIDA", "CONTA_TRANSFERENCIA_EXPEDIDA",
         "CODIGO_HISTORICO_TREXPEDIDA", "ID_HISTORICO_TRANSF_EXPEDIDA",
         "DESCRICAO_CONTA_TREXPEDIDA", "DESCRICAO_HISTORICO_TREXPEDIDA",
         "Conta Transferência Expedida inválida !",
         "Conta Transferência Expedida não é do último nível !",
         "Código Histórico Transferência Expedida inválido !"},
        {"Transferência", "Recebida", "NR_CONTA_TRRECEBIDA", "CONTA_TRANSFERENCIA_RECEBIDA",
         "CODIGO_HISTORICO_TRRECEBIDA", "ID_HISTORICO_TRANSF_RECEBIDA",
         "DESCRICAO_CONTA_TRRECEBIDA", "DESCRICAO_HISTORICO_TRRECEBIDA",
         "Conta Transferência Recebida inválida !",
         "Conta Transferência Recebida não é do último nível !",
         "Código Histórico Transferência Recebida inválido !"},
        {"Balanço", "Acerto Entrada", "NR_CONTA_ACERTO_BAL_ENT", "CONTA_ACERTO_ESTOQUE_ENTRADA",
         "CODIGO_HIST_ACERTO_BAL_ENT", "ID_HIST_ACERTO_ESTOQUE_ENTRADA", "DESCRICAO_ACERTO_BAL_ENT",
         "DESCRICAO_HIST_ACERTO_BAL_ENT", "Conta Acerto Entrada inválida !",
         "Conta Acerto Entrada não é do último nível !",
         "Código Histórico Acerto Entrada inválido !"},
        {"Balanço", "Acerto Saída", "NR_CONTA_ACERTO_BAL_SAIDA", "CONTA_ACERTO_ESTOQUE_SAIDA",
         "CODIGO_HIST_ACERTO_BAL_SAIDA", "ID_HIST_ACERTO_ESTOQUE_SAIDA",
         "DESCRICAO_ACERTO_BAL_SAIDA", "DESCRICAO_HIST_ACERTO_BAL_SAI",
         "Conta Acerto Saída inválida !", "Conta Acerto Saída não é do último nível !",
         "Código Histórico Acerto Saída inválido !"},
        {"Ordem Produção", "Conta Contábil", "NR_CONTA_ORDEM_PRODUCAO", "CONTA_ORDEM_PRODUCAO",
         "CODIGO_HIST_ORDEM_PRODUCAO", "ID_HISTORICO_ORDEM_PRODUCAO",
         "DESCRICAO_CONTA_ORDEM_PRODUCAO", "DESCRICAO_HIST_ORDEM_PRODUCAO",
         "Conta Ordem Produção inválida !", "Conta Ordem Produção não é do último nível !",
         "Código Histórico Ordem Produção inválido !"},
        {"Estoque", "Conta Despesa*", "NR_CONTA_DESPESA", "CONTA_DESPESA_ESTOQUE",
         "CODIGO_HIST_DESPESA", "ID_HISTORICO_DESPESA_ESTOQUE", "DESCRICAO_CONTA_DESPESA",
         "DESCRICAO_HIST_DESPESA", "Conta Despesa inválida !",
         "Conta de Despesa não é do último nível !", "Código Histórico de Despesa inválido !",
         true},
    };
    return lista;
}

// Returned as lines of text. :CODIGO_EMPRESA appears twice but is one parameter by name. The
// subquery adds the companies that list :CODIGO_EMPRESA as their branch, so for branch 7 under
// company 1, an account of company 7 or of company 1 is found. Only active accounts match.
// possui_filhos comes from the package function for each row, which lets the caller refuse an
// account that is not of the last level.
QStringList sqlPesquisaConta() {
    return {QStringLiteral("select /*PRG # 1672*/ c.codigo_conta_contabil,"),
            QStringLiteral("       korva_fis.pkg_conta_contabil_possui_filhos("
                           "c.codigo_conta_contabil) possui_filhos,"),
            QStringLiteral("       c.tipo_classificacao"),
            QStringLiteral("  from korva_fis.conta_contabil c"),
            QStringLiteral(" where c.conta = :conta"),
            QStringLiteral("   and (c.codigo_empresa = :CODIGO_EMPRESA"),
            QStringLiteral("        or c.codigo_empresa in (select f.codigo_empresa"),
            QStringLiteral("                                  from korva_fis.filial f"),
            QStringLiteral("                                 where f.codigo_empresa_filial = "
                           ":CODIGO_EMPRESA))"),
            QStringLiteral("   and c.ativa = 1")};
}

} // namespace korva::registries
