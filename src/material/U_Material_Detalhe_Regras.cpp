// The item's products: their statements, the defaults of a new product, the
// rules before a product row is posted and the propagation after it. The
// product window edits this same dataset, so the rules reach its pages and
// fields only through the dataset's editor (pages named by their captions).
#include "U_Material.h"
#include "U_Material_Detalhe.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "framework/Editor.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <tuple>

namespace korva::material {

using namespace korva::ui;

namespace {

// Reads every product of the item bound to :CODIGO_MATERIAL, together with the descriptions of its
// coded references. Every join is LEFT, so a product with a null reference still appears, with
// nulls in the joined columns. DESCRICAO_PESO_EMBALAGEM is display text: the package weight with
// three decimals and the point turned into a comma, then the package description in parentheses.
// For example, weight 1.5 and description CX give '1,500 (CX)'. Rows come in SEQUENCIAL_PRODUTO
// order.
const char* const SqlProduto = R"(SELECT /*PRG# 1733*/ P.*,
       I.CODIGO_INSPECAO, I.DESCRICAO DESCRICAO_CERTIFICADO_INSPECAO,
       LE.DESCRICAO Descricao_Layout_Etq_Interna,
       CA.CODIGO_CAMARA, CA.DESCRICAO DESCRICAO_CAMARA,
       EA.DESCRICAO DESCRICAO_ENDERECO, EA.BUSCA CODIGO_ENDERECO,
       CS.DESCRICAO DESC_CATEGORIA_SIF,
       UPPER(SUBSTR(CF.DESCRICAO,1,255)) DESCRICAO_CLASSIFICACAO, CF.CODIGO_NCM,
       REPLACE(TO_CHAR(EM.PESO,'FM999999990.000'),'.',',') || ' (' || EM.DESCRICAO || ')'
           DESCRICAO_PESO_EMBALAGEM,
       FT.DESCRICAO DESCRICAO_FICHA_TECNICA, FT.CAMINHO_DOCUMENTO,
       GR.CODIGO_GRUPO CODIGO_GRUPO_RENDIMENTO, GR.DESCRICAO DESCRICAO_GRUPO_RENDIMENTO,
       TE.DESCRICAO DESCRICAO_TIPO_EMBALAGEM, EI.DESCRICAO DESCRICAO_INDEA
  FROM KORVA_VEN.V_PRODUTO P
  LEFT JOIN KORVA_PEC.INSPECAO_FEDERAL I ON I.ID_INSPECAO_FEDERAL = P.ID_INSPECAO_FEDERAL
  LEFT JOIN KORVA_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = P.ID_LAYOUT_ETQ_INTERNA
  LEFT JOIN KORVA_MAT.CAMARA CA ON CA.ID_CAMARA = P.ID_CAMARA
  LEFT JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN KORVA_VEN.V_CATEGORIA_SIF CS ON CS.ID_CATEGORIA_SIF = P.ID_CATEGORIA_SIF
  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN KORVA_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = P.ID_EMBALAGEM
  LEFT JOIN KORVA_PCP.FICHA_TECNICA FT ON FT.ID_FICHA_TECNICA = P.ID_FICHA_TECNICA
  LEFT JOIN KORVA_PCP.GRUPO GR ON GR.ID_GRUPO = P.ID_GRUPO
  LEFT JOIN KORVA_MAT.TIPO_EMBALAGEM TE ON TE.CODIGO_TIPO_EMBALAGEM = P.CODIGO_TIPO_EMBALAGEM
  LEFT JOIN KORVA_MAT.EMBALAGEM EI ON EI.CODIGO_EMBALAGEM = P.CODIGO_EMBALAGEM_INDEA
 WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL
 ORDER BY P.SEQUENCIAL_PRODUTO)";

// The columns a product row writes, in the order of its statements.
const char* const ColunasProduto[] = {"SEQUENCIAL_PRODUTO",
                                      "CODIGO_PRODUTO",
                                      "SEQUENCIAL_LINHA",
                                      "CLASSIFICACAO_FISCAL",
                                      "CODIGO_UNIDADE_MEDIDA",
                                      "ALIQUOTA_ICMS",
                                      "PESO_BRUTO",
                                      "PESO_LIQUIDO",
                                      "ESPECIE_VOLUME",
                                      "MARCA",
                                      "DESCRICAO",
                                      "SEQUENCIAL_GRUPO_ICMS",
                                      "DESCRICAO_FATURAMENTO",
                                      "CODIGO_SITUACAO_TRIBUTARIA",
                                      "TIPO",
                                      "DESCRICAO_EXPORTACAO",
                                      "SIF",
                                      "QUANTIDADE_CAIXA",
                                      "QUANTIDADE_CAIXA_PALLET",
                                      "SITUACAO",
                                      "USUARIO_APROVACAO",
                                      "DIAS_VALIDADE",
                                      "DIAS_INCUBACAO",
                                      "CODIGO_ALMOXARIFADO",
                                      "CODIGO_MATERIAL",
                                      "CODIGO_UNIDADE_PESO",
                                      "ROMANEIO_COMPOSICAO",
                                      "ID_TAMANHO",
                                      "EMBALAGEM",
                                      "VOLUME",
                                      "CODIGO_BARRA",
                                      "PADRAO_CODIGO_BARRA",
                                      "SUBSTITUICAO_PIS_COFINS",
                                      "METODO_CONVERSAO_UNIDADE",
                                      "ID_EMBALAGEM",
                                      "ID_CLASSIFICACAO_FISCAL",
                                      "SUBSTITUICAO_RETENCAO",
                                      "VALOR_UNITARIO_RETENCAO",
                                      "ALIQUOTA_RETENCAO",
                                      "DESCONTA_DIFERENCA_ICMS",
                                      "EMBALAGEM_INDIVIDUAL",
                                      "EMBALAGEM_COLETIVA",
                                      "REGISTRO_ROTULO",
                                      "DESCRICAO_MINISTERIO",
                                      "CONVERTE_CAIXA",
                                      "QUANTIDADE_EMBALAGEM",
                                      "TEMPO_INCUBACAO",
                                      "DESCRICAO_CERTIFICADO",
                                      "NBM",
                                      "TIPO_FRETE",
                                      "COMESTIVEL",
                                      "CREDITO_PRESUMIDO",
                                      "OBSERVACAO",
                                      "TIPO_CLASSIFICACAO",
                                      "DESCRICAO_ETIQUETA",
                                      "UTILIZA_PAGAMENTO_ICMS",
                                      "ID_TIPO_CONSERVACAO",
                                      "SEXO",
                                      "PERMITE_CARREGAR_PRODUCAO_DIA",
                                      "REGISTRO_MINISTERIO",
                                      "CODIGO_TIPO_EMBALAGEM",
                                      "ID_GRUPO",
                                      "TARA_PRODUCAO",
                                      "PRINCIPAL",
                                      "QUANTIDADE_MINIMA_PECAS",
                                      "QUANTIDADE_MAXIMA_PECAS",
                                      "NATUREZA",
                                      "CODIGO_INAC",
                                      "RENDIMENTO_PADRAO",
                                      "PERMITE_PESO_PADRAO",
                                      "HAM",
                                      "EMITIR_ETIQUETA",
                                      "UNIDADE_MEDIDA_INDEA",
                                      "CODIGO_EMBALAGEM_INDEA",
                                      "ID_FICHA_TECNICA",
                                      "ID_INSPECAO_FEDERAL",
                                      "DESTACA_IPI_BASE_CALCULO_ICMS",
                                      "PERMITE_PEDIDO_SEM_LEITOR",
                                      "MOVIMENTACAO_PRODUCAO",
                                      "TIPO_UNIDADE_EXPEDICAO",
                                      "TARA_CARRETILHA",
                                      "TARA_GANCHEIRA",
                                      "APURACAO_QUANTIDADE_EXPEDIDA",
                                      "RENDIMENTO_COMPOSTO",
                                      "FATOR_RASTREABILIDADE_DESOSSA",
                                      "UTILIZA_GANCHEIRA",
                                      "VALIDA_PRODUCAO_PESO_PADRAO",
                                      "VARIACAO_PESO_PADRAO_MINIMO",
                                      "VARIACAO_PESO_PADRAO_MAXIMO",
                                      "PERCENTUAL_LIMITE_PESO",
                                      "TIPO_PESO_PADRAO",
                                      "CPE",
                                      "LIMITE_PESO_MINIMO",
                                      "LIMITE_PESO_MAXIMO",
                                      "PERTENCE_VARIAS_FAMILIAS",
                                      "FORMA_EXPEDICAO_PADRAO",
                                      "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
                                      "MULTIPLAS_ETQ_EXPEDICAO",
                                      "IMPRIMIR_ETIQUETA_PRODUCAO",
                                      "EPDV_QUANTIDADE_SECUNDARIA",
                                      "ID_LAYOUT_ETQ_INTERNA",
                                      "FORMA_MOVIMENTACAO",
                                      "TIPO_PECA",
                                      "INF_PESO_BRUTO_FECHA_ROMANEIO",
                                      "ENDERECAR_AUTOMATICAMENTE",
                                      "ID_CAMARA",
                                      "ID_ENDERECO_ALMOXARIFADO",
                                      "TARA_VARA",
                                      "VALIDAR_LIMITE_PESO",
                                      "TIPO_LIMITE_PESO",
                                      "PESO_EXPED_MINIMO",
                                      "PESO_EXPED_MAXIMO",
                                      "UTILIZA_RECIPIENTE_INDUSTRIAL",
                                      "INGREDIENTES",
                                      "EXIGE_ETIQUETA_INTERNA",
                                      "CODIGO_GRUPO",
                                      "TIPO_LINHA",
                                      "ID_CATEGORIA_SIF",
                                      "UTILIZA_ATUALIZACAO_ETQ_RECP",
                                      "TARA_BALANCIM",
                                      "UTILIZA_PRE_PESAGEM",
                                      "CALCULA_VALIDADE_SOBRE",
                                      "UTILIZA_ETQ_PESO_PREFIXO2"};

// Gives the SQL value text for one column of the insert and update statements. DESCRICAO takes the
// :DESCRICAO_PRODUTO parameter, so the product description the user edits is what gets stored.
// SITUACAO and USUARIO_APROVACAO are written as a literal 0 whatever the row holds. The three
// numeric columns fall back to 0 when their parameter is null, e.g. 'COALESCE(:ALIQUOTA_ICMS,0)'.
// Any other column is bound to its own parameter, e.g. ':MARCA'.
QString valorProduto(const QString& coluna) {
    if (coluna == u"DESCRICAO") return QStringLiteral(":DESCRICAO_PRODUTO");
    if (coluna == u"SITUACAO" || coluna == u"USUARIO_APROVACAO") return QStringLiteral("0");
    if (coluna == u"ALIQUOTA_ICMS" || coluna == u"DIAS_VALIDADE" || coluna == u"DIAS_INCUBACAO")
        return QStringLiteral("COALESCE(:%1,0)").arg(coluna);
    return u':' + coluna;
}

// The product window's pages, by caption.
const QString PaginaGeral = QStringLiteral("Geral");
const QString PaginaFiscal = QStringLiteral("Fiscal");
const QString PaginaExpedicao = QStringLiteral("Expedição");
const QString PaginaComplementares = QStringLiteral("Informações Complementares");
const QString PaginaProducao = QStringLiteral("Produção");
const QString PaginaIdiomas = QStringLiteral("Idiomas");
const QString PaginaGtin = QStringLiteral("GTIN");
// Title used by every box raised through caixa.
const QString Advertencia = QStringLiteral(".:: Advertência ::.");

// Wraps fieldByName for the plain C-string column names used throughout this file.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// A field counts as empty when it is null or only whitespace: '  ' is empty, but '0' is not. The
// species check uses asString().isEmpty() instead, so there a single space passes.
bool vazio(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// A rule's refusal: its box, the product window (while it shows) on the
// pages and field named, and the post stops.
[[noreturn]] void recusa(db::Query& q, const QString& texto, Icone icone, const QString& titulo,
                         const QStringList& paginas = {}, const QString& foco = {}) {
    // The box is shown before anything else, so the message appears whether or not the product
    // window is open. An empty title falls back to the default title of the icon.
    mostraMensagem(texto, titulo.isEmpty() ? tituloDoTipo(icone) : titulo, icone);
    EditorDeRegistro& editor = editorDe(q);
    // Pages are selected in the order given and the field is focused last, so the focus goes to a
    // field on the page just brought forward. With the editor hidden, only the box is shown.
    if (editor.estaVisivel()) {
        for (const QString& p : paginas)
            editor.selecionaPagina(p);
        if (!foco.isEmpty()) editor.focaCampo(foco);
    }
    // Throwing ends the beforePost hook at once. No later rule runs, and the post fails with
    // SilentAbort. Values already set on the row by earlier rules stay in place.
    throw db::SilentAbort();
}

[[noreturn]] void caixa(db::Query& q, const QString& texto, const QStringList& paginas = {},
                        const QString& foco = {}) {
    // The common refusal: a warning icon under the Advertência title.
    recusa(q, texto, Icone::Aviso, Advertencia, paginas, foco);
}

// Runs a one-off statement built from lines, binds each named parameter and returns the first
// column of the first row. The callers here treat a null result as 'no row'.
QVariant primeiro(db::Database& db, const QStringList& sql,
                  const QList<std::pair<QString, QVariant>>& parametros) {
    db::Consulta c(db, sql);
    for (const auto& [nome, valor] : parametros)
        c.bind(nome, valor);
    return c.primeiroValor();
}

} // namespace

// ---- statements -----------------------------------------------------------------------

void TF_Material_Detalhe::montaProduto(db::Database& database) {
    // The product query is created on the item's database and parented to this window.
    Q_Produto = new db::Query(&database, this);
    Q_Produto->setObjectName(QStringLiteral("Q_Produto"));
    Q_Produto->setSql(QString::fromUtf8(SqlProduto));
    Q_Produto->pageSize = 0;
    // One pass over ColunasProduto builds the insert column list, its value list and the update
    // assignments, so all three keep the same column order.
    QStringList colunas, valores, atribuicoes;
    for (const char* c : ColunasProduto) {
        const QString coluna = QString::fromLatin1(c);
        colunas << coluna;
        valores << valorProduto(coluna);
        // DESCRICAO is left out of the update, so an existing product keeps its stored
        // description. SITUACAO and USUARIO_APROVACAO go to 0 on insert and on every update alike.
        if (coluna != u"DESCRICAO")
            atribuicoes << QStringLiteral("  %1 = %2").arg(coluna, valorProduto(coluna));
    }
    // Statements are kept as lists of lines. The insert reads 'insert into …', then '
    // (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, …)', then 'values', then '  (:SEQUENCIAL_PRODUTO,
    // :CODIGO_PRODUTO, …)'.
    upd_Produto_.insertSql = {QStringLiteral("insert into /*PRG# 1733*/ KORVA_VEN.PRODUTO"),
                              QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + u')',
                              QStringLiteral("values"),
                              QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + u')'};
    // Update and delete find the row through the OLD_ value of the key, so the row is matched by
    // the key it was read with.
    upd_Produto_.modifySql = {QStringLiteral("update /*PRG# 1733*/ KORVA_VEN.PRODUTO"),
                              QStringLiteral("set"), atribuicoes.join(QStringLiteral(",\n")),
                              QStringLiteral("where"),
                              QStringLiteral("  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO")};
    upd_Produto_.deleteSql = {QStringLiteral("delete /*PRG# 1733*/ from KORVA_VEN.PRODUTO"),
                              QStringLiteral("where"),
                              QStringLiteral("  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO")};
    // Hooks are attached after the update object: display formats on each open, defaults after an
    // insert starts, the rules before a post and the propagation after it.
    Q_Produto->updateObject = &upd_Produto_;
    Q_Produto->afterOpen = [](db::Query& q) { formataProduto(q); };
    Q_Produto->afterInsert = [this](db::Query& q) { Q_ProdutoAfterInsert(q); };
    Q_Produto->beforePost = [this](db::Query& q) { Q_ProdutoBeforePost(q); };
    Q_Produto->afterPost = [this](db::Query& q) { Q_ProdutoAfterPost(q); };

    // A single UPDATE is reused for every other product of the item. Each column is bound to a
    // parameter of the same name, which propagaProdutoPrincipal fills from the posted row.
    Q_AlteraProdutos = new db::Query(&database, this);
    Q_AlteraProdutos->setObjectName(QStringLiteral("Q_AlteraProdutos"));
    QStringList altera{QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_VEN.PRODUTO SET")};
    QStringList colunasAltera;
    for (const char* c :
         {"ALIQUOTA_IPI", "PESO_BRUTO", "PESO_LIQUIDO", "ESPECIE_VOLUME", "SEQUENCIAL_GRUPO_ICMS",
          "ROMANEIO_COMPOSICAO", "SUBSTITUICAO_RETENCAO", "VALOR_UNITARIO_RETENCAO",
          "ALIQUOTA_RETENCAO", "VOLUME", "TRIBUTA_IPI", "DESTACA_IPI_BASE_CALCULO_ICMS",
          "SUBSTITUICAO_PIS_COFINS", "DESCONTA_DIFERENCA_ICMS", "PERCENTUAL_LIMITE_PESO",
          "ID_CLASSIFICACAO_FISCAL"})
        colunasAltera << QStringLiteral("  %1 = :%1").arg(QString::fromLatin1(c));
    // The assignments are joined one per line, and the key condition comes last, e.g. '
    // ID_CLASSIFICACAO_FISCAL = :ID_CLASSIFICACAO_FISCAL' followed by ' WHERE SEQUENCIAL_PRODUTO =
    // :SEQUENCIAL_PRODUTO'.
    altera << colunasAltera.join(QStringLiteral(",\n"))
           << QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
    Q_AlteraProdutos->sql() = altera;
}

// Sets display formats only on columns the result actually has. findField gives null for a missing
// one, and that column is skipped, so the lists may name columns the select does not return.
void TF_Material_Detalhe::formataProduto(db::Query& q) {
    auto formato = [&q](const char* nome, const char* f) {
        if (db::Field* c = q.findField(QString::fromLatin1(nome)))
            c->displayFormat = QString::fromLatin1(f);
    };
    for (const char* c : {"PESO_BRUTO", "PESO_LIQUIDO"})
        formato(c, "#0.000");
    for (const char* c : {"ALIQUOTA_ICMS", "ALIQUOTA_IPI", "CREDITO_PRESUMIDO"})
        formato(c, "##0.00");
    for (const char* c : {"VOLUME", "PERCENTUAL_LIMITE_PESO"})
        formato(c, ",0.00");
    for (const char* c :
         {"EMBALAGEM_INDIVIDUAL", "EMBALAGEM_COLETIVA", "TARA_GANCHEIRA", "TARA_CARRETILHA",
          "TARA_VARA", "TARA_BALANCIM", "TARA_PRODUCAO", "RENDIMENTO_PADRAO", "LIMITE_PESO_MINIMO",
          "LIMITE_PESO_MAXIMO", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"})
        formato(c, ",0.000");
}

// ---- a new product --------------------------------------------------------------------

void TF_Material_Detalhe::Q_ProdutoAfterInsert(db::Query& q) {
    // Fills a new product row from the item's current row plus fixed defaults. It runs when the
    // insert starts, before the post, so every value can still be edited; the rules in
    // Q_ProdutoBeforePost then check and partly overwrite them.
    db::Query& m = *lista_.Q_Material;
    db::Database& database = *m.database();
    auto de = [&m](const char* c) { return m.fieldByName(QString::fromLatin1(c)).value(); };
    auto poe = [&q](const char* c, const QVariant& v) { campo(q, c).setValue(v); };
    // The key is taken here, from the KORVA_VEN.SQ_PRODUTO sequence through ProximoSequencial. It
    // is the value that the update and delete statements and the child-table counts later find the
    // row by.
    poe("sequencial_produto",
        module::ProximoSequencial(database, QStringLiteral("KORVA_VEN.SQ_PRODUTO")));
    for (const char* c : {"tributa_ipi", "aliquota_ipi"})
        poe(c, 0);
    poe("quantidade_caixa", 1);
    // The product code starts as the item code in text form. For a billing item, rule 3 may move
    // it to the next free number at post.
    poe("codigo_produto", m.fieldByName(QStringLiteral("CODIGO_MATERIAL")).asString());
    poe("descricao_produto", de("NOME"));
    poe("descricao", de("NOME"));
    poe("codigo_material", de("CODIGO_MATERIAL"));
    poe("codigo_almoxarifado", de("CODIGO_ALMOXARIFADO"));
    // The product type comes from the item's family. With no family row, primeiro gives null and
    // TIPO stays null.
    poe("tipo",
        primeiro(database,
                 {QStringLiteral("SELECT /*PRG# 1733*/ TIPO_PRODUTO FROM KORVA_MAT.FAMILIA"),
                  QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA")},
                 {{QStringLiteral("CODIGO_FAMILIA"), de("CODIGO_FAMILIA")}}));
    poe("classificacao_fiscal", de("CLASSIFICACAO_FISCAL"));
    poe("codigo_unidade_medida", de("CODIGO_UNIDADE_MEDIDA"));
    for (const char* c :
         {"substituicao_pis_cofins", "substituicao_retencao", "volume", "romaneio_composicao"})
        poe(c, 0);
    poe("converte_caixa", QStringLiteral("A"));
    // The billing description is copied from the item name only while it is still null, so a value
    // already present on the new row is kept.
    if (campo(q, "descricao_faturamento").isNull()) poe("descricao_faturamento", de("NOME"));
    poe("metodo_conversao_unidade", QStringLiteral("E"));
    // The line code comes from the family's line through a join. A family with no line leaves
    // CODIGO_LINHA null. SEQUENCIAL_LINHA is never set here, so the post then stops at the line
    // check unless a line code is typed.
    poe("codigo_linha",
        primeiro(
            database,
            {QStringLiteral("SELECT /*PRG# 1733*/ L.Codigo_Linha"),
             QStringLiteral("  FROM KORVA_MAT.FAMILIA F"),
             QStringLiteral("  JOIN KORVA_VEN.LINHA L ON L.Sequencial_Linha = F.Sequencial_Linha"),
             QStringLiteral(" WHERE F.CODIGO_FAMILIA = :CODIGO_FAMILIA")},
            {{QStringLiteral("CODIGO_FAMILIA"), de("CODIGO_FAMILIA")}}));
    // Weights start as the item's weights. The post also puts the item's weight back into any
    // weight left at 0.
    poe("peso_bruto", de("PESO_BRUTO"));
    poe("peso_liquido", de("PESO_LIQUIDO"));
    for (const char* c : {"desconta_diferenca_icms", "credito_presumido", "comestivel",
                          "embalagem_individual", "embalagem_coletiva"})
        poe(c, 0);
    poe("tipo_frete", QStringLiteral("C"));
    poe("tipo_classificacao", QStringLiteral("CSO"));
    for (const char* c :
         {"utiliza_pagamento_icms", "PERMITE_CARREGAR_PRODUCAO_DIA", "TARA_PRODUCAO"})
        poe(c, 0);
    poe("PRINCIPAL", 1);
    poe("natureza", QStringLiteral("P"));
    poe("quantidade_minima_pecas", 1);
    poe("quantidade_maxima_pecas", 99);
    for (const char* c : {"RENDIMENTO_PADRAO", "PERMITE_PESO_PADRAO", "EMITIR_ETIQUETA"})
        poe(c, 0);
    poe("SEXO", QStringLiteral("S"));
    poe("PERMITE_PEDIDO_SEM_LEITOR", 1);
    poe("TIPO_UNIDADE_EXPEDICAO", QStringLiteral("U"));
    for (const char* c :
         {"TARA_GANCHEIRA", "TARA_CARRETILHA", "APURACAO_QUANTIDADE_EXPEDIDA",
          "RENDIMENTO_COMPOSTO", "FATOR_RASTREABILIDADE_DESOSSA", "UTILIZA_GANCHEIRA",
          "VALIDA_PRODUCAO_PESO_PADRAO", "VARIACAO_PESO_PADRAO_MINIMO",
          "VARIACAO_PESO_PADRAO_MAXIMO", "PERCENTUAL_LIMITE_PESO"})
        poe(c, 0);
    poe("TIPO_PESO_PADRAO", QStringLiteral("A"));
    poe("DESTACA_IPI_BASE_CALCULO_ICMS", de("DESTACA_IPI_BASE_CALCULO_ICMS"));
    poe("CODIGO_BARRA", de("CODIGO_BARRA"));
    poe("PADRAO_CODIGO_BARRA", de("PADRAO_CODIGO_BARRA"));
    poe("CODIGO_GRUPO", de("CODIGO_GRUPO"));
    poe("PERTENCE_VARIAS_FAMILIAS", 0);
    poe("FORMA_EXPEDICAO_PADRAO", QStringLiteral("L"));
    for (const char* c : {"EXIGE_EXPEDIR_TODAS_ETIQUETAS", "MULTIPLAS_ETQ_EXPEDICAO"})
        poe(c, 0);
    for (const char* c : {"IMPRIMIR_ETIQUETA_PRODUCAO", "EPDV_QUANTIDADE_SECUNDARIA"})
        poe(c, 1);
    poe("FORMA_MOVIMENTACAO", QStringLiteral("C"));
    for (const char* c : {"ENDERECAR_AUTOMATICAMENTE", "TARA_VARA", "VALIDAR_LIMITE_PESO"})
        poe(c, 0);
    poe("TIPO_LIMITE_PESO", QStringLiteral("L"));
    for (const char* c : {"UTILIZA_RECIPIENTE_INDUSTRIAL", "EXIGE_ETIQUETA_INTERNA"})
        poe(c, 0);
    poe("TIPO_LINHA", 1);
    poe("UTILIZA_ATUALIZACAO_ETQ_RECP", 0);
    poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
    for (const char* c : {"UTILIZA_PRE_PESAGEM", "UTILIZA_ETQ_PESO_PREFIXO2"})
        poe(c, 0);
    poe("CALCULA_VALIDADE_SOBRE", QStringLiteral("E"));
}

// ---- before a product row is posted ---------------------------------------------------

// The warehouse of the first active label of the product in stock, or null.
QVariant TF_Material_Detalhe::almoxarifadoComEtiquetaAtiva(const QVariant& sequencialProduto) {
    return primeiro(*Q_Produto->database(),
                    {QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_ALMOXARIFADO"),
                     QStringLiteral("  FROM KORVA.V_POSICAO_ETIQUETA"),
                     QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
                     QStringLiteral("   AND CANCELADO = 0 AND EXPEDIDO = 0"),
                     QStringLiteral("   AND (TIPO = 'E' OR (TIPO = 'G' AND LIBERADO_ENTRADA = 1 "
                                    "AND LIBERADO_SAIDA = 0))"),
                     QStringLiteral(" ORDER BY ID_ETIQUETA"), QStringLiteral(" LIMIT 1")},
                    {{QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto}});
}

// Runs the product rules in a fixed order before each post. Each refusal throws, so the first
// failing rule stops the post. Fields set by earlier steps, such as looked-up ids or a bumped
// code, stay on the row for the next attempt. `tipo` is the item's type and chooses between the
// product-item rules and the generic ones.
void TF_Material_Detalhe::Q_ProdutoBeforePost(db::Query& q) {
    db::Query& m = *lista_.Q_Material;
    db::Database& database = *q.database();
    // `novo` is read from the dataset state before any field is set. It selects the insert-only
    // steps: code bumping, composition, the weight order check and the child-table flag handling.
    const bool novo = q.state() == db::DataSetState::Insert;
    const QString tipo = tipoMaterial();
    auto material = [&m](const char* c) { return m.fieldByName(QString::fromLatin1(c)).value(); };

    // 1. Nulls and zero weights.
    if (campo(q, "UTILIZA_ATUALIZACAO_ETQ_RECP").isNull())
        campo(q, "UTILIZA_ATUALIZACAO_ETQ_RECP").setValue(0);
    // A zero weight is replaced with the item's weight before the positive-weight check of step
    // 13. For example, a product with PESO_BRUTO 0 and an item with 2.5 posts 2.5; if the item's
    // weight is also 0, step 13 still refuses.
    if (campo(q, "peso_bruto").asFloat() == 0)
        campo(q, "peso_bruto").setValue(material("PESO_BRUTO"));
    if (campo(q, "peso_liquido").asFloat() == 0)
        campo(q, "peso_liquido").setValue(material("PESO_LIQUIDO"));
    // Cleared on every post, so it only ever holds a value while the label refusal text is being
    // built.
    cod_almoxarifado = 0;

    // 2.
    if (vazio(campo(q, "codigo_produto")))
        caixa(q, QStringLiteral("É obrigatório informar o Código do Produto!"), {},
              QStringLiteral("CODIGO_PRODUTO"));

    // 3. A billing item's new product takes the next free code.
    if (novo && m.fieldByName(QStringLiteral("HABILITA_FATURAMENTO")).asInteger() == 1)
        proximoCodigoLivre(q);

    // 4 to 8: values read from the item and the code tables.
    campo(q, "marca").setValue(material("DESCRICAO_MARCA"));
    // The line sequence is looked up from the typed line code. A code that matches nothing leaves
    // the previous SEQUENCIAL_LINHA on the row, so the line check at step 15 passes on an old line
    // and fails only when there was none.
    const QVariant linha =
        primeiro(database,
                 {QStringLiteral("SELECT /*PRG# 1733*/ sequencial_linha FROM KORVA_VEN.LINHA"),
                  QStringLiteral(" WHERE Codigo_Linha = :CODIGO_LINHA")},
                 {{QStringLiteral("CODIGO_LINHA"), campo(q, "CODIGO_LINHA").value()}});
    if (!linha.isNull()) campo(q, "SEQUENCIAL_LINHA").setValue(linha);
    // The ICMS group code must parse as an integer to be looked up. Text such as 'A1', a blank
    // code, or a number with no matching row all set SEQUENCIAL_GRUPO_ICMS to null, which step 12
    // refuses.
    bool inteiro = false;
    const qlonglong grupoIcms =
        campo(q, "CODIGO_GRUPO_ICMS").asString().trimmed().toLongLong(&inteiro);
    campo(q, "SEQUENCIAL_GRUPO_ICMS")
        .setValue(inteiro ? primeiro(database,
                                     {QStringLiteral("SELECT /*PRG# 1733*/ sequencial_grupo_icms "
                                                     "FROM KORVA_VEN.GRUPO_ICMS"),
                                      QStringLiteral(" WHERE Codigo_Grupo_Icms = :CODIGO")},
                                     {{QStringLiteral("CODIGO"), grupoIcms}})
                          : QVariant());
    // The size id is overwritten on every post. A blank or unknown size code gives null.
    campo(q, "id_tamanho")
        .setValue(
            primeiro(database,
                     {QStringLiteral("SELECT /*PRG# 1733*/ id_tamanho FROM KORVA_VEN.TAMANHO"),
                      QStringLiteral(" WHERE codigo_tamanho = :codigo_tamanho")},
                     {{QStringLiteral("codigo_tamanho"), campo(q, "codigo_tamanho").value()}}));
    // Without retention substitution, the retention value and rate are zeroed, so values left from
    // an earlier setting are not written.
    if (campo(q, "SUBSTITUICAO_RETENCAO").asInteger() == 0) {
        campo(q, "VALOR_UNITARIO_RETENCAO").setValue(0);
        campo(q, "ALIQUOTA_RETENCAO").setValue(0);
    }

    // 9. The technical sheet must be a finished product's.
    if (!vazio(campo(q, "codigo_ficha_tecnica"))) {
        // Type and id are read in one query. An unknown code or a type other than 'P' refuses as
        // an error, and only an accepted sheet sets ID_FICHA_TECNICA. A blank sheet code skips the
        // block and leaves ID_FICHA_TECNICA as it was.
        db::Consulta ficha(database, {QStringLiteral("SELECT /*PRG# 1733*/ tipo, id_ficha_tecnica"),
                                      QStringLiteral("  FROM KORVA_PCP.FICHA_TECNICA"),
                                      QStringLiteral(" WHERE codigo_ficha_tecnica = :codigo")});
        ficha.bind(QStringLiteral("codigo"), campo(q, "codigo_ficha_tecnica").value());
        ficha->open();
        if (ficha->isEmpty())
            recusa(q, QStringLiteral("Ficha técnica inexistente !"), Icone::Erro, {});
        if (ficha->field(0).asString() != u"P")
            recusa(q, QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !"),
                   Icone::Erro, {});
        campo(q, "ID_FICHA_TECNICA").setValue(ficha->field(1).value());
    }

    // 10. Fiscal classification: a product item's own, the item's otherwise.
    QVariant codigoClassificacao;
    // For item type 'P', the product's own classification code is required, and a refusal opens
    // Geral then Fiscal. For any other type, the product's barcode, barcode pattern and IPI flag
    // are overwritten from the item on every post, and the item's classification code is used.
    if (tipo == u"P") {
        if (vazio(campo(q, "CODIGO_CLASSIFICACAO_FISCAL")))
            recusa(q,
                   QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. "
                                  "Por favor verifique!"),
                   Icone::Erro, {}, {PaginaGeral, PaginaFiscal},
                   QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"));
        codigoClassificacao = campo(q, "CODIGO_CLASSIFICACAO_FISCAL").value();
    } else {
        campo(q, "CODIGO_BARRA").setValue(material("CODIGO_BARRA"));
        campo(q, "PADRAO_CODIGO_BARRA").setValue(material("PADRAO_CODIGO_BARRA"));
        campo(q, "DESTACA_IPI_BASE_CALCULO_ICMS")
            .setValue(material("DESTACA_IPI_BASE_CALCULO_ICMS"));
        if (vazio(m.fieldByName(QStringLiteral("codigo_classificacao_fiscal"))))
            caixa(q, QStringLiteral("É obrigatório informar o campo \"Classificação Fiscal\" na "
                                    "aba \"Geral\"!"));
        codigoClassificacao = material("codigo_classificacao_fiscal");
    }
    // A match sets the id and copies the NCM code into classificacao_fiscal. A code with no match
    // clears the id but leaves classificacao_fiscal as it was.
    db::Consulta classificacao(database,
                               {QStringLiteral("SELECT /*PRG# 1733*/ id_classificacao_fiscal, "
                                               "codigo_ncm"),
                                QStringLiteral("  FROM KORVA_FIS.CLASSIFICACAO_FISCAL"),
                                QStringLiteral(" WHERE codigo_classificacao = :codigo")});
    classificacao.bind(QStringLiteral("codigo"), codigoClassificacao);
    classificacao->open();
    if (classificacao->isEmpty()) {
        campo(q, "id_classificacao_fiscal").clear();
    } else {
        campo(q, "id_classificacao_fiscal").setValue(classificacao->field(0).value());
        campo(q, "classificacao_fiscal").setValue(classificacao->field(1).value());
    }

    // 11 to 15. A blank species is what a billing or generated product
    // takes (a single space): only a missing one is refused.
    if (campo(q, "ESPECIE_VOLUME").asString().isEmpty())
        caixa(q, QStringLiteral("É obrigatório informar o campo \"Espécie\"!"),
              {PaginaGeral, PaginaExpedicao}, QStringLiteral("ESPECIE_VOLUME"));
    // SEQUENCIAL_GRUPO_ICMS was recomputed at step 5, so this catches a missing, non-numeric or
    // unknown group code. Focus goes to the code field the user types, not to the sequence.
    if (vazio(campo(q, "SEQUENCIAL_GRUPO_ICMS")))
        caixa(q, QStringLiteral("É obrigatório informar o campo \"Grupo ICMS\"!"),
              {PaginaGeral, PaginaFiscal}, QStringLiteral("CODIGO_GRUPO_ICMS"));
    // Items of type 'S' skip the weight and packaging checks.
    if (tipo != u"S") {
        // Focus goes to the net weight when that fails, else to the gross weight. With both at 0,
        // the cursor lands on PESO_LIQUIDO.
        const bool liquidoZero = campo(q, "PESO_LIQUIDO").asFloat() <= 0;
        if (liquidoZero || campo(q, "PESO_BRUTO").asFloat() <= 0)
            caixa(q,
                  QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser maior do "
                                 "que zero!"),
                  {PaginaGeral, PaginaExpedicao},
                  liquidoZero ? QStringLiteral("PESO_LIQUIDO") : QStringLiteral("PESO_BRUTO"));
        const std::pair<const char*, const char*> embalagens[] = {
            {"EMBALAGEM_INDIVIDUAL", "O \"Peso da Embalagem Individual\" do produto não pode ser "
                                     "menor que zero!"},
            {"EMBALAGEM_COLETIVA", "O \"Peso da Embalagem Coletiva\" do produto não pode ser "
                                   "menor que zero!"},
            {"TARA_GANCHEIRA", "O \"Peso da Tara Trciária Gancheira\" do produto não pode ser "
                               "menor que zero!"},
            {"TARA_CARRETILHA", "O \"Peso da Tara Terciária Carretilha\" do produto não pode ser "
                                "menor que zero!"}};
        // Each packaging weight may be 0 but not negative. The first negative one in the table
        // order is the one reported.
        for (const auto& [coluna, texto] : embalagens)
            if (campo(q, coluna).asFloat() < 0)
                caixa(q, QString::fromUtf8(texto), {PaginaComplementares},
                      QString::fromLatin1(coluna));
    }
    // Checked after the lookup of step 4. So the refusal comes only when no line code matched and
    // no line was stored before.
    if (vazio(campo(q, "SEQUENCIAL_LINHA")))
        caixa(q, QStringLiteral("É obrigatório informar a Linha do Produto!"), {PaginaGeral},
              QStringLiteral("CODIGO_LINHA"));

    // 16. A product item's own product.
    if (tipo == u"P") validaProdutoDoItemProduto(q, novo);

    // 17 to 19: movement.
    if (campo(q, "MOVIMENTACAO_PRODUCAO").asString() == u"A" &&
        vazio(campo(q, "FORMA_MOVIMENTACAO")))
        recusa(q, QStringLiteral("É Necessário Informar a Forma de Movimentação do Produto!"),
               Icone::Aviso, {}, {PaginaComplementares}, QStringLiteral("FORMA_MOVIMENTACAO"));
    // Only an edit that changed the movement form checks for active labels; inserts skip it.
    if (!novo && campo(q, "FORMA_MOVIMENTACAO").valueChanged()) {
        const QVariant almoxarifado =
            almoxarifadoComEtiquetaAtiva(campo(q, "SEQUENCIAL_PRODUTO").value());
        if (!almoxarifado.isNull()) {
            // The warehouse is kept in cod_almoxarifado only to build the text, printed without
            // decimals (12 gives 'Almoxarifado 12'). It is reset to 0 before the refusal.
            cod_almoxarifado = almoxarifado.toDouble();
            const QString texto =
                QStringLiteral("Não foi possível alterar a Forma de Movimentação pois existem "
                               "etiquetas ativas no estoque(Almoxarifado ") +
                QString::number(cod_almoxarifado, 'f', 0) +
                QStringLiteral("). Efetue um inventário para que as etiquetas sejam canceladas e "
                               "então proceda com a alteração!");
            cod_almoxarifado = 0;
            recusa(q, texto, Icone::Erro, {}, {PaginaComplementares},
                   QStringLiteral("FORMA_MOVIMENTACAO"));
        }
    }
    // Manual movement forces the form to 'S'. This happens after the active-label check above, so
    // the forced value is not tested against labels on this post.
    if (campo(q, "MOVIMENTACAO_PRODUCAO").asString() == u"M")
        campo(q, "FORMA_MOVIMENTACAO").setValue(QStringLiteral("S"));

    // 20, 21: composition and weights.
    if (novo || campo(q, "ROMANEIO_COMPOSICAO").valueChanged()) validaComposicao(q);
    // Checked on insert or when either weight changed. For example, net 3.0 over gross 2.5 is
    // refused, while equal weights pass.
    if ((novo || campo(q, "PESO_BRUTO").valueChanged() ||
         campo(q, "PESO_LIQUIDO").valueChanged()) &&
        campo(q, "PESO_LIQUIDO").asFloat() > campo(q, "PESO_BRUTO").asFloat())
        caixa(q, QStringLiteral("ATENÇÃO: O Peso Bruto não Pode ser Menor que o Peso Líquido, "
                                "Verifique a aba \"Geral/Expedição\"! "));

    // 22. The product list's "Adiciona" follows whether the item has a product.
    SL_Produto->atualizaBotoes();

    // 23, 24: cold room and storage address.
    validaCamaraEEndereco(q);

    // 25 to 27.
    if (campo(q, "VALIDAR_LIMITE_PESO").asInteger() == 1) {
        // Each limit is only tested for null, so 0 passes as a limit.
        if (campo(q, "PESO_EXPED_MINIMO").isNull())
            recusa(q,
                   QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi "
                                  "informado Peso Mínimo. Por favor, verifique!"),
                   Icone::Erro, {});
        if (campo(q, "PESO_EXPED_MAXIMO").isNull())
            recusa(q,
                   QStringLiteral("Atenção! Foi marcada a opção Validar Faixa Peso, porém não foi "
                                  "informado Peso Máximo. Por favor, verifique!"),
                   Icone::Erro, {});
    }
    // Label update on receipt needs automatic movement with a form other than 'L'. The combination
    // UTILIZA_ATUALIZACAO_ETQ_RECP 1, MOVIMENTACAO 'A' and FORMA 'L' is refused.
    if (campo(q, "UTILIZA_ATUALIZACAO_ETQ_RECP").asInteger() == 1 &&
        campo(q, "MOVIMENTACAO_PRODUCAO").asString() == u"A" &&
        campo(q, "FORMA_MOVIMENTACAO").asString() == u"L")
        recusa(q,
               QStringLiteral("Só é permitido realizar Processo de Atualização Etiqueta nos "
                              "Produtos com Movimentação Automática com Código de Barra!"),
               Icone::Aviso, {});
    // The prefix-2 weight label flag needs PERMITE_PESO_PADRAO other than 1 and FORMA_MOVIMENTACAO
    // 'L'. For example, the flag set with form 'C' is refused.
    if (campo(q, "UTILIZA_ETQ_PESO_PREFIXO2").asInteger() == 1 &&
        (campo(q, "PERMITE_PESO_PADRAO").asInteger() == 1 ||
         campo(q, "FORMA_MOVIMENTACAO").asString() != u"L"))
        recusa(q,
               QStringLiteral("Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") "
                              "para separar ou expedir\", caso o produto não permita \"Peso "
                              "Padrão\" e for \"Etiqueta por Lote\"!"),
               Icone::Aviso, {});
}

// Rule 3: while the code is taken, the next integer.
void TF_Material_Detalhe::proximoCodigoLivre(db::Query& q) {
    // Loops until the code is free. Each pass asks whether any stored product has the code; a
    // taken numeric code is raised by one and tried again. For example, '100' and '101' taken with
    // '102' free ends on 102. Parsing trims first, so a taken ' 007' becomes '8'. A taken code
    // that is not an integer is refused.
    db::Field& codigo = campo(q, "codigo_produto");
    for (;;) {
        const QVariant existe =
            primeiro(*q.database(),
                     {QStringLiteral("Select /*PRG# 1733*/ 1 "),
                      QStringLiteral("  from korva_ven.produto p"),
                      QStringLiteral(" where p.codigo_produto = :codigo_produto")},
                     {{QStringLiteral("codigo_produto"), codigo.asString()}});
        if (existe.isNull()) return;
        bool numero = false;
        const qlonglong valor = codigo.asString().trimmed().toLongLong(&numero);
        if (!numero)
            recusa(q,
                   QStringLiteral("O código de produto \"") + codigo.asString() +
                       QStringLiteral("\" já existe e não é um número: informe outro código."),
                   Icone::Erro, {}, {PaginaGeral}, QStringLiteral("CODIGO_PRODUTO"));
        codigo.setValue(QString::number(valor + 1));
    }
}

// Step 16, for items of type 'P': the barcode is required. Complement checks follow while that
// page is shown, then barcode uniqueness, the child tables while the flag holds, and the
// standard-weight variations.
void TF_Material_Detalhe::validaProdutoDoItemProduto(db::Query& q, bool novo) {
    db::Database& database = *q.database();
    EditorDeRegistro& editor = editorDe(q);
    if (vazio(campo(q, "CODIGO_BARRA")))
        caixa(q, QStringLiteral("É obrigatório informar o Código de Barras do Produto!"),
              {PaginaGeral}, QStringLiteral("CODIGO_BARRA"));
    // Tied to the page being visible in the editor. With the page hidden, conservation type,
    // validity days and the package piece count are not checked.
    if (editor.paginaVisivel(PaginaComplementares)) {
        if (campo(q, "ID_TIPO_CONSERVACAO").isNull())
            caixa(q, QStringLiteral("É obrigatório informar o Tipo de Conservação do Produto!"),
                  {PaginaProducao}, QStringLiteral("ID_TIPO_CONSERVACAO"));
        if (campo(q, "DIAS_VALIDADE").asFloat() <= 0) {
            db::Query& m = *lista_.Q_Material;
            const QVariant exporta = primeiro(
                database,
                {QStringLiteral("SELECT /*PRG# 1733*/ exportar_modulo_pdv FROM KORVA_MAT.GRUPO"),
                 QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA"),
                 QStringLiteral("   AND CODIGO_GRUPO = :CODIGO_GRUPO")},
                {{QStringLiteral("CODIGO_FAMILIA"),
                  m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).value()},
                 {QStringLiteral("CODIGO_GRUPO"),
                  m.fieldByName(QStringLiteral("CODIGO_GRUPO")).value()}});
            if (exporta.toDouble() == 0)
                caixa(q, QStringLiteral("O campo Dias Validade deve ser maior que 0 (zero)!"),
                      {PaginaComplementares}, QStringLiteral("DIAS_VALIDADE"));
        }
        // Counting by label pieces needs QUANTIDADE_EMBALAGEM. This box uses its own Atenção title
        // and focuses the field without switching page.
        if (campo(q, "APURACAO_QUANTIDADE_EXPEDIDA").asInteger() == 1 &&
            campo(q, "QUANTIDADE_EMBALAGEM").isNull())
            recusa(q,
                   QStringLiteral("Operação não permitida! A Apuração do Estoque deste produto "
                                  "está configurada por Peças da Etiqueta e não foi informado o "
                                  "campo \"Qde Peças Embalagem\".\rInforme este campo na aba "
                                  "\"Geral\""),
                   Icone::Aviso, QStringLiteral("Atenção"), {},
                   QStringLiteral("QUANTIDADE_EMBALAGEM"));
    }
    // Another row is a conflict only when its product code differs from this row's. A blank
    // barcode skips the query.
    if (!vazio(campo(q, "codigo_barra")) &&
        !primeiro(database,
                  {QStringLiteral("SELECT 1 "), QStringLiteral("  FROM korva_ven.produto "),
                   QStringLiteral(" WHERE codigo_barra   = :codigo_barra "),
                   QStringLiteral("   AND codigo_produto <> :codigo_produto ")},
                  {{QStringLiteral("codigo_barra"), campo(q, "codigo_barra").asString()},
                   {QStringLiteral("codigo_produto"), campo(q, "codigo_produto").asString()}})
             .isNull())
        caixa(q,
              QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode "
                             "ser duplicado! Por favor Verifique "),
              {PaginaGeral}, QStringLiteral("CODIGO_BARRA"));
    // The flag is cleared by validaFilhasDoProduto on a new product's refusal and set again by
    // verificaFilhasDoProduto.
    if (Estado.ValidarTabelasFilhasProduto) validaFilhasDoProduto(q, novo);
    // Only with standard weight allowed and type 'V' must both variations be present and not
    // negative; 0 passes.
    if (campo(q, "PERMITE_PESO_PADRAO").asInteger() == 1 &&
        campo(q, "TIPO_PESO_PADRAO").asString() == u"V") {
        for (const auto& [coluna, texto] :
             {std::pair{"VARIACAO_PESO_PADRAO_MINIMO",
                        "Variação Mínima deve ser maior ou igual a zero!"},
              std::pair{"VARIACAO_PESO_PADRAO_MAXIMO",
                        "Variação Máxima deve ser maior ou igual a zero!"}})
            if (campo(q, coluna).isNull() || campo(q, coluna).asFloat() < 0)
                recusa(q, QString::fromUtf8(texto), Icone::Aviso, {}, {PaginaComplementares},
                       QString::fromLatin1(coluna));
    }
}

