#pragma once

#include "framework/C_Filter.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::db {
class DataSource;
class Database;
class Query;
} // namespace korva::db

namespace korva::ui {
class CaixaTodos;
class DBGrid;
class SeletorRadio;
} // namespace korva::ui

namespace korva::registries {

// One user's rights on many groups at once: the groups are marked in a list
// and "&Confirmar" grants the chosen rights on each marked group, one call
// each, each call standing by itself. Granting is the administrators' work.
class TF_GrupoAdicionaPermissao : public ui::TFilter {
    Q_OBJECT
public:
    explicit TF_GrupoAdicionaPermissao(db::Database& database, QWidget* owner = nullptr);
    ~TF_GrupoAdicionaPermissao() override;

    static const QString SemPapel;

    QLineEdit* Edit_Usuario;
    QToolButton* b_usuario;
    QCheckBox* CBoxTodos;
    QCheckBox* CBoxAutReq;
    QCheckBox* CBoxRequisitar;
    QCheckBox* CBoxPermiteCompraDireta;
    QCheckBox* CBoxConfCom;
    QCheckBox* CBoxManut;
    QCheckBox* CBoxSolicitaCompra;
    QRadioButton* RDAtivos;
    QRadioButton* RDInativos;
    QRadioButton* RDTodosAtivos;
    QRadioButton* RDMateriais;
    QRadioButton* RDProdutos;
    QRadioButton* RDTodosMatProd;
    ui::DBGrid* CXG_Familias;
    db::Query* Q_FamiliaGrupo;
    db::DataSource* DS_FamiliaGrupo;
    QToolButton* B_SelecionaTodos;
    QToolButton* B_DesmarcarTodos;
    QToolButton* B_InverterSelecao;

    void FormCreate();
    void B_OKClick() override;
    void B_CancelaClick() override;
    void B_SelecionaTodosClick();
    void B_DesmarcarTodosClick();
    void B_InverterSelecaoClick();
    void b_usuarioClick();
    void Edit_UsuarioExit();

    // Reads the group list for the typed user (marked where the user has a
    // row); `usuario` and `selecionado` replace them for the selection buttons.
    void carrega();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    db::Database& database_;
    ui::SeletorRadio* situacao_;
    ui::SeletorRadio* relacionados_;
    ui::CaixaTodos* todos_;
    bool mostrado_ = false;

    void carregaCom(const QString& usuario, int selecionado);
    void direitosPadrao();
    void concede();
    void montaUsuario(QWidget* pai);
    void montaDireitos(QWidget* pai);
    void montaFiltros(QWidget* pai);
    void montaGrade(QWidget* pai);
};

} // namespace korva::registries
