// The accounts of the group per company, in the "Contabilidade" tab of the
// group's record window; the dialog edits one company row and this window's
// query checks it before it is written.
#include "ContasDoGrupo.h"
#include "U_Grupo.h"
#include "U_Grupo_Detalhe.h"
#include "U_Grupo_Detalhe_Conta.h"
#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "framework/DBGrid.h"
#include "framework/Editor.h"
#include "framework/MensagensVariantes.h"
#include "framework/SubLista.h"
#include "module/U_Funcoes.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

namespace {

// Each slot reads its account and history through its own copies of the two
// tables.
QString sqlGrupoConta() {
    // The select grows in two lists that are joined only at the end. The columns start with the
    // row's own fields and the company name, and the joins start with the FROM and the company
    // join; each slot then adds to both, and the adjustment cost object adds one column and one
    // join.
    QStringList colunas = {QStringLiteral("SELECT /*PRG # 1672*/ G.*, E.RAZAO_SOCIAL")};
    QStringList juncoes = {
        QStringLiteral("  FROM KORVA_MAT.GRUPO_CONTA_CONTABIL G"),
        QStringLiteral("  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = G.CODIGO_EMPRESA")};
    // n numbers the slots from 1 so that each slot joins its own copies of the tables under
    // distinct aliases; with two slots the joins use C1, H1, C2 and H2.
    int n = 0;
    for (const SlotConta& s : slotsConta()) {
        ++n;
        // %2 to %5 are filled by one multi-argument arg call. The slot's own names become the
        // aliases of its account number, account description, history code and history
        // description, so the dialog's edits bind to those names.
        colunas << QStringLiteral("       , C%1.CONTA %2, C%1.DESCRICAO %3, H%1.CODIGO_HISTORICO "
                                  "%4, H%1.DESCRICAO %5")
                       .arg(n)
                       .arg(s.numero, s.descricaoConta, s.codigoHistorico, s.descricaoHistorico);
        // Outer joins keep a company row even when a slot's account or history id is null or
        // matches no row; those columns then come back null.
        juncoes << QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL C%1 ON "
                                  "C%1.CODIGO_CONTA_CONTABIL = G.%2")
                       .arg(n)
                       .arg(s.conta)
                << QStringLiteral("  LEFT JOIN KORVA_FIS.HISTORICO H%1 ON H%1.ID_HISTORICO = G.%2")
                       .arg(n)
                       .arg(s.historico);
    }
    colunas << QStringLiteral("       , OBA.DESCRICAO DESCRICAO_OBJ_AJUSTE");
    juncoes << QStringLiteral("  LEFT JOIN KORVA_GER.OBJETO_CUSTO OBA ON "
                              "OBA.CODIGO_OBJETO_CUSTO = G.CODIGO_OBJ_CUSTO_AJUSTE_SAIDA")
            << QStringLiteral(" WHERE G.CODIGO_GRUPO = :CODIGO_GRUPO")
            << QStringLiteral("   AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA")
            << QStringLiteral(" ORDER BY G.CODIGO_EMPRESA");
    // The columns come first, then the FROM, the joins, the WHERE and the ORDER BY, one per line.
    return (colunas + juncoes).join(u'\n');
}

// The stored columns: the company row's own, then each slot's pair.
QStringList colunasGravadas() {
    // This order fixes the column order of both the insert and the update. Each slot gives its
    // account id and then its history id, and the adjustment cost object comes last.
    QStringList c;
    for (const SlotConta& s : slotsConta())
        c << s.conta << s.historico;
    c << QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA");
    return c;
}

// It shows the message, focuses the field in the query's editor and throws SilentAbort, so the
// post stops with no second message. It never returns.
[[noreturn]] void recusa(db::Query& q, const QString& texto, const QString& campo) {
    erro(texto);
    editorDe(q).focaCampo(campo);
    throw db::SilentAbort();
}

} // namespace

