// The item row's rules: defaults of a new item, the checks and derived values
// of its save, the work right after it is posted and before it is deleted,
// and the statements that write it. They are events of the list's query.
#include "U_Material.h"
#include "U_Material_Detalhe.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Editor.h"
#include "framework/Gravacao.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"

namespace korva::material {

using namespace korva::ui;
using namespace korva::module;

namespace {

// The table's columns in the order the update object writes them.
const char* const ColunasMaterial[] = {"CODIGO_MATERIAL",
                                       "CODIGO_GRUPO",
                                       "CODIGO_FAMILIA",
                                       "CODIGO_MARCA",
                                       "CODIGO_IDENTIFICACAO",
                                       "CODIGO_UNIDADE_MEDIDA",
                                       "NOME",
                                       "ABC",
                                       "XYZ",
                                       "ENDERECAMENTO",
                                       "CODIGO_BARRA",
                                       "PADRAO_CODIGO_BARRA",
                                       "ESTOQUE_MINIMO",
                                       "ESTOQUE_MAXIMO",
                                       "PERIODO_UTILIZACAO",
                                       "LEAD_TIME",
                                       "AGENDAMENTO_COMPRA",
                                       "APLICACAO_DIRETA",
                                       "CONSUMO_ABC",
                                       "VALOR_RELATIVO",
                                       "VALOR_ACUMULADO",
                                       "QUANTIDADE_ACUMULADA",
                                       "PERC_IND_QUANTIDADE",
                                       "PERC_IND_VALOR",
                                       "PER_ACU_QUANTIDADE",
                                       "PER_ACU_VALOR",
                                       "ULTIMA_CONFERENCIA",
                                       "PRECO_REVENDA",
                                       "TIPO_PRODUTO",
                                       "CODIGO_ANTIGO",
                                       "REDUCAO_ICMS",
                                       "CLASSIFICACAO_FISCAL",
                                       "SEQUENCIAL_PARAMETROS",
                                       "CODIGO_ALMOXARIFADO",
                                       "TIPO_MATERIAL",
                                       "FORMA_COMPRA",
                                       "PERMITIR_ALTERACAO_COMPRA",
                                       "MINIMO_PARTICIPANTE",
                                       "OBSERVACAO",
                                       "PRECO_VISTA",
                                       "PRECO_PRAZO",
                                       "PRECO_ATACADO",
                                       "ID_LAYOUT_EXP",
                                       "CUSTO_MERCADO",
                                       "PESO_LIQUIDO",
                                       "PESO_BRUTO",
                                       "COMPOSICAO1",
                                       "COMPOSICAO2",
                                       "COMPOSICAO3",
                                       "RAZAO_SOCIAL_FABRICANTE",
                                       "CGC_FABRICANTE",
                                       "PAIS_ORIGEM",
                                       "ARQUIVO1",
                                       "ARQUIVO2",
                                       "ARQUIVO3",
                                       "ARQUIVO4",
                                       "ARQUIVO5",
                                       "LARGURA",
                                       "UTILIZA_LOTE_VALIDADE",
                                       "ID_CLASSIF_PIS_COFINS",
                                       "ID_CLASSIFICACAO_COFINS",
                                       "TIPO_DEVOLUCAO_DEFAULT",
                                       "DURABILIDADE_EPI",
                                       "TIPO_VALIDACAO_DURABILIDADE",
                                       "LOTE_ECONOMICO",
                                       "ID_CLASSIFICACAO_FISCAL",
                                       "SEQUENCIAL_GRUPO_ICMS",
                                       "HABILITA_FATURAMENTO",
                                       "ID_TIPO_ITEM_EFD",
                                       "ID_GENERO_ITEM",
                                       "ID_CLASSIFICACAO_ITEM_NFE",
                                       "CODIGO_EX_IPI",
                                       "CODIGO_LST",
                                       "ALIQUOTA_ICMS_INTERNO",
                                       "DESTACA_IPI_BASE_CALCULO_ICMS",
                                       "CODIGO_PRODUTO_ANP",
                                       "ANP_PERCENTUAL_MIXGN",
                                       "DESCRICAO_PRODUTO_ANP",
                                       "PAPEL_IMUNE",
                                       "NUMERO_RECOPI",
                                       "QUANTIDADE_SERVICO",
                                       "TIPO_SERVICO",
                                       "ID_CODIGO_ATIVIDADE",
                                       "ID_GRUPO_PICKING"};

// The value written for a column: a few are never written as null.
QString valorEscrito(const QString& coluna) {
    // The columns in this list get 0 in place of null on both insert and update.
    static const QStringList zeroQuandoNulo = {
        QStringLiteral("LEAD_TIME"),       QStringLiteral("REDUCAO_ICMS"),
        QStringLiteral("PRECO_VISTA"),     QStringLiteral("PRECO_PRAZO"),
        QStringLiteral("PRECO_ATACADO"),   QStringLiteral("CUSTO_MERCADO"),
        QStringLiteral("DURABILIDADE_EPI")};
    // For example "LEAD_TIME" becomes "COALESCE(:LEAD_TIME,0)"; TIPO_MATERIAL falls back to 'M',
    // the same default a new row gets.
    if (zeroQuandoNulo.contains(coluna)) return QStringLiteral("COALESCE(:%1,0)").arg(coluna);
    if (coluna == u"TIPO_MATERIAL") return QStringLiteral("COALESCE(:TIPO_MATERIAL,'M')");
    // Every other column is a plain parameter named after it, such as ":NOME".
    return u':' + coluna;
}

// Builds the update over every column in ColunasMaterial order, matching the row by its old code.
QStringList sqlModifica() {
    QStringList linhas{QStringLiteral("update /*PRG# 1731*/ KORVA_MAT.Material"),
                       QStringLiteral("set")};
    QStringList atribuicoes;
    for (const char* c : ColunasMaterial) {
        const QString coluna = QString::fromLatin1(c);
        // The code is left out of the set list, so an update never changes the key it is matched
        // on; LOTE_ECONOMICO is also left out and keeps its stored value on every update.
        if (coluna == u"CODIGO_MATERIAL" || coluna == u"LOTE_ECONOMICO") continue;
        atribuicoes << QStringLiteral("  %1 = %2").arg(coluna, valorEscrito(coluna));
    }
    // Assignments are joined with a comma and a line break, so the last one carries no trailing
    // comma before "where".
    linhas << atribuicoes.join(QStringLiteral(",\n")) << QStringLiteral("where")
           << QStringLiteral("  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL");
    return linhas;
}

// Builds the insert from ColunasMaterial with the column list and value list in the same order, so
// each value lines up with its column.
QStringList sqlInsere() {
    QStringList colunas, valores;
    for (const char* c : ColunasMaterial) {
        const QString coluna = QString::fromLatin1(c);
        // ABC is the one column this statement never writes.
        if (coluna == u"ABC") continue;
        colunas << coluna;
        valores << valorEscrito(coluna);
    }
    return {QStringLiteral("insert into /*PRG# 1731*/ KORVA_MAT.Material"),
            QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + u')',
            QStringLiteral("values"),
            QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + u')'};
}

// Deletes by the old code, like the update.
QStringList sqlExclui() {
    return {QStringLiteral("delete from /*PRG# 1731*/ KORVA_MAT.Material"), QStringLiteral("where"),
            QStringLiteral("  CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL")};
}

// Looks a field up by a Latin-1 name. The names used in this file mix upper and lower case for the
// same columns, such as "tipo_material" and "TIPO_MATERIAL".
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// A field counts as empty when it is null or holds only spaces.
bool vazio(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// A rule's refusal: the message of its kind, the field focused when the
// record window shows it, and the save stops.
[[noreturn]] void recusa(db::Query& q, const QString& texto, Icone icone, const QString& foco = {},
                         const QString& pagina = {}) {
    // The message is shown before the editor is touched, so the user reads it before focus moves.
    mostraMensagem(texto, tituloDoTipo(icone), icone);
    EditorDeRegistro& editor = editorDe(q);
    // The page is switched only while the editor is visible. The field is focused whenever a name
    // is given.
    if (!pagina.isEmpty() && editor.estaVisivel()) editor.selecionaPagina(pagina);
    if (!foco.isEmpty()) editor.focaCampo(foco);
    // SilentAbort stops the save without a further message, since one was just shown; the function
    // never returns, so callers need no return after it.
    throw db::SilentAbort();
}

// Formats the date part only, day first, such as "05/03/2024".
QString dataBr(const db::Field& f) {
    return f.asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// ---- wiring ---------------------------------------------------------------------

void TF_Material::ligaRegras() {
    // Each call builds a new update object and replaces the one before, which the query then
    // points to.
    Upd_Material = std::make_unique<db::UpdateSql>();
    Upd_Material->modifySql = sqlModifica();
    Upd_Material->insertSql = sqlInsere();
    Upd_Material->deleteSql = sqlExclui();
    Q_Material->updateObject = Upd_Material.get();
    // The events are lambdas over `this`, so the window must outlive Q_Material's use of them.
    Q_Material->afterOpen = [this](db::Query& q) { Q_MaterialAfterOpen(q); };
    Q_Material->afterInsert = [this](db::Query& q) { Q_MaterialAfterInsert(q); };
    Q_Material->beforePost = [this](db::Query& q) { Q_MaterialBeforePost(q); };
    Q_Material->afterPost = [this](db::Query& q) { Q_MaterialAfterPost(q); };
    Q_Material->beforeDelete = [this](db::Query& q) { Q_MaterialBeforeDelete(q); };
    Q_Material->afterScroll = [this](db::Query& q) { Q_MaterialAfterScroll(q); };
}

void TF_Material::Q_MaterialAfterOpen(db::Query& q) {
    const std::pair<const char*, const char*> formatos[] = {{"estoque_minimo", "##,###,##0.00"},
                                                            {"estoque_maximo", "##,###,##0.00"},
                                                            {"reducao_icms", "##0.00 %"},
                                                            {"preco_vista", ",0.00"},
                                                            {"preco_prazo", ",0.00"},
                                                            {"preco_atacado", ",0.00"},
                                                            {"largura", ",0.00"},
                                                            {"custo_mercado", ",0.00000"},
                                                            {"peso_bruto", "#0.000"},
                                                            {"peso_liquido", "#0.000"}};
    // Display formats are set each time the query opens, because the fields are rebuilt with it.
    for (const auto& [nome, formato] : formatos)
        campo(q, nome).displayFormat = QString::fromLatin1(formato);
}

void TF_Material::Q_MaterialAfterInsert(db::Query& q) {
    // The new item's code is taken from the sequence as soon as the row is inserted, before any
    // field is typed.
    campo(q, "CODIGO_MATERIAL")
        .setValue(ProximoSequencial(database_, QStringLiteral("KORVA_MAT.SQ_CODIGO_MATERIAL")));
    campo(q, "periodo_utilizacao").setValue(QStringLiteral("C"));
    campo(q, "xyz").setValue(QStringLiteral("X"));
    // The type chosen in the window, or "M" when none is marked, decides the defaults below.
    QString tipo = tipoMarcado();
    if (tipo.isEmpty()) tipo = QStringLiteral("M");
    campo(q, "tipo_material").setValue(tipo);
    // Only type "S" starts with aplicacao_direta set.
    campo(q, "aplicacao_direta").setValue(tipo == u"S" ? 1 : 0);
    campo(q, "permitir_alteracao_Compra").setValue(QStringLiteral("N"));
    campo(q, "forma_compra").setValue(QStringLiteral("PC"));
    campo(q, "minimo_participante").setValue(3);
    for (const char* zero :
         {"estoque_minimo", "estoque_maximo", "preco_vista", "preco_prazo", "preco_atacado",
          "custo_mercado", "durabilidade_epi", "HABILITA_FATURAMENTO",
          "DESTACA_IPI_BASE_CALCULO_ICMS", "PAPEL_IMUNE"})
        campo(q, zero).setValue(0);
    campo(q, "utiliza_lote_validade").setValue(QStringLiteral("N"));
    campo(q, "tipo_validacao_durabilidade").setValue(QStringLiteral("M"));
    campo(q, "lote_economico").setValue(1);
    // A bar code standard is given only to type "M".
    if (tipo == u"M") campo(q, "padrao_codigo_barra").setValue(QStringLiteral("UI"));
    // Resets the webhook flag for the new row; marcaWebhook may set it again on save.
    Estado.EnviaWebHooks = QStringLiteral("N");
}

// ---- before post ------------------------------------------------------------------

void TF_Material::Q_MaterialBeforePost(db::Query& q) {
    // The checks run in this order and the first refusal stops the save. The resolve steps write
    // derived fields, so later checks such as validaVigenciaClassificacao read the values resolved
    // here.
    validaLayout(q);
    resolveClassificacoesPisCofins(q);
    validaGrupoAtivo(q);
    resolveTipoDevolucao(q);
    resolveClassificacaoFiscal(q);
    resolveGrupoIcms(q);
    validaAlmoxarifadoPadrao(q);
    validaCodigoAnp(q);
    // Without an ANP product code, its percentage and description are cleared too.
    if (campo(q, "CODIGO_PRODUTO_ANP").isNull()) {
        campo(q, "ANP_PERCENTUAL_MIXGN").clear();
        campo(q, "DESCRICAO_PRODUTO_ANP").clear();
    }
    // The RECOPI number is kept only while PAPEL_IMUNE is set.
    if (campo(q, "PAPEL_IMUNE").asInteger() == 0) campo(q, "NUMERO_RECOPI").clear();
    validaPesos(q);
    validaEfdENcm(q);
    marcaWebhook(q);
    avisaFamiliaEstoqueNegativo(q);
    validaVigenciaClassificacao(q);
}

void TF_Material::validaLayout(db::Query& q) {
    const db::Field& layout = campo(q, "ID_LAYOUT_EXP");
    // A null layout passes; a layout passes unless LayoutExportacaoAtivo returns 0 for it.
    if (layout.isNull() || LayoutExportacaoAtivo(database_, layout.asFloat()) != 0) return;
    recusa(q,
           QStringLiteral("O Layout (") + layout.asString() +
               QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
           Icone::Erro, QStringLiteral("ID_LAYOUT_EXP"));
}

// Both ids are looked up by their codes at every save, so the stored ids always follow the codes
// shown.
void TF_Material::resolveClassificacoesPisCofins(db::Query& q) {
    campo(q, "id_classif_pis_cofins")
        .setValue(RetornaValorCampo(database_, QStringLiteral("korva_fis.classificacao_pis_cofins"),
                                    QStringLiteral("id_classificacao_pis_cofins"),
                                    QStringLiteral("codigo_pis_cofins"),
                                    campo(q, "codigo_pis_cofins").value()));
    campo(q, "id_classificacao_cofins")
        .setValue(RetornaValorCampo(database_, QStringLiteral("korva_fis.classificacao_cofins"),
                                    QStringLiteral("id_classificacao_cofins"),
                                    QStringLiteral("codigo"), campo(q, "codigo_cofins").value()));
}

void TF_Material::validaGrupoAtivo(db::Query& q) {
    db::Consulta grupo(database_,
                       {QStringLiteral("select /*PRG# 1731*/ ativo from korva_mat.grupo"),
                        QStringLiteral(" where codigo_familia = :codigo_familia"),
                        QStringLiteral("   and codigo_grupo = :codigo_grupo")});
    grupo.bind(QStringLiteral("codigo_familia"), campo(q, "codigo_familia").value());
    grupo.bind(QStringLiteral("codigo_grupo"), campo(q, "codigo_grupo").value());
    grupo->open();
    // Only a group found with a non-null "ativo" of 0 is refused; a missing group or a null flag
    // lets the save go on.
    if (grupo->isEmpty() || grupo->field(0).isNull() || grupo->field(0).asInteger() != 0) return;
    recusa(q, QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"), Icone::Erro);
}

void TF_Material::resolveTipoDevolucao(db::Query& q) {
    const db::Field& codigo = campo(q, "codigo_tipo_devolucao");
    // A null code clears the stored id, so the default return type can be removed.
    if (codigo.isNull()) {
        campo(q, "TIPO_DEVOLUCAO_DEFAULT").clear();
        return;
    }
    db::Consulta tipo(
        database_,
        {QStringLiteral("select /*PRG# 1731*/ id_tipo_devolucao from korva_mat.tipo_devolucao"),
         QStringLiteral(" where codigo_empresa = :empresa"),
         QStringLiteral("   and codigo_tipo_devolucao = :codigo")});
    tipo.bind(QStringLiteral("empresa"), RetornaEmpresa(database_));
    tipo.bind(QStringLiteral("codigo"), codigo.value());
    // The return type must exist for the current company; no row, or a null id, refuses the save.
    const QVariant id = tipo.primeiroValor();
    if (id.isNull())
        recusa(q,
               QStringLiteral(
                   "ATENÇÃO: Tipo de Devolução inexistente ou a empresa não tem permissão !"),
               Icone::Erro);
    campo(q, "TIPO_DEVOLUCAO_DEFAULT").setValue(id);
}

void TF_Material::resolveClassificacaoFiscal(db::Query& q) {
    db::Consulta cf(database_,
                    {QStringLiteral("select /*PRG# 1731*/ id_classificacao_fiscal, codigo_ncm"),
                     QStringLiteral("  from korva_fis.classificacao_fiscal"),
                     QStringLiteral(" where codigo_classificacao = :codigo")});
    cf.bind(QStringLiteral("codigo"), campo(q, "codigo_classificacao_fiscal").value());
    cf->open();
    // A classification code not found clears the id, and classificacao_fiscal keeps its value.
    if (cf->isEmpty()) {
        campo(q, "id_classificacao_fiscal").clear();
        return;
    }
    campo(q, "id_classificacao_fiscal").setValue(cf->field(0).value());
    // The second column, codigo_ncm, is written into classificacao_fiscal.
    campo(q, "classificacao_fiscal").setValue(cf->field(1).value());
}

// The ICMS group's sequential follows its code: cleared when the code is null, looked up
// otherwise.
void TF_Material::resolveGrupoIcms(db::Query& q) {
    const db::Field& codigo = campo(q, "codigo_grupo_icms");
    db::Field& sequencial = campo(q, "SEQUENCIAL_GRUPO_ICMS");
    if (codigo.isNull()) {
        sequencial.clear();
        return;
    }
    sequencial.setValue(RetornaValorCampo(database_, QStringLiteral("KORVA_VEN.Grupo_Icms"),
                                          QStringLiteral("sequencial_grupo_icms"),
                                          QStringLiteral("Codigo_Grupo_Icms"), codigo.value()));
}

void TF_Material::validaAlmoxarifadoPadrao(db::Query& q) {
    // Unlike recusa, the page and the field are both set only while the editor is visible.
    if (!campo(q, "CODIGO_ALMOXARIFADO").isNull()) return;
    advertencia(QStringLiteral("É obrigatório informar o Almoxarifado Padrão!"));
    EditorDeRegistro& editor = editorDe(q);
    if (editor.estaVisivel()) {
        editor.selecionaPagina(QStringLiteral("TabSheet3"));
        editor.focaCampo(QStringLiteral("CODIGO_ALMOXARIFADO"));
    }
    throw db::SilentAbort();
}

void TF_Material::validaCodigoAnp(db::Query& q) {
    const db::Field& anp = campo(q, "CODIGO_PRODUTO_ANP");
    // Any non-null ANP code must be exactly 9 characters long.
    if (anp.isNull() || anp.asString().size() == 9) return;
    recusa(q, QStringLiteral("O código de produto ANP deve ter 9 posições! Por favor, verifique!"),
           Icone::Erro, QStringLiteral("CODIGO_PRODUTO_ANP"));
}

void TF_Material::validaPesos(db::Query& q) {
    // Type "S" needs no weights; every other type needs both.
    if (campo(q, "TIPO_MATERIAL").asString() == u"S") return;
    const db::Field& liquido = campo(q, "PESO_LIQUIDO");
    const db::Field& bruto = campo(q, "PESO_BRUTO");
    // A weight is valid only when it is non-null and greater than 0.
    const bool liquidoOk = !liquido.isNull() && liquido.asFloat() > 0;
    const bool brutoOk = !bruto.isNull() && bruto.asFloat() > 0;
    if (liquidoOk && brutoOk) return;
    advertencia(QStringLiteral(
        "O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"));
    EditorDeRegistro& editor = editorDe(q);
    if (editor.estaVisivel()) {
        editor.selecionaPagina(QStringLiteral("TabSheet1"));
        // The net weight is focused first when it fails; the gross weight is focused only when the
        // net one passed.
        editor.focaCampo(!liquidoOk ? QStringLiteral("PESO_LIQUIDO")
                                    : QStringLiteral("PESO_BRUTO"));
    }
    throw db::SilentAbort();
}

void TF_Material::validaEfdENcm(db::Query& q) {
    // Only type "M" is held to the EFD and NCM rules.
    if (campo(q, "TIPO_MATERIAL").asString() != u"M") return;
    const db::Field& tipoEfd = campo(q, "CODIGO_TIPO_EFD");
    if (vazio(tipoEfd))
        recusa(
            q,
            QStringLiteral("É necessário informar o campo Tipo na Aba EFD. Por favor, verifique!"),
            Icone::Erro);
    const bool semNcm = vazio(campo(q, "CODIGO_NCM"));
    const QString obrigatorio =
        RetornaParametroConfiguracao(database_, QStringLiteral("obrigatorio_ncm")).toString();
    // Under "T" every such item needs an NCM.
    if (obrigatorio == u"T" && semNcm)
        recusa(q,
               QStringLiteral("Campo Código NCM não preenchido! É necessário informar a "
                              "Classificação Fiscal na Aba "
                              "Geral. Por favor, verifique!"),
               Icone::Erro);
    // Under "O" these EFD types may have no NCM; for example EFD type "07" without NCM passes,
    // while "00" without NCM is refused.
    static const QStringList semNcmPermitido = {QStringLiteral("07"), QStringLiteral("08"),
                                                QStringLiteral("09"), QStringLiteral("10"),
                                                QStringLiteral("99")};
    if (obrigatorio == u"O" && !semNcmPermitido.contains(tipoEfd.asString()) && semNcm)
        recusa(
            q,
            QStringLiteral(
                "Para Materiais do Tipo EFD diferente de  07, 08, 09, 10 e 99, o preenchimento do "
                "Campo NCM é obrigatório! Por favor, informe a Classificação Fiscal na Aba Geral!"),
            Icone::Erro);
}

// Sets the webhook flag and the operation ("I" on insert, "U" otherwise) when a new row or a
// change to one of the listed fields is saved.
void TF_Material::marcaWebhook(db::Query& q) {
    const bool inserindo = q.state() == db::DataSetState::Insert;
    bool alterado = inserindo;
    for (const char* nome : {"NOME", "CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_ALMOXARIFADO",
                             "CODIGO_UNIDADE_MEDIDA", "TIPO_MATERIAL"})
        alterado = alterado || campo(q, nome).valueChanged();
    // Type "S" never sets the flag, even when its fields changed.
    if (!alterado || campo(q, "TIPO_MATERIAL").asString() == u"S") return;
    Estado.Tipo_Operacao = inserindo ? QStringLiteral("I") : QStringLiteral("U");
    Estado.EnviaWebHooks = QStringLiteral("S");
}

void TF_Material::avisaFamiliaEstoqueNegativo(db::Query& q) {
    const db::Field& familia = campo(q, "CODIGO_FAMILIA");
    // Runs only when the family changes from a non-null value; a first family given to an item
    // never shows the warning.
    if (familia.oldValue().isNull() || !familia.valueChanged()) return;
    db::Consulta flags(
        database_,
        {QStringLiteral(
             "SELECT (SELECT F1.PERMITE_ESTOQUE_NEGATIVO FROM KORVA_MAT.FAMILIA F1 WHERE "
             "F1.CODIGO_FAMILIA=:FAMILIA_OLD) PERMITE_ESTOQUE_OLD, "),
         QStringLiteral(
             "       (SELECT F1.PERMITE_ESTOQUE_NEGATIVO FROM KORVA_MAT.FAMILIA F1 WHERE "
             "F1.CODIGO_FAMILIA=:FAMILIA_NEW) PERMITE_ESTOQUE_NEW ")});
    flags.bind(QStringLiteral("FAMILIA_OLD"), familia.oldValue());
    flags.bind(QStringLiteral("FAMILIA_NEW"), familia.value());
    flags->open();
    const db::Field& antes = flags->field(0);
    const db::Field& depois = flags->field(1);
    // The warning appears only when the old family's flag is 0 and the new one's is 1. It informs
    // and does not stop the save.
    if (!antes.isNull() && antes.asInteger() == 0 && !depois.isNull() && depois.asInteger() == 1)
        mostraMensagem(
            QStringLiteral("Atenção! Esta Família, permite Estoque Negativo, Cuidado!!!"),
            tituloDoTipo(Icone::Informacao), Icone::Informacao);
}

// Refuses an item whose NCM validity has already ended by the server's date.
void TF_Material::validaVigenciaClassificacao(db::Query& q) {
    const db::Field& id = campo(q, "ID_CLASSIFICACAO_FISCAL");
    if (id.isNull()) return;
    db::Query& vigencia = *F_Material_Detalhe->Q_ValidaVigencia;
    vigencia.close();
    vigencia.paramByName(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).setValue(id.value());
    vigencia.open();
    const QString tipo = campo(q, "TIPO_MATERIAL").asString();
    // The query is opened for every type, but type "P" and a classification with no validity row
    // are never refused.
    if (tipo == u"P" || vigencia.isEmpty()) return;
    const db::Field& fim = vigencia.fieldByName(QStringLiteral("FIM_VIGENCIA"));
    // A null end date, or a server date on or before it, lets the save go on.
    if (fim.isNull() || RetornaDataServidor(database_) <= fim.asDateTime()) return;
    const QString texto =
        QStringLiteral("O NCM ") + vigencia.fieldByName(QStringLiteral("CODIGO_NCM")).asString() +
        (tipo == u"S" ? QStringLiteral(" informado para o Serviço <")
                      : QStringLiteral(" informado para o Material <")) +
        campo(q, "CODIGO_MATERIAL").asString() + u'-' + campo(q, "NOME").asString() +
        QStringLiteral("> com o término <") + dataBr(fim) +
        QStringLiteral("> está fora da vigência, por favor, verifique!");
    recusa(q, texto, Icone::Aviso);
}

// ---- after post ---------------------------------------------------------------------

void TF_Material::Q_MaterialAfterPost(db::Query& q) {
    // The EFD check runs before applyCurrentRow, so its throw leaves this function before the row
    // is applied and before any stock row is created.
    validaTipoEfdInformado(q);
    propagaNomeAosProdutos(q);
    propagaCodigoBarraAosProdutos(q);
    // The product updates above run before the item row is applied; the stock row is created after
    // it.
    q.applyCurrentRow();
    criaEstoqueDoAlmoxarifado(q);
}

// Unlike the before-post rules, this one selects the page and focuses the field whether or not the
// editor is visible, and shows the window's title.
void TF_Material::validaTipoEfdInformado(db::Query& q) {
    if (!vazio(campo(q, "CODIGO_TIPO_EFD"))) return;
    mostraMensagem(QStringLiteral("O campo \"TIPO\" da aba EFD precisa ser informado, verifique !"),
                   windowTitle(), Icone::Nenhum);
    EditorDeRegistro& editor = editorDe(q);
    editor.selecionaPagina(QStringLiteral("TabSheet9"));
    editor.focaCampo(QStringLiteral("CODIGO_TIPO_EFD"));
    throw db::SilentAbort();
}

namespace {

// Type "P" always bills its products; type "M" only with HABILITA_FATURAMENTO equal to 1.
bool faturaProdutos(db::Query& q) {
    const QString tipo = campo(q, "tipo_material").asString();
    return tipo == u"P" || (tipo == u"M" && campo(q, "habilita_faturamento").asInteger() == 1);
}

} // namespace

void TF_Material::propagaNomeAosProdutos(db::Query& q) {
    const db::Field& nome = campo(q, "nome");
    // The products are written only when the name changed in this save.
    if (!faturaProdutos(q) || !nome.valueChanged()) return;
    db::Consulta atualiza(database_,
                          {QStringLiteral(" UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = :DESCRICAO, "
                                          "DESCRICAO_FATURAMENTO = :FATURAMENTO "),
                           QStringLiteral(" WHERE CODIGO_MATERIAL = :MATERIAL ")});
    atualiza.bind(QStringLiteral("DESCRICAO"), nome.value());
    // The billing description keeps the first 60 characters of the name; the full name goes into
    // DESCRICAO.
    atualiza.bind(QStringLiteral("FATURAMENTO"), nome.asString().left(60));
    atualiza.bind(QStringLiteral("MATERIAL"), campo(q, "codigo_material").value());
    atualiza->execSQL();
}

void TF_Material::propagaCodigoBarraAosProdutos(db::Query& q) {
    if (campo(q, "tipo_material").asString() != u"M" ||
        campo(q, "habilita_faturamento").asInteger() != 1)
        return;
    // Only type "M" with billing on copies its bar code and fiscal classification to every product
    // row.
    db::Query& produtos = F_Material_Detalhe->abreProdutos();
    produtos.first();
    while (!produtos.eof()) {
        produtos.edit();
        produtos.fieldByName(QStringLiteral("codigo_barra"))
            .setValue(campo(q, "codigo_barra").value());
        produtos.fieldByName(QStringLiteral("id_classificacao_fiscal"))
            .setValue(campo(q, "id_classificacao_fiscal").value());
        // Each product is posted and applied one at a time, so a failure part way leaves the rows
        // before it written.
        produtos.post();
        produtos.applyUpdates();
        produtos.next();
    }
    // Returns to the first product so the detail window shows the list from its top.
    produtos.first();
}

// Creates a stock row for the item's default warehouse when there is none yet.
void TF_Material::criaEstoqueDoAlmoxarifado(db::Query& q) {
    const db::Field& almoxarifado = campo(q, "codigo_almoxarifado");
    if (almoxarifado.isNull()) return;
    db::Query& verifica = *Q_VerificaEstoqueAlmoxarifado;
    verifica.close();
    verifica.paramByName(QStringLiteral("codigo_material"))
        .setValue(campo(q, "codigo_material").value());
    verifica.paramByName(QStringLiteral("codigo_almoxarifado")).setValue(almoxarifado.value());
    verifica.open();
    // The result is also kept in existeAlmoxarifadoEstoque for other code of the window.
    existeAlmoxarifadoEstoque = !verifica.isEmpty();
    verifica.close();
    if (existeAlmoxarifadoEstoque) return;
    db::Consulta insere(
        database_,
        {QStringLiteral("INSERT /*PRG# 1731*/ INTO KORVA_MAT.ESTOQUE"),
         QStringLiteral("  (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, "
                        "CODIGO_IDENTIFICACAO, XYZ)"),
         QStringLiteral("VALUES"),
         QStringLiteral("  (:CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO, :CODIGO_UNIDADE_MEDIDA, "
                        ":CODIGO_IDENTIFICACAO, :XYZ)")});
    for (const char* nome : {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "CODIGO_UNIDADE_MEDIDA",
                             "CODIGO_IDENTIFICACAO", "XYZ"}) {
        db::Param& p = insere->paramByName(QString::fromLatin1(nome));
        // Each parameter takes the field's data type as well as its value, so a null value is
        // still bound with its type.
        p.dataType = campo(q, nome).dataType();
        p.setValue(campo(q, nome).value());
    }
    insere->execSQL();
    // The storage list is reopened only while the editor is visible, so it shows the new row.
    if (editorDe(q).estaVisivel()) F_Material_Detalhe->Q_Enderecamento->open();
}

// ---- before delete -------------------------------------------------------------

// Every product and storage row of the item goes with it; a failure stops the
// delete with its message.
void TF_Material::Q_MaterialBeforeDelete(db::Query& q) {
    // Children are removed and applied before the item itself is deleted.
    for (db::Query* filhos :
         {&F_Material_Detalhe->abreProdutos(), &F_Material_Detalhe->abreEnderecamento()}) {
        filhos->first();
        // The loop runs until the set is empty, because each remove takes the current row away.
        while (!filhos->isEmpty())
            filhos->remove();
        // A failure while applying throws out of the event, and the item delete does not take
        // place.
        filhos->applyUpdates();
    }
}

} // namespace korva::material
