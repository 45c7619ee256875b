/*
 * Builds the window that lists accounting inconsistencies on top of TF_Single_Form5. The
 * constructor adds a print button to the toolbar, a query over the inconsistency table ordered by
 * date and species, a grid bound to that query through a data source, and a footer label.
 * FormCreate fills the company name and a one-day period for the report header. reabre reruns the
 * query and updates the count; within this file it is the only place that opens the query.
 * Printing walks the same query, so it prints whatever reabre last loaded.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "U_Funcoes.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "framework/DBGrid.h"

#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::module {

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    db::Database& database, QWidget* owner)
    : TF_Single_Form5(owner), database_(database) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    ui::separador(ToolBar1);
    B_Imprime = ui::criaBotao(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    ui::aoClicar(B_Imprime, [this] { B_ImprimeClick(); });

    Q_Inconsistencia = new db::Query(&database_, this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // The description is cut to 250 characters for the grid; the printed report uses the full
    // descricao_erro.
    Q_Inconsistencia->setSql(QStringLiteral(
        "select i.*,\nsubstr(i.descricao_erro, 1, 250) descricao\n"
        "from korva_fis.inconsistencia_contabilizacao i\norder by i.data,\ni.especie"));
    DS_Inconsistencia = new db::DataSource(Q_Inconsistencia, this);
    cxGrid1 = new ui::DBGrid(Corpo, QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(DS_Inconsistencia);
    const auto centro = Qt::AlignCenter;
    cxGrid1->defineColunas(
        {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 70, true, centro, {}},
         {QStringLiteral("DATA"), QStringLiteral("Data"), 80, true, centro, {}},
         {QStringLiteral("CHAVE"), QStringLiteral("Chave"), 80, true, centro, {}},
         {QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 90, true, centro, {}},
         {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 110, true, centro, {}},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400, true, centro, {}}});
    Rodape = new QLabel(Corpo);
    Rodape->setObjectName(QStringLiteral("Rodape"));
    auto* layout = new QVBoxLayout(Corpo);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(Rodape);
    resize(900, 450);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    const QVariant empresa = RetornaEmpresa(database_);
    // A session without a company passes 0, which prints as "<Todas>".
    sEmpresaContabil = RetornaNomeEmpresa(database_, empresa.isNull() ? 0 : empresa.toDouble());
    // The period is the server's current day to itself, formatted dd/MM/yyyy.
    const QString hoje =
        RetornaDataServidor(database_).date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

bool TF_ProcessarContabilizacaoInconsistencia::reabre() {
    // Closing and reopening reruns the statement, so rows recorded since the last open are
    // included.
    Q_Inconsistencia->close();
    Q_Inconsistencia->open();
    Rodape->setText(db::formatNumber(Q_Inconsistencia->recordCount(), QStringLiteral("Total:,0")));
    return !Q_Inconsistencia->isEmpty();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Prints on a high-resolution printer with default settings; no dialog is shown.
    QPrinter impressora(QPrinter::HighResolution);
    imprime(impressora);
}

// A4 report: title, company and period, one line per inconsistency with its
// full description wrapped below, and the footer on every page.
void TF_ProcessarContabilizacaoInconsistencia::imprime(QPrinter& impressora) {
    impressora.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&impressora);
    const QRect area = p.viewport();
    // The line pitch is the font height plus a third; a font height of 30 gives 40.
    const int linha = p.fontMetrics().height() + p.fontMetrics().height() / 3;
    // Column starts sit at 0, 10, 25, 37 and 52 percent of the width; a width of 4000 gives 0,
    // 400, 1000, 1480 and 2080. The "Descrição" caption is drawn a further sixth of the width to
    // the right.
    const int colunas[] = {0, area.width() * 10 / 100, area.width() * 25 / 100,
                           area.width() * 37 / 100, area.width() * 52 / 100};
    int pagina = 1;
    int y = 0;
    const QString emissao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Restarts at the top of the page and leaves y four and a half lines down: title, company and
    // period, then the captions.
    auto cabecalho = [&] {
        y = 0;
        p.drawText(QRect(0, y, area.width(), linha), Qt::AlignRight,
                   QStringLiteral("Relação Inconsistências Contabilização"));
        y += linha;
        p.drawText(0, y + linha, QStringLiteral("Empresa: ") + sEmpresaContabil);
        p.drawText(area.width() / 2, y + linha, QStringLiteral("Período: ") + sPeriodoContabil);
        y += 2 * linha;
        const char* titulos[] = {"Empresa", "Data", "Chave", "Espécie", "Documento"};
        for (int c = 0; c < 5; ++c)
            p.drawText(colunas[c], y + linha, QString::fromUtf8(titulos[c]));
        p.drawText(colunas[4] + area.width() / 6, y + linha, QStringLiteral("Descrição"));
        y += linha + linha / 2;
    };
    // Draws at the bottom of the page without moving y; the page number is right-aligned one line
    // above the footer text.
    auto rodape = [&] {
        const int base = area.height() - linha;
        p.drawText(0, base, QStringLiteral("Korva - Sistemas Corporativos - RB"));
        p.drawText(area.width() / 2, base, QStringLiteral("Emissão: ") + emissao);
        p.drawText(QRect(0, base - linha, area.width(), linha), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Pag.: ") + QString::number(pagina));
    };
    cabecalho();
    db::Query& q = *Q_Inconsistencia;
    // The loop moves the query's current row, so the grid ends positioned on the last record.
    for (q.first(); !q.eof(); q.next()) {
        const QString descricao = q.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString();
        // The description is measured wrapped to the full width inside a box tall enough for any
        // text, giving the height it will need.
        const QRect caixa =
            p.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, descricao);
        // Breaks the page when the row line plus its description would reach the bottom three
        // lines kept for the footer. With a page height of 6000 and a pitch of 40, the limit is
        // 5880.
        if (y + linha + caixa.height() > area.height() - 3 * linha) {
            rodape();
            impressora.newPage();
            ++pagina;
            cabecalho();
        }
        const char* campos[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO"};
        for (int c = 0; c < 5; ++c)
            p.drawText(colunas[c], y + linha,
                       q.fieldByName(QString::fromLatin1(campos[c])).displayText());
        y += linha;
        p.drawText(QRect(0, y, area.width(), caixa.height()), Qt::TextWordWrap, descricao);
        y += caixa.height() + linha / 3;
    }
    // Closes the last page, which the loop never finishes.
    rodape();
}

} // namespace korva::module
