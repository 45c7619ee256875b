/*
 * Implements a scripted user for window tests. The constructor installs one responder for the
 * messages and modal windows the UI shows. Windows are recorded, activated, given to the newest
 * matching naJanela handler, and closed with Esc if still open. Plain boxes are recorded and
 * answered by the newest matching responde rule, or else by padrao. The static helpers act through
 * QTest mouse and key events, activating the window first and processing events afterward, so each
 * step's effects land before the next. A missing control fails the test through a non-fatal check,
 * and that helper then does nothing.
 */
#include "Pessoa.h"

#include "framework/DBVinculo.h"
#include "framework/Mensagens.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace korva::test {

Pessoa::Pessoa() {
    ui::limpaMensagensExibidas();
    ui::defineRespondedor([this](ui::Mensagem& m) {
        if (m.janela) {
            // A window is seen by its title, and by what it says (the error window).
            vistas << (m.icone == ui::Icone::Nenhum
                           ? m.janela->windowTitle()
                           : m.janela->windowTitle() + QStringLiteral(": ") + m.texto);
            // Activated first, so the handler's keys and clicks reach it.
            ativa(m.janela);
            const QString classe = QString::fromLatin1(m.janela->metaObject()->className());
            // Matched newest first, and the loop breaks after one handler, so registering again
            // for a window replaces the earlier handler from then on. A name matches the
            // objectName, the full class name, or a class name ending in "::" plus the name, e.g.
            // korva::registries::TF_Linha for "TF_Linha".
            for (auto it = janelas_.rbegin(); it != janelas_.rend(); ++it) {
                if (it->first == m.janela->objectName() || it->first == classe ||
                    classe.endsWith(QStringLiteral("::") + it->first)) {
                    it->second(*m.janela);
                    break;
                }
            }
            // A handler may close the window itself; Esc is sent only if the window is still
            // visible.
            if (m.janela->isVisible()) fecha(m.janela);
            // Every window, handled or not, is answered Cancel.
            return QMessageBox::Cancel;
        }
        vistas << m.texto;
        if (caixasTomamFoco) {
            // A throwaway top-level widget is shown, made active and hidden, so the window that
            // raised the box is no longer active. The widget is destroyed at the end of this
            // block.
            QWidget caixa;
            caixa.setWindowTitle(m.titulo);
            caixa.show();
            QApplication::setActiveWindow(&caixa);
            caixa.hide();
        }
        for (auto it = regras_.rbegin(); it != regras_.rend(); ++it) {
            if (!m.texto.contains(it->trecho)) continue;
            // Only an input box answered Ok takes the rule's value.
            if (m.tipo == ui::Mensagem::Tipo::Entrada && it->botao == QMessageBox::Ok)
                m.valor = it->valor;
            return it->botao;
        }
        // Example: with padrao No, a Yes|No box gets No and an Ok-only box gets Ok.
        return m.botoes.testFlag(padrao) ? padrao : QMessageBox::Ok;
    });
}

Pessoa::~Pessoa() {
    ui::defineRespondedor({});
    ui::limpaMensagensExibidas();
}

void Pessoa::responde(const QString& trecho, QMessageBox::StandardButton botao,
                      const QString& valor) {
    regras_.push_back({trecho, botao, valor});
}

void Pessoa::naJanela(const QString& nome, std::function<void(QDialog&)> acao) {
    janelas_.emplace_back(nome, std::move(acao));
}

bool Pessoa::viu(const QString& trecho) const {
    for (const QString& v : vistas)
        if (v.contains(trecho)) return true;
    return false;
}

QWidget* Pessoa::controle(QWidget* janela, const QString& nome) {
    auto* w = janela->findChild<QWidget*>(nome);
    // Non-fatal: the test is marked failed and nullptr is returned, which clica and digita ignore.
    EXPECT_NE(w, nullptr) << "no control " << nome.toStdString() << " in "
                          << janela->objectName().toStdString();
    return w;
}

QWidget* Pessoa::campo(QWidget* janela, const QString& campo) {
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        // Only data-bound controls of this same top-level window count, which skips owned
        // sub-windows. The field compares case-insensitively, and the control must be visible.
        const auto* c = dynamic_cast<const ui::ControleDeDados*>(w);
        if (c && w->window() == janela->window() &&
            c->dataField().compare(campo, Qt::CaseInsensitive) == 0 && w->isVisible())
            return w;
    }
    ADD_FAILURE() << "no visible control of " << campo.toStdString() << " in "
                  << janela->objectName().toStdString();
    return nullptr;
}

void Pessoa::digitaCampo(QWidget* janela, const QString& nome, const QString& texto) {
    QWidget* alvo = nullptr;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        const auto* c = dynamic_cast<const ui::ControleDeDados*>(w);
        // Sub-windows are children of their owner: only this window's controls.
        if (!c || w->window() != janela->window() ||
            c->dataField().compare(nome, Qt::CaseInsensitive) != 0 || !w->isEnabled())
            continue;
        // Keeps the last enabled match but stops at the first visible one. A visible control wins;
        // otherwise one on a hidden tab is used, and its tabs are opened below.
        alvo = w;
        if (w->isVisible()) break;
    }
    if (!alvo) {
        ADD_FAILURE() << "no control of " << nome.toStdString() << " in "
                      << janela->objectName().toStdString();
        return;
    }
    // The tabs it lies on, outermost first.
    QList<std::pair<QTabWidget*, QWidget*>> abas;
    // A QTabWidget page's grandparent is the tab widget, hence the double parentWidget, and
    // indexOf confirms w is one of its pages. prepend orders the tabs so outer pages open before
    // inner ones.
    for (QWidget* w = alvo; w && w != janela; w = w->parentWidget())
        if (auto* tab = qobject_cast<QTabWidget*>(
                w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            tab && tab->indexOf(w) >= 0)
            abas.prepend({tab, w});
    for (const auto& [tab, pagina] : abas)
        abrePagina(janela, QString(tab->tabText(tab->indexOf(pagina))).remove(u'&'));
    digita(alvo, texto);
}

