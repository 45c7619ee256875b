#include "OrdemConsulta.h"

#include "db/SqlText.h"

namespace korva::ui {

std::optional<OrdemConsulta> ordemDaConsulta(const QString& sql) {
    const db::TrailingOrder ordem = db::trailingOrderBy(sql);
    if (ordem.items.isEmpty()) return std::nullopt;
    const db::OrderItem& primeiro = ordem.items.first();
    // A quoted name loses its quotes; a bare one keeps the case it was written in.
    const QString coluna =
        primeiro.column.startsWith(u'"') ? db::orderItemName(primeiro.column) : primeiro.column;
    return OrdemConsulta{coluna, primeiro.descending};
}

} // namespace korva::ui
