// The product window: its layout, what it shows per company and per product,
// its opening, save and closing. Its field rules, lookups and document are in
// U_Material_Detalhe_Produto_Regras.cpp.
#include "U_Material_Detalhe_Produto.h"

#include "U_ProdutoDetalheGuiaEan13.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/RotuloLink.h"
#include "framework/ServicosPaginas.h"
#include "framework/SubLista.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"
#include "module/U_Funcoes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::produto {

using namespace korva::ui;

namespace {

// Thin wrapper that turns a Latin-1 field name literal into a QString and forwards to
// criaControle. Every data-bound control in this window is built through it, so field names passed
// here must be plain Latin-1 text.
template <class Controle>
Controle* controle(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo) {
    return criaControle<Controle>(pai, nome, fonte, QString::fromLatin1(campo));
}

// Check box bound to a product field. Each check box built here gets the numeric pair 1 and 0 as
// its two values, so the flag fields behind them hold numbers rather than letters.
DBCheckBox* caixa(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo,
                  const QString& texto) {
    auto* c = controle<DBCheckBox>(pai, nome, fonte, campo);
    c->setText(texto);
    // Set before the box is returned, so callers never see a box with other values.
    c->setValores(1, 0);
    return c;
}

// Radio group bound to a product field. Each item pairs a caption with the value stored in the
// field, which may be a string or an integer.
DBRadioGroup* radio(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo,
                    const QString& titulo, const ItensComValor& itens, int colunas = 0) {
    auto* r = controle<DBRadioGroup>(pai, nome, fonte, campo);
    r->setTitle(titulo);
    r->setItens(itens);
    // With colunas left at 0, the column count equals the item count, so all choices sit in one
    // row. For example, the three "Natureza" items give 3 columns. No caller here passes colunas,
    // so every group is laid out in a single row.
    r->setColunas(colunas > 0 ? colunas : static_cast<int>(itens.size()));
    return r;
}

// A page whose content scrolls: the product's pages are taller than the window.
QWidget* conteudoRolavel(QWidget* pagina) {
    // The scroll area has no frame and resizes its content widget to its own size, so the page
    // reads as an ordinary tab that only scrolls when its content is taller than the window.
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget(rolagem);
    // The scroll area owns the content widget from here on. Callers lay their controls out on the
    // returned widget, not on the page.
    rolagem->setWidget(conteudo);
    // This layout goes on the page itself with zero margins, so the scroll area fills the whole
    // tab. Callers must give the returned content widget a layout of its own, as montaGeral and
    // montaComplementares do.
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rolagem);
    return conteudo;
}

// Two values side by side under one caption ("Mínimo" / "Máximo").
QWidget* par(QWidget* pai, const QString& primeiro, QWidget* a, const QString& segundo,
             QWidget* b) {
    // Both value widgets get stretch 1, so they share the spare width equally, while the two
    // captions keep their natural width.
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(primeiro, w));
    l->addWidget(a, 1);
    l->addWidget(new QLabel(segundo, w));
    l->addWidget(b, 1);
    return w;
}

} // namespace

// The window is built as a child of the item window and edits that window's product query
// directly. The GTIN helper and the conservation-type query are created before any page, because
// montaGtin uses Gtins->DS_EAN13 and montaProducao uses DS_TipoConservacao.
TF_Material_Detalhe_Produto::TF_Material_Detalhe_Produto(material::TF_Material_Detalhe& material)
    : TF_DetailGrid2(&material), material_(material) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Produto"));
    setWindowTitle(QStringLiteral("Detalhes Produto"));
    // Every bound control is attached to the item window's own product data source. Edits made
    // here therefore land in the row the item window holds.
    db::DataSource* fonte = material.DS_Produto;
    db::Database& database = *material.Q_Produto->database();
    // GtinsDoProduto works on the same database and product query, so its EAN rows follow the
    // product shown here.
    Gtins = std::make_unique<GtinsDoProduto>(database, *material.Q_Produto, this);
    Q_TipoConservacao = new db::Query(&database, this);
    Q_TipoConservacao->setObjectName(QStringLiteral("Q_TipoConservacao"));
    // Lists every conservation type by description for the lookup combo. It is only opened in
    // FormShow, which closes and reopens it on each showing.
    Q_TipoConservacao->sql() = {
        QStringLiteral("SELECT /*PRG# 1737*/ ID_TIPO_CONSERVACAO, DESCRICAO"),
        QStringLiteral("  FROM KORVA_VEN.TIPO_CONSERVACAO ORDER BY DESCRICAO")};
    DS_TipoConservacao = new db::DataSource(Q_TipoConservacao, this);

    // The header edits must exist before the form layout below adds them as rows.
    montaCabecalho(fonte);
    // Tabs appear in the order their pages are created. The mount functions create their pages in
    // place, so the order of calls from here on is the tab order.
    PageControl2 = new QTabWidget(Corpo);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    montaGeral(fonte);
    montaComposicao(fonte);
    TabSheet1 = criaPagina(PageControl2, "TabSheet1", QStringLiteral("Similares"));
    TabSheet2 = criaPagina(PageControl2, "TabSheet2", QStringLiteral("Idiomas"));
    montaComplementares(fonte);
    TabSheet6 =
        criaPagina(PageControl2, "TabSheet6", QStringLiteral("Certificado e Guia de Trânsito"));
    TabSheet8 = criaPagina(PageControl2, "TabSheet8", QStringLiteral("Tabela Nutricional "));
    montaGtin();
    TabSheet10 = criaPagina(PageControl2, "TabSheet10", QStringLiteral("Receituário"));
    montaIndea(fonte);
    TabSheet12 = criaPagina(PageControl2, "TabSheet12", QStringLiteral("Similares Pallet"));
    tabTemplate = criaPagina(PageControl2, "tabTemplate", QStringLiteral("Template Exportação"));
    // The header form sits on top, and the tab widget takes all remaining height through stretch
    // 1.
    auto* corpo = new QVBoxLayout(Corpo);
    auto* cabecalho = new QFormLayout;
    cabecalho->addRow(QStringLiteral("Código"), DBEdit1);
    cabecalho->addRow(QStringLiteral("Descrição"), DBEditDescricao);
    cabecalho->addRow(QStringLiteral("Descrição Faturamento"), DBEditFaturamento);
    cabecalho->addRow(QStringLiteral("Descrição Exportação"), DBEditExportacao);
    corpo->addLayout(cabecalho);
    corpo->addWidget(PageControl2, 1);
    // These three are called only after every control member above has been set.
    ligaPesquisas();
    ligaCadastros();
    ligaRegras();
    // The tab-change handler runs inside guard, like the other handlers here that may throw. An
    // error from PageControl2Change is therefore handled by guard and does not escape the Qt
    // signal.
    connect(PageControl2, &QTabWidget::currentChanged, this,
            [this](int) { guard([this] { PageControl2Change(); }); });
    // A new product is made by the item window's product list, never here.
    B_Novo->setEnabled(false);
    // The second entry point to a new record is disabled as well, so neither path can start an
    // insert from this window.
    Novo1->setEnabled(false);
    resize(820, 620);
}

TF_Material_Detalhe_Produto::~TF_Material_Detalhe_Produto() = default;

// Both accessors dereference pointers held by the item window. They are valid only while that
// window and its queries exist, which holds for this child window's lifetime.
db::Query& TF_Material_Detalhe_Produto::produto() const {
    return *material_.Q_Produto;
}

// material() is the item row itself (MainTable), as opposed to produto(), the product row under
// it.
db::Query& TF_Material_Detalhe_Produto::material() const {
    return *material_.MainTable;
}

// ---- layout ---------------------------------------------------------------------------

void TF_Material_Detalhe_Produto::montaCabecalho(db::DataSource* fonte) {
    // Header fields share Corpo as parent and are placed by the constructor's header form, not
    // here.
    DBEdit1 = controle<DBEdit>(Corpo, "DBEdit1", fonte, "CODIGO_PRODUTO");
    DBEditDescricao = controle<DBEdit>(Corpo, "DBEditDescricao", fonte, "DESCRICAO_PRODUTO");
    DBEditFaturamento =
        controle<DBEdit>(Corpo, "DBEditFaturamento", fonte, "DESCRICAO_FATURAMENTO");
    // Both billing and export descriptions are capped at 90 characters in the edit.
    DBEditFaturamento->setTamanhoMaximo(90);
    DBEditExportacao = controle<DBEdit>(Corpo, "DBEditExportacao", fonte, "DESCRICAO_EXPORTACAO");
    DBEditExportacao->setTamanhoMaximo(90);
}

