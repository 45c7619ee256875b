// The bulk permission dialog over 10,000 groups: "Inverter Seleção" walking
// every row, and "&Confirmar" granting on every marked group (one call each)
// beside the same 10,000 calls sent with bare libpq.
//
// Needs a database with the schema and the demo data, reached as an
// administrator of the suite who is an employee (the demo login). The groups
// are made once, in family 9900.
#include "Medicao.h"
#include "app/Library.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "framework/DBGrid.h"
#include "framework/Mensagens.h"
#include "registries/U_GrupoAdicionaPermissao.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace korva;
using Clock = std::chrono::steady_clock;
using bench::linha;

namespace {

// Each round sends the whole grant twice (through the window and bare), so a few rounds already
// cost some 20,000 calls.
constexpr int kRounds = 5;
constexpr int kGrupos = 10000;

// Milliseconds since `t0` as a double, so sub-millisecond parts survive.
double ms(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Both inserts use "on conflict do nothing", so later runs reuse family 9900 and its groups
// without duplicating them; the family goes in before its groups.
void criaGrupos(db::Connection& c) {
    c.exec(QStringLiteral("insert into korva_mat.familia (codigo_familia, nome) "
                          "values (9900, 'BENCH PERMISSOES') on conflict do nothing"));
    c.exec(QStringLiteral("insert into korva_mat.grupo (codigo_familia, codigo_grupo, nome) "
                          "select 9900, g, 'GRUPO ' || g from generate_series(1, %1) g "
                          "on conflict do nothing")
               .arg(kGrupos));
}

// The calls "&Confirmar" makes, sent bare: one statement per group.
double concedePuro(PGconn* c, const std::vector<std::pair<int, int>>& grupos) {
    // Family and group are bound as $1 and $2 in text format with no declared types, so the server
    // infers them; user and flags stay fixed as in the window's call.
    const char* sql = "SELECT korva_mat.pkg_grupo_usuario_adiciona_permissao($1, $2, 'DEMO', "
                      "0, 0, 1, 1, 1, 1)::text";
    const auto t0 = Clock::now();
    for (const auto& [familia, grupo] : grupos) {
        const QByteArray f = QByteArray::number(familia), g = QByteArray::number(grupo);
        const char* valores[] = {f.constData(), g.constData()};
        // One round trip per group; a failed call is printed and the loop goes on, so its time
        // still counts.
        PGresult* r = PQexecParams(c, sql, 2, nullptr, valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) std::fprintf(stderr, "%s", PQerrorMessage(c));
        PQclear(r);
    }
    return ms(t0);
}

} // namespace

int main(int argc, char** argv) {
    bench::preparaAmbiente();
    QApplication app(argc, argv);
    const QString conninfo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    db::Database& db = module::Data_Base();
    db.attach(db::Connection::open(conninfo));
    auto pura = db::Connection::open(conninfo);
    // The groups are made through the bare connection before the dialog opens, so its query
    // already lists them.
    criaGrupos(*pura);
    // While this scope lives every message box is answered Ok, so no dialog stops a timed click.
    ui::EscopoRespondedor respostas([](ui::Mensagem&) { return QMessageBox::Ok; });

    {
        registries::TF_GrupoAdicionaPermissao dialogo(db);
        dialogo.show();
        QApplication::processEvents();
        dialogo.RDTodosMatProd->click();
        dialogo.RDTodosAtivos->click();
        // Fetches every row, so `linhas` counts all listed groups and not just the first page.
        dialogo.Q_FamiliaGrupo->fetchAll();
        const int linhas = dialogo.Q_FamiliaGrupo->fetchedCount();
        std::vector<std::pair<int, int>> grupos;
        for (int i = 0; i < linhas; ++i)
            grupos.emplace_back(dialogo.Q_FamiliaGrupo->valueAt(i, 2).toInt(),
                                dialogo.Q_FamiliaGrupo->valueAt(i, 4).toInt());

        std::printf("bulk permissions over %d groups, median of %d rounds\n", linhas, kRounds);
        std::vector<double> inverte, confirma, puro;
        for (int i = 0; i < kRounds; ++i) {
            auto t0 = Clock::now();
            // Timing includes a forced repaint of the list, so the redraw of every row counts.
            dialogo.B_InverterSelecao->click();
            dialogo.CXG_Familias->viewport()->repaint();
            inverte.push_back(ms(t0));

            dialogo.Edit_Usuario->setText(QStringLiteral("DEMO"));
            // Marks every row whatever the inversion left, outside the timed part, so "&Confirmar"
            // always grants on all groups.
            dialogo.B_SelecionaTodos->click();
            t0 = Clock::now();
            dialogo.B_OK->click();
            confirma.push_back(ms(t0));
            puro.push_back(concedePuro(pura->handle(), grupos));
        }
        // Inverting has no bare counterpart, so only its median is printed.
        std::printf("  %-34s %8.1f ms\n", "Inverter Seleção (all rows)", bench::medianaMs(inverte));
        linha("&Confirmar (one call per group)", confirma, puro);
    }
    // Runs after the dialog's scope has closed, so the dialog is destroyed first.
    module::Library::finaliza();
    return 0;
}
