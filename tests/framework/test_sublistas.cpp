// A parent record window with a list of child rows edited in a child record
// window, written once on the framework and driven on the offscreen platform
// against tables of its own.
#include "app/Library.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/C_DetailGrid2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Editor.h"
#include "framework/Gravacao.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/SubLista.h"
#include "module/U_Erro.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;
using QMB = QMessageBox;

namespace {

// Builds a query on the session database, owned by dono as its QObject parent, that reads with
// select and writes through upd's insert, modify and delete statements. The query keeps only the
// address of upd, so upd has to stay alive as long as the query. When dono is null, nothing
// deletes the query for you, which is why the fixture deletes Q_Pai and Q_Log itself.
db::Query* consulta(db::Database& db, QObject* dono, db::UpdateSql& upd, const QString& select,
                    const QString& insert, const QString& modify, const QString& remove) {
    auto* q = new db::Query(&db, dono);
    q->setSql(select);
    upd.insertSql = {insert};
    upd.modifySql = {modify};
    upd.deleteSql = {remove};
    q->updateObject = &upd;
    return q;
}

// True while the dataset holds an open change, either an edit of an existing row or a new row
// being inserted. Browse and every other state give false.
bool editando(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// Turns the Latin-1 field name into a QString and passes everything else to criaControle
// unchanged.
template <class T>
T* controle(QWidget* pai, const char* nome, db::DataSource* fonte, const char* campo) {
    return criaControle<T>(pai, nome, fonte, QString::fromLatin1(campo));
}

// The child record window: two edits bound to the ITEM and DESCRICAO fields of whatever data
// source it is given, laid out as a form in Corpo.
class TF_Item_Detalhe : public TF_DetailGrid2 {
public:
    TF_Item_Detalhe(QWidget* owner, db::DataSource* fonte) : TF_DetailGrid2(owner) {
        auto* form = new QFormLayout(Corpo);
        DBEdit_Item = controle<DBEdit>(Corpo, "DBEdit_Item", fonte, "ITEM");
        DBEdit_Descricao = controle<DBEdit>(Corpo, "DBEdit_Descricao", fonte, "DESCRICAO");
        form->addRow(QStringLiteral("Item"), DBEdit_Item);
        form->addRow(QStringLiteral("Descrição"), DBEdit_Descricao);
    }
    DBEdit* DBEdit_Item;
    DBEdit* DBEdit_Descricao;
};

// The parent: its name on the first page, its items on the second, and a
// second list of the same items that modifies with Enter.
class TF_Pai_Detalhe : public TF_DetailGrid2 {
public:
    // Built with no owner. Q_Item reads only the child rows whose codigo_pai matches the
    // parameter. Update and delete find the stored row through the OLD_ values, so a change to the
    // item's own key still reaches the row it came from.
    TF_Pai_Detalhe(db::Database& db, db::DataSource* fontePai) : TF_DetailGrid2(nullptr) {
        Q_Item = consulta(
            db, this, Upd_Item,
            QStringLiteral("select codigo_pai, item, descricao from public.filho_teste\n"
                           "where codigo_pai = :codigo_pai order by item"),
            QStringLiteral(
                "insert into public.filho_teste values (:codigo_pai, :item, :descricao)"),
            QStringLiteral("update public.filho_teste set item = :item, descricao = :descricao "
                           "where codigo_pai = :OLD_codigo_pai and item = :OLD_item"),
            QStringLiteral("delete from public.filho_teste where codigo_pai = :OLD_codigo_pai "
                           "and item = :OLD_item"));
        // Each new child row copies CODIGO from the parent's main table, so the insert writes the
        // link to the parent. MainTable is read when the row is inserted, not when the window is
        // built, so it must be set by then.
        Q_Item->afterInsert = [this](db::Query& q) {
            q.fieldByName(QStringLiteral("CODIGO_PAI"))
                .setValue(MainTable->fieldByName(QStringLiteral("CODIGO")).value());
        };
        DS_Item = new db::DataSource(Q_Item, this);

        // The pages get object names because the editor selects them by name, for example
        // "TS_Itens" in the focus test.
        PageControl1 = new QTabWidget(Corpo);
        TS_Geral = new QWidget;
        TS_Geral->setObjectName(QStringLiteral("TS_Geral"));
        TS_Itens = new QWidget;
        TS_Itens->setObjectName(QStringLiteral("TS_Itens"));
        PageControl1->addTab(TS_Geral, QStringLiteral("Geral"));
        PageControl1->addTab(TS_Itens, QStringLiteral("Itens"));
        (new QVBoxLayout(Corpo))->addWidget(PageControl1);
        DBEdit_Nome = controle<DBEdit>(TS_Geral, "DBEdit_Nome", fontePai, "NOME");
        (new QFormLayout(TS_Geral))->addRow(QStringLiteral("Nome"), DBEdit_Nome);

        // Both lists sit on the same DS_Item, so they show and move along the same child rows.
        SL_Itens = new SubLista(TS_Itens, QStringLiteral("SL_Itens"), DS_Item);
        // This list uses the Enter shortcuts: in the button test, plain Return on its grid
        // modifies the row.
        SL_Notas = new SubLista(TS_Itens, QStringLiteral("SL_Notas"), DS_Item,
                                AtalhosSubLista::comEnter());
        auto* itens = new QVBoxLayout(TS_Itens);
        itens->addWidget(SL_Itens);
        itens->addWidget(SL_Notas);
        // Each list is told the parent dataset; while that dataset is closed, every button and
        // menu action of the list is disabled.
        for (SubLista* sl : {SL_Itens, SL_Notas})
            sl->defineConsultaPai(fontePai->dataSet());

        // The key columns that pick out a child row. After the child window saves, the list is
        // read again and placed on the row with these keys; in the first test it lands on item 10.
        const QStringList chaves{QStringLiteral("CODIGO_PAI"), QStringLiteral("ITEM")};
        // The parent row is saved or posted first, so the child's afterInsert has a parent CODIGO
        // to copy and the child's insert can point at it.
        SL_Itens->aoAdicionar = [this, chaves] {
            salvaPai();
            adicionaSubRegistro(*F_Item, *Q_Item, chaves);
        };
        SL_Itens->aoModificar = [this, chaves] {
            salvaPai();
            modificaSubRegistro(*F_Item, *Q_Item, chaves);
        };
        // Delete goes straight to the child window's ExcluiRegistro and does not save the parent
        // first.
        SL_Itens->aoExcluir = [this] { F_Item->ExcluiRegistro(*Q_Item); };
    }
    // F_Item is created here, not in the constructor, so it stays null until FormCreate runs. The
    // add, modify and delete callbacks dereference it.
    void FormCreate() override {
        TF_DetailGrid2::FormCreate();
        F_Item = cria<TF_Item_Detalhe>(this, DS_Item);
    }
    // Each time the window is shown, the child query is closed and opened again with the current
    // parent's CODIGO. Without this the list would keep the rows of whichever parent was shown
    // last.
    void FormShow() override {
        Q_Item->close();
        Q_Item->paramByName(QStringLiteral("codigo_pai"))
            .setValue(MainTable->fieldByName(QStringLiteral("CODIGO")).value());
        Q_Item->open();
        FirstTabField = DBEdit_Nome;
        TF_DetailGrid2::FormShow();
    }
    // gravaPrimeiro chooses between committing the parent through the window before the child
    // opens (gravaPaiPrimeiro) and only posting the parent row into the main table's memory
    // (postaPaiPrimeiro). The first test shows the committed name differs between the two while
    // the child window is open.
    void salvaPai() {
        if (gravaPrimeiro)
            gravaPaiPrimeiro(*this);
        else
            postaPaiPrimeiro(*MainTable);
    }

    bool gravaPrimeiro = false;
    db::Query* Q_Item;
    // Q_Item holds the address of this member, so it must not be moved or replaced while the query
    // exists.
    db::UpdateSql Upd_Item;
    db::DataSource* DS_Item;
    QTabWidget* PageControl1;
    QWidget* TS_Geral;
    QWidget* TS_Itens;
    DBEdit* DBEdit_Nome;
    SubLista* SL_Itens;
    SubLista* SL_Notas;
    // Null until FormCreate; see the note there.
    TF_Item_Detalhe* F_Item = nullptr;
};

// Selecting everything first makes the typed text replace the current value. The keys are sent one
// at a time with QTest, so the edit reacts as it would to a user typing.
void digita(QLineEdit* edit, const QString& texto) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
}

class SubListas : public ::testing::Test {
protected:
    // Runs once for the whole suite. The tables are created only if missing and granted to
    // everyone, so the session connection can write them.
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral(
            "create table if not exists public.pai_teste (codigo numeric(6) primary key, "
            "nome varchar(40) not null)"));
        test::adminExec(QStringLiteral(
            "create table if not exists public.filho_teste (codigo_pai numeric(6), "
            "item numeric(6), descricao varchar(40), primary key (codigo_pai, item))"));
        test::adminExec(QStringLiteral(
            "create table if not exists public.log_teste (codigo numeric(6) primary key, "
            "texto varchar(40))"));
        test::adminExec(QStringLiteral(
            "grant all on public.pai_teste, public.filho_teste, public.log_teste to public"));
        // A parent named "Adiado" is refused only by the COMMIT.
        test::adminExec(QStringLiteral(
            "create or replace function public.pai_teste_adiado() returns trigger language plpgsql "
            "as $f$"
            " begin if new.nome = 'Adiado' then raise exception 'Nome recusado no commit'; end if;"
            " return null; end $f$"));
        // Dropped and then created again, because this trigger statement has no "if not exists"
        // form. Being "initially deferred", the check runs at COMMIT, so the row itself is written
        // without complaint.
        test::adminExec(
            QStringLiteral("drop trigger if exists pai_teste_adiado on public.pai_teste"));
        test::adminExec(QStringLiteral(
            "create constraint trigger pai_teste_adiado after insert or update on public.pai_teste"
            " deferrable initially deferred for each row execute function "
            "public.pai_teste_adiado()"));
    }
    // Every test gets its own session database and an error window that translates any exception
    // passed to the installed handler. The two queries have no owner; the parent window is built
    // over a data source on Q_Pai.
    void SetUp() override {
        db = test::sessionDatabase();
        erro = std::make_unique<module::TF_Erro>(*db);
        instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        Q_Pai = consulta(
            *db, nullptr, Upd_Pai,
            QStringLiteral("select codigo, nome from public.pai_teste order by codigo"),
            QStringLiteral("insert into public.pai_teste values (:codigo, :nome)"),
            QStringLiteral("update public.pai_teste set nome = :nome where codigo = :OLD_codigo"),
            QStringLiteral("delete from public.pai_teste where codigo = :OLD_codigo"));
        Q_Log = consulta(
            *db, nullptr, Upd_Log,
            QStringLiteral("select codigo, texto from public.log_teste order by codigo"),
            QStringLiteral("insert into public.log_teste values (:codigo, :texto)"),
            QStringLiteral("update public.log_teste set texto = :texto where codigo = :OLD_codigo"),
            QStringLiteral("delete from public.log_teste where codigo = :OLD_codigo"));
        DS_Pai = std::make_unique<db::DataSource>(Q_Pai);
        pai.reset(cria<TF_Pai_Detalhe>(*db, DS_Pai.get()));
        reinicia();
    }
    // The window goes first, then its data source, then the queries, so nothing is left pointing
    // at a deleted query. The error handler is removed last.
    void TearDown() override {
        pai.reset();
        DS_Pai.reset();
        delete Q_Pai;
        delete Q_Log;
        instalaTratadorErro({});
    }
    static void TearDownTestSuite() { module::Library::finaliza(); }

    // Clears the three tables through the admin connection and seeds parent 1 named "Original".
    // cancelUpdates throws away changes the session still held from an earlier loop case before
    // reopening, so each case starts from the same rows. Q_Item is not touched here; it is
    // reopened when the window is shown.
    void reinicia() {
        test::adminExec(QStringLiteral("delete from public.pai_teste"));
        test::adminExec(QStringLiteral("delete from public.filho_teste"));
        test::adminExec(QStringLiteral("delete from public.log_teste"));
        test::adminExec(QStringLiteral("insert into public.pai_teste values (1, 'Original')"));
        for (db::Query* q : {Q_Pai, Q_Log}) {
            q->cancelUpdates();
            q->close();
            q->open();
        }
    }
    // Reads through test::connect rather than the session's db. This is how the tests tell rows
    // already committed apart from rows only posted in the session. Only the first column of each
    // row is kept.
    static QStringList linhas(const QString& sql) {
        auto c = test::connect();
        db::Result r = c->exec(sql);
        QStringList out;
        for (int i = 0; i < r.rows(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }
    // Returns an empty string when the table has no rows.
    static QString nomeGravado() {
        return linhas(QStringLiteral("select nome from public.pai_teste")).value(0);
    }
    static QStringList itensGravados() {
        // Each row comes back as "codigo_pai:item:descricao", for example "1:10:Parafuso".
        return linhas(QStringLiteral("select codigo_pai || ':' || item || ':' || descricao from "
                                     "public.filho_teste order by item"));
    }
    static QStringList logGravado() {
        return linhas(
            QStringLiteral("select codigo || ':' || texto from public.log_teste order by 1"));
    }
    // Reads the in-memory row of Q_Pai. While a change is only posted, this can differ from
    // nomeGravado.
    QString nomeNaConsulta() const { return Q_Pai->fieldByName(QStringLiteral("NOME")).asString(); }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    db::UpdateSql Upd_Pai;
    db::UpdateSql Upd_Log;
    db::Query* Q_Pai = nullptr;
    db::Query* Q_Log = nullptr;
    std::unique_ptr<db::DataSource> DS_Pai;
    std::unique_ptr<TF_Pai_Detalhe> pai;
};

// The child's own save commits its row; the parent's edit stays in memory
// (post-only) or was saved before the child opened (save first), and a
// cancelled parent takes back only what it had not saved.
TEST_F(SubListas, ChildWindowCommitsItsRowWhileTheParentStaysInEdit) {
    struct Caso {
        bool gravaPrimeiro;
        const char* nomeGravado;
    };
    // Post only: the committed name stays "Original" the whole time, and the discard on exit drops
    // "Alterado". Save first: "Alterado" is committed before the child opens, and the later
    // discard cannot undo it.
    for (const Caso& caso : {Caso{false, "Original"}, Caso{true, "Alterado"}}) {
        SCOPED_TRACE(caso.gravaPrimeiro ? "save first" : "post only");
        reinicia();
        pai->gravaPrimeiro = caso.gravaPrimeiro;
        QString nomeDuranteFilho;
        QStringList itensDuranteFilho;
        bool paiEmEdicao = false;
        QVariant itemAtual;
        // The responder is called for every window shown and every message box. Boxes are answered
        // No, which discards unsaved changes; windows are driven inside the call and then answered
        // Cancel.
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.tipo != Mensagem::Tipo::Janela) return QMB::No; // unsaved changes: discard
            if (m.janela == pai.get()) {
                digita(pai->DBEdit_Nome, QStringLiteral("Alterado"));
                pai->PageControl1->setCurrentWidget(pai->TS_Itens);
                // This runs aoAdicionar: the parent is saved or posted, then the child window
                // opens and reaches the else branch below. By the next line the child row has
                // already been committed.
                pai->SL_Itens->B_Adiciona->click();
                nomeDuranteFilho = nomeGravado();
                itensDuranteFilho = itensGravados();
                // Checks that the parent is still editing and still holds the typed name after the
                // child window closed.
                paiEmEdicao = editando(*Q_Pai) && nomeNaConsulta() == u"Alterado";
                itemAtual = pai->Q_Item->fieldByName(QStringLiteral("ITEM")).value();
                pai->B_Sair->click();
            } else if (m.janela == pai->F_Item) {
                digita(pai->F_Item->DBEdit_Item, QStringLiteral("10"));
                digita(pai->F_Item->DBEdit_Descricao, QStringLiteral("Parafuso"));
                pai->F_Item->B_Grava->click();
            }
            return QMB::Cancel;
        });
        // Returns only after B_Sair has closed the window.
        pai->AlteraRegistro(*Q_Pai);

        EXPECT_EQ(itensDuranteFilho, QStringList{"1:10:Parafuso"});
        EXPECT_EQ(nomeDuranteFilho, QString::fromLatin1(caso.nomeGravado));
        EXPECT_TRUE(paiEmEdicao);
        EXPECT_EQ(itemAtual.toInt(), 10); // the list was read again at the new row
        EXPECT_EQ(nomeGravado(), QString::fromLatin1(caso.nomeGravado));
        EXPECT_EQ(nomeNaConsulta(), QString::fromLatin1(caso.nomeGravado));
        EXPECT_EQ(itensGravados(), QStringList{"1:10:Parafuso"});
        EXPECT_FALSE(Q_Pai->updatesPending());
    }
}

