#pragma once

#include "framework/C_Filter.h"

#include <QVariant>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::db {
class Database;
}

namespace korva::registries {

// Creates the group's consumption rows for every pair of the cost objects and
// empenhos typed (codes separated by ","), through the server routine.
class TF_Grupo_Detalhe_Assistente : public ui::TFilter {
    Q_OBJECT
public:
    // `grupo` gives the family and group codes of the current group;
    // `aoGerar` runs after a successful generation.
    TF_Grupo_Detalhe_Assistente(db::Database& database,
                                std::function<std::pair<QVariant, QVariant>()> grupo,
                                std::function<void()> aoGerar, QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* edtEmpenho;
    QToolButton* b_Empenho;
    QLineEdit* edtObjetoCusto;
    QToolButton* b_ObjetoCusto;

    void B_OKClick() override; // "&Gerar"
    void b_EmpenhoClick();
    void b_ObjetoCustoClick();

private:
    db::Database& database_;
    std::function<std::pair<QVariant, QVariant>()> grupo_;
    std::function<void()> aoGerar_;

    void escolhe(int estado, QLineEdit* edit);
};

// The codes of a "1,2,3" text as whole numbers; a piece that is not one is
// refused before anything is written.
QList<int> codigosDaLista(const QString& texto);

} // namespace korva::registries
