// Opening a list on a registry of a million rows: the dataset layer against
// bare libpq reading the same first page, in the same run.
//
// Fills bench.item_grande once (1,000,000 rows), then times, many times over,
// "open the query and read its first 100 rows" both ways, and reports the
// medians, their ratio and the process's peak memory.
#include "db/Database.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace korva::db;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kPage = 100;
constexpr int kRounds = 200; // KORVA_BENCH_ROUNDS overrides

const char* kStatement = "select id, codigo, nome, unidade, preco, criado, situacao from "
                         "bench.item_grande order by nome, id";

long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void fillOnce(Connection& c) {
    c.exec(QStringLiteral("create schema if not exists bench"));
    c.exec(QStringLiteral(
        "create table if not exists bench.item_grande (id numeric(10) primary key,"
        " codigo varchar(20) not null, nome varchar(120) not null, unidade varchar(6),"
        " preco numeric(14,2), criado timestamp(0), situacao varchar(1))"));
    const qlonglong have =
        c.exec(QStringLiteral("select count(*) from bench.item_grande")).value(0, 0).toLongLong();
    if (have == kRows) return;
    std::printf("filling bench.item_grande with %d rows (once)...\n", kRows);
    c.exec(QStringLiteral("truncate bench.item_grande"));
    c.exec(
        QStringLiteral(
            "insert into bench.item_grande select g, lpad(g::text, 8, '0'),"
            " 'Item ' || md5(g::text), (array['UN','KG','CX','PC'])[1 + g % 4], (g % 10000) / 7.0,"
            " timestamp '2020-01-01' + (g % 2000) * interval '1 day', case when g % 9 = 0 then 'B' "
            "else 'D' end"
            " from generate_series(1, %1) g")
            .arg(kRows));
    c.exec(QStringLiteral(
        "create index if not exists item_grande_nome on bench.item_grande (nome, id)"));
    c.exec(QStringLiteral("analyze bench.item_grande"));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads every cell of the first page through the layer, as a grid would.
double layerRound(Database& db) {
    const auto t0 = Clock::now();
    Query q(&db);
    q.pageSize = kPage;
    q.setSql(QString::fromLatin1(kStatement));
    q.open();
    // Each value as the windows get it: typed (numbers, dates, text).
    qsizetype chars = 0;
    for (int r = 0; r < kPage && r < q.fetchedCount(); ++r)
        for (int c = 0; c < q.fieldCount(); ++c)
            chars += q.valueAt(r, c).isNull() ? 0 : 1;
    const auto t1 = Clock::now();
    if (chars == 0) std::abort();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// The same page with bare libpq calls, each cell taken as text.
double bareRound(PGconn* conn) {
    const auto t0 = Clock::now();
    const QByteArray sql = QByteArray(kStatement) + " limit " + QByteArray::number(kPage);
    PGresult* r = PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQresultErrorMessage(r));
        std::exit(1);
    }
    qsizetype chars = 0;
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            chars += QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)).size();
    PQclear(r);
    const auto t1 = Clock::now();
    if (chars == 0) std::abort();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    // As the host does: with TZ unset, every local time conversion re-reads the
    // zone file.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", QTimeZone::systemTimeZoneId());
    QCoreApplication app(argc, argv);
    const QString conninfo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Database db;
    db.attach(Connection::open(conninfo));
    fillOnce(db.connection());
    const long peakBefore = peakKiB();

    std::vector<double> layer, bare;
    for (int i = 0; i < 5; ++i) { // warm the server's cache and the plan
        layerRound(db);
        bareRound(db.connection().handle());
    }
    for (int i = 0; i < kRounds; ++i) { // interleaved, so both see the same machine
        layer.push_back(layerRound(db));
        bare.push_back(bareRound(db.connection().handle()));
    }
    const double l = median(layer), b = median(bare);
    const long peakAfter = peakKiB();
    std::printf("first %d of %d rows, median of %d rounds\n", kPage, kRows, kRounds);
    std::printf("  dataset layer : %8.1f us\n", l);
    std::printf("  bare libpq    : %8.1f us\n", b);
    std::printf("  ratio         : %8.2f (target <= 1.50)\n", l / b);
    std::printf(
        "  peak memory   : %8.1f MB (%.1f MB before the rounds; target well under 100 MB)\n",
        peakAfter / 1024.0, peakBefore / 1024.0);
    return 0;
}
