/*
 * Builds and paints the house listings. TF_Relatorio_Default keeps the page header (QRBand2) and
 * footer (QRBand4) as lists of placed elements; alinhaABanda pins flagged elements to the band's
 * right edge and runs again whenever the orientation changes. geraPaginas reads the whole data set
 * and counts rows and pages. pintaPagina, which ignores pages outside that count, paints the
 * header, the optional column-title band, the page's slice of detail rows and the footer at the
 * page bottom. The listing classes first fill their column bands from a grid's columns through
 * adicionaColuna, which may turn the page to landscape; Preview drives painting through a Qt print
 * preview.
 */
#include "C_Listagem.h"

#include "DBGrid.h"
#include "Guard.h"
#include "Janela.h"
#include "Mensagens.h"
#include "VisoesGrade.h"

#include "db/Leituras.h"
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>

namespace korva::ui {

// ---- bands --------------------------------------------------------------------

ElementoRelatorio* BandaRelatorio::elemento(const QString& nome) {
    // Linear search by exact name; the first element with that name wins, and nullptr comes back
    // when none matches.
    for (ElementoRelatorio& e : elementos)
        if (e.nome == nome) return &e;
    return nullptr;
}

const ElementoRelatorio* BandaRelatorio::elemento(const QString& nome) const {
    return const_cast<BandaRelatorio*>(this)->elemento(nome);
}

int BandaRelatorio::direitaMaxima() const {
    int direita = 0;
    for (const ElementoRelatorio& e : elementos)
        direita = std::max(direita, e.right());
    return direita;
}

namespace {

ElementoRelatorio rotulo(const char* nome, const QString& texto, int left, int top, int width,
                         int height, int pontos = 8) {
    ElementoRelatorio e;
    e.nome = QString::fromLatin1(nome);
    e.texto = texto;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.pontos = pontos;
    return e;
}

ElementoRelatorio comTipo(ElementoRelatorio e, TipoElemento tipo) {
    e.tipo = tipo;
    return e;
}

// Millimetres to template units. With the 96 units per inch the header describes, A4 portrait's
// printable 190 mm becomes qRound(718.1) = 718, and landscape's 277 mm becomes 1047.
int unidades(double mm) {
    return qRound(mm / 25.4 * TF_Relatorio_Default::UnidadesPorPolegada);
}

} // namespace

// ---- the page template ----------------------------------------------------------

// Design places in portrait; the footer's date and page number sit so that,
// moved by the landscape shift, they still end inside the wider band.
TF_Relatorio_Default::TF_Relatorio_Default() {
    QRBand2.nome = QStringLiteral("QRBand2");
    QRBand2.altura = 64;
    QRBand2.elementos = {
        comTipo(rotulo("QRImage1", {}, 0, 4, 160, 52), TipoElemento::Imagem),
        rotulo("QRLabel1", QStringLiteral("Título do Relatório"), 0, 18, 540, 26, 14),
        comTipo(rotulo("QRShape1", {}, 0, 60, 0, 3), TipoElemento::Linha),
    };
    // The title keeps its 540 width and its right edge: once alinhaABanda runs it starts at 718 -
    // 540 = 178 in portrait and at 507 in landscape.
    QRLabel1().alinhamento = Qt::AlignRight;
    QRLabel1().alinhaADireitaDaBanda = true;
    QRBand2.elemento(QStringLiteral("QRShape1"))->alinhaADireitaDaBanda = true;

    QRBand4.nome = QStringLiteral("QRBand4");
    QRBand4.altura = 30;
    // Right edge 640 + 78 = 718, the portrait band's width; after the 328-unit landscape shift it
    // ends at 1046, inside the 1047-wide band.
    ElementoRelatorio pagina =
        comTipo(rotulo("QRSysData2", {}, 640, 10, 78, 16), TipoElemento::NumeroPagina);
    pagina.alinhamento = Qt::AlignRight;
    QRBand4.elementos = {
        comTipo(rotulo("QRShape2", {}, 0, 0, 0, 3), TipoElemento::Linha),
        rotulo("QRLabel4", QStringLiteral("KORVA - Sistemas Corporativos"), 0, 8, 260, 20, 10),
        rotulo("QRLabel5", QStringLiteral("Emissão:"), 330, 10, 52, 16),
        comTipo(rotulo("QRSysData1", {}, 384, 10, 130, 16), TipoElemento::DataHora),
        rotulo("QRLabel6", QStringLiteral("Página:"), 590, 10, 48, 16),
        pagina,
    };
    QRBand4.elemento(QStringLiteral("QRShape2"))->alinhaADireitaDaBanda = true;
    // Needed once the elements exist: the rules start with width 0 and the title at left 0 until
    // this pins them.
    alinhaABanda();
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

ElementoRelatorio* TF_Relatorio_Default::elemento(const QString& nome) {
    // Searches header, footer, then the concrete report's column-title and detail bands, so the
    // first match in that order wins. The casts only drop const from the virtuals' pointers to
    // bands this object owns; from a base constructor those virtuals return nullptr, and those
    // bands are skipped.
    for (BandaRelatorio* banda :
         {&QRBand2, &QRBand4, const_cast<BandaRelatorio*>(bandaCabecalhoColunas()),
          const_cast<BandaRelatorio*>(bandaDetalhe())}) {
        if (!banda) continue;
        if (ElementoRelatorio* e = banda->elemento(nome)) return e;
    }
    return nullptr;
}

void TF_Relatorio_Default::setOrientacao(QPageLayout::Orientation o) {
    orientacao_ = o;
    // Runs again because the band width depends on the orientation: rules stretch to the new width
    // and the title follows the right edge.
    alinhaABanda();
}

// Rules span the band; the title keeps to its right edge.
void TF_Relatorio_Default::alinhaABanda() {
    // Only header and footer are pinned; column bands keep the positions adicionaColuna gave them.
    for (BandaRelatorio* banda : {&QRBand2, &QRBand4}) {
        for (ElementoRelatorio& e : banda->elementos) {
            if (!e.alinhaADireitaDaBanda) continue;
            if (e.tipo == TipoElemento::Linha) e.width = larguraBanda();
            e.left = larguraBanda() - e.width;
        }
    }
}

QPageLayout TF_Relatorio_Default::layoutPagina() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientacao_,
                       QMarginsF(MargemMm, MargemMm, MargemMm, MargemMm), QPageLayout::Millimeter);
}

