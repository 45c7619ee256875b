/*
 * Builds the report preview window: a toolbar with exit, print, PDF and page buttons, the page
 * edit and the zoom list, above a VisorRelatorio and a status label, plus a popup menu with
 * shortcuts. Execute lends the report to the viewer for one modal run. Showing the window resets
 * Executed and applies the first zoom, which moves the focus to the page edit. The focus-in that
 * follows is caught in eventFilter and generates the report once through NumEdit1Enter. The
 * viewer's signals keep the page edit and status label current, and typed pages and paging keys
 * from the edit or the viewer drive the viewer back.
 */
#include "U_Preview.h"

#include "Guard.h"
#include "Relatorio.h"
#include "VisorRelatorio.h"

#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {

namespace {

// One choice of the zoom list: its caption, the viewer mode, and the percentage passed along with
// it, which the viewer uses only in Percentual mode.
struct ItemZoom {
    const char* texto;
    VisorRelatorio::Zoom modo;
    int percentual;
};

// Rows are in combo order, so a combo index picks its row directly: index 0 is the page width
// chosen at each show, and index 5 calls setZoom(Percentual, 50).
const ItemZoom itensZoom[] = {
    {"Largura da Página", VisorRelatorio::Zoom::LarguraPagina, 100},
    {"Página Inteira", VisorRelatorio::Zoom::PaginaInteira, 100},
    {"Tamanho Normal", VisorRelatorio::Zoom::Percentual, 100},
    {"10%", VisorRelatorio::Zoom::Percentual, 10},
    {"25%", VisorRelatorio::Zoom::Percentual, 25},
    {"50%", VisorRelatorio::Zoom::Percentual, 50},
    {"75%", VisorRelatorio::Zoom::Percentual, 75},
    {"100%", VisorRelatorio::Zoom::Percentual, 100},
    {"150%", VisorRelatorio::Zoom::Percentual, 150},
};

// Appends a named label to the toolbar, with 8 pixels of space before it and 4 after; the toolbar
// becomes its parent.
QLabel* rotulo(QToolBar* barra, const char* nome, const QString& texto) {
    auto* r = new QLabel(texto, barra);
    r->setObjectName(QString::fromLatin1(nome));
    r->setContentsMargins(8, 0, 4, 0);
    barra->addWidget(r);
    return r;
}

} // namespace