// The parent's after-post writes its own row and then writes another dataset
// at once, inside the same save: a rule refusing the inner post undoes both.
TEST_F(SubListas, NestedWriteInsideASaveCommitsOrRollsBackWithIt) {
    // After the parent's row is written, the same save appends log row 1 with the parent's name
    // and writes it at once with gravaAgora. Both writes share one outcome.
    Q_Pai->afterPost = [this](db::Query& ds) {
        ds.applyCurrentRow();
        Q_Log->append();
        Q_Log->fieldByName(QStringLiteral("CODIGO")).setValue(1);
        Q_Log->fieldByName(QStringLiteral("TEXTO"))
            .setValue(ds.fieldByName(QStringLiteral("NOME")).value());
        gravaAgora(*Q_Log);
    };
    // Log text "Recusado" is refused with a warning and a SilentAbort, which fails the parent's
    // save from inside its own afterPost.
    Q_Log->beforePost = [](db::Query& ds) {
        if (ds.fieldByName(QStringLiteral("TEXTO")).asString() == u"Recusado") {
            mostraMensagem(QStringLiteral("Texto recusado."), QStringLiteral("Atenção"),
                           Icone::Aviso);
            throw db::SilentAbort();
        }
    };
    struct Caso {
        const char* nome;
        bool recusa;
    };
    for (const Caso& caso : {Caso{"Recusado", true}, Caso{"Aceito", false}}) {
        SCOPED_TRACE(caso.nome);
        reinicia();
        bool abertaAposGravar = false;
        EscopoRespondedor r([&](Mensagem& m) {
            if (m.tipo != Mensagem::Tipo::Janela) return QMB::No;
            if (m.janela == pai.get()) {
                digita(pai->DBEdit_Nome, QString::fromLatin1(caso.nome));
                pai->B_Grava->click();
                // The window is still open only when the save failed. A good save closes it, so
                // Sair is clicked only in the refused case.
                abertaAposGravar = pai->isVisible();
                if (abertaAposGravar) pai->B_Sair->click();
            }
            return QMB::Cancel;
        });
        pai->AlteraRegistro(*Q_Pai);

        EXPECT_EQ(abertaAposGravar, caso.recusa);
        // In both cases, no transaction may be left open after the nested write.
        EXPECT_FALSE(db->inTransaction());
        if (caso.recusa) {
            EXPECT_EQ(nomeGravado(), QStringLiteral("Original"));
            EXPECT_TRUE(logGravado().isEmpty());
        } else {
            EXPECT_EQ(nomeGravado(), QStringLiteral("Aceito"));
            EXPECT_EQ(logGravado(), QStringList{"1:Aceito"});
            // Committed with the save: nothing left to write again later.
            EXPECT_FALSE(Q_Log->updatesPending());
        }
    }
}

