#pragma once

#include "framework/C_DetailGrid2.h"

#include <memory>

class QLabel;
class QToolButton;

namespace korva::db {
class DataSource;
class Database;
class Query;
class UpdateSql;
} // namespace korva::db

namespace korva::ui {
class CampoPesquisa;
class DBEdit;
class DBLookupComboBox;
} // namespace korva::ui

namespace korva::produto {

// The product's GTIN rows: the statements of the product window's Q_EAN13 and
// its new-row defaults, owned by the product window.
class GtinsDoProduto {
public:
    GtinsDoProduto(db::Database& database, db::Query& produto, QObject* pai);
    ~GtinsDoProduto();

    db::Query* Q_EAN13;
    db::DataSource* DS_EAN13;

    // Reads the rows of the product's SEQUENCIAL_PRODUTO.
    void abre();

private:
    void Q_EAN13AfterInsert(db::Query& q);

    db::Query& produto_;
    std::unique_ptr<db::UpdateSql> upd_;
};

// "Detalhes GTIN": one barcode of the product for a company, with its
// standard. The product's main barcode is proposed for a new row.
class TF_ProdutoDetalheGuiaEan13 : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `fonte`: the product window's GTIN rows; `produto`: the product's row.
    TF_ProdutoDetalheGuiaEan13(QWidget* owner, db::DataSource* fonte, db::Query& produto);

    ui::DBEdit* DBEdit1; // company code
    QToolButton* b_idioma;
    QLabel* Label4;
    ui::DBEdit* DBEdit2; // company name as typed
    ui::DBEdit* DBEdit3; // barcode
    ui::DBLookupComboBox* DBLookupComboBox1;
    db::Query* Q_Padrao;

    void FormShow() override;
    void validaGravacao() override;

    void DBEdit1Exit(QObject* sender);

private:
    void DBEdit3KeyDown(QKeyEvent* e);
    // The length, then the characters, by standard; then the check digit.
    void validaCodigo();
    void confirmaDigitoVerificador(const QString& codigo);

    db::Query& produto_;
    ui::CampoPesquisa* empresa_;
};

} // namespace korva::produto
