// The dataset layer against the real server: parameters, fields, cached
// updates through an update object, transactions and paging.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <functional>

using namespace korva;
using namespace korva::db;

namespace {

// Each test gets a fresh session database, the table reset to rows 1 'Parafuso' 1.50 and 2 'Porca'
// 0.25, and q reading all five columns by id with upd writing its cached changes.
class Dataset : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the table and trigger outlive each test and SetUp must
    // empty the table itself.
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.ds_item (id numeric(10) "
                                       "primary key, nome varchar(40) not null,"
                                       " valor numeric(10,2), obs text, criado date)"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.ds_item TO PUBLIC"));
        // A constraint checked only at COMMIT.
        test::adminExec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.ds_item_adiado() RETURNS trigger LANGUAGE plpgsql "
            "AS $f$"
            " BEGIN IF NEW.nome = 'Adiado' THEN RAISE EXCEPTION 'Nome recusado no commit'; END IF;"
            " RETURN NULL; END $f$"));
        // Dropping first lets the suite run again on a database that already has the trigger,
        // since the CREATE below has neither IF NOT EXISTS nor OR REPLACE.
        test::adminExec(QStringLiteral("DROP TRIGGER IF EXISTS ds_item_adiado ON public.ds_item"));
        // Being AFTER and INITIALLY DEFERRED, the check for 'Adiado' runs when the transaction
        // commits, so the INSERT or UPDATE itself succeeds and only COMMIT fails.
        test::adminExec(QStringLiteral(
            "CREATE CONSTRAINT TRIGGER ds_item_adiado AFTER INSERT OR UPDATE ON public.ds_item"
            " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
            "public.ds_item_adiado()"));
    }

    void SetUp() override {
        db = test::sessionDatabase();
        // The table persists across tests, so rows left by an earlier test are removed before the
        // two known rows go in.
        db->connection().exec(QStringLiteral("DELETE FROM public.ds_item"));
        db->connection().exec(QStringLiteral("INSERT INTO public.ds_item (id, nome, valor) VALUES "
                                             "(1, 'Parafuso', 1.50), (2, 'Porca', 0.25)"));
        q = std::make_unique<Query>(db.get());
        q->setSql(
            QStringLiteral("select id, nome, valor, obs, criado from public.ds_item\norder by id"));
        upd.insertSql = {
            QStringLiteral("insert into public.ds_item (id, nome, valor, obs, criado)"),
            QStringLiteral("values (:id, :nome, :valor, :obs, :criado)")};
        // The where clause uses OLD_id, the value before the edit, so a row whose key is itself
        // changed (1 to 10) is still found.
        upd.modifySql = {
            QStringLiteral("update public.ds_item set id = :id, nome = :nome, valor = :valor,"),
            QStringLiteral(" obs = :obs, criado = :criado where id = :OLD_id")};
        // Spelled OLD_ID here and OLD_id above; the parameter test shows that :a and :A count as
        // one name.
        upd.deleteSql = {QStringLiteral("delete from public.ds_item where id = :OLD_ID")};
        q->updateObject = &upd;
    }

    // What another session sees: committed rows only.
    QStringList committedNames() {
        // A new connection on each call, outside db's transaction, so rows written but not yet
        // committed by db are not listed.
        auto other = test::connect();
        Result r = other->exec(QStringLiteral("select nome from public.ds_item order by id"));
        QStringList names;
        for (int i = 0; i < r.rows(); ++i)
            names << r.value(i, 0).toString();
        return names;
    }

    // Steps in order: post any open edit, write the cache inside the transaction, commit, then
    // clear the cache. If any step throws, t leaves scope uncommitted and is rolled back, and
    // commitUpdates is never reached, so the changes stay pending.
    void save() {
        Transaction t(*db);
        q->post();
        q->applyUpdates();
        t.commit();
        // Called only after the server accepted COMMIT; clearing earlier would lose rows that a
        // refused COMMIT must write again.
        q->commitUpdates();
    }

    // Members are destroyed in reverse order, so q goes before the db it was built on.
    std::unique_ptr<Database> db;
    std::unique_ptr<Query> q;
    UpdateSql upd;
};

