#pragma once

#include <QString>

namespace korva::db {
class Database;
}

namespace korva::integration {

// Announces a material group ("Grupos") to the webhooks API.
class TGrupo {
public:
    explicit TGrupo(db::Database& sessao) : sessao_(sessao) {}

    // "OK", or the text of the failure. Never throws. The log key is the group
    // code alone.
    QString Post_Grupo(const QString& ACodigo_Familia, const QString& ACodigo_Grupo,
                       const QString& AJsonRetorno, const QString& AOperacao) noexcept;

private:
    db::Database& sessao_;
};

} // namespace korva::integration
