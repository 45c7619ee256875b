/*
 * Builds a small two-window registry over public.marca_teste, for tests that drive real list and
 * record windows. TF_Marca owns the query, its insert, modify and delete statements, and the data
 * source. FormCreate builds TF_Marca_Detalhe on that same data source, so both edits read and
 * write the list's current row. The list's Novo, Altera and Exclui buttons hand the query to the
 * record window. criaTabelaMarca must have run before the query opens.
 */
#pragma once

// A small registry (code and name) on the list and record window bases, for
// tests that drive real windows against a table of their own
// (public.marca_teste, see criaTabelaMarca).
#include "db/Query.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Guard.h"
#include "support/TestDatabase.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace korva::test {

using ui::DBEdit;
using ui::DBGrid;
using ui::TF_DetailGrid2;
using ui::TF_EntryGrid2;

// The record window: code and name bound to the list's query.
class TF_Marca_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Marca_Detalhe(QWidget* owner, db::DataSource* fonte) : TF_DetailGrid2(owner) {
        setWindowTitle(QStringLiteral("Marca"));
        auto* form = new QFormLayout(Corpo);
        DBEdit1 = new DBEdit(Corpo);
        DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
        DBEdit1->setDataSource(fonte);
        DBEdit1->setDataField(QStringLiteral("CODIGO_MARCA"));
        DBEdit2 = new DBEdit(Corpo);
        DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
        DBEdit2->setDataSource(fonte);
        DBEdit2->setDataField(QStringLiteral("DESCRICAO"));
        form->addRow(QStringLiteral("Código"), DBEdit1);
        form->addRow(QStringLiteral("Descrição"), DBEdit2);
        Grid = new DBGrid(Corpo, QStringLiteral("DBGrid2"));
        form->addRow(Grid);
    }
    // FirstTabField is set before the base FormShow runs. mostrado counts each showing, so a test
    // can check how often the window appeared.
    void FormShow() override {
        FirstTabField = DBEdit1;
        TF_DetailGrid2::FormShow();
        ++mostrado;
    }
    DBEdit* DBEdit1;
    DBEdit* DBEdit2;
    DBGrid* Grid;
    int mostrado = 0;
};

// The list window: grid over the registry, record window created with it.
class TF_Marca : public TF_EntryGrid2 {
public:
    TF_Marca(db::Database& db) : TF_EntryGrid2(nullptr) {
        setWindowTitle(QStringLiteral("Marcas"));
        Q_Marca = new db::Query(&db, this);
        Q_Marca->setSql(
            QStringLiteral("select /*PRG# 9001*/ codigo_marca, descricao from public.marca_teste\n"
                           "/* Clausula ORDER BY */\norder by codigo_marca"));
        Upd_Marca.insertSql = {QStringLiteral("insert into public.marca_teste (codigo_marca, "
                                              "descricao) values (:codigo_marca, :descricao)")};
        // Modify and delete find the row by :OLD_codigo_marca, the code as it was read, so
        // changing the code still updates the original row.
        Upd_Marca.modifySql = {
            QStringLiteral("update public.marca_teste set codigo_marca = :codigo_marca, descricao "
                           "= :descricao where codigo_marca = :OLD_codigo_marca")};
        Upd_Marca.deleteSql = {QStringLiteral(
            "delete from public.marca_teste where codigo_marca = :OLD_codigo_marca")};
        // Upd_Marca is a member of this window, so the statements the query refers to live as long
        // as the window.
        Q_Marca->updateObject = &Upd_Marca;
        DS_Marca = new db::DataSource(Q_Marca, this);
        DBGrid1 = new DBGrid(Corpo);
        DBGrid1->setDataSource(DS_Marca);
        (new QVBoxLayout(Corpo))->addWidget(DBGrid1);
        // A click on a column title reaches OnCliqueTitulo with this grid and the column index,
        // run inside ui::guard.
        connect(DBGrid1, &DBGrid::tituloClicado, this,
                [this](int c) { ui::guard([&] { OnCliqueTitulo(DBGrid1, c); }); });
    }
    void FormCreate() override {
        TF_EntryGrid2::FormCreate();
        // F_Marca_Detalhe stays null until FormCreate runs, so the button handlers below depend on
        // it having run.
        MainTable = Q_Marca;
        F_Marca_Detalhe = ui::cria<TF_Marca_Detalhe>(this, DS_Marca);
    }
    // Each button passes the list's query, so the record window works on the row the grid is
    // positioned at.
    void B_NovoClick() override { F_Marca_Detalhe->NovoRegistro(*Q_Marca); }
    void B_AlteraClick() override { F_Marca_Detalhe->AlteraRegistro(*Q_Marca); }
    void B_ExcluiClick() override { F_Marca_Detalhe->ExcluiRegistro(*Q_Marca); }

    db::Query* Q_Marca;
    db::UpdateSql Upd_Marca;
    db::DataSource* DS_Marca;
    DBGrid* DBGrid1;
    TF_Marca_Detalhe* F_Marca_Detalhe = nullptr;
};

// Types into a control as a user would: focus, select all, type.
inline void digita(QLineEdit* edit, const QString& texto) {
    edit->setFocus();
    edit->selectAll();
    // selectAll before keyClicks makes the typed text replace whatever the edit held.
    QTest::keyClicks(edit, texto);
}

inline void criaTabelaMarca() {
    // "if not exists" lets every test call this; the table stays for later tests.
    adminExec(
        QStringLiteral("create table if not exists public.marca_teste (codigo_marca numeric(6) "
                       "constraint pk_marca_teste primary key, descricao varchar(40) not null)"));
    // Granted to every role, so sessions of non-admin test users can read and write the table.
    adminExec(QStringLiteral("grant all on public.marca_teste to public"));
}

} // namespace korva::test
