// Every window of the module, created as the module creates it and shown
// offscreen, page by page: Tab walks its controls as they are read, and no two
// of its controls answer the same Alt letter.
#include "JanelasTeste.h"

#include "framework/C_FiltroGlobal.h"
#include "framework/EditorMemo.h"
#include "framework/Janela.h"
#include "framework/U_Preview.h"
#include "material/U_Copiar_Materiais.h"
#include "material/U_Material.h"
#include "material/U_Material_Detalhe_Tabela_Preco.h"
#include "material/U_Motivo_Bloqueio.h"
#include "module/U_ProcessarContabilizacaoInconsistencia.h"
#include "registries/U_Embalagem.h"
#include "registries/U_Familia.h"
#include "registries/U_Grupo.h"
#include "registries/U_GrupoAdicionaPermissao.h"
#include "registries/U_Grupo_Detalhe_Assistente.h"
#include "registries/U_Grupo_Detalhe_Assistente_Consulta.h"
#include "registries/U_Identificacao.h"
#include "registries/U_Linha.h"
#include "registries/U_Marca.h"
#include "registries/U_Tipo_Conservacao.h"
#include "registries/U_Unidade_Medida.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <optional>

using namespace korva;
using namespace korva::test;
using QMB = QMessageBox;

namespace {

QString nomeDaClasse(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className()).section(QStringLiteral("::"), -1);
}

QString nomeDe(const QWidget* w) {
    QString nome = w->objectName().isEmpty() ? nomeDaClasse(w) : w->objectName();
    if (const QWidget* pai = w->parentWidget(); pai && !pai->objectName().isEmpty())
        nome = pai->objectName() + u'/' + nome;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        nome += QStringLiteral(" \"%1\"").arg(b->text());
    return nome;
}

// The windows of the module: each main window with the record windows it
// creates, and each dialog the module opens by itself.
class Janelas : public JanelasTeste {
protected:
    void SetUp() override {
        JanelasTeste::SetUp();
        db::Database& s = *sessao;
        raiz(ui::cria<material::TF_Material>(s));
        raiz(ui::cria<registries::TF_Grupo>(s));
        raiz(ui::cria<registries::TF_Familia>(s));
        raiz(ui::cria<registries::TF_Linha>(s));
        raiz(ui::cria<registries::TF_Marca>(s));
        raiz(ui::cria<registries::TF_Identificacao>(s));
        raiz(ui::cria<registries::TF_Embalagem>(s));
        raiz(ui::cria<registries::TF_Tipo_Conservacao>(s));
        raiz(ui::cria<registries::TF_Unidade_Medida>(s));
        raiz(new material::TF_Motivo_Bloqueio(s, QStringLiteral("B")));
        raiz(new material::TF_Copiar_Materiais(s, QStringLiteral("Material")));
        raiz(ui::cria<material::TF_Material_Detalhe_Tabela_Preco>(s, nullptr));
        raiz(ui::cria<registries::TF_GrupoAdicionaPermissao>(s));
        raiz(new registries::TF_Grupo_Detalhe_Assistente(
            s,
            [] {
                return std::pair{QVariant(2), QVariant(1)};
            },
            {}));
        raiz(new registries::TF_Grupo_Detalhe_Assistente_Consulta(s, registries::opEmpenho));
        raiz(ui::cria<module::TF_ProcessarContabilizacaoInconsistencia>(s));
        raiz(new ui::TF_PesquisaGlobal5Report(s));
        raiz(new ui::TF_FiltroGlobal);
        raiz(new ui::TF_Preview);
        raiz(new ui::EditorMemo(nullptr, QStringLiteral("Observação"), QString(), false));
    }
    void TearDown() override {
        raizes_.clear();
        JanelasTeste::TearDown();
    }
    void raiz(QWidget* janela) { raizes_.emplace_back(janela); }

    // Every window: the roots, the windows they own, the fixture's own.
    QList<QDialog*> todas() const {
        QList<QDialog*> janelas{erro.get(), pesquisa1.get(), pesquisa2.get(), pesquisa5.get()};
        for (const auto& r : raizes_) {
            if (auto* d = qobject_cast<QDialog*>(r.get())) janelas << d;
            for (QDialog* d : r->findChildren<QDialog*>())
                if (d->isWindow()) janelas << d;
        }
        return janelas;
    }