void TF_Material_Detalhe_Produto::montaGeral(db::DataSource* fonte) {
    // "Geral" is the first page of PageControl2. FormShow selects it on every showing.
    TabSheet5 = criaPagina(PageControl2, "TabSheet5", QStringLiteral("Geral"));
    QWidget* g = conteudoRolavel(TabSheet5);
    // Unit codes are forced to upper case as typed. The same applies to DBEdit3 and DBEdit43.
    DBEdit17 = controle<DBEdit>(g, "DBEdit17", fonte, "CODIGO_UNIDADE_MEDIDA");
    DBEdit17->setMaiusculas(true);
    b_und = criaBotaoPesquisa(g, "b_und");
    B_CadUnidade = criaBotaoCadastro(g, "B_CadUnidade");
    DBEdit23 = controle<DBEdit>(g, "DBEdit23", fonte, "CODIGO_LINHA");
    b_linha = criaBotaoPesquisa(g, "b_linha");
    B_CadLinha = criaBotaoCadastro(g, "B_CadLinha");
    // FormShow enables this edit only when VALIDAR_EAN_PRODUTO is not 1. When it is 1, the barcode
    // is composed rather than typed.
    DBEditCodigoBarra = controle<DBEdit>(g, "DBEditCodigoBarra", fonte, "CODIGO_BARRA");
    DBEdit3 = controle<DBEdit>(g, "DBEdit3", fonte, "CODIGO_UNIDADE_PESO");
    DBEdit3->setMaiusculas(true);
    b_unid_peso = criaBotaoPesquisa(g, "b_unid_peso");
    B_CadUnidadePeso = criaBotaoCadastro(g, "B_CadUnidadePeso");
    DBEditEmbalagem = controle<DBEdit>(g, "DBEditEmbalagem", fonte, "EMBALAGEM");
    DBMemoObservacao = controle<DBMemo>(g, "DBMemoObservacao", fonte, "OBSERVACAO");
    DBMemoObservacao->setMaximumHeight(60);
    // NATUREZA stores P, S or M for product, service or resale goods.
    DBRadioGroupNatureza =
        radio(g, "DBRadioGroupNatureza", fonte, "NATUREZA", QStringLiteral("Natureza"),
              {{QStringLiteral("Produto"), QStringLiteral("P")},
               {QStringLiteral("Serviço"), QStringLiteral("S")},
               {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("M")}});
    DBEdit46 = controle<DBEdit>(g, "DBEdit46", fonte, "CODIGO_FICHA_TECNICA");
    b_PesquisaFichaTecnica = criaBotaoPesquisa(g, "b_PesquisaFichaTecnica");
    // The attach and remove buttons are plain tool buttons with no data binding. The document's
    // state shows only through LabelDocumento.
    B_AnexaDocumento = new QToolButton(g);
    B_AnexaDocumento->setObjectName(QStringLiteral("B_AnexaDocumento"));
    B_AnexaDocumento->setText(QStringLiteral("+"));
    B_RemoveDocumento = new QToolButton(g);
    B_RemoveDocumento->setObjectName(QStringLiteral("B_RemoveDocumento"));
    B_RemoveDocumento->setText(QStringLiteral("-"));
    LabelDocumento = new RotuloLink(g);
    LabelDocumento->setObjectName(QStringLiteral("LabelDocumento"));
    // "Nenhum" is only the initial text. FormShow calls mostraNomeDocumento to show the real name.
    LabelDocumento->setText(QStringLiteral("Nenhum"));
    auto* documento = new QWidget(g);
    auto* ld = new QHBoxLayout(documento);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(B_AnexaDocumento);
    ld->addWidget(B_RemoveDocumento);
    ld->addWidget(LabelDocumento, 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Unidade Venda"),
                 linhaCodigo(g, DBEdit17, b_und, nullptr, B_CadUnidade));
    form->addRow(
        QStringLiteral("Linha"),
        linhaCodigo(g, DBEdit23, b_linha, criaTexto(g, fonte, "DESCRICAO_LINHA"), B_CadLinha));
    form->addRow(QStringLiteral("Código Barras"), DBEditCodigoBarra);
    form->addRow(QStringLiteral("Unidade Impressão Nota"),
                 linhaCodigo(g, DBEdit3, b_unid_peso, nullptr, B_CadUnidadePeso));
    form->addRow(QStringLiteral("Embalagem"), DBEditEmbalagem);
    form->addRow(QStringLiteral("Observação"), DBMemoObservacao);
    form->addRow(DBRadioGroupNatureza);
    form->addRow(QStringLiteral("Ficha Técnica"),
                 linhaCodigo(g, DBEdit46, b_PesquisaFichaTecnica,
                             criaTexto(g, fonte, "DESCRICAO_FICHA_TECNICA")));
    form->addRow(QStringLiteral("Documento"), documento);

    // An inner tab widget inside the General page. Its pages are created before montaExpedicao and
    // montaFiscal, because those fill TabExpedicao and TabFiscal.
    PageControlGeral = new QTabWidget(g);
    PageControlGeral->setObjectName(QStringLiteral("PageControlGeral"));
    TabExpedicao = criaPagina(PageControlGeral, "TabExpedicao", QStringLiteral("Expedição"));
    TabFiscal = criaPagina(PageControlGeral, "TabFiscal", QStringLiteral("Fiscal"));
    TabEpdv = criaPagina(PageControlGeral, "TabEpdv", QStringLiteral("ePDV"));
    montaExpedicao(fonte);
    montaFiscal(fonte);
    // Unlike most groups here, EPDV_QUANTIDADE_SECUNDARIA stores integers: 1 for weight, 2 for
    // quantity.
    DBRadioGroupEpdv = radio(TabEpdv, "DBRadioGroupEpdv", fonte, "EPDV_QUANTIDADE_SECUNDARIA",
                             QStringLiteral("Quantidade Secundaria Controle de Estoque"),
                             {{QStringLiteral("Peso"), 1}, {QStringLiteral("Quantidade"), 2}});
    auto* le = new QVBoxLayout(TabEpdv);
    le->addWidget(DBRadioGroupEpdv);
    le->addStretch(1);

    auto* l = new QVBoxLayout(g);
    l->addLayout(form);
    l->addWidget(PageControlGeral, 1);
}

