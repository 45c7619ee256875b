#pragma once

// The main list open as the plain suite login sees it, for tests where a
// person opens an item from it and works in the windows that follow.
#include "db/Database.h"
#include "db/Query.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Guard.h"
#include "framework/Janela.h"
#include "material/U_Material.h"
#include "module/U_Erro.h"
#include "support/Pessoa.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

class PessoaNoItem : public ::testing::Test {
protected:
    void SetUp() override {
        db = sessionDatabase(usuarioComum());
        db->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
        erro = std::make_unique<module::TF_Erro>(*db);
        ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        ui::F_PesquisaGlobal2 = pesquisa2.get();
        pesquisa5 = std::make_unique<ui::TF_PesquisaGlobal5>(*db);
        ui::F_PesquisaGlobal5 = pesquisa5.get();
        abreLista();
    }
    void TearDown() override {
        lista.reset();
        ui::F_PesquisaGlobal5 = nullptr;
        pesquisa5.reset();
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
        ui::instalaTratadorErro({});
    }

    void abreLista() {
        lista.reset(ui::cria<material::TF_Material>(*db));
        lista->show();
        QApplication::processEvents();
    }

    // Picks the kind of the list ('M', 'P' or 'S').
    void escolheTipo(char tipo) {
        const char* radio = tipo == 'P'   ? "RadioButton2"
                            : tipo == 'S' ? "RadioButton3"
                                          : "RadioButton1";
        Pessoa::clica(lista.get(), QString::fromLatin1(radio));
    }

    // The row of the item in the list of its kind (every row read); -1: none.
    int linhaDoItem(int codigo) {
        db::Query& q = *lista->Q_Material;
        q.fetchAll();
        const int coluna = q.fieldByName(QStringLiteral("CODIGO_MATERIAL")).index();
        for (int i = 0; i < q.fetchedCount(); ++i)
            if (q.valueAt(i, coluna).toLongLong() == codigo) return i;
        return -1;
    }

    // Picks the kind, clicks the item's row and presses the button (B_Altera,
    // or B_Novo for a new item of that kind, `codigo` 0).
    void abreItem(int codigo, char tipo, const char* botao = "B_Altera") {
        escolheTipo(tipo);
        if (codigo) {
            const int linha = linhaDoItem(codigo);
            ASSERT_GE(linha, 0) << codigo;
            Pessoa::clicaLinha(lista->DBGrid1, linha);
        }
        Pessoa::clica(lista.get(), QString::fromLatin1(botao));
    }

    // One value read on a connection of its own (what was committed).
    static QVariant le(const QString& sql) {
        auto c = connect();
        db::Result r = c->exec(sql);
        return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0) : QVariant();
    }

    std::unique_ptr<db::Database> db;
    std::unique_ptr<module::TF_Erro> erro;
    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
    std::unique_ptr<ui::TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<material::TF_Material> lista;
};

} // namespace korva::test
