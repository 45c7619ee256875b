/*
 * Declares the window that edits one sales product of an item: a TF_DetailGrid2 subclass holding
 * pointers to the controls of each tab, the GTIN list it owns and the conservation-type query. It
 * reads the item's row through material() and writes the product's row through produto(), and
 * keeps a reference to the item's detail window. The rules attach behaviour in three passes:
 * ligaPesquisas for code searches, ligaCadastros for registry buttons and ligaRegras for field
 * handlers. Each pass dereferences widget pointers, so the controls must exist before it runs. Two
 * members carry state between handlers: codigoLembrado_ and the verificandoRendimento_ guard.
 */
#pragma once

#include "framework/C_DetailGrid2.h"

#include <memory>

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
class Query;
} // namespace korva::db

namespace korva::material {
class TF_Material_Detalhe;
}

namespace korva::ui {
class CampoPesquisa;
class DBCalcEdit;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class RotuloLink;
class SubLista;
} // namespace korva::ui

namespace korva::produto {

class GtinsDoProduto;
class TF_ProdutoDetalheGuiaEan13;

// "Detalhes Produto": one sales product of the item, edited on the item
// window's product dataset (its rules validate and write the row). Created
// with the item window and reused for every product.
class TF_Material_Detalhe_Produto : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Material_Detalhe_Produto(material::TF_Material_Detalhe& material);
    ~TF_Material_Detalhe_Produto() override;

    // Header.
    ui::DBEdit* DBEdit1; // product code
    ui::DBEdit* DBEditDescricao;
    ui::DBEdit* DBEditFaturamento;
    ui::DBEdit* DBEditExportacao;

    QTabWidget* PageControl2;
    QWidget* TabSheet5;  // Geral
    QWidget* TabSheet7;  // Composição
    QWidget* TabSheet1;  // Similares
    QWidget* TabSheet2;  // Idiomas
    QWidget* TabSheet3;  // Informações Complementares
    QWidget* TabSheet6;  // Certificado e Guia de Trânsito
    QWidget* TabSheet8;  // Tabela Nutricional
    QWidget* TabSheet9;  // GTIN
    QWidget* TabSheet10; // Receituário
    QWidget* TabSheet11; // INDEA
    QWidget* TabSheet12; // Similares Pallet
    QWidget* tabTemplate;

    // "Geral".
    ui::DBEdit* DBEdit17; // sale unit
    // Clicking it moves focus to the invoice unit DBEdit3 when that edit is enabled.
    QToolButton* b_und;
    QToolButton* B_CadUnidade;
    ui::DBEdit* DBEdit23; // line
    QToolButton* b_linha;
    QToolButton* B_CadLinha;
    ui::DBEdit* DBEditCodigoBarra;
    ui::DBEdit* DBEdit3; // invoice unit
    QToolButton* b_unid_peso;
    QToolButton* B_CadUnidadePeso;
    ui::DBEdit* DBEditEmbalagem;
    ui::DBMemo* DBMemoObservacao;
    ui::DBRadioGroup* DBRadioGroupNatureza;
    ui::DBEdit* DBEdit46; // technical sheet
    QToolButton* b_PesquisaFichaTecnica;
    QToolButton* B_AnexaDocumento;  // "+"
    QToolButton* B_RemoveDocumento; // "-"
    // Shows only the file name of CAMINHO_DOCUMENTO, or "Nenhum" when it is empty;
    // LabelDocumentoClick treats that exact text as no document and starts attaching one.
    ui::RotuloLink* LabelDocumento;

