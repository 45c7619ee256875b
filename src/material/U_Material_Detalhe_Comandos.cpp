// The item window's commands on its dependent records: the sub-record lists
// and their windows, the products generated from the family, the billing
// product, the price tables, the quotas of the product and the change
// history.
#include "U_Detalhe_Material_Enderecamento.h"
#include "U_Material.h"
#include "U_Material_Detalhe.h"
#include "U_Material_Detalhe_Fornecimento.h"
#include "U_Material_Detalhe_Observacao.h"
#include "U_Material_Detalhe_Tabela_Preco.h"
#include "U_Material_Detalhe_Unidade_Equivalente.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/DBListas.h"
#include "framework/Gravacao.h"
#include "framework/Janela.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Reconexao.h"
#include "framework/Seletores.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace korva::material {

using namespace korva::ui;

namespace {

// Four sources, each limited to the period: the change log of the item and
// of its products (by their sequence, shown by code), and the auditing rows
// of both tables, whose VALORES1 holds "FIELD:old»new" entries split by '#'.
// An entry starts at a '#' followed by a field name and ':', so a value may
// hold '#' (an item named "LIXA #120"); the split takes the first ':' and the
// first '»' after it, so values may hold either (an old value with '»' is
// the one thing the format cannot tell apart).
const char* const SqlHistorico =
    R"(SELECT /*PRG# 1733*/ H.DATA, H.USUARIO, H.TABELA, H.CAMPO, H.VALOR_ANTERIOR, H.VALOR_NOVO
  FROM (SELECT L.DATA, L.USUARIO, 'MATERIAL' TABELA, L.CAMPO,
               CAST(L.VALOR_ANTERIOR AS text) VALOR_ANTERIOR, CAST(L.VALOR_NOVO AS text) VALOR_NOVO
          FROM KORVA.PARAMETRO_LOG L
         WHERE L.TABELA = 'KORVA_MAT.MATERIAL'
           AND L.CHAVE_TABELA = CAST(:material AS varchar)
           AND L.DATA >= CAST(:data_inicial AS date)
           AND L.DATA < CAST(:data_final AS date) + 1
        UNION ALL
        SELECT L.DATA, L.USUARIO, 'PRODUTO', L.CAMPO,
               CAST(L.VALOR_ANTERIOR AS text), CAST(L.VALOR_NOVO AS text)
          FROM KORVA_VEN.PRODUTO P
          JOIN KORVA.PARAMETRO_LOG L
            ON L.TABELA = 'KORVA_VEN.PRODUTO'
           AND L.CHAVE_TABELA = CAST(P.SEQUENCIAL_PRODUTO AS varchar)
         WHERE P.CODIGO_PRODUTO = CAST(:material AS varchar)
           AND L.DATA >= CAST(:data_inicial AS date)
           AND L.DATA < CAST(:data_final AS date) + 1
        UNION ALL
        SELECT A.DATA, A.USUARIO, CASE WHEN A.OWNER = 'KORVA_MAT' THEN 'MATERIAL' ELSE 'PRODUTO' END,
               TRIM(SPLIT_PART(E.ENTRADA, ':', 1)),
               TRIM(CASE WHEN STRPOS(R.RESTO, '»') > 0
                         THEN SUBSTR(R.RESTO, 1, STRPOS(R.RESTO, '»') - 1) ELSE R.RESTO END),
               TRIM(CASE WHEN STRPOS(R.RESTO, '»') > 0
                         THEN SUBSTR(R.RESTO, STRPOS(R.RESTO, '»') + 1) END)
          FROM MORVELAN$AUD.LOG_AUDITORIA A
         CROSS JOIN LATERAL REGEXP_SPLIT_TO_TABLE(TRANSLATE(A.VALORES1, CHR(10) || CHR(13), '  '),
                                                  '#(?=[A-Za-z0-9_$]+:|$)') E (ENTRADA)
         CROSS JOIN LATERAL (SELECT SUBSTR(E.ENTRADA, STRPOS(E.ENTRADA, ':') + 1) RESTO) R
         WHERE ((A.OWNER = 'KORVA_MAT' AND A.TABELA = 'MATERIAL')
             OR (A.OWNER = 'KORVA_VEN' AND A.TABELA = 'PRODUTO'))
           AND A.CHAVE = CAST(:material AS varchar)
           AND A.DATA >= CAST(:data_inicial AS date)
           AND A.DATA < CAST(:data_final AS date) + 1
           AND LENGTH(TRIM(E.ENTRADA)) > 0) H
 WHERE (CAST(:tabela AS varchar) IS NULL OR H.TABELA = CAST(:tabela AS varchar))
   AND H.CAMPO NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')
 ORDER BY H.DATA DESC, H.TABELA, H.CAMPO)";

// The combo's entry for no table filter: pesquisaHistorico binds a null :tabela for it, and the
// history query's "IS NULL" test then keeps the rows of both tables.
const QString Todas = QStringLiteral("<<TODAS>>");

// Field lookup by a Latin-1 C-string name, so the rules below can pass plain literals; the Query's
// own lookup decides what happens on an unknown name.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// Shows the text under the title of its icon, then throws SilentAbort, so it never returns: inside
// a beforePost or a command it stops that post or command after the user has seen why.
[[noreturn]] void recusa(const QString& texto, Icone icone = Icone::Erro) {
    mostraMensagem(texto, tituloDoTipo(icone), icone);
    throw db::SilentAbort();
}

// First value of a one-shot query with the given named parameters bound. The callers treat a null
// result as "no row", e.g. no duplicate link, no stock movement or no family line.
QVariant primeiro(db::Database& database, const QStringList& sql,
                  const QList<std::pair<QString, QVariant>>& parametros = {}) {
    db::Consulta c(database, sql);
    for (const auto& [nome, valor] : parametros)
        c.bind(nome, valor);
    return c.primeiroValor();
}

} // namespace

// ---- windows and lists --------------------------------------------------------------

void TF_Material_Detalhe::criaSubRegistros() {
    // Each sub-record window gets the data source it edits. The supplier and storage windows also
    // get a lookup source of the list (units, materials), and the equivalent-unit window gets the
    // item dataset itself.
    db::Query& m = *lista_.Q_Material;
    F_Material_Detalhe_Unidade_Equivalente =
        cria<TF_Material_Detalhe_Unidade_Equivalente>(this, DS_Unidade_Equivalente, m);
    F_Material_Detalhe_Fornecimento =
        cria<TF_Material_Detalhe_Fornecimento>(this, DS_Fornecimento, lista_.DS_Unidade_Medida);
    F_Detalhe_Material_Enderecamento =
        cria<TF_Detalhe_Material_Enderecamento>(this, DS_Enderecamento, lista_.DS_Material);
    F_Material_Detalhe_Observacao =
        cria<TF_Material_Detalhe_Observacao>(this, DS_Observacao_Material);
}

