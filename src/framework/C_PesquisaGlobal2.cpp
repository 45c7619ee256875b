/*
 * Builds the column-search lookups: the caller's statement is wrapped as a sub-select followed by
 * a WHERE marker line and an ORDER BY marker line, and the panel writes a condition between them.
 * The panel offers a column list, an operator list, the text and the letter-case buttons. Open
 * wraps the statement, restores the text and case kept for it, opens the query, fills the columns
 * from its fields and runs the dialog; a scope guard stores the panel and closes the query on
 * every exit. pesquisa replaces the lines from the WHERE marker up to the ORDER BY marker, and a
 * title click replaces everything from the ORDER BY marker on.
 */
#include "C_PesquisaGlobal2.h"

#include "Guard.h"
#include "Janela.h"
#include "db/Errors.h"
#include "db/SqlText.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace korva::ui {

namespace {

// The inside of a text literal: quotes doubled by the one quoting rule, and
// nothing at all for an empty value (quoteLiteral would say NULL).
QString dentroDeAspas(const QString& valor) {
    // An empty value yields nothing inside the quotes, so an empty "Contendo" gives "LIKE '%%' ".
    if (valor.isEmpty()) return QString();
    const QString literal = db::quoteLiteral(valor);
    // Strips the one quote at each end: O'Brien, quoted as 'O''Brien', becomes O''Brien.
    return literal.mid(1, literal.size() - 2);
}

// Only these three captions become LIKE patterns; every other operator is written as it stands.
bool operadorLike(const QString& operador) {
    return operador == u"Contendo" || operador == u"Iniciado" || operador == u"Finalizado";
}

// The search runs from the end, so the last line holding the marker is the one used; -1 when no
// line holds it.
int ultimaLinhaCom(const QStringList& linhas, const char* marcador) {
    const QString m = QString::fromLatin1(marcador);
    for (qsizetype i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(m)) return static_cast<int>(i);
    return -1;
}

void selecionaPosicao(QComboBox* lista, int posicao) {
    // Positions are 1-based: 1 selects index 0, and 0 or anything past the list clears the
    // selection.
    lista->setCurrentIndex(posicao >= 1 && posicao <= lista->count() ? posicao - 1 : -1);
}

} // namespace

QString Predicado(const QString& operador, const QString& valor) {
    const QString aparado = valor.trimmed();
    if (operadorLike(operador)) {
        // Pattern characters are treated before quoting, so the wildcards added next are the only
        // ones.
        const QString v = dentroDeAspas(db::likePatternText(aparado));
        if (operador == u"Contendo") return QStringLiteral("LIKE '%") + v + QStringLiteral("%' ");
        if (operador == u"Iniciado") return QStringLiteral("LIKE '") + v + QStringLiteral("%' ");
        return QStringLiteral("LIKE '%") + v + QStringLiteral("' ");
    }
    // An empty text is NULL, as everywhere in the suite: "=" finds the rows
    // without a value, "<>" those with one, and an order finds nothing.
    if (aparado.isEmpty()) {
        if (operador == u"=") return QStringLiteral("IS NULL ");
        if (operador == u"<>") return QStringLiteral("IS NOT NULL ");
        // E.g. "<" with an empty value gives "< NULL ".
        return operador + QStringLiteral(" NULL ");
    }
    // E.g. "=" with " O'Brien " gives "= 'O''Brien' ".
    return operador + QStringLiteral(" '") + dentroDeAspas(aparado) + QStringLiteral("' ");
}

// ---- search by column ------------------------------------------------------------

