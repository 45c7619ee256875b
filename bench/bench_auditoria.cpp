// What the server's auditing costs a save: the statements of one name change
// saved through the item window (demo item 1001), sent again 10,000 times with
// bare libpq calls, each a save of a new name, with the auditing triggers on
// and switched off (korva.desliga_auditoria, as a bulk load would), in
// alternating blocks. Prints both totals and the overhead (target: under 15 %).
//
// Needs a database with the schema and the demo data, reached as a login that
// holds korva_admin (demo). The item's name is put back and the auditing rows of
// the replayed saves removed at the end.
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "framework/Mensagens.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <cstdio>

using namespace korva;
using bench::Clock;
using bench::Enviada;
using bench::Gravador;
using bench::ms;
using bench::um;

namespace {

constexpr int kGravacoes = 10000;
constexpr int kBloco = 500;
const QString kItem = QStringLiteral("1001");

// The recorded save with every value equal to `antigo` replaced by `novo`.
std::vector<Enviada> comNome(const std::vector<Enviada>& gravacao, const QByteArray& antigo,
                             const QByteArray& novo) {
    std::vector<Enviada> out = gravacao;
    for (Enviada& e : out)
        for (db::BoundValue& v : e.params)
            if (!v.null && v.data == antigo) v.data = novo;
    return out;
}

// Sends the save `vezes` times, each with a name of its own; milliseconds.
double grava(PGconn* c, const std::vector<Enviada>& gravacao, const QByteArray& nome, int inicio,
             int vezes) {
    const auto t0 = Clock::now();
    for (int i = inicio; i < inicio + vezes; ++i)
        bench::bareMs(c, comNome(gravacao, nome, nome + ' ' + QByteArray::number(i)));
    return ms(t0);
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
    if (um(*pura, QStringLiteral("SELECT korva.usuario_administrador()")) !=
        QLatin1String("true")) {
        std::fprintf(stderr, "run as a login that holds korva_admin (e.g. demo)\n");
        return 1;
    }
    const QString nome = um(*pura, QStringLiteral("SELECT nome FROM korva_mat.material "
                                                  "WHERE codigo_material = %1")
                                       .arg(kItem));
    Gravador gravador(db.connection());

    material::TF_Material lista(db);
    lista.FormCreate();
    lista.show();
    lista.escolheTipo(QStringLiteral("M"));
    lista.ComboBox1->setCurrentIndex(0); // "Código Material"
    lista.ComboBox2->setCurrentText(QStringLiteral("="));
    lista.Word_Search->setText(kItem);
    lista.B_PesquisaClick();
    QApplication::processEvents();

    // One save of a name change through the window, recorded.
    const QString marcado = nome + QStringLiteral(" B");
    std::vector<Enviada> gravacao;
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.janela != lista.F_Material_Detalhe) return QMessageBox::No;
        QApplication::processEvents();
        material::TF_Material_Detalhe& d = *lista.F_Material_Detalhe;
        lista.Q_Material->fieldByName(QStringLiteral("NOME")).setValue(marcado);
        gravacao = gravador.grava([&] { d.B_Grava->click(); });
        if (d.isVisible()) d.B_Sair->click();
        return QMessageBox::Cancel;
    });
    lista.B_AlteraClick();
    if (gravacao.empty()) {
        std::fprintf(stderr, "the window sent nothing to save\n");
        return 1;
    }

    const QString inicio =
        um(*pura, QStringLiteral("SELECT coalesce(max(id_log_auditoria), 0)::text "
                                 "FROM morvelan$aud.log_auditoria"));
    std::printf("%d saves of item %s's name (%zu statements each), auditing on and off in "
                "alternating blocks of %d\n",
                kGravacoes, qPrintable(kItem), gravacao.size(), kBloco);
    const QByteArray base = marcado.toUtf8();
    double ligada = 0, desligada = 0;
    for (int feitas = 0; feitas < kGravacoes; feitas += kBloco) {
        pura->exec(QStringLiteral("SELECT korva.desliga_auditoria()"));
        desligada += grava(pura->handle(), gravacao, base, 2 * feitas, kBloco);
        pura->exec(QStringLiteral("SELECT korva.liga_auditoria()"));
        ligada += grava(pura->handle(), gravacao, base, 2 * feitas + kBloco, kBloco);
    }
    const int linhas = um(*pura, QStringLiteral("SELECT count(*) FROM morvelan$aud.log_auditoria "
                                                "WHERE id_log_auditoria > %1 AND chave = '%2'")
                                     .arg(inicio, kItem))
                           .toInt();
    std::printf("  auditing off   %9.0f ms   %6.3f ms per save\n", desligada,
                desligada / kGravacoes);
    std::printf("  auditing on    %9.0f ms   %6.3f ms per save\n", ligada, ligada / kGravacoes);
    std::printf("  overhead       %8.1f %%   (target: under 15 %%)\n",
                100.0 * (ligada - desligada) / desligada);
    std::printf("  auditing rows written: %d (expected %d, one per save with it on)\n", linhas,
                kGravacoes);

    pura->exec(QStringLiteral("SELECT korva.desliga_auditoria()"));
    pura->exec(QStringLiteral("UPDATE korva_mat.material SET nome = $1 WHERE codigo_material = %1")
                   .arg(kItem),
               QVariantList{nome});
    pura->exec(QStringLiteral("DELETE FROM morvelan$aud.log_auditoria WHERE id_log_auditoria > %1")
                   .arg(inicio));
    module::Library::finaliza();
    return 0;
}