int TF_Relatorio_Default::larguraBanda() const {
    return unidades(layoutPagina().paintRect(QPageLayout::Millimeter).width());
}

int TF_Relatorio_Default::alturaPagina() const {
    return unidades(layoutPagina().paintRect(QPageLayout::Millimeter).height());
}

int TF_Relatorio_Default::linhasPorPagina() const {
    const BandaRelatorio* detalhe = bandaDetalhe();
    if (!detalhe || detalhe->altura <= 0) return 0;
    const BandaRelatorio* titulos = bandaCabecalhoColunas();
    // Portrait listing example: page height 1047 minus header 64, footer 30 and titles 20 leaves
    // 933, which fits 933 / 18 = 51 detail rows.
    const int livre =
        alturaPagina() - QRBand2.altura - QRBand4.altura - (titulos ? titulos->altura : 0);
    // At least one row per page even when the bands leave no room, so the page count in
    // geraPaginas stays finite.
    return std::max(1, livre / detalhe->altura);
}

void TF_Relatorio_Default::CarregaLogotipo(db::Database& db) {
    ElementoRelatorio& logo = QRImage1();
    // tag 1 marks the fetch as tried; it is set before the fetch, so a failed or throwing fetch is
    // not repeated on later pages.
    if (!logo.habilitado || logo.tag == 1) return;
    logo.tag = 1;
    // Any exception from the fetch or the decoding is swallowed, so a failed fetch does not stop
    // the report.
    try {
        const QByteArray bytes = db::LogotipoEmpresa(db);
        const QImage imagem = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        // An empty answer is a failed fetch: the design picture stays.
        if (!imagem.isNull()) logo.imagem = imagem;
    } catch (...) {
    }
}