// Rule 16.4: the languages and GTIN pages of the product window need a row
// each; a new product is let through on its next post (its rows come after).
void TF_Material_Detalhe::validaFilhasDoProduto(db::Query& q, bool novo) {
    // For each of the two pages the editor shows, counts the child rows stored for this product's
    // key and refuses with that page selected when there are none. On a new product the flag is
    // cleared first, so the next post of the row skips this check and the user can save it, add
    // the child rows, and have the check turned back on through verificaFilhasDoProduto.
    EditorDeRegistro& editor = editorDe(q);
    const std::tuple<QString, const char*, QString> filhas[] = {
        {PaginaIdiomas, "KORVA_VEN.PRODUTO_PCP",
         QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!")},
        {PaginaGtin, "KORVA_VEN.PRODUTO_EAN",
         QStringLiteral("É obrigatório informar ao menos registro GTIN")}};
    for (const auto& [pagina, tabela, texto] : filhas) {
        // A hidden page means its table is not required.
        if (!editor.paginaVisivel(pagina)) continue;
        const QVariant linhas = primeiro(
            *q.database(),
            {QStringLiteral("SELECT /*PRG# 1733*/ COUNT(*) FROM %1")
                 .arg(QString::fromLatin1(tabela)),
             QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO")},
            {{QStringLiteral("SEQUENCIAL_PRODUTO"), campo(q, "SEQUENCIAL_PRODUTO").value()}});
        // One row is enough.
        if (linhas.toInt() > 0) continue;
        if (novo) Estado.ValidarTabelasFilhasProduto = false;
        caixa(q, texto, {pagina});
    }
}

// Reads the composition rows already stored for this product's key, in sequencial_composicao
// order. The first component with a weight share of 0 is named in the refusal.
void TF_Material_Detalhe::validaComposicao(db::Query& q) {
    db::Consulta composicao(*q.database(),
                            {QStringLiteral("SELECT /*PRG# 1733*/ C.percentual_peso, P.descricao"),
                             QStringLiteral("  FROM KORVA_VEN.COMPOSICAO C"),
                             QStringLiteral("  JOIN KORVA_VEN.PRODUTO P ON P.sequencial_produto = "
                                            "C.sequencial_componente"),
                             QStringLiteral(" WHERE C.sequencial_produto = :SEQUENCIAL_PRODUTO"),
                             QStringLiteral(" ORDER BY C.sequencial_composicao")});
    composicao.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), campo(q, "SEQUENCIAL_PRODUTO").value());
    composicao->open();
    for (composicao->first(); !composicao->eof(); composicao->next())
        if (composicao->field(0).asFloat() == 0)
            caixa(q, QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a "
                                    "Composição, Produto: ") +
                         composicao->field(1).asString());
}

