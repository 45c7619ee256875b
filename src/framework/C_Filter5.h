#pragma once

#include "C_Filter.h"

namespace korva::ui {

// Resizable parameter dialog. Both buttons first take the focus away from the
// current control, so its exit rule runs and may refuse (the dialog then stays
// open), and then end the modal run: SpeedButton2 accepted, SpeedButton1
// rejected. Derived dialogs act on the modal result or add their own buttons.
class TFilter5 : public DialogoParametros {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolButton* SpeedButton2; // "&OK"
    QToolButton* SpeedButton1; // "&Cancela"

    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    void cancela() override { SpeedButton1Click(); }
    // Leaves the focused control; throws SilentAbort when its exit rule kept
    // the focus (a refusal).
    void tiraFoco();
};

} // namespace korva::ui
