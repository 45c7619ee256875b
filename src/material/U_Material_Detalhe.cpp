#include "U_Material_Detalhe.h"

#include "U_Material.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Janela.h"
#include "framework/ServicosPaginas.h"
#include "module/U_Funcoes.h"
#include "registries/U_Grupo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::material {

using namespace korva::ui;

namespace {

const char* const SqlProduto = R"(SELECT /*PRG# 1733*/ P.*
  FROM KORVA_VEN.PRODUTO P
 WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL
 ORDER BY P.SEQUENCIAL_PRODUTO)";

const char* const SqlEnderecamento =
    R"(SELECT /*PRG# 1733*/ E.*, A.NOME NOME_ALMOXARIFADO, A.CODIGO_EMPRESA,
       KORVA.permissao_empresa(A.CODIGO_EMPRESA) Permissao
  FROM KORVA_MAT.ESTOQUE E
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
 WHERE E.CODIGO_MATERIAL = :material
 ORDER BY E.CODIGO_ALMOXARIFADO)";

const char* const SqlValidaVigencia =
    R"(SELECT CF.FIM_VIGENCIA, CF.INICIO_VIGENCIA, CF.CODIGO_NCM, CF.ID_CLASSIFICACAO_FISCAL
  FROM KORVA_FIS.CLASSIFICACAO_FISCAL CF
  WHERE ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL)";

// A code edit with its search button and the description beside it.
QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QToolButton* botao, QWidget* descricao = nullptr,
                     QToolButton* cadastro = nullptr) {
    auto* linha = new QWidget(pai);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(110);
    l->addWidget(edit);
    l->addWidget(botao);
    if (descricao)
        l->addWidget(descricao, 1);
    else
        l->addStretch(1);
    if (cadastro) l->addWidget(cadastro);
    return linha;
}

// A page of the item's tabs, named as its component.
QWidget* criaPagina(QTabWidget* paginas, const char* nome, const QString& titulo) {
    auto* pagina = new QWidget(paginas);
    pagina->setObjectName(QString::fromLatin1(nome));
    paginas->addTab(pagina, titulo);
    return pagina;
}

DBText* descricao(QWidget* pai, db::DataSource* fonte, const char* campo) {
    auto* t = new DBText(pai);
    t->setDataSource(fonte);
    t->setDataField(QString::fromLatin1(campo));
    return t;
}

QString empresaAtual(db::Database& database) {
    return db::valueLiteral(module::RetornaEmpresa(database));
}

} // namespace

TF_Material_Detalhe::TF_Material_Detalhe(TF_Material& lista)
    : TF_DetailGrid2(&lista), Estado(lista.Estado), lista_(lista) {
    setObjectName(QStringLiteral("F_Material_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Suprimento"));
    db::DataSource* fonte = lista.DS_Material;
    montaConsultas();
    montaCabecalho(fonte);
    PageControl1 = new QTabWidget(Corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaGeral(fonte);
    montaEstoque(fonte);
    montaEfd(fonte);
    auto* corpo = new QVBoxLayout(Corpo);
    corpo->addWidget(Panel1);
    corpo->addWidget(PageControl1, 1);
    ligaPesquisas();
    resize(760, 560);
}

TF_Material_Detalhe::~TF_Material_Detalhe() = default;

void TF_Material_Detalhe::montaConsultas() {
    db::Database& database = *lista_.Q_Material->database();
    Q_Produto = new db::Query(&database, this);
    Q_Produto->setObjectName(QStringLiteral("Q_Produto"));
    Q_Produto->setSql(QString::fromUtf8(SqlProduto));
    Q_Produto->pageSize = 0;
    upd_Produto_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_VEN.PRODUTO"),
        QStringLiteral("   SET CODIGO_BARRA = :CODIGO_BARRA,"),
        QStringLiteral("       ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL,"),
        QStringLiteral("       DESCRICAO = :DESCRICAO,"),
        QStringLiteral("       DESCRICAO_FATURAMENTO = :DESCRICAO_FATURAMENTO"),
        QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO")};
    upd_Produto_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_VEN.PRODUTO"),
        QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO")};
    Q_Produto->updateObject = &upd_Produto_;

    Q_Enderecamento = new db::Query(&database, this);
    Q_Enderecamento->setObjectName(QStringLiteral("Q_Enderecamento"));
    Q_Enderecamento->setSql(QString::fromUtf8(SqlEnderecamento));
    Q_Enderecamento->pageSize = 0;
    upd_Enderecamento_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.ESTOQUE"),
        QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO"),
        QStringLiteral("   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL")};
    Q_Enderecamento->updateObject = &upd_Enderecamento_;

    Q_ValidaVigencia = new db::Query(&database, this);
    Q_ValidaVigencia->setObjectName(QStringLiteral("Q_ValidaVigencia"));
    Q_ValidaVigencia->setSql(QString::fromUtf8(SqlValidaVigencia));
}

