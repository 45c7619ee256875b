/*
 * Turns the visible columns and rows of a DBGrid into semicolon-separated CSV, UTF-8 with a
 * byte-order mark. The first row holds the header captions, then one row per model row follows.
 * Each cell holds the text the grid displays, and check states are written as words. Text cells
 * that look like formulas get a leading apostrophe. Cells holding a separator, quote or line break
 * are quoted with inner quotes doubled. exportaPlanilha asks for a file, reads the query's
 * complete list, then builds and writes the CSV.
 */
#include "ExportaPlanilha.h"

#include "Arquivos.h"
#include "DBGrid.h"
#include "Janela.h"
#include "ListaCompleta.h"

namespace korva::ui {

namespace {

// A typed text that a spreadsheet would run as a formula is kept as text.
bool pareceFormula(const QString& texto) {
    // "=SOMA(A1)" starts with '=' and counts as a formula; an empty text never does.
    return !texto.isEmpty() && QStringLiteral("=+-@\t\r").contains(texto.front());
}

// A column with no field counts as text, so its cells are escaped too. Numeric fields are not, so
// "-5" keeps its sign with no apostrophe.
bool colunaDeTexto(const ModeloDataSet& modelo, int coluna) {
    const db::Field* f = modelo.campo(coluna);
    return !f || f->dataType() == db::FieldType::String || f->dataType() == db::FieldType::Memo;
}

// For example, a;b becomes "a;b", and diz "oi" becomes "diz ""oi""".
QString celula(QString texto) {
    if (texto.contains(u';') || texto.contains(u'"') || texto.contains(u'\n') ||
        texto.contains(u'\r'))
        return u'"' + texto.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return texto;
}

QString textoMostrado(const ModeloDataSet& modelo, int linha, int coluna) {
    const QModelIndex i = modelo.index(linha, coluna);
    const QVariant marca = modelo.data(i, Qt::CheckStateRole);
    // Any state other than Checked, partial included, is written as Desmarcado.
    if (marca.isValid())
        return marca.toInt() == Qt::Checked ? QStringLiteral("Marcado")
                                            : QStringLiteral("Desmarcado");
    return modelo.data(i, Qt::DisplayRole).toString();
}

} // namespace

QByteArray planilhaCsv(const DBGrid& grade) {
    const ModeloDataSet& modelo = *grade.modelo();
    QList<int> colunas;
    // Hidden columns are left out, and the rest follow the model's column order.
    for (int c = 0; c < modelo.columnCount(); ++c)
        if (!grade.isColumnHidden(c)) colunas << c;
    QString texto;
    auto linha = [&](const std::function<QString(int)>& valor) {
        QStringList celulas;
        for (int c : colunas)
            celulas << celula(valor(c));
        texto += celulas.join(u';') + QStringLiteral("\r\n");
    };
    linha([&](int c) { return modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
    for (int r = 0; r < modelo.rowCount(); ++r)
        linha([&](int c) {
            const QString t = textoMostrado(modelo, r, c);
            return colunaDeTexto(modelo, c) && pareceFormula(t) ? u'\'' + t : t;
        });
    // The byte-order mark lets spreadsheet programs read the file as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

bool exportaPlanilha(DBGrid& grade, QWidget* pai, const QString& titulo) {
    const auto caminho = escolheArquivoParaGravar(pai, QStringLiteral("Exportar planilha"),
                                                  QStringLiteral("Planilha CSV (*.csv)"),
                                                  nomeSeguro(titulo, QStringLiteral("csv")));
    // Cancelling the file dialog writes nothing.
    if (!caminho) return false;
    // The CSV holds only the rows the model has, so the query's full list is read first, and a
    // false result stops the export.
    if (db::Query* q = grade.query(); q && !leListaCompleta(*q, pai)) return false;
    CursorEspera espera;
    gravaArquivo(*caminho, planilhaCsv(grade));
    return true;
}

} // namespace korva::ui
