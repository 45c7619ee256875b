#pragma once

#include "C_DetailGrid2.h"

namespace korva::ui {

// The second-generation record window: the same contract as TF_DetailGrid2,
// with a delete that may be answered by the caller, the exit rule of any
// focused control finished before saving or closing, and title-click sorting
// for the grids it holds.
class TF_DetailGrid5 : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* owner = nullptr);

    // The control focused when the window is shown, as designed.
    QWidget* ActiveControl = nullptr;

    // Pergunta: ask the user; otherwise Retorno is taken as the answer.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta,
                        QMessageBox::StandardButton Retorno = QMessageBox::No);
    void FormCreate() override;
    void FormShow() override;
    // Sorts a grid of this window by the clicked column (always ascending).
    void CliqueTitulo(DBGrid* grade, int coluna);

protected:
    bool FormClose() override;
    void executaSaidaDoFoco() override;
};

} // namespace korva::ui
