#pragma once

#include "framework/C_DetailGrid2.h"
#include "framework/JanelaSemTabela.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace korva::db {
class Database;
class DataSource;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
class SeletorRadio;
} // namespace korva::ui

namespace korva::material {

// Puts the current product into sales price tables: with one price into every
// table the product may enter ("Todas"), or with a price per table chosen in
// the grid ("Específica"). All inclusions of one "&Grava" are written
// together or not at all.
class TF_Material_Detalhe_Tabela_Preco : public ui::SemTabela<ui::TF_DetailGrid2> {
    Q_OBJECT
public:
    TF_Material_Detalhe_Tabela_Preco(db::Database& database, QWidget* owner);

    // The product, set before the window is shown.
    double Produto = 0;
    QString CodigoProduto;

    QRadioButton* rbtnTodas;
    QRadioButton* rbtnEspecifica;
    QLabel* lbPreco;
    QDoubleSpinBox* NumEdit2;
    QCheckBox* ck_PermiteDesconto;
    QCheckBox* ck_VendaLiberada;
    QCheckBox* ck_PermiteAlterarPrecoVenda;
    QCheckBox* ck_SobConsulta;
    ui::DBGrid* grdEspecifica;
    db::Query* qryTabelaPreco;
    db::DataSource* dsTabelaPreco;

    void FormShow() override;
    void Grava() override;
    // The controls and size of the chosen mode.
    void aplicaLayout();

private:
    db::Database& database_;
    ui::SeletorRadio* modo_;

    void verificaProdutoPrincipal();
    void incluiNaTabela(double preco, const QVariant& tabela, int escolha,
                        const QVariantList& flags);
};

} // namespace korva::material