// The list bindings must run after criaSubRegistros, because their add, modify and delete actions
// dereference the sub-record windows.
void TF_Material_Detalhe::ligaComandos() {
    ligaUnidadesEquivalentes();
    ligaFornecedores();
    ligaEnderecamento();
    ligaObservacoes();
    ligaCotas();
    DBCheckFaturamento->OnClick = [this](QObject*) { DBCheckFaturamentoClick(); };
    aoClicar(SpeedButton7, [this] { SpeedButton7Click(); });
    aoClicar(B_TabelaPrecos, [this] { B_TabelaPrecosClick(); });
    // The price-table button follows whether a product row exists. It is evaluated again whenever
    // the product dataset moves to another row or is reset by a reopen, so it stays right after
    // each item change.
    auto habilitaPrecos = [this] { B_TabelaPrecos->setEnabled(temProduto()); };
    for (auto sinal : {&db::Query::currentChanged, &db::Query::rowsReset})
        connect(Q_Produto, sinal, this, habilitaPrecos);
}

void TF_Material_Detalhe::ligaUnidadesEquivalentes() {
    db::Query& q = *Q_Unidade_Equivalente;
    // Statements the list's rows are written with. The modify and delete find the row by the OLD_
    // key, the value it had when read.
    upd_Unidade_Equivalente_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_MAT.UNIDADE_EQUIVALENTE"),
        QStringLiteral("  (ID_UNIDADE_EQUIVALENTE, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("   FATOR_CONVERSAO, METODO_CONVERSAO_UNIDADE)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_UNIDADE_EQUIVALENTE, :CODIGO_MATERIAL, :CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("   :FATOR_CONVERSAO, :METODO_CONVERSAO_UNIDADE)")};
    upd_Unidade_Equivalente_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_MAT.UNIDADE_EQUIVALENTE"),
        QStringLiteral("   SET CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,"),
        QStringLiteral("       FATOR_CONVERSAO = :FATOR_CONVERSAO,"),
        QStringLiteral("       METODO_CONVERSAO_UNIDADE = :METODO_CONVERSAO_UNIDADE"),
        QStringLiteral(" WHERE ID_UNIDADE_EQUIVALENTE = :OLD_ID_UNIDADE_EQUIVALENTE")};
    upd_Unidade_Equivalente_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.UNIDADE_EQUIVALENTE"),
        QStringLiteral(" WHERE ID_UNIDADE_EQUIVALENTE = :OLD_ID_UNIDADE_EQUIVALENTE")};
    q.updateObject = &upd_Unidade_Equivalente_;
    // Factors show with six decimals and thousands grouping, e.g. 1234.5 as 1,234.500000.
    q.afterOpen = [](db::Query& q) {
        campo(q, "FATOR_CONVERSAO").displayFormat = QStringLiteral(",0.000000");
    };
    // A new equivalence gets its id from the sequence, the current item's code, method "E" and a
    // factor of 0. Because the factor starts at zero, the user must type one before beforePost
    // lets the row through.
    q.afterInsert = [this](db::Query& q) {
        campo(q, "ID_UNIDADE_EQUIVALENTE")
            .setValue(module::ProximoSequencial(
                *q.database(), QStringLiteral("korva_mat.sq_unidade_equivalente")));
        campo(q, "CODIGO_MATERIAL").setValue(codigoMaterial());
        campo(q, "FATOR_CONVERSAO").setValue(0);
        campo(q, "METODO_CONVERSAO_UNIDADE").setValue(QStringLiteral("E"));
    };
    // A factor of 0 would turn every quantity into nothing: refused as on a
    // purchase conversion.
    q.beforePost = [](db::Query& q) {
        // Only a positive factor passes: 0.5 or 12 post, while 0 or -1 show the warning and abort
        // the post.
        if (campo(q, "FATOR_CONVERSAO").asFloat() > 0) return;
        mostraMensagem(QStringLiteral("Atenção! O Fator de Conversão tem que ser maior que zero"),
                       QStringLiteral("Atenção"), Icone::Aviso);
        throw db::SilentAbort();
    };
    SubLista& lista = *SL_Unidade_Equivalente;
    // The list follows the item dataset's current row.
    lista.defineConsultaPai(lista_.Q_Material);
    const QStringList chaves{QStringLiteral("ID_UNIDADE_EQUIVALENTE")};
    lista.aoAdicionar = [this, chaves] {
        // The item's save runs before the add window opens, as for the supplier and storage lists;
        // the notes list skips this step.
        gravaPaiPrimeiro(*this);
        adicionaSubRegistro(*F_Material_Detalhe_Unidade_Equivalente, *Q_Unidade_Equivalente,
                            chaves);
    };
    lista.aoModificar = [this, chaves] {
        modificaSubRegistro(*F_Material_Detalhe_Unidade_Equivalente, *Q_Unidade_Equivalente,
                            chaves);
    };
    lista.aoExcluir = [this] {
        F_Material_Detalhe_Unidade_Equivalente->ExcluiRegistro(*Q_Unidade_Equivalente);
    };
}