JanelaPesquisaColuna::JanelaPesquisaColuna(db::Database& database, QWidget* parent,
                                           const QStringList& operadores, const char* nomeBotao,
                                           const QString& textoBotao)
    : JanelaPesquisa(database, parent) {
    auto* busca = new QHBoxLayout;
    layoutPainel()->addLayout(busca);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operadores);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    botaoPesquisa_ = new QPushButton(textoBotao, Panel1);
    botaoPesquisa_->setObjectName(QString::fromLatin1(nomeBotao));
    botaoPesquisa_->setAutoDefault(false);
    busca->addWidget(ComboBox1);
    busca->addWidget(ComboBox2);
    busca->addWidget(Word_Search, 1);
    busca->addWidget(botaoPesquisa_);

    auto* caixa = new QHBoxLayout;
    layoutPainel()->addLayout(caixa);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    caixa->addWidget(RadioMaiuscula);
    caixa->addWidget(RadioMinuscula);
    caixa->addWidget(RadioIdentico);
    caixa->addStretch();

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, PopupMenu2,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    // The search button is usable only while there is text.
    connect(Word_Search, &QLineEdit::textChanged, botaoPesquisa_,
            [this](const QString& texto) { botaoPesquisa_->setEnabled(!texto.isEmpty()); });

    aoClicar(botaoPesquisa_, [this] { pesquisa(); });
    aoAcionar(Pesquisar1, [this] { pesquisa(); });
    connect(DBGrid1, &DBGrid::tituloClicado, this,
            [this](int coluna) { guard([&] { DBGrid1TitleClick(coluna); }); });
}

// The marker lines come out at indices 3 and 4, after the statement and its alias.
QStringList JanelaPesquisaColuna::instrucaoComMarcadores(const QString& sql) {
    // The sub-select needs an alias on this server.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"),
            QString::fromLatin1(MarcadorWhere), QString::fromLatin1(MarcadorOrderBy)};
}

void JanelaPesquisaColuna::restauraPainel(const QString& chave) {
    // The key is kept so that guardaPainel stores the panel under the statement it was restored
    // for.
    chavePainel_ = chave;
    const Painel painel = paineis_.value(chave, Painel{QString(), RadioMaiuscula});
    Word_Search->setText(painel.texto);
    painel.caso->setChecked(true);
}

void JanelaPesquisaColuna::guardaPainel() noexcept {
    QRadioButton* caso = RadioIdentico->isChecked()    ? RadioIdentico
                         : RadioMinuscula->isChecked() ? RadioMinuscula
                                                       : RadioMaiuscula;
    // Called from a scope guard, so it must not throw; it overwrites any earlier entry for the
    // key.
    paineis_.insert(chavePainel_, Painel{Word_Search->text(), caso});
}

void JanelaPesquisaColuna::preparaPainel(pgStyle style, int defaultField, int defaultOperator) {
    const bool painel = style == pgWordSearch;
    Panel1->setVisible(painel);
    botaoPesquisa_->setVisible(painel);
    Pesquisar1->setEnabled(painel);
    // Set here as well because setText with an unchanged text emits no textChanged, which would
    // leave the button in its old state.
    botaoPesquisa_->setEnabled(!Word_Search->text().isEmpty());
    if (!painel) return;
    ComboBox1->clear();
    // The columns come from the open query's fields, so Open opens the query before calling this.
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).fieldName());
    selecionaPosicao(ComboBox1, defaultField);
    selecionaPosicao(ComboBox2, defaultOperator);
    colunasPreenchidas();
}

QString JanelaPesquisaColuna::expressaoColuna() const {
    const QString nome = ComboBox1->currentText();
    const QString coluna = db::quoteIdentifier(nome);
    const db::Field* campo = Query->findField(nome);
    // A name the query does not know is treated as text.
    const db::FieldType tipo = campo ? campo->dataType() : db::FieldType::String;
    if (RadioMaiuscula->isChecked())
        return QStringLiteral("Upper(") + db::comparedAsText(coluna, tipo) + u')';
    if (RadioMinuscula->isChecked())
        return QStringLiteral("Lower(") + db::comparedAsText(coluna, tipo) + u')';
    // Identical: typed comparisons keep the column's own type.
    return operadorLike(ComboBox2->currentText()) ? db::comparedAsText(coluna, tipo) : coluna;
}

