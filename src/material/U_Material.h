#pragma once

#include "db/Params.h"
#include "framework/C_EntryGrid2.h"

#include <QPointer>

class QComboBox;
class QFocusEvent;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace korva::db {
class DataSource;
class Database;
class Query;
class UpdateSql;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
class SeletorRadio;
} // namespace korva::ui

namespace korva::material {

class TF_Material_Detalhe;

// What the item's windows share while one item is edited: the list's rules set
// it, the record window's commit hook and the product window read it. It lives
// in the main window, so two main windows open at once never mix their items.
struct EstadoItem {
    QString Tipo_Operacao = QStringLiteral("N"); // "I" new, "U" changed, "N" closed
    QString EnviaWebHooks = QStringLiteral("N"); // "S": the next save is announced
    bool ValidarTabelasFilhasProduto = false;
};

// The module's main window: the registry of materials, products and services
// the user may maintain, active or blocked. The item row is edited by the
// record window but lives in Q_Material, so the item's rules are this
// window's query events (U_Material_Regras.cpp).
class TF_Material : public ui::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Material(db::Database& database, QWidget* owner = nullptr);
    ~TF_Material() override;

    // Components.
    QToolButton* b_bloquear;
    QToolButton* SpeedButton1;
    QAction* MudarFoco1;
    QAction* Bloquear1;
    QAction* Copiar1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QGroupBox* GroupBox2;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QGroupBox* rgAtivosBloqueados;
    ui::DBGrid* DBGrid1;
    db::Query* Q_Material;
    db::DataSource* DS_Material;
    db::Query* TB_Unidade_Medida;
    db::DataSource* DS_Unidade_Medida;
    db::Query* Q_Bloquear;
    db::Query* Q_VerificaEstoqueAlmoxarifado;
    std::unique_ptr<db::UpdateSql> Upd_Material;

    // State.
    bool vAtivaCadProdutoSuprimento = true;
    QString v_RamoAtividade;
    bool existeAlmoxarifadoEstoque = false;
    EstadoItem Estado;
    TF_Material_Detalhe* F_Material_Detalhe = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void b_bloquearClick();
    void SpeedButton1Click();
    void B_PesquisaClick();

    void MudaQueries();
    // The checked kind: "M", "P", "S", or empty when none is.
    QString tipoMarcado() const;
    // The selected situation's value: "D" (active) or "B" (blocked).
    QString situacaoSelecionada() const;
    // Checks a kind as the user would (column, list, search fields).
    void escolheTipo(const QString& tipo);

    // The item rules on Q_Material.
    void Q_MaterialAfterOpen(db::Query& q);
    void Q_MaterialAfterInsert(db::Query& q);
    void Q_MaterialBeforePost(db::Query& q);
    void Q_MaterialAfterPost(db::Query& q);
    void Q_MaterialBeforeDelete(db::Query& q);
    void Q_MaterialAfterScroll(db::Query& q);

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    db::Database& database_;
    ui::SeletorRadio* seletorTipo_ = nullptr;
    ui::SeletorRadio* seletorSituacao_ = nullptr;

    void montaTipos();
    void montaPesquisa();
    void montaGrade();
    void montaConsultas();
    void ligaRegras();
    void trocaTipo(int indice);
    void rgAtivosBloqueadosClick();
    void atualizaBotaoBloqueio();
    void avisaWorkflowDesbloqueio(const QString& tipoItem, const QString& tipoMotivo);
    bool itemBloqueado() const;
    bool saidaDentroDaJanela(const QFocusEvent* e) const;

    // Rules of the save, in the order they run.
    void validaLayout(db::Query& q);
    void resolveClassificacoesPisCofins(db::Query& q);
    void validaGrupoAtivo(db::Query& q);
    void resolveTipoDevolucao(db::Query& q);
    void resolveClassificacaoFiscal(db::Query& q);
    void resolveGrupoIcms(db::Query& q);
    void validaAlmoxarifadoPadrao(db::Query& q);
    void validaCodigoAnp(db::Query& q);
    void validaPesos(db::Query& q);
    void validaEfdENcm(db::Query& q);
    void marcaWebhook(db::Query& q);
    void avisaFamiliaEstoqueNegativo(db::Query& q);
    void validaVigenciaClassificacao(db::Query& q);
    void validaTipoEfdInformado(db::Query& q);
    void propagaNomeAosProdutos(db::Query& q);
    void propagaCodigoBarraAosProdutos(db::Query& q);
    void criaEstoqueDoAlmoxarifado(db::Query& q);
};

// Search-field caption and item kind to the list's column.
QString NomeCampo(const QString& campo, const QString& tipoMaterial);
// The search fields of each kind, in the order the list offers them.
QStringList CamposPesquisa(const QString& tipoMaterial);

} // namespace korva::material
