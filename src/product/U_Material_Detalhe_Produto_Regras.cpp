// The product window's field rules, its lookups and the technical sheet's
// document.
#include "U_Material_Detalhe_Produto.h"

#include "CodigoBarras.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/SqlText.h"
#include "framework/Arquivos.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/RotuloLink.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"
#include "module/U_Funcoes.h"
#include "registries/U_Embalagem.h"
#include "registries/U_Linha.h"
#include "registries/U_Tipo_Conservacao.h"
#include "registries/U_Unidade_Medida.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>

namespace korva::produto {

using namespace korva::ui;

namespace {

// Fields are looked up by name on every call; the name is read as Latin-1, so only plain ASCII
// column names are passed.
db::Field& campo(db::Query& q, const char* nome) {
    return q.fieldByName(QString::fromLatin1(nome));
}

// Null or only whitespace counts as empty, so a code made of spaces is treated like no code.
bool vazio(const db::Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Shows the message, moves focus only to a widget that is given and enabled, then throws
// db::SilentAbort to end the current action. Callers reset fields before calling it, because
// nothing after the call runs.
[[noreturn]] void recusa(const QString& texto, Icone icone, QWidget* foco = nullptr) {
    mostraMensagem(texto, tituloDoTipo(icone), icone);
    if (foco && foco->isEnabled()) foco->setFocus();
    throw db::SilentAbort();
}

// A search on the default dialog, with only its SQL set.
BuscaPesquisa primeira(const char* sql) {
    return BuscaPesquisa{.sql = QString::fromUtf8(sql)};
}

// A search on the Global2 dialog that takes its result from field 1 and defaults to field padrao;
// the classification search passes 3.
BuscaPesquisa segunda(const char* sql, int padrao = 2) {
    return BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                         .sql = QString::fromUtf8(sql),
                         .resultField = 1,
                         .defaultField = padrao};
}

// The description columns of the row, read by the code typed.
ValidacaoPesquisa descreve(const char* tabela, const char* chave, const char* colunas,
                           QStringList destinos) {
    // Every use lists one destination field per column, in the same order. The columns are read as
    // UTF-8 because some of them are SQL expressions.
    return ValidacaoPesquisa{.tabela = QString::fromLatin1(tabela),
                             .campoChave = QString::fromLatin1(chave),
                             .colunas = QString::fromUtf8(colunas),
                             .camposDestino = std::move(destinos)};
}

// Shared by the sale, invoice and INDEA unit searches.
const char* const SqlUnidades = "SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", "
                                "CODIGO_UNIDADE_MEDIDA \"Código\" FROM KORVA_MAT.UNIDADE_MEDIDA "
                                "ORDER BY DESCRICAO";

// The warehouses where the item keeps stock settings, as a sub-select.
QString almoxarifadosDoMaterial(const QVariant& material) {
    // The item's code is inlined as a literal rather than bound, so the text can be spliced into
    // other statements with arg() or +. The chamber and address queries use it to keep to
    // warehouses where the item has stock rows.
    return QStringLiteral("(SELECT E.CODIGO_ALMOXARIFADO FROM KORVA_MAT.ESTOQUE E "
                          "WHERE E.CODIGO_MATERIAL = %1)")
        .arg(db::valueLiteral(material));
}

} // namespace

// ---- lookups --------------------------------------------------------------------------

void TF_Material_Detalhe_Produto::ligaPesquisas() {
    // Validates a typed unit against UNIDADE_MEDIDA and copies the stored code into the given
    // field, so the sale and invoice units share one definition.
    auto unidade = [](const char* destino) {
        return descreve("KORVA_MAT.UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA",
                        "CODIGO_UNIDADE_MEDIDA", {QString::fromLatin1(destino)});
    };
    auto* und =
        new CampoPesquisa(DBEdit17, b_und, primeira(SqlUnidades), unidade("CODIGO_UNIDADE_MEDIDA"));
    // Replacing OnExit runs the search's own validation first and the unit comparison after it, so
    // DBEdit17Exit sees the validated code.
    DBEdit17->OnExit = [this, und](QObject* s) {
        und->Exit(s);
        DBEdit17Exit(s);
    };
    // The sale unit's search ends in the invoice unit.
    connect(b_und, &QToolButton::clicked, this, [this] {
        // Focus is cleared first so the focused field is left before the invoice unit takes focus;
        // if the invoice unit is disabled, no widget ends up with focus.
        if (QWidget* f = focusWidget()) f->clearFocus();
        if (DBEdit3->isEnabled()) DBEdit3->setFocus();
    });
    // Fills both the line's description and its SEQUENCIAL_LINHA from the typed code.
    new CampoPesquisa(
        DBEdit23, b_linha,
        primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", CODIGO_LINHA "
                 "\"Código\" FROM KORVA_VEN.LINHA ORDER BY DESCRICAO"),
        descreve("KORVA_VEN.LINHA", "CODIGO_LINHA", "DESCRICAO, SEQUENCIAL_LINHA",
                 {QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")}));
    // The same unit search, written to CODIGO_UNIDADE_PESO.
    new CampoPesquisa(DBEdit3, b_unid_peso, primeira(SqlUnidades), unidade("CODIGO_UNIDADE_PESO"));
    auto* embalagem =
        new CampoPesquisa(DBEdit7, b_embalagem,
                          primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", ID_EMBALAGEM "
                                   "\"Código\" FROM KORVA_VEN.EMBALAGEM ORDER BY DESCRICAO"));
    embalagem->f3SoComBotaoHabilitado = true;
    // The packing search has no validation object; DBEdit7Exit does its own lookup.
    DBEdit7->OnExit = [this](QObject*) { DBEdit7Exit(); };
    auto* classificacao = new CampoPesquisa(
        DBEdit16, B_Classificacao,
        segunda("SELECT /*PRG# 1737*/ CODIGO_CLASSIFICACAO \"Código\", CODIGO_NCM \"Código NCM\", "
                "UPPER(SUBSTR(DESCRICAO,1,255)) \"Descrição\" FROM KORVA_FIS.CLASSIFICACAO_FISCAL",
                3),
        descreve("KORVA_FIS.CLASSIFICACAO_FISCAL", "CODIGO_CLASSIFICACAO",
                 "UPPER(SUBSTR(DESCRICAO,1,255)), CODIGO_NCM",
                 {QStringLiteral("DESCRICAO_CLASSIFICACAO"), QStringLiteral("CODIGO_NCM")}));
    // Validation fills the description and the NCM before DBEdit16Exit reads the classification's
    // tax type again.
    DBEdit16->OnExit = [this, classificacao](QObject* s) {
        classificacao->Exit(s);
        DBEdit16Exit();
    };
    new CampoPesquisa(dbGrpICMS, B_ICMS,
                      primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", CODIGO_GRUPO_ICMS "
                               "\"Código\" FROM KORVA_VEN.GRUPO_ICMS ORDER BY DESCRICAO"),
                      descreve("KORVA_VEN.GRUPO_ICMS", "CODIGO_GRUPO_ICMS", "DESCRICAO",
                               {QStringLiteral("DESCRICAO_GRUPO_ICMS")}));
    // Only sheets of TIPO 'P' are listed. The validation also copies CAMINHO_DOCUMENTO, which is
    // why the exit refreshes the document label.
    auto* ficha = new CampoPesquisa(
        DBEdit46, b_PesquisaFichaTecnica,
        primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", CODIGO_FICHA_TECNICA \"Código\" "
                 "FROM KORVA_PCP.FICHA_TECNICA WHERE TIPO = 'P' AND UPPER(DESCRICAO) LIKE "
                 ":wordsearch ORDER BY DESCRICAO"),
        descreve("KORVA_PCP.FICHA_TECNICA", "CODIGO_FICHA_TECNICA", "DESCRICAO, CAMINHO_DOCUMENTO",
                 {QStringLiteral("DESCRICAO_FICHA_TECNICA"), QStringLiteral("CAMINHO_DOCUMENTO")}));
    ficha->f3SoComBotaoHabilitado = true;
    DBEdit46->OnExit = [this, ficha](QObject* s) {
        ficha->Exit(s);
        mostraNomeDocumento();
    };
    new CampoPesquisa(DBEdit25, btnGrupoSIF,
                      segunda("SELECT /*PRG# 1737*/ CODIGO_INSPECAO \"Código\", DESCRICAO "
                              "\"Descrição\" FROM KORVA_PEC.INSPECAO_FEDERAL"),
                      descreve("KORVA_PEC.INSPECAO_FEDERAL", "CODIGO_INSPECAO",
                               "DESCRICAO, ID_INSPECAO_FEDERAL",
                               {QStringLiteral("DESCRICAO_CERTIFICADO_INSPECAO"),
                                QStringLiteral("ID_INSPECAO_FEDERAL")}));
    new CampoPesquisa(DBEdit4, btnCategoriaSIF,
                      segunda("SELECT /*PRG# 1737*/ ID_CATEGORIA_SIF \"Código\", DESCRICAO "
                              "\"Descrição\" FROM KORVA_VEN.V_CATEGORIA_SIF"),
                      descreve("KORVA_VEN.V_CATEGORIA_SIF", "ID_CATEGORIA_SIF", "DESCRICAO",
                               {QStringLiteral("DESC_CATEGORIA_SIF")}));
    // Built separately so that ignoraZero can be set before the search takes it.
    ValidacaoPesquisa layout = descreve("KORVA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO",
                                        {QStringLiteral("DESCRICAO_LAYOUT_ETQ_INTERNA")});
    layout.ignoraZero = true;
    new CampoPesquisa(EdtID_LAYOUT_ETQ_INTERNA, BtnLAYOUT_ETQ_INTERNA,
                      segunda("SELECT /*PRG# 1737*/ ID_LAYOUT_EXP \"Código\", DESCRICAO "
                              "\"Descrição\" FROM KORVA_VEN.LAYOUT_EXP"),
                      layout);
    // The list shows only active groups, but a typed code is checked by DBEdit37Exit, which also
    // fills ID_GRUPO.
    new CampoPesquisa(DBEdit37, SpeedButton12,
                      primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", CODIGO_GRUPO "
                               "\"Código\", ATIVO \"Ativo\" FROM KORVA_PCP.GRUPO WHERE ATIVO = 1 "
                               "AND UPPER(DESCRICAO) LIKE :wordsearch ORDER BY DESCRICAO"));
    DBEdit37->OnExit = [this](QObject*) { DBEdit37Exit(); };
    // The SQL is built when the search opens because it depends on the item's current warehouses;
    // sqlCamaras can stop the search with a warning before any dialog appears.
    auto* camara = new CampoPesquisa(edtCamara, btnCamara,
                                     BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                                   .montaSql = [this] { return sqlCamaras(); },
                                                   .resultField = 1,
                                                   .defaultField = 2});
    camara->f3SoComBotaoHabilitado = true;
    edtCamara->OnExit = [this](QObject*) { edtCamaraExit(); };
    // Built at search time from the chamber currently in the row.
    auto* endereco = new CampoPesquisa(edtEnderecoAlmoxarifado, btnEnderecoAlmoxarifado,
                                       BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                                     .montaSql = [this] { return sqlEnderecos(); },
                                                     .resultField = 1,
                                                     .defaultField = 2});
    endereco->f3SoComBotaoHabilitado = true;
    edtEnderecoAlmoxarifado->OnExit = [this](QObject*) { edtEnderecoAlmoxarifadoExit(); };
    new CampoPesquisa(DBEdit36, b_tipo_embalagem,
                      primeira("SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", "
                               "CODIGO_TIPO_EMBALAGEM \"Código\" FROM KORVA_MAT.TIPO_EMBALAGEM "
                               "ORDER BY DESCRICAO"),
                      descreve("KORVA_MAT.TIPO_EMBALAGEM", "CODIGO_TIPO_EMBALAGEM", "DESCRICAO",
                               {QStringLiteral("DESCRICAO_TIPO_EMBALAGEM")}));
    // No validation object, so the code is kept as typed.
    new CampoPesquisa(DBEdit43, btnUnidadeMedida, primeira(SqlUnidades));
    BuscaPesquisa indea = primeira("SELECT /*PRG# 1737*/ CODIGO_EMBALAGEM \"Código\", DESCRICAO "
                                   "\"Descrição\" FROM KORVA_MAT.EMBALAGEM ORDER BY DESCRICAO");
    // Takes its result from field 1, like the Global2 searches, but on the default dialog.
    indea.resultField = 1;
    new CampoPesquisa(DBEdit45, SpeedButton15, indea,
                      descreve("KORVA_MAT.EMBALAGEM", "CODIGO_EMBALAGEM", "DESCRICAO",
                               {QStringLiteral("DESCRICAO_INDEA")}));
}

