#pragma once

#include "framework/Guard.h"

#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace korva::db {
class Database;
}

namespace korva::module {

// The error window: the application-wide handler of failures that no window
// handles itself. It asks the database for the suite's message of the raw
// error text and shows it; the raw text stays available for copying.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // `database` is the session database the messages are read from; it must
    // outlive the window (or be detached: then the raw text is shown).
    explicit TF_Erro(db::Database& database, QWidget* parent = nullptr);

    // Never throws: whatever fails inside shows the raw text instead.
    void Translate(const std::exception& erro);

    // The raw error text of the last error shown.
    QString sMensagemTecnica;

    // Both texts as "Copiar informações técnicas" puts them on the clipboard.
    QString informacoesTecnicas() const;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    QLabel* const Image2;
    QPlainTextEdit* const Memo1;
    QPushButton* const SpeedButton1;
    QMenu* const PopupMenu1;
    QAction* const Copiarinformaestcnicas1;
    QAction* const Fechar1;

private:
    void montaJanela();
    void mostraErro(const QString& textoBruto, const QString& mensagem);
    QString mensagemDoUsuario(const QString& textoBruto);
    // A required field left empty or a code of no record: named as the
    // window that edits the refused row shows it; empty when it cannot be.
    QString mensagemDoCampo(const std::exception& erro);
    bool registraInconsistenciaContabil(const QString& textoBruto);
    void mostraInconsistencias();

    db::Database& database_;
};

using ui::textoBrutoDoErro;

} // namespace korva::module