QString JanelaPesquisaColuna::valorPesquisa() const {
    const QString texto = Word_Search->text();
    // The value is cased like the column expression, so Maiúsculas with "ana" searches for ANA.
    if (RadioMaiuscula->isChecked()) return texto.toUpper();
    if (RadioMinuscula->isChecked()) return texto.toLower();
    return texto;
}

QString JanelaPesquisaColuna::condicaoPesquisa() const {
    // E.g. column NOME, Maiúsculas, "Contendo", "ana" gives WHERE, then Upper( of NOME as text ),
    // then "LIKE '%ANA%' ".
    return QStringLiteral("WHERE ") + expressaoColuna() + u' ' +
           Predicado(ComboBox2->currentText(), valorPesquisa());
}

void JanelaPesquisaColuna::pesquisa() {
    CursorEspera espera;
    QStringList& linhas = Query->sql();
    const int w = ultimaLinhaCom(linhas, MarcadorWhere);
    const int o = ultimaLinhaCom(linhas, MarcadorOrderBy);
    if (w < 0 || o < 0)
        throw db::Error(QStringLiteral("Instrução de pesquisa sem as linhas de marcação."));
    // The marker and the previous condition go; the new ones take their place.
    if (o > w) linhas.remove(w, o - w);
    linhas.insert(w, QString::fromLatin1(MarcadorWhere));
    linhas.insert(w + 1, condicaoPesquisa());
    // depoisDaPesquisa runs only after a successful open.
    Query->open();
    depoisDaPesquisa();
}

void JanelaPesquisaColuna::DBGrid1TitleClick(int coluna) {
    const db::Field* campo = DBGrid1->campoDaColuna(coluna);
    if (!campo) return;
    const QString ordem = QStringLiteral("ORDER BY ") + db::quoteIdentifier(campo->fieldName());
    QStringList& linhas = Query->sql();
    const int o = ultimaLinhaCom(linhas, MarcadorOrderBy);
    // Everything from the ORDER BY marker to the end goes, so repeated clicks replace the ordering
    // and the condition above it stays.
    if (o >= 0) linhas.erase(linhas.begin() + o, linhas.end());
    linhas << QString::fromLatin1(MarcadorOrderBy) << ordem;
    Query->open();
}

// ---- second generation -------------------------------------------------------------

TF_PesquisaGlobal2::TF_PesquisaGlobal2(db::Database& database, QWidget* parent)
    : JanelaPesquisaColuna(database, parent,
                           {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                            QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                            QStringLiteral("<>")},
                           "B_Pesquisa", QStringLiteral("&Pesquisar")) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    // The same button as botaoPesquisa(), under the name the first generation used.
    B_Pesquisa = botaoPesquisa();
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    // Return and Enter in the panel search; focus stays in the panel.
    Localizar1 = criaItem(Panel1, PopupMenu2, "Localizar1", QStringLiteral("&Localizar"),
                          QKeySequence(Qt::Key_Return));
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Localizar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aoAcionar(Localizar1, [this] { pesquisa(); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    // Closed before the lines change; the raw SQL, not the wrapped text, is the key for the
    // panel's memory.
    Query->close();
    Query->sql() = instrucaoComMarcadores(SQL);
    restauraPainel(SQL);
    // Set after restauraPainel so the key is current, and before the open so a failing statement
    // still saves the panel and closes the query.
    const auto fecha = qScopeGuard([this] {
        guardaPainel();
        fechaConsulta();
    });
    Query->open();
    preparaPainel(Style, DefaultField, DefaultOperator);
    FormShow();
    if (!executa()) return {};
    return valorDaColuna(ResultField);
}

void TF_PesquisaGlobal2::FormShow() {
    // Focus goes to the text only when the panel is shown and the text can be edited; otherwise to
    // the grid.
    if (!Panel1->isHidden() && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

} // namespace korva::ui
