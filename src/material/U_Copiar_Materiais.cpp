/*
 * Dialog that copies an item (material or service), or a sales product together with its item,
 * under a new code. The window's name sets the mode: "Material" gives M, "Serviço" gives S, and
 * any other name gives P. Leaving the source edit looks up its description and proposes a free new
 * code. Pressing OK runs the checks, then copies everything in one transaction: the item row, its
 * lists, its default unit and, where there is one, a product and its lists. The new item is
 * announced to the webhooks API before the commit. vSQ_Material holds the new code between these
 * steps, and geraNumero asks for a fresh code after each copy.
 */
#include "U_Copiar_Materiais.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/Reconexao.h"
#include "integration/DisparoWebhook.h"
#include "integration/WebhooksApiProdutos.h"
#include "module/U_Funcoes.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace korva::material {

using namespace korva::ui;

namespace {

// Title of the information boxes this dialog shows.
const QString TituloInformacao = QStringLiteral(".:: Informação ::.");
// Handed to DisparaWebhookQuando when the new item is announced.
const QString PrefixoErroWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \n");

// The mode's letter goes in as a quoted literal. Product codes that are not
// whole numbers cannot be typed in the source edit, so they are not offered.
const char* const SqlPesquisaOrigem =
    R"(SELECT /*PRG# 1731*/ SUBSTR(M.CODIGO_MATERIAL::text, 1, 10) "Código",
       M.NOME "Descrição", M.CODIGO_UNIDADE_MEDIDA "Unidade"
  FROM KORVA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = %1
   AND M.TIPO_MATERIAL IN ('M', 'S')
 UNION ALL
SELECT P.CODIGO_PRODUTO, P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA
  FROM KORVA_VEN.PRODUTO P
 WHERE COALESCE(P.TIPO, 'P') = %1
   AND COALESCE(P.TIPO, 'P') = 'P'
   AND korva.codigo_como_numero(P.CODIGO_PRODUTO) IS NOT NULL)";

// Both halves are gated on :TIPO_MATERIAL, so only one can give rows. M and S read materials of
// that type. P reads products whose code converts to the typed number, and returns that converted
// code.
const char* const SqlDescricaoOrigem =
    R"(SELECT /*PRG# 1731*/ M.CODIGO_MATERIAL "Código", M.NOME "DESCRICAO",
       M.CODIGO_UNIDADE_MEDIDA "Unidade"
  FROM KORVA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = :TIPO_MATERIAL
   AND :TIPO_MATERIAL IN ('M', 'S')
   AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL
 UNION ALL
SELECT korva.codigo_como_numero(P.CODIGO_PRODUTO), P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA
  FROM KORVA_VEN.PRODUTO P
 WHERE korva.codigo_como_numero(P.CODIGO_PRODUTO) = :CODIGO_MATERIAL
   AND COALESCE(P.TIPO, 'P') = :TIPO_MATERIAL
   AND :TIPO_MATERIAL = 'P')";

// Gives one row when the code is already an item; leValor returns null when there is no row, which
// callers read as "free".
const char* const SqlMaterialExiste = R"(SELECT /*PRG# 1731*/ 1
  FROM KORVA_MAT.MATERIAL M
 WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL)";

// Sums two counts; any value above zero accepts the source. The LEFT JOIN counts an item once per
// product, or once when it has none. Example: item 15 with two products gives 2, plus 1 for
// another item's product coded "15", so 3.
const char* const SqlOrigemConhecida = R"(SELECT /*PRG# 1731*/
       (SELECT COUNT(*)
          FROM KORVA_MAT.MATERIAL M
          LEFT JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
         WHERE M.CODIGO_MATERIAL = :CODIGO)
     + (SELECT COUNT(*)
          FROM KORVA_MAT.MATERIAL M
          JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
         WHERE korva.codigo_como_numero(P.CODIGO_PRODUTO) = :CODIGO) QUANTIDADE)";

// Finds the item behind a product code; when several products convert to the same number, the
// lowest SEQUENCIAL_PRODUTO wins.
const char* const SqlItemDoProduto = R"(SELECT /*PRG# 1731*/ P.CODIGO_MATERIAL
  FROM KORVA_VEN.PRODUTO P
 WHERE korva.codigo_como_numero(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO
 ORDER BY P.SEQUENCIAL_PRODUTO
 LIMIT 1)";

// Reads the layout and its ATIVO flag for the same product as SqlItemDoProduto. The inner joins
// give no row when the item has no layout, and validaLayoutDoProduto lets that pass.
const char* const SqlLayoutDoProduto = R"(SELECT /*PRG# 1731*/ M.ID_LAYOUT_EXP, L.ATIVO
  FROM KORVA_VEN.PRODUTO P
  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  JOIN KORVA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP
 WHERE korva.codigo_como_numero(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO
 ORDER BY P.SEQUENCIAL_PRODUTO
 LIMIT 1)";

