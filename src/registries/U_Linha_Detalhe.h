#pragma once

#include "U_Linha.h"
#include "db/Query.h"
#include "framework/C_DetailGrid2.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class CampoPesquisa;
class DBCheckBox;
class DBEdit;
class DBRadioGroup;
class SubLista;
} // namespace korva::ui

namespace korva::registries {

class TF_Linha_Detalhe_Representante;

// The record window of one line: its fields are bound to the list's current
// row (the list's rules validate it). Agents are written by their own dialog,
// cities and customers at once, each in its own transaction, so a new line is
// saved before they are touched.
class TF_Linha_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Linha_Detalhe(TF_Linha& lista);
    ~TF_Linha_Detalhe() override;

    // Header.
    ui::DBEdit* DBEdit1;             // code
    ui::DBEdit* DBEdit2;             // description
    ui::DBEdit* DBEdit3;             // abbreviation
    ui::DBEdit* DBEdit4;             // shipping order
    ui::DBEdit* DBEdit8;             // exchange discount
    ui::DBCheckBox* DBCheckBox1;     // discount allowed
    ui::DBCheckBox* DBCheckBox2;     // third-party product
    ui::DBRadioGroup* DBRadioGroup1; // origin
    ui::DBCheckBox* DBCheckBox3;     // export product

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // Agentes de Vendas
    QWidget* TabSheet2; // Cidades
    QWidget* TabSheet3; // Clientes
    QWidget* TabSheet4; // Cotas
    QWidget* TabSheet5; // Orçamento
    QWidget* TabSheet6; // Contabilidade
    QWidget* TabSheet7; // Logística

    // Agents, cities, customers.
    ui::SubLista* ListaRepresentante; // DBGrid1
    QCheckBox* cbTodasCidades;
    ui::SubLista* ListaCidade; // DBGrid2
    QCheckBox* cbTodosClientes;
    ui::SubLista* ListaCliente; // DBGrid3

    // "Cotas".
    ui::DBRadioGroup* rgFormaApuracao;
    ui::DBEdit* DBEdit5; // quantity unit
    QToolButton* b_und_quantidade;
    ui::DBEdit* DBEdit6; // weight unit
    QToolButton* b_und_peso;
    ui::DBEdit* DBEdit7; // currency
    QToolButton* b_moeda;

    // "Orçamento" and "Contabilidade".
    QLabel* Label13;
    ui::DBEdit* DBEdit10; // budget empenho / account
    QToolButton* SpeedButton5;
    ui::DBEdit* DBEdit9; // cost object
    QToolButton* SpeedButton2;
    QLabel* Label14;
    ui::DBEdit* DBEdit11; // cash empenho / account
    QToolButton* b_empenho_vista;
    QLabel* Label15;
    ui::DBEdit* DBEdit12; // credit empenho / account
    QToolButton* b_empenho_prazo;

    // "Logística".
    QLabel* lblLocalEmbarque;
    ui::DBRadioGroup* rgLocalEmbarque;
    ui::DBCheckBox* cbVerifProdExp;
    ui::DBCheckBox* cbVerifPalletExp;
    ui::DBRadioGroup* rgMetodoArmazenagem;
    ui::DBEdit* DBEdit13; // alert days
    ui::DBEdit* DBEdit14; // blocking days

    db::Query* Q_Linha_Representante;
    db::DataSource* DS_Linha_Representante;
    db::Query* Q_Linha_Cidade;
    db::DataSource* DS_Linha_Cidade;
    db::Query* Q_Linha_Cliente;
    db::DataSource* DS_Linha_Cliente;

    TF_Linha_Detalhe_Representante* F_Linha_Detalhe_Representante = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void Grava() override;

    // Leaving the code of a new line: the shipping order follows it.
    void DBEdit1Exit(QObject* sender);
    // Leaving the budget empenho: under the unified chart the account check
    // first, then its description.
    void DBEdit10Exit(QObject* sender);
    // The quota basis enables its own field and clears the other two.
    void aplicaFormaApuracao();
    // FIFO/FEFO make the day counts editable; a change while editing clears them.
    void rgMetodoArmazenagemClick();
    void aplicaMetodoArmazenagem();
    // The account check of the budget empenho, with the cost object it allows.
    void verificaContaOrcamento();
    // The production check at shipping is written only when the line is
    // created: its box takes a tick only while the line is not on the server.
    void aplicaVerificaProducao();

    // Agents.
    void AdicionaRepresentanteClick();
    void ModificaRepresentanteClick();
    void ExcluiRepresentanteClick();
    void Q_Linha_RepresentanteAfterInsert(db::Query& q);
    // The agent's name, unless the newest entry of its history blocks it.
    void verificaRepresentante(db::Query& q);

    // Cities and customers: chosen in a lookup and written at once.
    void AdicionaCidadeClick();
    void ExcluiCidadeClick();
    void AdicionaClienteClick();
    void ExcluiClienteClick();
    void Q_Linha_CidadeAfterInsert(db::Query& q);
    void Q_Linha_CidadeBeforePost(db::Query& q);
    void Q_Linha_ClienteAfterInsert(db::Query& q);

    TF_Linha& lista() const { return lista_; }

private:
    TF_Linha& lista_;
    db::Database& database_;
    db::UpdateSql upd_Linha_Representante_;
    db::UpdateSql upd_Linha_Cidade_;
    db::UpdateSql upd_Linha_Cliente_;
    // What the last account check found, for the line's own budget account.
    ContasDoOrcamento contasOrcamento_;

    void montaConsultas();
    void montaCabecalho(db::DataSource* fonte);
    void montaRepresentantes();
    void montaCidades();
    void montaClientes();
    void montaCotas(db::DataSource* fonte);
    void montaOrcamento(db::DataSource* fonte);
    void montaContabilidade(db::DataSource* fonte);
    void montaLogistica(db::DataSource* fonte);
    void ligaPesquisas();
    QString sqlEmpenhos() const;
    QString sqlObjetosCusto();
    void aplicaRotulos();
    void abreComLinha(db::Query& q);
    void abreSubConsultas();
    void habilitaObjetoCusto(bool habilita);
    void adicionaEscolhido(db::Query& filhos, const QString& sql, const char* campoCodigo);
    void excluiAgora(db::Query& filhos);
    void marcaTodos();
};

} // namespace korva::registries
