#pragma once

#include "db/Query.h"
#include "framework/C_DetailGrid2.h"

#include <memory>

class QFormLayout;
class QGroupBox;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class DBCalcEdit;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
} // namespace korva::ui

namespace korva::material {

class TF_Material;
struct EstadoItem;

// The record window of one item: its fields are bound to the list's current
// row (the list's rules validate and write it). Created with the list and
// reused for every item.
class TF_Material_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Material_Detalhe(TF_Material& lista);
    ~TF_Material_Detalhe() override;

    // Header.
    QWidget* Panel1;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEditDesc;
    ui::DBEdit* DBEdit4;
    ui::DBEdit* DBEdit5;
    QToolButton* b_familia;
    QToolButton* b_grupo;
    QToolButton* b_cad_grupo; // opens the group registry
    ui::DBRadioGroup* AdrockDBRadioGroup1;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // Geral
    QWidget* TabSheet3; // Estoque
    QWidget* TabSheet9; // EFD

    // "Geral".
    ui::DBEdit* DBEdit3;
    QToolButton* b_identificacao;
    ui::DBEdit* DBEdit15;
    QToolButton* b_marca;
    ui::DBEdit* DBEdit11;
    QToolButton* b_unidade;
    ui::DBRadioGroup* DBRadioGroupXYZ;
    ui::DBCheckBox* DBCheckAplicacaoDireta;
    ui::DBCalcEdit* DBEdit19; // gross weight
    ui::DBCalcEdit* DBEdit20; // net weight
    ui::DBEdit* DBEdit10;
    QToolButton* b_classificacao_fiscal;
    ui::DBEdit* DBEdit18;
    QToolButton* b_layout_exp;
    ui::DBEdit* DBEdit14;
    ui::DBComboBox* DBComboPadraoBarra;
    ui::DBMemo* DBMemoObservacao;

    // "Estoque".
    ui::DBEdit* DBEdit13;
    QToolButton* b_almoxarifado;
    ui::DBEdit* DBEdit37;
    QToolButton* b_Devolucao;
    ui::DBEdit* DBEdit24;
    QToolButton* B_ICMS;
    ui::DBCalcEdit* DBEditCustoMercado;
    QGroupBox* GroupBoxTransferencia;

    // "EFD".
    ui::DBEdit* DBEdit25;
    QToolButton* SpeedButton10;
    ui::DBEdit* DBEditANP;
    ui::DBCheckBox* DBCheckPapelImune;
    ui::DBEdit* DBEditRecopi;

    db::Query* Q_Produto;
    db::Query* Q_Enderecamento;
    db::Query* Q_ValidaVigencia;

    // The item's products and storage rows, read again for `material`.
    db::Query& abreProdutos(const QVariant& material);
    db::Query& abreEnderecamento(const QVariant& material);

    void FormShow() override;

    EstadoItem& Estado;

protected:
    bool FormClose() override;

private:
    TF_Material& lista_;
    db::UpdateSql upd_Produto_;
    db::UpdateSql upd_Enderecamento_;

    void montaCabecalho(db::DataSource* fonte);
    void montaGeral(db::DataSource* fonte);
    void montaEstoque(db::DataSource* fonte);
    void montaEfd(db::DataSource* fonte);
    void montaConsultas();
    void ligaPesquisas();
    void aplicaLayoutDoTipo();
};

} // namespace korva::material