// Only a new product is checked. With sale unit "CX" and invoice unit "KG" the user is asked; Ok
// copies "CX" into CODIGO_UNIDADE_PESO and Cancel keeps both. Equal codes, including two empty
// ones, ask nothing.
void TF_Material_Detalhe_Produto::DBEdit17Exit(QObject*) {
    db::Query& p = produto();
    if (p.state() != db::DataSetState::Insert) return;
    const db::Field& unidade = campo(p, "CODIGO_UNIDADE_MEDIDA");
    if (unidade.asString() == campo(p, "CODIGO_UNIDADE_PESO").asString()) return;
    if (mostraMensagem(QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?"),
                       tituloDoTipo(Icone::Pergunta), Icone::Pergunta,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        campo(p, "CODIGO_UNIDADE_PESO").setValue(unidade.value());
}

// Shows the packing's weight and name in DESCRICAO_PESO_EMBALAGEM: for example, PESO 1.5 and
// DESCRICAO "CAIXA" give "1,500 (CAIXA)". An unknown id sets the field null.
void TF_Material_Detalhe_Produto::DBEdit7Exit() {
    db::Query& p = produto();
    if (p.state() == db::DataSetState::Browse) return;
    db::Consulta embalagem(*p.database(), {QStringLiteral("SELECT /*PRG# 1737*/ PESO, DESCRICAO"),
                                           QStringLiteral("  FROM KORVA_VEN.EMBALAGEM"),
                                           QStringLiteral(" WHERE ID_EMBALAGEM = :ID_EMBALAGEM")});
    embalagem.bind(QStringLiteral("ID_EMBALAGEM"), campo(p, "ID_EMBALAGEM").value());
    embalagem->open();
    // QString::number with 'f' adds no grouping separators, so replacing '.' changes only the
    // decimal point.
    campo(p, "DESCRICAO_PESO_EMBALAGEM")
        .setValue(
            embalagem->isEmpty()
                ? QVariant()
                : QVariant(
                      QString::number(embalagem->field(0).asFloat(), 'f', 3).replace(u'.', u',') +
                      QStringLiteral(" (") + embalagem->field(1).asString() + u')'));
}

// The rule runs after every exit, including in Browse, where it only shows or hides Panel4.
void TF_Material_Detalhe_Produto::DBEdit16Exit() {
    aplicaRegraClassificacao();
}

// A classification taxed otherwise than by IPI (type 1) has no IPI in the base.
void TF_Material_Detalhe_Produto::aplicaRegraClassificacao() {
    db::Query& p = produto();
    db::Consulta tipo(*p.database(), {QStringLiteral("SELECT /*PRG# 1737*/ CODIGO_TIPO_TRIBUTACAO"),
                                      QStringLiteral("  FROM KORVA_FIS.CLASSIFICACAO_FISCAL"),
                                      QStringLiteral(" WHERE CODIGO_CLASSIFICACAO = :CODIGO")});
    tipo.bind(QStringLiteral("CODIGO"), campo(p, "CODIGO_CLASSIFICACAO_FISCAL").asString());
    const QVariant t = tipo.primeiroValor();
    // A missing or unknown classification counts as IPI. Type 2, for example, hides Panel4 and,
    // while the row is being edited, sets DESTACA_IPI_BASE_CALCULO_ICMS to 0.
    const bool ipi = t.isNull() || t.toInt() == 1;
    Panel4->setVisible(ipi);
    if (!ipi && p.state() != db::DataSetState::Browse)
        campo(p, "DESTACA_IPI_BASE_CALCULO_ICMS").setValue(0);
}

void TF_Material_Detalhe_Produto::DBEdit37Exit() {
    db::Query& p = produto();
    if (p.state() == db::DataSetState::Browse) return;
    // An empty code clears the group's id and description without querying.
    if (vazio(campo(p, "CODIGO_GRUPO_RENDIMENTO"))) {
        campo(p, "ID_GRUPO").clear();
        campo(p, "DESCRICAO_GRUPO_RENDIMENTO").clear();
        return;
    }
    db::Consulta grupo(*p.database(),
                       {QStringLiteral("SELECT /*PRG# 1737*/ ATIVO, ID_GRUPO, DESCRICAO"),
                        QStringLiteral("  FROM KORVA_PCP.GRUPO"),
                        QStringLiteral(" WHERE CODIGO_GRUPO = :CODIGO")});
    grupo.bind(QStringLiteral("CODIGO"), campo(p, "CODIGO_GRUPO_RENDIMENTO").value());
    grupo->open();
    // An unknown code and an inactive group are refused alike. The three fields are cleared before
    // recusa because its throw skips the rest.
    if (grupo->isEmpty() || grupo->field(0).asInteger() != 1) {
        for (const char* c : {"CODIGO_GRUPO_RENDIMENTO", "ID_GRUPO", "DESCRICAO_GRUPO_RENDIMENTO"})
            campo(p, c).clear();
        recusa(QStringLiteral("Atenção! Família Rendimento Inativa no sistema!"), Icone::Aviso,
               DBEdit37);
    }
    // Reached only for an active group.
    campo(p, "ID_GRUPO").setValue(grupo->field(1).value());
    campo(p, "DESCRICAO_GRUPO_RENDIMENTO").setValue(grupo->field(2).value());
}

QString TF_Material_Detalhe_Produto::sqlCamaras() const {
    const db::Query& m = material();
    // A zero default warehouse stops the search with a warning before any dialog opens; no widget
    // is given focus here.
    if (m.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).asFloat() == 0) {
        mostraMensagem(QStringLiteral("É necessário informar o Almoxarifado Padrâo!"),
                       tituloDoTipo(Icone::Aviso), Icone::Aviso);
        throw db::SilentAbort();
    }
    // Lists the chambers that have at least one address in any warehouse where the item has stock
    // rows.
    return QStringLiteral("SELECT /*PRG# 1737*/ C.CODIGO_CAMARA \"Código\", C.DESCRICAO "
                          "\"Descrição\" FROM KORVA_MAT.CAMARA C WHERE EXISTS (SELECT 1 FROM "
                          "KORVA_MAT.ENDERECO_ALMOXARIFADO EA WHERE EA.ID_CAMARA = C.ID_CAMARA "
                          "AND EA.CODIGO_ALMOXARIFADO IN %1) ORDER BY C.CODIGO_CAMARA")
        .arg(almoxarifadosDoMaterial(m.fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()));
}

QString TF_Material_Detalhe_Produto::sqlEnderecos() const {
    db::Query& p = produto();
    // Without a chamber, the search stops with an error and focus goes back to edtCamara.
    if (vazio(campo(p, "CODIGO_CAMARA"))) {
        mostraMensagem(QStringLiteral("Atenção! Informe uma Câmara!"), tituloDoTipo(Icone::Erro),
                       Icone::Erro);
        edtCamara->setFocus();
        throw db::SilentAbort();
    }
    // Only active addresses of that chamber are listed, with BUSCA shown as the code; the chamber
    // code is inlined as a numeric literal.
    return QStringLiteral("SELECT /*PRG# 1737*/ EA.BUSCA \"Código\", EA.DESCRICAO \"Descrição\" "
                          "FROM KORVA_MAT.ENDERECO_ALMOXARIFADO EA JOIN KORVA_MAT.CAMARA C ON "
                          "C.ID_CAMARA = EA.ID_CAMARA WHERE EA.ATIVO = 1 AND C.CODIGO_CAMARA = %1 "
                          "AND EA.CODIGO_ALMOXARIFADO IN %2")
        .arg(db::valueLiteral(campo(p, "CODIGO_CAMARA").asFloat()),
             almoxarifadosDoMaterial(
                 material().fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()));
}

void TF_Material_Detalhe_Produto::edtCamaraExit() {
    db::Query& p = produto();
    if (p.state() == db::DataSetState::Browse) return;
    // An empty chamber clears only its description.
    if (vazio(campo(p, "CODIGO_CAMARA"))) {
        campo(p, "DESCRICAO_CAMARA").clear();
        return;
    }
    // Checks the typed chamber with the same rule as the search list, so a code typed by hand
    // cannot name a chamber outside the item's warehouses.
    db::Consulta camara(
        *p.database(),
        {QStringLiteral("SELECT /*PRG# 1737*/ C.DESCRICAO"),
         QStringLiteral("  FROM KORVA_MAT.CAMARA C"),
         QStringLiteral(" WHERE C.CODIGO_CAMARA = :CODIGO"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM KORVA_MAT.ENDERECO_ALMOXARIFADO EA"),
         QStringLiteral("                WHERE EA.ID_CAMARA = C.ID_CAMARA"),
         QStringLiteral("                  AND EA.CODIGO_ALMOXARIFADO IN ") +
             almoxarifadosDoMaterial(
                 material().fieldByName(QStringLiteral("CODIGO_MATERIAL")).value()) +
             u')'});
    camara.bind(QStringLiteral("CODIGO"), campo(p, "CODIGO_CAMARA").asFloat());
    const QVariant descricao = camara.primeiroValor();
    // When no description comes back, the code and the description are cleared before recusa ends
    // the action.
    if (descricao.isNull()) {
        campo(p, "CODIGO_CAMARA").clear();
        campo(p, "DESCRICAO_CAMARA").clear();
        recusa(QStringLiteral("Câmara não localizada para o almoxarifado padrão!"), Icone::Aviso,
               edtCamara);
    }
    campo(p, "DESCRICAO_CAMARA").setValue(descricao);
}

void TF_Material_Detalhe_Produto::edtEnderecoAlmoxarifadoExit() {
    db::Query& p = produto();
    if (p.state() == db::DataSetState::Browse) return;
    // An empty address clears only its description.
    if (vazio(campo(p, "CODIGO_ENDERECO"))) {
        campo(p, "DESCRICAO_ENDERECO").clear();
        return;
    }
    // An address is looked up only inside a chamber, so a missing chamber is refused first.
    if (vazio(campo(p, "CODIGO_CAMARA")))
        recusa(QStringLiteral("Atenção! É necessário informar a Câmara!"), Icone::Erro, edtCamara);
    db::Consulta endereco(
        *p.database(),
        {QStringLiteral("SELECT /*PRG# 1737*/ EA.DESCRICAO, EA.ID_ENDERECO_ALMOXARIFADO"),
         QStringLiteral("  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO EA"),
         QStringLiteral("  JOIN KORVA_MAT.CAMARA C ON C.ID_CAMARA = EA.ID_CAMARA"),
         QStringLiteral(" WHERE EA.BUSCA = :BUSCA AND EA.ATIVO = 1"),
         QStringLiteral("   AND C.CODIGO_CAMARA = :CAMARA"),
         QStringLiteral("   AND EA.CODIGO_ALMOXARIFADO IN ") +
             almoxarifadosDoMaterial(
                 material().fieldByName(QStringLiteral("CODIGO_MATERIAL")).value())});
    // BUSCA and the chamber code are both bound as numbers.
    endereco.bind(QStringLiteral("BUSCA"), campo(p, "CODIGO_ENDERECO").asFloat());
    endereco.bind(QStringLiteral("CAMARA"), campo(p, "CODIGO_CAMARA").asFloat());
    endereco->open();
    // Unlike the chamber's exit, this one shows the error and returns without throwing, so the
    // action that left the field goes on with the three address fields empty.
    if (endereco->isEmpty()) {
        for (const char* c : {"ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO", "CODIGO_ENDERECO"})
            campo(p, c).clear();
        mostraMensagem(QStringLiteral("Endereço não cadastrado no Sistema ou não pertence ao "
                                      "Almoxarifado cadastrado no Material, ou não está ativo! "
                                      "Verifique!"),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        return;
    }
    campo(p, "DESCRICAO_ENDERECO").setValue(endereco->field(0).value());
    campo(p, "ID_ENDERECO_ALMOXARIFADO").setValue(endereco->field(1).value());
}

// The registries of the product's codes open modally over it; the ICMS group
// and classification registries come with their own windows.
void TF_Material_Detalhe_Produto::ligaCadastros() {
    db::Database& database = *produto().database();
    // Binds a registry button to its edit and to a function that opens the registry over this
    // window on the product's database.
    auto liga = [this, &database](QToolButton* botao, QWidget* edit,
                                  void (*abre)(db::Database&, QWidget*)) {
        ligaCadastro(botao, edit, [this, &database, abre] { abre(database, this); });
    };
    liga(B_CadLinha, DBEdit23, registries::abreCadastroLinha);
    // The sale and invoice units open the same unit registry.
    liga(B_CadUnidade, DBEdit17, registries::abreCadastroUnidadeMedida);
    liga(B_CadUnidadePeso, DBEdit3, registries::abreCadastroUnidadeMedida);
    liga(B_CadEmbalagem, DBEdit7, registries::abreCadastroEmbalagem);
    // The conservation types are read again when their registry closes.
    ligaCadastro(B_CadTipoConservacao, DBLookupTipoConservacao, [this, &database] {
        registries::abreCadastroTipoConservacao(database, this);
        // Closing and reopening runs the query again, so types added in the registry are read.
        Q_TipoConservacao->close();
        Q_TipoConservacao->open();
    });
}

// ---- field rules ----------------------------------------------------------------------

void TF_Material_Detalhe_Produto::ligaRegras() {
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    // All three checkboxes run the same handler, which writes UTILIZA_GANCHEIRA from
    // DBCheckGancheira whichever box was clicked.
    for (DBCheckBox* c : {DBCheckGancheira, DBCheckRecipienteIndustrial, DBCheckPrePesagem})
        c->OnClick = [this](QObject*) { DBCheckGancheiraClick(); };
    // Both run mostraRetencao, which looks only at DBCheckSubstituicaoRetencao.
    for (DBCheckBox* c : {DBCheckSubstituicaoRetencao, DBCheckDescontaDiferencaIcms})
        c->OnClick = [this](QObject*) { mostraRetencao(); };
    DBCheckRomaneioComposicao->OnClick = [this](QObject*) { DBCheckRomaneioComposicaoClick(); };
    DBRadioGroupApuracao->OnClick = [this](QObject*) { DBRadioGroupApuracaoClick(); };
    // Both run the yield check, which looks only at DBCheckRendimentoComposto.
    for (DBCheckBox* c : {DBCheckRendimentoComposto, DBCheckAtualizacaoEtiqueta})
        c->OnClick = [this](QObject*) { DBCheckRendimentoCompostoClick(); };
    // Hooked to OnChange, so every change of value is checked, not only the closing of the list.
    DBComboMovimentacaoProducao->OnChange = [this](QObject*) {
        DBComboMovimentacaoProducaoCloseUp();
    };
    DBRadioGroupTipo->OnClick = [this](QObject*) { DBRadioGroupTipoClick(); };
    DBCheckPedidoManual->OnClick = [this](QObject*) { DBCheckPedidoManualClick(); };
    DBCheckEnderecarAutomaticamente->OnClick = [this](QObject*) {
        DBCheckEnderecarAutomaticamenteClick();
    };
    DBCheckValidarFaixaPeso->OnClick = [this](QObject*) { DBCheckValidarFaixaPesoClick(); };
    DBCheckPesoPadrao->OnClick = [this](QObject*) { DBCheckPesoPadraoClick(); };
    DBRadioGroupTipoPesoPadrao->OnClick = [this](QObject*) { aplicaRegraTipoPesoPadrao(); };
    aoClicar(B_AnexaDocumento, [this] { B_AnexaDocumentoClick(); });
    aoClicar(B_RemoveDocumento, [this] { B_RemoveDocumentoClick(); });
    aoClicar(LabelDocumento, [this] { LabelDocumentoClick(); });
}

void TF_Material_Detalhe_Produto::DBEdit1Exit() {
    // When the code edit is disabled, nothing is checked and no bar code is generated.
    if (!DBEdit1->isEnabled()) return;
    db::Query& p = produto();
    if (p.state() == db::DataSetState::Insert) {
        // Both sides pass through KORVA.CODIGO_COMO_NUMERO, so codes match by its result rather
        // than by raw text; products being edited are not checked.
        db::Consulta existe(*p.database(),
                            {QStringLiteral("SELECT /*PRG# 1737*/ 1 FROM KORVA_VEN.PRODUTO"),
                             QStringLiteral(" WHERE KORVA.CODIGO_COMO_NUMERO(CODIGO_PRODUTO) = "
                                            "KORVA.CODIGO_COMO_NUMERO(:CODIGO_PRODUTO)"),
                             QStringLiteral(" LIMIT 1")});
        existe.bind(QStringLiteral("CODIGO_PRODUTO"), campo(p, "CODIGO_PRODUTO").asString());
        // A taken code is replaced by codigoLembrado_ before recusa, so the row does not keep the
        // duplicate and GeraCodigoBarras is skipped.
        if (!existe.primeiroValor().isNull()) {
            campo(p, "CODIGO_PRODUTO").setValue(codigoLembrado_);
            recusa(QStringLiteral("ATENÇÃO: Já existe um produto cadastrado com este código!"),
                   Icone::Erro, DBEdit1);
        }
    }
    // Runs on each enabled exit, in Insert and Edit alike, and is given a callback that puts focus
    // back on the code.
    GeraCodigoBarras(p, [this] { DBEdit1->setFocus(); });
}

void TF_Material_Detalhe_Produto::habilitaTaraGancheira() {
    // Follows the stored field, not the checkbox, so in Browse the edit reflects what the row
    // holds.
    DBEditTaraGancheira->setEnabled(
        produto().fieldByName(QStringLiteral("UTILIZA_GANCHEIRA")).asInteger() == 1);
}

void TF_Material_Detalhe_Produto::DBCheckGancheiraClick() {
    db::Query& p = produto();
    // The field is written only while the row is being edited; the tare edit then follows the
    // field.
    if (p.state() != db::DataSetState::Browse)
        campo(p, "UTILIZA_GANCHEIRA").setValue(DBCheckGancheira->isChecked() ? 1 : 0);
    habilitaTaraGancheira();
}

void TF_Material_Detalhe_Produto::mostraRetencao() {
    PanelRetencao->setVisible(DBCheckSubstituicaoRetencao->isChecked());
}

void TF_Material_Detalhe_Produto::DBCheckRomaneioComposicaoClick() {
    // Unchecking needs no check.
    if (!DBCheckRomaneioComposicao->isChecked()) return;
    db::Query& p = produto();
    // Looks for a composition of any product of the same item, not only of this one.
    db::Consulta composicao(*p.database(),
                            {QStringLiteral("SELECT /*PRG# 1737*/ 1"),
                             QStringLiteral("  FROM KORVA_VEN.COMPOSICAO C"),
                             QStringLiteral("  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
                                            "C.SEQUENCIAL_PRODUTO"),
                             QStringLiteral(" WHERE P.CODIGO_MATERIAL = :CODIGO_MATERIAL"),
                             QStringLiteral(" LIMIT 1")});
    composicao.bind(QStringLiteral("CODIGO_MATERIAL"), campo(p, "CODIGO_MATERIAL").value());
    if (!composicao.primeiroValor().isNull()) return;
    // With none found, the flag is set back to 0 and the action is refused; the message moves
    // focus nowhere.
    campo(p, "ROMANEIO_COMPOSICAO").setValue(0);
    recusa(QStringLiteral("ATENÇÃO: Não é possível ativar este parametro pois não há Composições "
                          "cadastradas para o produto!"),
           Icone::Erro);
}

void TF_Material_Detalhe_Produto::DBRadioGroupApuracaoClick() {
    db::Query& p = produto();
    // Only value 0, which the message calls counting by labels, is checked.
    if (campo(p, "APURACAO_QUANTIDADE_EXPEDIDA").asInteger() != 0) return;
    // The product may not take part in any composition, either as the composed product or as a
    // component.
    db::Consulta composicao(*p.database(),
                            {QStringLiteral("SELECT /*PRG# 1737*/ 1 FROM KORVA_VEN.COMPOSICAO C"),
                             QStringLiteral(" WHERE C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
                             QStringLiteral("    OR C.SEQUENCIAL_COMPONENTE = :SEQUENCIAL_PRODUTO"),
                             QStringLiteral(" LIMIT 1")});
    composicao.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), campo(p, "SEQUENCIAL_PRODUTO").value());
    if (composicao.primeiroValor().isNull()) return;
    // Set back to 1 before refusing. For example, choosing 0 on a product listed as a component of
    // another restores 1 and shows the error.
    campo(p, "APURACAO_QUANTIDADE_EXPEDIDA").setValue(1);
    recusa(QStringLiteral("Este Produto possui \"Composição Produto\" cadastrada. Para Apurar "
                          "Expedição \"Por etiquetas\" lidas o produto não deve fazer parte de "
                          "nenhuma composição."),
           Icone::Erro);
}

void TF_Material_Detalhe_Produto::DBCheckRendimentoCompostoClick() {
    // A hidden window skips the check, and the flag stops a nested run while this one is changing
    // the field.
    if (!isVisible() || verificandoRendimento_) return;
    verificandoRendimento_ = true;
    // Resets the flag on every way out, including the throw from recusa.
    struct Libera {
        bool& guarda;
        ~Libera() { guarda = false; }
    } libera{verificandoRendimento_};
    db::Query& p = produto();
    // Checking the box needs no query; only unchecking is guarded.
    if (DBCheckRendimentoComposto->isChecked()) return;
    db::Consulta composicao(*p.database(),
                            {QStringLiteral("SELECT /*PRG# 1737*/ 1"),
                             QStringLiteral("  FROM KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO"),
                             QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
                             QStringLiteral(" LIMIT 1")});
    composicao.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), campo(p, "SEQUENCIAL_PRODUTO").value());
    if (composicao.primeiroValor().isNull()) return;
    // The row is put in edit first because the rule may run while browsing and must write the flag
    // back to 1.
    if (p.state() == db::DataSetState::Browse) p.edit();
    campo(p, "RENDIMENTO_COMPOSTO").setValue(1);
    recusa(QStringLiteral("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros "
                          "de Rendimentos.\rExclua a composição de rendimento para poder "
                          "desmarcá-lo!"),
           Icone::Erro);
}