void TF_Material_Detalhe_Produto::montaExpedicao(db::DataSource* fonte) {
    // All shipping controls live inside GroupBox1. habilitaGruposDoPrincipal can then enable or
    // disable the whole block at once for a secondary product.
    GroupBox1 = new QGroupBox(TabExpedicao);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    QWidget* g = GroupBox1;
    DBEditPesoBruto = controle<DBCalcEdit>(g, "DBEditPesoBruto", fonte, "PESO_BRUTO");
    DBEditPesoLiquido = controle<DBCalcEdit>(g, "DBEditPesoLiquido", fonte, "PESO_LIQUIDO");
    DBEditEspecie = controle<DBEdit>(g, "DBEditEspecie", fonte, "ESPECIE_VOLUME");
    DBEditVolume = controle<DBCalcEdit>(g, "DBEditVolume", fonte, "VOLUME");
    DBEdit7 = controle<DBEdit>(g, "DBEdit7", fonte, "ID_EMBALAGEM");
    b_embalagem = criaBotaoPesquisa(g, "b_embalagem");
    B_CadEmbalagem = criaBotaoCadastro(g, "B_CadEmbalagem");
    DBCheckRomaneioComposicao = caixa(g, "DBCheckRomaneioComposicao", fonte, "ROMANEIO_COMPOSICAO",
                                      QStringLiteral("Por Composição Produto"));
    DBCheckEmitirEtiqueta = caixa(g, "DBCheckEmitirEtiqueta", fonte, "EMITIR_ETIQUETA",
                                  QStringLiteral("Emitir Etiqueta"));
    DBCheckPedidoManual = caixa(g, "DBCheckPedidoManual", fonte, "PERMITE_PEDIDO_SEM_LEITOR",
                                QStringLiteral("Permite Pedido Manual"));
    // TIPO_UNIDADE_EXPEDICAO stores U for units and P for kilos.
    DBRadioGroupTipoMedida = radio(g, "DBRadioGroupTipoMedida", fonte, "TIPO_UNIDADE_EXPEDICAO",
                                   QStringLiteral("Tipo de Medida Padrão"),
                                   {{QStringLiteral("Unidade"), QStringLiteral("U")},
                                    {QStringLiteral("Quilos"), QStringLiteral("P")}});
    DBEditQuantidadeEmbalagem =
        controle<DBCalcEdit>(g, "DBEditQuantidadeEmbalagem", fonte, "QUANTIDADE_EMBALAGEM");
    DBCheckCarregarProducaoDia =
        caixa(g, "DBCheckCarregarProducaoDia", fonte, "PERMITE_CARREGAR_PRODUCAO_DIA",
              QStringLiteral("Permite Carregar Produção Dia "));
    DBEditPercentualLimitePeso =
        controle<DBCalcEdit>(g, "DBEditPercentualLimitePeso", fonte, "PERCENTUAL_LIMITE_PESO");
    // No title here, because this group is placed inside the "limite" row and the row's labels
    // give its meaning.
    DBRadioGroupTipoLimitePeso =
        radio(g, "DBRadioGroupTipoLimitePeso", fonte, "TIPO_LIMITE_PESO", QString(),
              {{QStringLiteral("Líquido"), QStringLiteral("L")},
               {QStringLiteral("Bruto"), QStringLiteral("B")}});
    // FORMA_EXPEDICAO_PADRAO stores L for reader and B for manual. For an existing product,
    // FormShow further limits it to KORVA_ADMIN users.
    DBRadioGroupFormaPadrao = radio(g, "DBRadioGroupFormaPadrao", fonte, "FORMA_EXPEDICAO_PADRAO",
                                    QStringLiteral("Forma Padrão"),
                                    {{QStringLiteral("Leitor"), QStringLiteral("L")},
                                     {QStringLiteral("Manual"), QStringLiteral("B")}});
    DBCheckTodasEtiquetas =
        caixa(g, "DBCheckTodasEtiquetas", fonte, "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
              QStringLiteral("Exige Leitura de Todas Etiquetas"));
    DBCheckMultiplasEtiquetas =
        caixa(g, "DBCheckMultiplasEtiquetas", fonte, "MULTIPLAS_ETQ_EXPEDICAO",
              QStringLiteral("Utiliza Leitura de Múltiplas Etiquetas"));
    DBCheckPesoBrutoRomaneio =
        caixa(g, "DBCheckPesoBrutoRomaneio", fonte, "INF_PESO_BRUTO_FECHA_ROMANEIO",
              QStringLiteral("Informar Peso Bruto no Fechamento do Romaneio"));
    DBCheckValidarFaixaPeso = caixa(g, "DBCheckValidarFaixaPeso", fonte, "VALIDAR_LIMITE_PESO",
                                    QStringLiteral("Validar Faixa Peso"));
    DBEditPesoExpedMinimo =
        controle<DBCalcEdit>(g, "DBEditPesoExpedMinimo", fonte, "PESO_EXPED_MINIMO");
    DBEditPesoExpedMaximo =
        controle<DBCalcEdit>(g, "DBEditPesoExpedMaximo", fonte, "PESO_EXPED_MAXIMO");
    // The min/max pair is kept as a member panel, apart from the other rows, so it can be handled
    // as a unit.
    PanelFaixaPeso = par(g, QStringLiteral("Minimo"), DBEditPesoExpedMinimo,
                         QStringLiteral("Máximo"), DBEditPesoExpedMaximo);
    PanelFaixaPeso->setObjectName(QStringLiteral("PanelFaixaPeso"));
    DBCheckPrefixo2 =
        caixa(g, "DBCheckPrefixo2", fonte, "UTILIZA_ETQ_PESO_PREFIXO2",
              QStringLiteral("Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir"));

    // Builds the single row "Liberar pesagem com [percent] % [Líquido | Bruto]". The radio group
    // takes the leftover width.
    auto* limite = new QWidget(g);
    auto* ll = new QHBoxLayout(limite);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("Liberar pesagem com"), limite));
    ll->addWidget(DBEditPercentualLimitePeso);
    ll->addWidget(new QLabel(QStringLiteral("%"), limite));
    ll->addWidget(DBRadioGroupTipoLimitePeso, 1);
    // The form is set directly on the group box, so the box is the whole tab's content once added
    // to TabExpedicao.
    auto* form = new QFormLayout(g);
    form->addRow(QStringLiteral("Peso Bruto"), DBEditPesoBruto);
    form->addRow(QStringLiteral("Peso Líquido"), DBEditPesoLiquido);
    form->addRow(QStringLiteral("Espécie"), DBEditEspecie);
    form->addRow(QStringLiteral("Volume (m³)"), DBEditVolume);
    form->addRow(QStringLiteral("Peso Embalagem"),
                 linhaCodigo(g, DBEdit7, b_embalagem,
                             criaTexto(g, fonte, "DESCRICAO_PESO_EMBALAGEM"), B_CadEmbalagem));
    form->addRow(DBCheckRomaneioComposicao);
    form->addRow(DBCheckEmitirEtiqueta);
    form->addRow(DBCheckPedidoManual);
    form->addRow(DBRadioGroupTipoMedida);
    form->addRow(QStringLiteral("Qde Peças Embalagem"), DBEditQuantidadeEmbalagem);
    form->addRow(DBCheckCarregarProducaoDia);
    form->addRow(limite);
    form->addRow(DBRadioGroupFormaPadrao);
    form->addRow(DBCheckTodasEtiquetas);
    form->addRow(DBCheckMultiplasEtiquetas);
    form->addRow(DBCheckPesoBrutoRomaneio);
    form->addRow(DBCheckValidarFaixaPeso);
    form->addRow(PanelFaixaPeso);
    form->addRow(DBCheckPrefixo2);
    (new QVBoxLayout(TabExpedicao))->addWidget(GroupBox1);
}