void TF_Material_Detalhe::ligaFornecedores() {
    db::Query& q = *Q_Fornecimento;
    const QStringList colunas{QStringLiteral("CODIGO_FORNECEDOR"),
                              QStringLiteral("CODIGO_MATERIAL"),
                              QStringLiteral("DESCRICAO"),
                              QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                              QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"),
                              QStringLiteral("CATEGORIA"),
                              QStringLiteral("SUBCATEGORIA"),
                              QStringLiteral("GRUPO"),
                              QStringLiteral("SUBGRUPO")};
    QStringList valores, atribuicoes;
    // For each column the loop builds its parameter and its assignment: CODIGO_FORNECEDOR gives
    // ":CODIGO_FORNECEDOR" and "       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR". Joining with ",\n"
    // and trimming strips the indent of the first assignment so it follows "   SET " directly.
    for (const QString& c : colunas) {
        valores << u':' + c;
        atribuicoes << QStringLiteral("       %1 = :%1").arg(c);
    }
    // The insert lists the sequence key first, then the nine columns in the same order as their
    // parameters.
    upd_Fornecimento_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_MAT.MATERIAL_FORNECEDOR"),
        QStringLiteral("  (SEQUENCIAL_MATERIAL_FORNECEDOR, ") + colunas.join(QStringLiteral(", ")) +
            u')',
        QStringLiteral("VALUES"),
        QStringLiteral("  (:SEQUENCIAL_MATERIAL_FORNECEDOR, ") +
            valores.join(QStringLiteral(", ")) + u')'};
    upd_Fornecimento_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_MAT.MATERIAL_FORNECEDOR"),
        QStringLiteral("   SET ") + atribuicoes.join(QStringLiteral(",\n")).trimmed(),
        QStringLiteral(
            " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR")};
    upd_Fornecimento_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.MATERIAL_FORNECEDOR"),
        QStringLiteral(
            " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR")};
    q.updateObject = &upd_Fornecimento_;
    q.afterInsert = [this](db::Query& q) {
        // The key comes straight from nextval on the supplier-link sequence. The supplier's item
        // code starts equal to the item's own code, to be overwritten when the supplier uses
        // another one.
        campo(q, "SEQUENCIAL_MATERIAL_FORNECEDOR")
            .setValue(primeiro(*q.database(),
                               {QStringLiteral("SELECT /*PRG# 1733*/ "
                                               "nextval('KORVA_MAT.SQ_MATERIAL_FORNECEDOR') "
                                               "RESULT ")}));
        campo(q, "CODIGO_MATERIAL").setValue(codigoMaterial());
        campo(q, "CODIGO_MATERIAL_FORNECEDOR")
            .setValue(lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asString());
    };
    // A link is refused when another row has the same item, supplier and supplier's item code. The
    // row's own sequential is excluded, so saving an edited row does not match itself. The same
    // supplier with a different supplier code is allowed.
    q.beforePost = [](db::Query& q) {
        db::Consulta outro(*q.database(),
                           {QStringLiteral(" select 1   "),
                            QStringLiteral("   from korva_mat.material_fornecedor "),
                            QStringLiteral("  where codigo_material = :codigo_material "),
                            QStringLiteral("    and codigo_fornecedor = :codigo_fornecedor "),
                            QStringLiteral("    and codigo_material_fornecedor = "
                                           ":codigo_material_fornecedor "),
                            QStringLiteral("    and sequencial_material_fornecedor <> "
                                           ":sequencial_material_fornecedor")});
        for (const char* c : {"codigo_material", "codigo_fornecedor", "codigo_material_fornecedor",
                              "sequencial_material_fornecedor"})
            outro.bind(QString::fromLatin1(c), campo(q, c).value());
        if (outro.primeiroValor().isNull()) return;
        recusa(QStringLiteral("Atenção! Este material já está cadastrado para este fornecedor! "
                              "Por favor, verifique!"));
    };
    SubLista& lista = *SL_Fornecimento;
    lista.defineConsultaPai(lista_.Q_Material);
    const QStringList chaves{QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR")};
    lista.aoAdicionar = [this, chaves] {
        gravaPaiPrimeiro(*this);
        adicionaSubRegistro(*F_Material_Detalhe_Fornecimento, *Q_Fornecimento, chaves);
    };
    lista.aoModificar = [this, chaves] {
        modificaSubRegistro(*F_Material_Detalhe_Fornecimento, *Q_Fornecimento, chaves);
    };
    lista.aoExcluir = [this] { excluiFornecedores(); };
    // "Select all" in the list's menu marks every supplier row in the grid, and excluiFornecedores
    // then deletes them together. The action is owned by the list widget.
    SelecionarTudo1 = new QAction(QStringLiteral("Selecciona&r Tudo"), &lista);
    SelecionarTudo1->setObjectName(QStringLiteral("SelecionarTudo1"));
    lista.Menu->addAction(SelecionarTudo1);
    aoAcionar(SelecionarTudo1, [this] { DBGridFornecedor->selecionaTudo(); });
}

// The links chosen in the grid, by their own keys: the same supplier's other
// links stay.
void TF_Material_Detalhe::excluiFornecedores() {
    if (mostraMensagem(QStringLiteral("Deseja excluir o(s) registro(s)?"),
                       tituloDoTipo(Icone::Pergunta), Icone::Pergunta,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Keys come from the grid's selected rows. When none is selected, a message is shown, the grid
    // is focused again and the command aborts.
    const QVariantList chaves =
        DBGridFornecedor->valoresSelecionados(QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"));
    if (chaves.isEmpty()) {
        mostraMensagem(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) fornecedor(es) !"),
                       tituloDoTipo(Icone::Informacao), Icone::Informacao);
        DBGridFornecedor->setFocus();
        throw db::SilentAbort();
    }
    // Keys become integer text and then a PostgreSQL array literal: selections 15 and 22 give
    // "{15,22}", which is cast to numeric[] for ANY. The codigo_material condition limits the
    // delete to the current item's links.
    QStringList lista;
    for (const QVariant& chave : chaves)
        lista << QString::number(chave.toLongLong());
    db::Database& database = *Q_Fornecimento->database();
    db::Consulta exclui(database,
                        {QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.Material_Fornecedor "),
                         QStringLiteral(" WHERE sequencial_material_fornecedor = "
                                        "ANY (CAST(:chaves AS numeric[])) "),
                         QStringLiteral("   AND codigo_material = :codigo_material ")});
    exclui.bind(QStringLiteral("chaves"), u'{' + lista.join(u',') + u'}');
    exclui.bind(QStringLiteral("codigo_material"), codigoMaterial());
    // The delete runs in a transaction with nothing to restore on failure. The list is read again
    // afterwards because its rows were removed outside the dataset.
    gravaEmTransacao(
        database, [&] { exclui->execSQL(); }, [] {});
    abreFornecedores();
}

void TF_Material_Detalhe::ligaEnderecamento() {
    const QStringList colunas{QStringLiteral("CODIGO_ALMOXARIFADO"),
                              QStringLiteral("CODIGO_MATERIAL"),
                              QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                              QStringLiteral("ATIVO"),
                              QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                              QStringLiteral("ESTOQUE_MINIMO"),
                              QStringLiteral("ESTOQUE_MAXIMO"),
                              QStringLiteral("CODIGO_IDENTIFICACAO"),
                              QStringLiteral("XYZ")};
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << u':' + c;
        atribuicoes << QStringLiteral("       %1 = :%1").arg(c);
    }
    // Storage rows have no key of their own. The insert writes the nine columns, and the modify
    // finds the row by the old warehouse and item pair, so a row moved to another warehouse is
    // updated in place.
    upd_Enderecamento_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_MAT.ESTOQUE"),
        QStringLiteral("  (") + colunas.join(QStringLiteral(", ")) + u')', QStringLiteral("VALUES"),
        QStringLiteral("  (") + valores.join(QStringLiteral(", ")) + u')'};
    upd_Enderecamento_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_MAT.ESTOQUE"),
        QStringLiteral("   SET ") + atribuicoes.join(QStringLiteral(",\n")).trimmed(),
        QStringLiteral(" WHERE CODIGO_ALMOXARIFADO = :OLD_CODIGO_ALMOXARIFADO"),
        QStringLiteral("   AND CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL")};
    db::Query& q = *Q_Enderecamento;
    q.afterOpen = [](db::Query& q) {
        // Minimum and maximum stock show with two decimals and thousands grouping.
        for (const char* c : {"ESTOQUE_MINIMO", "ESTOQUE_MAXIMO"})
            campo(q, c).displayFormat = QStringLiteral("##,###,##0.00");
    };
    // A new storage row starts active with zero minimum and maximum. It copies the item's
    // identification, XYZ class and identification description, so the row matches the item until
    // it is edited.
    q.afterInsert = [this](db::Query& q) {
        db::Query& m = *lista_.Q_Material;
        campo(q, "CODIGO_MATERIAL").setValue(codigoMaterial());
        campo(q, "ESTOQUE_MINIMO").setValue(0);
        campo(q, "ESTOQUE_MAXIMO").setValue(0);
        campo(q, "ATIVO").setValue(1);
        for (const char* c : {"CODIGO_IDENTIFICACAO", "XYZ", "DESCRICAO_IDENTIFICACAO"})
            campo(q, c).setValue(campo(m, c).value());
    };
    q.beforePost = [this](db::Query& q) { Q_EnderecamentoBeforePost(q); };
    SubLista& lista = *SL_Enderecamento;
    lista.defineConsultaPai(lista_.Q_Material);
    // Modify and delete need an open, non-empty list whose current row has Permissao 1. Any other
    // value, or an empty list, disables both.
    auto permitida = [this] {
        return Q_Enderecamento->active() && !Q_Enderecamento->isEmpty() &&
               campo(*Q_Enderecamento, "Permissao").asInteger() == 1;
    };
    lista.podeModificar = permitida;
    lista.podeExcluir = permitida;
    const QStringList chaves{QStringLiteral("CODIGO_ALMOXARIFADO"),
                             QStringLiteral("CODIGO_MATERIAL")};
    lista.aoAdicionar = [this, chaves] {
        gravaPaiPrimeiro(*this);
        adicionaSubRegistro(*F_Detalhe_Material_Enderecamento, *Q_Enderecamento, chaves);
    };
    lista.aoModificar = [this, chaves] {
        modificaSubRegistro(*F_Detalhe_Material_Enderecamento, *Q_Enderecamento, chaves);
    };
    lista.aoExcluir = [this] { excluiEnderecamento(); };
}

