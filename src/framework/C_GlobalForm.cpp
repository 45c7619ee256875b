/*
 * Builds the tool bar's Sair button and its Esc item in the window menu, then makes the button
 * close the window. G1 gets the Spanish hint and caption, G5 the Portuguese ones. TF_Global_Form5
 * also appends a horizontal separator to the tool-bar panel and sets the button's text under its
 * icon.
 */
#include "C_GlobalForm.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

TF_Global_Form::TF_Global_Form(QWidget* owner) : TF_Global_Form(owner, Geracao::G1) {
}

TF_Global_Form::TF_Global_Form(QWidget* owner, Geracao geracao)
    : JanelaComBarra(owner, ModoEnter::ColunaDaGradeOuLinhaDoMemo) {
    const bool g1 = geracao == Geracao::G1;
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    B_Sair = criaBotao(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                       g1 ? QStringLiteral("Cerra la pantalla") : QStringLiteral("Fechar a tela"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 =
        criaItem(this, PopupMenu3, "Sair1", g1 ? QStringLiteral("&Salir") : QStringLiteral("&Sair"),
                 QKeySequence(Qt::Key_Escape), B_Sair);
    aoClicar(B_Sair, [this] { B_SairClick(); });
}

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : TF_Global_Form(owner, Geracao::G5) {
    Panel_Separator_1 = new QFrame(Panel_ToolBar);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFrameShape(QFrame::HLine);
    // Panel_ToolBar must already have a layout, set up by the base window; the separator goes
    // after whatever it holds.
    Panel_ToolBar->layout()->addWidget(Panel_Separator_1);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

} // namespace korva::ui
