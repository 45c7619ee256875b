/*
 * Ties a code edit to the shared search dialogs and to a lookup check on leaving the edit. A
 * button click, or F3 handled ahead of the edit's previous key handler, opens the chosen dialog
 * through abrePesquisa, writes a non-null result into the edit's field and runs the edit's OnExit;
 * a null result goes to the cancel rule. Exit reads one or several description columns for the
 * code and writes them into the row, showing a message and then returning or aborting silently
 * when nothing is found. Every write goes through escreve. The remaining functions build the
 * buttons and lay a code row out.
 */
#include "CampoPesquisa.h"
#include "MensagensVariantes.h"

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal5.h"
#include "DBControls.h"
#include "Guard.h"
#include "Janela.h"
#include "db/Errors.h"
#include "db/Leituras.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace korva::ui {

namespace {

template <class Dialogo> Dialogo& disponivel(Dialogo* dialogo) {
    // A null shared dialog pointer becomes this error instead of a null dereference.
    if (!dialogo) throw db::Error(QStringLiteral("A janela de pesquisa não está disponível."));
    return *dialogo;
}

bool vazioOuZero(const QVariant& codigo) {
    // Null or blank is empty; otherwise only a number equal to 0 counts, e.g. "0" or "0.00" yes,
    // "A0" no.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) return true;
    bool numero = false;
    const double valor = codigo.toDouble(&numero);
    return numero && valor == 0;
}

// Writes a column of the record window's row, putting the row in edit only
// when the value really changes.
void escreve(db::Field& campo, const QVariant& valor) {
    // When mesmoValor reports the same value nothing is written and the row stays in Browse.
    if (mesmoValor(campo.value(), valor)) return;
    db::Query& q = campo.dataSet();
    // Only a browsing row is put in edit; one already in edit or insert is written directly.
    if (q.state() == db::DataSetState::Browse) q.edit();
    campo.setValue(valor);
}

} // namespace

CampoPesquisa::CampoPesquisa(DBEdit* edit, QAbstractButton* botao, BuscaPesquisa buscaPesquisa,
                             std::optional<ValidacaoPesquisa> validacaoPesquisa)
    : QObject(edit), busca(std::move(buscaPesquisa)), validacao(std::move(validacaoPesquisa)),
      edit_(edit), botao_(botao) {
    if (botao) {
        connect(botao, &QAbstractButton::clicked, this,
                [this] { guard([this] { botaoClick(); }); });
    }
    teclaAnterior_ = edit->OnKeyDown;
    // Every key other than F3 still reaches the previous handler, so earlier handlers keep
    // working.
    edit->OnKeyDown = [this](QKeyEvent* e) { teclaNoEdit(e); };
    // Without validation the edit's existing OnExit stays, and botaoClick still runs it.
    if (validacao) edit->OnExit = [this](QObject* sender) { Exit(sender); };
}

void CampoPesquisa::teclaNoEdit(QKeyEvent* e) {
    // Only unmodified F3 counts; Shift+F3 and the like go to the previous handler, and with semF3
    // so does F3.
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && !semF3) {
        e->accept();
        // The key is accepted even with the button disabled, so it is consumed without a search.
        if (f3SoComBotaoHabilitado && !(botao_ && botao_->isEnabled())) return;
        botaoClick();
        return;
    }
    if (teclaAnterior_) teclaAnterior_(e);
}

QVariant abrePesquisa(const BuscaPesquisa& busca) {
    // montaSql, when set, is called at each open and wins over sql.
    const QString sql = busca.montaSql ? busca.montaSql() : busca.sql;
    switch (busca.dialogo) {
    case DialogoPesquisa::Global: {
        TF_PesquisaGlobal& d = disponivel(F_PesquisaGlobal);
        d.Query->close();
        d.Query->sql().clear();
        d.Query->sql() << sql;
        d.ResultField = busca.resultField;
        // The parameter is found case-insensitively anywhere in the statement.
        d.WordSearch = sql.contains(QLatin1String(":wordsearch"), Qt::CaseInsensitive);
        return d.Open();
    }
    case DialogoPesquisa::Global2:
        return disponivel(F_PesquisaGlobal2)
            .Open(sql, busca.resultField, busca.defaultField, busca.defaultOperator, busca.style);
    case DialogoPesquisa::Global5:
        return disponivel(F_PesquisaGlobal5)
            .Open(sql, busca.resultField, busca.defaultField, busca.defaultOperator, busca.style,
                  busca.orderField);
    }
    // Reached only for values outside the enum; the null reads as a cancel.
    return {};
}

QVariant CampoPesquisa::abreDialogo() const {
    return abrePesquisa(busca);
}

void CampoPesquisa::botaoClick() {
    if (!edit_) return;
    edit_->setFocus();
    const QVariant resultado = abreDialogo();
    // Null means the dialog was cancelled.
    if (resultado.isNull()) {
        cancelado();
        return;
    }
    db::Field* codigo = edit_->field();
    if (!codigo) return;
    escreve(*codigo, resultado);
    // The sender is the button when there is one, else this object.
    if (const auto saida = edit_->OnExit) saida(botao_ ? static_cast<QObject*>(botao_) : this);
}

