#pragma once

#include "framework/Janela.h"

#include <QString>
#include <memory>

class QWidget;

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

namespace korva::ui {
class DBGrid;
class TF_EntryGrid2;
} // namespace korva::ui

// What the small code-table registries (units, brands, identifications,
// packings, preservation types) share.
namespace korva::registries {

// The list's grid: a title click sorts by the column, a double click presses
// "Altera".
void ligaGradeDaLista(ui::TF_EntryGrid2& lista, ui::DBGrid* grade);

// A row of the query is being typed (inserted or edited).
bool emEdicao(const db::Query& q);

// Opens a registry's list window modally over `pai` and releases it when it
// closes, as the cadastre buttons beside the record windows' codes do.
template <class Lista> void abreListaModal(db::Database& database, QWidget* pai) {
    std::unique_ptr<Lista> lista(ui::cria<Lista>(database, pai));
    lista->executa();
}

} // namespace korva::registries