// Turns the cold room and storage address codes into ids. A room code of 0, or one with no match,
// leaves ID_CAMARA null.
void TF_Material_Detalhe::validaCamaraEEndereco(db::Query& q) {
    db::Database& database = *q.database();
    const double camara = campo(q, "CODIGO_CAMARA").asFloat();
    campo(q, "ID_CAMARA")
        .setValue(camara != 0 ? primeiro(database,
                                         {QStringLiteral("SELECT /*PRG# 1733*/ ID_CAMARA FROM "
                                                         "KORVA_MAT.CAMARA"),
                                          QStringLiteral(" WHERE CODIGO_CAMARA = :CODIGO")},
                                         {{QStringLiteral("CODIGO"), camara}})
                              : QVariant());
    const double endereco = campo(q, "CODIGO_ENDERECO").asFloat();
    // Without an address, its id is cleared and no room is required.
    if (endereco == 0) {
        campo(q, "ID_ENDERECO_ALMOXARIFADO").clear();
        return;
    }
    // An address needs a resolved room, so a room code that is 0 or unknown is refused here.
    if (campo(q, "ID_CAMARA").isNull())
        recusa(q, QStringLiteral("Informe a Câmara!"), Icone::Aviso, {}, {},
               QStringLiteral("CODIGO_CAMARA"));
    // The address must match the search code, belong to the resolved room, and lie in a warehouse
    // where the item has a stock row.
    const QVariant id = primeiro(
        database,
        {QStringLiteral("SELECT /*PRG# 1733*/ EA.ID_ENDERECO_ALMOXARIFADO"),
         QStringLiteral("  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO EA"),
         QStringLiteral(" WHERE EA.BUSCA = :BUSCA"),
         QStringLiteral("   AND EA.ID_CAMARA = :ID_CAMARA"),
         QStringLiteral("   AND EA.CODIGO_ALMOXARIFADO IN (SELECT E.CODIGO_ALMOXARIFADO"),
         QStringLiteral("                                    FROM KORVA_MAT.ESTOQUE E"),
         QStringLiteral("                                   WHERE E.CODIGO_MATERIAL = :MATERIAL)")},
        {{QStringLiteral("BUSCA"), endereco},
         {QStringLiteral("ID_CAMARA"), campo(q, "ID_CAMARA").value()},
         {QStringLiteral("MATERIAL"), codigoMaterial()}});
    if (id.isNull())
        recusa(q, QStringLiteral("Endereço Almoxarifado não localizado para a Câmara informada!"),
               Icone::Aviso, {}, {}, QStringLiteral("CODIGO_ENDERECO"));
    // Written only after both checks pass, so a refused post keeps the previous address id.
    campo(q, "ID_ENDERECO_ALMOXARIFADO").setValue(id);
}

