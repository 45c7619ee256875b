#pragma once

#include "db/Query.h"
#include "framework/C_DetailGrid2.h"

class QRadioButton;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DataSource;
class Database;
} // namespace korva::db

namespace korva::ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class GradeEditavel;
class SeletorRadio;
class SubLista;
} // namespace korva::ui

namespace korva::registries {

class TF_Grupo;
class TF_Grupo_Detalhe_Conta;
class TF_Grupo_Detalhe_Objeto_Empenho;
class TF_Grupo_Detalhe_Transferencia;
class TF_Grupo_Detalhe_Usuario;
struct EstadoGrupo;

// The record window of one group: its fields are bound to the list's current
// row (the list's rules validate it); the suppliers, users and transfer
// parameters of the group are written by their own operations, each in its
// own transaction, so a new group is saved before they are touched.
class TF_Grupo_Detalhe : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe(TF_Grupo& lista);
    ~TF_Grupo_Detalhe() override;

    // Header.
    ui::DBEdit* DBEdit1; // family
    QToolButton* b_Familia;
    ui::DBEdit* DBEdit2; // group
    ui::DBEdit* DBEdit3; // name
    ui::DBComboBox* DBComboBox1;
    QWidget* pnlMargemLucro;
    ui::DBEdit* DBEdit7;
    QWidget* pnlButton;
    ui::DBCheckBox* DBCheckBox1; // "Ativo"
    QWidget* lblMargem;
    ui::DBEdit* DBEdit9;
    ui::DBCheckBox* DBCheckBox2; // automatic purchase requests
    ui::DBEdit* DBEdit4;         // tolerance

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // Contabilidade
    QWidget* TabSheet2; // Fornecedores
    QWidget* TabSheet3; // Usuários
    QWidget* TabSheet4; // Consumo, by empenhos
    QWidget* TabSheet5; // Consumo, unified chart of accounts
    QWidget* TabSheet6; // Transferência

    // "Contabilidade".
    QWidget* Panel6;
    ui::DBEdit* DBEdit5; // stock account number
    QToolButton* SpeedButton2;
    ui::DBEdit* DBEdit8; // history code
    QToolButton* b_historico;
    QWidget* Panel5;
    QWidget* pnlGeraCustoVendaProduto;
    ui::DBCheckBox* dbcGerarCustoVendaPrroduto;

    // "Consumo" (empenhos).
    QRadioButton* RadioButton5; // Todas as Contas
    QRadioButton* RadioButton1; // Empenho Único
    QRadioButton* RadioButton2; // Diversos
    ui::DBEdit* DBEdit6;
    QToolButton* B_Empenho;
    ui::DBGrid* DBGrid2;
    QToolButton* B_Adiciona_Objeto_Empenho;
    QToolButton* B_Exclui_Objeto_Empenho;
    QToolButton* btnAssistente;

    // "Consumo" (unified).
    QRadioButton* RadioButton6; // Todas as Contas
    QRadioButton* RadioButton3; // Conta Contábil Única
    QRadioButton* RadioButton4; // Diversos
    ui::DBEdit* DBEdit10;
    QToolButton* SpeedButton4;
    ui::DBGrid* cxGrid1;
    QToolButton* SpeedButton5;      // Ad&iciona
    QToolButton* b_modificaconsumo; // M&odifica
    QToolButton* SpeedButton6;      // Excl&ui

    // Sub-lists.
    ui::SubLista* ListaFornecedor;
    ui::SubLista* ListaUsuario;
    ui::SubLista* ListaTransferencia;
    ui::SubLista* ListaConta; // DBGrid4 with b_AdicionaConta, b_ModificaConta, b_ExcluiConta

    db::Query* Q_Transferencia;
    db::DataSource* DS_Transferencia;
    db::Query* Q_Usuario;
    db::DataSource* DS_Usuario;
    db::Query* Q_Fornecedor;
    db::DataSource* DS_Fornecedor;
    db::Query* Q_Objeto_Empenho;
    db::DataSource* DS_Objeto_Empenho;
    db::Query* Q_GrupoObjetoEmpenho;
    db::DataSource* DS_GrupoObjetoEmpenho;
    db::Query* Q_GrupoConta;
    db::DataSource* DS_GrupoConta;

    // The empenho of the row the single-default rule checks.
    double vCodigoEmpenho = 0;