void TF_Material_Detalhe_Produto::DBComboMovimentacaoProducaoCloseUp() {
    db::Query& p = produto();
    // In Browse, neither the check nor the enabling of DBRadioGroupFormaMovimentacao runs.
    if (p.state() == db::DataSetState::Browse) return;
    if (campo(p, "MOVIMENTACAO_PRODUCAO").asString() == u"M") {
        // Switching to "M" is refused while the item has active labels in stock; the value goes
        // back to "A" and the warehouse found is named in the message.
        const QVariant almoxarifado =
            material_.almoxarifadoComEtiquetaAtiva(campo(p, "SEQUENCIAL_PRODUTO").value());
        if (!almoxarifado.isNull()) {
            campo(p, "MOVIMENTACAO_PRODUCAO").setValue(QStringLiteral("A"));
            recusa(QStringLiteral("Não foi possível alterar o tipo de movimentação da produção "
                                  "para \"Manual\" pois existem etiquetas ativas no "
                                  "estoque(Almoxarifado ") +
                       almoxarifado.toString() +
                       QStringLiteral("). Efetue um inventário para que as etiquetas sejam "
                                      "canceladas e então proceda com a alteração!"),
                   Icone::Erro);
        }
    }
    // Reached only when the value was accepted, so the group is enabled exactly for "A".
    DBRadioGroupFormaMovimentacao->setEnabled(campo(p, "MOVIMENTACAO_PRODUCAO").asString() == u"A");
}

