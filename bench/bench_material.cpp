// The main window over a large registry (bench/gera_registro.sql, 3,000,000
// items): opening it, "Contendo" searches on the name (a common and a rare
// term), a title click on the name and scrolling down to row 100,000, each
// from the action to the rows painted, beside the very statements the window
// sent, replayed with bare libpq calls in the same run. Prints the plan of
// the rare search (served by the trigram index, no table of items read whole)
// and the process's peak memory.
//
// Needs a database with the schema, the demo data and the generator's items,
// reached as the demo login (its groups decide what the list shows).
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/DBGrid.h"
#include "material/U_Material.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <vector>

using namespace korva;
using bench::bareMs;
using bench::Clock;
using bench::Enviada;
using bench::executa;
using bench::Gravador;
using bench::linha;
using bench::ms;

namespace {

constexpr int kRounds = 15;
constexpr int kScrollRow = 100000;

// The last statement that read rows of the list (the page, not the trial).
const Enviada* paginaDaLista(const std::vector<Enviada>& enviadas) {
    for (auto it = enviadas.rbegin(); it != enviadas.rend(); ++it)
        if (!it->soVerifica && it->sql.contains("korva_pagina") && it->sql.contains("V_Material"))
            return &*it;
    return nullptr;
}

// That page with the statements around it that set how it is planned (its
// own transaction and the join order), as the window sends them.
std::vector<Enviada> grupoDaPagina(const std::vector<Enviada>& enviadas) {
    const Enviada* pagina = paginaDaLista(enviadas);
    if (!pagina) return {};
    auto i = enviadas.begin() + (pagina - enviadas.data());
    auto inicio = i;
    while (inicio != enviadas.begin() && !inicio->sql.startsWith("BEGIN") && i - inicio < 3)
        --inicio;
    if (!inicio->sql.startsWith("BEGIN")) inicio = i;
    auto fim = i + 1;
    if (fim != enviadas.end() && fim->sql == "COMMIT") ++fim;
    return {inicio, fim};
}

void mostraPlano(PGconn* c, const Enviada* pagina) {
    if (!pagina) return;
    // Planned as the window plans it: its own transaction, joins as written.
    PQclear(PQexec(c, "BEGIN READ ONLY"));
    PQclear(PQexec(c, "SELECT set_config('join_collapse_limit', '1', true), "
                      "set_config('from_collapse_limit', '1', true)"));
    PGresult* r = executa(c, "EXPLAIN " + pagina->sql, pagina->params);
    PQclear(PQexec(c, "ROLLBACK"));
    bool leTudo = false, trigrama = false;
    std::printf("plan of the rare search:\n");
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString l = QString::fromUtf8(PQgetvalue(r, i, 0));
        std::printf("    %s\n", qPrintable(l));
        leTudo = leTudo || l.contains(QStringLiteral("Seq Scan on material"));
        trigrama = trigrama || l.contains(QStringLiteral("ix_material_nome_trgm"));
    }
    PQclear(r);
    std::printf("  the search %s the table of items whole; the trigram index %s\n",
                leTudo ? "READS" : "does not read", trigrama ? "serves it" : "is NOT used");
}

// One search typed in the window, timed to the rows painted, and its bare replay.
void pesquisa(material::TF_Material& lista, Gravador& gravador, PGconn* pura,
              const QStringList& termos, const char* nome) {
    std::vector<double> janela, bare;
    std::vector<Enviada> ultima;
    for (int i = 0; i < kRounds; ++i) {
        lista.Word_Search->clear();
        lista.B_PesquisaClick();
        lista.ComboBox1->setCurrentIndex(1);
        lista.ComboBox2->setCurrentIndex(0);
        lista.Word_Search->setText(termos[i % termos.size()]);
        const auto t0 = Clock::now();
        ultima = gravador.grava([&] {
            lista.B_PesquisaClick();
            lista.DBGrid1->viewport()->repaint();
            QApplication::processEvents();
        });
        janela.push_back(ms(t0));
        bare.push_back(bareMs(pura, ultima));
    }
    linha(nome, janela, bare);
}

long picoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    bench::preparaAmbiente();
    QApplication app(argc, argv);
    const QString conninfo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    db::Database& db = module::Data_Base();
    db.attach(db::Connection::open(conninfo));
    db.connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
    auto pura = db::Connection::open(conninfo);
    Gravador gravador(db.connection());

    std::printf("main window over the large registry, median of %d rounds\n", kRounds);
    std::vector<double> janela, bare, primeiraPagina;
    for (int i = 0; i < kRounds; ++i) {
        const auto t0 = Clock::now();
        material::TF_Material lista(db);
        const auto enviadas = gravador.grava([&] {
            lista.FormCreate();
            lista.show();
            lista.DBGrid1->viewport()->repaint();
            QApplication::processEvents();
        });
        janela.push_back(ms(t0));
        bare.push_back(bareMs(pura->handle(), enviadas));
        if (const auto grupo = grupoDaPagina(enviadas); !grupo.empty())
            primeiraPagina.push_back(bareMs(pura->handle(), grupo));
    }
    linha("open (first 100 rows painted)", janela, bare);
    std::printf("  %-34s %8.1f ms (target: under 40 ms)\n", "bare first page alone",
                bench::medianaMs(primeiraPagina));

    material::TF_Material lista(db);
    lista.FormCreate();
    lista.show();
    QApplication::processEvents();

    pesquisa(lista, gravador, pura->handle(),
             {QStringLiteral("PARAF"), QStringLiteral("ROLAM"), QStringLiteral("VALVU"),
              QStringLiteral("CORREI"), QStringLiteral("FILTR")},
             "\"Contendo\" search, common term");
    pesquisa(lista, gravador, pura->handle(),
             {QStringLiteral("7F3A9"), QStringLiteral("0C1D2"), QStringLiteral("B4E8F"),
              QStringLiteral("9A0B1"), QStringLiteral("5D6E7")},
             "\"Contendo\" search, rare term");
    lista.Word_Search->clear();
    lista.B_PesquisaClick();
    lista.Word_Search->setText(QStringLiteral("7F3A9"));
    const std::vector<Enviada> rara = gravador.grava([&] { lista.B_PesquisaClick(); });
    mostraPlano(pura->handle(), paginaDaLista(rara));

    lista.Word_Search->clear();
    lista.B_PesquisaClick();
    janela.clear();
    bare.clear();
    for (int i = 0; i < kRounds; ++i) {
        const auto t0 = Clock::now();
        const auto enviadas = gravador.grava([&] {
            lista.OnCliqueTitulo(lista.DBGrid1, 1);
            lista.DBGrid1->viewport()->repaint();
            QApplication::processEvents();
        });
        janela.push_back(ms(t0));
        bare.push_back(bareMs(pura->handle(), enviadas));
    }
    linha("title click on the name", janela, bare);

    // Scrolling: the list read down to row 100,000 page by page, beside one
    // bare statement reading those rows at once.
    janela.clear();
    bare.clear();
    for (int i = 0; i < 3; ++i) {
        const auto abertura = gravador.grava([&] { lista.MudaQueries(); });
        const auto t0 = Clock::now();
        gravador.grava([&] {
            lista.Q_Material->moveTo(kScrollRow - 1);
            lista.DBGrid1->scrollTo(lista.DBGrid1->model()->index(kScrollRow - 1, 0));
            lista.DBGrid1->viewport()->repaint();
            QApplication::processEvents();
        });
        janela.push_back(ms(t0));
        std::vector<Enviada> grupo = grupoDaPagina(abertura);
        for (Enviada& e : grupo) {
            if (!e.sql.contains("korva_pagina")) continue;
            e.sql.truncate(e.sql.lastIndexOf(" LIMIT "));
            e.sql += " LIMIT " + QByteArray::number(kScrollRow);
        }
        if (!grupo.empty()) bare.push_back(bareMs(pura->handle(), grupo));
    }
    linha("scroll to row 100,000", janela, bare);
    std::printf("  peak memory of the process: %ld MB\n", picoMemoriaMb());
    module::Library::finaliza();
    return 0;
}
