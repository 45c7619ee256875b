#include "Editor.h"

#include "DBVinculo.h"
#include "db/Query.h"

#include <QHash>
#include <QList>
#include <QTabWidget>

namespace korva::ui {

namespace {

QHash<const db::Query*, QList<EditorDeRegistro*>>& editores() {
    static QHash<const db::Query*, QList<EditorDeRegistro*>> porDataset;
    return porDataset;
}

// The tab widget and index of the page named `nome` inside `janela`: by its
// objectName, else by its caption (rules shared by several windows name
// pages as the user sees them).
std::pair<QTabWidget*, int> achaPagina(QWidget* janela, const QString& nome) {
    if (!janela) return {nullptr, -1};
    const auto abas = janela->findChildren<QTabWidget*>();
    for (QTabWidget* a : abas)
        for (int i = 0; i < a->count(); ++i)
            if (a->widget(i)->objectName() == nome) return {a, i};
    for (QTabWidget* a : abas)
        for (int i = 0; i < a->count(); ++i)
            if (a->tabText(i).remove(u'&').trimmed() == nome.trimmed()) return {a, i};
    return {nullptr, -1};
}

// Brings forward every tab page that holds `w`, outermost last so nested
// page controls all end on the right page.
void mostraPaginasDe(QWidget* w, QWidget* janela) {
    for (QWidget* p = w; p && p != janela; p = p->parentWidget()) {
        auto* abas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                 : nullptr);
        if (abas && abas->indexOf(p) >= 0) abas->setCurrentWidget(p);
    }
}

} // namespace

EditorDeRegistro::~EditorDeRegistro() {
    for (auto& lista : editores())
        lista.removeAll(this);
}

void EditorDeJanela::focaCampo(const QString& campo) {
    if (!janela_) return;
    for (QWidget* w : janela_->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<ControleDeDados*>(w);
        if (!c || !c->dataSource() || c->dataSource()->dataSet() != dataset_) continue;
        if (c->dataField().compare(campo, Qt::CaseInsensitive) != 0) continue;
        // A control on a page behind another cannot take the focus.
        mostraPaginasDe(w, janela_);
        w->setFocus();
        return;
    }
}

void EditorDeJanela::selecionaPagina(const QString& nome) {
    if (auto [abas, i] = achaPagina(janela_, nome); abas) abas->setCurrentIndex(i);
}

bool EditorDeJanela::estaVisivel() const {
    return janela_ && janela_->isVisible();
}

bool EditorDeJanela::paginaVisivel(const QString& nome) const {
    auto [abas, i] = achaPagina(janela_, nome);
    return abas && abas->isTabVisible(i);
}

EditorDeRegistro& editorDe(const db::Query& q) {
    // The registry first: built before the fallback, it outlives it.
    auto& todos = editores();
    static EditorDeRegistro nenhum;
    const auto it = todos.constFind(&q);
    if (it == todos.constEnd() || it->isEmpty()) return nenhum;
    return *it->last();
}

void registraEditor(const db::Query& q, EditorDeRegistro& editor) {
    if (!editores().contains(&q))
        QObject::connect(&q, &QObject::destroyed, [p = &q] { editores().remove(p); });
    auto& lista = editores()[&q];
    lista.removeAll(&editor);
    lista.append(&editor);
}

void removeEditor(const db::Query& q, EditorDeRegistro& editor) {
    const auto it = editores().find(&q);
    if (it != editores().end()) it->removeAll(&editor);
}

EscopoEditor::EscopoEditor(QWidget* janela, const db::Query& q) : q_(q), editor_(janela, &q) {
    registraEditor(q_, editor_);
}

EscopoEditor::~EscopoEditor() {
    removeEditor(q_, editor_);
}

} // namespace korva::ui
