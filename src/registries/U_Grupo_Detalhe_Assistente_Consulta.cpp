/*
 * Builds a multi-select picker that lists either empenhos or cost objects by code and description,
 * according to OperState. The query is set and opened on the first show only, inside guard. OK
 * collects the "Código" values of the selected rows, joins them with commas into Seq_Consulta and
 * accepts; a "Select all" button marks every row first.
 */
#include "U_Grupo_Detalhe_Assistente_Consulta.h"

#include "db/Query.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

TF_Grupo_Detalhe_Assistente_Consulta::TF_Grupo_Detalhe_Assistente_Consulta(db::Database& database,
                                                                           TOperState estado,
                                                                           QWidget* owner)
    : TFilter(owner), OperState(estado) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Assistente_Consulta"));
    setWindowTitle(QStringLiteral("Consulta CFOPs"));
    B_OK->setText(QStringLiteral("&Ok"));
    Q_Consulta = new db::Query(&database, this);
    Q_Consulta->setObjectName(QStringLiteral("Q_Consulta"));
    Q_Consulta->pageSize = 0;
    auto* fonte = new db::DataSource(Q_Consulta, this);
    DBGrid1 = new DBGrid(Corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(fonte);
    DBGrid1->setReadOnly(true);
    // Several rows can be chosen, which is why the result is a list of codes and not a single
    // value.
    DBGrid1->setSelecaoMultipla(true);
    B_SelecionaTudo = new QToolButton(Corpo);
    B_SelecionaTudo->setObjectName(QStringLiteral("B_SelecionaTudo"));
    B_SelecionaTudo->setText(QStringLiteral("Selecionar &Tudo"));
    aoClicar(B_SelecionaTudo, [this] { DBGrid1->selecionaTudo(); });
    CorpoLayout->addWidget(DBGrid1, 1);
    CorpoLayout->addWidget(B_SelecionaTudo, 0, Qt::AlignLeft);
    resize(460, 420);
}

void TF_Grupo_Detalhe_Assistente_Consulta::showEvent(QShowEvent* e) {
    TFilter::showEvent(e);
    // aberta_ makes the load happen once; later shows keep the loaded rows and do not run the
    // query again.
    if (aberta_) return;
    aberta_ = true;
    guard([this] {
        Q_Consulta->close();
        // Any state other than opEmpenho lists cost objects; both statements alias their key
        // column as "Código", which is the name B_OKClick reads.
        Q_Consulta->setSql(
            OperState == opEmpenho
                ? QStringLiteral("SELECT CODIGO_EMPENHO \"Código\", DESCRICAO \"Descrição\" "
                                 "FROM KORVA_GER.EMPENHO ORDER BY CODIGO_EMPENHO")
                : QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO "
                                 "\"Descrição\" FROM KORVA_GER.OBJETO_CUSTO "
                                 "ORDER BY CODIGO_OBJETO_CUSTO"));
        Q_Consulta->open();
    });
}

void TF_Grupo_Detalhe_Assistente_Consulta::B_OKClick() {
    QStringList codigos;
    // With nothing selected the loop adds nothing and Seq_Consulta ends up empty.
    for (const QVariant& v : DBGrid1->valoresSelecionados(QStringLiteral("Código")))
        codigos << v.toString();
    Seq_Consulta = codigos.join(u',');
    accept();
}

} // namespace korva::registries
