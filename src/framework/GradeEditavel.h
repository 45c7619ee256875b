#pragma once

#include "DBGrid.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

// A grid edited in place: the columns the window declares take typed values,
// a code column may carry a lookup button (and F3), and each column may have a
// rule that checks the value and fills the row's other columns before the row
// is posted.
namespace korva::ui {

class DelegadoCelula;

class GradeEditavel : public QObject {
    Q_OBJECT
public:
    explicit GradeEditavel(DBGrid* grade);

    // The lookup of a cell: the chosen value, or an invalid QVariant when cancelled.
    using Busca = std::function<QVariant()>;
    // Runs with the row in edit and the new value in the field; fills the
    // sibling columns, or throws (SilentAbort after its own message) to refuse.
    using Validacao = std::function<void(db::Query&, db::Field&)>;

    GradeEditavel& editavel(const QString& campo);
    GradeEditavel& pesquisa(const QString& campo, Busca busca);
    GradeEditavel& validacao(const QString& campo, Validacao regra);

    // Each accepted value posts the row (the cached change, nothing is written).
    bool postaAposValidar = true;

    DBGrid* grade() const { return grade_; }
    bool temPesquisa(const QString& campo) const { return buscas_.contains(campo.toUpper()); }
    // The lookup of the current cell, as the cell's button and F3 run it.
    void pesquisaCelulaAtual();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void grava(int linha, db::Field& campo, const QVariant& valor);
    db::Field* campoAtual() const;

    QPointer<DBGrid> grade_;
    DelegadoCelula* delegado_;
    QHash<QString, Busca> buscas_; // by field name, upper case
    QHash<QString, Validacao> regras_;
};

} // namespace korva::ui