void Pessoa::ativa(QWidget* janela) {
    QWidget* w = janela->window();
    if (!w->isVisible()) w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

void Pessoa::clica(QWidget* controle) {
    if (!controle) return;
    ativa(controle);
    // Non-fatal: a hidden or disabled control fails the test, but the click is still sent.
    EXPECT_TRUE(controle->isVisible() && controle->isEnabled())
        << controle->objectName().toStdString() << " is not there to be clicked";
    // A button is pressed where a person presses it, a check box or radio
    // button on its box; anything else at its left, where its text begins.
    QPoint onde(4, controle->height() / 2);
    if (qobject_cast<QCheckBox*>(controle) || qobject_cast<QRadioButton*>(controle)) {
        QStyleOptionButton opcao;
        opcao.initFrom(controle);
        const auto elemento = qobject_cast<QCheckBox*>(controle) ? QStyle::SE_CheckBoxIndicator
                                                                 : QStyle::SE_RadioButtonIndicator;
        // The indicator rect comes from the control's own style, so the click lands on the box
        // wherever the style draws it.
        onde = controle->style()->subElementRect(elemento, &opcao, controle).center();
    } else if (qobject_cast<QAbstractButton*>(controle)) {
        onde = controle->rect().center();
    }
    QTest::mouseClick(controle, Qt::LeftButton, Qt::NoModifier, onde);
    QApplication::processEvents();
}

void Pessoa::clica(QWidget* janela, const QString& nome) {
    clica(controle(janela, nome));
}

void Pessoa::digita(QWidget* controle, const QString& texto) {
    if (!controle) return;
    // The click gives focus as a person's would; setFocus covers controls a click does not focus.
    clica(controle);
    if (!controle->hasFocus()) controle->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects everything so the typed text replaces it. An empty text needs Delete instead,
    // because typing nothing would leave the old text.
    QTest::keyClick(controle, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        QTest::keyClick(controle, Qt::Key_Delete);
    else
        QTest::keyClicks(controle, texto);
    QApplication::processEvents();
}

void Pessoa::digita(QWidget* janela, const QString& nome, const QString& texto) {
    digita(controle(janela, nome), texto);
}

void Pessoa::escolhe(QWidget* controle, const QString& texto) {
    auto* combo = qobject_cast<QComboBox*>(controle);
    if (!combo) {
        ADD_FAILURE() << "not a combo box";
        return;
    }
    ativa(combo);
    combo->setFocus(Qt::TabFocusReason);
    // Home goes to the first item, then Down at most count times until the text matches. A missing
    // item leaves the last one reached, and the check below fails.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != texto; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentText(), texto);
}

void Pessoa::clicaLinha(QAbstractItemView* grade, int linha) {
    ativa(grade);
    int coluna = 0;
    if (auto* tabela = qobject_cast<QTableView*>(grade))
        coluna = tabela->horizontalHeader()->logicalIndexAt(0);
    const QModelIndex indice = grade->model()->index(linha, std::max(coluna, 0));
    // Scrolled into view first, so visualRect gives a point inside the viewport.
    grade->scrollTo(indice);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grade->visualRect(indice).center());
    QApplication::processEvents();
}

void Pessoa::abrePagina(QWidget* janela, const QString& titulo) {
    for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
        for (int i = 0; i < abas->count(); ++i) {
            // Hidden tabs are skipped; the first matching tab in findChildren order wins.
            if (!abas->isTabVisible(i) || QString(abas->tabText(i)).remove(u'&') != titulo)
                continue;
            ativa(janela);
            QTest::mouseClick(abas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                              abas->tabBar()->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no tab " << titulo.toStdString() << " in "
                  << janela->objectName().toStdString();
}

void Pessoa::escreve(QWidget* janela, const QString& texto) {
    ativa(janela);
    for (const QChar letra : texto) {
        // The focus widget is looked up again for each key, because the first key may open a cell
        // editor that takes the focus. Focus outside this window falls back to the window itself.
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || alvo->window() != janela->window()) alvo = janela->window();
        QTest::keyClick(alvo, letra.toLatin1());
        QApplication::processEvents();
    }
}

void Pessoa::tecla(QWidget* janela, QKeyCombination tecla) {
    ativa(janela);
    QWidget* alvo = QApplication::focusWidget();
    // The key goes to the focused control if it belongs to this window, and otherwise to the
    // window.
    if (!alvo || alvo->window() != janela->window()) alvo = janela->window();
    QTest::keyClick(alvo, tecla.key(), tecla.keyboardModifiers());
    QApplication::processEvents();
}

void Pessoa::fecha(QWidget* janela) {
    tecla(janela, QKeyCombination(Qt::Key_Escape));
}

} // namespace korva::test