void TF_Material_Detalhe_Produto::DBRadioGroupTipoClick() {
    db::Query& p = produto();
    // Only "CCO" allows a piece type; any other type clears TIPO_PECA while the row is being
    // edited.
    const bool tendal = campo(p, "TIPO_CLASSIFICACAO").asString() == u"CCO";
    DBComboTipoPeca->setEnabled(tendal);
    if (!tendal && p.state() != db::DataSetState::Browse) campo(p, "TIPO_PECA").clear();
}

void TF_Material_Detalhe_Produto::DBCheckPedidoManualClick() {
    // For an existing product, the rule runs only for users with the KORVA_ADMIN role. The Insert
    // test comes first, so new products skip the role query.
    if (produto().state() == db::DataSetState::Insert ||
        module::UsuarioPossuiPapel(*produto().database(), QStringLiteral("KORVA_ADMIN")))
        aplicaRegraPedidoManual();
}

void TF_Material_Detalhe_Produto::aplicaRegraPedidoManual() {
    db::Query& p = produto();
    const bool manual = campo(p, "PERMITE_PEDIDO_SEM_LEITOR").asInteger() == 1;
    DBRadioGroupFormaPadrao->setEnabled(manual);
    // Without manual orders, the default form is forced to "L".
    if (!manual && p.state() != db::DataSetState::Browse)
        campo(p, "FORMA_EXPEDICAO_PADRAO").setValue(QStringLiteral("L"));
}