void TF_Material_Detalhe_Produto::montaFiscal(db::DataSource* fonte) {
    // GroupBox2 plays the same role for fiscal data that GroupBox1 plays for shipping. It is
    // enabled only for the main product.
    GroupBox2 = new QGroupBox(TabFiscal);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    QWidget* g = GroupBox2;
    DBEdit16 = controle<DBEdit>(g, "DBEdit16", fonte, "CODIGO_CLASSIFICACAO_FISCAL");
    B_Classificacao = criaBotaoPesquisa(g, "B_Classificacao");
    B_CadClassificacao = criaBotaoCadastro(g, "B_CadClassificacao");
    // The NCM is a bound read-only text, not an edit, and is named so it can be addressed by name.
    DBTextNcm = criaTexto(g, fonte, "CODIGO_NCM");
    DBTextNcm->setObjectName(QStringLiteral("DBTextNcm"));
    // Panel4 wraps the IPI check box alone, so it occupies a full form row.
    Panel4 = new QWidget(g);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    DBCheckDestacaIpi = caixa(Panel4, "DBCheckDestacaIpi", fonte, "DESTACA_IPI_BASE_CALCULO_ICMS",
                              QStringLiteral("Destaca IPI Base de Cálculo Imposto"));
    auto* lp = new QHBoxLayout(Panel4);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(DBCheckDestacaIpi);
    dbGrpICMS = controle<DBEdit>(g, "dbGrpICMS", fonte, "CODIGO_GRUPO_ICMS");
    B_ICMS = criaBotaoPesquisa(g, "B_ICMS");
    B_CadGrupoIcms = criaBotaoCadastro(g, "B_CadGrupoIcms");
    DBCheckSubstituicaoPisCofins =
        caixa(g, "DBCheckSubstituicaoPisCofins", fonte, "SUBSTITUICAO_PIS_COFINS",
              QStringLiteral("Sustituição Tributária PIS/COFINS "));
    DBCheckSubstituicaoRetencao =
        caixa(g, "DBCheckSubstituicaoRetencao", fonte, "SUBSTITUICAO_RETENCAO",
              QStringLiteral("Sustituição Tributária Retenção "));
    DBEditValorRetencao =
        controle<DBCalcEdit>(g, "DBEditValorRetencao", fonte, "VALOR_UNITARIO_RETENCAO");
    DBEditAliquotaRetencao =
        controle<DBCalcEdit>(g, "DBEditAliquotaRetencao", fonte, "ALIQUOTA_RETENCAO");
    // The retention value and rate sit on their own panel, so they can be treated as one block.
    // FormShow calls mostraRetencao after the controls are bound.
    PanelRetencao = new QWidget(g);
    PanelRetencao->setObjectName(QStringLiteral("PanelRetencao"));
    auto* lr = new QHBoxLayout(PanelRetencao);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(new QLabel(QStringLiteral("Valor Unitário"), PanelRetencao));
    lr->addWidget(DBEditValorRetencao, 1);
    lr->addWidget(new QLabel(QStringLiteral("Alíquota"), PanelRetencao));
    lr->addWidget(DBEditAliquotaRetencao, 1);
    lr->addWidget(new QLabel(QStringLiteral("%"), PanelRetencao));
    DBCheckDescontaDiferencaIcms =
        caixa(g, "DBCheckDescontaDiferencaIcms", fonte, "DESCONTA_DIFERENCA_ICMS",
              QStringLiteral("Permite Desconto Diferença ICMS "));

    // Places the classification code row and the NCM side by side. The classification row takes
    // all spare width through stretch 1.
    auto* ncm = new QWidget(g);
    auto* ln = new QHBoxLayout(ncm);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->addWidget(linhaCodigo(g, DBEdit16, B_Classificacao,
                              criaTexto(g, fonte, "DESCRICAO_CLASSIFICACAO"), B_CadClassificacao),
                  1);
    ln->addWidget(new QLabel(QStringLiteral("Código NCM"), ncm));
    ln->addWidget(DBTextNcm);
    auto* form = new QFormLayout(g);
    form->addRow(QStringLiteral("Classificação Fiscal"), ncm);
    form->addRow(Panel4);
    form->addRow(QStringLiteral("Grupo ICMS"),
                 linhaCodigo(g, dbGrpICMS, B_ICMS, criaTexto(g, fonte, "DESCRICAO_GRUPO_ICMS"),
                             B_CadGrupoIcms));
    form->addRow(DBCheckSubstituicaoPisCofins);
    form->addRow(DBCheckSubstituicaoRetencao);
    form->addRow(PanelRetencao);
    form->addRow(DBCheckDescontaDiferencaIcms);
    (new QVBoxLayout(TabFiscal))->addWidget(GroupBox2);
}

void TF_Material_Detalhe_Produto::montaComposicao(db::DataSource* fonte) {
    // The Composição page holds only the quantity conversion choice (C, V or A), pushed to the top
    // by a stretch.
    TabSheet7 = criaPagina(PageControl2, "TabSheet7", QStringLiteral("Composição"));
    DBRadioGroupConverteCaixa = radio(TabSheet7, "DBRadioGroupConverteCaixa", fonte,
                                      "CONVERTE_CAIXA", QStringLiteral("Converte Quantidade"),
                                      {{QStringLiteral("Cotas"), QStringLiteral("C")},
                                       {QStringLiteral("Vendas"), QStringLiteral("V")},
                                       {QStringLiteral("Ambos"), QStringLiteral("A")}});
    auto* l = new QVBoxLayout(TabSheet7);
    l->addWidget(DBRadioGroupConverteCaixa);
    l->addStretch(1);
}

void TF_Material_Detalhe_Produto::montaComplementares(db::DataSource* fonte) {
    // Complementares scrolls like Geral, because its packaging and tare boxes plus the inner tabs
    // are taller than the window.
    TabSheet3 = criaPagina(PageControl2, "TabSheet3", QStringLiteral("Informações Complementares"));
    QWidget* p = conteudoRolavel(TabSheet3);
    // Collective and individual packaging edits are among those aplicaDireitoDeTara makes
    // read-only for users without the tare right.
    auto* embalagem = new QGroupBox(QStringLiteral(" Embalagem "), p);
    DBEditEmbalagemColetiva =
        controle<DBCalcEdit>(embalagem, "DBEditEmbalagemColetiva", fonte, "EMBALAGEM_COLETIVA");
    DBEditEmbalagemIndividual =
        controle<DBCalcEdit>(embalagem, "DBEditEmbalagemIndividual", fonte, "EMBALAGEM_INDIVIDUAL");
    auto* fe = new QFormLayout(embalagem);
    fe->addRow(QStringLiteral("Coletiva"), DBEditEmbalagemColetiva);
    fe->addRow(QStringLiteral("Individual"), DBEditEmbalagemIndividual);
    // Tare group. The gancheira check box is used as the label of its own tare value (see addRow
    // below).
    auto* tara = new QGroupBox(QStringLiteral("Tara Terciária"), p);
    DBCheckGancheira =
        caixa(tara, "DBCheckGancheira", fonte, "UTILIZA_GANCHEIRA", QStringLiteral("Gancheira"));
    DBEditTaraGancheira =
        controle<DBCalcEdit>(tara, "DBEditTaraGancheira", fonte, "TARA_GANCHEIRA");
    DBEditTaraCarretilha =
        controle<DBCalcEdit>(tara, "DBEditTaraCarretilha", fonte, "TARA_CARRETILHA");
    DBEditTaraVara = controle<DBCalcEdit>(tara, "DBEditTaraVara", fonte, "TARA_VARA");
    DBEditTaraBalancim = controle<DBCalcEdit>(tara, "DBEditTaraBalancim", fonte, "TARA_BALANCIM");
    DBCheckRecipienteIndustrial =
        caixa(tara, "DBCheckRecipienteIndustrial", fonte, "UTILIZA_RECIPIENTE_INDUSTRIAL",
              QStringLiteral("Utiliza Recipiente Industrial"));
    auto* ft = new QFormLayout(tara);
    // Using the check box as the row label keeps the flag and its tare value on one line.
    ft->addRow(DBCheckGancheira, DBEditTaraGancheira);
    ft->addRow(QStringLiteral("Carretilha"), DBEditTaraCarretilha);
    ft->addRow(QStringLiteral("Vara"), DBEditTaraVara);
    ft->addRow(QStringLiteral("Balancim"), DBEditTaraBalancim);
    ft->addRow(DBCheckRecipienteIndustrial);

    // PageControl2Change resets this inner tab widget to TabFaturamento whenever the outer tab
    // changes.
    PageControl3 = new QTabWidget(p);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    TabFaturamento = criaPagina(PageControl3, "TabFaturamento", QStringLiteral("Faturamento"));
    TabProducao = criaPagina(PageControl3, "TabProducao", QStringLiteral("Produção"));
    TabRendimento = criaPagina(PageControl3, "TabRendimento", QStringLiteral("Rendimento"));
    TabRecepcao = criaPagina(PageControl3, "TabRecepcao", QStringLiteral("Recepção"));
    montaFaturamento(fonte);
    montaProducao(fonte);
    DBEdit37 = controle<DBEdit>(TabRendimento, "DBEdit37", fonte, "CODIGO_GRUPO_RENDIMENTO");
    SpeedButton12 = criaBotaoPesquisa(TabRendimento, "SpeedButton12");
    DBCheckRendimentoComposto = caixa(TabRendimento, "DBCheckRendimentoComposto", fonte,
                                      "RENDIMENTO_COMPOSTO", QStringLiteral("Rendimento Composto"));
    // Kept as a local rather than a member, as nothing else in this file needs to reach it.
    auto* varias = caixa(TabRendimento, "DBCheckVariasFamilias", fonte, "PERTENCE_VARIAS_FAMILIAS",
                         QStringLiteral("Pertence a Várias Famílias de Rendimento"));
    auto* fr = new QFormLayout(TabRendimento);
    fr->addRow(QStringLiteral("Grupo Rendimento"),
               linhaCodigo(TabRendimento, DBEdit37, SpeedButton12,
                           criaTexto(TabRendimento, fonte, "DESCRICAO_GRUPO_RENDIMENTO")));
    fr->addRow(DBCheckRendimentoComposto);
    fr->addRow(varias);
    DBCheckAtualizacaoEtiqueta =
        caixa(TabRecepcao, "DBCheckAtualizacaoEtiqueta", fonte, "UTILIZA_ATUALIZACAO_ETQ_RECP",
              QStringLiteral("Realiza Processo de Atualização de Etiqueta Recepcionada"));
    auto* lrec = new QVBoxLayout(TabRecepcao);
    lrec->addWidget(DBCheckAtualizacaoEtiqueta);
    lrec->addStretch(1);

    auto* topo = new QHBoxLayout;
    topo->addWidget(embalagem, 1);
    topo->addWidget(tara, 1);
    auto* l = new QVBoxLayout(p);
    l->addLayout(topo);
    l->addWidget(PageControl3, 1);
}