// It must run before montaContas, because it creates DS_GrupoConta, which the list is built on.
// The write statements are generated from colunasGravadas, so a new stored column only needs
// adding there.
void TF_Grupo_Detalhe::montaConsultaContas() {
    Q_GrupoConta = new db::Query(&database_, this);
    Q_GrupoConta->setObjectName(QStringLiteral("Q_GrupoConta"));
    Q_GrupoConta->setSql(sqlGrupoConta());
    Q_GrupoConta->pageSize = 0;
    const QStringList gravadas = colunasGravadas();
    QStringList parametros;
    QStringList atribuicoes;
    // One pass gives both the insert's parameters and the update's assignments. For example,
    // CODIGO_OBJ_CUSTO_AJUSTE_SAIDA yields ":CODIGO_OBJ_CUSTO_AJUSTE_SAIDA" and
    // "CODIGO_OBJ_CUSTO_AJUSTE_SAIDA = :CODIGO_OBJ_CUSTO_AJUSTE_SAIDA".
    for (const QString& c : gravadas) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << QStringLiteral("       %1 = :%1").arg(c);
    }
    // Besides the stored columns, the insert also writes the key, family, group and company. The
    // key, family and group are filled in by Q_GrupoContaAfterInsert.
    upd_GrupoConta_.insertSql = {
        QStringLiteral("INSERT /*PRG # 1672*/ INTO KORVA_MAT.GRUPO_CONTA_CONTABIL"),
        QStringLiteral(
            "  (ID_GRUPO_CONTA_CONTABIL, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA, ") +
            gravadas.join(QStringLiteral(", ")) + QStringLiteral(")"),
        QStringLiteral("VALUES (:ID_GRUPO_CONTA_CONTABIL, :CODIGO_FAMILIA, :CODIGO_GRUPO, "
                       ":CODIGO_EMPRESA, ") +
            parametros.join(QStringLiteral(", ")) + QStringLiteral(")")};
    // The company of an existing row stays: its accounts were checked for it.
    upd_GrupoConta_.modifySql = QStringList{
        QStringLiteral("UPDATE /*PRG # 1672*/ KORVA_MAT.GRUPO_CONTA_CONTABIL SET"),
        atribuicoes.join(QStringLiteral(",\n")),
        QStringLiteral(" WHERE ID_GRUPO_CONTA_CONTABIL = :OLD_ID_GRUPO_CONTA_CONTABIL")};
    // The delete, like the update, finds the row by its old key.
    upd_GrupoConta_.deleteSql = {
        QStringLiteral("DELETE /*PRG # 1672*/ FROM KORVA_MAT.GRUPO_CONTA_CONTABIL"),
        QStringLiteral(" WHERE ID_GRUPO_CONTA_CONTABIL = :OLD_ID_GRUPO_CONTA_CONTABIL")};
    // The update object and the three hooks must be attached before the query is opened or edited.
    Q_GrupoConta->updateObject = &upd_GrupoConta_;
    Q_GrupoConta->afterOpen = [this](db::Query& q) { Q_GrupoContaAfterOpen(q); };
    Q_GrupoConta->afterInsert = [this](db::Query& q) { Q_GrupoContaAfterInsert(q); };
    Q_GrupoConta->beforePost = [this](db::Query& q) { Q_GrupoContaBeforePost(q); };
    DS_GrupoConta = new db::DataSource(Q_GrupoConta, this);
}

// It builds the read-only list of company rows in Panel5, over DS_GrupoConta and linked to the
// group query. Adding and changing a row go through the dialog F_Grupo_Detalhe_Conta.
void TF_Grupo_Detalhe::montaContas() {
    ListaConta = new SubLista(Panel5, QStringLiteral("ListaConta"), DS_GrupoConta,
                              AtalhosSubLista::comEnter());
    ListaConta->Grid->setObjectName(QStringLiteral("DBGrid4"));
    ListaConta->Grid->setReadOnly(true);
    ListaConta->Grid->defineColunas(
        {{.campo = QStringLiteral("CODIGO_EMPRESA"), .titulo = QStringLiteral("Empresa")},
         {.campo = QStringLiteral("NR_CONTA_ESTOQUE"), .titulo = QStringLiteral("Estoque")},
         {.campo = QStringLiteral("NR_CONTA_DEVVENDA"), .titulo = QStringLiteral("Dev. Venda")},
         {.campo = QStringLiteral("NR_CONTA_DEVCOMPRA"), .titulo = QStringLiteral("Dev. Compra")},
         {.campo = QStringLiteral("NR_CONTA_VENDA"), .titulo = QStringLiteral("Venda")},
         {.campo = QStringLiteral("NR_CONTA_CUSTO"), .titulo = QStringLiteral("Custo")},
         {.campo = QStringLiteral("NR_CONTA_TREXPEDIDA"), .titulo = QStringLiteral("Tr. Expedida")},
         {.campo = QStringLiteral("NR_CONTA_TRRECEBIDA"), .titulo = QStringLiteral("Tr. Recebida")},
         {.campo = QStringLiteral("NR_CONTA_ACERTO_BAL_ENT"),
          .titulo = QStringLiteral("Acerto Entr.")},
         {.campo = QStringLiteral("NR_CONTA_ACERTO_BAL_SAIDA"),
          .titulo = QStringLiteral("Acerto Saída")}});
    ListaConta->Grid->setColunasAlternadas();
    ListaConta->B_Adiciona->setObjectName(QStringLiteral("b_AdicionaConta"));
    ListaConta->B_Modifica->setObjectName(QStringLiteral("b_ModificaConta"));
    ListaConta->B_Exclui->setObjectName(QStringLiteral("b_ExcluiConta"));
    ListaConta->defineConsultaPai(lista_.Q_Grupo);
    const QStringList chave = {QStringLiteral("ID_GRUPO_CONTA_CONTABIL")};
    // gravaPaiPrimeiro runs before the dialog opens, both when adding and when changing a row.
    // chave names the key column given to the sub-record helpers.
    ListaConta->aoAdicionar = [this, chave] {
        gravaPaiPrimeiro(*this, true);
        adicionaSubRegistro(*F_Grupo_Detalhe_Conta, *Q_GrupoConta, chave);
    };
    ListaConta->aoModificar = [this, chave] {
        gravaPaiPrimeiro(*this, true);
        modificaSubRegistro(*F_Grupo_Detalhe_Conta, *Q_GrupoConta, chave);
    };
    // Deletion goes straight to the dialog's ExcluiRegistro, without the gravaPaiPrimeiro step.
    ListaConta->aoExcluir = [this] { F_Grupo_Detalhe_Conta->ExcluiRegistro(*Q_GrupoConta); };
    (new QVBoxLayout(Panel5))->addWidget(ListaConta);
}

