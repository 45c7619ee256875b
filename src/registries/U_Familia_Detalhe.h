#pragma once

#include "framework/C_DetailGrid2.h"

class QGroupBox;
class QTabWidget;
class QToolButton;

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

namespace korva::ui {
class CampoPesquisa;
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
} // namespace korva::ui

namespace korva::registries {

class TF_Familia;
struct EstadoFamilia;

// The record window of one family: its fields are bound to the list's current
// row (the list's rules validate it); a saved family is announced to the
// webhooks inside the save.
class TF_Familia_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Familia_Detalhe(TF_Familia& lista);
    ~TF_Familia_Detalhe() override;

    // Header.
    ui::DBEdit* DBEdit12; // code
    ui::DBEdit* DBEdit2;  // name

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // Geral
    QWidget* TabSheet2; // Informações Iniciais

    // "Geral".
    ui::DBCheckBox* DBCheckBox1; // Imprimir Registro Inventário
    ui::DBCheckBox* DBCheckBox2; // Informa Lote Validade na Compra

    // "Informações Iniciais", "Dados Básicos".
    QGroupBox* GroupBox1;
    ui::DBEdit* DBEdit4; // identification
    QToolButton* b_identificacao;
    ui::DBEdit* DBEdit1; // brand
    QToolButton* b_marca;
    ui::DBEdit* DBEdit6; // unit of measure
    QToolButton* b_unidade;
    ui::DBEdit* DBEdit5; // warehouse
    QToolButton* b_almoxarifado;
    ui::DBEdit* DBEdit10;            // lead time
    ui::DBRadioGroup* DBRadioGroup1; // Forma Compra
    ui::DBRadioGroup* DBRadioGroup2; // Classificação
    ui::DBCheckBox* DBCheckBox3;     // Aplicação Direta
    ui::DBEdit* edtTipoEFD;
    QToolButton* btnTipoEFD;

    // "Informações Iniciais", "Dados Básicos para Produto".
    QGroupBox* GroupBox2;
    ui::DBEdit* edtLinha;
    QToolButton* b_Linha;
    ui::DBEdit* edtGrupoICMS;
    QToolButton* btnGrupoICMS;
    ui::DBEdit* edtEspecieVolume;

    EstadoFamilia& Estado;

    void FormCreate() override;
    void FormShow() override;

    // Opens the family for completing its basic data only: no new family,
    // code and name fixed, the "Geral" page hidden.
    void CompletaDadosBasicos(db::Query& familia);

    // Exit rules with rules of their own (the others are the lookups').
    void edtLinhaExit();
    void edtTipoEFDExit(QObject* sender);
    void edtGrupoICMSExit(QObject* sender);

protected:
    bool FormClose() override;

private:
    TF_Familia& lista_;
    db::Database& database_;
    ui::CampoPesquisa* pesquisaLinha_ = nullptr;
    ui::CampoPesquisa* pesquisaTipoEFD_ = nullptr;
    ui::CampoPesquisa* pesquisaGrupoICMS_ = nullptr;
    bool soDadosBasicos_ = false;

    void montaCabecalho();
    void montaGeral();
    void montaDadosBasicos();
    void montaDadosProduto();
    void ligaPesquisas();
    void ligaPesquisaLinha();
    void aplicaModoDeAbertura();
    // The family webhook, inside the save's transaction.
    void enviaWebhook(bool exclusao);
};

} // namespace korva::registries
