/*
 * Builds the wizard that turns two comma-separated code lists, cost objects and empenhos, into the
 * group's consumption rows. Each code field has a lookup button that opens the picker dialog and
 * writes the picker's joined codes back into the field. "Gerar" parses both lists, stores them
 * through LimpaClausulaIn/GravaClausulaIn under index 0 (cost objects) and 1 (empenhos), then runs
 * the server routine with the family and group codes returned by the `grupo_` callback. `aoGerar_`
 * runs and the dialog is accepted only after the routine returns without throwing.
 */
#include "U_Grupo_Detalhe_Assistente.h"

#include "U_Grupo_Detalhe_Assistente_Consulta.h"
#include "db/Consulta.h"
#include "db/Errors.h"
#include "framework/CampoPesquisa.h"
#include "framework/MensagensVariantes.h"
#include "module/U_Funcoes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korva::registries {

using namespace korva::ui;
using namespace korva::module;

// Blank text gives an empty list, not an error; otherwise each piece is trimmed and parsed, so "
// 3, 7" gives {3, 7}, while "3,,7" throws on the empty middle piece because toInt fails on it.
QList<int> codigosDaLista(const QString& texto) {
    QList<int> codigos;
    if (texto.trimmed().isEmpty()) return codigos;
    for (const QString& pedaco : texto.split(u',')) {
        bool ok = false;
        const int codigo = pedaco.trimmed().toInt(&ok);
        if (!ok) throw db::Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(pedaco));
        codigos << codigo;
    }
    return codigos;
}

TF_Grupo_Detalhe_Assistente::TF_Grupo_Detalhe_Assistente(
    db::Database& database, std::function<std::pair<QVariant, QVariant>()> grupo,
    std::function<void()> aoGerar, QWidget* owner)
    : TFilter(owner), database_(database), grupo_(std::move(grupo)), aoGerar_(std::move(aoGerar)) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Assistente"));
    setWindowTitle(QStringLiteral("Assistente"));
    B_OK->setText(QStringLiteral("&Gerar"));
    B_Cancela->hide();
    Label1 = new QLabel(
        QStringLiteral("Este programa permite gerar os registros combinando cada objeto de custo "
                       "informado com os empenhos. \nInforme mais de um código utilizando vírgula "
                       "como separador."),
        Corpo);
    Label1->setWordWrap(true);
    // Builds one form row: the edit takes all spare width and the lookup button sits on its right;
    // the new widgets are handed back through the reference parameters.
    auto linha = [this](const char* nomeEdit, QLineEdit*& edit, const char* nomeBotao,
                        QToolButton*& botao) {
        auto* w = new QWidget(Corpo);
        edit = new QLineEdit(w);
        edit->setObjectName(QString::fromLatin1(nomeEdit));
        botao = criaBotaoPesquisa(w, nomeBotao);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(edit, 1);
        l->addWidget(botao);
        return w;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empenhos"),
                 linha("edtEmpenho", edtEmpenho, "b_Empenho", b_Empenho));
    form->addRow(QStringLiteral("Objetos de Custos"),
                 linha("edtObjetoCusto", edtObjetoCusto, "b_ObjetoCusto", b_ObjetoCusto));
    CorpoLayout->addWidget(Label1);
    CorpoLayout->addLayout(form);
    aoClicar(b_Empenho, [this] { b_EmpenhoClick(); });
    aoClicar(b_ObjetoCusto, [this] { b_ObjetoCustoClick(); });
    resize(480, 200);
}

void TF_Grupo_Detalhe_Assistente::escolhe(int estado, QLineEdit* edit) {
    // The int goes back to TOperState, so opEmpenho (0) and opObjetoCusto (1) choose what the
    // picker lists.
    TF_Grupo_Detalhe_Assistente_Consulta consulta(database_, static_cast<TOperState>(estado), this);
    consulta.executa();
    // The edit's whole text is replaced by Seq_Consulta, which the picker fills only in its OK
    // handler.
    edit->setText(consulta.Seq_Consulta);
}

void TF_Grupo_Detalhe_Assistente::b_EmpenhoClick() {
    escolhe(opEmpenho, edtEmpenho);
}

void TF_Grupo_Detalhe_Assistente::b_ObjetoCustoClick() {
    escolhe(opObjetoCusto, edtObjetoCusto);
}

// Both lists are read whole before anything is written; the routine's
// failure is shown as it is and the wizard stays open.
void TF_Grupo_Detalhe_Assistente::B_OKClick() {
    // Cost objects are parsed first, so when both lists hold a bad piece, the error names the one
    // in the cost-object list.
    const QList<int> objetos = codigosDaLista(edtObjetoCusto->text());
    const QList<int> empenhos = codigosDaLista(edtEmpenho->text());
    // Both lists are emptied before writing, so codes from an earlier run are not mixed into this
    // one.
    LimpaClausulaIn(database_, 0);
    LimpaClausulaIn(database_, 1);
    for (int c : objetos)
        GravaClausulaIn(database_, 0, c);
    for (int c : empenhos)
        GravaClausulaIn(database_, 1, c);
    // The pair's order is family first, then group, as the caller's callback builds it; the
    // routine binds them by name.
    const auto [familia, grupo] = grupo_();
    db::Consulta bloco(database_,
                       {QStringLiteral("SELECT /*PRG # 1672*/"),
                        QStringLiteral("   korva_mat.pkg_grupo_gera_grupo_empenho(:p_grupo, "
                                       ":p_familia)")});
    bloco.bind(QStringLiteral("p_grupo"), grupo);
    bloco.bind(QStringLiteral("p_familia"), familia);
    bloco->open();
    informacao(QStringLiteral("Processo Gerado."));
    // The callback is optional: an empty function is skipped and the dialog still closes.
    if (aoGerar_) aoGerar_();
    accept();
}

} // namespace korva::registries
