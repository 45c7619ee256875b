#pragma once

#include "db/Query.h"
#include "framework/C_DetailGrid2.h"

#include <memory>

class QAction;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class CampoPesquisa;
class DBCalcEdit;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class DBGrid;
class DBDateEdit;
class PeriodoDatas;
class SubLista;
} // namespace korva::ui

namespace korva::produto {
class TF_Material_Detalhe_Produto;
}

namespace korva::material {

class TF_Material;
class TF_Material_Detalhe_Conversao_Unidade;
class TF_Material_Detalhe_Unidade_Equivalente;
class TF_Material_Detalhe_Fornecimento;
class TF_Detalhe_Material_Enderecamento;
class TF_Material_Detalhe_Observacao;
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
    ui::DBRadioGroup* AdrockDBRadioGroup1;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // Geral
    QWidget* TabSheet3; // Estoque
    QWidget* TabSheet5; // Compra
    QWidget* TabSheet4; // Produtos
    QWidget* TabSheet8; // Observação
    QWidget* TabSheet7; // Faturamento
    QWidget* TabSheet9; // EFD
    QWidget* tabHistorico;
    QWidget* TS_Bloqueio;
    QWidget* TabSheetEtiqueta;

    // "Geral": the upper panel changes its height by kind.
    QWidget* PanelGeral;
    ui::DBCheckBox* DBCheckLoteValidade;
    ui::DBCheckBox* DBCheckDestacaIpi;
    ui::SubLista* SL_Unidade_Equivalente;
    ui::DBGrid* DBGridUnidadeEquivalente;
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
    QWidget* LinhaCodigoBarra;
    QWidget* LinhaClassificacaoFiscal;
    QWidget* LinhaTipoEtiqueta;
    ui::DBMemo* DBMemoObservacao;

    // "Estoque".
    ui::DBCalcEdit* DBEditDurabilidade;
    ui::DBRadioGroup* DBRadioGroupValidacao;
    ui::DBEdit* edtGrupoSeparacao;
    QToolButton* b_GrupoSeparacao;
    ui::DBText* DBTextUltimaEntrada;
    ui::DBText* DBTextUltimaSaida;
    ui::DBText* DBTextEstoqueAtual;
    ui::DBGrid* DBGridEstoque;
    ui::SubLista* SL_Enderecamento;
    ui::DBGrid* DBGridEnderecamento;
    ui::DBEdit* DBEdit13;
    QToolButton* b_almoxarifado;
    ui::DBEdit* DBEdit37;
    QToolButton* b_Devolucao;
    ui::DBEdit* DBEdit24;
    QToolButton* B_ICMS;
    ui::DBCalcEdit* DBEditCustoMercado;
    QGroupBox* GroupBoxTransferencia;

    // "Compra".
    ui::DBRadioGroup* DBRadioGroupFormaCompra;
    ui::DBCalcEdit* DBEditLeadTime;
    ui::DBCalcEdit* DBEditLoteEconomico;
    ui::SubLista* SL_Conversao_Unidade;
    ui::SubLista* SL_Fornecimento;
    ui::DBGrid* DBGridFornecedor;
    QAction* SelecionarTudo1; // "Selecciona&r Tudo"

    // "Produtos" and "Observação".
    ui::SubLista* SL_Produto;
    QToolButton* B_TabelaPrecos;
    ui::SubLista* SL_Cota_Produto;
    ui::SubLista* SL_Observacao;

    // "Faturamento".
    ui::DBCheckBox* DBCheckFaturamento;
    ui::DBEdit* DBEdit35; // product line
    QToolButton* b_linha;
    ui::DBEdit* DBEdit39; // product ICMS group
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton7; // "Gerar Produto" / "Atualizar Produto"
    QGroupBox* GroupBoxServicos;
    ui::DBComboBox* DBComboBox1;
    ui::DBComboBox* DBComboBox2;
    ui::DBEdit* DBEdit2; // activity code
    QToolButton* B_Atividade;

