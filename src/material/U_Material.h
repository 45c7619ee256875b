#pragma once

#include <QDialog>

namespace korva::material {

// The module's main window. For now only its frame: the item list replaces
// the body. Closing it hides it; whoever created it frees it.
class TF_Material : public QDialog {
    Q_OBJECT
public:
    explicit TF_Material(QWidget* parent = nullptr);
};

} // namespace korva::material
