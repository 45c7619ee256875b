/*
 * Builds the dialog that edits one row of the group's DS_Usuario source: a user name typed in
 * upper case or picked from ALL_USERS, and six rights stored as "1" or "0". FormShow locks the
 * user field and its button when the row is not being inserted.
 */
#include "U_Grupo_Detalhe_Usuario.h"

#include "U_Grupo_Detalhe.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/DBListas.h"
#include "framework/Janela.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

TF_Grupo_Detalhe_Usuario::TF_Grupo_Detalhe_Usuario(TF_Grupo_Detalhe& grupo)
    : TF_DetailGrid2(&grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Usuario"));
    setWindowTitle(QStringLiteral("Detalhe Grupo Usuário"));
    db::DataSource* fonte = grupo.DS_Usuario;
    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("USUARIO"));
    DBEdit1->setMaiusculas(true);
    b_Usuario = criaBotaoPesquisa(Corpo, "b_Usuario");
    // resultField 2 returns USERNAME, the value stored in USUARIO, while user_id is shown as the
    // first column.
    auto* pesquisa = new CampoPesquisa(
        DBEdit1, b_Usuario,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral("SELECT /*PRG # 1672*/ user_id \"Código\", USERNAME "
                                            "\"Usuário\" FROM ALL_USERS"),
                      .resultField = 2,
                      .defaultField = 1});
    // f3SoComBotaoHabilitado is set, so F3 is tied to the button's enabled state, which FormShow
    // turns off for an existing row.
    pesquisa->f3SoComBotaoHabilitado = true;

    auto* opcoes = new QGroupBox(QStringLiteral("Opções:"), Corpo);
    // Each check box writes "1" when checked and "0" when not, into its own column of the row.
    auto marca = [&](const char* nome, const char* campo, const char* texto) {
        auto* c = criaControle<DBCheckBox>(opcoes, nome, fonte, QString::fromLatin1(campo));
        c->setText(QString::fromUtf8(texto));
        c->setValores(QStringLiteral("1"), QStringLiteral("0"));
        return c;
    };
    DBCheckBox1 = marca("DBCheckBox1", "AUTORIZA_REQUISICAO", "Autoriza Requisição");
    DBCheckBox2 = marca("DBCheckBox2", "REQUISITAR", "Requisitar");
    DBCheckBox3 = marca("DBCheckBox3", "PERMITE_COMPRA_DIRETA", "Permite Compra Direta");
    DBCheckBox4 = marca("DBCheckBox4", "SOLICITA_COMPRA", "Solicita Compra");
    DBCheckBox5 = marca("DBCheckBox5", "CONFIRMA_COMPRA", "Autoriza Solicitação");
    DBCheckBox6 = marca("DBCheckBox6", "MANUTENCAO", "Manutenção");
    auto* l = new QVBoxLayout(opcoes);
    for (DBCheckBox* c :
         {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5, DBCheckBox6})
        l->addWidget(c);

    auto* linha = new QWidget(Corpo);
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(DBEdit1);
    ll->addWidget(b_Usuario);
    auto* form = new QFormLayout(Corpo);
    form->addRow(QStringLiteral("Usuário"), linha);
    form->addRow(opcoes);
    resize(420, 320);
}

// The user of an existing row is its key: it cannot change.
void TF_Grupo_Detalhe_Usuario::FormShow() {
    // The field is editable only when a MainTable exists and is in Insert state; with no
    // MainTable, the field and the button stay locked.
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    DBEdit1->setReadOnly(!novo);
    aplicaCorEdicao(DBEdit1, novo);
    b_Usuario->setEnabled(novo);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

} // namespace korva::registries