void TF_Material_Detalhe::Q_EnderecamentoBeforePost(db::Query& q) {
    db::Database& database = *q.database();
    TF_Detalhe_Material_Enderecamento& janela = *F_Detalhe_Material_Enderecamento;
    // Focus moves only when the storage window is shown and the field is enabled, since the post
    // can also run with the window closed.
    auto foca = [&janela](QWidget* w) {
        if (janela.isVisible() && w->isEnabled()) w->setFocus();
    };
    const QVariant almoxarifado = campo(q, "CODIGO_ALMOXARIFADO").value();
    // The warehouse must exist in the warehouse view and belong to a company the user is allowed
    // (permissao_empresa returns 1). Otherwise the post is refused with focus on the warehouse
    // field.
    db::Consulta permitido(
        database,
        {QStringLiteral("select /*PRG# 1733*/ Nome \"Nome\", codigo_almoxarifado \"Código\"  "
                        "from korva_mat.v_almoxarifado  "),
         QStringLiteral(" WHERE korva.permissao_empresa(codigo_empresa) = 1 "),
         QStringLiteral("   and codigo_almoxarifado   = :codigo ")});
    permitido.bind(QStringLiteral("codigo"), almoxarifado);
    if (permitido.primeiroValor().isNull()) {
        mostraMensagem(
            QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !"),
            tituloDoTipo(Icone::Erro), Icone::Erro);
        foca(janela.DBEdit1);
        throw db::SilentAbort();
    }
    // The address is typed as text and looked up by its description within the same warehouse; the
    // row stores the address's id.
    const QString texto = campo(q, "ENDERECAMENTO").asString();
    db::Consulta endereco(
        database, {QStringLiteral(
                       "select /*PRG# 1733*/ Descricao \"Descrição\", id_endereco_almoxarifado "
                       "\"Código\", COALESCE(ativo,1)Status  from korva_mat.endereco_almoxarifado"),
                   QStringLiteral(" where descricao = :enderecamento"),
                   QStringLiteral("   and codigo_almoxarifado   = :codigo ")});
    endereco.bind(QStringLiteral("enderecamento"), texto);
    endereco.bind(QStringLiteral("codigo"), almoxarifado);
    endereco->open();
    // An unknown description is no error: the id is cleared and the row is saved with no address.
    if (endereco->isEmpty()) {
        campo(q, "ID_ENDERECO_ALMOXARIFADO").clear();
        return;
    }
    // COALESCE makes an address with no ATIVO value count as active. Only an explicit 0 refuses
    // the post, with focus on the address field.
    if (endereco->fieldByName(QStringLiteral("Status")).asInteger() == 0) {
        mostraMensagem(QStringLiteral("ATENÇÃO: Endereçamento ") + texto +
                           QStringLiteral(", não está ativo no Sistema. Por favor verifique!"),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        foca(janela.DBEdit2);
        throw db::SilentAbort();
    }
    campo(q, "ID_ENDERECO_ALMOXARIFADO")
        .setValue(endereco->fieldByName(QStringLiteral("Código")).value());
}

// A warehouse where the item has moved stays.
void TF_Material_Detalhe::excluiEnderecamento() {
    db::Query& q = *Q_Enderecamento;
    // Any stock movement of this item in this warehouse keeps the row; LIMIT 1 stops at the first
    // one found. With no movement, the window's own delete runs.
    const QVariant movimento = primeiro(
        *q.database(),
        {QStringLiteral("SELECT /*PRG# 1733*/ 1 FROM Korva_mat.conta_corrente_estoque "),
         QStringLiteral(" WHERE codigo_material = :material "),
         QStringLiteral("   AND codigo_almoxarifado = :almoxarifado "), QStringLiteral(" LIMIT 1")},
        {{QStringLiteral("material"), campo(q, "CODIGO_MATERIAL").value()},
         {QStringLiteral("almoxarifado"), campo(q, "CODIGO_ALMOXARIFADO").value()}});
    if (!movimento.isNull()) recusa(QStringLiteral("Este item não pode ser excluido! "));
    F_Detalhe_Material_Enderecamento->ExcluiRegistro(q);
}

void TF_Material_Detalhe::ligaObservacoes() {
    upd_Observacao_Material_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_MAT.OBSERVACAO_MATERIAL"),
        QStringLiteral("  (ID_OBSERVACAO_MATERIAL, CODIGO_MATERIAL, OBSERVACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_OBSERVACAO_MATERIAL, :CODIGO_MATERIAL, :OBSERVACAO)")};
    upd_Observacao_Material_.modifySql = {
        QStringLiteral("UPDATE /*PRG# 1733*/ KORVA_MAT.OBSERVACAO_MATERIAL"),
        QStringLiteral("   SET CODIGO_MATERIAL = :CODIGO_MATERIAL,"),
        QStringLiteral("       OBSERVACAO = :OBSERVACAO"),
        QStringLiteral(" WHERE ID_OBSERVACAO_MATERIAL = :OLD_ID_OBSERVACAO_MATERIAL")};
    upd_Observacao_Material_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_MAT.OBSERVACAO_MATERIAL"),
        QStringLiteral(" WHERE ID_OBSERVACAO_MATERIAL = :OLD_ID_OBSERVACAO_MATERIAL")};
    db::Query& q = *Q_Observacao_Material;
    q.updateObject = &upd_Observacao_Material_;
    q.afterInsert = [this](db::Query& q) {
        campo(q, "ID_OBSERVACAO_MATERIAL")
            .setValue(module::ProximoSequencial(
                *q.database(), QStringLiteral("KORVA_MAT.SQ_OBSERVACAO_MATERIAL")));
        campo(q, "CODIGO_MATERIAL").setValue(codigoMaterial());
    };
    SubLista& lista = *SL_Observacao;
    lista.podeAdicionar = nullptr;
    lista.podeModificar = nullptr;
    lista.podeExcluir = nullptr;
    lista.defineConsultaPai(lista_.Q_Material);
    const QStringList chaves{QStringLiteral("ID_OBSERVACAO_MATERIAL")};
    // A note needs no save of the item first.
    lista.aoAdicionar = [this, chaves] {
        adicionaSubRegistro(*F_Material_Detalhe_Observacao, *Q_Observacao_Material, chaves);
    };
    lista.aoModificar = [this, chaves] {
        modificaSubRegistro(*F_Material_Detalhe_Observacao, *Q_Observacao_Material, chaves);
    };
    lista.aoExcluir = [this] {
        F_Material_Detalhe_Observacao->ExcluiRegistro(*Q_Observacao_Material);
    };
}

