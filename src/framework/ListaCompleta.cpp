/*
 * Reads all of a query's remaining rows before an action that needs them. When the server's count
 * is at most LimiteListaGrande, the rows are read under a wait cursor with no question. Above
 * that, the user is asked first, and the reading shows a progress dialog that can stop it.
 */
#include "ListaCompleta.h"

#include "Janela.h"
#include "Mensagens.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace korva::ui {

namespace {

bool confirmaLeitura(qlonglong total) {
    // The count is formatted with Brazilian Portuguese digit grouping, so 250000 appears as
    // 250.000 in the question.
    const QString quantos = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total);
    return mostraMensagem(
               QStringLiteral("A lista tem %1 registros. Ler todos pode demorar e ocupar "
                              "muita memória.\nDeseja continuar?")
                   .arg(quantos),
               QStringLiteral("Confirmação"), Icone::Pergunta, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

bool leListaCompleta(db::Query& q, QWidget* pai) {
    // A closed query, or one already read to the end, has nothing left to fetch, so the action may
    // go on.
    if (!q.active() || !q.canFetchMore()) return true;
    const qlonglong total = q.serverRowCount();
    if (total <= LimiteListaGrande) {
        CursorEspera espera;
        q.fetchAll();
        return true;
    }
    if (!confirmaLeitura(total)) return false;
    QProgressDialog progresso(QStringLiteral("Lendo os registros da lista..."),
                              QStringLiteral("&Parar"), 0,
                              static_cast<int>(std::min<qlonglong>(total, INT_MAX)), pai);
    progresso.setObjectName(QStringLiteral("ProgressoLeitura"));
    progresso.setWindowTitle(QStringLiteral("Aguarde!!"));
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(0);
    // The callback gets the number of rows read so far, clamped to the dialog's range.
    // processEvents keeps the dialog painted and its button clickable, and returning the negation
    // of wasCanceled tells fetchAll whether to go on.
    return q.fetchAll([&progresso](int lidas) {
        progresso.setValue(std::min(lidas, progresso.maximum()));
        QCoreApplication::processEvents();
        return !progresso.wasCanceled();
    });
}

} // namespace korva::ui