void TF_Material_Detalhe_Produto::DBCheckEnderecarAutomaticamenteClick() {
    aplicaRegraEnderecamento(true);
}

void TF_Material_Detalhe_Produto::aplicaRegraEnderecamento(bool limpa) {
    db::Query& p = produto();
    const bool automatico = campo(p, "ENDERECAR_AUTOMATICAMENTE").asInteger() == 1;
    // The four chamber and address controls follow the stored flag together.
    for (QWidget* w : {static_cast<QWidget*>(edtCamara), static_cast<QWidget*>(btnCamara),
                       static_cast<QWidget*>(edtEnderecoAlmoxarifado),
                       static_cast<QWidget*>(btnEnderecoAlmoxarifado)})
        w->setEnabled(automatico);
    aplicaCorEdicao(edtCamara, automatico);
    aplicaCorEdicao(edtEnderecoAlmoxarifado, automatico);
    // Clearing happens only when the flag is off, limpa is true and the row is being edited; the
    // click handler passes true.
    if (automatico || !limpa || p.state() == db::DataSetState::Browse) return;
    for (const char* c : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO",
                          "DESCRICAO_ENDERECO", "CODIGO_ENDERECO"})
        campo(p, c).clear();
}

void TF_Material_Detalhe_Produto::DBCheckValidarFaixaPesoClick() {
    aplicaRegraFaixaPeso();
}

