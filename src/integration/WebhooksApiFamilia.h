#pragma once

#include <QString>

namespace korva::db {
class Database;
}

namespace korva::integration {

// Announces a family ("Familia") to the webhooks API.
class TFamilia {
public:
    explicit TFamilia(db::Database& sessao) : sessao_(sessao) {}

    // "OK", or the text of the failure. Never throws.
    QString Post_Familia(const QString& Aid_Familia, const QString& AOperacao,
                         const QString& AJsonRetorno) noexcept;

private:
    db::Database& sessao_;
};

} // namespace korva::integration