void CampoPesquisa::cancelado() {
    if (!busca.cancelaLimpa) return; // nothing changes, no exit rule
    db::Field* codigo = edit_->field();
    if (!codigo) return;
    escreve(*codigo, QVariant());
    for (const QString& nome : busca.limpaAoCancelar)
        escreve(codigo->dataSet().fieldByName(nome), QVariant());
    if (busca.saidaAoCancelar)
        if (const auto saida = edit_->OnExit) saida(botao_ ? static_cast<QObject*>(botao_) : this);
}

QList<db::Field*> CampoPesquisa::destinos(db::Query& q) const {
    QList<db::Field*> campos;
    const ValidacaoPesquisa& v = *validacao;
    // colunas set: camposDestino receives the values; otherwise the single description column, and
    // with neither nothing is written.
    if (!v.colunas.isEmpty()) {
        for (const QString& nome : v.camposDestino)
            campos << &q.fieldByName(nome);
    } else if (!v.campoDescricao.isEmpty()) {
        campos << &q.fieldByName(v.campoDescricao);
    }
    return campos;
}

void CampoPesquisa::Exit(QObject*) {
    if (!validacao || !edit_) return;
    db::Field* codigo = edit_->field();
    if (!codigo) return;
    const ValidacaoPesquisa& v = *validacao;
    const QVariant valor = codigo->value();
    db::Query& q = codigo->dataSet();
    const QList<db::Field*> saidas = destinos(q);
    if (v.ignoraZero && vazioOuZero(valor)) {
        // An empty or zero code skips the lookup, optionally clearing the description columns
        // first.
        if (v.limpaSeVazio)
            for (db::Field* f : saidas)
                escreve(*f, QVariant());
        return;
    }

    const QString condicao = v.montaCondicao ? v.montaCondicao() : v.condicao;
    QVariantList lidos;
    if (!v.colunas.isEmpty()) {
        const auto linha = db::RetornaValoresCampos(*q.database(), v.tabela, v.colunas,
                                                    v.campoChave, valor, condicao);
        if (linha) {
            for (const db::CampoLido& c : linha->campos())
                lidos << (c.texto.isEmpty() ? QVariant() : QVariant(c.texto));
        }
    } else {
        const QVariant lido =
            db::RetornaValorCampo(*q.database(), v.tabela, v.campo, v.campoChave, valor, condicao);
        if (!lido.isNull() && !lido.toString().isEmpty()) lidos << lido;
    }
    // With several columns any returned row counts as found, even with blank texts; with one
    // column a null or empty value counts as not found.
    const bool encontrado = !lidos.isEmpty();

    // Without a message a missing code is not refused: the loop below writes nulls.
    if (!encontrado && !v.mensagem.isEmpty()) {
        mostraMensagem(v.mensagem, v.titulo.isEmpty() ? tituloDoTipo(v.icone) : v.titulo, v.icone);
        for (db::Field* f : saidas)
            escreve(*f, QVariant());
        edit_->setFocus();
        // Branda stops here with descriptions cleared and the code kept.
        if (v.verificacao == Verificacao::Branda) return;
        if (v.limpaCodigo) escreve(*codigo, QVariant());
        throw db::SilentAbort();
    }
    for (qsizetype i = 0; i < saidas.size(); ++i)
        escreve(*saidas[i], i < lidos.size() ? lidos[i] : QVariant());
}

QToolButton* criaBotaoPesquisa(QWidget* pai, const char* nome) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setAutoRaise(true);
    return botao;
}

QToolButton* criaBotaoCadastro(QWidget* pai, const char* nome) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    // Stays disabled until ligaCadastro enables it and gives it its click.
    botao->setEnabled(false);
    return botao;
}

void ligaCadastro(QAbstractButton* botao, QWidget* edit, std::function<void()> abre) {
    botao->setEnabled(true);
    aoClicar(botao, [edit, abre = std::move(abre)] {
        // Focus goes to the edit only when it is enabled.
        if (edit && edit->isEnabled()) edit->setFocus();
        abre();
    });
}

QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QAbstractButton* botao, QWidget* descricao,
                     QAbstractButton* cadastro) {
    auto* linha = new QWidget(pai);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    // The code keeps at most 110 pixels, leaving the rest to the description.
    edit->setMaximumWidth(110);
    l->addWidget(edit);
    if (botao) l->addWidget(botao);
    if (descricao) {
        // The description takes the room left and is cut there: a long one
        // neither squeezes the code nor pushes the row's buttons out of sight.
        if (qobject_cast<QLabel*>(descricao))
            descricao->setSizePolicy(QSizePolicy::Ignored,
                                     descricao->sizePolicy().verticalPolicy());
        l->addWidget(descricao, 1);
    } else {
        // Without a description the stretch keeps the cadastre button at the right edge.
        l->addStretch(1);
    }
    if (cadastro) l->addWidget(cadastro);
    return linha;
}

QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QAbstractButton* botao, db::DataSource* fonte,
                     const QString& campoDescricao) {
    auto* descricao = new DBText(pai);
    descricao->setDataSource(fonte);
    descricao->setDataField(campoDescricao);
    return linhaCodigo(pai, edit, botao, descricao);
}

} // namespace korva::ui
