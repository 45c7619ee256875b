#pragma once

#include <QString>
#include <exception>
#include <functional>

// Qt must never see an exception: every entry point from Qt (slot, event
// handler, modal run) runs its work through guard().
namespace korva::ui {

// The application-wide handler of failures (the error window once the module
// is synchronised). It must not throw; guard() swallows whatever it throws.
using TratadorErro = std::function<void(const std::exception&)>;
void instalaTratadorErro(TratadorErro tratador); // an empty function removes it

// Runs `acao`. A silent abort ends it quietly; any other failure goes to the
// installed handler (or a plain error box when none is installed). Returns true
// when the action ran to its end.
bool guard(const std::function<void()>& acao) noexcept;

// Hands one failure to the installed handler, as guard() does.
void trataErro(const std::exception& erro) noexcept;

// The technical text of a failure: a server error's raw text, else its message.
QString textoBrutoDoErro(const std::exception& erro);

} // namespace korva::ui
