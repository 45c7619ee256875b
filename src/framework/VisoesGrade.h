#pragma once

#include "CabecalhoBandas.h"
#include "DBGrid.h"

// The grid views of the generation-5 windows: grids over a query like DBGrid,
// which differ in what their listing prints (TF_Listagem5).
namespace korva::ui {

// A plain table view. A column declared hidden (ColunaGrid::visivel false)
// stays part of the view: the listing prints it.
class VisaoTabela : public DBGrid {
    Q_OBJECT
public:
    explicit VisaoTabela(QWidget* parent = nullptr,
                         const QString& nome = QStringLiteral("cxGridDBTableView1"));
};

// A banded table view: runs of its shown columns under band captions. Its
// listing prints only the columns it shows.
class VisaoBandas : public DBGrid {
    Q_OBJECT
public:
    explicit VisaoBandas(QWidget* parent = nullptr,
                         const QString& nome = QStringLiteral("cxGridDBBandedTableView1"));

    const QList<Banda>& bandas() const { return bandas_; }
    void setBandas(QList<Banda> bandas);
    // The row of band captions, for the window to lay out right above the
    // view; made once. A view whose band headers are hidden never asks for it.
    CabecalhoBandas* cabecalhoBandas(QWidget* pai);

private:
    QList<Banda> bandas_;
    QPointer<CabecalhoBandas> cabecalho_;
};

} // namespace korva::ui