    QTabWidget* PageControlGeral; // Expedição, Fiscal, ePDV
    QWidget* TabExpedicao;
    QWidget* TabFiscal;
    QWidget* TabEpdv;
    QGroupBox* GroupBox1; // Expedição
    ui::DBCalcEdit* DBEditPesoBruto;
    ui::DBCalcEdit* DBEditPesoLiquido;
    ui::DBEdit* DBEditEspecie;
    ui::DBCalcEdit* DBEditVolume;
    ui::DBEdit* DBEdit7; // packing weight
    QToolButton* b_embalagem;
    QToolButton* B_CadEmbalagem;
    ui::DBCheckBox* DBCheckRomaneioComposicao;
    ui::DBCheckBox* DBCheckEmitirEtiqueta;
    ui::DBCheckBox* DBCheckPedidoManual;
    ui::DBRadioGroup* DBRadioGroupTipoMedida;
    ui::DBCalcEdit* DBEditQuantidadeEmbalagem;
    ui::DBCheckBox* DBCheckCarregarProducaoDia;
    ui::DBCalcEdit* DBEditPercentualLimitePeso;
    ui::DBRadioGroup* DBRadioGroupTipoLimitePeso;
    // Enabled only when PERMITE_PEDIDO_SEM_LEITOR is 1; otherwise, while the row is being edited,
    // FORMA_EXPEDICAO_PADRAO is forced to "L".
    ui::DBRadioGroup* DBRadioGroupFormaPadrao;
    ui::DBCheckBox* DBCheckTodasEtiquetas;
    ui::DBCheckBox* DBCheckMultiplasEtiquetas;
    ui::DBCheckBox* DBCheckPesoBrutoRomaneio;
    ui::DBCheckBox* DBCheckValidarFaixaPeso;
    // Enabled together with DBRadioGroupTipoLimitePeso, and only while VALIDAR_LIMITE_PESO is 1.
    QWidget* PanelFaixaPeso;
    ui::DBCalcEdit* DBEditPesoExpedMinimo;
    ui::DBCalcEdit* DBEditPesoExpedMaximo;
    ui::DBCheckBox* DBCheckPrefixo2;
    QGroupBox* GroupBox2; // Fiscal
    ui::DBEdit* DBEdit16; // fiscal classification
    QToolButton* B_Classificacao;
    QToolButton* B_CadClassificacao;
    ui::DBText* DBTextNcm;
    // Visible only when the fiscal classification's tax type is null or 1.
    QWidget* Panel4;
    ui::DBCheckBox* DBCheckDestacaIpi;
    ui::DBEdit* dbGrpICMS;
    QToolButton* B_ICMS;
    QToolButton* B_CadGrupoIcms;
    ui::DBCheckBox* DBCheckSubstituicaoPisCofins;
    ui::DBCheckBox* DBCheckSubstituicaoRetencao;
    // Follows the checkbox DBCheckSubstituicaoRetencao, not the stored field.
    QWidget* PanelRetencao;
    ui::DBCalcEdit* DBEditValorRetencao;
    ui::DBCalcEdit* DBEditAliquotaRetencao;
    ui::DBCheckBox* DBCheckDescontaDiferencaIcms;
    ui::DBRadioGroup* DBRadioGroupEpdv;

    // "Composição" (its lists come with the composition data).
    ui::DBRadioGroup* DBRadioGroupConverteCaixa;

    // "Informações Complementares".
    ui::DBCalcEdit* DBEditEmbalagemColetiva;
    ui::DBCalcEdit* DBEditEmbalagemIndividual;
    ui::DBCheckBox* DBCheckGancheira;
    // Enabled only when the stored UTILIZA_GANCHEIRA is 1.
    ui::DBCalcEdit* DBEditTaraGancheira;
    ui::DBCalcEdit* DBEditTaraCarretilha;
    ui::DBCalcEdit* DBEditTaraVara;
    ui::DBCalcEdit* DBEditTaraBalancim;
    ui::DBCheckBox* DBCheckRecipienteIndustrial;
    QTabWidget* PageControl3; // Faturamento, Produção, Rendimento, Recepção
    QWidget* TabFaturamento;
    QWidget* TabProducao;
    QWidget* TabRendimento;
    QWidget* TabRecepcao;
    ui::DBRadioGroup* DBRadioGroupTipo;
    ui::DBRadioGroup* DBRadioGroupTipoFrete;
    ui::DBCheckBox* DBCheckPrincipal;
    // Enabled only for TIPO_CLASSIFICACAO "CCO"; any other type clears TIPO_PECA while the row is
    // being edited.
    ui::DBComboBox* DBComboTipoPeca;
    ui::DBCalcEdit* DBEditDiasValidade;
    ui::DBEdit* DBEdit25; // federal inspection
    QToolButton* btnGrupoSIF;
    ui::DBLookupComboBox* DBLookupTipoConservacao;
    QToolButton* B_CadTipoConservacao;
    ui::DBRadioGroup* DBRadioGroupFormaMovimentacao;
    ui::DBComboBox* DBComboMovimentacaoProducao;
    ui::DBEdit* EdtID_LAYOUT_ETQ_INTERNA;
    QToolButton* BtnLAYOUT_ETQ_INTERNA;
    ui::DBComboBox* DBComboTipoLinha;
    ui::DBEdit* DBEdit4; // SIF category
    QToolButton* btnCategoriaSIF;
    ui::DBCheckBox* DBCheckPesoPadrao;
    ui::DBRadioGroup* DBRadioGroupTipoPesoPadrao;
    ui::DBCalcEdit* DBEditVariacaoMinima;
    ui::DBCalcEdit* DBEditVariacaoMaxima;
    ui::DBRadioGroup* DBRadioGroupApuracao;
    ui::DBCheckBox* DBCheckEnderecarAutomaticamente;
    // The chamber and address controls are enabled only while ENDERECAR_AUTOMATICAMENTE is 1, and
    // the address search needs a chamber first.
    ui::DBEdit* edtCamara;
    QToolButton* btnCamara;
    ui::DBEdit* edtEnderecoAlmoxarifado;
    QToolButton* btnEnderecoAlmoxarifado;
    ui::DBCheckBox* DBCheckPrePesagem;
    ui::DBEdit* DBEdit37; // yield group
    QToolButton* SpeedButton12;
    ui::DBCheckBox* DBCheckRendimentoComposto;
    ui::DBCheckBox* DBCheckAtualizacaoEtiqueta;

