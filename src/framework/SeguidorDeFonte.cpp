/*
 * Keeps an owner's connections tied to whichever query its data source currently holds. setFonte
 * and each dataSetChanged go through troca, which drops the old query's connections in desliga and
 * then calls aoTrocar.
 */
#include "SeguidorDeFonte.h"

namespace korva::ui {

SeguidorDeFonte::SeguidorDeFonte(QObject* dono, std::function<void(db::Query*)> aoTrocar)
    : dono_(dono), aoTrocar_(std::move(aoTrocar)) {
}

// The owner's members go before its QObject part disconnects them.
SeguidorDeFonte::~SeguidorDeFonte() {
    // Both the source connection and the query connections are cut, so no lambda that captures
    // this runs after destruction.
    QObject::disconnect(conexaoFonte_);
    desliga();
}

void SeguidorDeFonte::setFonte(db::DataSource* fonte) {
    QObject::disconnect(conexaoFonte_);
    fonte_ = fonte;
    if (fonte_)
        conexaoFonte_ =
            QObject::connect(fonte_, &db::DataSource::dataSetChanged, dono_, [this] { troca(); });
    troca();
}

void SeguidorDeFonte::troca() {
    desliga();
    query_ = fonte_ ? fonte_->dataSet() : nullptr;
    aoTrocar_(query_);
}

void SeguidorDeFonte::desliga() {
    for (const auto& c : conexoes_)
        QObject::disconnect(c);
    conexoes_.clear();
}

} // namespace korva::ui
