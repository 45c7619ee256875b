/*
 * Builds the supplier-link detail form. Each control is bound to a column of the `fonte` dataset,
 * and the unit combo picks its entries from the `unidades` dataset. A search field links the
 * supplier code edit and its button to a lookup over the supplier table. All controls are created
 * first and only then placed in a form layout, so the layout receives widgets that already exist.
 * FormShow chooses the first tab field and then hands over to the base class's show.
 */
#include "U_Material_Detalhe_Fornecimento.h"

#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"

#include <QFormLayout>
#include <QToolButton>

namespace korva::material {

using namespace korva::ui;

TF_Material_Detalhe_Fornecimento::TF_Material_Detalhe_Fornecimento(QWidget* owner,
                                                                   db::DataSource* fonte,
                                                                   db::DataSource* unidades)
    : TF_DetailGrid2(owner) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Fornecimento"));
    setWindowTitle(QStringLiteral("Detalhes Fornecimento"));
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_FORNECEDOR"));
    DBEdit1->setMaximumWidth(100);
    b_fornecedor = criaBotaoPesquisa(Corpo, "b_fornecedor");
    // The supplier name is shown read-only from the RAZAO_SOCIAL column of the same row, next to
    // the code the user types.
    DBText1 = criaControle<DBText>(Corpo, "DBText1", fonte, QStringLiteral("RAZAO_SOCIAL"));
    DBEdit2 = criaControle<DBEdit>(Corpo, "DBEdit2", fonte, QStringLiteral("DESCRICAO"));
    DBLookupComboBox1 = criaControle<DBLookupComboBox>(Corpo, "DBLookupComboBox1", fonte,
                                                       QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    // The combo writes the CODIGO_UNIDADE_MEDIDA of the chosen `unidades` row into the same column
    // of `fonte` and displays its DESCRICAO. Both key and list field must exist as columns in
    // `unidades`.
    DBLookupComboBox1->setListSource(unidades);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));
    DBEdit3 =
        criaControle<DBEdit>(Corpo, "DBEdit3", fonte, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
    DBEdit4 = criaControle<DBEdit>(Corpo, "DBEdit4", fonte, QStringLiteral("CATEGORIA"));
    DBEdit5 = criaControle<DBEdit>(Corpo, "DBEdit5", fonte, QStringLiteral("SUBCATEGORIA"));
    DBEdit6 = criaControle<DBEdit>(Corpo, "DBEdit6", fonte, QStringLiteral("GRUPO"));
    DBEdit7 = criaControle<DBEdit>(Corpo, "DBEdit7", fonte, QStringLiteral("SUBGRUPO"));

    // The pointer is not stored. The search runs the four-column select over KORVA_MAT.Fornecedor,
    // and the validation part names Korva_Mat.Fornecedor with CODIGO_FORNECEDOR as key and
    // RAZAO_SOCIAL as description.
    new CampoPesquisa(
        DBEdit1, b_fornecedor,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral(
                          "SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", "
                          "cgc \"CGC\", nome_fantasia \"Fantasia\" FROM KORVA_MAT.Fornecedor"),
                      .resultField = 2,
                      .defaultField = 1},
        ValidacaoPesquisa{.tabela = QStringLiteral("Korva_Mat.Fornecedor"),
                          .campo = QStringLiteral("Razao_Social"),
                          .campoChave = QStringLiteral("CODIGO_FORNECEDOR"),
                          .campoDescricao = QStringLiteral("RAZAO_SOCIAL")});

    auto* form = new QFormLayout(Corpo);
    // The supplier row puts the code edit, its search button and the read-only name on one line.
    form->addRow(QStringLiteral("Fornecedor"), linhaCodigo(Corpo, DBEdit1, b_fornecedor, DBText1));
    form->addRow(QStringLiteral("Descrição Material "), DBEdit2);
    form->addRow(QStringLiteral("Unidade Medida"), DBLookupComboBox1);
    form->addRow(QStringLiteral("Código do Fabricante"), DBEdit3);
    form->addRow(QStringLiteral("Categoria"), DBEdit4);
    form->addRow(QStringLiteral("SubCategoría"), DBEdit5);
    form->addRow(QStringLiteral("Grupo"), DBEdit6);
    form->addRow(QStringLiteral("SubGrupo"), DBEdit7);
    resize(560, 300);
}

void TF_Material_Detalhe_Fornecimento::FormShow() {
    // Set before the base FormShow runs, so that call already sees the supplier code edit as the
    // first tab field.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::material
