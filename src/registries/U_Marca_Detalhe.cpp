/*
 * Record window of one brand: the code and description edits are bound to the list's DS_Marca, so
 * they show the list's current row, and focus starts on the code.
 */
#include "U_Marca_Detalhe.h"

#include "U_Marca.h"
#include "framework/DBControls.h"

#include <QFormLayout>

namespace korva::registries {

using namespace korva::ui;

TF_Marca_Detalhe::TF_Marca_Detalhe(TF_Marca& lista) : TF_DetailGrid2(&lista) {
    setObjectName(QStringLiteral("F_Marca_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Marca"));
    db::DataSource* fonte = lista.DS_Marca;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_MARCA"));
    DBEdit1->setMaximumWidth(110);
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("DESCRICAO"));
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Marca"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEdit2);
    resize(460, 150);
}

void TF_Marca_Detalhe::FormShow() {
    // FirstTabField is set before the base FormShow, which runs afterwards.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::registries