void TF_Material_Detalhe_Produto::aplicaRegraFaixaPeso() {
    const bool valida = campo(produto(), "VALIDAR_LIMITE_PESO").asInteger() == 1;
    DBRadioGroupTipoLimitePeso->setEnabled(valida);
    PanelFaixaPeso->setEnabled(valida);
}

void TF_Material_Detalhe_Produto::DBCheckPesoPadraoClick() {
    aplicaRegraPesoPadrao();
}

void TF_Material_Detalhe_Produto::aplicaRegraPesoPadrao() {
    const bool padrao = campo(produto(), "PERMITE_PESO_PADRAO").asInteger() == 1;
    DBRadioGroupTipoPesoPadrao->setEnabled(padrao);
    // When allowed, the variation edits follow the weight type; otherwise both are disabled
    // whatever the type.
    if (padrao) {
        aplicaRegraTipoPesoPadrao();
        return;
    }
    DBEditVariacaoMinima->setEnabled(false);
    DBEditVariacaoMaxima->setEnabled(false);
}

void TF_Material_Detalhe_Produto::aplicaRegraTipoPesoPadrao() {
    const bool variavel = campo(produto(), "TIPO_PESO_PADRAO").asString() == u"V";
    // Only type "V" enables the minimum and maximum variation.
    DBEditVariacaoMinima->setEnabled(variavel);
    DBEditVariacaoMaxima->setEnabled(variavel);
}

