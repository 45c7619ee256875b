#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace korva::db {
class Query;
}

// Rules sit on a dataset's events but sometimes act on the window editing that
// dataset (focus this field, select that page, only while it shows). They ask
// the dataset's editor and never hold another window's widgets.
namespace korva::ui {

class EditorDeRegistro {
public:
    virtual ~EditorDeRegistro();
    virtual void focaCampo(const QString& campo) { (void)campo; }
    virtual void selecionaPagina(const QString& nome) { (void)nome; }
    virtual bool estaVisivel() const { return false; }
    virtual bool paginaVisivel(const QString& nome) const {
        (void)nome;
        return false;
    }
    // The field's name as the window shows it (the label of its control);
    // empty when no control of the window shows the field.
    virtual QString legendaDoCampo(const QString& campo) const {
        (void)campo;
        return {};
    }
};

// The editor of a window: controls bound to the dataset by field name, pages of
// its tab widgets by objectName.
class EditorDeJanela : public EditorDeRegistro {
public:
    EditorDeJanela(QWidget* janela, const db::Query* dataset)
        : janela_(janela), dataset_(dataset) {}
    void focaCampo(const QString& campo) override;
    void selecionaPagina(const QString& nome) override;
    bool estaVisivel() const override;
    bool paginaVisivel(const QString& nome) const override;
    QString legendaDoCampo(const QString& campo) const override;

private:
    // The control bound to `campo`; a column that a lookup fills (an id
    // read with the code) is shown by that lookup's code edit.
    QWidget* controleDoCampo(const QString& campo) const;

    QPointer<QWidget> janela_;
    const db::Query* dataset_;
};

// The window editing `q` now; one that does nothing (and is not showing) when
// no window is. A window opened over another on the same dataset takes over
// until it unregisters.
EditorDeRegistro& editorDe(const db::Query& q);
void registraEditor(const db::Query& q, EditorDeRegistro& editor);
void removeEditor(const db::Query& q, EditorDeRegistro& editor);

// Registers a window's editor on its dataset for the scope's lifetime.
class EscopoEditor {
public:
    EscopoEditor(QWidget* janela, const db::Query& q);
    ~EscopoEditor();
    EscopoEditor(const EscopoEditor&) = delete;
    EscopoEditor& operator=(const EscopoEditor&) = delete;

private:
    const db::Query& q_;
    EditorDeJanela editor_;
};

} // namespace korva::ui
