/*
 * Edits one unit-conversion row of a material: a unit code with a lookup button, the unit
 * description, a conversion factor and a default flag, all bound to fields of the given data
 * source. The constructor builds the controls and layout. FormShow runs the base show and then
 * locks unit and factor when the row's unit equals the material's main unit. Before saving,
 * validaGravacao rejects the row if another conversion of the same material is already marked
 * default.
 */
#include "U_Material_Detalhe_Conversao_Unidade.h"

#include "db/Consulta.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace korva::material {

using namespace korva::ui;

// material_ is a reference to the parent material query, so that query must outlive this form;
// habilitaUnidade and verificaOutroPadrao read its current record.
TF_Material_Detalhe_Conversao_Unidade::TF_Material_Detalhe_Conversao_Unidade(QWidget* owner,
                                                                             db::DataSource* fonte,
                                                                             db::Query& material)
    : TF_DetailGrid2(owner), material_(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Conversao_Unidade"));
    setWindowTitle(QStringLiteral("Detalhes Conversão Unidade Medida"));
    DBEdit11 =
        criaControle<DBEdit>(Corpo, "DBEdit11", fonte, QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"));
    DBEdit11->setMaiusculas(true);
    DBEdit11->setMaximumWidth(80);
    b_unidade = criaBotaoPesquisa(Corpo, "b_unidade");
    DBText8 = criaControle<DBText>(Corpo, "DBText8", fonte, QStringLiteral("UNIDADE_MEDIDA"));
    DBEdit1 = criaControle<DBCalcEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("FATOR_CONVERSAO"));
    DBEdit1->setMaximumWidth(120);
    DBCheckBox1 =
        criaControle<DBCheckBox>(Corpo, "DBCheckBox1", fonte, QStringLiteral("UNIDADE_DEFAULT"));
    DBCheckBox1->setText(QStringLiteral("Padrão"));
    // Checked stores 1 and unchecked stores 0; verificaOutroPadrao tests for exactly 1.
    DBCheckBox1->setValores(1, 0);

    // Links DBEdit11 with b_unidade: the button lists units ordered by description, and a typed
    // value is checked against Korva_Mat.Unidade_Medida, with the key and description fields given
    // here.
    new CampoPesquisa(
        DBEdit11, b_unidade,
        BuscaPesquisa{.sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA "
                          "\"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO"),
                      .style = pgSingle},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Mat.Unidade_Medida"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                          .campoDescricao = QStringLiteral("UNIDADE_MEDIDA")});

    auto* unidade = new QWidget(Corpo);
    auto* linha = new QHBoxLayout(unidade);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(DBEdit11);
    linha->addWidget(b_unidade);
    linha->addWidget(DBText8, 1);
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Unidade Compra"), unidade);
    form->addRow(QStringLiteral("Fator Conversão"), DBEdit1);
    form->addRow(DBCheckBox1);
    resize(420, 170);
}

void TF_Material_Detalhe_Conversao_Unidade::FormShow() {
    // Assigned before the base FormShow runs.
    FirstTabField = DBEdit11;
    TF_DetailGrid2::FormShow();
    habilitaUnidade();
}

// The item's own unit converts by 1: its row keeps unit and factor.
void TF_Material_Detalhe_Conversao_Unidade::habilitaUnidade() {
    // Without a main table there is no row to compare, and the controls keep their current state.
    if (!MainTable) return;
    const QString unidade =
        MainTable->fieldByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).asString();
    const QString principal =
        material_.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString();
    // Example: main unit "UN" and row unit "UN" gives false, so the unit edit, factor edit and
    // lookup button are all disabled; a row unit "CX" leaves them editable.
    const bool editavel = unidade != principal;
    for (QWidget* w : {static_cast<QWidget*>(DBEdit11), static_cast<QWidget*>(DBEdit1)}) {
        w->setEnabled(editavel);
        aplicaCorEdicao(w, editavel);
    }
    b_unidade->setEnabled(editavel);
}

void TF_Material_Detalhe_Conversao_Unidade::verificaOutroPadrao() {
    // Only a row flagged default (value 1) needs the check; any other row returns without
    // querying.
    if (!MainTable || MainTable->fieldByName(QStringLiteral("UNIDADE_DEFAULT")).asInteger() != 1)
        return;
    // The unit inequality keeps the edited row from matching itself; any other default row of the
    // same material makes the result non-empty.
    db::Consulta outro(*MainTable->database(),
                       {QStringLiteral("SELECT *  FROM KORVA_MAT.Conversao_Unidade "),
                        QStringLiteral(" WHERE (codigo_material = :material"),
                        QStringLiteral("   AND  unidade_medida_conversao <> :unidade "),
                        QStringLiteral("   AND  unidade_default = 1)")});
    outro.bind(QStringLiteral("material"),
               material_.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value());
    outro.bind(QStringLiteral("unidade"),
               MainTable->fieldByName(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")).value());
    outro->open();
    if (outro->isEmpty()) return;
    mostraMensagem(QStringLiteral("Já existe uma outra unidade conversão marcada como default !"),
                   tituloDoTipo(Icone::Erro), Icone::Erro);
    // Focus moves to the default checkbox so the user can clear it before saving again.
    DBCheckBox1->setFocus();
    // db::SilentAbort stops the save after the error message has been shown.
    throw db::SilentAbort();
}

void TF_Material_Detalhe_Conversao_Unidade::validaGravacao() {
    // The only check run before saving is the default-uniqueness check.
    verificaOutroPadrao();
}

} // namespace korva::material
