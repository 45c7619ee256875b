/*
 * Lets an administrator give one user the same rights on many material groups at once. On the
 * first show, the window checks the KORVA_ADMIN role, sets the default rights and loads the group
 * list. Any change of filter, or leaving the user field with a name in it, reopens Q_FamiliaGrupo
 * through carregaCom. That method picks one of three statements and marks each row from
 * SELECIONADO. B_OKClick checks the role and the user again, then concede runs the stored function
 * once for each marked row with the ticked rights. After that the window is reset for the next
 * user.
 */
#include "U_GrupoAdicionaPermissao.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/MensagensVariantes.h"
#include "framework/Seletores.h"
#include "module/U_Funcoes.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

// Shown by B_OKClick when the current login lacks KORVA_ADMIN. The check is made again at confirm
// time, because B_OK was only enabled or disabled when the window was first shown.
const QString TF_GrupoAdicionaPermissao::SemPapel =
    QStringLiteral("Somente administradores podem conceder permissões nos grupos.");

namespace {

// The groups, marked where the user has a row; `Relacionados à` adds one
// condition on the items of the group.
const char* const SqlFamiliaGrupo = R"(SELECT /*PRG # 1671*/
       COALESCE((SELECT 1
                   FROM korva_mat.grupo_usuario GU
                  WHERE GU.USUARIO = :USUARIO
                    AND GU.CODIGO_FAMILIA = G.CODIGO_FAMILIA
                    AND GU.CODIGO_GRUPO = G.CODIGO_GRUPO), :SELECIONADO) SELECIONADO,
       row_number() OVER (ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO) ROWNUM,
       F.CODIGO_FAMILIA,
       F.NOME NOME_FAMILIA,
       G.CODIGO_GRUPO,
       G.NOME NOME_GRUPO
  FROM KORVA_MAT.FAMILIA F
  JOIN KORVA_MAT.GRUPO G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA
 WHERE COALESCE(G.ATIVO,1) = CASE WHEN :ATIVO = 2 THEN COALESCE(G.ATIVO,1) ELSE :ATIVO END
%1 ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO)";

// Builds the extra WHERE line that goes into %1. With "<>" it keeps groups that have at least one
// material whose tipo_material is not 'P'. With "=" it keeps groups that have at least one 'P'
// material. Groups with no material at all drop out in both cases.
QString condicaoMateriais(const char* comparacao) {
    return QStringLiteral("   AND EXISTS (SELECT 1 FROM KORVA_MAT.V_Material M"
                          " WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
                          " AND M.CODIGO_GRUPO = G.CODIGO_GRUPO"
                          " AND M.tipo_material %1 'P')\n")
        .arg(QString::fromLatin1(comparacao));
}

// The three statements of the list: materials/services, products, all.
QString Q_FamiliaGrupoSql(int relacionados) {
    // The index comes from relacionados_: 0 is RDMateriais, 1 is RDProdutos, and any other value
    // (RDTodosMatProd is 2) leaves %1 empty, so no material condition applies.
    const QString sql = QString::fromUtf8(SqlFamiliaGrupo);
    if (relacionados == 0) return sql.arg(condicaoMateriais("<>"));
    if (relacionados == 1) return sql.arg(condicaoMateriais("="));
    return sql.arg(QString());
}

// Each line is one piece of a single SELECT of the stored function. The named parameters are bound
// once per concede and reused for every marked row.
const QStringList SqlPermissao = {
    QStringLiteral("SELECT /*PRG # 1671*/"),
    QStringLiteral("  KORVA_MAT.PKG_GRUPO_USUARIO_ADICIONA_PERMISSAO(:CODIGO_FAMILIA,         "),
    QStringLiteral(":CODIGO_GRUPO,"),
    QStringLiteral(":USUARIO,"),
    QStringLiteral(":AUTORIZA_REQUISICAO,"),
    QStringLiteral(":CONFIRMA_COMPRA,"),
    QStringLiteral(":REQUISITAR,"),
    QStringLiteral(":MANUTENCAO,"),
    QStringLiteral(":PERMITE_COMPRA_DIRETA,"),
    QStringLiteral(":SOLICITA_COMPRA"),
    QStringLiteral(")::text")};

// A user name no user has: the list then comes unmarked (or all marked).
const QString NenhumUsuario = QStringLiteral("xxxxxxxxxx");
// Used by the select and unselect buttons, so that no user's own rows decide the marks. Every row
// then takes the :SELECIONADO value passed by the button.
const QString SelecaoUsuario = QStringLiteral("xxxxxxxxx");