TF_Preview::TF_Preview(QWidget* owner) : JanelaComBarra(owner, ModoEnter::ProximoControle) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    B_Sair =
        criaBotao(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = criaBotao(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"));
    B_Salva = criaBotao(ToolBar1, "B_Salva", QStringLiteral("Sal&va PDF"),
                        QStringLiteral("Salvar o relatório em um arquivo PDF"));
    separador(ToolBar1);
    B_Primeira =
        criaBotao(ToolBar1, "B_Primeira", QStringLiteral("|<"), QStringLiteral("Primeira página"));
    B_Anterior =
        criaBotao(ToolBar1, "B_Anterior", QStringLiteral("<"), QStringLiteral("Página anterior"));
    B_Proxima =
        criaBotao(ToolBar1, "B_Proxima", QStringLiteral(">"), QStringLiteral("Próxima página"));
    B_Ultima =
        criaBotao(ToolBar1, "B_Ultima", QStringLiteral(">|"), QStringLiteral("Última página"));
    Label_Paginacao = rotulo(ToolBar1, "Label_Paginacao", QStringLiteral("Paginação"));
    NumEdit1 = new QLineEdit(ToolBar1);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    // Only digits up to 999999 can be typed; a number past the last page is turned down by the
    // viewer and replaced in NumEdit1Exit.
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setMaximumWidth(60);
    NumEdit1->setAlignment(Qt::AlignRight);
    ToolBar1->addWidget(NumEdit1);
    Label_Zoom = rotulo(ToolBar1, "Label_Zoom", QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(ToolBar1);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    for (const ItemZoom& item : itensZoom)
        AdrockComboBox1->addItem(QString::fromUtf8(item.texto));
    ToolBar1->addWidget(AdrockComboBox1);

    // The viewer takes the stretch, so all spare height goes to it and the status label keeps one
    // line at the bottom.
    ppViewer1 = new VisorRelatorio(Corpo);
    L_Status = new QLabel(Corpo);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    auto* layout = new QVBoxLayout(Corpo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = criaItem(this, PopupMenu1, "Imprime1", QStringLiteral("Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P), B_Imprime);
    IrParaPagina1 =
        criaItem(this, PopupMenu1, "IrParaPagina1", QStringLiteral("Ir para página ..."),
                 QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = criaItem(this, PopupMenu1, "Zoom1", QStringLiteral("Zoom"),
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = criaItem(this, PopupMenu1, "Sair1", QStringLiteral("Sair"),
                     QKeySequence(Qt::Key_Escape), B_Sair);
    // Ctrl+G and Ctrl+Z only move the focus; focusing the page edit passes through eventFilter,
    // which generates nothing once Executed is set.
    aoAcionar(IrParaPagina1, [this] { NumEdit1->setFocus(); });
    aoAcionar(Zoom1, [this] { AdrockComboBox1->setFocus(); });
    // A right click anywhere in the window opens the popup menu at the clicked point, mapped to
    // screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    aoClicar(B_Sair, [this] { B_SairClick(); });
    aoClicar(B_Imprime, [this] { B_ImprimeClick(); });
    aoClicar(B_Salva, [this] { B_SalvaClick(); });
    aoClicar(B_Primeira, [this] { ppViewer1->primeiraPagina(); });
    aoClicar(B_Anterior, [this] { ppViewer1->paginaAnterior(); });
    aoClicar(B_Proxima, [this] { ppViewer1->proximaPagina(); });
    aoClicar(B_Ultima, [this] { ppViewer1->ultimaPagina(); });
    // activated fires only for a choice made by the user, not for setCurrentIndex, which is why
    // showEvent calls AdrockComboBox1Change itself.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this] { guard([this] { AdrockComboBox1Change(); }); });
    // An empty report emits page 0, which clears the edit instead of showing 0.
    connect(ppViewer1, &VisorRelatorio::paginaMudou, this, [this](int pagina) {
        NumEdit1->setText(pagina > 0 ? QString::number(pagina) : QString());
    });
    connect(ppViewer1, &VisorRelatorio::statusMudou, L_Status, &QLabel::setText);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
}

// The pointer is set only while executa runs and is cleared afterwards, so the viewer never keeps
// a report the caller may destroy; setRelatorio also zeroes the page count and the current page.
void TF_Preview::Execute(Relatorio& relatorio) {
    ppViewer1->setRelatorio(&relatorio);
    executa();
    ppViewer1->setRelatorio(nullptr);
}

void TF_Preview::showEvent(QShowEvent* e) {
    JanelaComBarra::showEvent(e);
    // Shows that come from the window system, such as a restore after minimizing, keep the report
    // as it is; only a show by the application starts a new run.
    if (e->spontaneous()) return;
    Executed = false;
    // Back to page width; the change also focuses the page edit, whose focus-in generates the
    // report.
    AdrockComboBox1->setCurrentIndex(0);
    guard([this] { AdrockComboBox1Change(); });
}

void TF_Preview::B_SairClick() {
    close();
}

void TF_Preview::B_ImprimeClick() {
    ppViewer1->imprime();
}

void TF_Preview::B_SalvaClick() {
    // Nothing happens when no report is set, as after Execute returns.
    if (Relatorio* r = ppViewer1->relatorio()) salvaComoPdf(*r, this);
}

void TF_Preview::AdrockComboBox1Change() {
    const int i = AdrockComboBox1->currentIndex();
    // The index is -1 when nothing is selected; the bounds check keeps it from indexing the table.
    if (i >= 0 && i < int(std::size(itensZoom)))
        ppViewer1->setZoom(itensZoom[i].modo, itensZoom[i].percentual);
    // The focus returns to the page edit so the paging keys work right after a zoom choice.
    NumEdit1->setFocus();
}

// The report is generated the first time the page edit takes the focus,
// which it does as the window shows.
void TF_Preview::NumEdit1Enter() {
    // Each later focus-in of the edit or the viewer during the same run stops here, so the pages
    // are generated once per show.
    if (Executed) return;
    ppViewer1->geraRelatorio();
    Executed = true;
}

void TF_Preview::NumEdit1Exit() {
    bool numero = false;
    const int pagina = NumEdit1->text().toInt(&numero);
    // Empty or non-numeric text fails toInt and leaves the page as it is. With five pages, typing
    // 9 is refused by vaiParaPagina and the edit shows the current page again; with no pages the
    // typed text stays.
    if (numero) ppViewer1->vaiParaPagina(pagina);
    // A page outside the report shows the current one again.
    if (ppViewer1->paginaAtual() > 0) NumEdit1->setText(QString::number(ppViewer1->paginaAtual()));
}

bool TF_Preview::FormKeyPress(QWidget* foco) {
    // With the page edit focused, the typed page is taken and true is returned without the base
    // handling.
    if (foco == NumEdit1) {
        NumEdit1Exit();
        return true;
    }
    return JanelaComBarra::FormKeyPress(foco);
}

// The window filters every event of the application (JanelaComBarra); the
// page edit's and the viewer's are picked out here. The page keys work from
// either, whichever has the focus (the viewer takes it on a click, and by
// itself would scroll only by Page Up and Down); the report is generated as
// soon as one of them takes the focus.
bool TF_Preview::eventFilter(QObject* alvo, QEvent* e) {
    // Besides the edit and the viewer, any widget inside the viewer counts, such as its viewport,
    // sheet and scroll bars, so a click on the page also brings the paging keys.
    const bool doVisor =
        alvo == NumEdit1 || alvo == ppViewer1 ||
        (alvo->isWidgetType() && ppViewer1->isAncestorOf(static_cast<QWidget*>(alvo)));
    if (!doVisor) return JanelaComBarra::eventFilter(alvo, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // Each focus-in goes to NumEdit1Enter, which generates the report only the first time.
        guard([this] { NumEdit1Enter(); });
        break;
    case QEvent::FocusOut:
        // Only the edit leaving the focus commits a typed page; the viewer's widgets have no text
        // to read.
        if (alvo == NumEdit1) guard([this] { NumEdit1Exit(); });
        break;
    case QEvent::ShortcutOverride: {
        // A line edit claims Home and End for its cursor: they page here.
        auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->key() == Qt::Key_Home || tecla->key() == Qt::Key_End) {
            // Accepting the override and stopping it keeps a shortcut from taking the key, so it
            // arrives as a KeyPress handled below.
            tecla->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(e);
        bool tratada = false;
        // A key that NumEdit1KeyDown handles is stopped here, so neither the edit nor the scroll
        // area also acts on it; other keys go on.
        guard([&] { tratada = NumEdit1KeyDown(tecla->key(), tecla->modifiers()); });
        if (tratada) return true;
        break;
    }
    default:
        break;
    }
    return JanelaComBarra::eventFilter(alvo, e);
}

// Page Up and Down scroll the page and cross to the next one at its ends;
// the first page has nothing above it and the last nothing below.
bool TF_Preview::NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // Ctrl alone, with or without the keypad flag: keypad Ctrl+End counts, while Ctrl+Shift+End
    // only scrolls.
    const bool soCtrl = (modificadores & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (tecla) {
    case Qt::Key_PageUp:
        // Scrolls up by ten single steps until the top is reached. At the top, from page 2 on, it
        // goes to the previous page and shows its bottom; this must be set after paginaAnterior,
        // since a page change scrolls to the top.
        if (vertical->value() != vertical->minimum())
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        else if (ppViewer1->paginaAtual() > 1) {
            ppViewer1->paginaAnterior();
            vertical->setValue(vertical->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        // The mirror of Page Up: at the bottom of page 3 of 5, Page Down shows page 4 from its
        // top. At the bottom of the last page it does nothing, but the key is still consumed.
        if (vertical->value() != vertical->maximum())
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        else if (ppViewer1->paginaAtual() < ppViewer1->totalPaginas()) {
            ppViewer1->proximaPagina();
            vertical->setValue(vertical->minimum());
        }
        return true;
    case Qt::Key_End:
        if (soCtrl)
            ppViewer1->ultimaPagina();
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (soCtrl)
            ppViewer1->primeiraPagina();
        else
            vertical->setValue(vertical->minimum());
        return true;
    // Arrows move one single step and are always consumed, so Left and Right never move the edit's
    // cursor.
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        return true;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        return true;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        return true;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        return true;
    default:
        // Unhandled keys, digits among them, reach the edit to type the page.
        return false;
    }
}

} // namespace korva::ui
