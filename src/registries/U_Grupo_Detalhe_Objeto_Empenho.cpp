/*
 * Builds the dialog that edits one row of the group's DS_Objeto_Empenho source: a cost-object code
 * and an empenho code, each with a lookup button and its description beside it. Both lookups use
 * the Global2 search dialog and are validated against their tables, filling DESCRICAO and
 * DESCRICAO_EMPENHO. FormShow only sets the first tab field before the base show.
 */
#include "U_Grupo_Detalhe_Objeto_Empenho.h"

#include "U_Grupo_Detalhe.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace korva::registries {

using namespace korva::ui;

namespace {

// Shared search setup for both lookups: the Global2 dialog, with result field 1 and default field
// 2. In both queries the code is the first column and the description the second.
BuscaPesquisa segunda(const char* sql) {
    return BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                         .sql = QString::fromUtf8(sql),
                         .resultField = 1,
                         .defaultField = 2};
}

} // namespace

TF_Grupo_Detalhe_Objeto_Empenho::TF_Grupo_Detalhe_Objeto_Empenho(TF_Grupo_Detalhe& grupo)
    : TF_DetailGrid2(&grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Objeto_Empenho"));
    setWindowTitle(QStringLiteral("Detalhe Contabilidade"));
    db::DataSource* fonte = grupo.DS_Objeto_Empenho;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_OBJETO_CUSTO"));
    b_Objeto_Custo = criaBotaoPesquisa(Corpo, "b_Objeto_Custo");
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("CODIGO_EMPENHO"));
    B_Empenho = criaBotaoPesquisa(Corpo, "B_Empenho");
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Objeto de Custo"),
                 linhaCodigo(Corpo, DBEdit1, b_Objeto_Custo, fonte, QStringLiteral("DESCRICAO")));
    form->addRow(QStringLiteral("Empenho"), linhaCodigo(Corpo, DBEdit2, B_Empenho, fonte,
                                                        QStringLiteral("DESCRICAO_EMPENHO")));
    // The validation looks the typed code up in KORVA_GER.OBJETO_CUSTO and writes its DESCRICAO
    // into the row's DESCRICAO field.
    new CampoPesquisa(DBEdit1, b_Objeto_Custo,
                      segunda("SELECT /*PRG # 1672*/ CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO "
                              "\"Descrição\" FROM KORVA_GER.OBJETO_CUSTO"),
                      ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_GER.OBJETO_CUSTO"),
                                        .campo = QStringLiteral("DESCRICAO"),
                                        .campoChave = QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                        .campoDescricao = QStringLiteral("DESCRICAO")});
    // The empenho's description goes into DESCRICAO_EMPENHO, so it does not overwrite the cost
    // object's DESCRICAO.
    new CampoPesquisa(DBEdit2, B_Empenho,
                      segunda("SELECT /*PRG # 1672*/ CODIGO_EMPENHO \"Código\", DESCRICAO "
                              "\"Descrição\" FROM KORVA_GER.EMPENHO"),
                      ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_GER.EMPENHO"),
                                        .campo = QStringLiteral("DESCRICAO"),
                                        .campoChave = QStringLiteral("CODIGO_EMPENHO"),
                                        .campoDescricao = QStringLiteral("DESCRICAO_EMPENHO")});
    resize(520, 160);
}

// FirstTabField is set before the base FormShow runs.
void TF_Grupo_Detalhe_Objeto_Empenho::FormShow() {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::registries