QRadioButton* criaRadio(QWidget* pai, const char* nome, const QString& texto) {
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

QCheckBox* criaCaixa(QWidget* pai, const char* nome, const QString& texto) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Turns a check box into the 1 or 0 that the stored function receives for each right.
int valor(const QCheckBox* c) {
    return c->isChecked() ? 1 : 0;
}

} // namespace

// Q_FamiliaGrupo and DS_FamiliaGrupo must exist before montaGrade, which binds the grid to
// DS_FamiliaGrupo. The mounting order also sets the top-to-bottom order of the boxes in
// CorpoLayout.
TF_GrupoAdicionaPermissao::TF_GrupoAdicionaPermissao(db::Database& database, QWidget* owner)
    : TFilter(owner), database_(database) {
    setObjectName(QStringLiteral("F_GrupoAdicionaPermissao"));
    setWindowTitle(QStringLiteral("Adicionar Permissões"));
    B_OK->setText(QStringLiteral("&Confirmar"));
    B_Cancela->setText(QStringLiteral("&Sair"));

    Q_FamiliaGrupo = new db::Query(&database_, this);
    Q_FamiliaGrupo->setObjectName(QStringLiteral("Q_FamiliaGrupo"));
    // pageSize 0 is set on this query as on every query in these windows; concede reads the marked
    // rows by index through valueAt.
    Q_FamiliaGrupo->pageSize = 0;
    DS_FamiliaGrupo = new db::DataSource(Q_FamiliaGrupo, this);

    montaUsuario(Corpo);
    montaDireitos(Corpo);
    montaFiltros(Corpo);
    montaGrade(Corpo);
    resize(640, 620);
}

TF_GrupoAdicionaPermissao::~TF_GrupoAdicionaPermissao() = default;

void TF_GrupoAdicionaPermissao::montaUsuario(QWidget* pai) {
    auto* linha = new QWidget(pai);
    Edit_Usuario = new QLineEdit(linha);
    Edit_Usuario->setObjectName(QStringLiteral("Edit_Usuario"));
    // textEdited fires only for typing, not for setText, so rewriting the text in upper case here
    // does not trigger itself again. The cursor is put back so that typing in the middle of the
    // name does not jump to the end.
    connect(Edit_Usuario, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const int cursor = Edit_Usuario->cursorPosition();
        Edit_Usuario->setText(texto.toUpper());
        Edit_Usuario->setCursorPosition(cursor);
    });
    // The filter lets eventFilter see focus loss and F3 on this field.
    Edit_Usuario->installEventFilter(this);
    b_usuario = criaBotaoPesquisa(linha, "b_usuario");
    aoClicar(b_usuario, [this] { b_usuarioClick(); });
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Usuário"), linha));
    l->addWidget(Edit_Usuario, 1);
    l->addWidget(b_usuario);
    CorpoLayout->addWidget(linha);
}

void TF_GrupoAdicionaPermissao::montaDireitos(QWidget* pai) {
    auto* caixa = new QGroupBox(QStringLiteral("Permissões"), pai);
    CBoxTodos = criaCaixa(caixa, "CBoxTodos", QStringLiteral("Todos"));
    CBoxAutReq = criaCaixa(caixa, "CBoxAutReq", QStringLiteral("Autoriza Requisição"));
    CBoxRequisitar = criaCaixa(caixa, "CBoxRequisitar", QStringLiteral("Requisitar"));
    CBoxPermiteCompraDireta =
        criaCaixa(caixa, "CBoxPermiteCompraDireta", QStringLiteral("Permite Compra Direta"));
    CBoxConfCom = criaCaixa(caixa, "CBoxConfCom", QStringLiteral("Autoriza Solicitação"));
    CBoxManut = criaCaixa(caixa, "CBoxManut", QStringLiteral("Manutenção"));
    CBoxSolicitaCompra = criaCaixa(caixa, "CBoxSolicitaCompra", QStringLiteral("Solicita Compra"));
    const QList<QCheckBox*> direitos = {CBoxAutReq,  CBoxRequisitar, CBoxPermiteCompraDireta,
                                        CBoxConfCom, CBoxManut,      CBoxSolicitaCompra};
    todos_ = new CaixaTodos(CBoxTodos, direitos, this);
    auto* l = new QGridLayout(caixa);
    l->addWidget(CBoxTodos, 0, 0);
    for (int i = 0; i < direitos.size(); ++i)
        l->addWidget(direitos[i], 1 + i / 3, i % 3);
    CorpoLayout->addWidget(caixa);
}

