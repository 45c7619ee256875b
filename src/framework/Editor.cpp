#include "Editor.h"

#include "CampoPesquisa.h"
#include "DBVinculo.h"
#include "db/Query.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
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

// Brings forward every tab page that holds `w`, outermost first: a page
// change may turn the pages inside it (a window's rule), and the inner page
// chosen last is the one that holds the control.
void mostraPaginasDe(QWidget* w, QWidget* janela) {
    QList<std::pair<QTabWidget*, QWidget*>> paginas;
    for (QWidget* p = w; p && p != janela; p = p->parentWidget()) {
        auto* abas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                 : nullptr);
        if (abas && abas->indexOf(p) >= 0) paginas.prepend({abas, p});
    }
    for (const auto& [abas, pagina] : paginas)
        abas->setCurrentWidget(pagina);
}

bool ligadoAoCampo(QWidget* w, const db::Query* dataset, const QString& campo) {
    auto* c = dynamic_cast<ControleDeDados*>(w);
    return c && c->dataSource() && c->dataSource()->dataSet() == dataset &&
           c->dataField().compare(campo, Qt::CaseInsensitive) == 0;
}

QString semAtalho(QString texto) {
    texto.remove(u'&');
    texto = texto.trimmed();
    if (texto.endsWith(u':')) texto.chop(1);
    return texto.trimmed();
}

// The label a person reads beside `w`: its own caption (a check box, a
// framed group), the label a form or a grid puts before it, or a label
// whose buddy it is; the control may sit inside a row's container.
QString legendaDe(QWidget* w, QWidget* janela) {
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        return semAtalho(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
        return semAtalho(g->title());
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->buddy() == w) return semAtalho(l->text());
    for (QWidget* a = w; a && a != janela; a = a->parentWidget()) {
        QWidget* pai = a->parentWidget();
        if (!pai) break;
        for (QFormLayout* f : pai->findChildren<QFormLayout*>()) {
            if (auto* l = qobject_cast<QLabel*>(f->labelForField(a))) return semAtalho(l->text());
        }
        for (QGridLayout* g : pai->findChildren<QGridLayout*>()) {
            const int i = g->indexOf(a);
            if (i < 0) continue;
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
            g->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
            QLayoutItem* antes = coluna > 0 ? g->itemAtPosition(linha, coluna - 1) : nullptr;
            if (auto* l = antes ? qobject_cast<QLabel*>(antes->widget()) : nullptr)
                return semAtalho(l->text());
        }
    }
    return {};
}

} // namespace

EditorDeRegistro::~EditorDeRegistro() {
    for (auto& lista : editores())
        lista.removeAll(this);
}

void EditorDeJanela::focaCampo(const QString& campo) {
    if (!janela_) return;
    for (QWidget* w : janela_->findChildren<QWidget*>()) {
        if (!ligadoAoCampo(w, dataset_, campo)) continue;
        // A control on a page behind another cannot take the focus.
        mostraPaginasDe(w, janela_);
        w->setFocus();
        return;
    }
}

QWidget* EditorDeJanela::controleDoCampo(const QString& campo) const {
    const auto controles = janela_->findChildren<QWidget*>();
    for (QWidget* w : controles)
        if (ligadoAoCampo(w, dataset_, campo)) return w;
    for (CampoPesquisa* pesquisa : janela_->findChildren<CampoPesquisa*>()) {
        if (!pesquisa->validacao || !pesquisa->edit()) continue;
        const ValidacaoPesquisa& v = *pesquisa->validacao;
        const bool preenche = v.camposDestino.contains(campo, Qt::CaseInsensitive) ||
                              v.campoDescricao.compare(campo, Qt::CaseInsensitive) == 0;
        if (preenche && ligadoAoCampo(pesquisa->edit(), dataset_, pesquisa->edit()->dataField()))
            return pesquisa->edit();
    }
    return nullptr;
}

QString EditorDeJanela::legendaDoCampo(const QString& campo) const {
    if (!janela_ || campo.isEmpty()) return {};
    QWidget* controle = controleDoCampo(campo);
    return controle ? legendaDe(controle, janela_) : QString();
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
