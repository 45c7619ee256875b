// The keys a person relies on, through the windows as a person opens them:
// Enter in the parameter dialogs, a lookup after another, Tab in a window
// whose controls were created out of reading order, and accented text found
// by the letters typed.
#include "JanelasTeste.h"

#include "framework/C_DetailGrid2.h"
#include "framework/DBControls.h"
#include "framework/DBGrid.h"
#include "framework/Janela.h"
#include "framework/SubLista.h"
#include "material/U_Copiar_Materiais.h"
#include "material/U_Material.h"
#include "material/U_Motivo_Bloqueio.h"
#include "registries/U_Grupo.h"
#include "registries/U_GrupoAdicionaPermissao.h"
#include "registries/U_Grupo_Detalhe.h"
#include "registries/U_Grupo_Detalhe_Assistente.h"
#include "registries/U_Grupo_Detalhe_Assistente_Consulta.h"
#include "registries/U_Grupo_Detalhe_Conta.h"
#include "registries/U_Linha.h"
#include "registries/U_Linha_Detalhe.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

// A modal run the person goes through on the way: what is done in it.
using Passo = std::function<void(QDialog&)>;

// Drives the modal windows as they open: a window with a step has it done
// (a record window left open is then closed with "&Sair"); boxes are
// recorded and answered No when they ask, OK otherwise.
class Caminho {
public:
    QHash<QString, Passo> passos; // by the window's object name
    QStringList caixas;

    ui::Respondedor respondedor() {
        return [this](ui::Mensagem& m) {
            if (!m.janela) {
                caixas << m.texto;
                return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok;
            }
            QApplication::processEvents();
            if (const Passo passo = passos.value(m.janela->objectName())) passo(*m.janela);
            if (auto* registro = qobject_cast<ui::TF_DetailGrid2*>(m.janela);
                registro && registro->isVisible())
                registro->B_Sair->click();
            return QMB::Cancel; // what the person did decides
        };
    }
};

QWidget* controle(QDialog& janela, const char* nome) {
    auto* w = janela.findChild<QWidget*>(QString::fromLatin1(nome));
    EXPECT_TRUE(w) << nome;
    return w;
}

// Puts the focus where a person would: a click on an edit or a grid.
void foca(QDialog& janela, const char* nome) {
    QWidget* w = controle(janela, nome);
    if (!w) return;
    janela.activateWindow();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// ---- Enter in the parameter dialogs ------------------------------------------------

struct CasoEnter {
    const char* nome;
    const char* dialogo; // the dialog's object name
    const char* botao;   // a button the person clicks first, if any
    const char* comeca;  // the control the person clicks to type in
    const char* teclas;  // then types (digitaNoFoco)
    char menu;           // then, when set, picks this letter in the dialog's pop-up menu
    const char* foco;    // the control focused after; null: the dialog closed
    const char* estado;  // what the database holds that the keys may change
    bool muda;           // and whether they change it
};

void PrintTo(const CasoEnter& c, std::ostream* os) {
    *os << c.nome;
}

class EnterNosDialogos : public JanelasTeste, public ::testing::WithParamInterface<CasoEnter> {
protected:
    void SetUp() override {
        JanelasTeste::SetUp();
        for (const char* sql :
             {"DELETE FROM korva_mat.historico_bloqueio_material WHERE codigo_material = 1005",
              "UPDATE korva_mat.material SET situacao = 'D' WHERE codigo_material = 1005",
              "DELETE FROM korva_mat.grupo_objeto_empenho",
              "UPDATE korva_mat.grupo SET permite_todas_contas_consumo = 0, codigo_empenho = NULL",
              "UPDATE korva.config_korva SET utiliza_grupo_contas = 0, plano_contas_unificado = 0"})
            adminExec(QString::fromUtf8(sql));
    }
    void TearDown() override {
        material_.reset();
        grupos_.reset();
        admin_.reset();
        JanelasTeste::TearDown();
    }

    // Opens the window the dialog comes from and clicks its way to the dialog.
    void abre(const QString& dialogo, Caminho& caminho) {
        if (dialogo == u"F_Copiar_Materiais" || dialogo == u"F_Motivo_Bloqueio") {
            material_.reset(ui::cria<material::TF_Material>(*sessao));
            material_->show();
            QApplication::processEvents();
            ASSERT_TRUE(material_->Q_Material->locate({QStringLiteral("CODIGO_MATERIAL")}, {1005}));
            clica(dialogo == u"F_Motivo_Bloqueio" ? material_->b_bloquear
                                                  : material_->SpeedButton1);
        } else if (dialogo == u"F_GrupoAdicionaPermissao") {
            // Granting rights is an administrator's work.
            admin_ = abreSessao(QStringLiteral("demo"));
            grupos_.reset(ui::cria<registries::TF_Grupo>(*admin_));
            grupos_->show();
            QApplication::processEvents();
            clica(grupos_->b_permissao);
        } else {
            grupos_.reset(ui::cria<registries::TF_Grupo>(*sessao));
            grupos_->show();
            QApplication::processEvents();
            caminho.passos[QStringLiteral("F_Grupo_Detalhe")] = [](QDialog& grupo) {
                clicaAba(&grupo, "TabSheet4");
                clica(controle(grupo, "RadioButton2")); // "Diversos"
                clica(controle(grupo, "btnAssistente"));
            };
            if (dialogo == u"F_Grupo_Detalhe_Assistente_Consulta")
                caminho.passos[QStringLiteral("F_Grupo_Detalhe_Assistente")] = [](QDialog& w) {
                    clica(controle(w, "b_Empenho"));
                };
            db::Query& q = *grupos_->Q_Grupo;
            q.fetchAll();
            ASSERT_TRUE(q.locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")},
                                 {2, 1}));
            clica(grupos_->B_Altera);
        }
    }

    std::unique_ptr<db::Database> admin_;
    std::unique_ptr<material::TF_Material> material_;
    std::unique_ptr<registries::TF_Grupo> grupos_;
};