// ---- quotas of the current product --------------------------------------------------

bool TF_Material_Detalhe::cotasHabilitadas() const {
    // Quotas are editable only on an existing product whose type is not "U", or on a "U" product
    // sold one per box. TIPO "U" with QUANTIDADE_CAIXA 12 gives false and with 1 gives true, while
    // a "T" product gives true.
    if (!temProduto()) return false;
    db::Query& p = *Q_Produto;
    return campo(p, "TIPO").asString() != u"U" || campo(p, "QUANTIDADE_CAIXA").asFloat() == 1;
}

void TF_Material_Detalhe::ligaCotas() {
    // There are only insert and delete statements, because a quota link is never changed: the
    // modify button is hidden and podeModificar returns false.
    upd_Cota_Produto_.insertSql = {
        QStringLiteral("INSERT /*PRG# 1733*/ INTO KORVA_VEN.COTA_VENDA_PRODUTO"),
        QStringLiteral("  (ID_COTA_VENDA_PRODUTO, ID_COTA_VENDA, SEQUENCIAL_PRODUTO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_COTA_VENDA_PRODUTO, :ID_COTA_VENDA, :SEQUENCIAL_PRODUTO)")};
    upd_Cota_Produto_.deleteSql = {
        QStringLiteral("DELETE /*PRG# 1733*/ FROM KORVA_VEN.COTA_VENDA_PRODUTO"),
        QStringLiteral(" WHERE ID_COTA_VENDA_PRODUTO = :OLD_ID_COTA_VENDA_PRODUTO")};
    db::Query& q = *Q_Cota_Produto;
    q.updateObject = &upd_Cota_Produto_;
    // Before posting, the link gets the quota's code and description for the grid. An id with no
    // quota leaves both fields as they were.
    q.beforePost = [](db::Query& q) {
        db::Consulta cota(*q.database(),
                          {QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_COTA, DESCRICAO_COTA"),
                           QStringLiteral("  FROM KORVA_VEN.COTA_VENDA"),
                           QStringLiteral(" WHERE ID_COTA_VENDA = :ID_COTA_VENDA")});
        cota.bind(QStringLiteral("ID_COTA_VENDA"), campo(q, "ID_COTA_VENDA").value());
        cota->open();
        if (cota->isEmpty()) return;
        campo(q, "CODIGO_COTA").setValue(cota->field(0).value());
        campo(q, "DESCRICAO_COTA").setValue(cota->field(1).value());
    };
    SubLista& lista = *SL_Cota_Produto;
    lista.B_Modifica->hide();
    // The list counts as having a parent only while a product row exists.
    lista.temPai = [this] { return temProduto(); };
    lista.podeAdicionar = [this] { return cotasHabilitadas(); };
    lista.podeModificar = [] { return false; };
    lista.podeExcluir = [this] { return cotasHabilitadas(); };
    lista.aoAdicionar = [this] { adicionaCota(); };
    lista.aoExcluir = [this] {
        if (mostraMensagem(QStringLiteral("Deseja excluir registro?"),
                           tituloDoTipo(Icone::Pergunta), Icone::Pergunta,
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // The removal is written at once, not left for the item's save.
        Q_Cota_Produto->remove();
        gravaAgora(*Q_Cota_Produto);
    };
    // Buttons refresh whenever the product row, its reopen or its edit state changes, since
    // cotasHabilitadas reads TIPO and QUANTIDADE_CAIXA of the current product.
    for (auto sinal : {&db::Query::currentChanged, &db::Query::rowsReset, &db::Query::stateChanged})
        connect(Q_Produto, sinal, &lista, &SubLista::atualizaBotoes);
}

// The quotas of the family's line the product does not have yet.
void TF_Material_Detalhe::adicionaCota() {
    db::Query& m = *lista_.Q_Material;
    const QVariant produto = campo(*Q_Produto, "SEQUENCIAL_PRODUTO").value();
    // The family code and product sequence go into the SQL as literals through valueLiteral. The
    // search offers the quotas of the family's line minus those the product already has, and the
    // third column, ID_COTA_VENDA, is what comes back.
    const QVariant escolhida = abrePesquisa(BuscaPesquisa{
        .dialogo = DialogoPesquisa::Global2,
        .sql = QStringLiteral("SELECT /*PRG# 1733*/ CODIGO_COTA \"Código\", DESCRICAO_COTA "
                              "\"Descrição\", ID_COTA_VENDA \"Sequencial\" "
                              "FROM KORVA_VEN.COTA_VENDA "
                              "WHERE SEQUENCIAL_LINHA = (SELECT F.SEQUENCIAL_LINHA "
                              "FROM KORVA_MAT.FAMILIA F WHERE F.CODIGO_FAMILIA = ") +
               db::valueLiteral(campo(m, "CODIGO_FAMILIA").value()) +
               QStringLiteral(") AND ID_COTA_VENDA NOT IN (SELECT CP.ID_COTA_VENDA "
                              "FROM KORVA_VEN.COTA_VENDA_PRODUTO CP "
                              "WHERE CP.SEQUENCIAL_PRODUTO = ") +
               db::valueLiteral(produto) + u')',
        .resultField = 3,
        .defaultField = 2});
    // A null value means the search ended with no choice, so nothing is added.
    if (escolhida.isNull()) return;
    db::Query& q = *Q_Cota_Produto;
    // The link is appended with its id from the sequence and posted at once.
    q.append();
    campo(q, "ID_COTA_VENDA_PRODUTO")
        .setValue(module::ProximoSequencial(*q.database(),
                                            QStringLiteral("KORVA_VEN.SQ_COTA_VENDA_PRODUTO")));
    campo(q, "ID_COTA_VENDA").setValue(escolhida);
    campo(q, "SEQUENCIAL_PRODUTO").setValue(produto);
    gravaAgora(q);
}

// ---- products ------------------------------------------------------------------------

void TF_Material_Detalhe::preencheTributacaoInicial(db::Query& produto) {
    db::Database& database = *produto.database();
    // MIN gives the lowest code of each table. An empty table gives null and leaves the field as
    // it was.
    const QVariant situacao =
        primeiro(database, {QStringLiteral("SELECT /*PRG# 1733*/ MIN(CODIGO_SITUACAO_TRIBUTARIA) "
                                           "FROM KORVA_FIS.SITUACAO_TRIBUTARIA")});
    if (!situacao.isNull()) campo(produto, "CODIGO_SITUACAO_TRIBUTARIA").setValue(situacao);
    const QVariant grupo =
        primeiro(database, {QStringLiteral("SELECT /*PRG# 1733*/ MIN(SEQUENCIAL_GRUPO_ICMS) "
                                           "FROM KORVA_VEN.GRUPO_ICMS")});
    if (!grupo.isNull()) campo(produto, "SEQUENCIAL_GRUPO_ICMS").setValue(grupo);
}

// One product per size or unit of the family, with the code the row's prefix
// or suffix makes. A row the product rules refuse stops the generation there.
void TF_Material_Detalhe::geraProdutosDaFamilia() {
    if (somenteLeitura()) return;
    db::Query& m = *lista_.Q_Material;
    db::Database& database = *m.database();
    const QVariant familia = campo(m, "CODIGO_FAMILIA").value();
    const QString tipo =
        primeiro(database,
                 {QStringLiteral("SELECT /*PRG# 1733*/ TIPO_PRODUTO FROM KORVA_MAT.FAMILIA"),
                  QStringLiteral(" WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA")},
                 {{QStringLiteral("CODIGO_FAMILIA"), familia}})
            .toString();
    QStringList sql;
    // TIPO_PRODUTO "T" generates one product per family size and "U" one per family unit. Any
    // other type, or a family with no such rows, generates nothing and does not save the item.
    if (tipo == u"T") {
        sql = {QStringLiteral("SELECT /*PRG# 1733*/ FT.*, T.CODIGO_TAMANHO, T.SIGLA, "
                              "T.DESCRICAO DESCRICAO_TAMANHO,"),
               QStringLiteral("       L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA"),
               QStringLiteral("  FROM KORVA_MAT.FAMILIA_TAMANHO FT"),
               QStringLiteral("  JOIN KORVA_VEN.TAMANHO T ON T.ID_TAMANHO = FT.ID_TAMANHO"),
               QStringLiteral("  JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = FT.CODIGO_FAMILIA"),
               QStringLiteral("  LEFT JOIN KORVA_VEN.LINHA L ON L.SEQUENCIAL_LINHA = "
                              "F.SEQUENCIAL_LINHA"),
               QStringLiteral(" WHERE FT.CODIGO_FAMILIA = :CODIGO_FAMILIA"),
               QStringLiteral(" ORDER BY FT.ID_FAMILIA_TAMANHO")};
    } else if (tipo == u"U") {
        sql = {QStringLiteral("SELECT /*PRG# 1733*/ FU.*, U.DESCRICAO DESCRICAO_UNIDADE,"),
               QStringLiteral("       L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA"),
               QStringLiteral("  FROM KORVA_MAT.FAMILIA_UNIDADE_MEDIDA FU"),
               QStringLiteral("  JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
                              "FU.CODIGO_UNIDADE_MEDIDA"),
               QStringLiteral("  JOIN KORVA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = FU.CODIGO_FAMILIA"),
               QStringLiteral("  LEFT JOIN KORVA_VEN.LINHA L ON L.SEQUENCIAL_LINHA = "
                              "F.SEQUENCIAL_LINHA"),
               QStringLiteral(" WHERE FU.CODIGO_FAMILIA = :CODIGO_FAMILIA"),
               QStringLiteral(" ORDER BY FU.ID_FAMILIA_UNIDADE_MEDIDA")};
    } else {
        return;
    }
    db::Consulta linhas(database, sql);
    linhas.bind(QStringLiteral("CODIGO_FAMILIA"), familia);
    linhas->open();
    if (linhas->isEmpty()) return;
    // The item is saved only once there is something to generate.
    gravaPaiPrimeiro(*this);
    const QString material = campo(m, "CODIGO_MATERIAL").asString();
    db::Query& p = *Q_Produto;
    for (linhas->first(); !linhas->eof(); linhas->next()) {
        db::Query& l = *linhas;
        p.append();
        // With prefix "P" and item "A100" the code is "PA100"; with suffix "-G" it is "A100-G".
        // When both are set the suffix wins, because it is applied to the bare item code after the
        // prefix.
        QString codigo = material;
        if (!campo(l, "PREFIXO").asString().isEmpty())
            codigo = campo(l, "PREFIXO").asString() + material;
        if (!campo(l, "SUFIXO").asString().isEmpty())
            codigo = material + campo(l, "SUFIXO").asString();
        campo(p, "CODIGO_PRODUTO").setValue(codigo);
        campo(p, "DESCRICAO_FATURAMENTO").setValue(campo(m, "NOME").value());
        campo(p, "TIPO").setValue(tipo);
        if (tipo == u"T")
            campo(p, "CODIGO_TAMANHO").setValue(campo(l, "CODIGO_TAMANHO").value());
        else
            campo(p, "CODIGO_UNIDADE_MEDIDA").setValue(campo(l, "CODIGO_UNIDADE_MEDIDA").value());
        // The barcode starts as the product code. Weights start at 1, and the volume kind and
        // fiscal class start as a blank placeholder.
        campo(p, "CODIGO_BARRA").setValue(codigo);
        campo(p, "ESPECIE_VOLUME").setValue(QStringLiteral(" "));
        campo(p, "CLASSIFICACAO_FISCAL").setValue(QStringLiteral(" "));
        campo(p, "PESO_BRUTO").setValue(1);
        campo(p, "PESO_LIQUIDO").setValue(1);
        campo(p, "CODIGO_LINHA").setValue(campo(l, "CODIGO_LINHA").value());
        campo(p, "DESCRICAO_LINHA").setValue(campo(l, "DESCRICAO_LINHA").value());
        campo(p, "SUBSTITUICAO_PIS_COFINS").setValue(0);
        preencheTributacaoInicial(p);
        // Each product is saved by itself, so a refusal stops the loop with the earlier products
        // already written.
        gravaAgora(p);
    }
}

// "Habilita para o Faturamento": the item saved with the flag, and its
// billing product prepared (to be written by "Gerar Produto") or deleted.
void TF_Material_Detalhe::DBCheckFaturamentoClick() {
    db::Query& m = *lista_.Q_Material;
    // Acts only on a click made while the window is shown, on the billing page and with the item
    // in edit; at any other time the box changes nothing here.
    if (!isVisible() || PageControl1->currentWidget() != TabSheet7 || !editando(m)) return;
    const bool marcado = DBCheckFaturamento->isChecked();
    // The flag is written as 1 or 0 and the item is saved before the products are read again, so
    // the product list matches what the server holds after the save.
    campo(m, "HABILITA_FATURAMENTO").setValue(marcado ? 1 : 0);
    gravaPaiPrimeiro(*this);
    abreProdutos();
    // The line and ICMS group fields, their buttons and the product command button follow the box.
    for (QWidget* w : {static_cast<QWidget*>(DBEdit35), static_cast<QWidget*>(DBEdit39)}) {
        w->setEnabled(marcado);
        aplicaCorEdicao(w, marcado);
    }
    for (QToolButton* b : {b_linha, SpeedButton8, SpeedButton7})
        b->setEnabled(marcado);
    db::Query& p = *Q_Produto;
    // Checked with no product: a new product row is appended but not saved; "Gerar Produto" writes
    // it later. Its line comes from the item's family, and calling the line field's exit handler
    // applies the same rule as leaving that field by hand. With no family line, the line is
    // cleared.
    if (marcado && !temProduto()) {
        SpeedButton7->setText(QStringLiteral("Gerar Produto"));
        p.append();
        campo(p, "ESPECIE_VOLUME").setValue(QStringLiteral(" "));
        const QVariant linha =
            primeiro(*m.database(),
                     {QStringLiteral("SELECT /*PRG# 1733*/ L.CODIGO_LINHA"),
                      QStringLiteral("  FROM KORVA_VEN.LINHA L"),
                      QStringLiteral(
                          "  JOIN KORVA_MAT.FAMILIA F ON F.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA"),
                      QStringLiteral(" WHERE F.CODIGO_FAMILIA = :CODIGO_FAMILIA")},
                     {{QStringLiteral("CODIGO_FAMILIA"), campo(m, "CODIGO_FAMILIA").value()}});
        if (linha.isNull()) {
            campo(p, "CODIGO_LINHA").clear();
        } else {
            campo(p, "CODIGO_LINHA").setValue(linha);
            if (DBEdit35->OnExit) DBEdit35->OnExit(DBEdit35);
        }
        preencheTributacaoInicial(p);
    } else if (!marcado && temProduto()) {
        // Unchecked with a product: any pending edit is cancelled so the delete acts on the stored
        // row, and the delete is saved immediately.
        if (p.state() != db::DataSetState::Browse) p.cancel();
        p.remove();
        gravaAgora(p);
    }
}

namespace {

// The billing product as the user left it: its values and which row it is.
struct ProdutoDigitado {
    // True when the product was a new, unsaved row.
    bool novo = false;
    // The key that finds an existing product again after the reload.
    QVariant sequencial;
    // Every field's value by position, in field order.
    QVariantList valores;
};

ProdutoDigitado guardaProduto(db::Query& p) {
    ProdutoDigitado d;
    // The Insert state marks a new row; any other state means a row already read from the server.
    d.novo = p.state() == db::DataSetState::Insert;
    d.sequencial = campo(p, "SEQUENCIAL_PRODUTO").value();
    for (int i = 0; i < p.fieldCount(); ++i)
        d.valores << p.field(i).value();
    return d;
}

// Puts the typed product back over the products as the server has them.
void devolveProduto(db::Query& p, const ProdutoDigitado& d) {
    // A new product is appended again. An existing one is located by its sequence and put in edit;
    // if the server no longer has it, nothing is restored.
    if (d.novo) {
        p.append();
    } else {
        if (!p.locate({QStringLiteral("SEQUENCIAL_PRODUTO")}, {d.sequencial})) return;
        p.edit();
    }
    // Values are restored by position, and only those that differ from the server row are written.
    // The loop stops at the shorter of the field count and the stored list.
    for (int i = 0; i < p.fieldCount() && i < d.valores.size(); ++i)
        if (p.field(i).value() != d.valores.at(i)) p.field(i).setValue(d.valores.at(i));
}

// Drops what is cached of the products and reads them as the server has them.
void leProdutosDoServidor(db::Query& p) {
    // The pending edit is cancelled and cached updates are discarded; then close and open give the
    // server's rows.
    if (editando(p)) p.cancel();
    p.cancelUpdates();
    p.close();
    p.open();
}

} // namespace

// "Gerar Produto" / "Atualizar Produto": the item saved and the billing
// product written with its initial parameters, in one transaction: a refusal
// of any step writes nothing and leaves the product as typed, so the button
// acts again once the user corrected it. The item's save reads the products
// the server holds (a billing item's barcode goes to them): the typed product
// is set aside for it and posted after, as the commands run.
void TF_Material_Detalhe::SpeedButton7Click() {
    // Tag goes back to 0, so this item save is not taken as the first step of a conversion
    // command.
    Tag = 0;
    db::Query& p = *Q_Produto;
    // The message is chosen before the save, because the button's text changes after it.
    const bool gerando = SpeedButton7->text() == u"Gerar Produto";
    // In browse with no product, the command only saves the item. With a product row, that row is
    // put in edit so its values are captured like typed ones.
    if (p.state() == db::DataSetState::Browse) {
        if (p.isEmpty()) {
            gravaPaiPrimeiro(*this);
            return;
        }
        p.edit();
    }
    const ProdutoDigitado digitado = guardaProduto(p);
    db::Database& database = *p.database();
    gravaEmTransacao(
        database,
        [&] {
            // Order inside the transaction: the products are reloaded, the item is saved (its save
            // reads the products), the typed product is put back and posted, and then the server
            // function fills the product's initial parameters for the item code. A refusal in any
            // step ends the transaction and runs the second function.
            leProdutosDoServidor(p);
            gravaPaiPrimeiro(*this);
            devolveProduto(p, digitado);
            // A null volume kind gets the same blank placeholder that new products get.
            if (campo(p, "ESPECIE_VOLUME").isNull())
                campo(p, "ESPECIE_VOLUME").setValue(QStringLiteral(" "));
            gravaAgora(p);
            db::Consulta parametros(
                database, {QStringLiteral("SELECT /*PRG# 1733*/ "),
                           QStringLiteral("  korva_ven.pkg_produto_setar_parametros_inciais("
                                          ":p_codigo_material)")});
            parametros.bind(
                QStringLiteral("p_codigo_material"),
                lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asString());
            parametros->open();
        },
        [&] {
            // On failure the products are read again and the typed values restored, so the user
            // can correct them and press the button again.
            leProdutosDoServidor(p);
            devolveProduto(p, digitado);
        });
    mostraMensagem(gerando ? QStringLiteral("Produto gerado! ")
                           : QStringLiteral("Produto atualizado! "),
                   tituloDoTipo(Icone::Informacao), Icone::Informacao);
    // After success the button becomes "Atualizar Produto" and the product is left in edit for
    // further changes.
    if (temProduto()) {
        SpeedButton7->setText(QStringLiteral("Atualizar Produto"));
        if (p.state() == db::DataSetState::Browse) p.edit();
    }
}

void TF_Material_Detalhe::B_TabelaPrecosClick() {
    // Does nothing without a product. The item is saved before the dialog opens, the dialog gets
    // the product's sequence and code, and unique_ptr deletes it once the modal dialog returns.
    if (!temProduto()) return;
    gravaPaiPrimeiro(*this, true);
    std::unique_ptr<TF_Material_Detalhe_Tabela_Preco> janela(
        cria<TF_Material_Detalhe_Tabela_Preco>(*lista_.Q_Material->database(), this));
    janela->Produto = campo(*Q_Produto, "SEQUENCIAL_PRODUTO").asFloat();
    janela->CodigoProduto = campo(*Q_Produto, "CODIGO_PRODUTO").asString();
    janela->executaDialogo();
}

// ---- change history ------------------------------------------------------------------

void TF_Material_Detalhe::montaHistorico() {
    db::Database& database = *lista_.Q_Material->database();
    Q_Historico = new db::Query(&database, this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->setSql(QString::fromUtf8(SqlHistorico));
    Q_Historico->pageSize = 0;
    DS_Historico = new db::DataSource(Q_Historico, this);
    // With autoEdit off, the history rows are only read.
    DS_Historico->autoEdit = false;

    QWidget* p = tabHistorico;
    edtDataInicial = new DBDateEdit(p);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new DBDateEdit(p);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    // PeriodoDatas joins the two date fields into the one period that pesquisaHistorico reads.
    periodoHistorico_ = new PeriodoDatas(edtDataInicial, edtDataFinal, nullptr, this);
    cbTabela = new QComboBox(p);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    // "Todas" comes first, followed by the two values the query's TABELA column takes.
    cbTabela->addItems({Todas, QStringLiteral("MATERIAL"), QStringLiteral("PRODUTO")});
    B_Pesquisar = new QToolButton(p);
    B_Pesquisar->setObjectName(QStringLiteral("B_Pesquisar"));
    B_Pesquisar->setText(QStringLiteral("Pesquisar"));
    aoClicar(B_Pesquisar, [this] { pesquisaHistorico(); });
    DBGridHistorico = new DBGrid(p, QStringLiteral("DBGridHistorico"));
    DBGridHistorico->setDataSource(DS_Historico);
    DBGridHistorico->setReadOnly(true);
    // The list opens empty and is searched later: its columns are not sized
    // by what it shows, and the new value takes the room the others leave.
    DBGridHistorico->defineColunas(
        {{.campo = QStringLiteral("DATA"), .titulo = QStringLiteral("Data"), .largura = 150},
         {.campo = QStringLiteral("USUARIO"), .titulo = QStringLiteral("Usuário"), .largura = 100},
         {.campo = QStringLiteral("TABELA"), .titulo = QStringLiteral("Tabela"), .largura = 80},
         {.campo = QStringLiteral("CAMPO"), .titulo = QStringLiteral("Campo"), .largura = 150},
         {.campo = QStringLiteral("VALOR_ANTERIOR"),
          .titulo = QStringLiteral("Valor Anterior"),
          .largura = 160},
         {.campo = QStringLiteral("VALOR_NOVO"), .titulo = QStringLiteral("Valor Novo")}});
    DBGridHistorico->horizontalHeader()->setStretchLastSection(true);
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Data Inicial"), p));
    filtro->addWidget(edtDataInicial);
    filtro->addWidget(new QLabel(QStringLiteral("Data Final"), p));
    filtro->addWidget(edtDataFinal);
    filtro->addWidget(new QLabel(QStringLiteral("Tabela"), p));
    filtro->addWidget(cbTabela);
    filtro->addWidget(B_Pesquisar);
    filtro->addStretch(1);
    // The filter row sits above, and the grid takes the remaining height.
    auto* l = new QVBoxLayout(p);
    l->addLayout(filtro);
    l->addWidget(DBGridHistorico, 1);
}

void TF_Material_Detalhe::preparaHistorico() {
    // Each item starts with the last 30 days by the server's date: server day D gives D minus 30
    // days through D.
    const QDate hoje = module::RetornaDataServidor(*lista_.Q_Material->database()).date();
    periodoHistorico_->define(hoje.addDays(-30), hoje);
    // Only a "P" kind item can choose the table; other kinds are fixed to MATERIAL with the combo
    // disabled. The query is closed so the previous item's rows do not show until the next search.
    const bool produto = tipoMaterial() == u"P";
    cbTabela->setCurrentText(produto ? Todas : QStringLiteral("MATERIAL"));
    cbTabela->setEnabled(produto);
    Q_Historico->close();
}

void TF_Material_Detalhe::pesquisaHistorico() {
    // The period is checked before any parameter is set.
    periodoHistorico_->confere();
    db::Query& q = *Q_Historico;
    q.close();
    // The item code is bound as text. The query adds one day to :data_final and compares with "<",
    // so a period ending on day D keeps changes made at any time on D.
    q.paramByName(QStringLiteral("material"))
        .setValue(lista_.Q_Material->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asString());
    q.paramByName(QStringLiteral("data_inicial")).setValue(periodoHistorico_->inicial());
    q.paramByName(QStringLiteral("data_final")).setValue(periodoHistorico_->final_());
    // "Todas" binds null, which keeps both tables; any other entry keeps only the rows of that
    // table.
    q.paramByName(QStringLiteral("tabela"))
        .setValue(cbTabela->currentText() == Todas ? QVariant()
                                                   : QVariant(cbTabela->currentText()));
    q.open();
}

} // namespace korva::material
