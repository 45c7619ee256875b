#pragma once

#include "db/Query.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

namespace korva::ui {

// Follows the query behind a data source for the object that owns it. When the
// source is set, and whenever it changes its dataset, the connections the owner
// made to the previous query are dropped and `aoTrocar` runs with the new query
// (nullptr: none), making its own through `liga`. A source destroyed first
// leaves the last query followed, with its connections.
class SeguidorDeFonte {
public:
    SeguidorDeFonte(QObject* dono, std::function<void(db::Query*)> aoTrocar);
    ~SeguidorDeFonte();
    SeguidorDeFonte(const SeguidorDeFonte&) = delete;
    SeguidorDeFonte& operator=(const SeguidorDeFonte&) = delete;

    // Runs `aoTrocar` even when the source is the same one.
    void setFonte(db::DataSource* fonte);
    db::DataSource* fonte() const { return fonte_; }
    db::Query* query() const { return query_; }

    // As QObject::connect from the query followed, until its next change;
    // nothing without a query.
    template <typename Sinal, typename... Destino> void liga(Sinal sinal, Destino&&... destino) {
        if (query_)
            conexoes_ << QObject::connect(query_.data(), sinal, std::forward<Destino>(destino)...);
    }

private:
    void troca();
    void desliga();

    QObject* dono_;
    std::function<void(db::Query*)> aoTrocar_;
    QPointer<db::DataSource> fonte_;
    QPointer<db::Query> query_;
    QMetaObject::Connection conexaoFonte_;
    QList<QMetaObject::Connection> conexoes_;
};

} // namespace korva::ui