// ---- painting -------------------------------------------------------------------

namespace {

QString umaLinha(QString texto) {
    // Runs of CR, LF and tab become one blank because texts are drawn on a single clipped line;
    // the pattern is static so it is compiled once.
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n\\t]+"));
    return texto.replace(quebras, QStringLiteral(" "));
}

// The field's display text of one row, with the element's own format if any.
QString textoDoCampo(db::Query& q, int linha, const ElementoRelatorio& e) {
    db::Field* f = q.findField(e.campo);
    // A field the data set lacks, or one without a column index, prints as empty text.
    if (!f || f->index() < 0) return {};
    const QVariant valor = q.valueAt(linha, f->index());
    if (e.formato.isEmpty()) return umaLinha(f->displayTextOf(valor));
    // An element's format is applied by swapping it into the field's displayFormat for this one
    // value and restoring the old one afterwards, so the grid keeps its own format.
    const QString antes = f->displayFormat;
    f->displayFormat = e.formato;
    const QString texto = f->displayTextOf(valor);
    f->displayFormat = antes;
    return umaLinha(texto);
}

void pintaElemento(QPainter& p, const ElementoRelatorio& e, int y, const QString& texto) {
    if (!e.habilitado) return;
    const QRect caixa(e.left, y + e.top, e.width, e.height);
    switch (e.tipo) {
    case TipoElemento::Imagem:
        if (!e.imagem.isNull()) p.drawImage(caixa, e.imagem);
        return;
    case TipoElemento::Linha:
        p.drawLine(caixa.left(), caixa.center().y(), caixa.right(), caixa.center().y());
        return;
    default:
        break;
    }
    QFont fonte = p.font();
    // Points to template units at 72 points per inch: with 96 units per inch, 8 points gives
    // qRound(10.67) = 11 pixels and the 14-point title 19.
    fonte.setPixelSize(qRound(e.pontos * TF_Relatorio_Default::UnidadesPorPolegada / 72.0));
    fonte.setBold(e.negrito);
    p.save();
    p.setFont(fonte);
    p.setClipRect(caixa); // a text wider than its box is cut, as on screen
    const Qt::Alignment horizontal = e.alinhamento & Qt::AlignHorizontal_Mask;
    p.drawText(caixa, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), texto);
    p.restore();
}

} // namespace

QString TF_Relatorio_Default::tituloRelatorio() const {
    return QRBand2.elemento(QStringLiteral("QRLabel1"))->texto;
}

void TF_Relatorio_Default::carregaLogotipoDoDataSet() {
    if (db::Query* q = dataSet_; q && q->database()) CarregaLogotipo(*q->database());
}

int TF_Relatorio_Default::geraPaginas() {
    db::Query* q = dataSet_;
    linhas_ = 0;
    if (q && q->active()) {
        // Fetching everything first makes fetchedCount the full row count the page total is built
        // from.
        q->fetchAll();
        linhas_ = q->fetchedCount();
    }
    paginas_ = 0;
    // With no row, generation 2 reports 0 pages; generation 5 (molduraSemLinhas_) goes on to print
    // one frame page.
    if (linhas_ == 0 && !molduraSemLinhas_) return 0;
    carregaLogotipoDoDataSet();
    // Taken once here so every page of this run shows the same emission time.
    emissao_ = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const int porPagina = linhasPorPagina();
    // Ceiling division: 120 rows at 51 per page gives (120 + 50) / 51 = 3 pages. Without a detail
    // band, or with no row, there is one page.
    paginas_ = bandaDetalhe() && linhas_ > 0 ? (linhas_ + porPagina - 1) / porPagina : 1;
    return paginas_;
}