db::Query& TF_Material_Detalhe::abreProdutos(const QVariant& material) {
    Q_Produto->close();
    Q_Produto->paramByName(QStringLiteral("CODIGO_MATERIAL")).setValue(material);
    Q_Produto->open();
    return *Q_Produto;
}

db::Query& TF_Material_Detalhe::abreEnderecamento(const QVariant& material) {
    Q_Enderecamento->close();
    Q_Enderecamento->paramByName(QStringLiteral("material")).setValue(material);
    Q_Enderecamento->open();
    return *Q_Enderecamento;
}

// ---- layout ----------------------------------------------------------------------

void TF_Material_Detalhe::montaCabecalho(db::DataSource* fonte) {
    Panel1 = new QWidget(Corpo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBEdit1 = criaControle<DBEdit>(Panel1, "DBEdit1", fonte, QStringLiteral("CODIGO_MATERIAL"));
    DBEditDesc = criaControle<DBEdit>(Panel1, "DBEditDesc", fonte, QStringLiteral("NOME"));
    DBEditDesc->setMaiusculas(true);
    DBEdit4 = criaControle<DBEdit>(Panel1, "DBEdit4", fonte, QStringLiteral("CODIGO_FAMILIA"));
    b_familia = criaBotaoPesquisa(Panel1, "b_familia");
    DBEdit5 = criaControle<DBEdit>(Panel1, "DBEdit5", fonte, QStringLiteral("CODIGO_GRUPO"));
    b_grupo = criaBotaoPesquisa(Panel1, "b_grupo");
    b_cad_grupo = criaBotaoPesquisa(Panel1, "b_cad_grupo");
    b_cad_grupo->setText(QStringLiteral("..."));
    aoClicar(b_cad_grupo, [this] {
        DBEdit5->setFocus();
        std::unique_ptr<registries::TF_Grupo> grupos(
            cria<registries::TF_Grupo>(*lista_.Q_Material->database(), this));
        grupos->executa();
    });
    AdrockDBRadioGroup1 = criaControle<DBRadioGroup>(Panel1, "AdrockDBRadioGroup1", fonte,
                                                     QStringLiteral("TIPO_MATERIAL"));
    AdrockDBRadioGroup1->setTitle(QStringLiteral("Tipo"));
    AdrockDBRadioGroup1->setItens({{QStringLiteral("Material"), QStringLiteral("M")},
                                   {QStringLiteral("Produto"), QStringLiteral("P")},
                                   {QStringLiteral("Serviço"), QStringLiteral("S")}});
    AdrockDBRadioGroup1->OnClick = [this](QObject*) { aplicaLayoutDoTipo(); };

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Material"), DBEdit1);
    form->addRow(QStringLiteral("Descrição"), DBEditDesc);
    form->addRow(QStringLiteral("Família"),
                 linhaCodigo(Panel1, DBEdit4, b_familia, descricao(Panel1, fonte, "FAMILIA")));
    form->addRow(
        QStringLiteral("Grupo"),
        linhaCodigo(Panel1, DBEdit5, b_grupo, descricao(Panel1, fonte, "GRUPO"), b_cad_grupo));
    auto* l = new QHBoxLayout(Panel1);
    l->addLayout(form, 1);
    l->addWidget(AdrockDBRadioGroup1);
}

void TF_Material_Detalhe::montaGeral(db::DataSource* fonte) {
    TabSheet1 = criaPagina(PageControl1, "TabSheet1", QStringLiteral("Geral"));
    QWidget* p = TabSheet1;
    DBEdit3 = criaControle<DBEdit>(p, "DBEdit3", fonte, QStringLiteral("CODIGO_IDENTIFICACAO"));
    b_identificacao = criaBotaoPesquisa(p, "b_identificacao");
    DBEdit15 = criaControle<DBEdit>(p, "DBEdit15", fonte, QStringLiteral("CODIGO_MARCA"));
    b_marca = criaBotaoPesquisa(p, "b_marca");
    DBEdit11 = criaControle<DBEdit>(p, "DBEdit11", fonte, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    DBEdit11->setMaiusculas(true);
    b_unidade = criaBotaoPesquisa(p, "b_unidade");
    DBRadioGroupXYZ =
        criaControle<DBRadioGroup>(p, "DBRadioGroupXYZ", fonte, QStringLiteral("XYZ"));
    DBRadioGroupXYZ->setTitle(QStringLiteral("Classificação"));
    DBRadioGroupXYZ->setItens({{QStringLiteral("X"), QStringLiteral("X")},
                               {QStringLiteral("Y"), QStringLiteral("Y")},
                               {QStringLiteral("Z"), QStringLiteral("Z")}});
    DBRadioGroupXYZ->setColunas(3);
    DBCheckAplicacaoDireta = criaControle<DBCheckBox>(p, "DBCheckAplicacaoDireta", fonte,
                                                      QStringLiteral("APLICACAO_DIRETA"));
    DBCheckAplicacaoDireta->setText(QStringLiteral("Aplicação Direta"));
    DBCheckAplicacaoDireta->setValores(1, 0);
    DBEdit19 = criaControle<DBCalcEdit>(p, "DBEdit19", fonte, QStringLiteral("PESO_BRUTO"));
    DBEdit20 = criaControle<DBCalcEdit>(p, "DBEdit20", fonte, QStringLiteral("PESO_LIQUIDO"));
    DBEdit10 =
        criaControle<DBEdit>(p, "DBEdit10", fonte, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"));
    b_classificacao_fiscal = criaBotaoPesquisa(p, "b_classificacao_fiscal");
    DBEdit18 = criaControle<DBEdit>(p, "DBEdit18", fonte, QStringLiteral("ID_LAYOUT_EXP"));
    b_layout_exp = criaBotaoPesquisa(p, "b_layout_exp");
    DBEdit14 = criaControle<DBEdit>(p, "DBEdit14", fonte, QStringLiteral("CODIGO_BARRA"));
    DBComboPadraoBarra = criaControle<DBComboBox>(p, "DBComboPadraoBarra", fonte,
                                                  QStringLiteral("PADRAO_CODIGO_BARRA"));
    DBComboPadraoBarra->setItens({{QStringLiteral("Uso Interno"), QStringLiteral("UI")},
                                  {QStringLiteral("GTIN-8"), QStringLiteral("8")},
                                  {QStringLiteral("GTIN-12"), QStringLiteral("12")},
                                  {QStringLiteral("GTIN-13"), QStringLiteral("13")},
                                  {QStringLiteral("GTIN-14"), QStringLiteral("14")}});
    DBMemoObservacao =
        criaControle<DBMemo>(p, "DBMemoObservacao", fonte, QStringLiteral("OBSERVACAO"));

    auto* form = new QFormLayout;
    form->addRow(
        QStringLiteral("Identificação"),
        linhaCodigo(p, DBEdit3, b_identificacao, descricao(p, fonte, "DESCRICAO_IDENTIFICACAO")));
    form->addRow(QStringLiteral("Marca"),
                 linhaCodigo(p, DBEdit15, b_marca, descricao(p, fonte, "DESCRICAO_MARCA")));
    form->addRow(QStringLiteral("Unidade Principal"),
                 linhaCodigo(p, DBEdit11, b_unidade, descricao(p, fonte, "UNIDADE_MEDIDA")));
    form->addRow(DBRadioGroupXYZ);
    form->addRow(DBCheckAplicacaoDireta);
    form->addRow(QStringLiteral("Peso Bruto"), DBEdit19);
    form->addRow(QStringLiteral("Peso Líquido"), DBEdit20);
    auto* ncm = new QWidget(p);
    auto* ncmLinha = new QHBoxLayout(ncm);
    ncmLinha->setContentsMargins(0, 0, 0, 0);
    ncmLinha->addWidget(linhaCodigo(p, DBEdit10, b_classificacao_fiscal), 0);
    ncmLinha->addWidget(new QLabel(QStringLiteral("Código NCM"), ncm));
    ncmLinha->addWidget(descricao(ncm, fonte, "CODIGO_NCM"), 1);
    form->addRow(QStringLiteral("Classificação Fiscal"), ncm);
    form->addRow(
        QStringLiteral("Layout"),
        linhaCodigo(p, DBEdit18, b_layout_exp, descricao(p, fonte, "DESCRICAO_LAYOUT_EXP")));
    auto* barra = new QWidget(p);
    auto* barraLinha = new QHBoxLayout(barra);
    barraLinha->setContentsMargins(0, 0, 0, 0);
    barraLinha->addWidget(DBEdit14, 1);
    barraLinha->addWidget(DBComboPadraoBarra);
    form->addRow(QStringLiteral("Código Barra"), barra);
    auto* obs = new QGroupBox(QStringLiteral("&Observações"), p);
    (new QVBoxLayout(obs))->addWidget(DBMemoObservacao);
    auto* l = new QVBoxLayout(p);
    l->addLayout(form);
    l->addWidget(obs, 1);
}

void TF_Material_Detalhe::montaEstoque(db::DataSource* fonte) {
    TabSheet3 = criaPagina(PageControl1, "TabSheet3", QStringLiteral("Estoque"));
    QWidget* p = TabSheet3;
    DBEdit13 = criaControle<DBEdit>(p, "DBEdit13", fonte, QStringLiteral("CODIGO_ALMOXARIFADO"));
    b_almoxarifado = criaBotaoPesquisa(p, "b_almoxarifado");
    DBEdit37 = criaControle<DBEdit>(p, "DBEdit37", fonte, QStringLiteral("CODIGO_TIPO_DEVOLUCAO"));
    b_Devolucao = criaBotaoPesquisa(p, "b_Devolucao");
    DBEditCustoMercado =
        criaControle<DBCalcEdit>(p, "DBEditCustoMercado", fonte, QStringLiteral("CUSTO_MERCADO"));
    GroupBoxTransferencia = new QGroupBox(QStringLiteral("Transferência"), p);
    GroupBoxTransferencia->setObjectName(QStringLiteral("GroupBoxTransferencia"));
    DBEdit24 = criaControle<DBEdit>(GroupBoxTransferencia, "DBEdit24", fonte,
                                    QStringLiteral("CODIGO_GRUPO_ICMS"));
    B_ICMS = criaBotaoPesquisa(GroupBoxTransferencia, "B_ICMS");
    auto* transf = new QFormLayout(GroupBoxTransferencia);
    transf->addRow(QStringLiteral("Grupo ICMS"),
                   linhaCodigo(GroupBoxTransferencia, DBEdit24, B_ICMS,
                               descricao(GroupBoxTransferencia, fonte, "DESCRICAO")));
    auto* form = new QFormLayout(p);
    form->addRow(
        QStringLiteral("Tipo de Devolução"),
        linhaCodigo(p, DBEdit37, b_Devolucao, descricao(p, fonte, "DESCRICAO_TIPO_DEVOLUCAO")));
    form->addRow(
        QStringLiteral("Almoxarifado Padrão"),
        linhaCodigo(p, DBEdit13, b_almoxarifado, descricao(p, fonte, "NOME_ALMOXARIFADO")));
    form->addRow(GroupBoxTransferencia);
    form->addRow(QStringLiteral("Valor Última Compra"), DBEditCustoMercado);
}

void TF_Material_Detalhe::montaEfd(db::DataSource* fonte) {
    TabSheet9 = criaPagina(PageControl1, "TabSheet9", QStringLiteral("EFD"));
    QWidget* p = TabSheet9;
    DBEdit25 = criaControle<DBEdit>(p, "DBEdit25", fonte, QStringLiteral("CODIGO_TIPO_EFD"));
    SpeedButton10 = criaBotaoPesquisa(p, "SpeedButton10");
    DBEditANP = criaControle<DBEdit>(p, "DBEditANP", fonte, QStringLiteral("CODIGO_PRODUTO_ANP"));
    DBCheckPapelImune =
        criaControle<DBCheckBox>(p, "DBCheckPapelImune", fonte, QStringLiteral("PAPEL_IMUNE"));
    DBCheckPapelImune->setText(QStringLiteral("Papel Imune"));
    DBCheckPapelImune->setValores(1, 0);
    DBEditRecopi = criaControle<DBEdit>(p, "DBEditRecopi", fonte, QStringLiteral("NUMERO_RECOPI"));
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Tipo"),
                 linhaCodigo(p, DBEdit25, SpeedButton10, descricao(p, fonte, "DESC_TIPO_EFD")));
    form->addRow(QStringLiteral("Código ANP"), DBEditANP);
    form->addRow(DBCheckPapelImune);
    form->addRow(QStringLiteral("Número RECOPI"), DBEditRecopi);
}

// ---- lookups ----------------------------------------------------------------------

void TF_Material_Detalhe::ligaPesquisas() {
    db::Database& database = *lista_.Q_Material->database();
    auto empresa = [&database] { return empresaAtual(database); };
    auto primeira = [](const QString& sql) { return BuscaPesquisa{.sql = sql}; };
    auto segunda = [](const QString& sql, int padrao = 2) {
        return BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                             .sql = sql,
                             .resultField = 1,
                             .defaultField = padrao};
    };
    auto descreve = [](const char* tabela, const char* campo, const char* chave,
                       const char* destino) {
        return ValidacaoPesquisa{.tabela = QString::fromLatin1(tabela),
                                 .campo = QString::fromLatin1(campo),
                                 .campoChave = QString::fromLatin1(chave),
                                 .campoDescricao = QString::fromLatin1(destino)};
    };

    new CampoPesquisa(
        DBEdit4, b_familia,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ NOME \"Nome\", CODIGO_FAMILIA \"Código\" "
                                "FROM KORVA_MAT.FAMILIA ORDER BY NOME")),
        descreve("KORVA_MAT.FAMILIA", "NOME", "CODIGO_FAMILIA", "FAMILIA"));

    ValidacaoPesquisa grupo = descreve("KORVA_MAT.GRUPO", "NOME", "CODIGO_GRUPO", "GRUPO");
    auto condicaoFamilia = [this] {
        return QStringLiteral("CODIGO_FAMILIA = ") +
               db::valueLiteral(
                   lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_FAMILIA")).value());
    };
    grupo.montaCondicao = condicaoFamilia;
    new CampoPesquisa(
        DBEdit5, b_grupo,
        BuscaPesquisa{.montaSql =
                          [condicaoFamilia] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ NOME \"Nome\", CODIGO_GRUPO "
                                         "\"Código\" FROM KORVA_MAT.GRUPO WHERE ") +
                                     condicaoFamilia() +
                                     QStringLiteral(" AND ATIVO = 1 ORDER BY NOME");
                          }},
        grupo);

    new CampoPesquisa(DBEdit3, b_identificacao,
                      primeira(QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_IDENTIFICACAO "
                          "\"Código\" FROM KORVA_MAT.IDENTIFICACAO ORDER BY DESCRICAO")),
                      descreve("KORVA_MAT.IDENTIFICACAO", "DESCRICAO", "CODIGO_IDENTIFICACAO",
                               "DESCRICAO_IDENTIFICACAO"));
    new CampoPesquisa(
        DBEdit15, b_marca,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ DESCRICAO \"Nome\", CODIGO_MARCA \"Código\" "
                                "FROM KORVA_MAT.MARCA WHERE UPPER(DESCRICAO) LIKE :wordsearch "
                                "ORDER BY DESCRICAO")),
        descreve("KORVA_MAT.MARCA", "DESCRICAO", "CODIGO_MARCA", "DESCRICAO_MARCA"));
    new CampoPesquisa(DBEdit11, b_unidade,
                      primeira(QStringLiteral(
                          "SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA "
                          "\"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO")),
                      descreve("KORVA_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
                               "UNIDADE_MEDIDA"));

    ValidacaoPesquisa classificacao{
        .tabela = QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"),
        .campoChave = QStringLiteral("CODIGO_CLASSIFICACAO"),
        .colunas = QStringLiteral("SUBSTR(DESCRICAO,1,255), ID_CLASSIFICACAO_FISCAL, CODIGO_NCM"),
        .camposDestino = {QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"),
                          QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QStringLiteral("CODIGO_NCM")}};
    new CampoPesquisa(
        DBEdit10, b_classificacao_fiscal,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_CLASSIFICACAO \"Código\", CODIGO_NCM "
                               "\"Código NCM\", SUBSTR(DESCRICAO,1,255) \"Descrição\" "
                               "FROM KORVA_FIS.CLASSIFICACAO_FISCAL"),
                3),
        classificacao);
    new CampoPesquisa(
        DBEdit18, b_layout_exp,
        segunda(
            QStringLiteral("SELECT /*PRG# 1733*/ ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" "
                           "FROM KORVA_VEN.LAYOUT_EXP WHERE ATIVO = 1")),
        descreve("KORVA_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_EXP"));

    ValidacaoPesquisa almoxarifado =
        descreve("KORVA_MAT.ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO");
    almoxarifado.montaCondicao = [empresa] {
        return QStringLiteral("CODIGO_EMPRESA = ") + empresa();
    };
    almoxarifado.ignoraZero = true;
    almoxarifado.mensagem =
        QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!");
    almoxarifado.icone = Icone::Informacao;
    new CampoPesquisa(
        DBEdit13, b_almoxarifado,
        BuscaPesquisa{.montaSql =
                          [empresa] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ NOME \"Nome\", "
                                         "CODIGO_ALMOXARIFADO \"Código\" FROM "
                                         "KORVA_MAT.V_ALMOXARIFADO WHERE UPPER(NOME) LIKE "
                                         ":wordsearch AND CODIGO_EMPRESA = ") +
                                     empresa() + QStringLiteral(" ORDER BY NOME");
                          }},
        almoxarifado);

    ValidacaoPesquisa devolucao = descreve("KORVA_MAT.TIPO_DEVOLUCAO", "DESCRICAO",
                                           "CODIGO_TIPO_DEVOLUCAO", "DESCRICAO_TIPO_DEVOLUCAO");
    devolucao.montaCondicao = [empresa] { return QStringLiteral("CODIGO_EMPRESA = ") + empresa(); };
    new CampoPesquisa(
        DBEdit37, b_Devolucao,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .montaSql =
                          [empresa] {
                              return QStringLiteral(
                                         "SELECT /*PRG# 1733*/ CODIGO_TIPO_DEVOLUCAO "
                                         "\"Código\", DESCRICAO \"Descrição\", "
                                         "CODIGO_EMPRESA \"Empresa\" FROM "
                                         "KORVA_MAT.TIPO_DEVOLUCAO WHERE CODIGO_EMPRESA = ") +
                                     empresa();
                          },
                      .resultField = 1,
                      .defaultField = 2},
        devolucao);
    new CampoPesquisa(
        DBEdit24, B_ICMS,
        primeira(QStringLiteral("SELECT /*PRG# 1733*/ DESCRICAO \"Descrição\", CODIGO_GRUPO_ICMS "
                                "\"Código\" FROM KORVA_VEN.GRUPO_ICMS ORDER BY DESCRICAO")),
        descreve("KORVA_VEN.GRUPO_ICMS", "DESCRICAO", "CODIGO_GRUPO_ICMS", "DESCRICAO"));
    new CampoPesquisa(
        DBEdit25, SpeedButton10,
        segunda(QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_TIPO_EFD \"Código\", DESCRICAO "
                               "\"Descrição\" FROM KORVA_FIS.TIPO_ITEM_EFD")),
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_FIS.TIPO_ITEM_EFD"),
                          .campoChave = QStringLiteral("CODIGO_TIPO_EFD"),
                          .colunas = QStringLiteral("DESCRICAO, ID_TIPO_ITEM_EFD"),
                          .camposDestino = {QStringLiteral("DESC_TIPO_EFD"),
                                            QStringLiteral("ID_TIPO_ITEM_EFD")}});
}

