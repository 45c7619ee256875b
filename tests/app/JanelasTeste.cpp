/*
 * Gives each test a session on company 1, as the plain user unless another is named. The fixture
 * creates the error window and the three global lookup dialogs and publishes them through ui's
 * globals and error handler. TearDown withdraws the globals and handler before it destroys the
 * objects behind them. The free helpers drive widgets with real key and mouse events, processing
 * events after each one so that slots and focus moves settle before the next step.
 */
#include "JanelasTeste.h"

#include "app/Library.h"
#include "db/Connection.h"
#include "framework/Guard.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace korva::test {

void JanelasTeste::TearDownTestSuite() {
    module::Library::finaliza();
}

std::unique_ptr<db::Database> JanelasTeste::abreSessao(const QString& usuario) {
    auto banco = sessionDatabase(usuario.isEmpty() ? usuarioComum() : usuario);
    // Company 1 is set on the session's connection before any window reads data through it.
    banco->connection().exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
    return banco;
}

void JanelasTeste::SetUp() {
    sessao = abreSessao();
    erro = std::make_unique<module::TF_Erro>(*sessao);
    // The handler captures this and uses erro, so TearDown clears it before erro is reset.
    ui::instalaTratadorErro([this](const std::exception& e) { erro->Translate(e); });
    pesquisa1 = std::make_unique<ui::TF_PesquisaGlobal>(*sessao);
    pesquisa2 = std::make_unique<ui::TF_PesquisaGlobal2>(*sessao);
    pesquisa5 = std::make_unique<ui::TF_PesquisaGlobal5>(*sessao);
    ui::F_PesquisaGlobal = pesquisa1.get();
    ui::F_PesquisaGlobal2 = pesquisa2.get();
    ui::F_PesquisaGlobal5 = pesquisa5.get();
}

void JanelasTeste::TearDown() {
    // The globals are nulled first, so nothing reaches a lookup dialog while it is being
    // destroyed.
    ui::F_PesquisaGlobal = nullptr;
    ui::F_PesquisaGlobal2 = nullptr;
    ui::F_PesquisaGlobal5 = nullptr;
    pesquisa5.reset();
    pesquisa2.reset();
    pesquisa1.reset();
    ui::instalaTratadorErro({});
    erro.reset();
    sessao.reset();
}

QString JanelasTeste::le(const QString& sql) {
    auto c = connect();
    db::Result r = c->exec(sql);
    // Only the first cell of the first row is read, and both no rows and a null cell give an empty
    // string.
    return r.rows() > 0 && !r.isNull(0, 0) ? r.value(0, 0).toString() : QString();
}

void digitaNoFoco(const QString& teclas) {
    for (const QChar c : teclas) {
        // Focus is looked up again for each character, because a Tab or Enter may have moved it.
        QWidget* foco = QApplication::focusWidget();
        if (!foco) {
            ADD_FAILURE() << "no control has the focus";
            return;
        }
        if (c == u'\n')
            QTest::keyClick(foco, Qt::Key_Return);
        else if (c == u'\t')
            QTest::keyClick(foco, Qt::Key_Tab);
        else if (c == QChar(0x1b))
            QTest::keyClick(foco, Qt::Key_Escape);
        else if (c.unicode() < 0x80)
            QTest::keyClicks(foco, QString(c));
        else // QTest names keys by ASCII; a Latin-1 letter is its own key code
            QTest::sendKeyEvent(QTest::Click, foco, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        // Processing events after each key lets focus changes and slots finish before the next key
        // is sent.
        QApplication::processEvents();
    }
}

void clicaAba(QWidget* janela, const char* pagina) {
    auto* alvo = janela->findChild<QWidget*>(QString::fromLatin1(pagina));
    ASSERT_TRUE(alvo) << pagina;
    // The first tab widget that holds the page directly wins, and the click goes through its tab
    // bar as a person's would.
    for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
        const int i = abas->indexOf(alvo);
        if (i < 0) continue;
        QTabBar* barra = abas->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << pagina << " is no tab";
}

void clica(QWidget* controle) {
    ASSERT_TRUE(controle);
    // A radio or check box takes the click on its mark.
    const bool marca = qobject_cast<QRadioButton*>(controle) || qobject_cast<QCheckBox*>(controle);
    // Five pixels from the left edge at half height lands on the mark instead of the label text.
    QTest::mouseClick(controle, Qt::LeftButton, {},
                      marca ? QPoint(5, controle->height() / 2) : controle->rect().center());
    QApplication::processEvents();
}

} // namespace korva::test
