#include "U_Datamodule_Library.h"

#include "db/Query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korva::module {

namespace {

constexpr QLatin1String prefixoSessao("*BDE*");

QString recursoDoIdioma(int idioma) {
    switch (idioma) {
    case TDataModule_Library::Espanhol:
        return QStringLiteral(":/i18n/suprimentos_es.qm");
    case TDataModule_Library::Ingles:
        return QStringLiteral(":/i18n/suprimentos_en.qm");
    default:
        return {};
    }
}

QLocale localeDoIdioma(int idioma) {
    switch (idioma) {
    case TDataModule_Library::Espanhol:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case TDataModule_Library::Ingles:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), Database1(new db::Database(this)),
      pastaTraducoesQt(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Data_Base"));
    Database1->setParams({QStringLiteral("DEFAULT COMPANY=1")});
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // The translators leave the application before they are freed.
    traducaoIdioma_.reset();
    traducaoControles_.reset();
    traducaoQt_.reset();
}

// The controls' own texts (dialog buttons, context menus) come translated from
// an optional file beside the host's executable; without it they keep Qt's.
void TDataModule_Library::DataModuleCreate() {
    if (!QCoreApplication::instance()) return;
    instalaTraducaoQt();
    const QString arquivo =
        QCoreApplication::applicationDirPath() + QStringLiteral("/traducao_controles.qm");
    if (!QFileInfo::exists(arquivo)) return;
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(arquivo)) return;
    QCoreApplication::installTranslator(traducao.get());
    traducaoControles_ = std::move(traducao);
}

void TDataModule_Library::setLanguage(int idioma) {
    if (idioma < Portugues || idioma > Ingles) idioma = Portugues;
    if (idioma == idioma_) return;
    idioma_ = idioma;
    instalaTraducao(recursoDoIdioma(idioma));
    instalaTraducaoQt();
    Q_EMIT languageChanged(idioma_);
}

void TDataModule_Library::instalaTraducaoQt() {
    traducaoQt_.reset();
    if (!QCoreApplication::instance()) return;
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(localeDoIdioma(idioma_), QStringLiteral("qtbase"), QStringLiteral("_"),
                        pastaTraducoesQt))
        return;
    QCoreApplication::installTranslator(traducao.get());
    traducaoQt_ = std::move(traducao);
    // The site's file of control texts, installed last, is searched first.
    if (traducaoControles_) {
        QCoreApplication::removeTranslator(traducaoControles_.get());
        QCoreApplication::installTranslator(traducaoControles_.get());
    }
}

// Portuguese is the source language: it needs no translator. A language whose
// translation is not compiled in yet keeps the Portuguese texts.
void TDataModule_Library::instalaTraducao(const QString& recurso) {
    traducaoIdioma_.reset();
    if (recurso.isEmpty() || !QCoreApplication::instance()) return;
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(recurso)) return;
    QCoreApplication::installTranslator(traducao.get());
    traducaoIdioma_ = std::move(traducao);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(Database1);
    q.setSql(QStringLiteral("SELECT korva.pkg_korva_set_empresa(:empresa)"));
    q.paramByName(QStringLiteral("empresa")).setValue(codigo_empresa);
    q.execSQL();
    GuardaSessao();
}

// The role first (the settings after it are set as that role); then every
// setting the session changed (SET, set_config), and the suite's own ones,
// which the server does not list.
void TDataModule_Library::GuardaSessao() {
    const db::Result r = Database1->connection().exec(
        QStringLiteral("SELECT 'role', pg_catalog.current_setting('role') "
                       " WHERE pg_catalog.current_setting('role') <> 'none' "
                       "UNION ALL "
                       "SELECT * FROM (SELECT name, setting FROM pg_catalog.pg_settings "
                       "                WHERE source = 'session' ORDER BY name) s "
                       "UNION ALL "
                       "SELECT n, pg_catalog.current_setting(n, true) "
                       "  FROM unnest(ARRAY['korva.empresa', 'korva.replicacao']) n "
                       " WHERE pg_catalog.current_setting(n, true) IS NOT NULL"));
    ajustesSessao_.clear();
    for (int i = 0; i < r.rows(); ++i)
        ajustesSessao_.emplace_back(r.value(i, 0).toString(), r.value(i, 1).toString());
}

void TDataModule_Library::RefazSessao(db::Connection& conexao) const {
    for (const auto& [nome, valor] : ajustesSessao_)
        conexao.exec(QStringLiteral("SELECT pg_catalog.set_config($1, $2, false)"),
                     QVariantList{nome, valor});
}

QString TDataModule_Library::CarregaParametrosSessao() {
    db::Transaction transacao(*Database1);
    db::Query q(Database1);
    q.pageSize = 0;
    q.setSql(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QString nome = q.fieldByName(QStringLiteral("name")).asString();
        nome.remove(prefixoSessao);
        linhas << nome + u'=' + q.fieldByName(QStringLiteral("c_value")).asString();
    }
    q.close();
    q.setSql(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'"));
    q.execSQL();
    transacao.commit();
    return linhas.join(u'\n');
}

// No "SET ROLE korva_user IDENTIFIED BY ...": PostgreSQL roles carry no password
// of their own. A login that is a member of korva_user already holds its rights,
// and membership is granted by the administrator, so there is no secret to keep.
void TDataModule_Library::Database1AfterConnect(db::Connection& conexao) {
    conexao.exec(QStringLiteral("SELECT korva.set_nls_parameters()"));
    defineEsperaBloqueio(conexao, msEsperaBloqueio(*Database1));

    bool ok = false;
    double empresa = Database1->param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok) empresa = 1;
    conexao.exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa($1)"), QVariantList{empresa});
}

int msEsperaBloqueio(const db::Database& banco) {
    bool ok = false;
    const double segundos = banco.param(QStringLiteral("LOCK TIMEOUT")).trimmed().toDouble(&ok);
    // Beyond a day it is no limit at all for a person waiting at a window.
    if (!ok || !(segundos > 0) || segundos > 24 * 3600) return 0;
    return qMax(1, qRound(segundos * 1000));
}

void defineEsperaBloqueio(db::Connection& conexao, int ms) {
    if (ms <= 0) {
        const db::Result atual = conexao.exec(
            QStringLiteral("SELECT pg_catalog.current_setting('lock_timeout') <> '0'"));
        if (atual.value(0, 0).toBool()) return;
        ms = EsperaBloqueioPadraoMs;
    }
    conexao.exec(QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false)"),
                 QVariantList{QString::number(ms)});
}

} // namespace korva::module