    // "INDEA".
    ui::DBEdit* DBEdit36; // packing type
    QToolButton* b_tipo_embalagem;
    ui::DBEdit* DBEdit43; // INDEA unit
    QToolButton* btnUnidadeMedida;
    ui::DBEdit* DBEdit45; // INDEA packing
    QToolButton* SpeedButton15;

    // "GTIN".
    ui::SubLista* SL_Gtin;
    QToolButton* SpeedButton5; // Adiciona
    QToolButton* SpeedButton7; // Modifica
    QToolButton* SpeedButton6; // Exclui
    // Owned by the window and destroyed with it.
    std::unique_ptr<GtinsDoProduto> Gtins;
    TF_ProdutoDetalheGuiaEan13* F_ProdutoDetalheGuiaEan13 = nullptr;

    // Closed and reopened after the conservation-type registry closes, so that types added there
    // are read again.
    db::Query* Q_TipoConservacao;
    db::DataSource* DS_TipoConservacao;

    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;

    // Rules of the fields (also run by tests as the user's actions do).
    void DBEdit1Exit();
    void PageControl2Change();
    void DBCheckGancheiraClick();
    void mostraRetencao();
    void DBCheckRomaneioComposicaoClick();
    void DBRadioGroupApuracaoClick();
    void DBCheckRendimentoCompostoClick();
    void DBComboMovimentacaoProducaoCloseUp();
    void DBRadioGroupTipoClick();
    void DBCheckPedidoManualClick();
    void DBCheckEnderecarAutomaticamenteClick();
    void DBCheckValidarFaixaPesoClick();
    void DBCheckPesoPadraoClick();

    // The technical sheet's document.
    void B_AnexaDocumentoClick();
    // Clears the path both in the technical sheet's table and in the product row.
    void B_RemoveDocumentoClick();
    void LabelDocumentoClick();

    // Whether this product is the item's main product (box of 1 in the item's unit).
    bool produtoPrincipal() const;
    double V_PERMITE_ALTERAR_TARA_PRODUTO = 0;

protected:
    bool FormClose() override;

private:
    // The row that all rules read and write. Its state (Insert, Edit, Browse) decides whether a
    // rule writes: several write only outside Browse, and several end by throwing db::SilentAbort
    // after setting a field back.
    db::Query& produto() const;
    // The item's row, read for CODIGO_ALMOXARIFADO and CODIGO_MATERIAL by the chamber and address
    // searches.
    db::Query& material() const;
    QString ramoAtividade() const;

    void montaCabecalho(db::DataSource* fonte);
    void montaGeral(db::DataSource* fonte);
    void montaExpedicao(db::DataSource* fonte);
    void montaFiscal(db::DataSource* fonte);
    void montaComposicao(db::DataSource* fonte);
    void montaComplementares(db::DataSource* fonte);
    void montaFaturamento(db::DataSource* fonte);
    void montaProducao(db::DataSource* fonte);
    void montaIndea(db::DataSource* fonte);
    void montaGtin();
    void ligaPesquisas();
    void ligaCadastros();
    void ligaRegras();

    // Opening steps.
    void mostraPaginasDoRamo();
    void habilitaGruposDoPrincipal();
    void aplicaDireitoDeTara();
    void aplicaRegraClassificacao();
    void habilitaTaraGancheira();
    void aplicaRegraPedidoManual();
    // With limpa true, the chamber and address fields are cleared when automatic addressing is off
    // and the row is being edited; with false, only which controls are enabled changes.
    void aplicaRegraEnderecamento(bool limpa);
    void aplicaRegraFaixaPeso();
    void aplicaRegraPesoPadrao();
    void aplicaRegraTipoPesoPadrao();
    void mostraNomeDocumento();
    bool temMovimentos();

    // Lookups with their own exits.
    void DBEdit17Exit(QObject* sender);
    void DBEdit7Exit();
    void DBEdit16Exit();
    void DBEdit46Exit();
    void DBEdit37Exit();
    void edtCamaraExit();
    void edtEnderecoAlmoxarifadoExit();
    // Built when the search opens, from the current rows; each throws db::SilentAbort if a value
    // it needs is missing.
    QString sqlCamaras() const;
    QString sqlEnderecos() const;

    // The GTIN commands: the product saved first, then the GTIN window.
    void comandoGtin(const std::function<void()>& abre);
    // Stops with an error when the product has no technical sheet code.
    void verificaFichaTecnicaDoDocumento();

    // The item window this one belongs to; it is held as a reference, so that window must outlive
    // this one.
    material::TF_Material_Detalhe& material_;
    // Written back into CODIGO_PRODUTO when DBEdit1Exit finds that the typed code is already
    // taken.
    QVariant codigoLembrado_;
    // Set while DBCheckRendimentoCompostoClick runs, so a nested call returns at once; it is reset
    // on every exit, including a throw.
    bool verificandoRendimento_ = false;
};

} // namespace korva::produto
