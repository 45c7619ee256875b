/*
 * Dialog that asks for a blocking reason of one kind. The code is typed in edtMotivo or searched
 * through btnMotivo, and its description shows in txtMotivo. The constructor builds that row and
 * gives the three controls to a CampoPesquisaLivre, which lists and validates only active reasons
 * whose TIPO is the dialog's kind. Each show the application asks for clears the field, and OK
 * refuses a zero code before it validates and accepts.
 */
#include "U_Motivo_Bloqueio.h"

#include "db/Errors.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/CampoPesquisaLivre.h"
#include "framework/Mensagens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::material {

using namespace korva::ui;

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(db::Database& database, const QString& tipo, QWidget* parent)
    : TFilter(parent), tipoMotivo(tipo) {
    setObjectName(QStringLiteral("F_Motivo_Bloqueio"));
    setWindowTitle(QStringLiteral("Informe o motivo..."));
    edtMotivo = new QLineEdit(Corpo);
    edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
    edtMotivo->setMaximumWidth(90);
    btnMotivo = criaBotaoPesquisa(Corpo, "btnMotivo");
    txtMotivo = new QLabel(Corpo);
    txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
    txtMotivo->setMinimumWidth(260);

    auto* linha = new QHBoxLayout;
    linha->addWidget(edtMotivo);
    linha->addWidget(btnMotivo);
    linha->addWidget(txtMotivo, 1);
    CorpoLayout->addWidget(new QLabel(QStringLiteral("Motivo"), Corpo));
    CorpoLayout->addLayout(linha);

    // The kind is quoted once and used in both the search SQL and the validation condition, so a
    // typed code and a searched one are held to the same active reasons of that kind.
    const QString tipoLiteral = db::quoteLiteral(tipoMotivo);
    campo_ = new CampoPesquisaLivre(
        database, edtMotivo, btnMotivo, txtMotivo,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global5,
                      .sql = QStringLiteral("SELECT MBM.ID_MOTIVO_BLOQUEIO_MATERIAL \"Código\", "
                                            "MBM.DESCRICAO \"Descrição\"\n"
                                            "  FROM KORVA_MAT.MOTIVO_BLOQUEIO_MATERIAL MBM\n"
                                            " WHERE MBM.ATIVO = 1\n"
                                            "   AND MBM.TIPO = %1")
                                 .arg(tipoLiteral),
                      .resultField = 1,
                      .style = pgWordSearch},
        ValidacaoPesquisa{
            .tabela = QStringLiteral("KORVA_MAT.MOTIVO_BLOQUEIO_MATERIAL"),
            .campo = QStringLiteral("DESCRICAO"),
            .campoChave = QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL"),
            .condicao = QStringLiteral("ATIVO = 1 AND TIPO = ") + tipoLiteral,
            .mensagem = QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!"),
            .icone = Icone::Aviso,
            .titulo = QStringLiteral("Aviso")});
    criaMenuOkCancela();
}

void TF_Motivo_Bloqueio::showEvent(QShowEvent* e) {
    TFilter::showEvent(e);
    // Only a show the application asks for clears the field. A dialog opened again therefore
    // starts empty, while one the window system restores keeps what was typed.
    if (!e->spontaneous()) campo_->limpa();
}

double TF_Motivo_Bloqueio::motivo() const {
    // A code that is empty or not a number converts to 0, which B_OKClick treats as no reason.
    return campo_->codigo().toDouble();
}

void TF_Motivo_Bloqueio::B_OKClick() {
    // Throwing SilentAbort leaves before accept(), so the dialog stays open after the warning.
    if (motivo() == 0) {
        mostraMensagem(
            QStringLiteral("Atenção! É obrigatório informar o motivo. Por favor verifique!"),
            QStringLiteral("Aviso"), Icone::Aviso);
        throw db::SilentAbort();
    }
    // A nonzero code is still checked against the table; accept() runs only if valida() returns
    // normally.
    campo_->valida();
    accept();
}

} // namespace korva::material
