/*
 * Builds the dialog that edits one row of the group's DS_Transferencia source: the company, the
 * outgoing order category and the carrier. Each field has a lookup button and a description field
 * filled by validation. ligaPesquisas wires the lookups. Leaving the carrier field also runs the
 * group window's carrier check, so the dialog keeps a reference to that window.
 */
#include "U_Grupo_Detalhe_Transferencia.h"

#include "U_Grupo_Detalhe.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace korva::registries {

using namespace korva::ui;

namespace {} // namespace

// grupo_ is kept for the carrier's exit handler, which reaches Q_Transferencia and
// verificaTransportadora through it.
TF_Grupo_Detalhe_Transferencia::TF_Grupo_Detalhe_Transferencia(TF_Grupo_Detalhe& grupo)
    : TF_DetailGrid5(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Transferencia"));
    setWindowTitle(QStringLiteral("Transferências  Detalhe"));
    db::DataSource* fonte = grupo.DS_Transferencia;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_EMPRESA"));
    SpeedButton4 = criaBotaoPesquisa(Corpo, "SpeedButton4");
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("CATEGORIA_SAIDA"));
    SpeedButton2 = criaBotaoPesquisa(Corpo, "SpeedButton2");
    DBEdit3 =
        criaControle<DBEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    SpeedButton3 = criaBotaoPesquisa(Corpo, "SpeedButton3");
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Empresa"), linhaCodigo(Corpo, DBEdit1, SpeedButton4, fonte,
                                                        QStringLiteral("DESCRICAO_EMPRESA")));
    form->addRow(QStringLiteral("Categoria"), linhaCodigo(Corpo, DBEdit2, SpeedButton2, fonte,
                                                          QStringLiteral("DESCRICAO_CATEGORIA")));
    form->addRow(QStringLiteral("Transportadora"),
                 linhaCodigo(Corpo, DBEdit3, SpeedButton3, fonte,
                             QStringLiteral("DESCRICAO_TRANSPORTADORA")));
    ligaPesquisas();
    resize(520, 200);
}

void TF_Grupo_Detalhe_Transferencia::ligaPesquisas() {
    // primeira builds a search on the default dialog that returns column 1, the code. Each query
    // filters on :wordsearch against the upper-cased name.
    auto primeira = [](const char* sql) {
        return BuscaPesquisa{.sql = QString::fromUtf8(sql), .resultField = 1};
    };
    new CampoPesquisa(
        DBEdit1, SpeedButton4,
        primeira("SELECT /*PRG # 8073*/ CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Descrição\" "
                 "FROM KORVA_FIS.EMPRESA WHERE UPPER(RAZAO_SOCIAL) LIKE :wordsearch"),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_FIS.EMPRESA"),
                          .campo = QStringLiteral("RAZAO_SOCIAL"),
                          .campoChave = QStringLiteral("CODIGO_EMPRESA"),
                          .campoDescricao = QStringLiteral("DESCRICAO_EMPRESA")});
    // The search and the validation both filter on ativa = 1, so an inactive category is neither
    // listed nor accepted when typed.
    new CampoPesquisa(
        DBEdit2, SpeedButton2,
        primeira("SELECT /*PRG # 8073*/ SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", DESCRICAO "
                 "\"Descrição\" FROM KORVA_VEN.CATEGORIA_PEDIDO WHERE UPPER(DESCRICAO) LIKE "
                 ":wordsearch AND ativa = 1"),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_VEN.CATEGORIA_PEDIDO"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                          .condicao = QStringLiteral("ativa = 1"),
                          .campoDescricao = QStringLiteral("DESCRICAO_CATEGORIA")});
    // The carrier lookup is kept in a variable because the exit handler below calls it.
    auto* transportadora = new CampoPesquisa(
        DBEdit3, SpeedButton3,
        primeira("SELECT /*PRG # 8073*/ T.SEQUENCIAL_TRANSPORTADORA \"Código\", T.RAZAO_SOCIAL "
                 "\"Razão Social\" FROM KORVA_VEN.TRANSPORTADORA T JOIN KORVA_VEN.V_ENTIDADE E "
                 "ON E.ID_ENTIDADE = T.ID_ENTIDADE WHERE UPPER(T.RAZAO_SOCIAL) LIKE :wordsearch"),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_VEN.TRANSPORTADORA"),
                          .campo = QStringLiteral("RAZAO_SOCIAL"),
                          .campoChave = QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
                          .campoDescricao = QStringLiteral("DESCRICAO_TRANSPORTADORA")});
    // A carrier found is checked at once, not only at the save.
    DBEdit3->OnExit = [this, transportadora](QObject* sender) {
        // The lookup's own Exit runs first, so DESCRICAO_TRANSPORTADORA is filled before the test.
        // A null description skips verificaTransportadora.
        transportadora->Exit(sender);
        db::Query& q = *grupo_.Q_Transferencia;
        if (!q.fieldByName(QStringLiteral("DESCRICAO_TRANSPORTADORA")).isNull())
            grupo_.verificaTransportadora(q);
    };
}

// Focus and the first tab field both go to the company before the base show.
void TF_Grupo_Detalhe_Transferencia::FormShow() {
    ActiveControl = DBEdit1;
    FirstTabField = DBEdit1;
    TF_DetailGrid5::FormShow();
}

} // namespace korva::registries