void TF_Relatorio_Default::pintaPagina(QPainter& p, int pagina) {
    // Pages are 1-based and bounded by what geraPaginas counted, so geraPaginas must run before
    // any painting.
    if (pagina < 1 || pagina > paginas_) return;
    // Date-time and page-number elements take the values of this run; every other element shows
    // its own text.
    auto textoFixo = [&](const ElementoRelatorio& e) {
        switch (e.tipo) {
        case TipoElemento::DataHora:
            return emissao_;
        case TipoElemento::NumeroPagina:
            return QString::number(pagina);
        default:
            return e.texto;
        }
    };
    // Generation 5 asks again before each header; CarregaLogotipo's tag still limits the fetch to
    // one.
    if (logotipoACadaCabecalho_) carregaLogotipoDoDataSet();
    int y = 0;
    for (const ElementoRelatorio& e : QRBand2.elementos)
        pintaElemento(p, e, y, textoFixo(e));
    y += QRBand2.altura;
    if (const BandaRelatorio* titulos = bandaCabecalhoColunas()) {
        if (titulos->fundo.isValid())
            p.fillRect(QRect(0, y, larguraBanda(), titulos->altura), titulos->fundo);
        for (const ElementoRelatorio& e : titulos->elementos)
            pintaElemento(p, e, y, textoFixo(e));
        y += titulos->altura;
    }
    const BandaRelatorio* detalhe = bandaDetalhe();
    if (db::Query* q = dataSet_; detalhe && q && linhas_ > 0) {
        const int porPagina = linhasPorPagina();
        // This page's slice of rows: page 2 at 51 per page covers rows 51 to 101, and the last
        // page stops at the row count.
        const int fim = std::min(linhas_, pagina * porPagina);
        for (int linha = (pagina - 1) * porPagina; linha < fim; ++linha) {
            for (const ElementoRelatorio& e : detalhe->elementos) {
                // Only data texts read the row; other elements of the detail band print their
                // fixed text.
                const QString texto = e.tipo == TipoElemento::TextoDeDados
                                          ? textoDoCampo(*q, linha, e)
                                          : textoFixo(e);
                pintaElemento(p, e, y, texto);
            }
            y += detalhe->altura;
        }
    }
    // The footer sits at the page's bottom edge, 1047 - 30 = 1017 in portrait, however much room
    // the rows above used.
    const int rodape = alturaPagina() - QRBand4.altura;
    for (const ElementoRelatorio& e : QRBand4.elementos)
        pintaElemento(p, e, rodape, textoFixo(e));
}

int TF_Relatorio_Default::imprime(QPagedPaintDevice& dispositivo) {
    return imprimeRelatorio(*this, dispositivo);
}

namespace {

// The preview's page keys, as in the module's own preview: Ctrl+Home and
// Ctrl+End the first and last page, Home and End the top and bottom of the
// page shown, wherever the focus is in the preview.
class TeclasDaPagina : public QObject {
public:
    // Filters the whole application but is a child of the preview dialog, so it is destroyed with
    // the dialog and its filter goes with it.
    TeclasDaPagina(QDialog* janela, QPrintPreviewWidget* visor)
        : QObject(janela), janela_(janela), visor_(visor) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        // Only key presses and shortcut overrides aimed at widgets inside this preview window are
        // considered.
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) ||
            !alvo->isWidgetType() || static_cast<QWidget*>(alvo)->window() != janela_)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(e);
        if (tecla->key() != Qt::Key_Home && tecla->key() != Qt::Key_End) return false;
        // The page number box keeps its own cursor keys.
        if (qobject_cast<QLineEdit*>(alvo)) return false;
        // Accepting the override keeps a shortcut from taking Home or End, so the key comes back
        // as a KeyPress handled below.
        if (e->type() == QEvent::ShortcutOverride) {
            tecla->accept();
            return true;
        }
        // The keypad flag is ignored, so number-pad Home or End with Ctrl count too; any other
        // added modifier makes it a plain Home or End.
        const bool soCtrl = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        const bool inicio = tecla->key() == Qt::Key_Home;
        if (soCtrl) {
            visor_->setCurrentPage(inicio ? 1 : visor_->pageCount());
        } else if (auto* vista = visor_->findChild<QAbstractScrollArea*>()) {
            QScrollBar* barra = vista->verticalScrollBar();
            barra->setValue(inicio ? barra->minimum() : barra->maximum());
        }
        return true;
    }

