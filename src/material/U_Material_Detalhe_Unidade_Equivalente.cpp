/*
 * Edits one equivalent-unit row of an item and shows, under the fields, how the row's unit
 * converts to the item's main unit. The constructor builds the unit code with its lookup, the
 * factor and the method radio group over the given data source. It also points the unit, factor
 * and method events at mostraProporcao. That method reads the detail's current row and the item
 * query's main unit and formats the sentence through textoProporcao.
 */
#include "U_Material_Detalhe_Unidade_Equivalente.h"

#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace korva::material {

using namespace korva::ui;

QString textoProporcao(const QString& metodo, const QString& unidade, const QVariant& fator,
                       const QString& principal) {
    const QString numero = db::defaultDisplayText(QVariant(fator.toDouble()));
    // With metodo "E", unidade "UN", fator 12 and principal "CX" this gives "1 CX = 12 UN"; any
    // other method, empty included, swaps the two units to give "1 UN = 12 CX".
    if (metodo == u"E") return QStringLiteral("1 %1 = %2 %3").arg(principal, numero, unidade);
    return QStringLiteral("1 %1 = %2 %3").arg(unidade, numero, principal);
}

TF_Material_Detalhe_Unidade_Equivalente::TF_Material_Detalhe_Unidade_Equivalente(
    QWidget* owner, db::DataSource* fonte, db::Query& material)
    : TF_DetailGrid2(owner), material_(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Unidade_Equivalente"));
    setWindowTitle(QStringLiteral("Detalhes Unidade Equivalente"));
    DBEdit11 =
        criaControle<DBEdit>(Corpo, "DBEdit11", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit11->setMaiusculas(true);
    DBEdit11->setMaximumWidth(80);
    b_unidade = criaBotaoPesquisa(Corpo, "b_unidade");
    DBText8 =
        criaControle<DBText>(Corpo, "DBText8", fonte, QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"));
    DBEdit1 = criaControle<DBCalcEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("FATOR_CONVERSAO"));
    DBEdit1->setMaximumWidth(120);
    AdrockDBRadioGroup4 = criaControle<DBRadioGroup>(Corpo, "AdrockDBRadioGroup4", fonte,
                                                     QStringLiteral("METODO_CONVERSAO_UNIDADE"));
    AdrockDBRadioGroup4->setTitle(QStringLiteral("Método"));
    // The stored values are "E" and "A", the two cases textoProporcao tells apart.
    AdrockDBRadioGroup4->setItens({{QStringLiteral("Unidade Menor"), QStringLiteral("E")},
                                   {QStringLiteral("Unidade Maior"), QStringLiteral("A")}});
    AdrockDBRadioGroup4->setColunas(2);
    lbResultado = new QLabel(Corpo);
    lbResultado->setObjectName(QStringLiteral("lbResultado"));

    // The lookup lists units by description and validates the typed code against the unit table,
    // filling the row's unit description.
    auto* unidade = new CampoPesquisa(
        DBEdit11, b_unidade,
        BuscaPesquisa{.sql = QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA "
                          "\"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO"),
                      .style = pgSingle},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Mat.Unidade_Medida"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                          .campoDescricao = QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")});
    // Exit runs the lookup's own handling first, so the label is rewritten only after the typed
    // code has been checked.
    DBEdit11->OnExit = [this, unidade](QObject* s) {
        unidade->Exit(s);
        mostraProporcao();
    };
    // The factor and the method also refresh the label, so it follows every field that enters the
    // sentence.
    DBEdit1->OnExit = [this](QObject*) { mostraProporcao(); };
    AdrockDBRadioGroup4->OnClick = [this](QObject*) { mostraProporcao(); };

    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Unidade"), linhaCodigo(Corpo, DBEdit11, b_unidade, DBText8));
    form->addRow(QStringLiteral("Fator Conversão"), DBEdit1);
    form->addRow(AdrockDBRadioGroup4);
    form->addRow(QStringLiteral("Proporção"), lbResultado);
    resize(440, 220);
}

void TF_Material_Detalhe_Unidade_Equivalente::FormShow() {
    // Set before the base FormShow so that the base can use it when the window opens.
    FirstTabField = DBEdit11;
    TF_DetailGrid2::FormShow();
    // Called after the base has set the window up, so the label shows the row being edited from
    // the start.
    mostraProporcao();
}

void TF_Material_Detalhe_Unidade_Equivalente::mostraProporcao() {
    // Before the detail table exists or while it is closed there is no row to read, and the label
    // keeps its text.
    if (!MainTable || !MainTable->active()) return;
    auto campo = [this](const char* nome) {
        return MainTable->fieldByName(QString::fromLatin1(nome)).value();
    };
    // The main unit comes from the item's row in `material_`, not from the detail row, so it stays
    // the same for every equivalent unit of the item.
    lbResultado->setText(
        textoProporcao(campo("METODO_CONVERSAO_UNIDADE").toString(),
                       campo("CODIGO_UNIDADE_MEDIDA").toString(), campo("FATOR_CONVERSAO"),
                       material_.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString()));
}

} // namespace korva::material
