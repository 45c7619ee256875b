/*
 * Binds a free numeric code edit to a search dialog and a lookup of its description, with no
 * dataset behind it. The constructor limits typing to at most 18 digits and filters the edit's
 * events. F3 and the button go through botaoClick, which opens the search, writes the chosen code
 * and then calls valida. Enter and focus loss call valida directly. valida either fills the label
 * or shows the configured message and throws SilentAbort. Every entry point runs inside guard, and
 * validando_ stops the focus-out check from running while the message box is open.
 */
#include "CampoPesquisaLivre.h"

#include "Guard.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <utility>

namespace korva::ui {

// The QObject parent is the edit, so this object is deleted with it. The widgets are held in
// QPointers, and each method checks them for null before use.
CampoPesquisaLivre::CampoPesquisaLivre(db::Database& database, QLineEdit* edit,
                                       QAbstractButton* botao, QLabel* descricao,
                                       BuscaPesquisa buscaPesquisa,
                                       std::optional<ValidacaoPesquisa> validacaoPesquisa)
    : QObject(edit), busca(std::move(buscaPesquisa)), validacao(std::move(validacaoPesquisa)),
      database_(database), edit_(edit), botao_(botao), descricao_(descricao) {
    // Whole codes only.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), edit));
    // The filter sees F3, Enter and focus-out before the edit itself handles them.
    edit->installEventFilter(this);
    if (botao) {
        connect(botao, &QAbstractButton::clicked, this,
                [this] { guard([this] { botaoClick(); }); });
    }
}

QVariant CampoPesquisaLivre::codigo() const {
    const QString texto = edit_ ? edit_->text().trimmed() : QString();
    if (texto.isEmpty()) return {};
    // The validator allows at most 18 digits, so the number always fits a qlonglong:
    // 999999999999999999 is below its maximum of about 9.22e18.
    return QVariant(texto.toLongLong());
}

void CampoPesquisaLivre::limpa() {
    if (edit_) edit_->clear();
    if (descricao_) descricao_->clear();
}

void CampoPesquisaLivre::botaoClick() {
    if (!edit_) return;
    edit_->setFocus();
    const QVariant resultado = abrePesquisa(busca);
    // A null result counts as a cancelled search. It leaves the edit as it was unless cancelaLimpa
    // is set.
    if (resultado.isNull()) {
        if (!busca.cancelaLimpa) return;
        limpa();
    } else {
        edit_->setText(resultado.toString());
    }
    valida();
}

void CampoPesquisaLivre::valida() {
    if (!validacao || !edit_) return;
    const ValidacaoPesquisa& v = *validacao;
    const QVariant valor = codigo();
    // Zero counts as no code: "000" reads as 0, so the label is cleared and no lookup runs.
    if (valor.isNull() || valor.toLongLong() == 0) {
        if (descricao_) descricao_->clear();
        return;
    }
    // When montaCondicao is set, it is called on every check and takes the place of the fixed
    // condicao.
    const QString condicao = v.montaCondicao ? v.montaCondicao() : v.condicao;
    const QVariant lido =
        db::RetornaValorCampo(database_, v.tabela, v.campo, v.campoChave, valor, condicao);
    // An empty description counts as not found, just as a null one does.
    if (lido.isNull() || lido.toString().isEmpty()) {
        if (descricao_) descricao_->clear();
        if (!v.mensagem.isEmpty()) {
            // The focus comes back before the message so that leaving the
            // edit again (on the box's close) does not check twice.
            const bool antes = std::exchange(validando_, true);
            edit_->setFocus();
            mostraMensagem(v.mensagem, v.titulo.isEmpty() ? QStringLiteral("Atenção") : v.titulo,
                           v.icone);
            validando_ = antes;
            if (v.limpaCodigo) edit_->clear();
            // The throw comes after the flag is restored and the code cleared. The caller's guard
            // then sees a refusal.
            throw db::SilentAbort();
        }
        return;
    }
    if (descricao_) descricao_->setText(lido.toString());
}

bool CampoPesquisaLivre::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo != edit_) return QObject::eventFilter(alvo, e);
    if (e->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->key() == Qt::Key_F3 && tecla->modifiers() == Qt::NoModifier) {
            // With f3SoComBotaoHabilitado false, F3 always searches. When it is true, a button
            // must exist and be enabled. Either way the key is consumed.
            if (!f3SoComBotaoHabilitado || (botao_ && botao_->isEnabled()))
                guard([this] { botaoClick(); });
            return true;
        }
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // A refused code keeps the key; one that passes lets the
            // dialog's own Enter rule run.
            return !guard([this] { valida(); });
        }
    } else if (e->type() == QEvent::FocusOut && !validando_) {
        // A refused code has already put the focus back in the edit inside valida.
        guard([this] { valida(); });
    }
    return QObject::eventFilter(alvo, e);
}

} // namespace korva::ui
