#pragma once

class QWidget;

namespace korva::ui {

// Switches an edit control between editable and read-only by its exact class
// (table in the .cpp); any other class, derived ones included, is left alone.
void HabilitaComponente(QWidget* componente, bool editavel);

// The background of an edit: white where it is editable, the menu's colour
// where it is not, as HabilitaComponente paints it.
void PintaFundoEditavel(QWidget* componente, bool editavel);

} // namespace korva::ui
