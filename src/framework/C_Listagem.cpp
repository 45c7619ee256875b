#include "C_Listagem.h"

#include "DBGrid.h"
#include "Guard.h"
#include "Mensagens.h"

#include "db/Leituras.h"
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

namespace korva::ui {

// ---- bands --------------------------------------------------------------------

ElementoRelatorio* BandaRelatorio::elemento(const QString& nome) {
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
    QRLabel1().alinhamento = Qt::AlignRight;
    QRLabel1().alinhaADireitaDaBanda = true;
    QRBand2.elemento(QStringLiteral("QRShape1"))->alinhaADireitaDaBanda = true;

    QRBand4.nome = QStringLiteral("QRBand4");
    QRBand4.altura = 30;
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
    alinhaABanda();
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

ElementoRelatorio* TF_Relatorio_Default::elemento(const QString& nome) {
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
    alinhaABanda();
}

// Rules span the band; the title keeps to its right edge.
void TF_Relatorio_Default::alinhaABanda() {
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
    const int livre =
        alturaPagina() - QRBand2.altura - QRBand4.altura - (titulos ? titulos->altura : 0);
    return std::max(1, livre / detalhe->altura);
}

void TF_Relatorio_Default::CarregaLogotipo(db::Database& db) {
    ElementoRelatorio& logo = QRImage1();
    if (!logo.habilitado || logo.tag == 1) return;
    logo.tag = 1;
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

struct Pagina {
    int numero = 0;
    QDateTime emissao;
};

QString umaLinha(QString texto) {
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n\\t]+"));
    return texto.replace(quebras, QStringLiteral(" "));
}

// The field's display text of one row, with the element's own format if any.
QString textoDoCampo(db::Query& q, int linha, const ElementoRelatorio& e) {
    db::Field* f = q.findField(e.campo);
    if (!f || f->index() < 0) return {};
    const QVariant valor = q.valueAt(linha, f->index());
    if (e.formato.isEmpty()) return umaLinha(f->displayTextOf(valor));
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

int TF_Relatorio_Default::imprime(QPagedPaintDevice& dispositivo) {
    db::Query* q = dataSet_;
    if (!q || !q->active()) return 0;
    q->fetchAll();
    const int linhas = q->fetchedCount();
    if (linhas == 0) return 0;
    if (db::Database* db = q->database()) CarregaLogotipo(*db);

    const BandaRelatorio* titulos = bandaCabecalhoColunas();
    const BandaRelatorio* detalhe = bandaDetalhe();
    const int porPagina = linhasPorPagina();
    const int paginas = detalhe ? (linhas + porPagina - 1) / porPagina : 1;

    dispositivo.setPageLayout(layoutPagina());
    QPainter p;
    if (!p.begin(&dispositivo)) return 0;
    // The painter's origin is the printable area's corner; one unit is 1/96 inch.
    p.scale(dispositivo.logicalDpiX() / UnidadesPorPolegada,
            dispositivo.logicalDpiY() / UnidadesPorPolegada);
    const int largura = larguraBanda();
    const QString emissao =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));

    for (int pagina = 1; pagina <= paginas; ++pagina) {
        if (pagina > 1) dispositivo.newPage();
        auto textoFixo = [&](const ElementoRelatorio& e) {
            switch (e.tipo) {
            case TipoElemento::DataHora:
                return emissao;
            case TipoElemento::NumeroPagina:
                return QString::number(pagina);
            default:
                return e.texto;
            }
        };
        int y = 0;
        for (const ElementoRelatorio& e : QRBand2.elementos)
            pintaElemento(p, e, y, textoFixo(e));
        y += QRBand2.altura;
        if (titulos) {
            if (titulos->fundo.isValid())
                p.fillRect(QRect(0, y, largura, titulos->altura), titulos->fundo);
            for (const ElementoRelatorio& e : titulos->elementos)
                pintaElemento(p, e, y, textoFixo(e));
            y += titulos->altura;
        }
        if (detalhe) {
            const int fim = std::min(linhas, pagina * porPagina);
            for (int linha = (pagina - 1) * porPagina; linha < fim; ++linha) {
                for (const ElementoRelatorio& e : detalhe->elementos) {
                    const QString texto = e.tipo == TipoElemento::TextoDeDados
                                              ? textoDoCampo(*q, linha, e)
                                              : textoFixo(e);
                    pintaElemento(p, e, y, texto);
                }
                y += detalhe->altura;
            }
        }
        const int rodape = alturaPagina() - QRBand4.altura;
        for (const ElementoRelatorio& e : QRBand4.elementos)
            pintaElemento(p, e, rodape, textoFixo(e));
    }
    p.end();
    return paginas;
}

void TF_Relatorio_Default::Preview(QWidget* dono) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(layoutPagina());
    QPrintPreviewDialog janela(&impressora, dono);
    janela.setWindowState(Qt::WindowMaximized);
    if (auto* visor = janela.findChild<QPrintPreviewWidget*>()) visor->fitInView();
    QObject::connect(&janela, &QPrintPreviewDialog::paintRequested, &janela,
                     [this](QPrinter* destino) { guard([&] { imprime(*destino); }); });
    Mensagem descricao;
    descricao.titulo = QRLabel1().texto;
    executaModal(janela, descricao);
}

// ---- the grid listing -------------------------------------------------------------

TF_Listagem::TF_Listagem() {
    QRBand2.elemento(QStringLiteral("QRShape1"))->habilitado = false;
    QRBand4.elemento(QStringLiteral("QRShape2"))->habilitado = false;
    ColumnHeaderBand1.nome = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1.altura = 20;
    ColumnHeaderBand1.fundo = QColor(192, 192, 192);
    DetailBand1.nome = QStringLiteral("DetailBand1");
    DetailBand1.altura = 18;
}

namespace {

struct ColunaImpressa {
    QString campo;
    QString titulo;
    int largura = 0;
    Qt::Alignment alinhamentoTitulo;
    Qt::Alignment alinhamento;
    QString formato;
};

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
        col.campo = f ? f->fieldName() : declarada ? declarada->campo : QString();
        if (col.campo.isEmpty()) continue;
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
            const bool numero = f && (f->dataType() == db::FieldType::Integer ||
                                      f->dataType() == db::FieldType::Float);
            col.alinhamento = numero ? Qt::AlignRight : Qt::AlignLeft;
        }
        colunas << col;
    }
    return colunas;
}

} // namespace

void TF_Listagem::CriaRelatorio(DBGrid* grade) {
    db::Query* q = grade ? grade->query() : nullptr;
    setDataSet(q);
    if (!q) return;
    for (const ColunaImpressa& col : colunasVisiveis(*grade)) {
        ElementoRelatorio titulo;
        titulo.nome = QStringLiteral("QRLabel_") + col.campo;
        titulo.texto = col.titulo;
        titulo.left =
            ColumnHeaderBand1.elementos.isEmpty() ? 1 : ColumnHeaderBand1.direitaMaxima() + 10;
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

        ColumnHeaderBand1.elementos << titulo;
        DetailBand1.elementos << dado;
        if (dado.right() > larguraBanda() && orientacao() == QPageLayout::Portrait) {
            setOrientacao(QPageLayout::Landscape);
            for (const char* nome : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
                QRBand4.elemento(QString::fromLatin1(nome))->left += DeslocamentoPaisagem;
        }
        if (dado.right() > larguraBanda()) {
            ColumnHeaderBand1.elementos.removeLast();
            DetailBand1.elementos.removeLast();
        }
    }
}

} // namespace korva::ui
