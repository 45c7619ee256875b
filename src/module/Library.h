#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
struct pg_conn;

namespace korva::db {
class Database;
}
namespace korva::material {
class TF_Material;
}

namespace korva::module {

class TDataModule_Library;
class TF_Erro;

// The module's context: the objects shared by every window from load to
// LibExit, and the work of the exported functions. One per process.
class Library {
public:
    // Created on first use. When the host has no application object yet, the
    // module creates one and owns it.
    static Library& instance();
    static Library* existing();
    // Frees the shared objects and every main window still open (LibExit).
    static void finaliza();

    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    TDataModule_Library& dataModule() const { return *dataModule_; }
    db::Database& database() const; // "Data_Base"
    TF_Erro& erro() const { return *erro_; }

    // Attaches the host's connection (never owned), takes this session's
    // parameter rows, sets the language and installs the error window as the
    // handler of failures. Throws on failure; the database is then detached.
    void DBSync(pg_conn* handle);

    // Opens a main window: modal (after the clock check, freed on return) or
    // not (shown; lives until LibExit; closing only hides it).
    void executaMaterial(bool modal);

    // The last main window created; null once it is freed.
    QPointer<material::TF_Material> F_Material;

    // Clocks compared before a modal main window; tests replace them.
    std::function<QDateTime()> relogioLocal;
    std::function<QDateTime()> relogioServidor;

private:
    Library();

    std::unique_ptr<QApplication> aplicacaoPropria_; // first in, last out
    // The four shared lookup dialogs (TF_PesquisaGlobal, TF_PesquisaGlobal2,
    // TF_PesquisaGlobal5, TF_PesquisaGlobal5Report) will live here, created
    // before the error window and freed before it.
    std::unique_ptr<TDataModule_Library> dataModule_;
    std::unique_ptr<TF_Erro> erro_;
    std::vector<QPointer<material::TF_Material>> janelasNaoModais_;
};

// The session database of the module (creates the context on first use).
db::Database& Data_Base();

// The module's short date format.
inline constexpr const char* ShortDateFormat = "dd/MM/yyyy";
QString formataDataCurta(const QDate& data);

// The modal check: false when the clocks differ by more than 0.125 day (both
// compared as wall-clock times; exactly 0.125 passes).
bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local);

// The exported functions' work, for Exports.cpp and tests. No exception ever
// leaves these; failures are returned (or shown) and kept for UltimoErro.
namespace fronteira {
void carrega() noexcept;
int DBSync(pg_conn* handle) noexcept; // 0 on success
void executa_material(bool modal) noexcept;
void LibExit() noexcept;
const char* UltimoErro() noexcept; // "" when the last call succeeded
} // namespace fronteira

} // namespace korva::module
