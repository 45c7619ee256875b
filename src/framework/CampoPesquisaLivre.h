#pragma once

#include "CampoPesquisa.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace korva::db {
class Database;
}

namespace korva::ui {

// A code typed in a parameter dialog, bound to no dataset: a number edit, its
// search button and the label that shows the description. F3 in the edit
// clicks the button; a chosen code is written into the edit and checked;
// leaving the edit (or Enter in it) checks it too. A code that is not found
// shows the message, clears the label (and the code unless told otherwise),
// puts the focus back and aborts silently. Empty or 0: the label is cleared.
//
//     new CampoPesquisaLivre(*db, edtMotivo, btnMotivo, txtMotivo,
//         {.dialogo = DialogoPesquisa::Global5, .montaSql = ..., .resultField = 1},
//         ValidacaoPesquisa{.tabela = ..., .campo = "DESCRICAO", .campoChave = ...,
//                           .mensagem = "...", .icone = Icone::Aviso});
//
// Owned by the edit. `campoDescricao`, `colunas` and `verificacao` of the
// check are not used here: the description goes to the label.
class CampoPesquisaLivre : public QObject {
    Q_OBJECT
public:
    CampoPesquisaLivre(db::Database& database, QLineEdit* edit, QAbstractButton* botao,
                       QLabel* descricao, BuscaPesquisa busca,
                       std::optional<ValidacaoPesquisa> validacao = std::nullopt);

    BuscaPesquisa busca;
    std::optional<ValidacaoPesquisa> validacao;
    bool f3SoComBotaoHabilitado = false;

    // The typed code as a number; null when the edit is empty.
    QVariant codigo() const;
    // Empties the edit and the label (what a dialog does when shown).
    void limpa();

    void botaoClick();
    // The check; throws SilentAbort when the code is refused.
    void valida();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    db::Database& database_;
    QPointer<QLineEdit> edit_;
    QPointer<QAbstractButton> botao_;
    QPointer<QLabel> descricao_;
    bool validando_ = false;
};

} // namespace korva::ui
