#pragma once

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

// The whole text of a memo cell of a grid, in a window of its own: the cell
// shows only one line of it.
namespace korva::ui {

class EditorMemo : public QDialog {
public:
    EditorMemo(QWidget* pai, const QString& titulo, const QString& texto, bool somenteLeitura);

    QString texto() const;
    bool somenteLeitura() const { return somenteLeitura_; }

    QPlainTextEdit* Memo;
    QPushButton* B_OK = nullptr;       // writable only
    QPushButton* B_Cancelar = nullptr; // writable only
    QPushButton* B_Fechar = nullptr;   // read-only only

private:
    bool somenteLeitura_;
};

// Shows the text through the message service's modal run. The new text when
// the user accepted a writable editor and changed it; nothing otherwise.
std::optional<QString> editaMemo(QWidget* pai, const QString& titulo, const QString& texto,
                                 bool somenteLeitura);

} // namespace korva::ui