// Several products of one item: the chosen code's, else the principal, else
// the first made, so the same source always gives the same copy.
const char* const SqlProdutoDeOrigem = R"(SELECT /*PRG# 1731*/ P.SEQUENCIAL_PRODUTO
  FROM KORVA_VEN.PRODUTO P
 WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL
 ORDER BY CASE WHEN korva.codigo_como_numero(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO THEN 0 ELSE 1 END,
          CASE WHEN P.PRINCIPAL = 1 THEN 0 ELSE 1 END,
          P.SEQUENCIAL_PRODUTO
 LIMIT 1)";

// Copies only the source's rows flagged UNIDADE_DEFAULT = 1; a source with none inserts nothing
// and raises no error.
const char* const SqlUnidadePadrao =
    R"(INSERT /*PRG# 1731*/ INTO KORVA_MAT.CONVERSAO_UNIDADE
       (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
SELECT :NOVO, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT
  FROM KORVA_MAT.CONVERSAO_UNIDADE
 WHERE CODIGO_MATERIAL = :ORIGEM
   AND UNIDADE_DEFAULT = 1)";

// The item's columns after its code, taken over as they are.
const char* const ColunasMaterial =
    "CODIGO_GRUPO, CODIGO_FAMILIA, CODIGO_IDENTIFICACAO, CODIGO_UNIDADE_MEDIDA, NOME, ABC, XYZ, "
    "ENDERECAMENTO, CODIGO_BARRA, ESTOQUE_MINIMO, ESTOQUE_MAXIMO, PERIODO_UTILIZACAO, LEAD_TIME, "
    "AGENDAMENTO_COMPRA, APLICACAO_DIRETA, CONSUMO_ABC, VALOR_RELATIVO, VALOR_ACUMULADO, "
    "QUANTIDADE_ACUMULADA, PERC_IND_QUANTIDADE, PERC_IND_VALOR, PER_ACU_QUANTIDADE, "
    "PER_ACU_VALOR, ULTIMA_CONFERENCIA, PRECO_REVENDA, TIPO_PRODUTO, CODIGO_ANTIGO, "
    "REDUCAO_ICMS, CLASSIFICACAO_FISCAL, SEQUENCIAL_PARAMETROS, CODIGO_SITUACAO_TRIBUTARIA, "
    "CODIGO_ALMOXARIFADO, CODIGO_MARCA, TIPO_MATERIAL, USUARIO_VISTO, FORMA_COMPRA, "
    "MINIMO_PARTICIPANTE, PERMITIR_ALTERACAO_COMPRA, OBSERVACAO, PRECO_VISTA, PRECO_PRAZO, "
    "PRECO_ATACADO, CUSTO_MERCADO, ID_LAYOUT_EXP, SEQUENCIAL_GRUPO_ICMS, "
    "TEMPO_REQUISICAO_MATERIAL, ANTIGO_PRECO_VISTA, ANTIGO_PRECO_PRAZO, ANTIGO_PRECO_ATACADO, "
    "ANTIGO_CUSTO_MERCADO, DATA_ALTERACAO, USUARIO_ALTERACAO, PESO_LIQUIDO, PESO_BRUTO, "
    "COMPOSICAO1, COMPOSICAO2, COMPOSICAO3, RAZAO_SOCIAL_FABRICANTE, CGC_FABRICANTE, "
    "PAIS_ORIGEM, ARQUIVO1, ARQUIVO2, ARQUIVO3, ARQUIVO4, ARQUIVO5, LARGURA, "
    "UTILIZA_LOTE_VALIDADE, ID_CLASSIF_PIS_COFINS, NCM, SITUACAO, ID_CLASSIFICACAO_COFINS, "
    "DURABILIDADE_EPI, TIPO_DEVOLUCAO_DEFAULT, TIPO_VALIDACAO_DURABILIDADE, LOTE_ECONOMICO, "
    "ID_CLASSIFICACAO_FISCAL, CONTROLA_COTA_CONSUMO, HABILITA_FATURAMENTO, ID_TIPO_ITEM_EFD, "
    "ID_GENERO_ITEM, CODIGO_EX_IPI, CODIGO_LST, ALIQUOTA_ICMS_INTERNO, "
    "ID_CLASSIFICACAO_ITEM_NFE, DESTACA_IPI_BASE_CALCULO_ICMS";