// With a = 20 the sum is 20 + 20 = 40. An empty QString arrives as NULL, ':a' in quotes stays
// text, a 64-bit integer keeps all 17 digits and the double 0.1 reads back as "0.1".
TEST_F(Dataset, ParametersRepeatedCastAndEmptyTextAsNull) {
    Query p(db.get());
    p.setSql(QStringLiteral(
        "select :a::int + :A::int as soma, cast(:vazio as text) is null as nulo,"
        " ':a' as texto, :codigo::numeric::text as codigo, :fracao::numeric::text as fracao"));
    // Four names: a (also written A), vazio, codigo and fracao. The quoted ':a' and the ::int and
    // ::numeric casts add none.
    ASSERT_EQ(p.params().size(), 4);
    p.paramByName(QStringLiteral("a")).setValue(20);
    p.paramByName(QStringLiteral("vazio")).setValue(QString());
    p.paramByName(QStringLiteral("codigo"))
        .setValue(QVariant::fromValue<qlonglong>(12345678901234567LL));
    p.paramByName(QStringLiteral("fracao")).setValue(0.1);
    p.open();
    // Field lookup ignores case: SOMA and Nulo find soma and nulo.
    EXPECT_EQ(p.fieldByName(QStringLiteral("SOMA")).asInteger(), 40);
    EXPECT_TRUE(p.fieldByName(QStringLiteral("Nulo")).value().toBool());
    EXPECT_EQ(p.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral(":a"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("codigo")).asString(),
              QStringLiteral("12345678901234567"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("fracao")).asString(), QStringLiteral("0.1"));
}

TEST_F(Dataset, DeclaredParameterTypeConvertsTheValue) {
    Query p(db.get());
    p.setSql(QStringLiteral("select :n::text as n"));
    // With the type declared Float, the text "1.234,5" is read with dot grouping and comma
    // decimals as 1234.5 before it is sent.
    p.paramByName(QStringLiteral("n")).dataType = FieldType::Float;
    p.paramByName(QStringLiteral("n")).setValue(QStringLiteral("1.234,5"));
    p.open();
    EXPECT_EQ(p.fieldByName(QStringLiteral("n")).asString(), QStringLiteral("1234.5"));
    // After the new text, n keeps its earlier value and only the new name m needs one.
    p.setSql(QStringLiteral("select :n::text as n, :m::text as m")); // values survive a new text
    p.paramByName(QStringLiteral("m")).setValue(QStringLiteral("x"));
    p.open();
    EXPECT_EQ(p.fieldByName(QStringLiteral("n")).asString(), QStringLiteral("1234.5"));
}

TEST_F(Dataset, OverwritingTheCurrentRowSendsNothingAndLeavesNothingPending) {
    q->open();
    // Replaces the buffered values without caching a change, so nothing is pending and the server
    // still has the original names.
    q->overwriteCurrentRow({1, QStringLiteral("Calculado"), 9.5});
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Calculado"));
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca"}));
}