// After each open, the nine account-number columns get the ",##0" display format, so 12345 is
// shown with a group separator.
void TF_Grupo_Detalhe::Q_GrupoContaAfterOpen(db::Query& q) {
    for (const char* nome :
         {"NR_CONTA_ESTOQUE", "NR_CONTA_DEVVENDA", "NR_CONTA_DEVCOMPRA", "NR_CONTA_VENDA",
          "NR_CONTA_CUSTO", "NR_CONTA_TREXPEDIDA", "NR_CONTA_TRRECEBIDA", "NR_CONTA_ACERTO_BAL_ENT",
          "NR_CONTA_ACERTO_BAL_SAIDA"})
        q.fieldByName(QString::fromLatin1(nome)).displayFormat = QStringLiteral(",##0");
}

// A new row takes its key from the sequence SQ_GRUPO_CONTA_CONTABIL and copies the family and
// group codes of the current group row. The company is left for the dialog to fill.
void TF_Grupo_Detalhe::Q_GrupoContaAfterInsert(db::Query& q) {
    q.fieldByName(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"))
        .setValue(
            ProximoSequencial(database_, QStringLiteral("KORVA_MAT.SQ_GRUPO_CONTA_CONTABIL")));
    db::Query& grupo = *lista_.Q_Grupo;
    for (const char* chave : {"CODIGO_FAMILIA", "CODIGO_GRUPO"})
        q.fieldByName(QString::fromLatin1(chave))
            .setValue(grupo.fieldByName(QString::fromLatin1(chave)).value());
}

// Slot by slot: the account number becomes the id of an active last-level
// account of the row's company (or of its head company), the history code the
// history's id; an empty field stores null.
void TF_Grupo_Detalhe::Q_GrupoContaBeforePost(db::Query& q) {
    // The company is read once, since every slot's account is looked up for that company.
    const QVariant empresa = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    for (const SlotConta& s : slotsConta()) {
        const db::Field& numero = q.fieldByName(s.numero);
        db::Field& conta = q.fieldByName(s.conta);
        if (numero.isNull()) {
            conta.clear();
        } else {
            // The checks run in this order: the account must be found, it must have no
            // sub-accounts, and for an expense slot it must be of type "D". The first check that
            // fails rejects the row and focuses the slot's number field.
            db::Consulta c(database_, sqlPesquisaConta());
            c.bind(QStringLiteral("conta"), numero.value());
            c.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
            c->open();
            // recusa throws, so a rejected slot stops the loop; the ids already set for earlier
            // slots stay in their fields.
            if (c->isEmpty()) recusa(q, s.contaInvalida, s.numero);
            if (c->fieldByName(QStringLiteral("possui_filhos")).asFloat() > 0)
                recusa(q, s.contaComSubcontas, s.numero);
            if (s.despesa &&
                c->fieldByName(QStringLiteral("tipo_classificacao")).asString() != u"D")
                recusa(q, QStringLiteral("Conta contábil informado não é uma Conta de Despesa!"),
                       s.numero);
            // The found id is stored only after every check has passed.
            conta.setValue(c->fieldByName(QStringLiteral("codigo_conta_contabil")).value());
        }
        const db::Field& codigo = q.fieldByName(s.codigoHistorico);
        db::Field& historico = q.fieldByName(s.historico);
        // With an empty history code, continue skips the lookup and the loop goes on to the next
        // slot.
        if (codigo.isNull()) {
            historico.clear();
            continue;
        }
        db::Consulta h(database_, {QStringLiteral("SELECT /*PRG # 1672*/ ID_HISTORICO"),
                                   QStringLiteral("  FROM KORVA_FIS.HISTORICO"),
                                   QStringLiteral(" WHERE CODIGO_HISTORICO = :CODIGO_HISTORICO")});
        h.bind(QStringLiteral("CODIGO_HISTORICO"), codigo.value());
        // primeiroValor reads the first value of the lookup. A null id rejects the row on the
        // slot's history-code field.
        const QVariant id = h.primeiroValor();
        if (id.isNull()) recusa(q, s.historicoInvalido, s.codigoHistorico);
        historico.setValue(id);
    }
}

} // namespace korva::registries