// Opens the dialog's pop-up menu (a right click on its body) and picks an item
// by its letter.
void escolheNoMenu(QDialog& dialogo, char letra) {
    auto* corpo = dialogo.findChild<QWidget*>(QStringLiteral("Corpo"));
    const QPoint ponto(2, 2);
    QContextMenuEvent clique(QContextMenuEvent::Mouse, ponto, corpo->mapToGlobal(ponto));
    QApplication::sendEvent(corpo, &clique);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no pop-up menu";
    QTest::keyClick(menu, letra);
    QApplication::processEvents();
}

TEST_P(EnterNosDialogos, MovesToTheNextControlUnlessTheDialogDeclaresTheOkMenu) {
    const CasoEnter& c = GetParam();
    const QString antes = le(QString::fromUtf8(c.estado));
    Caminho caminho;
    bool visto = false, aberto = false;
    QString foco;
    caminho.passos[QString::fromLatin1(c.dialogo)] = [&](QDialog& d) {
        visto = true;
        if (c.botao) clica(controle(d, c.botao));
        foca(d, c.comeca);
        digitaNoFoco(QString::fromUtf8(c.teclas));
        if (c.menu) escolheNoMenu(d, c.menu);
        aberto = d.isVisible();
        if (QWidget* w = QApplication::focusWidget(); w && aberto) foco = w->objectName();
        if (aberto) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc cancels";
    };
    {
        ui::EscopoRespondedor r(caminho.respondedor());
        abre(QString::fromLatin1(c.dialogo), caminho);
    }
    ASSERT_TRUE(visto) << caminho.caixas.join(u'\n').toStdString();
    EXPECT_EQ(aberto, c.foco != nullptr) << caminho.caixas.join(u'\n').toStdString();
    if (c.foco) {
        EXPECT_EQ(foco, QString::fromLatin1(c.foco));
    }
    EXPECT_EQ(le(QString::fromUtf8(c.estado)) != antes, c.muda)
        << caminho.caixas.join(u'\n').toStdString();
}

const char* const Itens = "SELECT count(*) FROM korva_mat.material";
const char* const Direitos = "SELECT md5(string_agg(g::text, ';' ORDER BY g::text)) "
                             "FROM korva_mat.grupo_usuario g";
const char* const Pares = "SELECT count(*) FROM korva_mat.grupo_objeto_empenho";
const char* const Bloqueios =
    "SELECT count(*) FROM korva_mat.historico_bloqueio_material WHERE codigo_material = 1005";

