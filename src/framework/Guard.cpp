/*
 * Central failure handling for Qt entry points. guard runs an action and hands exceptions to
 * trataErro, which calls the handler installed in a function-local static, or shows a plain error
 * box when none is installed. The handler call is itself caught, so trataErro never throws.
 */
#include "Guard.h"

#include "Mensagens.h"
#include "db/Errors.h"

#include <QString>
#include <cstdio>
#include <stdexcept>

namespace korva::ui {

namespace {

TratadorErro& tratadorInstalado() {
    // A function-local static exists on first use, before any install and whatever the static
    // initialisation order.
    static TratadorErro t;
    return t;
}

void mostraSemTratador(const std::exception& erro) {
    mostraMensagem(QString::fromUtf8(erro.what()), QStringLiteral("Erro"), Icone::Erro);
}

} // namespace

QString textoBrutoDoErro(const std::exception& erro) {
    // DbError is tried first, so an object that is also a db::Error gives its raw text.
    if (const auto* e = dynamic_cast<const db::DbError*>(&erro)) return e->rawText();
    if (const auto* e = dynamic_cast<const db::Error*>(&erro)) return e->message();
    return QString::fromUtf8(erro.what());
}

void instalaTratadorErro(TratadorErro tratador) {
    tratadorInstalado() = std::move(tratador);
}

void trataErro(const std::exception& erro) noexcept {
    try {
        if (const TratadorErro& t = tratadorInstalado())
            t(erro);
        else
            mostraSemTratador(erro);
    } catch (...) {
        // The handler failed too: the terminal is the last place left to tell.
        std::fprintf(stderr, "Erro não tratado: %s\n", erro.what());
    }
}

bool guard(const std::function<void()>& acao) noexcept {
    try {
        acao();
        return true;
    } catch (const db::SilentAbort&) {
    } catch (const std::exception& e) {
        trataErro(e);
    } catch (...) {
        // A thrown value that is not a std::exception is reported as a generic one.
        trataErro(std::runtime_error("Erro desconhecido."));
    }
    return false;
}

} // namespace korva::ui