    TF_Grupo_Detalhe_Transferencia* F_Grupo_Detalhe_Transferencia = nullptr;
    TF_Grupo_Detalhe_Usuario* F_Grupo_Detalhe_Usuario = nullptr;
    TF_Grupo_Detalhe_Objeto_Empenho* F_Grupo_Detalhe_Objeto_Empenho = nullptr;
    TF_Grupo_Detalhe_Conta* F_Grupo_Detalhe_Conta = nullptr;

    EstadoGrupo& Estado;

    void FormCreate() override;
    void FormShow() override;

    // Suppliers: chosen in a lookup and written at once.
    void AdicionaFornecedorClick();
    void ExcluiFornecedorClick();
    // Transfers: the group row is posted (not written) first.
    void preparaGrupoParaTransferencia();
    void AdicionaTransferenciaClick();
    void ModificaTransferenciaClick();
    void ExcluiTransferenciaClick();
    // Users: a new group is saved first.
    void AdicionaUsuarioClick();

    // The rules of the child queries.
    void Q_TransferenciaAfterInsert(db::Query& q);
    void Q_TransferenciaBeforePost(db::Query& q);
    // Refuses a carrier whose entity is inactive.
    void verificaTransportadora(db::Query& q);
    void Q_UsuarioAfterInsert(db::Query& q);
    void Q_UsuarioBeforePost(db::Query& q);

    // Consumption (U_Grupo_Detalhe_Consumo.cpp).
    void B_Adiciona_Objeto_EmpenhoClick();
    void B_Exclui_Objeto_EmpenhoClick();
    void btnAssistenteClick();
    void SpeedButton5Click();
    void b_modificaconsumoClick();
    void SpeedButton6Click();
    void Q_Objeto_EmpenhoAfterInsert(db::Query& q);
    void Q_GrupoObjetoEmpenhoAfterInsert(db::Query& q);
    void Q_GrupoObjetoEmpenhoBeforePost(db::Query& q);
    void Q_GrupoObjetoEmpenhoAfterPost(db::Query& q);
    // The consumption mode each tab shows, from the group row.
    void selecaoInicialConsumo();
    void reabreObjetoEmpenho();

    // Accounts per company (U_Grupo_Detalhe_Contas.cpp).
    void Q_GrupoContaAfterOpen(db::Query& q);
    void Q_GrupoContaAfterInsert(db::Query& q);
    void Q_GrupoContaBeforePost(db::Query& q);

protected:
    bool FormClose() override;

private:
    TF_Grupo& lista_;
    db::Database& database_;
    db::UpdateSql ups_Transferecia_;
    db::UpdateSql upd_Usuario_;
    db::UpdateSql upd_Fornecedor_;
    db::UpdateSql upd_Objeto_Empenho_;
    db::UpdateSql upd_GrupoObjetoEmpenho_;
    db::UpdateSql upd_GrupoConta_;
    ui::SeletorRadio* modoEmpenho_ = nullptr;
    ui::SeletorRadio* modoUnificado_ = nullptr;
    ui::GradeEditavel* gradeUnificada_ = nullptr;
    bool verificandoPadrao_ = false;

    void montaCabecalho(db::DataSource* fonte);
    void montaContabilidade(db::DataSource* fonte);
    void montaFornecedores();
    void montaUsuarios();
    void montaTransferencias();
    void montaConsultasConsumo();
    void montaConsultaContas();
    void montaContas();
    void montaConsumo(db::DataSource* fonte);
    void montaConsumoUnificado(db::DataSource* fonte);
    bool modoEmpenhoEscolhido(int modo);
    bool modoUnificadoEscolhido(int modo, int anterior);
    void aplicaModoEmpenho(int modo);
    void aplicaModoUnificado(int modo);
    bool temObjetosEmpenho();
    void validaContaUnificada(db::Query& q);
    void regraPadraoUnico(db::Query& q);
    void gravaGrupoAntesDoConsumo();
    void montaConsultas();
    void ligaPesquisas();
    void abreSubConsultas();
    void aplicaVisibilidade();
    void ToleranciaExit();
    // The group webhook, inside the save's transaction.
    void enviaWebhook(bool exclusao);
    void abreComGrupo(db::Query& q);
};

} // namespace korva::registries