void TF_GrupoAdicionaPermissao::montaFiltros(QWidget* pai) {
    auto* caixa = new QGroupBox(QStringLiteral("Filtrar Grupos"), pai);
    RDAtivos = criaRadio(caixa, "RDAtivos", QStringLiteral("Ativos"));
    RDInativos = criaRadio(caixa, "RDInativos", QStringLiteral("Inativos"));
    RDTodosAtivos = criaRadio(caixa, "RDTodosAtivos", QStringLiteral("Todos"));
    RDMateriais = criaRadio(caixa, "RDMateriais", QStringLiteral("Materiais/Serviços"));
    RDProdutos = criaRadio(caixa, "RDProdutos", QStringLiteral("Produtos"));
    RDTodosMatProd = criaRadio(caixa, "RDTodosMatProd", QStringLiteral("Todos"));
    // Index 0 of each selector is the first button given. carregaCom maps the situation buttons to
    // 1, 0 and 2, and Q_FamiliaGrupoSql maps the relation buttons to 0, 1 and 2.
    situacao_ = new SeletorRadio({RDAtivos, RDInativos, RDTodosAtivos}, this);
    relacionados_ = new SeletorRadio({RDMateriais, RDProdutos, RDTodosMatProd}, this);
    situacao_->seleciona(0);
    relacionados_->seleciona(0);
    for (SeletorRadio* s : {situacao_, relacionados_})
        s->AoMudar = [this](int, int) {
            carrega();
            return true;
        };
    auto* l = new QGridLayout(caixa);
    l->addWidget(new QLabel(QStringLiteral("Situação"), caixa), 0, 0);
    l->addWidget(RDAtivos, 0, 1);
    l->addWidget(RDInativos, 0, 2);
    l->addWidget(RDTodosAtivos, 0, 3);
    l->addWidget(new QLabel(QStringLiteral("Relacionados à: "), caixa), 1, 0);
    l->addWidget(RDMateriais, 1, 1);
    l->addWidget(RDProdutos, 1, 2);
    l->addWidget(RDTodosMatProd, 1, 3);
    CorpoLayout->addWidget(caixa);
}

void TF_GrupoAdicionaPermissao::montaGrade(QWidget* pai) {
    auto* caixa = new QGroupBox(QStringLiteral("Selecione as Famílias e Grupos"), pai);
    CXG_Familias = new DBGrid(caixa, QStringLiteral("CXG_Familias"));
    CXG_Familias->setDataSource(DS_FamiliaGrupo);
    CXG_Familias->defineColunas(
        {{.campo = QStringLiteral("SELECIONADO"), .titulo = QStringLiteral(" ")},
         {.campo = QStringLiteral("CODIGO_FAMILIA"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("NOME_FAMILIA"), .titulo = QStringLiteral("Família")},
         {.campo = QStringLiteral("CODIGO_GRUPO"), .titulo = QStringLiteral("Código")},
         {.campo = QStringLiteral("NOME_GRUPO"), .titulo = QStringLiteral("Grupo")},
         {.campo = QStringLiteral("ROWNUM"), .titulo = QStringLiteral("Sequencia")}});
    // The SELECIONADO column holds the mark. The mark is set again after each reopen in
    // carregaCom.
    CXG_Familias->setColunaMarca(QStringLiteral("SELECIONADO"));
    auto botao = [caixa](const char* nome, const QString& texto) {
        auto* b = new QToolButton(caixa);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(texto);
        return b;
    };
    B_SelecionaTodos = botao("B_SelecionaTodos", QStringLiteral("Selecionar Todos"));
    B_DesmarcarTodos = botao("B_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    B_InverterSelecao = botao("B_InverterSelecao", QStringLiteral("Inverter Seleção"));
    aoClicar(B_SelecionaTodos, [this] { B_SelecionaTodosClick(); });
    aoClicar(B_DesmarcarTodos, [this] { B_DesmarcarTodosClick(); });
    aoClicar(B_InverterSelecao, [this] { B_InverterSelecaoClick(); });
    auto* botoes = new QHBoxLayout;
    for (QToolButton* b : {B_SelecionaTodos, B_DesmarcarTodos, B_InverterSelecao})
        botoes->addWidget(b);
    botoes->addStretch(1);
    auto* l = new QVBoxLayout(caixa);
    l->addWidget(CXG_Familias, 1);
    l->addLayout(botoes);
    CorpoLayout->addWidget(caixa, 1);
}

void TF_GrupoAdicionaPermissao::FormCreate() {
}

void TF_GrupoAdicionaPermissao::showEvent(QShowEvent* e) {
    TFilter::showEvent(e);
    // The role check, the defaults and the first load run only on the first show. Showing the
    // window again keeps the user, rights and marks as they were left.
    if (mostrado_) return;
    mostrado_ = true;
    guard([this] {
        // B_OK stays disabled for a login without KORVA_ADMIN, but B_OKClick still checks the role
        // itself.
        B_OK->setEnabled(UsuarioPossuiPapel(database_, QStringLiteral("KORVA_ADMIN")));
        direitosPadrao();
        carrega();
    });
}

bool TF_GrupoAdicionaPermissao::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == Edit_Usuario) {
        // Focus loss runs the exit check but does not consume the event, so the base class still
        // sees it.
        if (e->type() == QEvent::FocusOut) guard([this] { Edit_UsuarioExit(); });
        // F3 on the user field acts as the search button and is consumed here.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
            b_usuario->click();
            return true;
        }
    }
    return TFilter::eventFilter(alvo, e);
}