// ---- the technical sheet's document ---------------------------------------------------

void TF_Material_Detalhe_Produto::mostraNomeDocumento() {
    const QString caminho = campo(produto(), "CAMINHO_DOCUMENTO").asString();
    // Either separator counts. With none, lastIndexOf gives -1 and mid(0) keeps the whole string;
    // for example "C:\docs\ficha.pdf" shows "ficha.pdf".
    const qsizetype corte = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    LabelDocumento->setText(caminho.isEmpty() ? QStringLiteral("Nenhum") : caminho.mid(corte + 1));
}

void TF_Material_Detalhe_Produto::verificaFichaTecnicaDoDocumento() {
    // A code of only spaces counts as no sheet; focus goes to the sheet code edit.
    if (campo(produto(), "CODIGO_FICHA_TECNICA").asString().trimmed().isEmpty())
        recusa(QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!"),
               Icone::Erro, DBEdit46);
}

namespace {

// The product's copy of the sheet's path (a read column: the row is put in edit).
void poeCaminho(db::Query& p, const QVariant& caminho) {
    // A browsing row is put in edit, so the copy can be written even when the user had not started
    // editing.
    if (p.state() == db::DataSetState::Browse) p.edit();
    campo(p, "CAMINHO_DOCUMENTO").setValue(caminho);
}

// Writes the path straight to the technical sheet's row at once, apart from the product row; a
// null path clears it.
void gravaCaminhoDaFicha(db::Query& p, const QVariant& caminho) {
    db::Consulta atualiza(*p.database(),
                          {QStringLiteral("UPDATE /*PRG# 1737*/ KORVA_PCP.FICHA_TECNICA"),
                           QStringLiteral("   SET CAMINHO_DOCUMENTO = :CAMINHO"),
                           QStringLiteral(" WHERE CODIGO_FICHA_TECNICA = :CODIGO")});
    atualiza.bind(QStringLiteral("CAMINHO"), caminho);
    atualiza.bind(QStringLiteral("CODIGO"), campo(p, "CODIGO_FICHA_TECNICA").value());
    atualiza->execSQL();
}

} // namespace