    // Shows each window and runs `confere` on it with each page of each of its
    // tab widgets in turn, those the window shows in other states too. Only
    // the page moves: the window's own page rules (saves, reads) stay out, as
    // they belong to a person's path.
    void emCadaJanela(const std::function<void(QDialog&)>& confere) {
        ui::EscopoRespondedor r(
            [](ui::Mensagem& m) { return m.botoes.testFlag(QMB::No) ? QMB::No : QMB::Ok; });
        for (QDialog* janela : todas()) {
            SCOPED_TRACE(nomeDaClasse(janela).toStdString());
            janela->resize(janela->size().expandedTo(janela->sizeHint()));
            janela->show();
            QApplication::processEvents();
            confere(*janela);
            for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
                if (abas->window() != janela) continue;
                for (int i = 0; i < abas->count(); ++i) {
                    const bool escondida = !abas->isTabVisible(i);
                    abas->setTabVisible(i, true);
                    mostra(abas->widget(i), janela);
                    confere(*janela);
                    if (escondida) abas->setTabVisible(i, false);
                }
            }
            janela->hide();
        }
    }

    // Makes `pagina` current, and the pages that hold it.
    static void mostra(QWidget* pagina, QWidget* janela) {
        for (QWidget* w = pagina; w && w != janela; w = w->parentWidget()) {
            auto* abas = w->parentWidget()
                             ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())
                             : nullptr;
            if (!abas || abas->indexOf(w) < 0) continue;
            const QSignalBlocker semRegras(abas);
            abas->setCurrentWidget(w);
        }
        QApplication::processEvents();
    }

    std::vector<std::unique_ptr<QWidget>> raizes_;
};

TEST_F(Janelas, EveryWindowClassOfTheModuleIsLookedAt) {
    QSet<QString> vistas;
    for (QDialog* janela : todas())
        vistas << nomeDaClasse(janela);
    // Bases of windows and the listings are no windows of their own.
    const QSet<QString> bases = {
        QStringLiteral("TF_EntryGrid2"),         QStringLiteral("TF_DetailGrid2"),
        QStringLiteral("TF_DetailGrid5"),        QStringLiteral("TF_Global_Form"),
        QStringLiteral("TF_Single_Form"),        QStringLiteral("TF_Global_Form5"),
        QStringLiteral("TF_Single_Form5"),       QStringLiteral("TF_Relatorio_Default"),
        QStringLiteral("TF_Relatorio_Default5"), QStringLiteral("TF_Listagem"),
        QStringLiteral("TF_Listagem5")};
    const QRegularExpression declaracao(QStringLiteral("^class\\s+(TF_\\w+)\\s*:\\s*public"),
                                        QRegularExpression::MultilineOption);
    QStringList faltam;
    QDirIterator arquivos(QStringLiteral(KORVA_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (arquivos.hasNext()) {
        QFile f(arquivos.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch& m : declaracao.globalMatch(texto)) {
            const QString classe = m.captured(1);
            if (!bases.contains(classe) && !vistas.contains(classe)) faltam << classe;
        }
    }
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u' ').toStdString();
}

// ---- Tab ----------------------------------------------------------------------

// What holds a control, from the window down: each widget and each of the
// layouts (rows, columns, grids) it stands in inside its parent, with the
// place it takes in the window.
struct Parte {
    const void* quem;
    QRect onde;
};

bool contem(QLayout* layout, QWidget* w, QList<QLayout*>& caminho) {
    caminho << layout;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (item->layout() && contem(item->layout(), w, caminho)) return true;
    }
    caminho.removeLast();
    return false;
}

QList<Parte> partes(QWidget* w, QWidget* janela) {
    QList<Parte> lista;
    for (QWidget* x = w; x && x != janela; x = x->parentWidget()) {
        QWidget* pai = x->parentWidget();
        lista.prepend(Parte{x, QRect(x->mapTo(janela, QPoint(0, 0)), x->size())});
        QList<QLayout*> caminho;
        if (pai && pai->layout() && contem(pai->layout(), x, caminho))
            for (qsizetype i = caminho.size() - 1; i >= 1;
                 --i) // the parent's own layout is the parent
                lista.prepend(Parte{caminho[i], caminho[i]->geometry().translated(
                                                    pai->mapTo(janela, QPoint(0, 0)))});
    }
    return lista;
}

// `b` comes after `a` as a person reads: in the innermost panel, row, column
// or grid that holds both, b's part is on a later row, or on the same row (the
// parts side by side) further right.
bool lidoDepois(QWidget* a, QWidget* b, QWidget* janela) {
    const QList<Parte> pa = partes(a, janela), pb = partes(b, janela);
    qsizetype i = 0;
    while (i < pa.size() && i < pb.size() && pa[i].quem == pb[i].quem)
        ++i;
    if (i == pa.size()) return true;  // b inside a
    if (i == pb.size()) return false; // a inside b
    const QRect ra = pa[i].onde, rb = pb[i].onde;
    const bool mesmaLinha = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    return mesmaLinha ? rb.left() > ra.left() : rb.top() > ra.top();
}

// The controls Tab stops at, in the order of the window's chain.
QList<QWidget*> paradasDeTab(QWidget* janela) {
    QList<QWidget*> paradas;
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain())
        if (w->window() == janela && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !w->focusProxy() && w->isVisible())
            paradas << w;
    return paradas;
}

