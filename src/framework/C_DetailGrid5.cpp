/*
 * Implements the second-generation record window on TF_DetailGrid2. FormCreate records the
 * designed focus control and FormShow focuses it. A delete can take its answer from the caller
 * instead of a dialog. Before a close asks to save, the focused control's exit rule runs, and a
 * grid title click sorts by rewriting the query's SQL lines after an ORDER BY marker and
 * reopening.
 */
#include "C_DetailGrid5.h"

#include "DBGrid.h"
#include "Mensagens.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QToolButton>

namespace korva::ui {

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner) : TF_DetailGrid2(owner, Geracao::G5) {
    setObjectName(QStringLiteral("F_DetailGrid5"));
}

void TF_DetailGrid5::FormCreate() {
    TF_DetailGrid2::FormCreate();
    FirstTabField = ActiveControl;
}

// Replaces the base FormShow: the base one is not called, and focus goes to FirstTabField only
// while it is enabled and visible.
void TF_DetailGrid5::FormShow() {
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta,
                                    QMessageBox::StandardButton Retorno) {
    // With Pergunta false no dialog appears and Retorno decides; its default No makes the call
    // return without deleting.
    const auto resposta = Pergunta ? mostraMensagem(IDS_0(), tr("Confirmação"), Icone::Pergunta,
                                                    QMessageBox::Yes | QMessageBox::No)
                                   : Retorno;
    if (resposta != QMessageBox::Yes) return;
    excluiConfirmado(MTable);
}

void TF_DetailGrid5::executaSaidaDoFoco() {
    QWidget* focado = QApplication::focusWidget();
    // Only a control inside this window is finished; focus in another window, or none at all, is
    // left alone.
    if (!focado || !isAncestorOf(focado)) return;
    executaSaidaDoEdit(focado, true);
}

bool TF_DetailGrid5::FormClose() {
    // The focused edit is finished only while the row is in edit or insert and updates are
    // allowed, so its value is in the row before perguntaGravar asks.
    if (MainTable && !NO_Update &&
        (MainTable->state() == db::DataSetState::Edit ||
         MainTable->state() == db::DataSetState::Insert))
        ExecutaOnExit();
    return perguntaGravar();
}

void TF_DetailGrid5::CliqueTitulo(DBGrid* grade, int coluna) {
    db::Field* campo = grade ? grade->campoDaColuna(coluna) : nullptr;
    if (!campo) return;
    db::Query& q = campo->dataSet();
    // The local struct restores the cursor on every way out, including an exception from open.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    QStringList& linhas = q.sql();
    qsizetype marca = -1;
    for (qsizetype i = linhas.size() - 1; i >= 1; --i) {
        if (linhas[i].contains(QStringLiteral("/* Clausula ORDER BY */"))) {
            marca = i;
            break;
        }
    }
    if (marca >= 1)
        linhas.erase(linhas.begin() + marca, linhas.end());
    else
        linhas << QStringLiteral("/* Clausula WHERE */");
    linhas << QStringLiteral("/* Clausula ORDER BY */")
           << QStringLiteral("ORDER BY ") + db::quoteIdentifier(campo->fieldName());
    q.open();
}

} // namespace korva::ui