// ---- opening and closing ------------------------------------------------------------

void TF_Material_Detalhe::FormShow() {
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    AdrockDBRadioGroup1->setReadOnly(!novo);
    DBEdit1->setEnabled(novo);
    aplicaCorEdicao(DBEdit1, novo);
    FirstTabField = novo ? static_cast<QWidget*>(DBEdit1) : DBEditDesc;
    TF_DetailGrid2::FormShow();
    const QVariant material =
        lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value();
    abreProdutos(material);
    abreEnderecamento(material);
    selecionaPagina(PageControl1, QStringLiteral("TabSheet1"));
    aplicaLayoutDoTipo();
    DBEditDesc->setFocus();
    Estado.ValidarTabelasFilhasProduto = true;
}

// Which pages and fields an item of the kind has.
void TF_Material_Detalhe::aplicaLayoutDoTipo() {
    const QString tipo = lista_.Q_Material->fieldByName(QStringLiteral("TIPO_MATERIAL")).asString();
    const bool servico = tipo == u"S";
    if (auto* form = qobject_cast<QFormLayout*>(TabSheet1->layout()->itemAt(0)->layout())) {
        form->setRowVisible(DBEdit19, !servico);
        form->setRowVisible(DBEdit20, !servico);
    }
    DBCheckAplicacaoDireta->setEnabled(!servico);
    GroupBoxTransferencia->setVisible(tipo == u"M");
}

bool TF_Material_Detalhe::FormClose() {
    // Materials and services close without the unsaved-changes question.
    const bool produto =
        lista_.Q_Material->fieldByName(QStringLiteral("TIPO_MATERIAL")).asString() == u"P";
    const bool fecha = !produto || TF_DetailGrid2::FormClose();
    Estado.Tipo_Operacao = QStringLiteral("N");
    Estado.EnviaWebHooks = QStringLiteral("N");
    return fecha;
}

} // namespace korva::material