TEST_F(Dataset, FieldsByNameTypesAndOldValues) {
    q->open();
    // numeric(10) maps to Integer, numeric(10,2) to Float, varchar to String and text to Memo.
    EXPECT_EQ(q->fieldByName(QStringLiteral("NOME")).dataType(), FieldType::String);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).dataType(), FieldType::Integer);
    EXPECT_EQ(q->fieldByName(QStringLiteral("valor")).dataType(), FieldType::Float);
    EXPECT_EQ(q->fieldByName(QStringLiteral("obs")).dataType(), FieldType::Memo);
    // findField answers nullptr for an unknown name, while fieldByName throws.
    EXPECT_EQ(q->findField(QStringLiteral("nada")), nullptr);
    EXPECT_THROW(q->fieldByName(QStringLiteral("nada")), Error);

    Field& nome = q->fieldByName(QStringLiteral("nome"));
    // Fields refuse values in browse state; edit() must come first.
    EXPECT_THROW(nome.setValue(QStringLiteral("x")), Error); // browse state
    q->edit();
    nome.setValue(QStringLiteral("Parafuso sextavado"));
    q->fieldByName(QStringLiteral("obs")).setValue(QString());
    EXPECT_EQ(nome.oldValue().toString(), QStringLiteral("Parafuso"));
    EXPECT_EQ(nome.asString(), QStringLiteral("Parafuso sextavado"));
    EXPECT_TRUE(q->fieldByName(QStringLiteral("obs")).isNull());
    EXPECT_TRUE(q->fieldByName(QStringLiteral("obs")).modified());
    // Text given to a Float field is parsed like a declared parameter: "1.234,5" becomes 1234.5.
    q->fieldByName(QStringLiteral("valor")).setValue(QStringLiteral("1.234,5"));
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("valor")).asFloat(), 1234.5);
    // The pattern renders 1234.5 with a dot as the thousands mark and two decimals after a comma:
    // "1.234,50".
    q->fieldByName(QStringLiteral("valor")).displayFormat = QStringLiteral("##,###,##0.00");
    EXPECT_EQ(q->fieldByName(QStringLiteral("valor")).displayText(), QStringLiteral("1.234,50"));
    // cancel restores every field to its value before edit(), and nothing was cached.
    q->cancel();
    EXPECT_EQ(nome.asString(), QStringLiteral("Parafuso"));
    EXPECT_FALSE(q->updatesPending());
}

// Three cached changes written by one save: modify row 1 (id 1 to 10), delete row 2 and insert id
// 3. The appended row is still in insert state; save() posts it.
TEST_F(Dataset, CachedInsertModifyDeleteWrittenByTheUpdateObject) {
    q->open();
    q->edit(); // row 1: change the key itself, found again through OLD_id
    q->fieldByName(QStringLiteral("id")).setValue(10);
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Parafuso M6"));
    q->post();
    q->next();
    q->remove(); // row 2
    q->append();
    q->fieldByName(QStringLiteral("id")).setValue(3);
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Arruela"));
    // Read as day/month/year, this becomes 15 December 2026, checked on the server below.
    q->fieldByName(QStringLiteral("criado")).setValue(QStringLiteral("15/12/2026"));
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca"})); // cached only
    save();
    EXPECT_FALSE(q->updatesPending());
    // Ordered by id: 3 Arruela, then 10 'Parafuso M6'.
    EXPECT_EQ(committedNames(), (QStringList{"Arruela", "Parafuso M6"}));
    Result r =
        db->connection().exec(QStringLiteral("select criado from public.ds_item where id = 3"));
    EXPECT_EQ(r.value(0, 0).toDate(), QDate(2026, 12, 15));
}

// The insert of id 2 fails, the whole transaction is rolled back, so the modify of row 1 is lost
// on the server as well and both changes stay cached.
TEST_F(Dataset, FailedSaveWritesNothingAndTheSameRowsApplyAgain) {
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Primeiro"));
    q->post();
    q->append();
    q->fieldByName(QStringLiteral("id")).setValue(2); // duplicate key
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Novo"));
    EXPECT_THROW(save(), UniqueViolation);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca"}));
    EXPECT_TRUE(q->updatesPending());

    // The appended row is still current; with id 5 the next save writes the modify and the insert
    // once each, giving 1 Primeiro, 2 Porca, 5 Novo.
    q->edit(); // correct the row, save again: both cached rows are written once
    q->fieldByName(QStringLiteral("id")).setValue(5);
    save();
    EXPECT_EQ(committedNames(), (QStringList{"Primeiro", "Porca", "Novo"}));
}

TEST_F(Dataset, RefusingRuleLeavesTheRowInEdit) {
    // SilentAbort from beforePost stops the post inside save: the row stays in Edit, nothing is
    // cached and afterPost does not run.
    q->beforePost = [](Query& ds) {
        if (ds.fieldByName(QStringLiteral("valor")).asFloat() < 0) throw SilentAbort();
    };
    int afterPosts = 0;
    q->afterPost = [&](Query&) { ++afterPosts; };
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("valor")).setValue(-1);
    EXPECT_THROW(save(), SilentAbort);
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(afterPosts, 0);
    q->fieldByName(QStringLiteral("valor")).setValue(2);
    save();
    EXPECT_EQ(afterPosts, 1);
}