INSTANTIATE_TEST_SUITE_P(Dialogos, EnterNosDialogos,
                         ::testing::Values(
                             // Source, Enter, the new code, Enter: the copy waits for "&OK".
                             CasoEnter{"Copy", "F_Copiar_Materiais", nullptr, "edt_CodigoOrigem",
                                       "1001\n99001\n", 0, "edt_CodigoOrigem", Itens, false},
                             // Every group marked, then the user: Enter loads the user's own groups
                             // and grants nothing.
                             CasoEnter{"BulkPermission", "F_GrupoAdicionaPermissao",
                                       "B_SelecionaTodos", "Edit_Usuario", "DEMO\n", 0, "CBoxTodos",
                                       Direitos, false},
                             CasoEnter{"Wizard", "F_Grupo_Detalhe_Assistente", nullptr,
                                       "edtEmpenho", "100\n1\n", 0, "edtEmpenho", Pares, false},
                             CasoEnter{"ReasonEnter", "F_Motivo_Bloqueio", nullptr, "edtMotivo",
                                       "1\n", 0, nullptr, Bloqueios, true},
                             CasoEnter{"ReasonMenuOk", "F_Motivo_Bloqueio", nullptr, "edtMotivo",
                                       "1", 'O', nullptr, Bloqueios, true},
                             CasoEnter{"ReasonMenuCancela", "F_Motivo_Bloqueio", nullptr,
                                       "edtMotivo", "1", 'C', nullptr, Bloqueios, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Tab from the list to "Selecionar Tudo" and Enter: the button is pressed and
// the dialog stays for "&Ok".
TEST_F(EnterNosDialogos, EnterOnTheWizardLookupsButtonPressesIt) {
    Caminho caminho;
    bool aberto = false;
    int selecionadas = -1, linhas = 0;
    caminho.passos[QStringLiteral("F_Grupo_Detalhe_Assistente_Consulta")] = [&](QDialog& d) {
        foca(d, "DBGrid1");
        digitaNoFoco(QStringLiteral("\t\n"));
        aberto = d.isVisible();
        auto& consulta = static_cast<registries::TF_Grupo_Detalhe_Assistente_Consulta&>(d);
        linhas = consulta.Q_Consulta->fetchedCount();
        selecionadas = static_cast<int>(
            consulta.DBGrid1->valoresSelecionados(QStringLiteral("Código")).size());
        if (aberto) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    ui::EscopoRespondedor r(caminho.respondedor());
    abre(QStringLiteral("F_Grupo_Detalhe_Assistente_Consulta"), caminho);
    EXPECT_TRUE(aberto);
    EXPECT_GT(linhas, 1);
    EXPECT_EQ(selecionadas, linhas);
}

// ---- a lookup after another ---------------------------------------------------------

// The line window's city and customer lists add rows chosen in the shared
// second lookup dialog.
class Linha : public JanelasTeste {
protected:
    void SetUp() override {
        JanelasTeste::SetUp();
        adminExec(QStringLiteral("DELETE FROM korva_ven.linha_cidade WHERE sequencial_linha = 2"));
        linhas_.reset(ui::cria<registries::TF_Linha>(*sessao));
        linhas_->show();
        QApplication::processEvents();
        db::Query& q = *linhas_->Q_Linha;
        q.fetchAll();
        ASSERT_TRUE(q.locate({QStringLiteral("SEQUENCIAL_LINHA")}, {2}));
    }
    void TearDown() override {
        linhas_.reset();
        JanelasTeste::TearDown();
    }
    // Opens the line and, in it, the lookups of `listas` in turn ("cidade" or
    // "cliente"), each doing its part of `naPesquisa`.
    void abreLinha(const QStringList& listas, const std::function<void(int, QDialog&)>& naPesquisa,
                   Caminho& caminho) {
        int vez = 0;
        caminho.passos[QStringLiteral("F_Linha_Detalhe")] = [&](QDialog& janela) {
            auto& linha = static_cast<registries::TF_Linha_Detalhe&>(janela);
            for (const QString& lista : listas) {
                const bool cidade = lista == u"cidade";
                clicaAba(&linha, cidade ? "TabSheet2" : "TabSheet3");
                clica((cidade ? linha.ListaCidade : linha.ListaCliente)->B_Adiciona);
            }
        };
        caminho.passos[QStringLiteral("F_PesquisaGlobal2")] = [&](QDialog& d) {
            naPesquisa(vez++, d);
            if (d.isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        };
        ui::EscopoRespondedor r(caminho.respondedor());
        clica(linhas_->B_Altera);
    }
    std::unique_ptr<registries::TF_Linha> linhas_;
};

struct CasoPesquisa {
    const char* nome;
    const char* segunda;       // the lookup opened after the city lookup
    const char* textoEsperado; // what its search edit shows when it opens
    const char* caso;          // its letter-case button checked
    int linhasAposEnter;       // rows after Enter in its search edit
};

void PrintTo(const CasoPesquisa& c, std::ostream* os) {
    *os << c.nome;
}

class PesquisaAposOutra : public Linha, public ::testing::WithParamInterface<CasoPesquisa> {};

TEST_P(PesquisaAposOutra, OpensWithItsOwnLastSearchNeverAnothers) {
    const CasoPesquisa& c = GetParam();
    Caminho caminho;
    QString texto, caso;
    int linhas = -1;
    abreLinha(
        {QStringLiteral("cidade"), QString::fromLatin1(c.segunda)},
        [&](int vez, QDialog& d) {
            auto& p = static_cast<ui::TF_PesquisaGlobal2&>(d);
            if (vez == 0) {
                // "uso", lower case, searched: nothing matches.
                foca(d, "Word_Search");
                digitaNoFoco(QStringLiteral("uso"));
                clica(p.RadioMinuscula);
                foca(d, "Word_Search");
                digitaNoFoco(QStringLiteral("\n"));
                EXPECT_EQ(p.Query->fetchedCount(), 0);
                return;
            }
            texto = p.Word_Search->text();
            for (QRadioButton* r : {p.RadioMaiuscula, p.RadioMinuscula, p.RadioIdentico})
                if (r->isChecked()) caso = r->objectName();
            digitaNoFoco(QStringLiteral("\n"));
            p.Query->fetchAll();
            linhas = p.Query->fetchedCount();
        },
        caminho);
    EXPECT_EQ(texto, QString::fromUtf8(c.textoEsperado));
    EXPECT_EQ(caso, QString::fromLatin1(c.caso));
    EXPECT_EQ(linhas, c.linhasAposEnter) << caminho.caixas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pesquisas, PesquisaAposOutra,
    ::testing::Values(
        // Every customer: the city lookup's "uso" stays with it.
        CasoPesquisa{"AnotherLookupOpensEmpty", "cliente", "", "RadioMaiuscula", 3},
        CasoPesquisa{"TheSameLookupOpensWithItsOwnSearch", "cidade", "uso", "RadioMinuscula", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- accented text ------------------------------------------------------------------

struct CasoAcento {
    const char* nome;
    const char* lista;  // "cidade" or "cliente" of the line window
    const char* coluna; // the lookup's first column, searched
    const char* digitado;
    const char* achado;
};

void PrintTo(const CasoAcento& c, std::ostream* os) {
    *os << c.nome;
}

class AcentoNaPesquisa : public Linha, public ::testing::WithParamInterface<CasoAcento> {};

// The lookup searches in upper case (its default): the column's UPPER on the
// server must meet the typed text's upper case.
TEST_P(AcentoNaPesquisa, FindsTheNameByTheLettersTyped) {
    const CasoAcento& c = GetParam();
    Caminho caminho;
    QStringList achados;
    abreLinha(
        {QString::fromLatin1(c.lista)},
        [&](int, QDialog& d) {
            auto& p = static_cast<ui::TF_PesquisaGlobal2&>(d);
            EXPECT_TRUE(p.RadioMaiuscula->isChecked());
            foca(d, "Word_Search");
            digitaNoFoco(QString::fromUtf8(c.digitado) + u'\n');
            p.Query->fetchAll();
            const int coluna = p.Query->fieldByName(QString::fromUtf8(c.coluna)).index();
            for (int i = 0; i < p.Query->fetchedCount(); ++i)
                achados << p.Query->valueAt(i, coluna).toString();
        },
        caminho);
    EXPECT_EQ(achados, QStringList{QString::fromUtf8(c.achado)});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AcentoNaPesquisa,
    ::testing::Values(CasoAcento{"CityInLowerCase", "cidade", "Nome Cidade", "são", "São Paulo"},
                      CasoAcento{"CustomerInUpperCase", "cliente", "Razão Social", "AÇOUGUE",
                                 "Açougue Central Ltda"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Tab in a window created out of reading order ------------------------------------

TEST_F(JanelasTeste, CompanyTabAccountFillsTheFirstAccountOfTheGroupAccounts) {
    adminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_grupo_contas = 1"));
    adminExec(QStringLiteral("DELETE FROM korva_mat.grupo_conta_contabil"));
    std::unique_ptr<registries::TF_Grupo> grupos(ui::cria<registries::TF_Grupo>(*sessao));
    grupos->show();
    QApplication::processEvents();
    Caminho caminho;
    QString estoque, ajuste;
    caminho.passos[QStringLiteral("F_Grupo_Detalhe")] = [&](QDialog& grupo) {
        clica(static_cast<registries::TF_Grupo_Detalhe&>(grupo).ListaConta->B_Adiciona);
    };
    caminho.passos[QStringLiteral("F_Grupo_Detalhe_Conta")] = [&](QDialog& conta) {
        foca(conta, "DBEdit1");
        digitaNoFoco(QStringLiteral("2\t11312"));
        estoque = conta.findChild<QLineEdit*>(QStringLiteral("NR_CONTA_ESTOQUE"))->text();
        ajuste = conta.findChild<QLineEdit*>(QStringLiteral("NR_CONTA_AJUSTE"))->text();
    };
    db::Query& q = *grupos->Q_Grupo;
    q.fetchAll();
    ASSERT_TRUE(
        q.locate({QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {2, 1}));
    {
        ui::EscopoRespondedor r(caminho.respondedor());
        clica(grupos->B_Altera);
    }
    EXPECT_EQ(estoque, QStringLiteral("11312"));
    EXPECT_EQ(ajuste, QString());
}

} // namespace
