#pragma once

#include "Janela.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace korva::ui {

class Relatorio;
class VisorRelatorio;

// The preview window of a report: the viewer at the page's width, page
// buttons, the page number to go to, the zoom list, print and save as PDF.
// A report of a listing or one a window builds for itself (Relatorio.h); the
// caller reads the rows it needs first (the whole-list guard) and keeps the
// report alive during Execute.
class TF_Preview : public JanelaComBarra {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner = nullptr);

    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* B_Salva; // the report as PDF
    QToolButton* B_Primeira;
    QToolButton* B_Anterior;
    QToolButton* B_Proxima;
    QToolButton* B_Ultima;
    QLabel* Label_Paginacao;
    QLineEdit* NumEdit1;
    QLabel* Label_Zoom;
    QComboBox* AdrockComboBox1;
    VisorRelatorio* ppViewer1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* IrParaPagina1;
    QAction* Zoom1;
    QAction* Sair1;

    // The report has been generated into the viewer.
    bool Executed = false;

    // Shows the report modally.
    void Execute(Relatorio& relatorio);

    void B_SairClick();
    void B_ImprimeClick();
    void B_SalvaClick();
    void AdrockComboBox1Change();
    // Goes to the page typed in NumEdit1.
    void NumEdit1Exit();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;
    bool FormKeyPress(QWidget* foco) override;

private:
    void NumEdit1Enter();
    // Page Up/Down, Home/End and the arrows in the page edit; true when handled.
    bool NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
};

} // namespace korva::ui
