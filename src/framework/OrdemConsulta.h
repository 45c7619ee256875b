#pragma once

#include <QString>
#include <optional>

namespace korva::ui {

// The column a statement is ordered by first, as its text says: the first term
// of its own ORDER BY (the last one outside parentheses, comments and quoted
// text). Lists are sorted by rewriting that clause, so the text is where a grid
// learns which column to mark.
struct OrdemConsulta {
    QString coluna; // unquoted; without a table prefix
    bool decrescente = false;
};

// Nothing when the statement has no ORDER BY of its own or its first term is
// an expression or a position rather than a column.
std::optional<OrdemConsulta> ordemDaConsulta(const QString& sql);

} // namespace korva::ui
