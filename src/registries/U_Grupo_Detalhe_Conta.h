#pragma once

#include "db/Query.h"
#include "framework/C_DetailGrid2.h"

#include <QList>

class QToolButton;

namespace korva::db {
class DataSource;
}

namespace korva::ui {
class DBEdit;
}

namespace korva::registries {

class TF_Grupo_Detalhe;

// The accounts of the group for one company. Its own save writes the row;
// the checks are the group window's (Q_GrupoConta).
class TF_Grupo_Detalhe_Conta : public ui::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Detalhe_Conta(TF_Grupo_Detalhe& grupo);

    ui::DBEdit* DBEdit1; // company
    QToolButton* b_Empresa;
    ui::DBEdit* DBEditObjetoCusto;
    QToolButton* b_ObjetoCusto;
    // Number and history-code edits of each slot, in the save's order.
    QList<ui::DBEdit*> Numeros;
    QList<ui::DBEdit*> Historicos;

    // The one-row panels of stock accounts per goods-receipt category and of
    // sales accounts per order category; each row is written at once.
    struct PainelCategoria {
        db::Query* Query = nullptr;
        db::DataSource* Fonte = nullptr;
        ui::DBEdit* Categoria = nullptr;
        ui::DBEdit* Conta = nullptr;
        QToolButton* B_Insere = nullptr;
        QToolButton* B_Exclui = nullptr;
        QWidget* Caixa = nullptr; // the panel's box
        bool entrada = true;      // goods-receipt categories; else order categories
        db::UpdateSql upd;
    };
    PainelCategoria EstoqueCategoria; // Q_EstoqueCategoria
    PainelCategoria Venda;            // Q_Venda

    void FormShow() override;
    void Grava() override;
    void B_NovoClick() override;
    void DBEdit1Exit();
    // Leaving an account number: its description, and a warning (the value
    // stays) for an account that takes no postings.
    void ContaExit(int slot);

    // Entering a panel from another control of the dialog (`doLadoDeFora`)
    // or one of its fields.
    void EntraPainel(PainelCategoria& p, bool doLadoDeFora);
    void InsereCategoria(PainelCategoria& p);
    void ExcluiCategoria(PainelCategoria& p);
    void CategoriaExit(PainelCategoria& p);
    // Leaving a panel's account: as the adjustment slot, for the panel's row.
    void ContaCategoriaExit(PainelCategoria& p);
    void CategoriaBeforePost(PainelCategoria& p, db::Query& q);
    void CategoriaAfterPost(PainelCategoria& p, db::Query& q);

protected:
    bool FormClose() override;

private:
    TF_Grupo_Detalhe& grupo_;
    bool entrandoNoPainel_ = false;

    void montaPainel(PainelCategoria& p, QWidget* pai, const QString& titulo);
    void abrePaineis();
    void focoMudou(QWidget* antes, QWidget* agora);
    // What the dialog's buttons do first: the order row written, the entry
    // row posted.
    void encerraPaineis();
};

} // namespace korva::registries