// The COMMIT refuses the save after the nested write: the log row goes back
// to pending with the parent's, and the next good save writes it, although
// the rule that appended it does not append it again.
TEST_F(SubListas, CommitRefusedAtTheEndLeavesNestedRowsForTheNextSave) {
    // Unlike the previous test, the log row is appended only when it is not already in the
    // dataset.
    Q_Pai->afterPost = [this](db::Query& ds) {
        ds.applyCurrentRow();
        // After the refused COMMIT, the row appended by the first save is back to pending and is
        // found here. The second save then writes it rather than appending a second row with key
        // 1.
        if (!Q_Log->locate({QStringLiteral("CODIGO")}, {1})) {
            Q_Log->append();
            Q_Log->fieldByName(QStringLiteral("CODIGO")).setValue(1);
            Q_Log->fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("Pai alterado"));
        }
        gravaAgora(*Q_Log);
    };
    QStringList logAposRecusa;
    bool abertaAposRecusa = false;
    EscopoRespondedor r([&](Mensagem& m) {
        // The refusal message is acknowledged with Ok.
        if (m.tipo != Mensagem::Tipo::Janela) return QMB::Ok;
        if (m.janela == pai.get()) {
            // "Adiado" passes every check until the deferred trigger refuses it at COMMIT.
            digita(pai->DBEdit_Nome, QStringLiteral("Adiado"));
            pai->B_Grava->click();
            abertaAposRecusa = pai->isVisible();
            logAposRecusa = logGravado();
            digita(pai->DBEdit_Nome, QStringLiteral("Aceito"));
            pai->B_Grava->click();
        }
        return QMB::Cancel;
    });
    pai->AlteraRegistro(*Q_Pai);

    EXPECT_TRUE(abertaAposRecusa);
    EXPECT_TRUE(logAposRecusa.isEmpty());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(nomeGravado(), QStringLiteral("Aceito"));
    EXPECT_EQ(logGravado(), QStringList{"1:Pai alterado"});
    EXPECT_FALSE(Q_Log->updatesPending());
    EXPECT_FALSE(Q_Pai->updatesPending());
}