// ---- after a product row is posted ----------------------------------------------------

void TF_Material_Detalhe::Q_ProdutoAfterPost(db::Query& q) {
    // Runs after the product row is stored. It may write to other products in the database and to
    // the item's own row in the window.
    db::Query& m = *lista_.Q_Material;
    const QString unidade = m.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString();
    // 1. The main product carries its data to the products in other units.
    if (campo(q, "QUANTIDADE_CAIXA").asFloat() == 1 &&
        campo(q, "CODIGO_UNIDADE_MEDIDA").asString() == unidade)
        propagaProdutoPrincipal(q);
    // 2. Its classification goes back to the item, under the item's rules.
    if (campo(q, "ID_CLASSIFICACAO_FISCAL").value() !=
        m.fieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).value()) {
        // The item is put into edit only from Browse. The new classification is written, posted at
        // once and opened for edit again, so the item window is left in edit mode after the
        // product's post.
        if (m.state() == db::DataSetState::Browse) m.edit();
        m.fieldByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL"))
            .setValue(campo(q, "ID_CLASSIFICACAO_FISCAL").value());
        m.fieldByName(QStringLiteral("codigo_classificacao_fiscal"))
            .setValue(campo(q, "codigo_classificacao_fiscal").value());
        m.post();
        m.edit();
    }
    // 3. A description edited in the product window becomes the item's name.
    if (editorDe(q).estaVisivel() && campo(q, "DESCRICAO_PRODUTO").valueChanged()) {
        // The name is set but not posted here; it is saved with the item's own next post.
        if (m.state() == db::DataSetState::Browse) m.edit();
        m.fieldByName(QStringLiteral("NOME")).setValue(campo(q, "DESCRICAO_PRODUTO").value());
    }
}

