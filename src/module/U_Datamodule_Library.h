#pragma once

#include "db/Database.h"

#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QTranslator;

namespace korva::module {

// The session data module: the session database every query names, the
// interface language, and the translation of the controls' own texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    enum Idioma { Portugues = 1, Espanhol = 2, Ingles = 3 };

    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    // The session database ("Data_Base"); a child of this object.
    db::Database* const Database1;

    // Active interface language (1-3). Anything else becomes Portuguese.
    // Qt's own texts (standard buttons, print preview, file dialog) follow it.
    int language() const { return idioma_; }
    void setLanguage(int idioma);

    // Where Qt's translations (qtbase_<language>.qm) are read: Qt's own
    // folder. A language without its file there leaves Qt's texts in English.
    QString pastaTraducoesQt;

    // Makes the company the session's current one.
    void SetEmpresa(double codigo_empresa);

    // This session's parameter rows as lines "NAME=value" (the "*BDE*" prefix
    // removed), in n_value order; the rows are consumed.
    QString CarregaParametrosSessao();

    // Prepares a session the module opened itself (never the host's, which
    // arrives ready): formats and company.
    void Database1AfterConnect(db::Connection& conexao);

    // What the session carries beyond its connection string (the role, the
    // formats, the zone, the company): read once synchronised, and set up
    // again on the new session after a lost connection.
    void GuardaSessao();
    void RefazSessao(db::Connection& conexao) const;

Q_SIGNALS:
    void languageChanged(int idioma);

private:
    void DataModuleCreate();
    void instalaTraducao(const QString& recurso);
    void instalaTraducaoQt();

    int idioma_ = Portugues;
    std::vector<std::pair<QString, QString>> ajustesSessao_;
    std::unique_ptr<QTranslator> traducaoIdioma_;
    std::unique_ptr<QTranslator> traducaoControles_;
    std::unique_ptr<QTranslator> traducaoQt_;
};

// How long a statement of the session waits for a row or table another
// session holds before it gives up (SQLSTATE 55P03, shown as the record being
// in use) instead of freezing the window.
constexpr int EsperaBloqueioPadraoMs = 5000;

// The session parameter LOCK TIMEOUT (seconds, decimals allowed) in
// milliseconds; 0 when absent or not a positive number.
int msEsperaBloqueio(const db::Database& banco);

// Sets the session's lock_timeout to `ms`. Without a value (0) a limit the
// session already has stays (the host's, the login's or the database's
// setting), and a session that would wait forever waits EsperaBloqueioPadraoMs.
void defineEsperaBloqueio(db::Connection& conexao, int ms);

} // namespace korva::module
