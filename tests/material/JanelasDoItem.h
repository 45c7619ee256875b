#pragma once

// The item window driven from a test: what to do in each window it opens
// modally, the boxes answered and recorded, and the shared second-generation
// search dialog the lists open.
#include "MaterialTeste.h"

#include "framework/C_PesquisaGlobal2.h"
#include "framework/Mensagens.h"

#include <QApplication>
#include <QHash>
#include <QToolButton>
#include <functional>
#include <memory>

namespace korva::test {

using QMB = QMessageBox;

class JanelasDoItem : public MaterialTeste {
protected:
    void SetUp() override {
        MaterialTeste::SetUp();
        pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*db);
        ui::F_PesquisaGlobal2 = pesquisa2.get();
        abreLista();
    }
    void TearDown() override {
        MaterialTeste::TearDown();
        ui::F_PesquisaGlobal2 = nullptr;
        pesquisa2.reset();
    }

    db::Field& f(const char* nome) { return q().fieldByName(QString::fromLatin1(nome)); }
    static db::Field& c(db::Query& q, const char* nome) {
        return q.fieldByName(QString::fromLatin1(nome));
    }

    // What the test does in each window while it runs modally; a window it
    // leaves open is closed and answers `resposta` to the boxes.
    QHash<QDialog*, std::function<QMB::StandardButton()>> acoes;
    QMB::StandardButton resposta = QMB::No;
    QStringList vistos;

    ui::Respondedor respondedor() {
        return [this](ui::Mensagem& m) {
            vistos << m.texto;
            if (!m.janela) return m.botoes.testFlag(resposta) ? resposta : QMB::Ok;
            QApplication::processEvents();
            QMB::StandardButton botao = QMB::Cancel;
            if (auto acao = acoes.value(m.janela)) botao = acao();
            if (auto* j = qobject_cast<ui::TF_DetailGrid2*>(m.janela); j && j->isVisible())
                j->B_Sair->click();
            return botao;
        };
    }
    void em(QDialog* janela, std::function<void()> acao) {
        acoes[janela] = [acao] {
            acao();
            return QMB::Cancel;
        };
    }

    void alteraItem(int codigo, const QString& tipo = QStringLiteral("M")) {
        lista().escolheTipo(tipo);
        ASSERT_TRUE(q().locate({QStringLiteral("CODIGO_MATERIAL")}, {codigo}));
        ui::EscopoRespondedor r(respondedor());
        lista().B_Altera->click();
    }
    bool mostrou(const QString& texto) const { return vistos.contains(texto); }
    QString todos() const { return vistos.join(u'|'); }

    std::unique_ptr<ui::TF_PesquisaGlobal2> pesquisa2;
};

} // namespace korva::test