// Tab goes round: from the last control back to the first is the one step
// back a window may take; where the round starts is the window's to choose.
TEST_F(Janelas, TabWalksTheControlsOfEachPanelTopToBottomAndLeftToRight) {
    QSet<QString> foraDeOrdem;
    emCadaJanela([&](QDialog& janela) {
        const QList<QWidget*> paradas = paradasDeTab(&janela);
        QStringList voltas;
        for (qsizetype i = 0; paradas.size() > 1 && i < paradas.size(); ++i) {
            QWidget* a = paradas[i];
            QWidget* b = paradas[(i + 1) % paradas.size()];
            if (!lidoDepois(a, b, &janela))
                voltas << QStringLiteral("%1: %2 -> %3")
                              .arg(nomeDaClasse(&janela), nomeDe(a), nomeDe(b));
        }
        if (voltas.size() > 1)
            for (const QString& v : voltas)
                foraDeOrdem << v;
    });
    QStringList lista = foraDeOrdem.values();
    lista.sort();
    EXPECT_TRUE(lista.isEmpty()) << lista.join(u'\n').toStdString();
}

// ---- Alt letters ------------------------------------------------------------------

// A control's Alt letter, and the pages of stacked widgets (tab pages) it
// stands on: two letters on two pages of one stack are never seen together.
// The page shown (emCadaJanela) is what counts as visible.
struct Letra {
    QString tecla;
    QString dono;
    QList<QWidget*> paginas;
};

// The pages `w` stands on; nothing when something else keeps it out of sight.
std::optional<QList<QWidget*>> paginasDe(QWidget* w, QWidget* janela) {
    QList<QWidget*> paginas;
    for (QWidget* p = w; p && p != janela; p = p->parentWidget()) {
        auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget());
        if (pilha && pilha->indexOf(p) >= 0) {
            paginas << p;
            continue;
        }
        if (p->isHidden()) return std::nullopt;
    }
    return paginas;
}

bool vistasJuntas(const Letra& a, const Letra& b) {
    for (QWidget* pa : a.paginas)
        for (QWidget* pb : b.paginas)
            if (pa != pb && pa->parentWidget() == pb->parentWidget()) return false;
    return true;
}

QList<Letra> letrasDe(QDialog& janela) {
    QList<Letra> letras;
    auto acrescenta = [&](QWidget* w, const QString& texto, const QString& dono) {
        const QKeySequence tecla = QKeySequence::mnemonic(texto);
        if (tecla.isEmpty()) return;
        if (auto paginas = paginasDe(w, &janela)) letras << Letra{tecla.toString(), dono, *paginas};
    };
    for (QWidget* w : janela.findChildren<QWidget*>()) {
        if (w->window() != &janela) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            acrescenta(w, b->text(), nomeDe(w));
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            acrescenta(w, l->text(),
                       QStringLiteral("\"%1\" (%2)").arg(l->text(), nomeDe(l->buddy())));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            acrescenta(w, g->title(), QStringLiteral("\"%1\"").arg(g->title()));
        else if (auto* barra = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < barra->count(); ++i)
                acrescenta(w, barra->tabText(i),
                           QStringLiteral("tab \"%1\"").arg(barra->tabText(i)));
    }
    for (QAction* a : janela.findChildren<QAction*>()) {
        auto* dono = qobject_cast<QWidget*>(a->parent());
        if (!a->isVisible() || !dono || dono->window() != &janela) continue;
        for (const QKeySequence& atalho : a->shortcuts()) {
            if (atalho.count() != 1) continue;
            const QKeyCombination c = atalho[0];
            const int tecla = c.key();
            const bool letraOuDigito = (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ||
                                       (tecla >= Qt::Key_0 && tecla <= Qt::Key_9);
            if (c.keyboardModifiers() == Qt::AltModifier && letraOuDigito)
                letras << Letra{atalho.toString(),
                                QStringLiteral("%1 (%2)").arg(a->objectName(), atalho.toString()),
                                {}};
        }
    }
    return letras;
}

TEST_F(Janelas, NoTwoControlsOfAWindowAnswerTheSameAltLetter) {
    QSet<QString> repetidas;
    emCadaJanela([&](QDialog& janela) {
        const QList<Letra> letras = letrasDe(janela);
        for (qsizetype i = 0; i < letras.size(); ++i)
            for (qsizetype j = i + 1; j < letras.size(); ++j) {
                const Letra &a = letras[i], &b = letras[j];
                if (a.tecla != b.tecla || !vistasJuntas(a, b)) continue;
                repetidas << QStringLiteral("%1: %2: %3 and %4")
                                 .arg(nomeDaClasse(&janela), a.tecla, a.dono, b.dono);
            }
    });
    QStringList lista = repetidas.values();
    lista.sort();
    EXPECT_TRUE(lista.isEmpty()) << lista.join(u'\n').toStdString();
}

} // namespace