// The billing page is filled directly on TabFaturamento. Several of its edits are created inline
// in addRow and are not kept as members.
void TF_Material_Detalhe_Produto::montaFaturamento(db::DataSource* fonte) {
    QWidget* p = TabFaturamento;
    // TIPO_CLASSIFICACAO stores three-letter codes. FormShow enables this group only while the
    // product is being inserted.
    DBRadioGroupTipo =
        radio(p, "DBRadioGroupTipo", fonte, "TIPO_CLASSIFICACAO", QStringLiteral("Tipo"),
              {{QStringLiteral("Tendal"), QStringLiteral("CCO")},
               {QStringLiteral("Desossa"), QStringLiteral("CSO")},
               {QStringLiteral("Miúdos"), QStringLiteral("MIU")},
               {QStringLiteral("Sub - Produto"), QStringLiteral("SUB")}});
    DBRadioGroupTipoFrete =
        radio(p, "DBRadioGroupTipoFrete", fonte, "TIPO_FRETE", QStringLiteral("Tipo Frete"),
              {{QStringLiteral("Carne"), QStringLiteral("C")},
               {QStringLiteral("Sebo"), QStringLiteral("S")},
               {QStringLiteral("Farinha"), QStringLiteral("F")}});
    DBCheckPrincipal =
        caixa(p, "DBCheckPrincipal", fonte, "PRINCIPAL", QStringLiteral("Principal"));
    // The empty item lets TIPO_PECA be left blank. The piece types are stored as the strings "1"
    // to "6".
    DBComboTipoPeca = controle<DBComboBox>(p, "DBComboTipoPeca", fonte, "TIPO_PECA");
    DBComboTipoPeca->setItemVazio(true);
    DBComboTipoPeca->setItens({{QStringLiteral("Traseiro"), QStringLiteral("1")},
                               {QStringLiteral("PA"), QStringLiteral("2")},
                               {QStringLiteral("Dianteiro"), QStringLiteral("3")},
                               {QStringLiteral("TR+PA"), QStringLiteral("4")},
                               {QStringLiteral("Corte Menor"), QStringLiteral("5")},
                               {QStringLiteral("DI+TR+PA"), QStringLiteral("6")}});
    auto* form = new QFormLayout(p);
    form->addRow(DBRadioGroupTipo);
    form->addRow(DBRadioGroupTipoFrete);
    form->addRow(QStringLiteral("Descrição Ministerio"),
                 controle<DBEdit>(p, "DBEditMinisterio", fonte, "DESCRICAO_MINISTERIO"));
    form->addRow(QStringLiteral("Descrição Certificado"),
                 controle<DBEdit>(p, "DBEditCertificado", fonte, "DESCRICAO_CERTIFICADO"));
    form->addRow(QStringLiteral("NBM"), controle<DBEdit>(p, "DBEditNbm", fonte, "NBM"));
    form->addRow(caixa(p, "DBCheckComestivel", fonte, "COMESTIVEL", QStringLiteral("Comestível")));
    form->addRow(caixa(p, "DBCheckPagamentoIcms", fonte, "UTILIZA_PAGAMENTO_ICMS",
                       QStringLiteral("Utiliza Pagamento de Imposto à Vista")));
    form->addRow(QStringLiteral("Crédito Presumido"),
                 controle<DBCalcEdit>(p, "DBEditCreditoPresumido", fonte, "CREDITO_PRESUMIDO"));
    form->addRow(DBCheckPrincipal);
    form->addRow(QStringLiteral("Código INAC "),
                 controle<DBEdit>(p, "DBEditInac", fonte, "CODIGO_INAC"));
    form->addRow(QStringLiteral("HAM"), controle<DBEdit>(p, "DBEditHam", fonte, "HAM"));
    form->addRow(QStringLiteral("Tipo Peça"), DBComboTipoPeca);
}

