// The change-history search of the item window among 1,000,000 auditing rows
// and 1,000,000 change-log rows: the search of one item over a year, beside
// the very statements the window sent, replayed with bare libpq calls in the
// same run. Then the plan: the logs must be read by index, never whole.
//
// Needs a database with the schema and the demo data, reached as the demo
// login (the first run, as the schema's owner, fills the logs).
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>

using namespace korva;
using bench::bareMs;
using bench::Clock;
using bench::Enviada;
using bench::Gravador;
using bench::linha;
using bench::ms;
using bench::um;

namespace {

constexpr int kRounds = 15;
constexpr int kLinhas = 1000000;

// Changes of 20,000 keys over two years, the demo item 2001 among them. Only
// the owner's rows keep the dates given: the server dates everyone else's.
bool preparaLogs(db::Connection& c) {
    if (um(c, QStringLiteral("SELECT count(*) FROM morvelan$aud.log_auditoria")).toInt() >= kLinhas)
        return true;
    if (um(c, QStringLiteral("SELECT korva.escrita_do_dono()")) != QLatin1String("true")) {
        std::fprintf(stderr, "the logs are filled once by the schema's owner: run this first "
                             "as the owner (or a superuser)\n");
        return false;
    }
    std::printf("filling the logs with %d rows each (once)...\n", kLinhas);
    c.exec(QStringLiteral(
               "INSERT INTO morvelan$aud.log_auditoria (owner, tabela, chave, usuario, data, "
               "valores1) "
               "SELECT CASE WHEN n % 2 = 0 THEN 'KORVA_MAT' ELSE 'KORVA_VEN' END, "
               "CASE WHEN n % 2 = 0 THEN 'MATERIAL' ELSE 'PRODUTO' END, "
               "CASE WHEN n % 50 = 0 THEN '2001' ELSE (100000 + n % 20000)::text END, 'DEMO', "
               "TIMESTAMP '2025-01-01' + n * INTERVAL '60 seconds', "
               "'NOME:ANTES ' || n || ' 10:30»DEPOIS ' || n || '#USUARIO_ALTERACAO:A»B#"
               "LEAD_TIME:' || n % 7 || '»' || n % 9 "
               "FROM generate_series(1, %1) n")
               .arg(kLinhas));
    c.exec(QStringLiteral(
               "INSERT INTO korva.parametro_log (tabela, chave_tabela, campo, valor_anterior, "
               "valor_novo, usuario, data) "
               "SELECT CASE WHEN n % 2 = 0 THEN 'KORVA_MAT.MATERIAL' ELSE 'KORVA_VEN.PRODUTO' END, "
               "CASE WHEN n % 50 = 0 THEN CASE WHEN n % 2 = 0 THEN '2001' ELSE '1' END "
               "ELSE (100000 + n % 20000)::text END, 'PESO_BRUTO', n::text, (n + 1)::text, "
               "'DEMO', TIMESTAMP '2025-01-01' + n * INTERVAL '60 seconds' "
               "FROM generate_series(1, %1) n")
               .arg(kLinhas));
    c.exec(QStringLiteral("ANALYZE morvelan$aud.log_auditoria"));
    c.exec(QStringLiteral("ANALYZE korva.parametro_log"));
    return true;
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
    if (!preparaLogs(*pura)) return 1;
    Gravador gravador(db.connection());

    material::TF_Material lista(db);
    lista.FormCreate();
    lista.show();
    lista.escolheTipo(QStringLiteral("P"));
    lista.ComboBox1->setCurrentIndex(0); // "Código Produto"
    lista.ComboBox2->setCurrentText(QStringLiteral("="));
    lista.Word_Search->setText(QStringLiteral("2001"));
    lista.B_PesquisaClick();
    QApplication::processEvents();

    std::printf("history of item 2001 over a year, median of %d rounds\n", kRounds);
    std::vector<double> janela, pura_;
    std::vector<Enviada> busca;
    int linhas = 0;
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.janela != lista.F_Material_Detalhe) return QMessageBox::No;
        QApplication::processEvents();
        material::TF_Material_Detalhe& d = *lista.F_Material_Detalhe;
        d.PageControl1->setCurrentWidget(d.tabHistorico);
        d.edtDataInicial->setText(QStringLiteral("01/01/2025"));
        d.edtDataFinal->setText(QStringLiteral("31/12/2025"));
        for (int i = 0; i < kRounds; ++i) {
            const auto t0 = Clock::now();
            busca = gravador.grava([&] { d.B_Pesquisar->click(); });
            janela.push_back(ms(t0));
            pura_.push_back(bareMs(pura->handle(), busca));
        }
        linhas = d.Q_Historico->recordCount();
        d.B_Sair->click();
        return QMessageBox::Cancel;
    });
    lista.B_AlteraClick();
    std::printf("  rows found: %d\n", linhas);
    linha("search (rows read)", janela, pura_);
    std::printf(
        "  logs read whole: %d (target: none)\n",
        bench::varredurasInteiras(pura->handle(), busca, {"log_auditoria", "parametro_log"}));
    module::Library::finaliza();
    return 0;
}