// The product's columns besides its key, code, item and barcode.
const char* const ColunasProduto =
    "SEQUENCIAL_LINHA, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, ALIQUOTA_ICMS, "
    "ALIQUOTA_IPI, PESO_BRUTO, PESO_LIQUIDO, ESPECIE_VOLUME, MARCA, DESCRICAO, "
    "SEQUENCIAL_GRUPO_ICMS, TRIBUTA_IPI, DESCRICAO_FATURAMENTO, CODIGO_SITUACAO_TRIBUTARIA, "
    "TIPO, DESCRICAO_EXPORTACAO, SIF, CODIGO_GRUPO, QUANTIDADE_CAIXA, SITUACAO, "
    "USUARIO_APROVACAO, DIAS_VALIDADE, DIAS_INCUBACAO, CODIGO_ALMOXARIFADO, PRECO_VENDA, "
    "ALTERADO, CODIGO_UNIDADE_PESO, FORMA_EXPEDICAO, CUSTO_PRECO_VENDA, ID_TAMANHO, "
    "EMBALAGEM, VOLUME, ROMANEIO_COMPOSICAO, SUBSTITUICAO_PIS_COFINS, "
    "METODO_CONVERSAO_UNIDADE, ID_EMBALAGEM, ID_CLASSIFICACAO_FISCAL, SUBSTITUICAO_RETENCAO, "
    "VALOR_UNITARIO_RETENCAO, ALIQUOTA_RETENCAO, DESCONTA_DIFERENCA_ICMS, "
    "EMBALAGEM_INDIVIDUAL, EMBALAGEM_COLETIVA, REGISTRO_ROTULO, DESCRICAO_MINISTERIO, "
    "ALTERADO2, QUANTIDADE_EMBALAGEM, CONVERTE_CAIXA, DESCRICAO_CERTIFICADO, NBM, TIPO_FRETE, "
    "CREDITO_PRESUMIDO, COMESTIVEL, OBSERVACAO, TIPO_CLASSIFICACAO, QUANTIDADE_CAIXA_PALLET, "
    "DESCRICAO_ETIQUETA, SEXO, UTILIZA_PAGAMENTO_ICMS, ID_TIPO_CONSERVACAO, "
    "PERMITE_CARREGAR_PRODUCAO_DIA, REGISTRO_MINISTERIO, CODIGO_TIPO_EMBALAGEM, "
    "RENDIMENTO_PADRAO, ID_GRUPO, TARA_PRODUCAO, PRINCIPAL, QUANTIDADE_MINIMA_PECAS, "
    "QUANTIDADE_MAXIMA_PECAS, NATUREZA, DESTACA_IPI_BASE_CALCULO_ICMS, CODIGO_INAC, "
    "TEMPO_INCUBACAO, PERMITE_PESO_PADRAO, HAM, EMITIR_ETIQUETA, UNIDADE_MEDIDA_INDEA, "
    "CODIGO_EMBALAGEM_INDEA, ID_FICHA_TECNICA, ID_INSPECAO_FEDERAL, "
    "PERMITE_PEDIDO_SEM_LEITOR, MOVIMENTACAO_PRODUCAO, TIPO_UNIDADE_EXPEDICAO, "
    "PERMITE_QUARTEIO, PERMITE_CORTE_MENOR, PERMITE_TENDAL, TARA_CARRETILHA, TARA_GANCHEIRA, "
    "APURACAO_QUANTIDADE_EXPEDIDA, RENDIMENTO_COMPOSTO, FATOR_RASTREABILIDADE_DESOSSA, "
    "UTILIZA_GANCHEIRA, VALIDA_PRODUCAO_PESO_PADRAO, VARIACAO_PESO_PADRAO_MINIMO, "
    "VARIACAO_PESO_PADRAO_MAXIMO, PERCENTUAL_LIMITE_PESO, TIPO_PESO_PADRAO, CPE, "
    "QUARTO_TRASEIRO, LIMITE_PESO_MINIMO, LIMITE_PESO_MAXIMO, FORMA_EXPEDICAO_PADRAO, "
    "ENDERECAR_AUTOMATICAMENTE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, INGREDIENTES, "
    "EXIGE_ETIQUETA_INTERNA, CODIGO_IDENTIFICACAO, CODIGO_MARCA, CODIGO_FAMILIA, "
    "ID_TIPO_ITEM_EFD, UTILIZA_ATUALIZACAO_ETQ_RECP, TARA_BALANCIM, UTILIZA_PRE_PESAGEM, "
    "CALCULA_VALIDADE_SOBRE";

// A list copied from one owner to another: each row a new key drawn from the
// sequence in the statement itself (none for the warehouse settings, keyed
// by warehouse and item), the owner column replaced, the rest taken over.
struct ListaCopiada {
    // Schema-qualified table name, placed into the SQL text as it stands.
    const char* tabela;
    // Key column filled from the sequence; a null pointer makes insereCopia build the form without
    // a key.
    const char* chave;
    // Sequence quoted into nextval('...'); it is read only when chave is set.
    const char* sequencia;
    // Owner column: set to :NOVO on the copies and matched against :ORIGEM on the source rows.
    const char* dono;
    // Comma-separated columns copied unchanged, placed in both the INSERT list and the SELECT
    // list.
    const char* colunas;
};

// Every list here is owned by CODIGO_MATERIAL, so copiaItem binds the new and source item codes
// for each one.
const ListaCopiada ListasDoItem[] = {
    {"KORVA_MAT.UNIDADE_EQUIVALENTE", "ID_UNIDADE_EQUIVALENTE", "korva_mat.sq_unidade_equivalente",
     "CODIGO_MATERIAL", "CODIGO_UNIDADE_MEDIDA, FATOR_CONVERSAO, METODO_CONVERSAO_UNIDADE"},
    {"KORVA_MAT.ESTOQUE", nullptr, nullptr, "CODIGO_MATERIAL",
     "CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, ATIVO, CODIGO_UNIDADE_MEDIDA, "
     "ESTOQUE_MINIMO, ESTOQUE_MAXIMO, CODIGO_IDENTIFICACAO, XYZ"},
    {"KORVA_MAT.OBSERVACAO_MATERIAL", "ID_OBSERVACAO_MATERIAL", "korva_mat.sq_observacao_material",
     "CODIGO_MATERIAL", "DATA, USUARIO, OBSERVACAO"},
};