void TF_Material_Detalhe_Produto::montaProducao(db::DataSource* fonte) {
    QWidget* p = TabProducao;
    // The production page. The lookup below depends on DS_TipoConservacao, which the constructor
    // creates before any page.
    DBEditDiasValidade = controle<DBCalcEdit>(p, "DBEditDiasValidade", fonte, "DIAS_VALIDADE");
    DBEdit25 = controle<DBEdit>(p, "DBEdit25", fonte, "CODIGO_INSPECAO");
    btnGrupoSIF = criaBotaoPesquisa(p, "btnGrupoSIF");
    // Lists the rows of Q_TipoConservacao, shows their DESCRICAO and writes the chosen
    // ID_TIPO_CONSERVACAO into the product field.
    DBLookupTipoConservacao =
        controle<DBLookupComboBox>(p, "DBLookupTipoConservacao", fonte, "ID_TIPO_CONSERVACAO");
    DBLookupTipoConservacao->setListSource(DS_TipoConservacao);
    DBLookupTipoConservacao->setKeyField(QStringLiteral("ID_TIPO_CONSERVACAO"));
    DBLookupTipoConservacao->setListField(QStringLiteral("DESCRICAO"));
    B_CadTipoConservacao = criaBotaoCadastro(p, "B_CadTipoConservacao");
    DBRadioGroupFormaMovimentacao =
        radio(p, "DBRadioGroupFormaMovimentacao", fonte, "FORMA_MOVIMENTACAO",
              QStringLiteral("Movimentação Produto"),
              {{QStringLiteral("Com Código de Barras"), QStringLiteral("C")},
               {QStringLiteral("Sem Código de Barras"), QStringLiteral("S")},
               {QStringLiteral("Agrupar por Lote"), QStringLiteral("L")}});
    // MOVIMENTACAO_PRODUCAO stores M or A. FormShow enables the movement-form group only when it
    // is A.
    DBComboMovimentacaoProducao =
        controle<DBComboBox>(p, "DBComboMovimentacaoProducao", fonte, "MOVIMENTACAO_PRODUCAO");
    DBComboMovimentacaoProducao->setItens({{QStringLiteral("Manual"), QStringLiteral("M")},
                                           {QStringLiteral("Automático"), QStringLiteral("A")}});
    EdtID_LAYOUT_ETQ_INTERNA =
        controle<DBEdit>(p, "EdtID_LAYOUT_ETQ_INTERNA", fonte, "ID_LAYOUT_ETQ_INTERNA");
    BtnLAYOUT_ETQ_INTERNA = criaBotaoPesquisa(p, "BtnLAYOUT_ETQ_INTERNA");
    DBComboTipoLinha = controle<DBComboBox>(p, "DBComboTipoLinha", fonte, "TIPO_LINHA");
    // TIPO_LINHA stores integers (0 automatic, 1 manual), while the other combos here store
    // strings.
    DBComboTipoLinha->setItens({{QStringLiteral("Automático"), 0}, {QStringLiteral("Manual"), 1}});
    DBEdit4 = controle<DBEdit>(p, "DBEdit4", fonte, "ID_CATEGORIA_SIF");
    btnCategoriaSIF = criaBotaoPesquisa(p, "btnCategoriaSIF");
    DBCheckPesoPadrao = caixa(p, "DBCheckPesoPadrao", fonte, "PERMITE_PESO_PADRAO",
                              QStringLiteral("Permite Peso Padrão"));
    DBRadioGroupTipoPesoPadrao =
        radio(p, "DBRadioGroupTipoPesoPadrao", fonte, "TIPO_PESO_PADRAO", QString(),
              {{QStringLiteral("Peso Automático"), QStringLiteral("A")},
               {QStringLiteral("Peso Variável"), QStringLiteral("V")}});
    DBEditVariacaoMinima =
        controle<DBCalcEdit>(p, "DBEditVariacaoMinima", fonte, "VARIACAO_PESO_PADRAO_MINIMO");
    DBEditVariacaoMaxima =
        controle<DBCalcEdit>(p, "DBEditVariacaoMaxima", fonte, "VARIACAO_PESO_PADRAO_MAXIMO");
    // APURACAO_QUANTIDADE_EXPEDIDA stores 0 or 1. FormShow makes it read-only once the product has
    // any stock movement.
    DBRadioGroupApuracao =
        radio(p, "DBRadioGroupApuracao", fonte, "APURACAO_QUANTIDADE_EXPEDIDA",
              QStringLiteral("Apuração do Estoque"),
              {{QStringLiteral("Por Etiqueta"), 0}, {QStringLiteral("Por Peças da Etiqueta"), 1}});
    DBCheckEnderecarAutomaticamente =
        caixa(p, "DBCheckEnderecarAutomaticamente", fonte, "ENDERECAR_AUTOMATICAMENTE",
              QStringLiteral("Endereçar Automaticamente"));
    edtCamara = controle<DBEdit>(p, "edtCamara", fonte, "CODIGO_CAMARA");
    btnCamara = criaBotaoPesquisa(p, "btnCamara");
    edtEnderecoAlmoxarifado =
        controle<DBEdit>(p, "edtEnderecoAlmoxarifado", fonte, "CODIGO_ENDERECO");
    btnEnderecoAlmoxarifado = criaBotaoPesquisa(p, "btnEnderecoAlmoxarifado");
    DBCheckPrePesagem = caixa(p, "DBCheckPrePesagem", fonte, "UTILIZA_PRE_PESAGEM",
                              QStringLiteral("Utiliza Pré-Pesagem"));

    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Fator Peças Rastreabilidade"),
                 controle<DBCalcEdit>(p, "DBEditFatorRastreabilidade", fonte,
                                      "FATOR_RASTREABILIDADE_DESOSSA"));
    form->addRow(QStringLiteral("Dias Validade"), DBEditDiasValidade);
    form->addRow(QStringLiteral("Registro Rótulo "),
                 controle<DBEdit>(p, "DBEditRegistroRotulo", fonte, "REGISTRO_ROTULO"));
    form->addRow(QStringLiteral("Descrição Etiqueta"),
                 controle<DBEdit>(p, "DBEditDescricaoEtiqueta", fonte, "DESCRICAO_ETIQUETA"));
    form->addRow(QStringLiteral("Grupo SIF"),
                 linhaCodigo(p, DBEdit25, btnGrupoSIF,
                             criaTexto(p, fonte, "DESCRICAO_CERTIFICADO_INSPECAO")));
    // Row showing the incubation time followed by the "hs" (hours) caption. The caption takes the
    // spare width.
    auto* bloqueio = new QWidget(p);
    auto* lb = new QHBoxLayout(bloqueio);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addWidget(controle<DBCalcEdit>(bloqueio, "DBEditTempoIncubacao", fonte, "TEMPO_INCUBACAO"));
    lb->addWidget(new QLabel(QStringLiteral("hs"), bloqueio), 1);
    form->addRow(QStringLiteral("Bloqueio Produção"), bloqueio);
    auto* conservacao = new QWidget(p);
    auto* lc = new QHBoxLayout(conservacao);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(DBLookupTipoConservacao, 1);
    lc->addWidget(B_CadTipoConservacao);
    form->addRow(QStringLiteral("Tipo Conservação"), conservacao);
    form->addRow(DBRadioGroupFormaMovimentacao);
    form->addRow(QStringLiteral("Movimentação Produção"), DBComboMovimentacaoProducao);
    form->addRow(QStringLiteral("Qtd Caixa/Pç por Pallet/Gancheira"),
                 controle<DBCalcEdit>(p, "DBEditCaixaPallet", fonte, "QUANTIDADE_CAIXA_PALLET"));
    form->addRow(QStringLiteral("CPE"), controle<DBEdit>(p, "DBEditCpe", fonte, "CPE"));
    form->addRow(QStringLiteral("Layout Etiqueta Interna"),
                 linhaCodigo(p, EdtID_LAYOUT_ETQ_INTERNA, BtnLAYOUT_ETQ_INTERNA,
                             criaTexto(p, fonte, "DESCRICAO_LAYOUT_ETQ_INTERNA")));
    // Radio groups created inline like this one are not kept as members. They are reached only
    // through the form.
    form->addRow(radio(p, "DBRadioGroupSexo", fonte, "SEXO", QStringLiteral("Sexo"),
                       {{QStringLiteral("Macho"), QStringLiteral("M")},
                        {QStringLiteral("Fêmea"), QStringLiteral("F")},
                        {QStringLiteral("Sem Sexo"), QStringLiteral("S")}}));
    form->addRow(QStringLiteral("Tipo de Linha"), DBComboTipoLinha);
    form->addRow(
        QStringLiteral("Categoria SIF"),
        linhaCodigo(p, DBEdit4, btnCategoriaSIF, criaTexto(p, fonte, "DESC_CATEGORIA_SIF")));
    form->addRow(radio(p, "DBRadioGroupCalculaValidade", fonte, "CALCULA_VALIDADE_SOBRE",
                       QStringLiteral("Calcula Data Validade com base na"),
                       {{QStringLiteral("Data Produção"), QStringLiteral("E")},
                        {QStringLiteral("Data Abate"), QStringLiteral("A")}}));
    form->addRow(
        QStringLiteral("Peças por Caixa"),
        par(p, QStringLiteral("Qtde. Mínima"),
            controle<DBCalcEdit>(p, "DBEditPecasMinima", fonte, "QUANTIDADE_MINIMA_PECAS"),
            QStringLiteral("Qtde. Máxima"),
            controle<DBCalcEdit>(p, "DBEditPecasMaxima", fonte, "QUANTIDADE_MAXIMA_PECAS")));
    // The peso-padrão check box is the label of its own type choice, as with the gancheira tare
    // row.
    form->addRow(DBCheckPesoPadrao, DBRadioGroupTipoPesoPadrao);
    form->addRow(QStringLiteral("Kg"),
                 par(p, QStringLiteral("Variação Mínima"), DBEditVariacaoMinima,
                     QStringLiteral("Variação Máxima"), DBEditVariacaoMaxima));
    form->addRow(DBRadioGroupApuracao);
    form->addRow(
        QStringLiteral("Limite Peso"),
        par(p, QStringLiteral("Mínimo"),
            controle<DBCalcEdit>(p, "DBEditLimitePesoMinimo", fonte, "LIMITE_PESO_MINIMO"),
            QStringLiteral("Máximo"),
            controle<DBCalcEdit>(p, "DBEditLimitePesoMaximo", fonte, "LIMITE_PESO_MAXIMO")));
    form->addRow(caixa(p, "DBCheckImprimirEtiqueta", fonte, "IMPRIMIR_ETIQUETA_PRODUCAO",
                       QStringLiteral("Imprimir Etiqueta")));
    form->addRow(DBCheckEnderecarAutomaticamente);
    form->addRow(QStringLiteral("Câmara"),
                 linhaCodigo(p, edtCamara, btnCamara, criaTexto(p, fonte, "DESCRICAO_CAMARA")));
    form->addRow(QStringLiteral("Endereço"),
                 linhaCodigo(p, edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado,
                             criaTexto(p, fonte, "DESCRICAO_ENDERECO")));
    form->addRow(caixa(p, "DBCheckEtiquetaInterna", fonte, "EXIGE_ETIQUETA_INTERNA",
                       QStringLiteral("Exige Conferência de Etiqueta Interna na Embalagem "
                                      "Secundária")));
    form->addRow(DBCheckPrePesagem);
}

