/*
 * Each test gets a session on company 1, with an error translator installed as the UI's error
 * handler. The main material list opens on demand. Results are read back as the list's codes after
 * every row is fetched, or as single committed values over a separate connection.
 */
#include "MaterialTeste.h"

#include "app/Library.h"
#include "db/Connection.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "support/TestDatabase.h"

#include <QApplication>

namespace korva::test {

void MaterialTeste::SetUp() {
    db = sessionDatabase(login());
    db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
    erro = std::make_unique<module::TF_Erro>(*db);
    ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
}

// The list goes before the handler is removed, so errors raised while it closes still reach erro.
void MaterialTeste::TearDown() {
    lista_.reset();
    ui::instalaTratadorErro({});
}

void MaterialTeste::TearDownTestSuite() {
    module::Library::finaliza();
}

void MaterialTeste::abreLista() {
    lista_.reset(ui::cria<material::TF_Material>(*db));
    lista_->show();
    QApplication::processEvents();
}

QList<int> MaterialTeste::codigos() {
    q().fetchAll();
    QList<int> out;
    const int c = q().fieldByName(QStringLiteral("CODIGO_MATERIAL")).index();
    for (int i = 0; i < q().fetchedCount(); ++i)
        out << q().valueAt(i, c).toInt();
    return out;
}

QVariant MaterialTeste::le(const QString& sql) {
    auto c = connect();
    db::Result r = c->exec(sql);
    return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
}

} // namespace korva::test
