/*
 * Implements the list window: the constructor builds the tool bar and its popup menu, and FormShow
 * applies the user's restrictions to the buttons and opens MainTable. Filtering runs the filter
 * builder over MainTableFiltro, which defaults to MainTable, handing it the statement captured at
 * show and the criterion, ordering and extra condition remembered from earlier runs. Sorting and
 * the row refresh rewrite or wrap statement text; a filter whose statement fails to open puts the
 * previous statement, parameters and row back before rethrowing. Printing and export choose the
 * grid from Grid, the two grid views, or the window's child grids.
 */
#include "C_EntryGrid2.h"

#include "C_FiltroGlobal.h"
#include "C_Listagem.h"
#include "DBGrid.h"
#include "ExportaPlanilha.h"
#include "Gravacao.h"
#include "Guard.h"
#include "ListaCompleta.h"
#include "Restricoes.h"
#include "VisoesGrade.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korva::ui {

// What one builder run produced, copied out of the builder's scope: the statement to run, its
// parameter values, and the criterion, ordering and extra condition remembered for the next run.
struct TF_EntryGrid2::ResultadoFiltro {
    QString comando;
    QList<TF_FiltroGlobal::ValorParametro> parametros;
    QString criterio;
    QString ordem;
    QString condicaoExtra;
};