// The INDEA page is shown only when the company's branch is AGRI (see mostraPaginasDoRamo).
void TF_Material_Detalhe_Produto::montaIndea(db::DataSource* fonte) {
    TabSheet11 = criaPagina(PageControl2, "TabSheet11", QStringLiteral("INDEA"));
    QWidget* p = TabSheet11;
    DBEdit36 = controle<DBEdit>(p, "DBEdit36", fonte, "CODIGO_TIPO_EMBALAGEM");
    b_tipo_embalagem = criaBotaoPesquisa(p, "b_tipo_embalagem");
    DBEdit43 = controle<DBEdit>(p, "DBEdit43", fonte, "UNIDADE_MEDIDA_INDEA");
    DBEdit43->setMaiusculas(true);
    btnUnidadeMedida = criaBotaoPesquisa(p, "btnUnidadeMedida");
    DBEdit45 = controle<DBEdit>(p, "DBEdit45", fonte, "CODIGO_EMBALAGEM_INDEA");
    SpeedButton15 = criaBotaoPesquisa(p, "SpeedButton15");
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Nº Registro INDEA"),
                 controle<DBEdit>(p, "DBEditRegistroIndea", fonte, "REGISTRO_MINISTERIO"));
    form->addRow(QStringLiteral("Tipo Embalagem"),
                 linhaCodigo(p, DBEdit36, b_tipo_embalagem,
                             criaTexto(p, fonte, "DESCRICAO_TIPO_EMBALAGEM")));
    form->addRow(QStringLiteral("Unidade Medida"), linhaCodigo(p, DBEdit43, btnUnidadeMedida));
    form->addRow(QStringLiteral("Embalagem"),
                 linhaCodigo(p, DBEdit45, SpeedButton15, criaTexto(p, fonte, "DESCRICAO_INDEA")));
}

// The GTIN page is a sub-list over the product's EAN rows. Add, modify and delete all open the
// GTIN detail window through comandoGtin.
void TF_Material_Detalhe_Produto::montaGtin() {
    TabSheet9 = criaPagina(PageControl2, "TabSheet9", QStringLiteral("GTIN"));
    AtalhosSubLista atalhos = AtalhosSubLista::comEnter();
    // Replaces the delete shortcut of the Enter preset with Ctrl+D.
    atalhos.exclui = QKeySequence(Qt::CTRL | Qt::Key_D);
    SL_Gtin = new SubLista(TabSheet9, QStringLiteral("SL_Gtin"), Gtins->DS_EAN13, atalhos);
    // Columns of the EAN grid: company code, company name, barcode and whether the row is the
    // default.
    SL_Gtin->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("EMPRESA"), .titulo = QStringLiteral("Razão Social")},
         {.campo = QStringLiteral("CODIGO_EAN"), .titulo = QStringLiteral("Código Barras")},
         {.campo = QStringLiteral("DESCRICAO_PADRAO"), .titulo = QStringLiteral("Padrão")}});
    // The sub-list's own buttons are aliased under these member names, so code using the member
    // names acts on the sub-list buttons.
    SpeedButton5 = SL_Gtin->B_Adiciona;
    SpeedButton7 = SL_Gtin->B_Modifica;
    SpeedButton6 = SL_Gtin->B_Exclui;
    // Rows may be added only while the product query is open and holds a row.
    SL_Gtin->temPai = [this] { return produto().active() && !produto().isEmpty(); };
    // Each action runs through comandoGtin, which may save the product first. They use
    // F_ProdutoDetalheGuiaEan13, which exists only after FormCreate has run.
    SL_Gtin->aoAdicionar = [this] {
        comandoGtin([this] { F_ProdutoDetalheGuiaEan13->NovoRegistro(*Gtins->Q_EAN13); });
    };
    SL_Gtin->aoModificar = [this] {
        comandoGtin([this] { F_ProdutoDetalheGuiaEan13->AlteraRegistro(*Gtins->Q_EAN13); });
    };
    SL_Gtin->aoExcluir = [this] {
        comandoGtin([this] { F_ProdutoDetalheGuiaEan13->ExcluiRegistro(*Gtins->Q_EAN13); });
    };
    (new QVBoxLayout(TabSheet9))->addWidget(SL_Gtin);
}

// ---- opening --------------------------------------------------------------------------

void TF_Material_Detalhe_Produto::FormCreate() {
    // The base set-up runs first. The GTIN detail window is then created on the same EAN data
    // source and product query used by the sub-list.
    TF_DetailGrid2::FormCreate();
    F_ProdutoDetalheGuiaEan13 = cria<TF_ProdutoDetalheGuiaEan13>(this, Gtins->DS_EAN13, produto());
}

// The company code comes back as a string and is converted to double before the branch lookup.
QString TF_Material_Detalhe_Produto::ramoAtividade() const {
    db::Database& database = *produto().database();
    return module::RetornaRamoAtividade(database, module::RetornaEmpresa(database).toDouble());
}

// A product is the main one when its box quantity is exactly 1 and its sales unit equals the
// item's unit. Example: box 1 with unit KG on both rows gives main; box 12, or unit CX against KG,
// gives secondary. The float comparison is exact.
bool TF_Material_Detalhe_Produto::produtoPrincipal() const {
    db::Query& p = produto();
    return p.fieldByName(QStringLiteral("QUANTIDADE_CAIXA")).asFloat() == 1 &&
           p.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString() ==
               material().fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString();
}

// Shows pages by company branch. FRIG shows certificate, nutrition and pallet similars. AGRI shows
// INDEA, and Receituário only for the main product. Any other branch shows none of them. Pages not
// named here keep their visibility.
void TF_Material_Detalhe_Produto::mostraPaginasDoRamo() {
    const QString ramo = ramoAtividade();
    const bool frig = ramo == u"FRIG", agri = ramo == u"AGRI";
    for (const char* pagina : {"TabSheet6", "TabSheet8", "TabSheet12"})
        mostraPagina(PageControl2, QString::fromLatin1(pagina), frig);
    mostraPagina(PageControl2, QStringLiteral("TabSheet10"), agri && produtoPrincipal());
    mostraPagina(PageControl2, QStringLiteral("TabSheet11"), agri);
    // The language descriptions come with their own list: until then the page
    // stays hidden, so the save does not ask for rows nobody can add.
    mostraPagina(PageControl2, QStringLiteral("TabSheet2"), false);
}

void TF_Material_Detalhe_Produto::FormShow() {
    // Taken before any rule or base FormShow runs, so it holds the product code as the window
    // opened.
    codigoLembrado_ = produto().fieldByName(QStringLiteral("CODIGO_PRODUTO")).value();
    mostraPaginasDoRamo();
    // Set before the base FormShow, so the header code edit is the first field on entry.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
    // The EAN rows and the conservation list are reread on every showing. Close-then-open makes
    // the list reload even if it was already open.
    Gtins->abre();
    Q_TipoConservacao->close();
    Q_TipoConservacao->open();
    // Tipo and the print unit with its search button can be changed only while the product is
    // being inserted.
    const bool novo = produto().state() == db::DataSetState::Insert;
    DBRadioGroupTipo->setEnabled(novo);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(b_unid_peso)})
        w->setEnabled(novo);
    aplicaCorEdicao(DBEdit3, novo);
    // The window always opens on the General page, whatever page was active before.
    selecionaPagina(PageControl2, QStringLiteral("TabSheet5"));
    habilitaGruposDoPrincipal();
    mostraRetencao();
    aplicaDireitoDeTara();
    aplicaRegraClassificacao();
    // When VALIDAR_EAN_PRODUTO is 1, the barcode is composed by GeraCodigoBarras, so the edit is
    // disabled and coloured as not editable.
    const bool validaEan = module::RetornaParametroConfiguracao(
                               *produto().database(), QStringLiteral("VALIDAR_EAN_PRODUTO"))
                               .toInt() == 1;
    DBEditCodigoBarra->setEnabled(!validaEan);
    aplicaCorEdicao(DBEditCodigoBarra, !validaEan);
    aplicaRegraPesoPadrao();
    // Runs a query on each showing. A single movement row is enough to lock the apuração choice.
    DBRadioGroupApuracao->setReadOnly(temMovimentos());
    mostraNomeDocumento();
    aplicaRegraPedidoManual();
    aplicaRegraEnderecamento(false);
    aplicaRegraFaixaPeso();
    // Called as if the Tipo group had been clicked, so its dependent controls match the loaded
    // value.
    DBRadioGroupTipoClick();
    DBComboMovimentacaoProducao->setEnabled(true);
    DBRadioGroupFormaMovimentacao->setEnabled(
        produto().fieldByName(QStringLiteral("MOVIMENTACAO_PRODUCAO")).asString() == u"A");
    // For an existing product, the default shipping form stays enabled only if the rules above
    // left it enabled and the user holds KORVA_ADMIN. A new product keeps whatever the rules set.
    if (!novo)
        DBRadioGroupFormaPadrao->setEnabled(
            DBRadioGroupFormaPadrao->isEnabled() &&
            module::UsuarioPossuiPapel(*produto().database(), QStringLiteral("KORVA_ADMIN")));
    // Runs last, after aplicaDireitoDeTara has set the tare edits' read-only state.
    // PageControl2Change calls it again when Complementares is selected.
    habilitaTaraGancheira();
}