// Copies the main product's values to each other product of the same item whose unit differs from
// the item's stored unit. Every parameter of Q_AlteraProdutos except SEQUENCIAL_PRODUTO takes the
// posted row's field of the same name, so the sixteen columns listed in montaProduto are copied.
// The key then targets each other product in turn.
void TF_Material_Detalhe::propagaProdutoPrincipal(db::Query& q) {
    db::Consulta outros(
        *q.database(),
        {QStringLiteral("SELECT  /*PRG# 1733*/ P.SEQUENCIAL_PRODUTO"),
         QStringLiteral("   FROM KORVA_VEN.PRODUTO P, KORVA_MAT.MATERIAL M"),
         QStringLiteral("  WHERE P.CODIGO_MATERIAL       = :MATERIAL"),
         QStringLiteral("    AND M.CODIGO_MATERIAL       = P.CODIGO_MATERIAL"),
         QStringLiteral("    AND P.CODIGO_UNIDADE_MEDIDA <> M.CODIGO_UNIDADE_MEDIDA")});
    // The item comes from the posted row's CODIGO_MATERIAL. The unit comparison uses the unit
    // stored in KORVA_MAT.MATERIAL, not the one being edited in the window.
    outros.bind(QStringLiteral("MATERIAL"), campo(q, "CODIGO_MATERIAL").value());
    outros->open();
    db::Query& altera = *Q_AlteraProdutos;
    for (outros->first(); !outros->eof(); outros->next()) {
        // Names are compared without case, so a parameter spelled sequencial_produto is also left
        // for the explicit key assignment below.
        for (db::Param& p : altera.params())
            if (p.name().compare(u"SEQUENCIAL_PRODUTO", Qt::CaseInsensitive) != 0)
                p.setValue(q.fieldByName(p.name()).value());
        altera.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(outros->field(0).value());
        // One UPDATE is run per other product, each executed as soon as its parameters are set.
        altera.execSQL();
    }
}

} // namespace korva::material
