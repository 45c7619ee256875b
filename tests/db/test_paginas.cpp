// Pages of a long list against the real server: every order gives each row
// once, also when rows come and go while the list is read.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace korva;
using namespace korva::db;

namespace {

// 500 rows; names repeat (and are NULL on every seventh row), groups repeat.
class Paginas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::adminExec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS public.pg_item (id integer primary key,"
                           " nome varchar(20), grupo integer, criado timestamp)"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.pg_item TO PUBLIC"));
    }

    void SetUp() override {
        db = test::sessionDatabase();
        db->connection().exec(QStringLiteral("DELETE FROM public.pg_item"));
        db->connection().exec(QStringLiteral(
            "INSERT INTO public.pg_item SELECT g, CASE WHEN g % 7 = 0 THEN NULL ELSE 'N' || (g % "
            "13) END,"
            " g % 5, TIMESTAMP '2024-01-01 10:00:00.123456' + (g % 3) * INTERVAL '1 microsecond'"
            " FROM generate_series(1, 500) g"));
        upd.insertSql = {QStringLiteral(
            "insert into public.pg_item (id, nome, grupo) values (:id, :nome, :grupo)")};
        upd.modifySql = {
            QStringLiteral("update public.pg_item set nome = :nome where id = :OLD_id")};
        upd.deleteSql = {QStringLiteral("delete from public.pg_item where id = :OLD_id")};
    }

    std::unique_ptr<Query> lista(const QString& ordem, int pagina = 17) {
        auto q = std::make_unique<Query>(db.get());
        q->setSql(
            QStringLiteral(
                "select id, nome, grupo, criado from public.pg_item\n/* Clausula ORDER BY */\n") +
            ordem);
        q->orderKey = {QStringLiteral("ID")};
        q->pageSize = pagina;
        q->updateObject = &upd;
        return q;
    }

    // Every id of the list, read row by row as a grid scrolling down would.
    static QList<int> percorre(Query& q) {
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("id")).asInteger();
        return ids;
    }

    QList<int> esperado(const QString& ordem) {
        Result r = db->connection().exec(QStringLiteral("select id from public.pg_item ") + ordem +
                                         QStringLiteral(", id"));
        QList<int> ids;
        for (int i = 0; i < r.rows(); ++i)
            ids << r.value(i, 0).toInt();
        return ids;
    }

    void grava(Query& q) {
        Transaction t(*db);
        q.applyUpdates();
        t.commit();
        q.commitUpdates();
    }

    std::unique_ptr<Database> db;
    UpdateSql upd;
};

// Orders with repeated values and NULLs, both directions, with and without the
// key: the pages together are the whole list in the server's own order.
TEST_F(Paginas, EveryOrderReadsEachRowOnceInTheServersOrder) {
    const QStringList ordens = {QStringLiteral("ORDER BY id"),
                                QStringLiteral("ORDER BY nome"),
                                QStringLiteral("ORDER BY \"nome\" DESC"),
                                QStringLiteral("ORDER BY grupo DESC, nome /* ORDER ASC */"),
                                QStringLiteral("ORDER BY nome DESC, grupo, id DESC"),
                                QStringLiteral("ORDER BY criado, nome")};
    for (const QString& ordem : ordens) {
        SCOPED_TRACE(ordem.toStdString());
        auto q = lista(ordem);
        q->open();
        EXPECT_EQ(percorre(*q), esperado(ordem));
    }
}

// Rows this list deleted and inserted, and rows another session inserted,
// while it was being read: no row shown twice, none of the others missing.
TEST_F(Paginas, RowsAddedAndRemovedMeanwhileNeitherRepeatNorSkip) {
    auto q = lista(QStringLiteral("ORDER BY nome"));
    q->open();
    q->moveTo(40); // three pages read
    QList<int> lidos;
    for (int i = 0; i <= 40; ++i)
        lidos << q->valueAt(i, 0).toInt();

    q->moveTo(5);
    const int removido = q->fieldByName(QStringLiteral("id")).asInteger();
    q->remove();
    q->append();
    q->fieldByName(QStringLiteral("id")).setValue(1001);
    q->fieldByName(QStringLiteral("nome"))
        .setValue(QStringLiteral("N9")); // still ahead of the pages
    q->fieldByName(QStringLiteral("grupo")).setValue(1);
    q->post();
    grava(*q);
    auto outra = test::connect();
    outra->exec(QStringLiteral(
        "insert into public.pg_item (id, nome, grupo) values (1002, 'N8', 2), (1003, 'N0', 2)"));

    QList<int> vistos;
    q->last();
    for (int i = 0; i < q->fetchedCount(); ++i)
        vistos << q->valueAt(i, 0).toInt();
    const QSet<int> unicos(vistos.begin(), vistos.end());
    EXPECT_EQ(unicos.size(), vistos.size()) << "a row shown twice";
    EXPECT_FALSE(unicos.contains(removido));
    EXPECT_TRUE(unicos.contains(1001));
    EXPECT_TRUE(unicos.contains(1002)) << "another session's row ahead of the pages";
    for (int id : esperado(QStringLiteral("ORDER BY nome")))
        if (id != 1003) {
            EXPECT_TRUE(unicos.contains(id)) << "row " << id << " skipped";
        }
}

// Without a key the whole row breaks ties: rows equal in the ordered column
// (even whole rows alike) come once each, page after page.
TEST_F(Paginas, WithoutAKeyRepeatedValuesStillComeOnce) {
    db->connection().exec(
        QStringLiteral("insert into public.pg_item (id, nome, grupo)"
                       " select 600 + g, 'IGUAL', 1 from generate_series(1, 40) g"));
    Query q(db.get());
    q.setSql(QStringLiteral("select nome, grupo, id from public.pg_item order by nome"));
    q.pageSize = 9;
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("id")).asInteger();
    const QSet<int> unicos(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), 540);
    EXPECT_EQ(unicos.size(), 540);
}

// Orders the pages cannot repeat outside the statement keep working as written.
TEST_F(Paginas, OrdersReadOnlyInsideTheStatementArePagedAsWritten) {
    const QStringList sqls = {
        QStringLiteral("select id from public.pg_item order by nome, id"), // a column not returned
        QStringLiteral("select p.id from public.pg_item p order by p.id"), // qualified
        QStringLiteral(
            "select id, nome from public.pg_item order by upper(nome), id"), // expression
        QStringLiteral("select id from public.pg_item order by 1")};
    for (const QString& sql : sqls) {
        SCOPED_TRACE(sql.toStdString());
        Query q(db.get());
        q.setSql(sql);
        q.orderKey = {QStringLiteral("id")};
        q.pageSize = 50;
        q.open();
        EXPECT_EQ(q.recordCount(), 500);
    }
}

TEST_F(Paginas, CountOnTheServerAndReadingThatCanBeStopped) {
    auto q = lista(QStringLiteral("ORDER BY nome"), 10);
    q->open();
    EXPECT_EQ(q->serverRowCount(), 500);
    EXPECT_EQ(q->fetchedCount(), 10);

    int chamadas = 0;
    EXPECT_FALSE(q->fetchAll([&](int) { return ++chamadas < 3; }));
    EXPECT_GT(q->fetchedCount(), 10);
    EXPECT_LT(q->fetchedCount(), 500);
    EXPECT_TRUE(q->fetchAll([](int) { return true; }));
    EXPECT_EQ(q->fetchedCount(), 500);
}

} // namespace