    // "EFD".
    ui::DBEdit* DBEdit25;
    QToolButton* SpeedButton10;
    ui::DBEdit* DBEdit40;
    QToolButton* SpeedButton11;
    ui::DBEdit* DBEdit41;
    QToolButton* SpeedButton12;
    ui::DBEdit* DBEditANP;
    ui::DBCalcEdit* DBEditPercentualGN;
    ui::DBEdit* DBEditDescricaoANP;
    ui::DBCheckBox* DBCheckPapelImune;
    ui::DBEdit* DBEditRecopi;

    db::Query* Q_Conversao_Unidade;
    db::DataSource* DS_Conversao_Unidade;
    db::Query* Q_Fornecimento;
    db::DataSource* DS_Fornecimento;
    db::Query* Q_Produto;
    db::DataSource* DS_Produto;
    db::Query* Q_AlteraProdutos;
    db::Query* Q_Cota_Produto;
    db::DataSource* DS_Cota_Produto;
    db::Query* Q_Enderecamento;
    db::DataSource* DS_Enderecamento;
    db::Query* Q_Estoque;
    db::DataSource* DS_Estoque;
    db::Query* Q_Unidade_Equivalente;
    db::DataSource* DS_Unidade_Equivalente;
    db::Query* Q_Observacao_Material;
    db::DataSource* DS_Observacao_Material;
    db::Query* Q_Bloqueio;
    db::DataSource* DS_Bloqueio;
    db::Query* Q_Informativo;
    db::DataSource* DS_Informativo;
    db::Query* Q_ValidaVigencia;
    db::Query* Q_Historico;
    db::DataSource* DS_Historico;

    // "Histórico Alteração".
    ui::DBDateEdit* edtDataInicial;
    ui::DBDateEdit* edtDataFinal;
    QComboBox* cbTabela;
    QToolButton* B_Pesquisar;
    ui::DBGrid* DBGridHistorico;

    // The item's products and storage rows, read again for `material`.
    void ligaListasAoItem();
    db::Query& abreProdutos();
    db::Query& abreEnderecamento();
    db::Query& abreConversoes();
    db::Query& abreFornecedores();

    TF_Material_Detalhe_Conversao_Unidade* F_Material_Detalhe_Conversao_Unidade = nullptr;
    produto::TF_Material_Detalhe_Produto* F_Material_Detalhe_Produto = nullptr;
    TF_Material_Detalhe_Unidade_Equivalente* F_Material_Detalhe_Unidade_Equivalente = nullptr;
    TF_Material_Detalhe_Fornecimento* F_Material_Detalhe_Fornecimento = nullptr;
    TF_Detalhe_Material_Enderecamento* F_Detalhe_Material_Enderecamento = nullptr;
    TF_Material_Detalhe_Observacao* F_Material_Detalhe_Observacao = nullptr;

    // Commands on the item's dependent records.
    void geraProdutosDaFamilia();
    void DBCheckFaturamentoClick();
    void SpeedButton7Click();
    void B_TabelaPrecosClick();
    void pesquisaHistorico();

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick() override;
    void PageControl1Change();
    // Which pages and fields an item of the kind has; `clique`: the type was
    // clicked (the direct-application box follows it).
    void aplicaLayoutDoTipo(bool clique = false);

    // The item's save that the conversion commands and the "Compra" page run
    // first: the check of the default unit waits for the conversions.
    void gravaSemUnidadePadrao();

    EstadoItem& Estado;
    // 1 while the item is saved as the first step of a conversion command.
    int Tag = 0;
    // The warehouse where the product's stock check found active labels.
    double cod_almoxarifado = 0;

    // The product's child rows the product window's pages ask for (the
    // check a product still in edit passes when its window closes).
    void verificaFilhasDoProduto();

