#include "U_Material.h"

namespace korva::material {

TF_Material::TF_Material(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Material"));
    setWindowTitle(QStringLiteral("Suprimentos"));
}

} // namespace korva::material