// PostgreSQL normally leaves a transaction unusable after a failed statement; here the two
// failures must be undone alone, so rows 7 and 8 still commit.
TEST_F(Dataset, StatementFailureInsideATransactionUndoesOnlyItself) {
    Transaction t(*db);
    db->connection().exec(
        QStringLiteral("insert into public.ds_item (id, nome) values (7, 'Sete')"));
    EXPECT_THROW(db->connection().exec(
                     QStringLiteral("insert into public.ds_item (id, nome) values (7, 'Dup')")),
                 UniqueViolation);
    // Division by zero surfaces as DataError, a different class from the duplicate key.
    EXPECT_THROW(db->connection().exec(QStringLiteral("select 1/0")), DataError);
    db->connection().exec(
        QStringLiteral("insert into public.ds_item (id, nome) values (8, 'Oito')"));
    t.commit();
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca", "Sete", "Oito"}));
}

TEST_F(Dataset, RollbackReturnsWrittenRowsToPending) {
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Depois"));
    q->post();
    {
        // t leaves scope without commit, so the row written here becomes pending again.
        Transaction t(*db);
        q->applyUpdates();
        // The second call finds the row already written in this same transaction and sends
        // nothing.
        q->applyUpdates(); // nothing left to write in this transaction
    }                      // rolled back
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca"}));
    save();
    EXPECT_EQ(committedNames(), (QStringList{"Depois", "Porca"}));
}

// Changes applied inside a transaction the dataset did not open are confirmed by that
// transaction's commit; a later rollback leaves them confirmed, so save does not insert id 30 a
// second time.
TEST_F(Dataset, RowsWrittenInsideSomeoneElsesTransactionAreConfirmedByItsCommit) {
    q->open();
    q->append();
    q->fieldByName(QStringLiteral("id")).setValue(30);
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Aninhada"));
    db->startTransaction(); // another dataset's save
    q->post();
    q->applyUpdates();
    db->commit();
    EXPECT_FALSE(q->updatesPending());
    db->startTransaction(); // a later failed save must not send the row again
    db->rollback();
    save();
    EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca", "Aninhada"}));
}

