/*
 * Helpers shared by the registry lists: one connects a list's grid to the list's title sorting and
 * its Altera button, the other reads a query's state. Neither keeps any state of its own.
 */
#include "CadastroSimples.h"

#include "db/Query.h"
#include "framework/C_EntryGrid2.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"

#include <QToolButton>

namespace korva::registries {

void ligaGradeDaLista(ui::TF_EntryGrid2& lista, ui::DBGrid* grade) {
    grade->setReadOnly(true);
    QObject::connect(grade, &ui::DBGrid::tituloClicado, &lista, [&lista, grade](int coluna) {
        ui::guard([&] { lista.OnCliqueTitulo(grade, coluna); });
    });
    QObject::connect(grade, &ui::DBGrid::duploClique, &lista, [&lista] {
        // A double click does nothing while Altera is disabled.
        if (lista.B_Altera->isEnabled()) lista.B_Altera->click();
    });
}

bool emEdicao(const db::Query& q) {
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

} // namespace korva::registries
