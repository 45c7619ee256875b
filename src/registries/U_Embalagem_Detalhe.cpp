/*
 * Builds the record window of one packing. All its controls bind to the list's DS_Embalagem, so
 * they edit the list's current row directly. The plastic-wrapping check box drives
 * AtualizaFormulario, which enables or disables the wrapping weight and zeroes it when wrapping is
 * not used. FormShow applies the same rule once the window is visible.
 */
#include "U_Embalagem_Detalhe.h"

#include "U_Embalagem.h"
#include "db/Leituras.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace korva::registries {

using namespace korva::ui;

TF_Embalagem_Detalhe::TF_Embalagem_Detalhe(TF_Embalagem& lista)
    : TF_DetailGrid2(&lista), lista_(lista) {
    setObjectName(QStringLiteral("F_Embalagem_Detalhe"));
    setWindowTitle(QStringLiteral("Embalagem"));
    db::DataSource* fonte = lista.DS_Embalagem;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("ID_EMBALAGEM"));
    DBEdit1->setMaximumWidth(110);
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("DESCRICAO"));
    DBEdit3 = criaControle<DBCalcEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("PESO"));
    DBEdit3->setCasasDecimais(3);
    DBEdit3->setMaximumWidth(110);

    cbEmbPlastico = criaControle<DBCheckBox>(Corpo, "cbEmbPlastico", fonte,
                                             QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA"));
    cbEmbPlastico->setText(QStringLiteral("Utiliza Embalagem Plástica"));
    // The flag is stored as 1 or 0, which is the value AtualizaFormulario compares with.
    cbEmbPlastico->setValores(QStringLiteral("1"), QStringLiteral("0"));
    cbEmbPlastico->OnClick = [this](QObject*) { cbEmbPlasticoClick(); };
    gbEmbPlastico = new QGroupBox(Corpo);
    gbEmbPlastico->setObjectName(QStringLiteral("gbEmbPlastico"));
    lblPeso = new QLabel(QStringLiteral("Peso"), gbEmbPlastico);
    lblPeso->setObjectName(QStringLiteral("lblPeso"));
    dbPesoEmbPlastico = criaControle<DBCalcEdit>(gbEmbPlastico, "dbPesoEmbPlastico", fonte,
                                                 QStringLiteral("PESO_EMBALAGEM_PLASTICA"));
    dbPesoEmbPlastico->setCasasDecimais(3);
    dbPesoEmbPlastico->setMaximumWidth(110);
    auto* plastico = new QHBoxLayout(gbEmbPlastico);
    plastico->addWidget(lblPeso);
    plastico->addWidget(dbPesoEmbPlastico);
    plastico->addStretch(1);

    cbxTipo = criaControle<DBComboBox>(Corpo, "cbxTipo", fonte, QStringLiteral("TIPO"));
    cbxTipo->setItens({{QStringLiteral("Pequeno"), QStringLiteral("PEQUENO")},
                       {QStringLiteral("Grande"), QStringLiteral("GRANDE")}});
    // The combo and edtTipo are both bound to TIPO. PEQUENO and GRANDE are picked from the list;
    // any other text is typed in edtTipo under Outros, in upper case.
    edtTipo = criaControle<DBEdit>(Corpo, "edtTipo", fonte, QStringLiteral("TIPO"));
    edtTipo->setMaiusculas(true);
    cbxTipo->setOutros(QStringLiteral("Outros"), edtTipo);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(cbxTipo);
    tipo->addWidget(edtTipo, 1);

    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Código"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEdit2);
    form->addRow(QStringLiteral("Peso"), DBEdit3);
    form->addRow(cbEmbPlastico);
    form->addRow(gbEmbPlastico);
    form->addRow(QStringLiteral("Tipo"), tipo);
    resize(480, 280);
}

void TF_Embalagem_Detalhe::FormShow() {
    // FirstTabField is set before the base FormShow runs, and it points at the description rather
    // than the id.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow();
    // This runs after the base FormShow because AtualizaFormulario does nothing while the window
    // is hidden.
    AtualizaFormulario();
}

// The check box has already written the flag into the row (starting the edit).
void TF_Embalagem_Detalhe::cbEmbPlasticoClick() {
    AtualizaFormulario();
}

void TF_Embalagem_Detalhe::AtualizaFormulario() {
    db::Query& q = *lista_.Q_Embalagem;
    // There is nothing to adjust while the window is hidden, the query is closed or there is no
    // row.
    if (!isVisible() || !q.active() || q.isEmpty()) return;
    const bool usa = q.fieldByName(QStringLiteral("UTILIZA_EMBALAGEM_PLASTICA")).asFloat() == 1;
    gbEmbPlastico->setEnabled(usa);
    lblPeso->setEnabled(usa);
    aplicaCorEdicao(dbPesoEmbPlastico, usa);
    db::Field& peso = q.fieldByName(QStringLiteral("PESO_EMBALAGEM_PLASTICA"));
    // The weight is reset only during an edit and only when it is not already 0, so showing a row
    // without wrapping never changes it. For example, unticking the box with a weight of 0.250
    // writes 0.
    if (!usa && db::editando(q) && !mesmoValor(peso.value(), 0)) peso.setValue(0);
}

} // namespace korva::registries
