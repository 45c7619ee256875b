#pragma once

#include <functional>

class QWidget;

// Timing helpers for window events.
namespace korva::ui {

// Closes `janela` as soon as it processes its messages: what a create handler
// that refuses to build the window asks for (it cannot close a window that is
// not running yet).
void fechaAoProcessar(QWidget* janela);

// Marks a handler as running for a scope; a second entry sees it and leaves,
// so a click handler that sets other boxes does not run again through them.
//
//     Reentrada dentro(emClique_);
//     if (dentro.repetida()) return;
class Reentrada {
public:
    explicit Reentrada(bool& marca) : marca_(marca), repetida_(marca) { marca_ = true; }
    ~Reentrada() {
        if (!repetida_) marca_ = false;
    }
    Reentrada(const Reentrada&) = delete;
    Reentrada& operator=(const Reentrada&) = delete;
    bool repetida() const { return repetida_; }

private:
    bool& marca_;
    const bool repetida_;
};

// Work a window does when it is activated, but only when asked for: on the
// first activation and again after pede(). A warning the work shows (which
// deactivates and reactivates the window) does not start it again, nor does
// an activation while it runs.
class TrabalhoNaAtivacao {
public:
    explicit TrabalhoNaAtivacao(std::function<void()> trabalho) : trabalho_(std::move(trabalho)) {}
    // From the activation handler.
    void aoAtivar();
    // The work is due again at the next activation (after applying changes, ...).
    void pede() { pendente_ = true; }
    bool pendente() const { return pendente_; }

private:
    std::function<void()> trabalho_;
    bool pendente_ = true;
    bool rodando_ = false;
};

} // namespace korva::ui
