#pragma once

#include <QString>

namespace korva::db {
class Database;
}

namespace korva::integration {

// Announces a material, product or service ("Produtos") to the webhooks API.
class TProdutos {
public:
    explicit TProdutos(db::Database& sessao) : sessao_(sessao) {}

    // "OK", or the text of the failure. Never throws.
    QString Post_Produto(const QString& AId_Produto, const QString& AOperacao,
                         const QString& AJsonRetorno) noexcept;

private:
    db::Database& sessao_;
};

} // namespace korva::integration