// ---- the list -------------------------------------------------------------------------

void TF_GrupoAdicionaPermissao::carregaCom(const QString& usuario, int selecionado) {
    // The statement depends on the relation filter, so the query is closed and its SQL replaced
    // before each open.
    Q_FamiliaGrupo->close();
    Q_FamiliaGrupo->setSql(Q_FamiliaGrupoSql(relacionados_->selecionado()));
    // 1 keeps active groups, 0 keeps inactive ones, and 2 makes the CASE compare ATIVO with
    // itself, which keeps every group. A group with a null ATIVO counts as active (COALESCE to 1).
    const int ativo = RDAtivos->isChecked() ? 1 : RDInativos->isChecked() ? 0 : 2;
    Q_FamiliaGrupo->paramByName(QStringLiteral("ATIVO")).setValue(ativo);
    Q_FamiliaGrupo->paramByName(QStringLiteral("USUARIO")).setValue(usuario);
    Q_FamiliaGrupo->paramByName(QStringLiteral("SELECIONADO")).setValue(selecionado);
    Q_FamiliaGrupo->open();
    CXG_Familias->setColunaMarca(QStringLiteral("SELECIONADO"));
}

void TF_GrupoAdicionaPermissao::carrega() {
    const QString usuario = Edit_Usuario->text().trimmed();
    // With a blank field, the name no user has is passed, so nothing is marked. Otherwise the
    // field's text is passed as typed, without the trim used for the test.
    carregaCom(usuario.isEmpty() ? NenhumUsuario : Edit_Usuario->text(), 0);
}

void TF_GrupoAdicionaPermissao::B_SelecionaTodosClick() {
    // Reloads the list rather than marking rows in place, so the current filters apply and the
    // typed user's own marks are replaced by 1 on every row.
    carregaCom(SelecaoUsuario, 1);
}

void TF_GrupoAdicionaPermissao::B_DesmarcarTodosClick() {
    carregaCom(SelecaoUsuario, 0);
}

void TF_GrupoAdicionaPermissao::B_InverterSelecaoClick() {
    // Only the grid marks change; no query runs. The dataset is then put back on its first row.
    CXG_Familias->inverteMarcas();
    Q_FamiliaGrupo->first();
}

void TF_GrupoAdicionaPermissao::direitosPadrao() {
    // Requisitar, Permite Compra Direta, Manutenção and Solicita Compra.
    todos_->define(false, {false, true, true, false, true, true});
}

// ---- the user -------------------------------------------------------------------------

void TF_GrupoAdicionaPermissao::b_usuarioClick() {
    Edit_Usuario->setFocus();
    // The search returns column 1, the user name. A null result means nothing was chosen, and the
    // field is left as it was.
    const QVariant escolhido = abrePesquisa(BuscaPesquisa{
        .dialogo = DialogoPesquisa::Global2,
        .sql = QStringLiteral("SELECT /*PRG # 1671*/ U.USERNAME \"Usuário\", F.NOME "
                              "\"Funcionário\" FROM ALL_USERS U, KORVA_RH.FUNCIONARIO F, "
                              "KORVA_VEN.V_ENTIDADE E WHERE U.USERNAME = F.USERNAME AND "
                              "F.ID_ENTIDADE = E.ID_ENTIDADE"),
        .resultField = 1,
        .defaultField = 1});
    if (escolhido.isNull()) return;
    Edit_Usuario->setText(escolhido.toString());
    // A chosen user loads the list at once, marked with that user's existing rows.
    Edit_UsuarioExit();
}

