// The main window over a registry of a million items: opening it, a
// "Contendo" search on the name and a title click, each from the action to the
// first rows painted, beside the same statements run with bare libpq calls in
// the same run. Prints the search's plan: no table of items is read whole.
//
// Needs a database with the schema, the demo data and bench/gera_registro.sql,
// reached as the demo login (its groups decide what the list shows).
#include "Medicao.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/DBGrid.h"
#include "material/U_Material.h"
#include "module/Library.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeZone>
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

constexpr int kRounds = 9;

double ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Milliseconds of `acao` until the grid has painted its first rows.
double mede(material::TF_Material& lista, const std::function<void()>& acao) {
    const auto t0 = Clock::now();
    acao();
    lista.DBGrid1->viewport()->repaint();
    QApplication::processEvents();
    if (lista.Q_Material->fetchedCount() == 0) std::fprintf(stderr, "no rows!\n");
    return ms(t0);
}

// The list's statement as the window sends it: its first page, the kind and
// situation as parameters $1 and $2.
QByteArray comoPagina(QString texto) {
    texto.replace(QStringLiteral(":tipo_material"), QStringLiteral("$1"));
    texto.replace(QStringLiteral(":SITUACAO"), QStringLiteral("$2"));
    return (QStringLiteral("SELECT * FROM (\n") + texto + QStringLiteral("\n) korva_pagina LIMIT 100")).toUtf8();
}

double bareMs(PGconn* c, const QStringList& textos) {
    const char* valores[] = {"M", "D"};
    const auto t0 = Clock::now();
    for (const QString& texto : textos) {
        const QByteArray sql = comoPagina(texto);
        PGresult* r = PQexecParams(c, sql.constData(), 2, nullptr, valores, nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i)
            for (int j = 0; j < PQnfields(r); ++j) (void)QString::fromUtf8(PQgetvalue(r, i, j));
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        if (!ok) std::fprintf(stderr, "bare statement failed: %s\n", PQerrorMessage(c));
    }
    return ms(t0);
}


void mostraPlano(PGconn* c, const QString& texto) {
    const QByteArray sql = "EXPLAIN " + comoPagina(texto);
    const char* valores[] = {"M", "D"};
    PGresult* r = PQexecParams(c, sql.constData(), 2, nullptr, valores, nullptr, nullptr, 0);
    bool leTudo = false;
    std::printf("plan of the search:\n");
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString l = QString::fromUtf8(PQgetvalue(r, i, 0));
        std::printf("    %s\n", qPrintable(l));
        leTudo = leTudo || l.contains(QStringLiteral("Seq Scan on material"));
    }
    PQclear(r);
    std::printf("  the search %s the table of items whole\n", leTudo ? "READS" : "does not read");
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

    std::printf("main window over the large registry, median of %d rounds (first 100 rows shown)\n", kRounds);
    std::vector<double> janela, bare;
    for (int i = 0; i < kRounds; ++i) {
        const auto t0 = Clock::now();
        material::TF_Material lista(db);
        lista.FormCreate();
        lista.show();
        lista.DBGrid1->viewport()->repaint();
        QApplication::processEvents();
        janela.push_back(ms(t0));
        bare.push_back(bareMs(pura->handle(), {lista.Q_Material->statementText()}));
    }
    linha("open", janela, bare);

    material::TF_Material lista(db);
    lista.FormCreate();
    lista.show();
    QApplication::processEvents();

    janela.clear();
    bare.clear();
    const QStringList palavras = {QStringLiteral("PARAF"), QStringLiteral("ROLAM"), QStringLiteral("VALVU"),
                                  QStringLiteral("CORREI"), QStringLiteral("FILTR")};
    for (int i = 0; i < kRounds; ++i) {
        lista.ComboBox1->setCurrentIndex(1);
        lista.ComboBox2->setCurrentIndex(0);
        lista.Word_Search->setText(palavras[i % palavras.size()]);
        janela.push_back(mede(lista, [&] { lista.B_PesquisaClick(); }));
        bare.push_back(bareMs(pura->handle(), {lista.Q_Material->statementText()}));
    }
    linha("\"Contendo\" search on the name", janela, bare);
    mostraPlano(pura->handle(), lista.Q_Material->statementText());

    lista.Word_Search->clear();
    lista.B_PesquisaClick();
    janela.clear();
    bare.clear();
    for (int i = 0; i < kRounds; ++i) {
        QStringList textos;
        janela.push_back(mede(lista, [&] {
            lista.OnCliqueTitulo(lista.DBGrid1, 1);
            textos << lista.Q_Material->statementText();
            ui::OrdenaColuna(lista.DBGrid1, 1);
            textos << lista.Q_Material->statementText();
        }));
        bare.push_back(bareMs(pura->handle(), textos));
    }
    linha("title click on the name", janela, bare);
    module::Library::finaliza();
    return 0;
}