// A transaction that ends without its commit (a deferred constraint refuses
// the COMMIT, the layer rolls back an aborted transaction, the link is lost)
// kept nothing: every row it wrote is pending again and the next save writes
// them all, also those nobody changed since.
TEST_F(Dataset, RowsOfATransactionThatDidNotCommitAreWrittenByTheNextSave) {
    // Each case names the value given to row 1 first and an action run between applyUpdates and
    // COMMIT. 'Adiado' trips the deferred trigger; raw PQexec of 1/0 bypasses the layer, leaving
    // the transaction aborted; ending the backend from the admin session breaks the link.
    struct Caso {
        const char* nome;
        const char* primeiroNome;
        std::function<void()> antesDoCommit;
    };
    const Caso casos[] = {
        {"deferred constraint", "Adiado", [] {}},
        {"aborted transaction", "Primeiro",
         [this] { PQclear(PQexec(db->connection().handle(), "select 1/0")); }},
        {"lost connection", "Primeiro",
         [this] {
             const Result pid = db->connection().exec(QStringLiteral("select pg_backend_pid()"));
             test::adminExec(
                 QStringLiteral("select pg_terminate_backend(%1)").arg(pid.value(0, 0).toInt()));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what the previous case committed, through the admin session, so every case starts
        // from the two original rows.
        test::adminExec(QStringLiteral("DELETE FROM public.ds_item WHERE id = 3"));
        test::adminExec(QStringLiteral("UPDATE public.ds_item SET nome = 'Parafuso' WHERE id = 1"));
        q->open();
        q->edit();
        q->fieldByName(QStringLiteral("nome")).setValue(QString::fromLatin1(c.primeiroNome));
        q->post();
        q->append();
        q->fieldByName(QStringLiteral("id")).setValue(3);
        q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Aninhada"));
        q->post();
        db->startTransaction();
        q->applyUpdates();
        c.antesDoCommit();
        // All three cases make COMMIT fail; the layer then holds no transaction and both rows
        // return to pending.
        EXPECT_ANY_THROW(db->commit());
        EXPECT_FALSE(db->inTransaction());
        EXPECT_TRUE(q->updatesPending());
        EXPECT_EQ(committedNames(), (QStringList{"Parafuso", "Porca"}));

        // Only the lost-connection case needs a new link before saving.
        if (!db->connection().isAlive()) db->attach(test::connect());
        q->first();
        // Only row 1 is changed again, yet save must also write id 3, untouched since the failed
        // COMMIT.
        q->edit();
        q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Aceito"));
        save();
        EXPECT_EQ(committedNames(), (QStringList{"Aceito", "Porca", "Aninhada"}));
    }
}

TEST_F(Dataset, ModifyOfARowGoneElsewhereIsAnError) {
    q->open();
    // Another session removes row 1 after q read it, so the modify matches no row and save is
    // expected to throw, keeping the change pending.
    test::connect()->exec(QStringLiteral("delete from public.ds_item where id = 1"));
    q->edit();
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Perdido"));
    EXPECT_THROW(save(), Error);
    EXPECT_TRUE(q->updatesPending());
}

TEST_F(Dataset, CancelUpdatesRestoresEveryCachedChange) {
    q->open();
    q->edit();
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("X"));
    q->post();
    q->next();
    q->remove();
    q->append();
    q->fieldByName(QStringLiteral("id")).setValue(9);
    q->fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Y"));
    q->post();
    // Undoes the modify, the delete and the insert together: two rows with their original names.
    q->cancelUpdates();
    ASSERT_EQ(q->fetchedCount(), 2);
    EXPECT_EQ(q->valueAt(0, 1).toString(), QStringLiteral("Parafuso"));
    EXPECT_EQ(q->valueAt(1, 1).toString(), QStringLiteral("Porca"));
    EXPECT_FALSE(q->updatesPending());
}

TEST_F(Dataset, InsertCancelledGoesBackToTheRowBefore) {
    q->open();
    q->next();
    // Inserting at row 2 adds a blank row (3 fetched); cancel removes it and returns to Porca.
    q->insert();
    EXPECT_EQ(q->fetchedCount(), 3);
    q->cancel();
    EXPECT_EQ(q->fetchedCount(), 2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Porca"));
}

TEST_F(Dataset, PagesAreReadAsTheRowsAreReached) {
    db->connection().exec(QStringLiteral("insert into public.ds_item (id, nome) select g, 'Item ' "
                                         "|| g from generate_series(100, 1099) g"));
    // 1000 rows added to the two, 1002 in all; only the first page of 100 is read on open.
    q->pageSize = 100;
    q->open();
    EXPECT_EQ(q->fetchedCount(), 100);
    EXPECT_TRUE(q->canFetchMore());

    // id 750 is the 653rd row (1, 2, then 100 onward), so locate reads pages up to the seventh and
    // stops short of all 1002.
    ASSERT_TRUE(
        q->locate({QStringLiteral("NOME")}, {QStringLiteral("item 750")}, Qt::CaseInsensitive));
    EXPECT_EQ(q->fieldByName(QStringLiteral("id")).asInteger(), 750);
    EXPECT_LT(q->fetchedCount(), 1002);

    // recNo counts from zero: 652 here, plus 349 further rows, gives 1001, and one more for the
    // row itself gives 1002.
    int seen = q->recNo();
    while (!q->eof()) {
        q->next();
        if (!q->eof()) ++seen;
    }
    EXPECT_EQ(seen + 1, 1002);
    // Once the end is reached every page has been read and the count is complete.
    EXPECT_EQ(q->recordCount(), 1002);
    EXPECT_FALSE(q->canFetchMore());
}

TEST_F(Dataset, CloseDataSetsClosesEveryQueryOfTheDatabase) {
    q->open();
    Query other(db.get());
    other.setSql(QStringLiteral("select 1 as um"));
    other.open();
    // Closes every query built on db, including one created after q.
    db->closeDataSets();
    EXPECT_FALSE(q->active());
    EXPECT_FALSE(other.active());
}

} // namespace
