/*
 * Builds the record window of one identification: a code edit, a description edit and three check
 * boxes, all bound to the list's DS_Identificacao. They therefore show and change the list query's
 * current row, and that query's events run when the row is saved.
 */
#include "U_Identificacao_Detalhe.h"

#include "U_Identificacao.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"

#include <QFormLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// A ticked box stores the text "1" and an unticked one "0". These are the values the list's
// simOuNao maps to SIM and NÃO before a post.
DBCheckBox* caixa(QWidget* pai, const char* nome, db::DataSource* fonte, const char* coluna,
                  const QString& texto) {
    auto* c = criaControle<DBCheckBox>(pai, nome, fonte, QString::fromLatin1(coluna));
    c->setText(texto);
    c->setValores(QStringLiteral("1"), QStringLiteral("0"));
    return c;
}

} // namespace

TF_Identificacao_Detalhe::TF_Identificacao_Detalhe(TF_Identificacao& lista)
    : TF_DetailGrid2(&lista) {
    setObjectName(QStringLiteral("F_Identificacao_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Identificação"));
    db::DataSource* fonte = lista.DS_Identificacao;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_IDENTIFICACAO"));
    DBEdit1->setMaximumWidth(110);
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("DESCRICAO"));
    DBCheckBox1 = caixa(Corpo, "DBCheckBox1", fonte, "COMPRA", QStringLiteral("Efetuar Compra"));
    DBCheckBox2 = caixa(Corpo, "DBCheckBox2", fonte, "CONFIRMA",
                        QStringLiteral("Necessita Aprovação Solicitação Compra"));
    DBCheckBox3 = caixa(Corpo, "DBCheckBox3", fonte, "GERA_SOLICITACAO_AUTOMATICA",
                        QStringLiteral("Gerar Solicitação de compra automática"));
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Código"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEdit2);
    form->addRow(DBCheckBox1);
    form->addRow(DBCheckBox2);
    form->addRow(DBCheckBox3);
    resize(480, 220);
}

void TF_Identificacao_Detalhe::FormShow() {
    // FirstTabField is assigned before TF_DetailGrid2::FormShow runs, so that call already sees
    // the code edit.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::registries