void TF_GrupoAdicionaPermissao::Edit_UsuarioExit() {
    if (!Edit_Usuario->text().trimmed().isEmpty()) carrega();
}

// ---- confirming --------------------------------------------------------------------------

void TF_GrupoAdicionaPermissao::B_OKClick() {
    if (!UsuarioPossuiPapel(database_, QStringLiteral("KORVA_ADMIN"))) {
        erro(SemPapel);
        throw db::SilentAbort();
    }
    // The user is accepted only if the name is both a database user and an employee. The lookup
    // joins Funcionario to ALL_USERS on the user name.
    const QVariant funcionario =
        RetornaValorCampo(database_, QStringLiteral("Korva_Rh.Funcionario F, ALL_USERS U"),
                          QStringLiteral("U.Username"), QStringLiteral("U.Username"),
                          Edit_Usuario->text(), QStringLiteral("F.Username = U.UserName"));
    if (funcionario.isNull()) {
        erro(QStringLiteral("Atenção! Informe um usuário válido."));
        Edit_Usuario->setFocus();
        throw db::SilentAbort();
    }
    concede();
    // Whatever happened, the dialog starts again for the next user.
    direitosPadrao();
    // Reloading with 0 clears every mark. Together with the cleared user field, this keeps the
    // next grant from reusing this user's rows.
    B_DesmarcarTodosClick();
    Edit_Usuario->clear();
    Edit_Usuario->setFocus();
    // The dialog is also left through SilentAbort on this path, as in the refusals above.
    throw db::SilentAbort();
}

// One call per marked row, in the grid's order; each call commits by itself,
// so a failure keeps the grants made before it.
void TF_GrupoAdicionaPermissao::concede() {
    // A single query is reused for every row. Its user and six rights are bound once, before the
    // loop, and only the family and group change per row.
    db::Query bloco(&database_);
    bloco.pageSize = 0;
    bloco.sql() = SqlPermissao;
    const std::pair<const char*, const QCheckBox*> direitos[] = {
        {"AUTORIZA_REQUISICAO", CBoxAutReq},
        {"CONFIRMA_COMPRA", CBoxConfCom},
        {"REQUISITAR", CBoxRequisitar},
        {"MANUTENCAO", CBoxManut},
        {"PERMITE_COMPRA_DIRETA", CBoxPermiteCompraDireta},
        {"SOLICITA_COMPRA", CBoxSolicitaCompra}};
    bloco.paramByName(QStringLiteral("USUARIO")).setValue(Edit_Usuario->text());
    for (const auto& [nome, caixa] : direitos)
        bloco.paramByName(QString::fromLatin1(nome)).setValue(valor(caixa));
    // The column positions are read once, so each marked row is read by index through valueAt
    // without moving the grid's current row.
    const int familia = Q_FamiliaGrupo->fieldByName(QStringLiteral("CODIGO_FAMILIA")).index();
    const int grupo = Q_FamiliaGrupo->fieldByName(QStringLiteral("CODIGO_GRUPO")).index();
    try {
        for (int linha : CXG_Familias->linhasMarcadas()) {
            // Closing before each open makes the same statement run again with the new family and
            // group.
            bloco.close();
            bloco.paramByName(QStringLiteral("CODIGO_FAMILIA"))
                .setValue(Q_FamiliaGrupo->valueAt(linha, familia));
            bloco.paramByName(QStringLiteral("CODIGO_GRUPO"))
                .setValue(Q_FamiliaGrupo->valueAt(linha, grupo));
            bloco.open();
        }
    } catch (const db::SilentAbort&) {
        throw;
    } catch (const db::Error& e) {
        mostraMensagem(QStringLiteral("Permissão não concluída !\r") + e.message(),
                       QStringLiteral("Erro"), Icone::Erro);
        return;
    }
    mostraMensagem(QStringLiteral("Permissão concluída!"), QStringLiteral("Informação"),
                   Icone::Informacao);
}

void TF_GrupoAdicionaPermissao::B_CancelaClick() {
    reject();
}

} // namespace korva::registries