private:
    QDialog* janela_;
    QPrintPreviewWidget* visor_;
};

} // namespace

void TF_Relatorio_Default::Preview(QWidget* dono) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(layoutPagina());
    QPrintPreviewDialog janela(&impressora, dono);
    janela.setWindowState(Qt::WindowMaximized);
    // Fit-to-page and the page keys apply only when the preview widget is found among the dialog's
    // children.
    if (auto* visor = janela.findChild<QPrintPreviewWidget*>()) {
        visor->fitInView();
        new TeclasDaPagina(&janela, visor);
    }
    QObject::connect(&janela, &QPrintPreviewDialog::paintRequested, &janela,
                     [this](QPrinter* destino) { guard([&] { imprime(*destino); }); });
    // The PDF action is added only when the dialog's tool bar is found; it captures the dialog by
    // reference, which lives for the whole modal run.
    if (auto* barra = janela.findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* salva = barra->addAction(QStringLiteral("Salvar em PDF"));
        salva->setObjectName(QStringLiteral("SalvaPdf"));
        salva->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
        aoAcionar(salva, [this, &janela] { salvaComoPdf(*this, &janela); });
    }
    Mensagem descricao;
    descricao.titulo = QRLabel1().texto;
    executaModal(janela, descricao);
}

void TF_Relatorio_Default::desligaRegras() {
    for (BandaRelatorio* banda : {&QRBand2, &QRBand4})
        for (ElementoRelatorio& e : banda->elementos)
            if (e.tipo == TipoElemento::Linha) e.habilitado = false;
}

// ---- generation 5 ----------------------------------------------------------------

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    // The header rule is renamed before the footer one. Looked up by band, each finds its own, but
    // through elemento() the name QRShape2 now reaches the header rule first.
    QRBand2.elemento(QStringLiteral("QRShape1"))->nome = QStringLiteral("QRShape2");
    QRBand4.elemento(QStringLiteral("QRShape2"))->nome = QStringLiteral("ShapeRodape");
    QRLabel1().texto = QStringLiteral("Visualização");
    // During this constructor the column-band virtuals resolve to the base versions, so only
    // header and footer are searched.
    elemento(QStringLiteral("QRLabel4"))->texto = QStringLiteral(" KORVA - Sistemas Corporativos");
    molduraSemLinhas_ = true;
    logotipoACadaCabecalho_ = true;
}

// ---- the grid listing -------------------------------------------------------------

