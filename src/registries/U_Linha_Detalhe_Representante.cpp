/*
 * Builds the dialog that edits one sales-agent row of a line, bound to the line window's
 * DS_Linha_Representante, so the edits show whatever row that data source is on. The agent code
 * has a lookup that lists only agents with at least one 'D' entry in the block history. Leaving
 * the code hands the current row to the line window's verificaRepresentante. The "Principal" box
 * is not bound: FormShow reads it from PRINCIPAL and CheckBox1Click writes it back, so the box and
 * the field agree only through these two methods.
 */
#include "U_Linha_Detalhe_Representante.h"

#include "U_Linha_Detalhe.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Guard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace korva::registries {

using namespace korva::ui;

namespace {

// Agents that were released at least once, with the last release.
const char* const SqlRepresentantes =
    R"(SELECT /*PRG #4173*/ R.razao_social "Razão Social", R.Codigo_Representante "Código",
       TO_CHAR(MAX(H.Data), 'DD/MM/YYYY') "Data Desbloqueio"
  FROM KORVA_FIN.Representante R
  JOIN KORVA_FIN.Hist_Bloqueio_Representante H
    ON H.Codigo_Representante = R.Codigo_Representante AND H.Tipo = 'D'
 WHERE UPPER(R.razao_social) LIKE :wordsearch
 GROUP BY R.razao_social, R.Codigo_Representante)";

// Puts the edit in a zero-margin row with a "%" label and a trailing stretch, so the edit keeps
// its own width at the left of the form cell; the row widget is parented to pai.
QWidget* comPercentual(QWidget* pai, DBEdit* edit) {
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    l->addWidget(new QLabel(QStringLiteral("%"), w));
    l->addStretch(1);
    return w;
}

} // namespace

// The data source pointer is read once, here, so the line window must already have created
// DS_Linha_Representante before this dialog is built.
TF_Linha_Detalhe_Representante::TF_Linha_Detalhe_Representante(TF_Linha_Detalhe& linha)
    : TF_DetailGrid2(&linha), linha_(linha) {
    setObjectName(QStringLiteral("F_Linha_Detalhe_Representante"));
    setWindowTitle(QStringLiteral("Detalhe Linha Agente de Vendas"));
    db::DataSource* fonte = linha.DS_Linha_Representante;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_REPRESENTANTE"));
    b_modelo = criaBotaoPesquisa(Corpo, "b_modelo");
    DBEdit2 = criaControle<DBCalcEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("DESCONTO"));
    DBEdit3 = criaControle<DBCalcEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("ACRESCIMO"));
    CheckBox1 = new QCheckBox(QStringLiteral("Principal"), Corpo);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guard([this] { CheckBox1Click(); }); });
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Código"),
                 linhaCodigo(Corpo, DBEdit1, b_modelo, fonte, QStringLiteral("RAZAO_SOCIAL")));
    form->addRow(QStringLiteral("Desconto"), comPercentual(Corpo, DBEdit2));
    form->addRow(QStringLiteral("Acréscimo"), comPercentual(Corpo, DBEdit3));
    form->addRow(CheckBox1);
    // Runs after DBEdit1 and b_modelo exist, since it wires the lookup to both.
    ligaPesquisa();
    resize(520, 200);
}

void TF_Linha_Detalhe_Representante::ligaPesquisa() {
    new CampoPesquisa(DBEdit1, b_modelo,
                      BuscaPesquisa{.sql = QString::fromUtf8(SqlRepresentantes), .resultField = 2});
    // This assignment replaces any exit handler set earlier; with no MainTable, leaving the code
    // checks nothing.
    DBEdit1->OnExit = [this](QObject*) {
        if (MainTable) linha_.verificaRepresentante(*MainTable);
    };
}

// FirstTabField is set before the base FormShow. The box is then refreshed on every showing: it is
// ticked only when PRINCIPAL exists, is not null and equals 1, and a missing MainTable or field
// leaves it unticked.
void TF_Linha_Detalhe_Representante::FormShow() {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    const db::Field* principal =
        MainTable ? MainTable->findField(QStringLiteral("PRINCIPAL")) : nullptr;
    CheckBox1->setChecked(principal && !principal->isNull() && principal->asInteger() == 1);
    DBEdit1->setFocus();
}

// With no MainTable the click changes only the box. Unticking clears PRINCIPAL to null rather than
// writing 0, which FormShow reads back as unticked.
void TF_Linha_Detalhe_Representante::CheckBox1Click() {
    if (!MainTable) return;
    db::Field& principal = MainTable->fieldByName(QStringLiteral("PRINCIPAL"));
    if (CheckBox1->isChecked())
        principal.setValue(1);
    else
        principal.clear();
}

} // namespace korva::registries