// "Novo" saves first: a refused save (by a rule, by the server when the row
// is written, by the COMMIT) starts no new row, and closing afterwards leaves
// nothing of the refused row in the list.
TEST_F(SubListas, NovoOnARefusedRowStartsNoNewRowAndClosingLeavesNone) {
    // A parent named "Recusado" is refused before it is posted.
    Q_Pai->beforePost = [](db::Query& ds) {
        if (ds.fieldByName(QStringLiteral("NOME")).asString() == u"Recusado") {
            mostraMensagem(QStringLiteral("Nome recusado."), QStringLiteral("Atenção"),
                           Icone::Aviso);
            throw db::SilentAbort();
        }
    };
    // Each new parent row gets code 2, so the insert has a key unless a case clears it.
    Q_Pai->afterInsert = [](db::Query& ds) {
        ds.fieldByName(QStringLiteral("CODIGO")).setValue(2);
    };
    struct Caso {
        const char* nome;
        bool codigo; // without a code the server refuses the row when it is written
    };
    for (const Caso& caso :
         {Caso{"Recusado", true}, Caso{"Sem codigo", false}, Caso{"Adiado", true}}) {
        SCOPED_TRACE(caso.nome);
        reinicia();
        int linhasAposNovo = 0;
        QVariant codigoAposNovo;
        bool abertaAposNovo = false;
        EscopoRespondedor r([&](Mensagem& m) {
            // Offers No where the box has it, to discard on exit; otherwise Ok, to acknowledge the
            // refusal.
            if (m.tipo != Mensagem::Tipo::Janela)
                return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
            if (m.janela == pai.get()) {
                // Clears the code set by afterInsert, so the row reaches the server with a null
                // primary key and the write itself fails.
                if (!caso.codigo) Q_Pai->fieldByName(QStringLiteral("CODIGO")).clear();
                digita(pai->DBEdit_Nome, QString::fromUtf8(caso.nome));
                pai->B_Novo->click();
                abertaAposNovo = pai->isVisible();
                linhasAposNovo = Q_Pai->fetchedCount();
                codigoAposNovo = Q_Pai->fieldByName(QStringLiteral("CODIGO")).value();
                pai->B_Sair->click(); // unsaved changes: discard
            }
            return QMB::Cancel;
        });
        pai->NovoRegistro(*Q_Pai);

        EXPECT_TRUE(abertaAposNovo);
        // Two rows: the seeded "Original" and the refused new row. A third row would mean "Novo"
        // had started another one.
        EXPECT_EQ(linhasAposNovo, 2);
        EXPECT_EQ(codigoAposNovo, caso.codigo ? QVariant(2) : QVariant());
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(linhas(QStringLiteral("select nome from public.pai_teste order by codigo")),
                  QStringList{"Original"});
        EXPECT_EQ(Q_Pai->fetchedCount(), 1);
        EXPECT_FALSE(Q_Pai->updatesPending());
        EXPECT_EQ(nomeNaConsulta(), QStringLiteral("Original"));
    }
}

