#include "C_DetailGrid2.h"

#include "DBControls.h"
#include "DBGrid.h"
#include "Editor.h"
#include "Guard.h"
#include "Mensagens.h"
#include "Reconexao.h"
#include "Restricoes.h"
#include "SubLista.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Leituras.h"
#include "db/Query.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace korva::ui {

namespace {

db::Database& bancoDe(const db::Query* q) {
    if (!q || !q->database()) throw db::Error(QStringLiteral("Janela sem consulta principal."));
    return *q->database();
}

bool editando(const db::Query* q) {
    return q && db::editando(*q);
}

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner) : TF_DetailGrid2(owner, Geracao::G2) {
}

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner, Geracao geracao)
    : JanelaComBarra(owner, ModoEnter::ColunaDaGradeOuLinhaDoMemo), geracao_(geracao) {
    montaJanela();
    ligaBotoes();
    retraduz();
    OnShow = [this] { FormShow(); };
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

void TF_DetailGrid2::montaJanela() {
    setObjectName(QStringLiteral("F_DetailGrid"));
    if (geracao_ == Geracao::G5) setSizeGripEnabled(false);
    B_Novo = criaBotao(ToolBar1, "B_Novo", {}, {});
    B_Grava = criaBotao(ToolBar1, "B_Grava", {}, {});
    B_Sair = criaBotao(ToolBar1, "B_Sair", {}, {});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = criaItem(this, PopupMenu1, "Novo1", {}, QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = criaItem(this, PopupMenu1, "Grava1", {}, QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    PopupMenu1->addSeparator();
    Sair1 = criaItem(this, PopupMenu1, "Sair1", {}, QKeySequence(Qt::Key_Escape), B_Sair);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const QKeySequence modifica = geracao_ == Geracao::G2 ? QKeySequence(Qt::ALT | Qt::Key_Return)
                                                          : QKeySequence(Qt::Key_Return);
    Adiciona1 = criaItem(this, PopupMenu2, "Adiciona1", {}, QKeySequence(Qt::Key_Insert));
    Modifica1 = criaItem(this, PopupMenu2, "Modifica1", {}, modifica);
    Exclui1 = criaItem(this, PopupMenu2, "Exclui1", {}, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Sub-record items only act where a concrete window puts the menu (its grids).
    for (QAction* a : {Adiciona1, Modifica1, Exclui1}) {
        removeAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowTitleHint);
}

void TF_DetailGrid2::ligaBotoes() {
    aoClicar(B_Novo, [this] { B_NovoClick(); });
    aoClicar(B_Grava, [this] { B_GravaClick(); });
    aoClicar(B_Sair, [this] { B_SairClick(); });
}

void TF_DetailGrid2::retraduz() {
    const bool g2 = geracao_ == Geracao::G2;
    B_Novo->setText(tr("&Novo"));
    B_Grava->setText(tr("&Grava"));
    B_Sair->setText(tr("&Sair"));
    B_Novo->setToolTip(g2 ? tr("Grava e insere um novo registro")
                          : tr("Gravar e inserir um registro"));
    B_Grava->setToolTip(g2 ? tr("Grava e fecha a tela") : tr("Gravar e fechar a tela"));
    B_Sair->setToolTip(g2 ? tr("Fechar a tela") : tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Grava1->setText(tr("&Grava"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
}

QString TF_DetailGrid2::IDS_0() const {
    return tr("Deseja excluir registro?");
}
QString TF_DetailGrid2::IDS_1() const {
    return tr("Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid2::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) retraduz();
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        guard([this] { FormActivate(); });
    QDialog::changeEvent(e);
}

// ---- create, show, activate ---------------------------------------------------

void TF_DetailGrid2::FormCreate() {
    OnCommit = [](bool) {};
    OnCancel = [] {};
}

void TF_DetailGrid2::FormShow() {
    if (!FirstTabField) return;
    if (FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (OnShow) guard(OnShow);
    guard([this] { FormActivate(); });
}

void TF_DetailGrid2::FormActivate() {
    if (SaveObjectsNow) tornaSomenteLeitura();
}

// View-only: every button and menu item but the way out is disabled and the
// grids become read-only; the states are kept to be given back. A sub-list's
// buttons follow its own rules, which ask the window, so they are left to it.
void TF_DetailGrid2::tornaSomenteLeitura() {
    SaveObjectsNow = false;
    somenteLeitura_ = true;
    // A second view-only opening finds the states already saved (and already
    // changed): keeping the first record gives back the states from before.
    const bool jaSalvos = showSalvo_.has_value();
    if (!jaSalvos) {
        showSalvo_ = OnShow;
        OnShow = nullptr;
    }
    // Every state is read before anything is disabled: menu items follow
    // their buttons, so an item read after its button would read as disabled.
    QList<TSavedObject> lidos;
    for (QObject* o : findChildren<QObject*>()) {
        TSavedObject s;
        s.SavedObject = o;
        // Qt's own helpers (tool bar extension button, the actions that hold
        // tool bar widgets) follow the buttons themselves.
        if (o->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QWidgetAction*>(o))
            continue;
        if (qobject_cast<SubLista*>(o->parent()) && !qobject_cast<DBGrid*>(o)) continue;
        if (auto* b = qobject_cast<QToolButton*>(o); b && b != B_Sair) {
            s.SavedClass = QStringLiteral("TSpeedButton");
            s.Enabled = b->isEnabled();
        } else if (auto* a = qobject_cast<QAction*>(o); a && a != Sair1) {
            s.SavedClass = QStringLiteral("TMenuItem");
            s.Enabled = a->isEnabled();
        } else if (auto* g = qobject_cast<DBGrid*>(o)) {
            s.SavedClass = QStringLiteral("TDBGrid");
            s.ReadOnly = g->readOnly();
        } else {
            continue;
        }
        lidos.append(s);
    }
    for (const TSavedObject& s : lidos) {
        if (auto* b = qobject_cast<QToolButton*>(s.SavedObject))
            b->setEnabled(false);
        else if (auto* a = qobject_cast<QAction*>(s.SavedObject))
            a->setEnabled(false);
        else if (auto* g = qobject_cast<DBGrid*>(s.SavedObject))
            g->setReadOnly(true);
    }
    if (!jaSalvos) SavedObjects.append(lidos);
    atualizaSubListas();
}

void TF_DetailGrid2::atualizaSubListas() {
    for (SubLista* lista : findChildren<SubLista*>())
        lista->atualizaBotoes();
}

void TF_DetailGrid2::restauraEstados() {
    if (showSalvo_) OnShow = *showSalvo_;
    showSalvo_.reset();
    for (const TSavedObject& s : SavedObjects) {
        if (!s.SavedObject) continue;
        if (s.SavedClass == u"TSpeedButton") {
            if (auto* b = qobject_cast<QToolButton*>(s.SavedObject)) b->setEnabled(s.Enabled);
        } else if (s.SavedClass == u"TMenuItem") {
            if (auto* a = qobject_cast<QAction*>(s.SavedObject)) a->setEnabled(s.Enabled);
        } else if (s.SavedClass == u"TDBGrid") {
            if (auto* g = qobject_cast<DBGrid*>(s.SavedObject)) g->setReadOnly(s.ReadOnly);
        }
    }
    SavedObjects.clear();
    somenteLeitura_ = false;
    atualizaSubListas();
}

// ---- openings -------------------------------------------------------------

void TF_DetailGrid2::leRestricoes() {
    const Restricoes r = korva::ui::leRestricoes(bancoDe(MainTable));
    NO_Insert = r.NO_Insert;
    NO_Update = r.NO_Update;
    NO_Delete = r.NO_Delete;
}

// What the window leaves unsaved goes: an insert whose save was refused after
// its post leaves no row behind in the list, a refused change shows the row
// as read; so do the rows of the window's own lists (a product put in edit by
// a tick), so the next opening starts clean.
void TF_DetailGrid2::cancelaPendente() {
    if (editando(MainTable)) MainTable->cancel();
    if (MainTable && MainTable->updatesPending()) Cancela();
    for (db::Query* q : findChildren<db::Query*>()) {
        if (editando(q)) q->cancel();
        if (q->updatesPending()) q->cancelUpdates();
    }
}

// Shows the window modally as the editor of the row; a row still in insert or
// edit when it closes is cancelled, whatever ended the run.
void TF_DetailGrid2::abreEditando(db::Query& MTable) {
    struct CancelaAoSair {
        TF_DetailGrid2* janela;
        ~CancelaAoSair() {
            guard([this] { janela->cancelaPendente(); });
        }
    } cancelaAoSair{this};
    const EscopoEditor editor(this, MTable);
    executa();
}

void TF_DetailGrid2::NovoRegistro(db::Query& MTable) {
    MainTable = &MTable;
    leRestricoes();
    restauraEstados();
    SaveObjectsNow = false;
    Novo();
    abreEditando(MTable);
}

void TF_DetailGrid2::AlteraRegistro(db::Query& MTable) {
    MainTable = &MTable;
    leRestricoes();
    // Rights may have changed since a view-only opening: an opening that may
    // update gets its buttons back, not only its show handler.
    if (!NO_Update)
        restauraEstados();
    else if (!OnShow && showSalvo_)
        OnShow = *showSalvo_;
    SaveObjectsNow = NO_Update;
    Altera();
    abreEditando(MTable);
}

void TF_DetailGrid2::ConsultaRegistro(db::Query& MTable) {
    MainTable = &MTable;
    const bool antes[] = {B_Grava->isEnabled(), B_Novo->isEnabled(), Grava1->isEnabled(),
                          Novo1->isEnabled()};
    for (auto* b : {B_Grava, B_Novo})
        b->setEnabled(false);
    for (auto* a : {Grava1, Novo1})
        a->setEnabled(false);
    struct Devolve {
        TF_DetailGrid2* j;
        const bool* antes;
        ~Devolve() {
            const bool g2 = j->geracao_ == Geracao::G2;
            j->B_Grava->setEnabled(g2 || antes[0]);
            j->B_Novo->setEnabled(g2 || antes[1]);
            j->Grava1->setEnabled(g2 || antes[2]);
            j->Novo1->setEnabled(g2 || antes[3]);
        }
    } devolve{this, antes};
    const EscopoEditor editor(this, MTable);
    executa();
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable) {
    if (mostraMensagem(IDS_0(), tr("Confirmação"), Icone::Pergunta,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    excluiConfirmado(MTable);
}

void TF_DetailGrid2::excluiConfirmado(db::Query& MTable) {
    MainTable = &MTable;
    db::Database& db = bancoDe(MainTable);
    if (korva::ui::leRestricoes(db).NO_Delete) {
        mostraMensagem(tr("Usuário sem permissão para excluir registros."), tr("Atenção"),
                       Icone::Aviso);
        throw db::SilentAbort();
    }
    bool removido = false; // a save run again after a reconnect removes nothing more
    gravaEmTransacao(
        db,
        [this, &removido] {
            if (!std::exchange(removido, true)) MainTable->remove();
            MainTable->applyUpdates();
            if (OnCommit) OnCommit(true);
        },
        [this] { Cancela(); });
    MainTable->commitUpdates();
}

// ---- the save -------------------------------------------------------------

void TF_DetailGrid2::Novo() {
    if (!MainTable) return;
    if (NO_Insert) {
        mostraMensagem(tr("Usuário sem permissão para incluir registros."), tr("Atenção"),
                       Icone::Aviso);
        throw db::SilentAbort();
    }
    MainTable->insert();
}

void TF_DetailGrid2::Altera() {
    if (MainTable) MainTable->edit();
}

void TF_DetailGrid2::Cancela() {
    if (MainTable) MainTable->cancelUpdates();
}

void TF_DetailGrid2::verificaDireitoDeGravar() const {
    const bool inserindo = MainTable->state() == db::DataSetState::Insert ||
                           MainTable->updateStatus() == db::UpdateStatus::Inserted;
    if (inserindo && NO_Insert) {
        mostraMensagem(tr("Usuário sem permissão para incluir registros."), tr("Atenção"),
                       Icone::Aviso);
        throw db::SilentAbort();
    }
    if (!inserindo && NO_Update && (editando(MainTable) || MainTable->updatesPending())) {
        mostraMensagem(tr("Usuário sem permissão para alterar registros."), tr("Atenção"),
                       Icone::Aviso);
        throw db::SilentAbort();
    }
}

void TF_DetailGrid2::Grava() {
    if (geracao_ == Geracao::G2) ExecutaOnExit();
    if (!MainTable) return;
    verificaDireitoDeGravar();
    validaGravacao();
    gravaEmTransacao(
        bancoDe(MainTable),
        [this] {
            MainTable->post();
            MainTable->applyUpdates();
            if (OnCommit) OnCommit(false);
        },
        [this] { Altera(); });
    // Saved inside a larger write still open: its commit confirms the row.
    if (!MainTable->database()->inTransaction()) MainTable->commitUpdates();
}

// ---- exit rules -----------------------------------------------------------

void TF_DetailGrid2::executaSaidaDoEdit(QWidget* focado, bool devolveFoco) {
    auto* edit = qobject_cast<DBEdit*>(focado);
    std::function<void(QObject*)> regra = edit ? std::exchange(edit->OnExit, nullptr) : nullptr;
    struct Religa {
        DBEdit* edit;
        QWidget* focado;
        std::function<void(QObject*)>& regra;
        bool devolveFoco;
        ~Religa() {
            if (edit) edit->OnExit = regra;
            if (devolveFoco && focado && focado->isEnabled() && focado->isVisible())
                focado->setFocus();
        }
    } religa{edit, focado, regra, devolveFoco};
    // Leaving the control writes its text into the field; the rule, detached,
    // does not run then but once, here.
    focado->clearFocus();
    if (edit) edit->gravaTexto();
    if (regra) regra(edit);
}

void TF_DetailGrid2::executaSaidaDoFoco() {
    QWidget* focado = QApplication::focusWidget();
    if (!focado || !isAncestorOf(focado) || !qobject_cast<DBEdit*>(focado)) return;
    executaSaidaDoEdit(focado, true);
}

void TF_DetailGrid2::ExecutaOnExit() {
    if (!emComando()) executaSaidaDoFoco();
}

// A view-only window saves nothing: its commands (closing) need no exit rule.
void TF_DetailGrid2::confirmaEdicao() {
    JanelaComBarra::confirmaEdicao();
    if (!somenteLeitura()) executaSaidaDoFoco();
}

// ---- buttons, close, keys -------------------------------------------------

void TF_DetailGrid2::B_NovoClick() {
    if (geracao_ == Geracao::G5) ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow();
}

void TF_DetailGrid2::B_GravaClick() {
    if (geracao_ == Geracao::G5) ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid2::B_SairClick() {
    close();
}

bool TF_DetailGrid2::perguntaGravar() {
    if (!MainTable || NO_Update || !MainTable->cachedUpdates) return true;
    if (!MainTable->updatesPending() && !db::RegistroAlterado(MainTable)) return true;
    const auto r = mostraMensagem(IDS_1(), tr("Confirmação"), Icone::Pergunta,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (r == QMessageBox::Yes) return guard([this] { Grava(); });
    if (r == QMessageBox::No) {
        Cancela();
        return true;
    }
    return false;
}

bool TF_DetailGrid2::FormClose() {
    return perguntaGravar();
}

void TF_DetailGrid2::closeEvent(QCloseEvent* e) {
    bool fecha = true;
    if (!guard([&] { comando([&] { fecha = FormClose(); }); })) fecha = false;
    if (!fecha) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace korva::ui
