#include "U_Tipo_Conservacao_Detalhe.h"

#include "U_Tipo_Conservacao.h"
#include "framework/DBControls.h"

#include <QFormLayout>

namespace korva::registries {

using namespace korva::ui;

// Record window of one preservation type: a single edit bound to the list's DESCRICAO, upper case
// and capped at 25 characters. It has no id edit because the list's insert fills the id from the
// sequence.
TF_Tipo_Conservacao_Detalhe::TF_Tipo_Conservacao_Detalhe(TF_Tipo_Conservacao& lista)
    : TF_DetailGrid2(&lista) {
    setObjectName(QStringLiteral("F_Tipo_Conservacao_Detalhe"));
    setWindowTitle(QStringLiteral("Tipo Conservação Detalhe"));
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", lista.DS_Tipo_Conservacao,
                                   QStringLiteral("DESCRICAO"));
    DBEdit1->setMaiusculas(true);
    DBEdit1->setTamanhoMaximo(25);
    (new QFormLayout(Corpo))->addRow(QStringLiteral("Descrição"), DBEdit1);
    resize(420, 120);
}

void TF_Tipo_Conservacao_Detalhe::FormShow() {
    // FirstTabField is set before the base FormShow, which runs afterwards.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::registries