// Opened view-only, the window's sub-lists offer no add, change or delete,
// also after their rows are read again; the next opening that may update
// gives them back.
TEST_F(SubListas, ViewOnlyWindowsSubListOffersNothing) {
    // The user restriction row inserted below makes the window open view-only. This child row
    // gives the list something to modify or delete.
    test::adminExec(QStringLiteral("insert into public.filho_teste values (1, 1, 'Porca')"));
    test::adminExec(QStringLiteral("delete from korva.restricao_usuario"));
    test::adminExec(QStringLiteral("insert into korva.restricao_usuario values ('DEMO', 0, 1, 0)"));
    // The destructor removes the restriction however the test ends, so later tests open the window
    // with full rights.
    struct Libera {
        ~Libera() { test::adminExec(QStringLiteral("delete from korva.restricao_usuario")); }
    } libera;
    SubLista& sl = *pai->SL_Itens;
    auto estados = [&] {
        return QList<bool>{sl.B_Adiciona->isEnabled(), sl.B_Modifica->isEnabled(),
                           sl.B_Exclui->isEnabled(),   sl.Adiciona1->isEnabled(),
                           sl.Modifica1->isEnabled(),  sl.Exclui1->isEnabled()};
    };
    int acoes = 0;
    // All three callbacks share one counter; any action that gets through raises it.
    sl.aoAdicionar = sl.aoModificar = sl.aoExcluir = [&] { ++acoes; };
    using L = QList<bool>;
    const L nada{false, false, false, false, false, false};
    L aoAbrir, aposReler;
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.janela != pai.get()) return QMB::No;
        // Lets pending events run, so the button states read next are the ones set when the window
        // opened.
        QApplication::processEvents();
        aoAbrir = estados();
        // Reading the child rows again must not turn the buttons back on.
        pai->Q_Item->close();
        pai->Q_Item->open();
        aposReler = estados();
        pai->PageControl1->setCurrentWidget(pai->TS_Itens);
        pai->activateWindow();
        // Key shortcuts reach the list's actions only while the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(pai.get()));
        sl.Grid->setFocus();
        // Insert, Alt+Return, Ctrl+Delete and the double click are the ways in; with everything
        // disabled, none of them may reach a callback.
        QTest::keyClick(sl.Grid, Qt::Key_Insert);
        QTest::keyClick(sl.Grid, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(sl.Grid, Qt::Key_Delete, Qt::ControlModifier);
        Q_EMIT sl.Grid->duploClique();
        pai->B_Sair->click();
        return QMB::Cancel;
    });
    pai->AlteraRegistro(*Q_Pai);
    EXPECT_EQ(aoAbrir, nada);
    EXPECT_EQ(aposReler, nada);
    EXPECT_EQ(acoes, 0);

    // With the restriction gone, the next opening of the same window must enable all six.
    test::adminExec(QStringLiteral("delete from korva.restricao_usuario"));
    L comDireito;
    EscopoRespondedor r2([&](Mensagem& m) {
        if (m.janela != pai.get()) return QMB::No;
        comDireito = estados();
        pai->B_Sair->click();
        return QMB::Cancel;
    });
    pai->AlteraRegistro(*Q_Pai);
    EXPECT_EQ(comDireito, (L{true, true, true, true, true, true}));
}