    // The warehouse of the product's first active label in stock; null: none.
    QVariant almoxarifadoComEtiquetaAtiva(const QVariant& sequencialProduto);

protected:
    bool FormClose() override;

private:
    TF_Material& lista_;
    db::UpdateSql upd_Produto_;
    db::UpdateSql upd_Enderecamento_;
    db::UpdateSql upd_Conversao_Unidade_;
    QVariant codigoLembrado_;
    QFormLayout* formGeral_ = nullptr;
    QFormLayout* formEstoque_ = nullptr;
    ui::CampoPesquisa* pesquisaUnidade_ = nullptr;
    ui::CampoPesquisa* pesquisaAlmoxarifado_ = nullptr;
    ui::CampoPesquisa* pesquisaIdentificacao_ = nullptr;
    ui::CampoPesquisa* pesquisaMarca_ = nullptr;
    ui::CampoPesquisa* pesquisaFamilia_ = nullptr;
    ui::CampoPesquisa* pesquisaGrupo_ = nullptr;
    db::UpdateSql upd_Unidade_Equivalente_;
    db::UpdateSql upd_Fornecimento_;
    db::UpdateSql upd_Observacao_Material_;
    db::UpdateSql upd_Cota_Produto_;
    ui::PeriodoDatas* periodoHistorico_ = nullptr;

    // The sub-record windows and the commands of the lists (own unit).
    void criaSubRegistros();
    void ligaComandos();
    void montaHistorico();
    void preparaHistorico();
    void ligaUnidadesEquivalentes();
    void ligaFornecedores();
    void ligaEnderecamento();
    void ligaObservacoes();
    void ligaCotas();
    void excluiFornecedores();
    void excluiEnderecamento();
    void adicionaCota();
    bool cotasHabilitadas() const;
    void Q_EnderecamentoBeforePost(db::Query& q);
    // Puts a product row in edit, fills what a new product takes from the
    // family's line and the lowest tax codes.
    void preencheTributacaoInicial(db::Query& produto);

    void montaCabecalho(db::DataSource* fonte);
    void montaGeral(db::DataSource* fonte);
    void montaEstoque(db::DataSource* fonte);
    void montaCompra(db::DataSource* fonte);
    void montaProdutos();
    void ligaComandosDosProdutos();
    void ligaCadastros();
    void montaObservacao();
    void montaFaturamento(db::DataSource* fonte);
    void montaHistoricos();
    void montaEfd(db::DataSource* fonte);
    void montaConsultas();
    void montaConversoes(db::Database& database);
    void ligaConversoes();
    QVariant codigoMaterial() const;

    // The product dataset and its rules.
    void montaProduto(db::Database& database);
    static void formataProduto(db::Query& q);
    void Q_ProdutoAfterInsert(db::Query& q);
    void Q_ProdutoBeforePost(db::Query& q);
    void Q_ProdutoAfterPost(db::Query& q);
    void proximoCodigoLivre(db::Query& q);
    void validaProdutoDoItemProduto(db::Query& q, bool novo);
    void validaFilhasDoProduto(db::Query& q, bool novo);
    void validaComposicao(db::Query& q);
    void validaCamaraEEndereco(db::Query& q);
    void propagaProdutoPrincipal(db::Query& q);

    // Rules of the conversion list.
    void Q_Conversao_UnidadeAfterInsert(db::Query& q);
    void Q_Conversao_UnidadeBeforePost(db::Query& q);

    // What the save does after the item row is written (the commit hook).
    void gravacaoConfirmada(bool exclusao);
    void criaFornecedoresDoGrupo();
    void verificaUnidadePadrao();
    void enviaWebhook();
    void ligaPesquisas();
    void ligaPesquisasDoProduto();
    void ligaRegrasDosCampos();
    void abreListasDoItem();
    void montaConsultasDoItem(db::Database& database);

    // Field rules.
    void DBEdit1Exit();
    void DBEdit4Exit(QObject* sender);
    void DBEdit5Exit(QObject* sender);
    void DBEdit14Exit();
    void DBEdit18Exit();
    void aplicaRegraAnp(bool focaDescricao);
    void aplicaRegraPapelImune();
    void aplicaPadroesDaFamilia();
    void habilitaFaturamento();

    // Products of the item.
    bool temProduto() const;
    QString tipoMaterial() const;
    bool cotaDoProdutoPrincipal();
    // Closing a product-kind item: false keeps the window open.
    bool podeFecharProduto();
};

} // namespace korva::material
