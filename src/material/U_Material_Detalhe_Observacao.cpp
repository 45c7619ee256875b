/*
 * Builds the observation detail form: the row id is shown read-only and the note text sits in a
 * memo, both bound to `fonte`. FormShow makes the memo the first tab field before the base show,
 * because the id is not typed here.
 */
#include "U_Material_Detalhe_Observacao.h"

#include "framework/DBControls.h"

#include <QFormLayout>

namespace korva::material {

using namespace korva::ui;

TF_Material_Detalhe_Observacao::TF_Material_Detalhe_Observacao(QWidget* owner,
                                                               db::DataSource* fonte)
    : TF_DetailGrid2(owner) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Observacao"));
    setWindowTitle(QStringLiteral("Material Detalhe Observação"));
    DBText1 =
        criaControle<DBText>(Corpo, "DBText1", fonte, QStringLiteral("ID_OBSERVACAO_MATERIAL"));
    DBMemo1 = criaControle<DBMemo>(Corpo, "DBMemo1", fonte, QStringLiteral("OBSERVACAO"));
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Código"), DBText1);
    form->addRow(QStringLiteral("Observação"), DBMemo1);
    resize(480, 240);
}

void TF_Material_Detalhe_Observacao::FormShow() {
    FirstTabField = DBMemo1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::material
