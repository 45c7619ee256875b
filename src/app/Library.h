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
namespace korva::ui {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
} // namespace korva::ui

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

    // The shared lookup dialogs (also reachable as ui::F_PesquisaGlobal, ...).
    ui::TF_PesquisaGlobal& pesquisaGlobal() const { return *pesquisaGlobal_; }
    ui::TF_PesquisaGlobal2& pesquisaGlobal2() const { return *pesquisaGlobal2_; }
    ui::TF_PesquisaGlobal5& pesquisaGlobal5() const { return *pesquisaGlobal5_; }
    ui::TF_PesquisaGlobal5Report& pesquisaGlobal5Report() const { return *pesquisaGlobal5Report_; }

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

    void liberaPesquisas();
    void trataErro(const std::exception& erro);

    std::unique_ptr<QApplication> aplicacaoPropria_; // first in, last out
    std::unique_ptr<TDataModule_Library> dataModule_;
    // The shared lookup dialogs query the session database: created after it
    // and before the error window, freed before both.
    std::unique_ptr<ui::TF_PesquisaGlobal> pesquisaGlobal_;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisaGlobal2_;
    std::unique_ptr<ui::TF_PesquisaGlobal5> pesquisaGlobal5_;
    std::unique_ptr<ui::TF_PesquisaGlobal5Report> pesquisaGlobal5Report_;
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
