/*
 * Makes a DBGrid editable in place. The GradeEditavel object sets one DelegadoCelula as the grid's
 * delegate once any column is declared editable, and it points the model's aoEditar hook at grava.
 * grava moves the query to the edited row, puts it in edit, sets the field, runs the column's rule
 * and posts. A lookup can start from the cell's "..." button, from F3 inside the cell's text, or
 * from F3 on the grid with no editor open. Every path ends in pesquisaCelulaAtual, which writes
 * the chosen value through the same grava. Column names are stored upper case in buscas_ and
 * regras_, so matching ignores case.
 */
#include "GradeEditavel.h"

#include "Guard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace korva::ui {

// Cells are edited as text (the field parses it); a lookup column adds a
// button beside the text.
class DelegadoCelula : public QStyledItemDelegate {
public:
    // The delegate's QObject parent is the grid, so the grid deletes it; dono_ is the
    // GradeEditavel, which is also a child of the grid.
    explicit DelegadoCelula(GradeEditavel* dono)
        : QStyledItemDelegate(dono->grade()), dono_(dono) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&,
                          const QModelIndex& indice) const override {
        // A column without a field gives a null campo, and its editor then gets no lookup button.
        const db::Field* campo = dono_->grade()->campoDaColuna(indice.column());
        auto* editor = new QWidget(pai);
        editor->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* texto = new QLineEdit(editor);
        // setEditorData, setModelData and eventFilter find the line edit inside the composite
        // editor by this name.
        texto->setObjectName(QStringLiteral("TextoCelula"));
        texto->setFrame(false);
        layout->addWidget(texto);
        // Focus that the view gives to the outer editor lands in the text.
        editor->setFocusProxy(texto);
        if (campo && dono_->temPesquisa(campo->fieldName())) {
            auto* botao = new QToolButton(editor);
            botao->setObjectName(QStringLiteral("BotaoPesquisaCelula"));
            botao->setText(QStringLiteral("..."));
            // The button never takes the focus, so the text keeps it while the button is clicked.
            botao->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(botao);
            connect(botao, &QToolButton::clicked, editor,
                    [this, editor] { pesquisaNoEditor(editor); });
            // The filter goes only on the text of lookup cells, so F3 is caught only where a
            // lookup exists; the const_cast is needed because createEditor is const.
            texto->installEventFilter(const_cast<DelegadoCelula*>(this));
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        const db::Field* campo = dono_->grade()->campoDaColuna(indice.column());
        auto* texto = editor->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
        // The editor starts with the value as the field formats it, so the typed text is parsed
        // back by the same field.
        if (campo && texto) texto->setText(campo->displayTextOf(indice.data(Qt::EditRole)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override {
        auto* texto = editor->findChild<QLineEdit*>(QStringLiteral("TextoCelula"));
        if (!texto || !texto->isModified()) return; // moving through a cell changes nothing
        // The text goes to the model unparsed, and the field that receives it through grava
        // converts it.
        modelo->setData(indice, texto->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcao,
                              const QModelIndex&) const override {
        // The composite editor, button included, fills exactly the cell's rectangle.
        editor->setGeometry(opcao.rect);
    }

protected:
    // Also watches the text inside a lookup cell, for F3 only: the view
    // knows the outer editor, not its parts.
    bool eventFilter(QObject* alvo, QEvent* e) override {
        // Events on any other object go to the base filter, which handles the delegate's own
        // editor keys and focus loss.
        if (alvo->objectName() != QLatin1String("TextoCelula"))
            return QStyledItemDelegate::eventFilter(alvo, e);
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
            // The text's parent is the composite editor, the widget the view knows and the one
            // closeEditor must receive.
            pesquisaNoEditor(static_cast<QWidget*>(alvo)->parentWidget());
            return true;
        }
        return false;
    }

private:
    // The typed text is dropped: the lookup's choice replaces it.
    void pesquisaNoEditor(QWidget* editor) const {
        // closeEditor is a signal, and emitting it from a const method needs a non-const pointer.
        auto* self = const_cast<DelegadoCelula*>(this);
        // RevertModelCache closes the editor without calling setModelData, so whatever was typed
        // is discarded.
        Q_EMIT self->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        QPointer<GradeEditavel> dono = dono_;
        // The lookup is deferred to the next event-loop pass, so it runs after the editor has
        // closed. Using the owner as context and re-checking the QPointer skips the call if the
        // owner is gone, and guard keeps exceptions away from Qt.
        QTimer::singleShot(0, dono_, [dono] {
            if (dono) guard([&] { dono->pesquisaCelulaAtual(); });
        });
    }

    GradeEditavel* dono_;
};

GradeEditavel::GradeEditavel(DBGrid* grade) : QObject(grade), grade_(grade), delegado_(nullptr) {
    delegado_ = new DelegadoCelula(this);
    // Editing starts on a double click, the platform edit key, or any key typed on a cell.
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    grade_->modelo()->aoEditar = [this](int linha, db::Field& campo, const QVariant& valor) {
        grava(linha, campo, valor);
    };
    // The filter catches F3 on the grid itself, when no cell editor is open.
    grade_->installEventFilter(this);
}

GradeEditavel& GradeEditavel::editavel(const QString& campo) {
    grade_->modelo()->camposEditaveis.insert(campo.toUpper());
    // Every call sets the same delegate, so declaring any one column is what makes the grid edit
    // through it.
    grade_->setItemDelegate(delegado_);
    return *this;
}

GradeEditavel& GradeEditavel::pesquisa(const QString& campo, Busca busca) {
    // A second lookup for the same column replaces the first, and a lookup column is always made
    // editable too.
    buscas_.insert(campo.toUpper(), std::move(busca));
    return editavel(campo);
}

GradeEditavel& GradeEditavel::validacao(const QString& campo, Validacao regra) {
    regras_.insert(campo.toUpper(), std::move(regra));
    // Unlike pesquisa, a rule alone does not make its column editable.
    return *this;
}

db::Field* GradeEditavel::campoAtual() const {
    const QModelIndex atual = grade_->currentIndex();
    return atual.isValid() ? grade_->campoDaColuna(atual.column()) : nullptr;
}

void GradeEditavel::pesquisaCelulaAtual() {
    db::Field* campo = campoAtual();
    // A read-only grid ignores the lookup from every path, button and F3 alike.
    if (!campo || grade_->readOnly() || !temPesquisa(campo->fieldName())) return;
    const QVariant escolhido = buscas_.value(campo->fieldName().toUpper())();
    // An invalid QVariant means the lookup was cancelled, so nothing is written.
    if (!escolhido.isValid()) return;
    grava(grade_->currentIndex().row(), *campo, escolhido);
}

void GradeEditavel::grava(int linha, db::Field& campo, const QVariant& valor) {
    db::Query& q = campo.dataSet();
    // The grid row and the query's record may differ; for example, editing row 3 while the query
    // stands on 0 calls moveTo(3) first, so the value lands on the row shown.
    if (q.recNo() != linha) q.moveTo(linha);
    // Only a browsing row is put in edit; a row already in edit or insert keeps its state.
    if (q.state() == db::DataSetState::Browse) q.edit();
    campo.setValue(valor);
    // The rule runs after setValue, so it sees the new value. If it throws, the post is skipped,
    // the row stays in edit and the exception reaches the caller's guard.
    if (const auto regra = regras_.constFind(campo.fieldName().toUpper()); regra != regras_.cend())
        (*regra)(q, campo);
    // When false, the row stays in edit for the window to post.
    if (postaAposValidar) q.post();
}

bool GradeEditavel::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == grade_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        const db::Field* campo = campoAtual();
        if (campo && temPesquisa(campo->fieldName())) {
            // An event filter is a Qt entry point, so the lookup runs under guard; the key is
            // consumed only when the column has a lookup.
            guard([this] { pesquisaCelulaAtual(); });
            return true;
        }
    }
    return QObject::eventFilter(alvo, e);
}

} // namespace korva::ui
