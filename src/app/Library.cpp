#include "Library.h"

#include "db/Errors.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/Reconexao.h"
#include "integration/WebhooksApiConn.h"
#include "material/U_Material.h"
#include "module/U_Datamodule_Library.h"
#include "module/U_Erro.h"
#include "module/U_Funcoes.h"

#include <QApplication>
#include <QTimeZone>
#include <cstring>
#include <libpq-fe.h>
#include <string>

namespace korva::module {

namespace {

std::unique_ptr<Library>& contexto() {
    static std::unique_ptr<Library> c;
    return c;
}

// A host without an application object gets one from the module; a host with a
// non-graphical one cannot show windows at all.
std::unique_ptr<QApplication> criaAplicacaoSeFaltar() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app))
            throw db::Error(QStringLiteral("A aplicação hospedeira não tem interface gráfica."));
        return nullptr;
    }
    static int argc = 1;
    static char nome[] = "suprimentos";
    static char* argv[] = {nome, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The statements of the module write values into text with doubled quotes
// only, which is safe only while backslashes are plain characters.
void verificaConexao(pg_conn* handle) {
    if (!handle) throw db::Error(QStringLiteral("Conexão com o banco de dados não informada."));
    if (PQstatus(handle) != CONNECTION_OK)
        throw db::Error(QStringLiteral("A conexão com o banco de dados não está aberta."));
    const char* scs = PQparameterStatus(handle, "standard_conforming_strings");
    if (!scs || std::strcmp(scs, "on") != 0)
        throw db::Error(QStringLiteral("A conexão com o banco de dados precisa do parâmetro "
                                       "standard_conforming_strings ligado (on)."));
}

// LOCALTIMESTAMP must be the user's clock (the clock check of the main window
// and every date the server fills compare with it). A host that set the
// session's zone is left alone; otherwise the zone of this process is used,
// whatever the server's own.
void defineFusoDoProcessoSeFaltar(db::Connection& conexao) {
    const db::Result origem = conexao.exec(
        QStringLiteral("SELECT source FROM pg_catalog.pg_settings WHERE name = 'TimeZone'"));
    const QString fonte = origem.value(0, 0).toString();
    if (fonte == QLatin1String("session") || fonte == QLatin1String("client")) return;
    const QByteArray fuso = QTimeZone::systemTimeZoneId();
    if (fuso.isEmpty()) return;
    try {
        conexao.exec(QStringLiteral("SELECT pg_catalog.set_config('TimeZone', $1, false)"),
                     QVariantList{QString::fromUtf8(fuso)});
    } catch (const db::DbError&) {
        // A zone name the server does not know: its own zone stays.
    }
}

int idiomaDosParametros(const db::Database& db) {
    bool ok = false;
    const int idioma = db.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? idioma : TDataModule_Library::Portugues;
}

qint64 msDoRelogioDeParede(const QDateTime& t) {
    return QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

// ---- context ---------------------------------------------------------------

Library::Library()
    : aplicacaoPropria_(criaAplicacaoSeFaltar()),
      dataModule_(std::make_unique<TDataModule_Library>()),
      pesquisaGlobal_(std::make_unique<ui::TF_PesquisaGlobal>(*dataModule_->Database1)),
      pesquisaGlobal2_(std::make_unique<ui::TF_PesquisaGlobal2>(*dataModule_->Database1)),
      pesquisaGlobal5_(std::make_unique<ui::TF_PesquisaGlobal5>(*dataModule_->Database1)),
      pesquisaGlobal5Report_(
          std::make_unique<ui::TF_PesquisaGlobal5Report>(*dataModule_->Database1)),
      erro_(std::make_unique<TF_Erro>(*dataModule_->Database1)) {
    ui::F_PesquisaGlobal = pesquisaGlobal_.get();
    ui::F_PesquisaGlobal2 = pesquisaGlobal2_.get();
    ui::F_PesquisaGlobal5 = pesquisaGlobal5_.get();
    ui::F_PesquisaGlobal5Report = pesquisaGlobal5Report_.get();
    relogioLocal = [] { return QDateTime::currentDateTime(); };
    relogioServidor = [this] { return RetornaDataServidor(database()); };
    // The integration's own connection is prepared as the module prepares any
    // connection it opens itself.
    integration::definePreparacaoConexao(
        [this](db::Connection& c) { dataModule_->Database1AfterConnect(c); });
}

Library::~Library() {
    ui::instalaTratadorErro({});
    integration::definePreparacaoConexao({});
    for (const QPointer<material::TF_Material>& janela : janelasNaoModais_)
        delete janela.data();
    janelasNaoModais_.clear();
    liberaPesquisas();
    erro_.reset();
    dataModule_.reset();
}

// Each reference is cleared before its dialog goes. The report dialog goes
// too: nothing may reach a dialog of an unloaded module.
void Library::liberaPesquisas() {
    ui::F_PesquisaGlobal = nullptr;
    pesquisaGlobal_.reset();
    ui::F_PesquisaGlobal2 = nullptr;
    pesquisaGlobal2_.reset();
    ui::F_PesquisaGlobal5 = nullptr;
    pesquisaGlobal5_.reset();
    ui::F_PesquisaGlobal5Report = nullptr;
    pesquisaGlobal5Report_.reset();
}

Library& Library::instance() {
    auto& c = contexto();
    if (!c) c.reset(new Library);
    return *c;
}

Library* Library::existing() {
    return contexto().get();
}

void Library::finaliza() {
    contexto().reset();
}

db::Database& Library::database() const {
    return *dataModule_->Database1;
}

void Library::DBSync(pg_conn* handle) {
    ui::instalaTratadorErro([this](const std::exception& e) { trataErro(e); });

    db::Database& db = database();
    db.closeDataSets();
    db.detach();
    verificaConexao(handle);

    db.attach(handle);
    try {
        defineFusoDoProcessoSeFaltar(db.connection());
        const QString parametros = dataModule_->CarregaParametrosSessao();
        db.detach();
        db.setParams(parametros.isEmpty() ? QStringList() : parametros.split(u'\n'));
        db.attach(handle);
    } catch (...) {
        // Not synchronised: no window may run on a connection that failed here.
        db.detach();
        throw;
    }
    dataModule_->setLanguage(idiomaDosParametros(db));
    // Set before the session is recorded, so a reconnected session waits alike.
    defineEsperaBloqueio(db.connection(), msEsperaBloqueio(db));
    dataModule_->GuardaSessao();
    db.sessionSetup = [this](db::Connection& c) {
        dataModule_->RefazSessao(c);
        verificaConexao(c.handle());
    };
}

// A lost session is no error to translate (the server that would translate it
// is out of reach): the user is offered to reconnect instead.
void Library::trataErro(const std::exception& erro) {
    if (ui::conexaoDaSessaoPerdida(database(), erro))
        ui::ofereceReconexao(database(), erro);
    else
        erro_->Translate(erro);
}

void Library::executaMaterial(bool modal) {
    std::unique_ptr<material::TF_Material> janela(ui::cria<material::TF_Material>(database()));
    F_Material = janela.get();

    if (!modal) {
        janela->show();
        janelasNaoModais_.emplace_back(janela.release());
        return;
    }

    if (!relogiosCompativeis(relogioServidor(), relogioLocal())) {
        ui::mostraMensagem(
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            QStringLiteral("Aviso"), ui::Icone::Aviso, QMessageBox::Ok);
        return;
    }
    ui::Mensagem descricao;
    descricao.titulo = janela->windowTitle();
    ui::executaModal(*janela, descricao);
}

db::Database& Data_Base() {
    return Library::instance().database();
}

QString formataDataCurta(const QDate& data) {
    return data.toString(QLatin1String(ShortDateFormat));
}

bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local) {
    if (!servidor.isValid() || !local.isValid()) return false;
    constexpr qint64 oitavoDeDia = 3LL * 60 * 60 * 1000;
    const qint64 diferenca = msDoRelogioDeParede(servidor) - msDoRelogioDeParede(local);
    return diferenca <= oitavoDeDia && diferenca >= -oitavoDeDia;
}

// ---- the C boundary ----------------------------------------------------------

namespace fronteira {

namespace {

std::string& ultimoErro() {
    static std::string texto;
    return texto;
}

void registra(const std::exception& e) {
    ultimoErro() = textoBrutoDoErro(e).toStdString();
}

} // namespace

void carrega() noexcept {
    try {
        // Windows need the host's application object; without one the context
        // waits for the first DBSync, which creates it.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) Library::instance();
    } catch (const std::exception& e) {
        registra(e);
    } catch (...) {
        ultimoErro() = "Erro desconhecido ao carregar o módulo.";
    }
}

int DBSync(pg_conn* handle) noexcept {
    ultimoErro().clear();
    try {
        Library::instance().DBSync(handle);
        return 0;
    } catch (const std::exception& e) {
        registra(e);
    } catch (...) {
        ultimoErro() = "Erro desconhecido.";
    }
    return 1;
}

void executa_material(bool modal) noexcept {
    ultimoErro().clear();
    try {
        Library& biblioteca = Library::instance();
        ui::guard([&] {
            try {
                biblioteca.executaMaterial(modal);
            } catch (const db::SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                registra(e);
                throw;
            }
        });
    } catch (const std::exception& e) {
        registra(e);
    } catch (...) {
        ultimoErro() = "Erro desconhecido.";
    }
}

void LibExit() noexcept {
    try {
        Library::finaliza();
    } catch (...) {
        // Nothing useful remains to be done while unloading.
    }
}

const char* UltimoErro() noexcept {
    return ultimoErro().c_str();
}

} // namespace fronteira

} // namespace korva::module