// In the order the product's lists are copied.
const ListaCopiada ListasDoProduto[] = {
    {"KORVA_VEN.COMPOSICAO", "SEQUENCIAL_COMPOSICAO", "korva_ven.sq_composicao",
     "SEQUENCIAL_PRODUTO",
     "SEQUENCIAL_COMPONENTE, QUANTIDADE, PERCENTUAL_PESO, CODIGO_ALMOXARIFADO, BAIXA_ESTOQUE, "
     "BONIFICADO, PERCENTUAL_FINANCEIRO"},
    {"KORVA_VEN.COMPOSICAO_RASTREABILIDADE", "ID_COMPOSICAO_RASTREABILIDADE",
     "korva_ven.sq_composicao_rastreabilidade", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO"},
    {"KORVA_VEN.GRUPO_PRODUTO", "ID_GRUPO_PRODUTO", "korva_ven.sq_grupo_produto",
     "SEQUENCIAL_PRODUTO", "PRODUTO_SUBSTITUIDO"},
    {"KORVA_VEN.PRODUTO_PCP", "ID_PRODUTO_PCP", "korva_ven.sq_produto_pcp", "SEQUENCIAL_PRODUTO",
     "ID_IDIOMA, DESCRICAO, DESCRICAO_MINISTERIO"},
    {"KORVA_VEN.COMPOSICAO_CERTIFICADO", "ID_COMPOSICAO_CERTIFICADO",
     "korva_ven.sq_composicao_certificado", "SEQUENCIAL_PRODUTO",
     "DESCRICAO, QUANTIDADE, PERCENTUAL"},
    {"KORVA_VEN.TABELA_NUTRICIONAL", "ID_TABELA_NUTRICIONAL", "korva_ven.sq_tabela_nutricional",
     "SEQUENCIAL_PRODUTO", "CODIGO, DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO"},
    {"KORVA_VEN.PRODUTO_SIMILAR_PALLET", "ID_PRODUTO_SIMILAR_PALLET",
     "korva_ven.sq_produto_similar_pallet", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO"},
    {"KORVA_VEN.COTA_VENDA_PRODUTO", "ID_COTA_VENDA_PRODUTO", "korva_ven.sq_cota_venda_produto",
     "SEQUENCIAL_PRODUTO", "ID_COTA_VENDA"},
};

// Builds an INSERT ... SELECT that copies every row of one owner to another. Because nextval sits
// in the SELECT, each copied row draws its own key. Example for OBSERVACAO_MATERIAL: INSERT INTO
// KORVA_MAT.OBSERVACAO_MATERIAL (ID_OBSERVACAO_MATERIAL, CODIGO_MATERIAL, DATA, USUARIO,
// OBSERVACAO) SELECT nextval('korva_mat.sq_observacao_material'), :NOVO, DATA, USUARIO, OBSERVACAO
// FROM ... WHERE CODIGO_MATERIAL = :ORIGEM. A source with no rows copies nothing.
QString insereCopia(const ListaCopiada& l) {
    const QString colunas = QString::fromLatin1(l.colunas);
    const QString tabela = QString::fromLatin1(l.tabela);
    const QString dono = QString::fromLatin1(l.dono);
    // Without a key the owner column comes first, and the rows are keyed by the columns that are
    // copied (warehouse and item for ESTOQUE).
    if (!l.chave)
        return QStringLiteral("INSERT /*PRG# 1731*/ INTO %1 (%2, %3)\n"
                              "SELECT :NOVO, %3\n  FROM %1\n WHERE %2 = :ORIGEM")
            .arg(tabela, dono, colunas);
    // %3 appears twice: the owner column is set to :NOVO in the insert list and tested against
    // :ORIGEM in the WHERE clause.
    return QStringLiteral("INSERT /*PRG# 1731*/ INTO %1 (%2, %3, %4)\n"
                          "SELECT nextval('%5'), :NOVO, %4\n  FROM %1\n WHERE %3 = :ORIGEM")
        .arg(tabela, QString::fromLatin1(l.chave), dono, colunas, QString::fromLatin1(l.sequencia));
}

// Binds each pair by parameter name, so each name must match a :NAME in the SQL. Returns execSQL's
// count, which the callers compare with 0 to detect a source that is gone.
qlonglong executaComando(db::Database& database, const QString& sql,
                         std::initializer_list<std::pair<const char*, QVariant>> valores) {
    db::Query q(&database);
    q.setSql(sql);
    for (const auto& [nome, valor] : valores)
        q.paramByName(QString::fromLatin1(nome)).setValue(valor);
    return q.execSQL();
}

// Returns the first value of the query's result; callers treat null as "no row".
QVariant leValor(db::Database& database, const char* sql,
                 std::initializer_list<std::pair<const char*, QVariant>> valores) {
    db::Consulta c(database, {QString::fromUtf8(sql)});
    for (const auto& [nome, valor] : valores)
        c.bind(QString::fromLatin1(nome), valor);
    return c.primeiroValor();
}

// Codes travel as exact whole numbers.
QVariant codigo(double valor) {
    // The fractional part is truncated, e.g. 502.0 becomes 502. The edits accept digits only, so
    // the values are whole numbers anyway.
    return QVariant(static_cast<qlonglong>(valor));
}

// DbError is tested before db::Error, so a database error shows its primary text. Any other
// exception shows what().
QString mensagemDoErro(const std::exception& e) {
    if (const auto* banco = dynamic_cast<const db::DbError*>(&e)) return banco->primary();
    if (const auto* erro = dynamic_cast<const db::Error*>(&e)) return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// vNomeTela sets both the mode and the title, so an empty name is refused with db::Error before
// any widget is built.
TF_Copiar_Materiais::TF_Copiar_Materiais(db::Database& database, const QString& vNomeTela,
                                         QWidget* parent)
    : TFilter5(parent), database_(database) {
    if (vNomeTela.isEmpty())
        throw db::Error(QStringLiteral("vNomeTela: Parâmetro deve ser informado."));
    setObjectName(QStringLiteral("F_Copiar_Materiais"));
    vChamou = vNomeTela;
    setWindowTitle(QStringLiteral("Copiar ") + vChamou);
    // Makes the first accepted source draw a new code from the sequence.
    geraNumero = true;

    // Each edit takes 0 to 18 digits, with no sign or decimal point. An empty edit converts to 0,
    // which the checks treat as "not given".
    const auto inteiro = [](QWidget* pai) {
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")),
                                               pai);
    };
    edt_CodigoOrigem = new QLineEdit(Corpo);
    edt_CodigoOrigem->setObjectName(QStringLiteral("edt_CodigoOrigem"));
    edt_CodigoOrigem->setValidator(inteiro(edt_CodigoOrigem));
    edt_CodigoOrigem->setMaximumWidth(110);
    b_CodigoOrigem = criaBotaoPesquisa(Corpo, "b_CodigoOrigem");
    txt_DescricaoOrigem = new QLabel(Corpo);
    txt_DescricaoOrigem->setObjectName(QStringLiteral("txt_DescricaoOrigem"));
    txt_DescricaoOrigem->setMinimumWidth(300);
    QFont negrito = txt_DescricaoOrigem->font();
    negrito.setBold(true);
    txt_DescricaoOrigem->setFont(negrito);
    edt_NovoCodigo = new QLineEdit(Corpo);
    edt_NovoCodigo->setObjectName(QStringLiteral("edt_NovoCodigo"));
    edt_NovoCodigo->setValidator(inteiro(edt_NovoCodigo));
    edt_NovoCodigo->setMaximumWidth(110);

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Código Origem"), Corpo), 0, 0);
    grade->addWidget(edt_CodigoOrigem, 0, 1);
    grade->addWidget(b_CodigoOrigem, 0, 2);
    grade->addWidget(txt_DescricaoOrigem, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Novo Código"), Corpo), 1, 0);
    grade->addWidget(edt_NovoCodigo, 1, 1);
    grade->setColumnStretch(3, 1);
    CorpoLayout->addLayout(grade);
    CorpoLayout->addStretch();

    // F3 and the focus-out handling for both edits are done in eventFilter.
    edt_CodigoOrigem->installEventFilter(this);
    edt_NovoCodigo->installEventFilter(this);
    aoClicar(b_CodigoOrigem, [this] { b_CodigoOrigemClick(); });
    // "&OK" copies and keeps the window open, instead of the base's closing.
    QObject::disconnect(SpeedButton2, &QAbstractButton::clicked, nullptr, nullptr);
    aoClicar(SpeedButton2, [this] { SpeedButton2Click(); });
    resize(560, 140);
}

// F3 with no modifiers on the source edit opens the search and is consumed. When either edit loses
// focus, its exit handler runs, unless saindo_ is set or the loss is caused by window activation
// or a popup. Both handlers can throw, so they run inside guard.
bool TF_Copiar_Materiais::eventFilter(QObject* alvo, QEvent* e) {
    if (e->type() == QEvent::KeyPress && alvo == edt_CodigoOrigem) {
        const auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->key() == Qt::Key_F3 && tecla->modifiers() == Qt::NoModifier) {
            guard([this] { b_CodigoOrigemClick(); });
            // Consuming the key keeps F3 from reaching the edit and the base filter.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && !saindo_) {
        // A box or the search dialog over the window is no exit.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            if (alvo == edt_CodigoOrigem) guard([this] { edt_CodigoOrigemExit(); });
            if (alvo == edt_NovoCodigo) guard([this] { edt_NovoCodigoExit(); });
        }
    }
    // Every event except a consumed F3 reaches the base filter, including focus-outs that were
    // already handled.
    return TFilter5::eventFilter(alvo, e);
}

// Example: "Material" gives M, "Serviço" gives S, and "Produto" or any other name gives P.
QString TF_Copiar_Materiais::letraDoModo() const {
    if (vChamou == u"Material") return QStringLiteral("M");
    if (vChamou == u"Serviço") return QStringLiteral("S");
    return QStringLiteral("P");
}

// Used in the message texts, where any name other than Material or Serviço reads as "Produto".
QString TF_Copiar_Materiais::palavraDoModo() const {
    if (vChamou == u"Material" || vChamou == u"Serviço") return vChamou;
    return QStringLiteral("Produto");
}

// Empty text converts to 0.0, which every caller treats as "no source".
double TF_Copiar_Materiais::codigoOrigem() const {
    return edt_CodigoOrigem->text().trimmed().toDouble();
}

// ---- the source ------------------------------------------------------------------

void TF_Copiar_Materiais::b_CodigoOrigemClick() {
    edt_CodigoOrigem->setFocus();
    // The mode letter is quoted into the search SQL. A null result (nothing chosen) leaves the
    // typed text as it was.
    const QVariant escolhido = abrePesquisa(BuscaPesquisa{
        .dialogo = DialogoPesquisa::Global5,
        .sql = QString::fromUtf8(SqlPesquisaOrigem).arg(db::quoteLiteral(letraDoModo())),
        .resultField = 1,
        .defaultField = 2,
        .style = pgWordSearch});
    if (!escolhido.isNull()) edt_CodigoOrigem->setText(escolhido.toString().trimmed());
    // Runs even when nothing was chosen, so the description and the proposed code stay in step
    // with the edit. It may throw SilentAbort.
    edt_CodigoOrigemExit();
}

// Returns an empty optional when no row matches.
std::optional<QString> TF_Copiar_Materiais::descricaoDaOrigem(double origem) {
    db::Consulta c(database_, {QString::fromUtf8(SqlDescricaoOrigem)});
    // The type is the window name's first letter: "Material" gives M, "Serviço" gives S, "Produto"
    // gives P.
    c.bind(QStringLiteral("TIPO_MATERIAL"), vChamou.left(1));
    c.bind(QStringLiteral("CODIGO_MATERIAL"), codigo(origem));
    c->open();
    if (c->isEmpty()) return {};
    return c->fieldByName(QStringLiteral("DESCRICAO")).asString();
}

// Each pass consumes a sequence value. Example: the sequence hands out 501, which was typed by
// hand earlier and already exists, so the next pass takes 502; that one is free and is returned.
double TF_Copiar_Materiais::proximoCodigoLivre() {
    // Codes typed by hand earlier may stand in the sequence's way.
    for (;;) {
        const double candidato =
            module::ProximoSequencial(database_, QStringLiteral("KORVA_MAT.SQ_CODIGO_MATERIAL"));
        if (leValor(database_, SqlMaterialExiste, {{"CODIGO_MATERIAL", codigo(candidato)}})
                .isNull())
            return candidato;
    }
}

// A source of 0 counts as found, with an empty description: the label clears and no message
// appears, but a new code can still be drawn.
void TF_Copiar_Materiais::edt_CodigoOrigemExit() {
    const double origem = codigoOrigem();
    const std::optional<QString> descricao =
        origem > 0 ? descricaoDaOrigem(origem) : std::optional<QString>(QString());
    txt_DescricaoOrigem->setText(descricao.value_or(QString()));
    // Setting saindo_ stops the refocus and the message box from running this handler again. The
    // earlier value is restored afterwards, then the edit is set to "0" and SilentAbort ends the
    // handling.
    if (!descricao) {
        const bool antes = std::exchange(saindo_, true);
        edt_CodigoOrigem->setFocus();
        mostraMensagem(palavraDoModo() + QStringLiteral(" não cadastrado."), TituloInformacao,
                       Icone::Informacao);
        saindo_ = antes;
        edt_CodigoOrigem->setText(QStringLiteral("0"));
        throw db::SilentAbort();
    }
    // A code is drawn only the first time or after a copy. A code the user typed (read by
    // edt_NovoCodigoExit, with geraNumero false) survives a change of source.
    if (vSQ_Material <= 0 || geraNumero) {
        vSQ_Material = proximoCodigoLivre();
        edt_NovoCodigo->setText(db::numberLiteral(vSQ_Material));
        geraNumero = false;
    }
}

void TF_Copiar_Materiais::edt_NovoCodigoExit() {
    // Empty text gives 0, which validaNovoCodigo rejects when OK is pressed.
    vSQ_Material = edt_NovoCodigo->text().trimmed().toDouble();
}

// ---- OK ------------------------------------------------------------------------------

void TF_Copiar_Materiais::validaOrigemInformada(double origem) {
    // Any positive code passes; 0 means the edit was empty or never filled.
    if (origem > 0) return;
    mostraMensagem(
        QStringLiteral("Operação não realizada!\nCadastro de origem deve ser informado."),
        QStringLiteral(".:: Adivertência ::."), Icone::Informacao);
    throw db::SilentAbort();
}

void TF_Copiar_Materiais::validaNovoCodigo() {
    // An empty new code would make an item 0.
    if (vSQ_Material <= 0) {
        edt_NovoCodigo->setFocus();
        mostraMensagem(QStringLiteral("Operação não realizada!\nNovo código deve ser informado."),
                       QStringLiteral(".:: Adivertência ::."), Icone::Informacao);
        throw db::SilentAbort();
    }
    // A code that is already taken raises db::Error carrying its text, rather than a box shown
    // here.
    if (!leValor(database_, SqlMaterialExiste, {{"CODIGO_MATERIAL", codigo(vSQ_Material)}})
             .isNull())
        throw db::Error(QStringLiteral("Código digitado já existe."));
}

void TF_Copiar_Materiais::validaOrigemConhecida(double origem) {
    // The sum from SqlOrigemConhecida: a code that is neither an item nor a product code counts 0
    // and is refused.
    if (leValor(database_, SqlOrigemConhecida, {{"CODIGO", codigo(origem)}}).toLongLong() > 0)
        return;
    mostraMensagem(QStringLiteral("O código de origem informado não é ") + palavraDoModo() +
                       QStringLiteral(" válido."),
                   TituloInformacao, Icone::Informacao);
    throw db::SilentAbort();
}

// In product mode the source is a product code. This finds its item, and shows a box then aborts
// silently when there is none.
double TF_Copiar_Materiais::itemDoProduto(double codigoProduto) {
    const QVariant item =
        leValor(database_, SqlItemDoProduto, {{"CODIGO_PRODUTO", codigo(codigoProduto)}});
    if (item.isNull()) {
        mostraMensagem(QStringLiteral("Material não localizado !"), TituloInformacao,
                       Icone::Informacao);
        throw db::SilentAbort();
    }
    return item.toDouble();
}

// The checks run in order before any write, and each one ends the click through SilentAbort or
// db::Error. Copy errors are shown in one error box naming the mode, then the click ends silently.
// The success box appears only after copia has returned.
void TF_Copiar_Materiais::SpeedButton2Click() {
    tiraFoco();
    const double origem = codigoOrigem();
    validaOrigemInformada(origem);
    validaNovoCodigo();
    validaOrigemConhecida(origem);
    // In M and S mode the source code is already the item's code; only P needs the lookup.
    const double itemOrigem = letraDoModo() == u"P" ? itemDoProduto(origem) : origem;

    QString sucesso;
    try {
        sucesso = copia(origem, itemOrigem);
    } catch (const db::SilentAbort&) {
        // Rethrown untouched so an abort that already showed its own box is not reported a second
        // time.
        throw;
    } catch (const std::exception& e) {
        mostraMensagem(QStringLiteral("Problemas ao Copiar ") + vChamou + QStringLiteral("\n") +
                           mensagemDoErro(e),
                       QStringLiteral(".:: Erro ::."), Icone::Erro);
        throw db::SilentAbort();
    }
    mostraMensagem(sucesso, TituloInformacao, Icone::Informacao);
}

// One transaction through the write path: after a lost link the copy runs
// again, or ends when its lost COMMIT had been kept, never copied twice.
QString TF_Copiar_Materiais::copia(double origem, double itemOrigem) {
    // The mode's line is added after the transaction, so the text is returned only for a copy that
    // went through.
    QString sucesso = QStringLiteral("Operação concluída com sucesso! \n");
    const bool produtoEscolhido = letraDoModo() == u"P";
    // The second lambda is left empty; all the writing and the announcement happen in the first.
    gravaEmTransacao(
        database_,
        [&] {
            if (produtoEscolhido) {
                // The layout check runs inside the transaction, before anything is written, so an
                // inactive layout copies nothing.
                validaLayoutDoProduto(origem);
                copiaItem(itemOrigem);
                // The product whose code was chosen is preferred. If the item has none,
                // produtoDeOrigem gives 0, copiaProduto finds no row and throws, and the item copy
                // is undone.
                copiaProduto(produtoDeOrigem(itemOrigem, codigo(origem)));
            } else {
                copiaItem(itemOrigem);
                // Binding a null code makes the first ORDER BY key NULL for every row, so the
                // principal product is picked, then the first one made. An item without products
                // is copied alone.
                if (const double produto = produtoDeOrigem(itemOrigem, QVariant()); produto > 0)
                    copiaProduto(produto);
            }
            // Announced before the commit: a refusal undoes the copy.
            anunciaNovoItem();
        },
        [] {});
    // The next exit from the source edit draws a fresh code; vSQ_Material keeps the used code
    // until then.
    geraNumero = true;
    ++copiasFeitas;
    sucesso += produtoEscolhido ? QStringLiteral("Novo Produto cadastrado.")
                                : QStringLiteral("Novo %1 cadastrado.").arg(vChamou);
    return sucesso;
}

// Passes when there is no row (no product, or no layout) or when ATIVO is nonzero. ATIVO 0 throws
// with the layout's id, which rolls back the copy.
void TF_Copiar_Materiais::validaLayoutDoProduto(double codigoProduto) {
    db::Consulta c(database_, {QString::fromUtf8(SqlLayoutDoProduto)});
    c.bind(QStringLiteral("CODIGO_PRODUTO"), codigo(codigoProduto));
    c->open();
    if (c->isEmpty() || c->field(1).asFloat() != 0) return;
    // Focus moves to the source edit only when it can take focus.
    if (edt_CodigoOrigem->isEnabled() && edt_CodigoOrigem->isVisible())
        edt_CodigoOrigem->setFocus();
    throw db::Error(QStringLiteral("ATENÇÃO: O Layout (") + c->field(0).asString() +
                    QStringLiteral(") parametrizado nos Parâmetros Materiais, encontra-se "
                                   "\"Inativo\", alterar o Layout no cadastro de Parâmetros! "));
}

// The item row is copied first, then its lists, then its default unit, all under vSQ_Material.
// Each step binds the same new and source codes.
void TF_Copiar_Materiais::copiaItem(double itemOrigem) {
    const QString colunas = QString::fromLatin1(ColunasMaterial);
    const QString item = QStringLiteral("INSERT /*PRG# 1731*/ INTO KORVA_MAT.MATERIAL "
                                        "(CODIGO_MATERIAL, %1)\n"
                                        "SELECT :NOVO, %1\n"
                                        "  FROM KORVA_MAT.MATERIAL\n"
                                        " WHERE CODIGO_MATERIAL = :ORIGEM")
                             .arg(colunas);
    // The source removed meanwhile: nothing would be copied.
    if (executaComando(database_, item,
                       {{"NOVO", codigo(vSQ_Material)}, {"ORIGEM", codigo(itemOrigem)}}) == 0)
        throw db::Error(QStringLiteral("Material não localizado !"));
    // The lists come after the item row and are taken in the order of ListasDoItem.
    for (const ListaCopiada& lista : ListasDoItem)
        executaComando(database_, insereCopia(lista),
                       {{"NOVO", codigo(vSQ_Material)}, {"ORIGEM", codigo(itemOrigem)}});
    // An item is saved only with a default purchase unit: the copy buys as
    // the source does by default (its other purchase units stay behind).
    executaComando(database_, QString::fromUtf8(SqlUnidadePadrao),
                   {{"NOVO", codigo(vSQ_Material)}, {"ORIGEM", codigo(itemOrigem)}});
}

// Returns 0 when the item has no product; a null codigoProduto drops the first ordering key.
double TF_Copiar_Materiais::produtoDeOrigem(double itemOrigem, const QVariant& codigoProduto) {
    db::Consulta c(database_, {QString::fromUtf8(SqlProdutoDeOrigem)});
    c.bind(QStringLiteral("CODIGO_MATERIAL"), codigo(itemOrigem));
    c.bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    const QVariant produto = c.primeiroValor();
    return produto.isNull() ? 0 : produto.toDouble();
}

void TF_Copiar_Materiais::copiaProduto(double produtoOrigem) {
    // The new product key is drawn inside the transaction, so a rolled-back copy still uses up one
    // value of KORVA_VEN.SQ_PRODUTO.
    const double novoProduto =
        module::ProximoSequencial(database_, QStringLiteral("KORVA_VEN.SQ_PRODUTO"));
    const QString colunas = QString::fromLatin1(ColunasProduto);
    const QString produto =
        QStringLiteral("INSERT /*PRG# 1731*/ INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, "
                       "CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_BARRA, %1)\n"
                       "SELECT :NOVO, :CODIGO_PRODUTO, :CODIGO_MATERIAL, :CODIGO_PRODUTO, %1\n"
                       "  FROM KORVA_VEN.PRODUTO\n"
                       " WHERE SEQUENCIAL_PRODUTO = :ORIGEM")
            .arg(colunas);
    // Both the product code and the barcode get the new item's code as text. Example: new item 502
    // gives CODIGO_PRODUTO '502' and CODIGO_BARRA '502'.
    const QString codigoTexto = db::numberLiteral(vSQ_Material);
    // No source row (product removed, or 0 passed in) throws, and the whole copy is rolled back.
    if (executaComando(database_, produto,
                       {{"NOVO", codigo(novoProduto)},
                        {"CODIGO_PRODUTO", codigoTexto},
                        {"CODIGO_MATERIAL", codigo(vSQ_Material)},
                        {"ORIGEM", codigo(produtoOrigem)}}) == 0)
        throw db::Error(QStringLiteral("Produto não localizado !"));
    // Each product list is copied from the source product's key to the new key, in the order of
    // ListasDoProduto.
    for (const ListaCopiada& lista : ListasDoProduto)
        executaComando(database_, insereCopia(lista),
                       {{"NOVO", codigo(novoProduto)}, {"ORIGEM", codigo(produtoOrigem)}});
}

void TF_Copiar_Materiais::anunciaNovoItem() {
    // The code text is captured by reference, so it must outlive the call, which it does because
    // the lambda runs inside DisparaWebhookQuando.
    const QString codigoTexto = db::numberLiteral(vSQ_Material);
    // The condition is false for services; products and materials pass true. Post_Produto sends an
    // insert ("I") with reply mode "N" and never throws, returning "OK" or the text of the
    // failure.
    integration::DisparaWebhookQuando(
        database_, QStringLiteral("Produtos"), vChamou != u"Serviço", PrefixoErroWebhook, [&] {
            return integration::TProdutos(database_).Post_Produto(codigoTexto, QStringLiteral("I"),
                                                                  QStringLiteral("N"));
        });
}

} // namespace korva::material
