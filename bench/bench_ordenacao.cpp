// A list window over a million rows: the time from a title click (and from a
// filter applied) to the first rows in the grid, beside the same statement run
// with bare libpq calls in the same run.
//
// Uses bench.item_grande, filled by bench_paginacao (run that first).
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_EntryGrid2.h"
#include "framework/DBGrid.h"

#include <QApplication>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <vector>

using namespace korva;
using Clock = std::chrono::steady_clock;
using bench::linha;

namespace {

constexpr int kRounds = 15;

class ListaGrande : public ui::TF_EntryGrid2 {
public:
    explicit ListaGrande(db::Database& db) {
        Q_Item = new db::Query(&db, this);
        Q_Item->setSql(QStringLiteral("select id, codigo, nome, unidade, preco, criado, situacao\n"
                                      "from bench.item_grande"));
        DS_Item = new db::DataSource(Q_Item, this);
        DBGrid1 = new ui::DBGrid(Corpo);
        DBGrid1->setDataSource(DS_Item);
        (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
        resize(900, 600);
    }
    void FormCreate() override { MainTable = Q_Item; }
    db::Query* Q_Item;
    db::DataSource* DS_Item;
    ui::DBGrid* DBGrid1;
};

// Milliseconds of `acao` until the grid has painted its first rows.
double mede(ListaGrande& lista, const std::function<void()>& acao) {
    const auto t0 = Clock::now();
    acao();
    lista.DBGrid1->viewport()->repaint();
    QApplication::processEvents();
    if (lista.Q_Item->fetchedCount() == 0) std::fprintf(stderr, "no rows!\n");
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double bareMs(PGconn* c, const QString& texto) {
    const QByteArray sql = (texto + QStringLiteral(" LIMIT 100")).toUtf8();
    const auto t0 = Clock::now();
    PGresult* r = PQexecParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i)
        for (int j = 0; j < PQnfields(r); ++j)
            (void)QString::fromUtf8(PQgetvalue(r, i, j));
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok) std::fprintf(stderr, "bare statement failed: %s\n", PQerrorMessage(c));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    bench::preparaAmbiente();
    QApplication app(argc, argv);
    const QString conninfo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    db::Database& db = module::Data_Base();
    db.attach(db::Connection::open(conninfo));
    auto pura = db::Connection::open(conninfo);

    ListaGrande lista(db);
    lista.FormCreate();
    lista.show();
    QApplication::processEvents();

    std::printf("list over bench.item_grande, median of %d rounds (first 100 rows shown)\n",
                kRounds);
    // Title clicks: an indexed column and one the server must sort whole.
    for (int coluna : {2, 4}) {
        std::vector<double> janela, bare;
        for (int i = 0; i < kRounds; ++i) {
            janela.push_back(mede(lista, [&] { lista.OnCliqueTitulo(lista.DBGrid1, coluna); }));
            bare.push_back(bareMs(pura->handle(), lista.Q_Item->statementText()));
        }
        linha(coluna == 2 ? "title click on nome (indexed)" : "title click on preco (full sort)",
              janela, bare);
    }
    // A filter applied through the builder (trial run included).
    std::vector<double> janela, bare;
    for (int i = 0; i < kRounds; ++i) {
        const QString condicao =
            QStringLiteral("nome like '%%%1%'").arg(QString::number(i % 10) + QStringLiteral("ab"));
        janela.push_back(mede(lista, [&] { lista.AplicaFiltro(condicao); }));
        bare.push_back(bareMs(pura->handle(), lista.Q_Item->statementText()));
    }
    linha("filter nome like '%..%'", janela, bare);
    module::Library::finaliza();
    return 0;
}