namespace {

void preparaBandas(BandaRelatorio& titulos, BandaRelatorio& dados) {
    titulos.nome = QStringLiteral("ColumnHeaderBand1");
    titulos.altura = 20;
    titulos.fundo = QColor(192, 192, 192);
    dados.nome = QStringLiteral("DetailBand1");
    dados.altura = 18;
}

struct ColunaImpressa {
    QString campo;
    QString titulo;
    int largura = 0;
    Qt::Alignment alinhamentoTitulo;
    Qt::Alignment alinhamento;
    QString formato;
};

// Places a column's title and data text after the rightmost ones; the first
// column past the band's edge turns the page (once), and a column still past
// it is taken out again, so the next one is tried at the same place.
void adicionaColuna(TF_Relatorio_Default& relatorio, BandaRelatorio& titulos, BandaRelatorio& dados,
                    const ColunaImpressa& col) {
    ElementoRelatorio titulo;
    titulo.nome = QStringLiteral("QRLabel_") + col.campo;
    titulo.texto = col.titulo;
    // The first column starts at 1 and each next one 10 units past the rightmost: widths 100 and
    // 80 give lefts 1 and 111, rights 101 and 191.
    titulo.left = titulos.elementos.isEmpty() ? 1 : titulos.direitaMaxima() + 10;
    titulo.top = 2;
    titulo.width = col.largura;
    titulo.height = 16;
    titulo.negrito = true;
    titulo.alinhamento = col.alinhamentoTitulo & Qt::AlignHorizontal_Mask;

    ElementoRelatorio dado;
    dado.tipo = TipoElemento::TextoDeDados;
    dado.nome = QStringLiteral("QRDBText_") + col.campo;
    dado.campo = col.campo;
    dado.formato = col.formato;
    dado.left = titulo.left;
    dado.top = 1;
    dado.width = titulo.width;
    dado.height = 16;
    dado.alinhamento = col.alinhamento & Qt::AlignHorizontal_Mask;

    titulos.elementos << titulo;
    dados.elementos << dado;
    // Portrait only, so the turn happens once: the band widens from 718 to 1047 and the footer's
    // date and page fields move right by 328, QRSysData2 from 640 to 968.
    if (dado.right() > relatorio.larguraBanda() &&
        relatorio.orientacao() == QPageLayout::Portrait) {
        relatorio.setOrientacao(QPageLayout::Landscape);
        for (const char* nome : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
            relatorio.elemento(QString::fromLatin1(nome))->left +=
                TF_Listagem::DeslocamentoPaisagem;
    }
    // Checked again against the landscape width; a removed column leaves the page in landscape.
    if (dado.right() > relatorio.larguraBanda()) {
        titulos.elementos.removeLast();
        dados.elementos.removeLast();
    }
}

// The columns the grid shows, in their order, with their current widths.
QList<ColunaImpressa> colunasVisiveis(DBGrid& grade) {
    ModeloDataSet& modelo = *grade.modelo();
    QList<const ColunaGrid*> declaradas;
    for (const ColunaGrid& c : grade.colunas())
        if (c.visivel) declaradas << &c;
    QList<ColunaImpressa> colunas;
    for (int c = 0; c < modelo.columnCount(); ++c) {
        if (grade.isColumnHidden(c)) continue; // declared with width 0: nothing on screen
        const ColunaGrid* declarada = c < declaradas.size() ? declaradas.at(c) : nullptr;
        const db::Field* f = grade.campoDaColuna(c);
        ColunaImpressa col;
        // Field name from the grid's column, else the declared one; a column with neither is not
        // printed.
        col.campo = f ? f->fieldName() : declarada ? declarada->campo : QString();
        if (col.campo.isEmpty()) continue;
        // The header text the grid shows, or the field name when that is empty.
        col.titulo = modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (col.titulo.isEmpty()) col.titulo = col.campo;
        col.largura = grade.columnWidth(c);
        const QVariant alinhamentoTitulo =
            modelo.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        col.alinhamentoTitulo =
            alinhamentoTitulo.isValid() ? alinhamentoTitulo.value<Qt::Alignment>() : Qt::AlignLeft;
        if (declarada) {
            col.alinhamento = declarada->alinhamento;
            col.formato = declarada->formato;
        } else {
            // Without a declared column, Integer and Float fields are right-aligned and the rest
            // left-aligned.
            const bool numero = f && (f->dataType() == db::FieldType::Integer ||
                                      f->dataType() == db::FieldType::Float);
            col.alinhamento = numero ? Qt::AlignRight : Qt::AlignLeft;
        }
        colunas << col;
    }
    return colunas;
}

// A hidden column of a table view: its declared width, else what the grid
// would give its field.
ColunaImpressa colunaOculta(DBGrid& grade, const db::Field& f, const ColunaGrid* declarada) {
    ColunaImpressa col;
    col.campo = f.fieldName();
    // Title: the declared one, else the field's display label, else its name. Width: a positive
    // declared width, else what the grid computes for the field with that title.
    col.titulo = declarada && !declarada->titulo.isEmpty() ? declarada->titulo
                 : !f.displayLabel.isEmpty()               ? f.displayLabel
                                                           : f.fieldName();
    col.largura = declarada && declarada->largura > 0 ? declarada->largura
                                                      : grade.larguraDeCampo(f, col.titulo);
    if (declarada) col.formato = declarada->formato;
    return col;
}

// Every column a table view declares, in order, hidden ones included; the
// shown ones as colunasVisiveis takes them.
QList<ColunaImpressa> todasAsColunas(DBGrid& grade) {
    db::Query* q = grade.query();
    // Without an open query there are no fields to list, so only the shown columns are printed.
    if (!q || !q->active()) return colunasVisiveis(grade);
    QList<ColunaImpressa> visiveis;
    for (const ColunaImpressa& col : colunasVisiveis(grade))
        visiveis << col;
    // Fields are matched to shown columns ignoring letter case, and a shown column keeps the
    // title, width and alignment it has on screen.
    auto mostrada = [&](const QString& campo) -> const ColunaImpressa* {
        for (const ColunaImpressa& col : visiveis)
            if (col.campo.compare(campo, Qt::CaseInsensitive) == 0) return &col;
        return nullptr;
    };
    QList<ColunaImpressa> colunas;
    auto acrescenta = [&](const db::Field* f, const ColunaGrid* declarada) {
        if (!f) return;
        const ColunaImpressa* vista = mostrada(f->fieldName());
        colunas << (vista ? *vista : colunaOculta(grade, *f, declarada));
    };
    // With no declared columns every field of the query prints, in field order; otherwise the
    // declared columns print in order, skipping any whose field the query lacks.
    if (grade.colunas().isEmpty()) {
        for (int i = 0; i < q->fieldCount(); ++i)
            acrescenta(&q->field(i), nullptr);
    } else {
        for (const ColunaGrid& declarada : grade.colunas())
            acrescenta(q->findField(declarada.campo), &declarada);
    }
    return colunas;
}

// Generation 5 aligns by the field's kind, titles as their texts.
Qt::Alignment alinhamentoPeloTipo(const db::Field* f) {
    switch (f ? f->dataType() : db::FieldType::Unknown) {
    case db::FieldType::String:
    case db::FieldType::Integer:
    case db::FieldType::Float:
    case db::FieldType::DateTime:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void criaColunas5(TF_Relatorio_Default& relatorio, BandaRelatorio& titulos, BandaRelatorio& dados,
                  DBGrid& grade, QList<ColunaImpressa> colunas) {
    for (ColunaImpressa& col : colunas) {
        const db::Field* f = grade.query() ? grade.query()->findField(col.campo) : nullptr;
        // Both alignments are replaced by the field's kind, so a String field is right-aligned;
        // the list is a copy, so the caller's columns are untouched.
        col.alinhamento = col.alinhamentoTitulo = alinhamentoPeloTipo(f);
        adicionaColuna(relatorio, titulos, dados, col);
    }
}

} // namespace

TF_Listagem::TF_Listagem() {
    desligaRegras();
    preparaBandas(ColumnHeaderBand1, DetailBand1);
}

void TF_Listagem::CriaRelatorio(DBGrid* grade) {
    db::Query* q = grade ? grade->query() : nullptr;
    // Bound even when null, so a grid without a query leaves the listing with no data set and no
    // columns.
    setDataSet(q);
    if (!q) return;
    // The bands are not cleared, so each call places its columns after any already there.
    for (const ColunaImpressa& col : colunasVisiveis(*grade))
        adicionaColuna(*this, ColumnHeaderBand1, DetailBand1, col);
}

TF_Listagem5::TF_Listagem5() {
    desligaRegras();
    preparaBandas(ColumnHeaderBand1, DetailBand1);
}

void TF_Listagem5::CriaRelatorio(VisaoTabela* visao) {
    db::Query* q = visao ? visao->query() : nullptr;
    setDataSet(q);
    if (!q) return;
    criaColunas5(*this, ColumnHeaderBand1, DetailBand1, *visao, todasAsColunas(*visao));
}

void TF_Listagem5::CriaRelatorio(VisaoBandas* visao) {
    db::Query* q = visao ? visao->query() : nullptr;
    setDataSet(q);
    if (!q) return;
    criaColunas5(*this, ColumnHeaderBand1, DetailBand1, *visao, colunasVisiveis(*visao));
}

} // namespace korva::ui