// Enter moves to the next control, whatever control has the focus.
TF_EntryGrid2::TF_EntryGrid2(QWidget* owner) : JanelaComBarra(owner, ModoEnter::ProximoControle) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
    B_Novo = criaBotao(ToolBar1, "B_Novo", QStringLiteral("&Novo"),
                       QStringLiteral("Cria um novo registro"));
    B_Altera = criaBotao(ToolBar1, "B_Altera", QStringLiteral("&Altera"),
                         QStringLiteral("Altera o registro corrente"));
    B_Exclui = criaBotao(ToolBar1, "B_Exclui", QStringLiteral("&Exclui"),
                         QStringLiteral("Exclui o registro corrente"));
    B_Filtro = criaBotao(ToolBar1, "B_Filtro", QStringLiteral("&Filtro"),
                         QStringLiteral("Filtra os dados"));
    B_Print = criaBotao(ToolBar1, "B_Print", QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime relatório de conferência"));
    B_Sair =
        criaBotao(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    cabeLegendas(B_Altera, {QStringLiteral("&Altera"), QStringLiteral("&Visualiza")});
    B_Print->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The last argument is the button the item goes with; FormShow copies each button's enabled
    // state to its item.
    Novo1 = criaItem(this, PopupMenu1, "Novo1", QStringLiteral("&Novo"),
                     QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = criaItem(this, PopupMenu1, "Altera1", QStringLiteral("&Altera"),
                       QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = criaItem(this, PopupMenu1, "Exclui1", QStringLiteral("&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    PopupMenu1->addSeparator();
    Filtro1 = criaItem(this, PopupMenu1, "Filtro1", QStringLiteral("&Filtro"),
                       QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = criaItem(this, PopupMenu1, "Imprime1", QStringLiteral("&Imprime"),
                        QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    ExportarPlanilha1 =
        criaItem(this, PopupMenu1, "ExportarPlanilha1", QStringLiteral("Exportar planilha"), {});
    // Export has no button, so its action is connected on its own.
    aoAcionar(ExportarPlanilha1, [this] { ExportarPlanilha1Click(); });
    PopupMenu1->addSeparator();
    Sair1 = criaItem(this, PopupMenu1, "Sair1", QStringLiteral("&Sair"),
                     QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
    PopupMenu1->addSeparator();
    Permisses1 = criaItem(this, PopupMenu1, "Permisses1", QStringLiteral("Permissões"), {});
    // The popup opens at the clicked point, mapped from window to screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    aoClicar(B_Novo, [this] { B_NovoClick(); });
    aoClicar(B_Altera, [this] { B_AlteraClick(); });
    aoClicar(B_Exclui, [this] { B_ExcluiClick(); });
    aoClicar(B_Filtro, [this] { B_FiltroClick(); });
    aoClicar(B_Print, [this] { B_PrintClick(); });
    aoClicar(B_Sair, [this] { B_SairClick(); });
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
}

TF_EntryGrid2::~TF_EntryGrid2() {
    guard([this] { FormDestroy(); });
}

void TF_EntryGrid2::FormCreate() {
}

void TF_EntryGrid2::showEvent(QShowEvent* e) {
    JanelaComBarra::showEvent(e);
    // Spontaneous show events come from the window system; only a show the program requests runs
    // FormShow, so restrictions are not read again and the query is not reopened each time.
    if (!e->spontaneous()) guard([this] { FormShow(); });
}

void TF_EntryGrid2::FormShow() {
    // MainTableFiltro falls back to MainTable; a concrete window may point it at another query
    // with SetMaintableFiltro before the show.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    // This statement is the base every filter run and row refresh builds on; it is taken before
    // MainTable is opened.
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->statementText();
    if (!MainTable) return;
    const Restricoes r = leRestricoes(*MainTable->database());
    NO_Insert = r.NO_Insert;
    NO_Update = r.NO_Update;
    NO_Delete = r.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // The record window opens read-only for who may not update.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    // Altera keeps its enabled state even with NO_Update; only its caption changes.
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    MainTable->open();
}

void TF_EntryGrid2::FormDestroy() {
    if (MainTable) MainTable->close();
}

void TF_EntryGrid2::B_NovoClick() {
}
void TF_EntryGrid2::B_AlteraClick() {
}
void TF_EntryGrid2::B_ExcluiClick() {
}
void TF_EntryGrid2::B_SairClick() {
    close();
}

// The listing lives for one preview and is freed when the preview closes.
void TF_EntryGrid2::B_PrintClick() {
    const QString titulo = QStringLiteral("Listagem ") + windowTitle();
    // Grid takes precedence; the full list is read first, and a refusal, or a grid without a
    // query, cancels the print.
    if (Grid) {
        if (!Grid->query() || !leListaCompleta(*Grid->query(), this)) return;
        TF_Listagem listagem;
        listagem.CriaRelatorio(Grid);
        listagem.QRLabel1().texto = titulo;
        listagem.Preview(this);
        return;
    }
    // Between the two views, the table view wins over the banded one.
    DBGrid* visao = cxGridTV ? static_cast<DBGrid*>(cxGridTV) : cxGridBandTV;
    if (!visao) return;
    // A view without a data set still previews the page frame.
    if (visao->query() && !leListaCompleta(*visao->query(), this)) return;
    TF_Listagem5 listagem;
    if (cxGridTV)
        listagem.CriaRelatorio(cxGridTV);
    else
        listagem.CriaRelatorio(cxGridBandTV);
    listagem.QRLabel1().texto = titulo;
    listagem.Preview(this);
}

DBGrid* TF_EntryGrid2::gradeDaLista() const {
    if (Grid) return Grid;
    if (cxGridTV) return cxGridTV;
    if (cxGridBandTV) return cxGridBandTV;
    const QList<DBGrid*> grades = findChildren<DBGrid*>();
    // Among child grids, one bound to MainTable is preferred; otherwise the first child grid, or
    // null when there is none.
    for (DBGrid* g : grades)
        if (MainTable && g->query() == MainTable) return g;
    return grades.isEmpty() ? nullptr : grades.first();
}

void TF_EntryGrid2::ExportarPlanilha1Click() {
    if (DBGrid* grade = gradeDaLista()) exportaPlanilha(*grade, this, windowTitle());
}

// ---- filter ----------------------------------------------------------------

void TF_EntryGrid2::B_FiltroClick() {
    // The visible builder starts with the last remembered extra condition, but its result does not
    // replace it (see the end of executaFiltro).
    executaFiltro(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) {
    // The hidden run uses the given condition as the extra condition, without showing the builder.
    executaFiltro(true, Condicao);
}

void TF_EntryGrid2::executaFiltro(bool oculto, const QString& condicao) {
    if (!MainTableFiltro) return;
    // The current statement: a run that produces the same text returns without reopening the
    // query.
    const QString anterior = MainTableFiltro->statementText();
    ResultadoFiltro r;
    {
        // The visible builder lives only for this block; the hidden one stays in construtorOculto_
        // and gets each field set again below before every run.
        std::unique_ptr<TF_FiltroGlobal> visivel;
        if (oculto && !construtorOculto_) construtorOculto_ = std::make_unique<TF_FiltroGlobal>();
        if (!oculto) visivel = std::make_unique<TF_FiltroGlobal>();
        TF_FiltroGlobal& construtor = oculto ? *construtorOculto_ : *visivel;
        // The builder gets the statement captured at show, with the last criterion and ordering
        // filled in.
        construtor.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        construtor.CONDICAO_EXTRA = condicao;
        construtor.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        construtor.defineTextoOrdenacao(ULTIMO_ORDER_BY_Filtro);
        r.comando = construtor.Filtro(MainTableFiltro, oculto);
        r.parametros = construtor.ParametersValues;
        r.criterio = construtor.MemoWhere->toPlainText();
        r.ordem = construtor.textoOrdenacao();
        r.condicaoExtra = construtor.CONDICAO_EXTRA;
    }
    // Exact comparison: a search that differs only in letter case is another search.
    if (r.comando == anterior) return;
    // The remembered criterion and ordering change only after aplicaResultado returns; an
    // exception from it leaves them as they were.
    aplicaResultado(r);
    ULTIMO_CRITERIO_Filtro = r.criterio;
    ULTIMO_ORDER_BY_Filtro = r.ordem;
    // Only hidden runs update the remembered extra condition; what the visible builder ends with
    // is not kept.
    if (oculto) ULTIMA_CONDICAO_EXTRA = r.condicaoExtra;
}

namespace {

// Only parameters the new statement has get a value, matched by name; others are skipped. The type
// is set before the value.
void restauraParametros(db::Query& q, const QList<TF_FiltroGlobal::ValorParametro>& valores) {
    for (const auto& p : valores) {
        if (db::Param* param = q.params().find(p.nome)) {
            param->dataType = p.tipo;
            param->setValue(p.valor);
        }
    }
}

} // namespace

// A statement the server refuses only when it runs (the trial run passed)
// leaves the list as it was: its statement, its parameters and its rows, at
// the same row; the failure goes on to be shown once.
void TF_EntryGrid2::aplicaResultado(const ResultadoFiltro& r) {
    // Statement, parameters, open state and current row are taken before anything changes, so a
    // failed open can restore all four.
    CursorEspera espera;
    db::Query& q = *MainTableFiltro;
    const QStringList sqlAnterior = q.sql();
    const db::Params parametrosAnteriores = q.params();
    const bool aberta = q.active();
    const LinhaAtual linha = linhaAtual(q, q.orderKey);
    q.setSql(r.comando);
    restauraParametros(q, r.parametros);
    try {
        q.open();
    } catch (...) {
        try {
            q.sql() = sqlAnterior;
            q.params().assignFrom(parametrosAnteriores);
            // The query is reopened only if it was open before, at the saved row located by
            // orderKey.
            if (aberta) abreNaLinha(q, q.orderKey, linha);
        } catch (...) {
            // the refused statement is the failure to report
        }
        throw;
    }
}

// ---- row refresh ---------------------------------------------------------------

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    // Nothing to refresh without a current row.
    if (!MainTable || MainTable->isEmpty()) return;
    db::Query nova(MainTable->database());
    nova.pageSize = 0;
    // The base statement is wrapped and the key column compared outside it. Example: key ID gives
    // SELECT * FROM ( base ) korva_linha WHERE ID = :pChaveUnica; the column name is inserted as
    // given, unquoted.
    nova.setSql(QStringLiteral("SELECT * FROM ( %1 ) korva_linha\n WHERE %2 = :pChaveUnica")
                    .arg(SQL_INICIAL_Filtro, pChaveUnica));
    db::Params& origem = MainTable->params();
    db::Params& destino = nova.params();
    // pChaveUnica, found by name in any letter case, takes the key column's current type and
    // value; every other parameter is copied by position from MainTable's, and one past
    // MainTable's count gets no value.
    for (int i = 0; i < destino.size(); ++i) {
        db::Param& p = destino.at(i);
        if (p.name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::Field& chave = MainTable->fieldByName(pChaveUnica);
            p.dataType = chave.dataType();
            p.setValue(chave.value());
        } else if (i < origem.size()) {
            p.dataType = origem.at(i).dataType;
            p.setValue(origem.at(i).value());
        }
    }
    nova.open();
    // A row no longer found leaves the cached row untouched.
    if (nova.isEmpty()) return;
    QVariantList valores;
    // Values go in the wrapped query's column order, which is SELECT * over the base statement.
    for (int c = 0; c < nova.fieldCount(); ++c)
        valores << nova.field(c).value();
    MainTable->overwriteCurrentRow(valores);
}

// ---- sorting ------------------------------------------------------------------

namespace {

// Rewrites the ordering after the marker line (or wraps the statement) and
// reopens; `alterna` toggles ascending/descending on repeated clicks.
void ordenaPorColuna(DBGrid* grade, int coluna, bool alterna) {
    db::Field* campo = grade ? grade->campoDaColuna(coluna) : nullptr;
    if (!campo) return;
    CursorEspera espera;
    db::Query& q = campo->dataSet();
    const QString nome = db::quoteIdentifier(campo->fieldName());
    QString texto = q.statementText();
    QString direcao;
    // If the statement already sorts ascending by this column the next click sorts descending,
    // otherwise ascending. Without alterna no direction is written, leaving the SQL default,
    // ascending.
    if (alterna) {
        direcao = texto.contains(QStringLiteral("ORDER BY ") + nome +
                                 QStringLiteral(" ASC /* ORDER ASC */"))
                      ? QStringLiteral(" DESC /* ORDER DESC */")
                      : QStringLiteral(" ASC /* ORDER ASC */");
    }
    // The last marker: a filtered statement carries the base's own inside it.
    const qsizetype marca =
        db::lastTopLevelMarker(texto, QStringLiteral("/* Clausula ORDER BY */"));
    // From the marker on, the old ordering is cut; without a marker the whole statement is
    // wrapped. Example: SELECT A FROM T becomes SELECT * FROM (SELECT A FROM T) X, then the marker
    // and ORDER BY on lines of their own.
    if (marca >= 0)
        texto.truncate(marca);
    else
        texto = QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X");
    // Keeps the marker off the statement's last line.
    if (!texto.endsWith(u'\n')) texto += u'\n';
    // The pages complete the order with the list's key (db::Query).
    texto += QStringLiteral("/* Clausula ORDER BY */\nORDER BY ") + nome + direcao;
    q.setSql(texto);
    q.open();
}

} // namespace

void TF_EntryGrid2::OnCliqueTitulo(DBGrid* grade, int coluna) {
    ordenaPorColuna(grade, coluna, true);
    // Only a sort of the filter query is remembered, as the quoted column name without direction,
    // and is the ordering the builder's next run starts with.
    db::Field* campo = grade ? grade->campoDaColuna(coluna) : nullptr;
    if (campo && &campo->dataSet() == MainTableFiltro.data())
        ULTIMO_ORDER_BY_Filtro = db::quoteIdentifier(campo->fieldName());
}

void TF_EntryGrid2::ligaGrade(DBGrid* grade) {
    // The list grid is read-only; changes go through the record window.
    grade->setReadOnly(true);
    connect(grade, &DBGrid::tituloClicado, this,
            [this, grade](int coluna) { guard([&] { OnCliqueTitulo(grade, coluna); }); });
    connect(grade, &DBGrid::duploClique, this, [this] {
        // A double click does nothing while Altera is disabled.
        if (B_Altera->isEnabled()) B_Altera->click();
    });
}

void OrdenaColuna(DBGrid* grade, int coluna) {
    // No toggling, so no direction word is written and the sort is ascending.
    ordenaPorColuna(grade, coluna, false);
}

} // namespace korva::ui