// gravaAgora writes one dataset's pending change on its own. The first call commits row 1 and
// leaves nothing pending.
TEST_F(SubListas, WriteAtOnceCommitsOrDiscardsTheChange) {
    Q_Log->append();
    Q_Log->fieldByName(QStringLiteral("CODIGO")).setValue(1);
    Q_Log->fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("A"));
    gravaAgora(*Q_Log);
    EXPECT_EQ(logGravado(), QStringList{"1:A"});
    EXPECT_FALSE(Q_Log->updatesPending());

    Q_Log->append();
    Q_Log->fieldByName(QStringLiteral("CODIGO")).setValue(1); // the same key again
    Q_Log->fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("B"));
    // The duplicate key makes the write fail. The call throws, closes the transaction, returns the
    // dataset to Browse and drops the rejected row, so only the committed "A" is left.
    EXPECT_ANY_THROW(gravaAgora(*Q_Log));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(Q_Log->state(), db::DataSetState::Browse);
    EXPECT_FALSE(Q_Log->updatesPending());
    EXPECT_EQ(Q_Log->recordCount(), 1);
    EXPECT_EQ(logGravado(), QStringList{"1:A"});
}

// Three rows, then next moves from the first row to code 2.
TEST_F(SubListas, ReopenReturnsToTheRowByKeyOrKeepsThePosition) {
    test::adminExec(
        QStringLiteral("insert into public.log_teste values (1, 'a'), (2, 'b'), (3, 'c')"));
    Q_Log->close();
    Q_Log->open();
    Q_Log->next();
    const QStringList chave{QStringLiteral("CODIGO")};
    // Code 0 sorts before the others, so after reopening, row 2 sits one place further down.
    // Reopening must follow the key, not the old position.
    test::adminExec(QStringLiteral("insert into public.log_teste values (0, 'antes')"));
    EXPECT_TRUE(reabreNaLinha(*Q_Log, chave));
    EXPECT_EQ(Q_Log->fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    EXPECT_EQ(Q_Log->recordCount(), 4);

    // Once the key row is gone, reopening reports false, and the dataset is expected at recNo 2
    // rather than at any key.
    test::adminExec(QStringLiteral("delete from public.log_teste where codigo = 2"));
    EXPECT_FALSE(reabreNaLinha(*Q_Log, chave));
    EXPECT_EQ(Q_Log->recNo(), 2);
}

// Buttons follow the parent row, the current child row and the window's own
// conditions; the pop-up keys and the double click press a button only while
// it is enabled.
TEST_F(SubListas, ButtonsFollowParentAndRowAndKeysActOnlyWhileEnabled) {
    SubLista& sl = *pai->SL_Itens;
    db::Query& itens = *pai->Q_Item;
    test::adminExec(QStringLiteral("insert into public.filho_teste values (1, 1, 'Porca')"));
    auto estados = [&] {
        return QList<bool>{sl.B_Adiciona->isEnabled(), sl.B_Modifica->isEnabled(),
                           sl.B_Exclui->isEnabled(),   sl.Adiciona1->isEnabled(),
                           sl.Modifica1->isEnabled(),  sl.Exclui1->isEnabled()};
    };
    auto abreItens = [&](int codigoPai) {
        itens.close();
        itens.paramByName(QStringLiteral("codigo_pai")).setValue(codigoPai);
        itens.open();
    };
    using L = QList<bool>;
    // With the parent closed, everything is off, even though the child query has a row.
    Q_Pai->close();
    abreItens(1);
    EXPECT_EQ(estados(), (L{false, false, false, false, false, false})) << "no parent";
    Q_Pai->open();
    EXPECT_EQ(estados(), (L{true, true, true, true, true, true})) << "parent and child row";
    // Parent 2 has no child rows, so only add stays available.
    abreItens(2);
    EXPECT_EQ(estados(), (L{true, false, false, true, false, false})) << "no child row";
    abreItens(1);
    // The window's own rule refuses delete. atualizaBotoes applies it at once, without waiting for
    // the rows to change.
    sl.podeExcluir = [] { return false; };
    sl.atualizaBotoes();
    EXPECT_EQ(estados(), (L{true, true, false, true, true, false})) << "window refuses delete";

    int adiciona = 0, modifica = 0, exclui = 0;
    for (SubLista* s : {pai->SL_Itens, pai->SL_Notas}) {
        s->aoAdicionar = [&] { ++adiciona; };
        s->aoModificar = [&] { ++modifica; };
        s->aoExcluir = [&] { ++exclui; };
    }
    // The window is shown directly, not through AlteraRegistro, so its main table is set by hand
    // for any code that reads MainTable.
    pai->MainTable = Q_Pai;
    pai->show();
    pai->PageControl1->setCurrentWidget(pai->TS_Itens);
    pai->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pai.get()));
    sl.Grid->setFocus();
    // Insert adds and Alt+Return modifies. Ctrl+Delete hits the disabled delete, and the double
    // click modifies, giving 1, 2 and 0.
    QTest::keyClick(sl.Grid, Qt::Key_Insert);
    QTest::keyClick(sl.Grid, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(sl.Grid, Qt::Key_Delete, Qt::ControlModifier); // disabled by the window's rule
    Q_EMIT sl.Grid->duploClique();
    EXPECT_EQ((QList<int>{adiciona, modifica, exclui}), (QList<int>{1, 2, 0}));

    // The Enter variant; and nothing once the row is gone.
    pai->SL_Notas->Grid->setFocus();
    // SL_Notas has no podeExcluir rule, so its Enter modifies and its Ctrl+Delete deletes, giving
    // 1, 3 and 1.
    QTest::keyClick(pai->SL_Notas->Grid, Qt::Key_Return);
    QTest::keyClick(pai->SL_Notas->Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ((QList<int>{adiciona, modifica, exclui}), (QList<int>{1, 3, 1}));
    // Without a child row, modify is disabled, so neither Enter nor the double click counts.
    abreItens(2);
    QTest::keyClick(pai->SL_Notas->Grid, Qt::Key_Return);
    Q_EMIT pai->SL_Notas->Grid->duploClique();
    EXPECT_EQ(modifica, 3);
    pai->hide();
}

// A rule on the parent's dataset refuses the post and has the editing window
// bring the field forward, without knowing the window.
TEST_F(SubListas, RuleFocusesAFieldThroughTheEditorOfItsDataset) {
    bool visivelNaRegra = false;
    // Refuses an empty name. It reaches the editing window only through editorDe of the dataset,
    // asks whether that window is visible, and has it focus the NOME field before aborting.
    Q_Pai->beforePost = [&](db::Query& ds) {
        if (!ds.fieldByName(QStringLiteral("NOME")).asString().isEmpty()) return;
        EditorDeRegistro& editor = editorDe(ds);
        visivelNaRegra = editor.estaVisivel();
        mostraMensagem(QStringLiteral("Informe o nome!"), QStringLiteral("Atenção"), Icone::Aviso);
        editor.focaCampo(QStringLiteral("NOME"));
        throw db::SilentAbort();
    };
    QWidget* paginaAposRecusa = nullptr;
    QWidget* focoAposRecusa = nullptr;
    QList<bool> paginas;
    EscopoRespondedor r([&](Mensagem& m) {
        if (m.tipo != Mensagem::Tipo::Janela) return QMB::No;
        if (m.janela != pai.get()) return QMB::Cancel;
        pai->DBEdit_Nome->setFocus();
        pai->DBEdit_Nome->selectAll();
        QTest::keyClick(pai->DBEdit_Nome, Qt::Key_Backspace);
        // Moves away from the name's page by object name, so the rule has to bring the page back.
        editorDe(*Q_Pai).selecionaPagina(QStringLiteral("TS_Itens"));
        pai->SL_Itens->Grid->setFocus();
        pai->B_Grava->click();
        paginaAposRecusa = pai->PageControl1->currentWidget();
        focoAposRecusa = pai->focusWidget();
        // With the second tab hidden, paginaVisivel reports the pages as true and false. The tab
        // is shown again before the window closes.
        pai->PageControl1->setTabVisible(1, false);
        paginas = {editorDe(*Q_Pai).paginaVisivel(QStringLiteral("TS_Geral")),
                   editorDe(*Q_Pai).paginaVisivel(QStringLiteral("TS_Itens"))};
        pai->PageControl1->setTabVisible(1, true);
        pai->B_Sair->click();
        return QMB::Cancel;
    });
    pai->AlteraRegistro(*Q_Pai);

    EXPECT_TRUE(visivelNaRegra);
    EXPECT_EQ(paginaAposRecusa, pai->TS_Geral);
    EXPECT_EQ(focoAposRecusa, pai->DBEdit_Nome);
    EXPECT_EQ(paginas, (QList<bool>{true, false}));
    // Closed: the dataset has no editor any more, and asking is harmless.
    EXPECT_FALSE(editorDe(*Q_Pai).estaVisivel());
    // After the window has closed, asking the editor to focus a field is expected to do nothing
    // and not throw.
    editorDe(*Q_Pai).focaCampo(QStringLiteral("NOME"));
    EXPECT_EQ(nomeGravado(), QStringLiteral("Original"));
}

} // namespace
