#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace korva::ui {

// Makes another registry's list window, ready to run (its create handler done).
using FabricaDeJanela = std::function<std::unique_ptr<QDialog>()>;

// A registry ("cadastre") button of a record window: opens the other
// registry's list window modally, through the message service, and releases
// it when it closes. The record being edited is left as it is (still in edit),
// so the caller may run its own rules after. Returns the modal result.
int abreCadastro(const FabricaDeJanela& fabrica);

} // namespace korva::ui
