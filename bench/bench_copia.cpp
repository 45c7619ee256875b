// The copy of an item with a sales product and every list full (five rows in
// each of the item's and the product's lists): "&OK" of the copy window,
// beside the very statements it sent (the checks, the transaction, the
// inserts), replayed with bare libpq calls in the same run. The copy is
// removed after each window round and after each replay, so both write the
// same rows.
//
// Needs a database with the schema and the demo data, reached as the demo
// login (the copy writes only what its user may). The first run makes the
// source item, code 7900.
#include "Medicao.h"
#include "app/Library.h"
#include "db/Database.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "material/U_Copiar_Materiais.h"

#include <QApplication>
#include <QLineEdit>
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
constexpr int kOrigem = 7900;

// A material-kind item of the demo's product group with one product and five
// rows in each list.
void preparaOrigem(db::Connection& c) {
    if (!um(c, QStringLiteral("SELECT 1 FROM korva_mat.material WHERE codigo_material = %1")
                   .arg(kOrigem))
             .isEmpty())
        return;
    std::printf("making the source item %d (once)...\n", kOrigem);
    const QString sql = QStringLiteral(R"(
INSERT INTO korva_mat.material
SELECT (jsonb_populate_record(m, jsonb_build_object('codigo_material', %1, 'tipo_material', 'M',
                                                    'nome', 'ORIGEM DA MEDIÇÃO DE CÓPIA'))).*
  FROM korva_mat.material m
 WHERE m.codigo_material = 2002;
INSERT INTO korva_ven.produto
SELECT (jsonb_populate_record(p, jsonb_build_object('sequencial_produto', %1, 'codigo_produto',
                                                    '%1', 'codigo_material', %1,
                                                    'codigo_barra', '%1', 'tipo', NULL))).*
  FROM korva_ven.produto p
 WHERE p.sequencial_produto = 3;
INSERT INTO korva_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao)
SELECT %1, u, 2 FROM unnest(ARRAY['UN', 'PC', 'CX', 'SC', 'L']) u;
INSERT INTO korva_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida)
SELECT a, %1, 'KG' FROM generate_series(1, 4) a;
INSERT INTO korva_mat.observacao_material (codigo_material, observacao)
SELECT %1, 'NOTA ' || n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_componente, quantidade)
SELECT %1, n, n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)
SELECT %1, n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido)
SELECT %1, n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.produto_pcp (id_idioma, sequencial_produto, descricao)
SELECT n, %1, 'DESCRIÇÃO ' || n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.composicao_certificado (sequencial_produto, descricao, quantidade, percentual)
SELECT %1, 'PARTE ' || n, n, 20 FROM generate_series(1, 5) n;
INSERT INTO korva_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade)
SELECT %1, n, 'NUTRIENTE ' || n, n || ' g' FROM generate_series(1, 5) n;
INSERT INTO korva_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)
SELECT %1, n FROM generate_series(1, 5) n;
INSERT INTO korva_ven.cota_venda_produto (id_cota_venda, sequencial_produto)
SELECT id_cota_venda, %1 FROM korva_ven.cota_venda ORDER BY 1 LIMIT 5;
)")
                            .arg(kOrigem);
    // One statement per call.
    for (const QString& comando : sql.split(u';', Qt::SkipEmptyParts))
        if (!comando.trimmed().isEmpty()) c.exec(comando);
}

// The product's lists go with it; the item's with the item, but its stock.
void removeCopia(db::Connection& c, const QString& codigo) {
    c.exec(QStringLiteral("DELETE FROM korva_ven.produto WHERE codigo_material = %1").arg(codigo));
    c.exec(QStringLiteral("DELETE FROM korva_mat.estoque WHERE codigo_material = %1").arg(codigo));
    c.exec(QStringLiteral("DELETE FROM korva_mat.material WHERE codigo_material = %1").arg(codigo));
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
    pura->exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
    preparaOrigem(*pura);
    Gravador gravador(db.connection());

    material::TF_Copiar_Materiais janela(db, QStringLiteral("Material"));
    janela.show();
    QApplication::processEvents();

    std::printf("copy of item %d with a product and full lists, median of %d rounds\n", kOrigem,
                kRounds);
    std::vector<double> copiaJanela, copiaPura;
    ui::EscopoRespondedor r([](ui::Mensagem&) { return QMessageBox::Ok; });
    for (int i = 0; i < kRounds; ++i) {
        janela.edt_CodigoOrigem->setText(QString::number(kOrigem));
        ui::guard([&] { janela.edt_CodigoOrigemExit(); });
        const QString novo = janela.edt_NovoCodigo->text();
        ui::limpaMensagensExibidas();
        const auto t0 = Clock::now();
        const std::vector<Enviada> enviadas =
            gravador.grava([&] { ui::guard([&] { janela.SpeedButton2Click(); }); });
        copiaJanela.push_back(ms(t0));
        const QList<ui::Mensagem>& vistas = ui::mensagensExibidas();
        if (vistas.size() != 1 ||
            !vistas[0].texto.startsWith(QStringLiteral("Operação concluída"))) {
            std::fprintf(stderr, "the copy failed: %s\n",
                         vistas.isEmpty() ? "no message" : qPrintable(vistas.last().texto));
            return 1;
        }
        removeCopia(*pura, novo);
        copiaPura.push_back(bareMs(pura->handle(), enviadas));
        removeCopia(*pura, novo);
    }
    linha("copy (OK to the message)", copiaJanela, copiaPura);
    module::Library::finaliza();
    return 0;
}
