// The item's record window over a large registry (bench/gera_registro.sql):
// opening it on a product item with five products (every dataset it opens)
// and saving a change of the item's name, each beside the very statements the
// window sent, replayed with bare libpq calls in the same run. Then the plans
// of the child lists: products, suppliers, stock and conversions must be read
// by index.
//
// Needs a database with the schema, the demo data and the generator's items,
// reached as the demo login. The first run gives one product item five
// products and every item its default purchase unit (as saving an item now
// requires one).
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
using bench::bareMs;
using bench::Clock;
using bench::Enviada;
using bench::Gravador;
using bench::linha;
using bench::ms;
using bench::um;

namespace {

constexpr int kRounds = 15;

// A product item of the generator's range with five products and, for every
// item, a default purchase unit.
QString preparaItem(db::Connection& c) {
    const QString item =
        um(c, QStringLiteral("SELECT codigo_material FROM korva_mat.material "
                             "WHERE tipo_material = 'P' AND situacao = 'D' "
                             "AND codigo_material > 1000000 ORDER BY codigo_material LIMIT 1"));
    c.exec(QStringLiteral(
               "INSERT INTO korva_ven.produto (codigo_produto, codigo_material, descricao, "
               "codigo_unidade_medida, quantidade_caixa, especie_volume, sequencial_grupo_icms, "
               "forma_movimentacao, peso_bruto, peso_liquido) "
               "SELECT m.codigo_material || '-' || n, m.codigo_material, m.nome, 'CX', n * 5, "
               "'CAIXA', "
               "1, 'C', n, n FROM korva_mat.material m, generate_series(2, 5) n "
               "WHERE m.codigo_material = %1 AND NOT EXISTS (SELECT 1 FROM korva_ven.produto p "
               "WHERE p.codigo_produto = m.codigo_material || '-' || n)")
               .arg(item));
    if (um(c, QStringLiteral("SELECT count(*) FROM korva_mat.conversao_unidade")).toInt() < 1000) {
        std::printf("giving every item its default purchase unit (once)...\n");
        c.exec(QStringLiteral(
            "INSERT INTO korva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, "
            "fator_conversao, unidade_default) SELECT codigo_material, codigo_unidade_medida, 1, 1 "
            "FROM korva_mat.material WHERE codigo_unidade_medida IS NOT NULL "
            "ON CONFLICT DO NOTHING"));
        c.exec(QStringLiteral("ANALYZE korva_mat.conversao_unidade"));
    }
    return item;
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
    const QString item = preparaItem(*pura);
    const QString nome = um(*pura, QStringLiteral("SELECT nome FROM korva_mat.material "
                                                  "WHERE codigo_material = %1")
                                       .arg(item));
    Gravador gravador(db.connection());

    material::TF_Material lista(db);
    lista.FormCreate();
    lista.show();
    lista.escolheTipo(QStringLiteral("P"));
    lista.ComboBox1->setCurrentIndex(0); // "Código Produto"
    lista.ComboBox2->setCurrentText(QStringLiteral("="));
    lista.Word_Search->setText(item);
    lista.B_PesquisaClick();
    QApplication::processEvents();

    std::printf("item window on product item %s (5 products), median of %d rounds\n",
                qPrintable(item), kRounds);
    std::vector<double> abreJanela, abrePura, gravaJanela, gravaPura;
    std::vector<Enviada> abertura; // the statements of the last opening
    for (int i = 0; i < kRounds; ++i) {
        Clock::time_point t0;
        ui::EscopoRespondedor r([&](ui::Mensagem& m) {
            if (m.janela != lista.F_Material_Detalhe) return QMessageBox::No;
            QApplication::processEvents();
            abreJanela.push_back(ms(t0));
            abertura = gravador.desliga();
            material::TF_Material_Detalhe& d = *lista.F_Material_Detalhe;
            lista.Q_Material->fieldByName(QStringLiteral("NOME"))
                .setValue(i % 2 ? nome : nome + QStringLiteral(" B"));
            const auto t1 = Clock::now();
            const auto gravacao = gravador.grava([&] { d.B_Grava->click(); });
            gravaJanela.push_back(ms(t1));
            gravaPura.push_back(bareMs(pura->handle(), gravacao));
            if (d.isVisible()) {
                std::fprintf(stderr, "the save did not close the window\n");
                d.B_Sair->click();
            }
            return QMessageBox::Cancel;
        });
        t0 = Clock::now();
        gravador.liga();
        lista.B_AlteraClick();
        abrePura.push_back(bareMs(pura->handle(), abertura));
    }
    linha("open (every list read, shown)", abreJanela, abrePura);
    linha("save a name change", gravaJanela, gravaPura);
    std::printf("  child lists read whole: %d (target: none)\n",
                bench::varredurasInteiras(pura->handle(), abertura,
                                          {"produto", "material_fornecedor", "saldo_estoque",
                                           "estoque", "conversao_unidade"}));
    module::Library::finaliza();
    return 0;
}
