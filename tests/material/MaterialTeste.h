#pragma once

#include "db/Database.h"
#include "db/Query.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe.h"
#include "module/U_Erro.h"

#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

// The main window over the demo registry, as the session user DEMO (or the
// fixture's login) of company 1 sees it.
class MaterialTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void TearDownTestSuite();

    // Creates and shows the main window (after the configuration is set).
    void abreLista();
    // The login the windows run as; empty: the application login (DEMO).
    virtual QString login() const { return {}; }

    material::TF_Material& lista() { return *lista_; }
    material::TF_Material_Detalhe& detalhe() { return *lista_->F_Material_Detalhe; }
    db::Query& q() { return *lista_->Q_Material; }

    // The item codes the list shows, in order (every row read).
    QList<int> codigos();
    // One value read on a connection of its own (what was committed).
    QVariant le(const QString& sql);

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<material::TF_Material> lista_;
};

} // namespace korva::test
