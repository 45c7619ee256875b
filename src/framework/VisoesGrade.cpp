/*
 * Two DBGrid views; the banded one keeps its band list, creates its caption row on first request
 * and passes later band changes on to it.
 */
#include "VisoesGrade.h"

namespace korva::ui {

VisaoTabela::VisaoTabela(QWidget* parent, const QString& nome) : DBGrid(parent, nome) {
}

VisaoBandas::VisaoBandas(QWidget* parent, const QString& nome) : DBGrid(parent, nome) {
}

void VisaoBandas::setBandas(QList<Banda> bandas) {
    bandas_ = std::move(bandas);
    if (cabecalho_) cabecalho_->setBandas(bandas_);
}

CabecalhoBandas* VisaoBandas::cabecalhoBandas(QWidget* pai) {
    if (!cabecalho_) {
        // A destroyed row leaves the QPointer null, so the next call builds another.
        cabecalho_ = new CabecalhoBandas(this, bandas_, pai);
        cabecalho_->setObjectName(objectName() + QStringLiteral("_Bandas"));
    }
    return cabecalho_;
}

} // namespace korva::ui
