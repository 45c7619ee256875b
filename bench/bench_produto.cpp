// A new product on the large registry (bench/gera_registro.sql): leaving its
// code (the duplicate check compared as a number and the barcode composed
// from its EAN contract) and posting it (the save rules: barcode uniqueness,
// the next free code of a billing item and the rest), each beside the very
// statements the window sent, replayed with bare libpq calls in the same run.
// Then their plans: no statement may read the products whole.
//
// Needs a database with the schema, the demo data and the generator's items,
// reached as the demo login. The run turns barcode generation on and adds an
// EAN contract over the codes it types (once); what it posts is rolled back.
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "framework/Mensagens.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"
#include "product/U_Material_Detalhe_Produto.h"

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

// A product item of the generator's range, with barcode generation on, a
// contract over the codes "9" + item and a product line.
QString preparaItem(db::Connection& c) {
    c.exec(QStringLiteral("UPDATE korva.config_korva SET validar_ean_produto = 1"));
    c.exec(QStringLiteral("INSERT INTO korva_mat.ean_homologado (id_ean_homologado, contrato, "
                          "faixa_produto_inicial, faixa_produto_final, descricao) "
                          "VALUES (900, '789555000', 90000000, 99999999, 'CONTRATO DO BENCH') "
                          "ON CONFLICT DO NOTHING"));
    if (um(c, QStringLiteral("SELECT count(*) FROM korva_ven.linha")).toInt() == 0)
        c.exec(QStringLiteral("INSERT INTO korva_ven.linha (codigo_linha, descricao) "
                              "VALUES ('90', 'LINHA DO BENCH')"));
    return um(c, QStringLiteral("SELECT codigo_material FROM korva_mat.material "
                                "WHERE tipo_material = 'P' AND situacao = 'D' "
                                "AND codigo_material > 1000000 ORDER BY codigo_material LIMIT 1"));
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
    const QString linhaProduto =
        um(*pura, QStringLiteral("SELECT codigo_linha FROM korva_ven.linha ORDER BY 1 LIMIT 1"));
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

    std::printf("a new product of item %s among the registry's products, median of %d rounds\n",
                qPrintable(item), kRounds);
    std::vector<double> saiJanela, saiPura, postaJanela, postaPura;
    std::vector<Enviada> todas;
    ui::EscopoRespondedor r([&](ui::Mensagem& m) {
        if (m.janela != lista.F_Material_Detalhe) {
            if (!m.janela) std::fprintf(stderr, "box: %s\n", qPrintable(m.texto));
            return QMessageBox::No;
        }
        QApplication::processEvents();
        material::TF_Material_Detalhe& d = *lista.F_Material_Detalhe;
        produto::TF_Material_Detalhe_Produto& janela = *d.F_Material_Detalhe_Produto;
        db::Query& p = *d.Q_Produto;
        // A billing item: its new product looks for the next free code.
        lista.Q_Material->fieldByName(QStringLiteral("HABILITA_FATURAMENTO")).setValue(1);
        for (int i = 0; i < kRounds; ++i) {
            p.append();
            auto poe = [&p](const char* c, const QVariant& v) {
                p.fieldByName(QString::fromLatin1(c)).setValue(v);
            };
            poe("CODIGO_PRODUTO", QStringLiteral("9") + item);
            poe("CODIGO_UNIDADE_MEDIDA", QStringLiteral("CX"));
            poe("QUANTIDADE_CAIXA", 12);
            poe("ESPECIE_VOLUME", QStringLiteral("CAIXA"));
            poe("CODIGO_CLASSIFICACAO_FISCAL", QStringLiteral("101"));
            poe("CODIGO_GRUPO_ICMS", QStringLiteral("10"));
            poe("CODIGO_LINHA", linhaProduto);
            poe("ID_TIPO_CONSERVACAO", 1);
            poe("DIAS_VALIDADE", 30);
            const auto t0 = Clock::now();
            const auto saida = gravador.grava([&] { janela.DBEdit1Exit(); });
            saiJanela.push_back(ms(t0));
            saiPura.push_back(bareMs(pura->handle(), saida));
            // The post writes the item's row back (its classification): both
            // sides run inside a transaction that is rolled back.
            std::vector<Enviada> postagem;
            {
                db::Transaction desfeita(db); // never committed
                const auto t1 = Clock::now();
                postagem = gravador.grava([&] {
                    try {
                        p.post();
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "post refused: %s\n", e.what());
                    }
                });
                postaJanela.push_back(ms(t1));
            }
            PQclear(PQexec(pura->handle(), "BEGIN"));
            postaPura.push_back(bareMs(pura->handle(), postagem));
            PQclear(PQexec(pura->handle(), "ROLLBACK"));
            if (p.state() != db::DataSetState::Browse) p.cancel();
            p.cancelUpdates();
            todas = saida;
            todas.insert(todas.end(), postagem.begin(), postagem.end());
        }
        // Nothing of the run is kept: the item's pending change goes too.
        lista.Q_Material->cancel();
        lista.Q_Material->cancelUpdates();
        d.B_Sair->click();
        return QMessageBox::Cancel;
    });
    lista.B_AlteraClick();
    linha("leave the code (check, barcode)", saiJanela, saiPura);
    linha("post (the save rules)", postaJanela, postaPura);
    // The contracts are a handful of rows: the server may read them whole.
    std::printf("  statements reading the products whole: %d (target: none)\n",
                bench::varredurasInteiras(pura->handle(), todas, {"produto", "produto_ean"}));
    module::Library::finaliza();
    return 0;
}