void TF_Material_Detalhe_Produto::B_AnexaDocumentoClick() {
    // Without a technical sheet, the attach is refused before any file dialog opens.
    verificaFichaTecnicaDoDocumento();
    const auto escolhido = escolheArquivoParaAbrir(this, QStringLiteral("Documento"),
                                                   QStringLiteral("SomentePDF (*.pdf)"));
    // A cancelled dialog changes nothing.
    if (!escolhido) return;
    if (!QFileInfo::exists(*escolhido))
        recusa(QStringLiteral("O arquivo não foi encontrado!"), Icone::Erro);
    db::Query& p = produto();
    // The label is set before the update, so a database error has to set it back.
    LabelDocumento->setText(QFileInfo(*escolhido).fileName());
    try {
        gravaCaminhoDaFicha(p, *escolhido);
    } catch (const db::Error& e) {
        // On a database error, the label shows "Nenhum" and the product's path is cleared rather
        // than restored to the earlier path.
        mostraMensagem(QStringLiteral("Erro ao Anexar o Arquivo. Por favor verifique.\n") +
                           textoBrutoDoErro(e),
                       tituloDoTipo(Icone::Erro), Icone::Erro);
        LabelDocumento->setText(QStringLiteral("Nenhum"));
        poeCaminho(p, QVariant());
        return;
    }
    // The product row gets the new path only after the sheet has been updated.
    poeCaminho(p, *escolhido);
}

void TF_Material_Detalhe_Produto::B_RemoveDocumentoClick() {
    verificaFichaTecnicaDoDocumento();
    db::Query& p = produto();
    // The sheet is cleared first; a database error here is not caught, so the label and the
    // product row stay as they were.
    gravaCaminhoDaFicha(p, QVariant());
    LabelDocumento->setText(QStringLiteral("Nenhum"));
    poeCaminho(p, QVariant());
}

// The stored document is opened from a private copy named after it: a name
// read from the database never chooses where the copy goes.
void TF_Material_Detalhe_Produto::LabelDocumentoClick() {
    verificaFichaTecnicaDoDocumento();
    // The label text "Nenhum" means there is no document, so the click starts attaching one.
    if (LabelDocumento->text() == u"Nenhum") {
        B_AnexaDocumentoClick();
        return;
    }
    const QString caminho = campo(produto(), "CAMINHO_DOCUMENTO").asString();
    // Reads the file at the stored path and opens its content under the label's name as a PDF.
    abreConteudo(leArquivo(caminho), LabelDocumento->text(), QStringLiteral("pdf"));
}

} // namespace korva::produto
