/*
 * Builds the record window of one unit over the list's data source, so every edit lands in the
 * list's current row of Q_Unidade_Medida. The window binds the code, description, factor ("I" or
 * "D") and CT-e unit, and the lookup button fills the CT-e code from SqlPesquisaCte. Leaving the
 * CT-e edit then checks the code against the same view and either writes its description into the
 * row or clears both columns and warns.
 */
#include "U_Unidade_Medida_Detalhe.h"

#include "U_Unidade_Medida.h"
#include "db/Leituras.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/MensagensVariantes.h"

#include <QFormLayout>
#include <QToolButton>

namespace korva::registries {

using namespace korva::ui;

namespace {

const char* const SqlPesquisaCte = R"(SELECT /*PRG# 9111*/ U.CODIGO_UNIDADE_MEDIDA "Código",
       U.DESCRICAO "Descrição"
  FROM KORVA_FIS.V_CTE_UNIDADE_MEDIDA U)";

// Writes a column of the row, starting the edit only when the value changes.
void escreve(db::Field& campo, const QVariant& valor) {
    // An equal value returns before edit(), so leaving a field whose value already matches does
    // not turn a browsing row into a pending edit.
    if (mesmoValor(campo.value(), valor)) return;
    db::Query& q = campo.dataSet();
    // Only Browse needs edit(); in Insert or Edit the row already takes values.
    if (q.state() == db::DataSetState::Browse) q.edit();
    campo.setValue(valor);
}

} // namespace

TF_Unidade_Medida_Detalhe::TF_Unidade_Medida_Detalhe(TF_Unidade_Medida& lista)
    : TF_DetailGrid2(&lista), lista_(lista) {
    setObjectName(QStringLiteral("F_Unidade_Medida_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe de Unidade de Medida"));
    db::DataSource* fonte = lista.DS_Unidade_Medida;
    DBEdit2 =
        criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit2->setMaiusculas(true);
    DBEdit2->setMaximumWidth(110);
    DBEdit3 = criaControle<DBEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("DESCRICAO"));
    cxDBRadioGroup1 =
        criaControle<DBRadioGroup>(Corpo, "cxDBRadioGroup1", fonte, QStringLiteral("FATOR"));
    cxDBRadioGroup1->setTitle(QStringLiteral("Fator"));
    cxDBRadioGroup1->setItens({{QStringLiteral("Inteiro"), QStringLiteral("I")},
                               {QStringLiteral("Decimal"), QStringLiteral("D")}});
    cxDBRadioGroup1->setColunas(2);
    DBUnidMedCte =
        criaControle<DBEdit>(Corpo, "DBUnidMedCte", fonte, QStringLiteral("UNIDADE_MEDIDA_CTE"));
    b_unidadeCTE = criaBotaoPesquisa(Corpo, "b_unidadeCTE");
    DBText1 =
        criaControle<DBText>(Corpo, "DBText1", fonte, QStringLiteral("DESCRICAO_UNIDADE_CTE"));
    // The lookup's column aliases, such as "Descrição", double as its titles, which is why
    // orderField names the alias and not U.DESCRICAO.
    pesquisaCte_ = new CampoPesquisa(DBUnidMedCte, b_unidadeCTE,
                                     {.dialogo = DialogoPesquisa::Global5,
                                      .sql = QString::fromUtf8(SqlPesquisaCte),
                                      .resultField = 1,
                                      .defaultField = 2,
                                      .defaultOperator = 3, // "Contendo"
                                      .style = pgWordSearch,
                                      .orderField = QStringLiteral("Descrição")});
    // The check runs when focus leaves, so a code typed by hand is validated just like one picked
    // from the lookup.
    DBUnidMedCte->OnExit = [this](QObject*) { DBUnidMedCteExit(); };

    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Sigla"), DBEdit2);
    form->addRow(QStringLiteral("Descrição"), DBEdit3);
    form->addRow(cxDBRadioGroup1);
    form->addRow(QStringLiteral("Unidade Medida CTe"),
                 linhaCodigo(Corpo, DBUnidMedCte, b_unidadeCTE, DBText1));
    resize(480, 230);
}

void TF_Unidade_Medida_Detalhe::FormShow() {
    // Set before calling the base, so the value is already in place while the base's FormShow
    // runs.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow();
}

void TF_Unidade_Medida_Detalhe::b_unidadeCTEClick() {
    pesquisaCte_->botaoClick();
}

void TF_Unidade_Medida_Detalhe::DBUnidMedCteExit() {
    db::Field* cte = DBUnidMedCte->field();
    // No bound field means there is nothing to check.
    if (!cte) return;
    db::Query& q = cte->dataSet();
    db::Field& descricao = q.fieldByName(QStringLiteral("DESCRICAO_UNIDADE_CTE"));
    if (cte->isNull()) {
        escreve(descricao, QVariant());
        return;
    }
    // A null result means the view has no row with this code.
    const QVariant lida = db::RetornaValorCampo(
        lista_.database(), QStringLiteral("KORVA_FIS.V_CTE_UNIDADE_MEDIDA U"),
        QStringLiteral("U.DESCRICAO"), QStringLiteral("U.CODIGO_UNIDADE_MEDIDA"), cte->value());
    if (!lida.isNull()) {
        escreve(descricao, lida);
        return;
    }
    // The code is cleared as well, so the row never keeps a CT-e code whose description could not
    // be found.
    escreve(*cte, QVariant());
    escreve(descricao, QVariant());
    advertencia(QStringLiteral("ATENÇÃO! Unidade Medida não localizada, por favor verifique!"));
}

} // namespace korva::registries