// The shipping and fiscal data of a secondary product come from the main one.
void TF_Material_Detalhe_Produto::habilitaGruposDoPrincipal() {
    // Both groups follow the same main-product test, and findChildren recolours every line edit
    // inside them, including those nested in code rows.
    const bool principal = produtoPrincipal();
    for (QGroupBox* grupo : {GroupBox1, GroupBox2}) {
        grupo->setEnabled(principal);
        for (QLineEdit* e : grupo->findChildren<QLineEdit*>())
            aplicaCorEdicao(e, principal);
    }
}

void TF_Material_Detalhe_Produto::aplicaDireitoDeTara() {
    // Reads the tare right from the employee row whose username matches the session user in upper
    // case.
    db::Consulta direito(*produto().database(),
                         {QStringLiteral(" SELECT /*PRG# 1737*/ F.PERMITE_ALTERAR_TARA_PRODUTO "),
                          QStringLiteral("   FROM KORVA_RH.FUNCIONARIO F "),
                          QStringLiteral("  WHERE F.USERNAME = UPPER(SESSION_USER) ")});
    // The value is kept in V_PERMITE_ALTERAR_TARA_PRODUTO. Any value other than zero grants the
    // right.
    V_PERMITE_ALTERAR_TARA_PRODUTO = direito.primeiroValor().toDouble();
    const bool pode = V_PERMITE_ALTERAR_TARA_PRODUTO != 0;
    // Five edits follow the right. The DBCalcEdit ones are cast to DBEdit, so they fit one list.
    // The vara and balancim tares are left as they are.
    for (DBEdit* e :
         {static_cast<DBEdit*>(DBEditEmbalagemColetiva),
          static_cast<DBEdit*>(DBEditEmbalagemIndividual), DBEdit7,
          static_cast<DBEdit*>(DBEditTaraCarretilha), static_cast<DBEdit*>(DBEditTaraGancheira)}) {
        e->setReadOnly(!pode);
        aplicaCorEdicao(e, pode);
    }
    // The gancheira flag is locked alongside its tare value, and the packaging search is disabled,
    // so the packaging code cannot change through it either.
    DBCheckGancheira->setReadOnly(!pode);
    b_embalagem->setEnabled(pode);
}

// True when the product has at least one row in conta_corrente_produto. "limit 1" stops at the
// first row, and a non-null first value means a row came back.
bool TF_Material_Detalhe_Produto::temMovimentos() {
    db::Consulta movimentos(*produto().database(),
                            {QStringLiteral("Select /*PRG# 1737*/ 1 "),
                             QStringLiteral("  from korva_ven.conta_corrente_produto cc"),
                             QStringLiteral(" where cc.sequencial_produto = :SEQUENCIAL_PRODUTO"),
                             QStringLiteral(" limit 1")});
    movimentos.bind(QStringLiteral("SEQUENCIAL_PRODUTO"),
                    produto().fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    return !movimentos.primeiroValor().isNull();
}

// Every outer tab change resets the inner Complementares tabs to Faturamento. Entering
// Complementares also reapplies the gancheira rule.
void TF_Material_Detalhe_Produto::PageControl2Change() {
    selecionaPagina(PageControl3, QStringLiteral("TabFaturamento"));
    if (PageControl2->currentWidget() == TabSheet3) habilitaTaraGancheira();
}

// ---- save and closing -----------------------------------------------------------------

void TF_Material_Detalhe_Produto::B_GravaClick() {
    // The child-row check is switched on for this save. The Desfaz guard below runs when the base
    // save returns or throws.
    material_.Estado.ValidarTabelasFilhasProduto = true;
    struct Desfaz {
        TF_Material_Detalhe_Produto* j;
        // If the product is still in insert state after the save, the check flag is reset to
        // false. A save that left the product in another state keeps it true.
        ~Desfaz() {
            if (j->produto().state() == db::DataSetState::Insert)
                j->material_.Estado.ValidarTabelasFilhasProduto = false;
        }
    } desfaz{this};
    TF_DetailGrid2::B_GravaClick();
}

// Returns false to keep the window open. The steps run in order, and a failure in any of them
// stops the close.
bool TF_Material_Detalhe_Produto::FormClose() {
    // 1. The descriptions' exit rules run as the focus passes them.
    for (DBEdit* e : {DBEditDescricao, DBEditFaturamento, DBEditExportacao})
        if (e->hasFocus()) ExecutaOnExit();
    db::Query& p = produto();
    // 2. Pending changes: save, discard or stay.
    if (!NO_Update && (p.updatesPending() || db::RegistroAlterado(&p))) {
        const auto r = mostraMensagem(IDS_1(), tr("Confirmação"), Icone::Pergunta,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel leaves the window open with the changes intact.
        if (r == QMessageBox::Cancel) return false;
        if (r == QMessageBox::Yes) {
            // Yes saves with the child-row check on. If Grava throws, guard returns false and the
            // window stays open.
            if (!guard([&] {
                    material_.Estado.ValidarTabelasFilhasProduto = true;
                    Grava();
                }))
                return false;
        } else {
            // No discards through Cancela, then cancels the product query if it is still not
            // browsing, so no edit is left open.
            Cancela();
            if (p.state() != db::DataSetState::Browse) p.cancel();
        }
    }
    // 3. A product still in edit passes the child-row check.
    if (p.state() == db::DataSetState::Edit &&
        !guard([this] { material_.verificaFilhasDoProduto(); }))
        return false;
    // 4. A product item shows its product's code.
    db::Query& m = material();
    // Copies the product code to the item only when the item's type is P, the item is being edited
    // or inserted, and the product query holds a row.
    if (m.fieldByName(QStringLiteral("TIPO_MATERIAL")).asString() == u"P" &&
        m.state() != db::DataSetState::Browse && p.active() && !p.isEmpty())
        m.fieldByName(QStringLiteral("CODIGO_PRODUTO"))
            .setValue(p.fieldByName(QStringLiteral("CODIGO_PRODUTO")).value());
    return true;
}

// ---- GTIN commands ----------------------------------------------------------------------

void TF_Material_Detalhe_Produto::comandoGtin(const std::function<void()>& abre) {
    // The GTIN rows are the product's: a user who may not change it writes none.
    if (NO_Update) {
        mostraMensagem(tr("Usuário sem permissão para alterar registros."), tr("Atenção"),
                       Icone::Aviso);
        throw db::SilentAbort();
    }
    // An unsaved product is stored first and then put back in edit, so the user goes on editing
    // after the GTIN action. The child-row check is off during that save.
    if (db::editando(produto()) || produto().updatesPending()) {
        material_.Estado.ValidarTabelasFilhasProduto = false;
        struct Volta {
            TF_Material_Detalhe_Produto* j;
            // Restores the flag to true when the save and re-edit finish or throw, so an error
            // never leaves the check switched off.
            ~Volta() { j->material_.Estado.ValidarTabelasFilhasProduto = true; }
        } volta{this};
        Grava();
        Altera();
    }
    // Set again in both paths, so the GTIN action always runs with the child-row check on.
    material_.Estado.ValidarTabelasFilhasProduto = true;
    abre();
    // Reopens the EAN rows after the detail window's action, so the grid shows any row it added,
    // changed or deleted.
    Gtins->abre();
}

} // namespace korva::produto
