/*
 * Builds a filter for a query's SQL from a typed criterion and a chosen ordering. Filtro takes the
 * query, snapshots its parameters, fills the field lists and saves the memo text for Restaurar. It
 * then either shows the dialog modally or, when hidden, runs B_OKClick directly. The operator
 * buttons append SQL fragments to the memo, asking for values and formatting them by the selected
 * field's type. B_OKClick wraps SQL_MAINTABLE as subquery X, adds the criterion and
 * CONDICAO_EXTRA, and moves or replaces the ORDER BY clause. It checks a no-rows variant on Query1
 * before storing ResultCommand. Failures show a message and throw SilentAbort.
 */
#include "C_FiltroGlobal.h"

#include "C_Filter.h"
#include "Janela.h"
#include "Mensagens.h"
#include "OrdemTabulacao.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace korva::ui {

namespace {

// B_OKClick splits SQL_MAINTABLE at this marker and writes it again in front of a replacing ORDER
// BY, so a later filter of the same command can find it.
const QString marcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Added to an ordering item when Decrescente is checked; B_RemoveClick strips it only when it
// matches exactly, case included.
const QString sufixoDesc = QStringLiteral(" desc");

// Text of only blanks counts as empty, for both the criterion and CONDICAO_EXTRA.
bool vazio(const QString& texto) {
    return texto.trimmed().isEmpty();
}

// Case-insensitive order, shared by the field sort and by insereOrdenado.
bool antes(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Inserts keeping the list in alphabetical order, as a sorted list box does.
void insereOrdenado(QListWidget* lista, const QString& texto) {
    int i = 0;
    // Stops at the first item the new text sorts before, so equal texts go after existing ones.
    // Example: "b" into [A, B, C] passes A and B (equal), stops at C and goes to row 2.
    while (i < lista->count() && !antes(texto, lista->item(i)->text()))
        ++i;
    lista->insertItem(i, texto);
}

// Returns the first case-insensitive match, or -1 when there is none.
int indiceSemCaixa(const QStringList& itens, const QString& texto) {
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].compare(texto, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---- comma text ---------------------------------------------------------
// Blanks (any character up to the space) separate unquoted items too; a
// quoted item doubles its embedded quotes.

bool ehBranco(QChar c) {
    // NUL is not a blank; every other control character and the space are.
    return c.unicode() > 0 && c.unicode() <= u' ';
}

QString textoVirgulas(const QStringList& itens) {
    // A lone empty item is written as "" so it reads back as one empty item. Unquoted, it would be
    // an empty text, which reads back as no items.
    if (itens.size() == 1 && itens.first().isEmpty()) return QStringLiteral("\"\"");
    QStringList partes;
    for (const QString& item : itens) {
        const bool aspas = std::any_of(item.begin(), item.end(), [](QChar c) {
            // Quoted when any character is a blank, NUL, a quote or a comma. Example: [nome desc,
            // a"b] gives "nome desc","a""b".
            return c.unicode() <= u' ' || c == u'"' || c == u',';
        });
        partes << (aspas ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"'
                         : item);
    }
    return partes.join(u',');
}

QStringList leTextoVirgulas(const QString& texto) {
    QStringList itens;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto pulaBrancos = [&] {
        while (i < n && ehBranco(texto[i]))
            ++i;
    };
    pulaBrancos();
    while (i < n) {
        QString item;
        // A doubled quote inside gives one quote; an unclosed quote takes the rest of the text.
        if (texto[i] == u'"') {
            ++i;
            while (i < n) {
                if (texto[i] == u'"') {
                    if (i + 1 < n && texto[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            const qsizetype inicio = i;
            // An unquoted item ends at a blank or a comma, so "a b" reads as two items.
            while (i < n && texto[i].unicode() > u' ' && texto[i] != u',')
                ++i;
            item = texto.mid(inicio, i - inicio);
        }
        itens << item;
        pulaBrancos();
        if (i < n && texto[i] == u',') {
            // A comma that is the very last character adds a final empty item. "a," gives [a, ""]
            // and "a,,b" gives [a, "", b], the empty middle item read as an unquoted item of no
            // characters.
            if (i + 1 == n) itens << QString();
            ++i;
            pulaBrancos();
        }
    }
    return itens;
}

// ---- values -------------------------------------------------------------

enum class Especie { Texto, DataHora, Outra };

Especie especieDe(db::FieldType tipo) {
    switch (tipo) {
    // text columns are what Oracle's VARCHAR2 expressions become here
    case db::FieldType::String:
    case db::FieldType::Memo:
        return Especie::Texto;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return Especie::DataHora;
    default:
        return Especie::Outra;
    }
}

// The date separator of the user's settings.
QChar separadorData() {
    // Takes the first character of the short date format that is not a letter, a space or a quote.
    // "dd.MM.yyyy" gives '.', and a format with no such character gives '/'.
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : formato)
        if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
    return u'/';
}

// Day/month/year with the session's "/" or the user's own separator.
std::optional<QDate> leDataCurta(const QString& texto, QChar separador) {
    const QString sep = QRegularExpression::escape(QString(separador));
    // The back-reference \2 makes both separators the same one, so a text that mixes '/' and the
    // user's separator fails. Day and month take one or two digits, the year exactly four.
    const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2})(/|%1)(\\d{1,2})\\2(\\d{4})$").arg(sep));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Captures are day, month, year; QDate is built year-first and is invalid for, say, day 31 of
    // a 30-day month, which gives nullopt.
    const QDate data(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    if (!data.isValid()) return std::nullopt;
    return data;
}

// A plain SQL number, written as typed; anything else typed for a number
// becomes a literal the server converts (or refuses), never statement text.
bool ehNumeroSql(const QString& texto) {
    // Accepts "12", "-3.5", ".5", "7." and "1e10" with surrounding blanks; rejects "1,5" and
    // "0x1F".
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return numero.match(texto).hasMatch();
}

QString valorDigitado(const QString& titulo) {
    // A cancelled box yields the empty text, which callers treat as "nothing to add".
    return caixaEntrada(titulo, QString(), QString()).value_or(QString());
}

} // namespace

// ---- window -----------------------------------------------------------------

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(tr("Filtro"));
    tabulacaoPeloLayout(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    montaJanela();
    ligaOperadores();
}

void TF_FiltroGlobal::montaJanela() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With a fixed size constraint the window follows its layout's size hint and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const BarraFerramentas barra = criaBarraFerramentas(this, layout);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    Bevel_Panel = barra.Bevel_Panel;
    ToolBar1 = barra.ToolBar1;
    B_OK = criaBotao(ToolBar1, "B_OK", tr("&OK"), QString());
    B_Cancela = criaBotao(ToolBar1, "B_Cancela", tr("&Cancela"), QString());
    aoClicar(B_OK, [this] { B_OKClick(); });
    aoClicar(B_Cancela, [this] { B_CancelaClick(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = montaCriterio();
    TabSheet2 = montaClassificacao();
    PageControl1->addTab(TabSheet1, tr("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, tr("Classificação"));
    auto* margem = new QVBoxLayout;
    margem->setContentsMargins(6, 6, 6, 6);
    margem->addWidget(PageControl1);
    layout->addLayout(margem);
}

QToolButton* TF_FiltroGlobal::botaoOperador(const char* nome, const QString& texto,
                                            const QString& dica) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    b->setMinimumWidth(40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

QWidget* TF_FiltroGlobal::montaCriterio() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet1"));
    auto* grade = new QGridLayout(pagina);

    ListFieldWhere = new QListWidget(pagina);
    ListFieldWhere->setObjectName(QStringLiteral("ListFieldWhere"));
    // With single selection, campoSelecionado's first selected item is the only one.
    ListFieldWhere->setSelectionMode(QAbstractItemView::SingleSelection);
    ListFieldWhere->setMinimumSize(170, 260);
    MemoWhere = new QPlainTextEdit(pagina);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    // Tab leaves the memo instead of typing a tab character.
    MemoWhere->setTabChangesFocus(true);
    MemoWhere->setMinimumSize(330, 150);

    GroupBox1 = new QGroupBox(tr("Operadores"), pagina);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* operadores = new QGridLayout(GroupBox1);
    SpeedButton3 = botaoOperador("SpeedButton3", QStringLiteral("="), tr("Igual"));
    SpeedButton6 = botaoOperador("SpeedButton6", QStringLiteral("<>"), tr("Diferente"));
    SpeedButton14 = botaoOperador("SpeedButton14", QStringLiteral("<"), tr("Menor"));
    SpeedButton16 = botaoOperador("SpeedButton16", QStringLiteral(">"), tr("Maior"));
    SpeedButton13 = botaoOperador("SpeedButton13", QStringLiteral("<="), tr("Menor ou Igual"));
    SpeedButton15 = botaoOperador("SpeedButton15", QStringLiteral(">="), tr("Maior ou Igual"));
    SpeedButton9 = botaoOperador("SpeedButton9", tr("E"), QString());
    SpeedButton8 = botaoOperador("SpeedButton8", tr("OU"), QString());
    SpeedButton4 = botaoOperador("SpeedButton4", QStringLiteral("("), tr("Abre Parênteses"));
    SpeedButton5 = botaoOperador("SpeedButton5", QStringLiteral(")"), tr("Fecha Parênteses"));
    SpeedButton7 = botaoOperador("SpeedButton7", tr("Iniciado por"), QString());
    SpeedButton11 = botaoOperador("SpeedButton11", tr("Contendo"), QString());
    SpeedButton10 = botaoOperador("SpeedButton10", tr("Finalizado por"), QString());
    SpeedButton12 = botaoOperador("SpeedButton12", tr("Período"), QString());
    const QList<QToolButton*> linha1{SpeedButton3,  SpeedButton6,  SpeedButton14,
                                     SpeedButton16, SpeedButton13, SpeedButton15};
    const QList<QToolButton*> linha2{SpeedButton9, SpeedButton8, SpeedButton4, SpeedButton5};
    const QList<QToolButton*> linha3{SpeedButton7, SpeedButton11, SpeedButton10, SpeedButton12};
    // Three rows in the group: six comparisons, then AND/OR and the parentheses, then the three
    // LIKE forms and the range.
    for (int c = 0; c < linha1.size(); ++c)
        operadores->addWidget(linha1[c], 0, c);
    for (int c = 0; c < linha2.size(); ++c)
        operadores->addWidget(linha2[c], 1, c);
    for (int c = 0; c < linha3.size(); ++c)
        operadores->addWidget(linha3[c], 2, c);

    SpeedButton1 = botaoOperador("SpeedButton1", tr("&Limpar"), QString());
    SpeedButton2 = botaoOperador("SpeedButton2", tr("&Restaurar"), QString());
    auto* memoBotoes = new QHBoxLayout;
    memoBotoes->addStretch();
    memoBotoes->addWidget(SpeedButton1);
    memoBotoes->addWidget(SpeedButton2);

    grade->addWidget(new QLabel(tr("Campos disponíveis"), pagina), 0, 0);
    // The field list spans rows 1 to 4; row 4 takes the spare height.
    grade->addWidget(ListFieldWhere, 1, 0, 4, 1);
    grade->addWidget(new QLabel(tr("Critério"), pagina), 0, 1);
    grade->addWidget(MemoWhere, 1, 1);
    grade->addLayout(memoBotoes, 2, 1);
    grade->addWidget(GroupBox1, 3, 1);
    grade->setRowStretch(4, 1);
    return pagina;
}

QWidget* TF_FiltroGlobal::montaClassificacao() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet2"));
    auto* grade = new QGridLayout(pagina);

    ListFieldOrder = new QListWidget(pagina);
    ListFieldOrder->setObjectName(QStringLiteral("ListFieldOrder"));
    ListFieldOrderSelect = new QListWidget(pagina);
    ListFieldOrderSelect->setObjectName(QStringLiteral("ListFieldOrderSelect"));
    for (QListWidget* lista : {ListFieldOrder, ListFieldOrderSelect}) {
        lista->setSelectionMode(QAbstractItemView::SingleSelection);
        lista->setMinimumSize(190, 260);
    }
    B_adiciona = new QPushButton(tr("&Adiciona >>"), pagina);
    B_adiciona->setObjectName(QStringLiteral("B_adiciona"));
    B_Remove = new QPushButton(tr("<< &Remove"), pagina);
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    for (QPushButton* b : {B_adiciona, B_Remove})
        b->setAutoDefault(false); // Enter is no click here
    ckDesc = new QCheckBox(tr("Decrescente"), pagina);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));

    auto* meio = new QVBoxLayout;
    meio->addStretch();
    meio->addWidget(B_adiciona);
    meio->addWidget(B_Remove);
    meio->addWidget(ckDesc);
    meio->addStretch();

    grade->addWidget(new QLabel(tr("Campos disponíveis"), pagina), 0, 0);
    grade->addWidget(ListFieldOrder, 1, 0);
    grade->addLayout(meio, 1, 1);
    grade->addWidget(new QLabel(tr("Classificar por"), pagina), 0, 2);
    grade->addWidget(ListFieldOrderSelect, 1, 2);

    aoClicar(B_adiciona, [this] { B_adicionaClick(); });
    aoClicar(B_Remove, [this] { B_RemoveClick(); });
    // A double-click goes through the button's click, so it follows the same handler as a press.
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, B_adiciona, &QPushButton::click);
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, B_Remove, &QPushButton::click);
    return pagina;
}

void TF_FiltroGlobal::ligaOperadores() {
    struct Comparacao {
        QToolButton* botao;
        QString titulo;
        QString operador;
    };
    const QList<Comparacao> comparacoes{
        {SpeedButton3, tr("Valor igual a"), QStringLiteral(" = ")},
        {SpeedButton6, tr("Diferente de"), QStringLiteral(" <> ")},
        {SpeedButton14, tr("Menor que"), QStringLiteral(" < ")},
        {SpeedButton16, tr("Maior que"), QStringLiteral(" > ")},
        {SpeedButton13, tr("Menor ou igual a"), QStringLiteral(" <= ")},
        {SpeedButton15, tr("Maior ou igual a"), QStringLiteral(" >= ")},
    };
    for (const Comparacao& c : comparacoes)
        aoClicar(c.botao, [this, c] { acrescentaCriterio(Expressao(c.titulo, c.operador)); });

    const QList<QPair<QToolButton*, QString>> fixos{
        {SpeedButton9, QStringLiteral(" AND ")},
        {SpeedButton8, QStringLiteral(" OR ")},
        {SpeedButton4, QStringLiteral(" ( ")},
        {SpeedButton5, QStringLiteral(" ) ")},
    };
    for (const auto& [botao, texto] : fixos)
        aoClicar(botao, [this, texto] { acrescentaCriterio(texto); });

    // ExpressaoLike's option: 1 starts with, 2 contains, 3 ends with the typed value.
    aoClicar(SpeedButton7, [this] { acrescentaCriterio(ExpressaoLike(1)); });
    aoClicar(SpeedButton11, [this] { acrescentaCriterio(ExpressaoLike(2)); });
    aoClicar(SpeedButton10, [this] { acrescentaCriterio(ExpressaoLike(3)); });
    aoClicar(SpeedButton12, [this] { SpeedButton12Click(); });
    aoClicar(SpeedButton1, [this] { SpeedButton1Click(); });
    aoClicar(SpeedButton2, [this] { SpeedButton2Click(); });
}

void TF_FiltroGlobal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the first show only; later shows keep the position.
    if (posicionada_) return;
    posicionada_ = true;
    centraNaTela(this);
}

// ---- ordering -----------------------------------------------------------------

QString TF_FiltroGlobal::textoOrdenacao() const {
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        itens << ListFieldOrderSelect->item(i)->text();
    // Example: chosen [nome desc, cod] gives "nome desc",cod, because the suffix's space forces
    // the quotes.
    return textoVirgulas(itens);
}

void TF_FiltroGlobal::defineTextoOrdenacao(const QString& texto) {
    ListFieldOrderSelect->clear();
    // The inverse of textoOrdenacao: each comma-text item becomes one row of the chosen list.
    ListFieldOrderSelect->addItems(leTextoVirgulas(texto));
}

// Moves each closing quote in front of the " desc" suffix, matched in any case. "nome desc"
// becomes "nome" desc, so the quote closes the name and desc is left outside it. The loop repeats
// until no occurrence is left.
QString TF_FiltroGlobal::AjustaOrdemDecrescente(const QString& texto) {
    static const QString alvo = sufixoDesc + u'"';
    QString ordem = texto;
    for (qsizetype p = ordem.indexOf(alvo, 0, Qt::CaseInsensitive); p >= 0;
         p = ordem.indexOf(alvo, 0, Qt::CaseInsensitive)) {
        ordem.remove(p + sufixoDesc.size(), 1);
        ordem.insert(p, u'"');
    }
    return ordem;
}

void TF_FiltroGlobal::B_adicionaClick() {
    QListWidgetItem* item = ListFieldOrder->currentItem();
    // Needs a current item that is also selected; otherwise nothing moves.
    if (!item || !item->isSelected()) return;
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? sufixoDesc : QString()));
    // The field leaves the available list, so it cannot be chosen twice.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::B_RemoveClick() {
    QListWidgetItem* item = ListFieldOrderSelect->currentItem();
    if (!item || !item->isSelected()) return;
    QString nome = item->text();
    if (nome.endsWith(sufixoDesc, Qt::CaseSensitive)) nome.chop(sufixoDesc.size());
    // Goes back into the available list at its alphabetical place, without the suffix.
    insereOrdenado(ListFieldOrder, nome);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

// ---- criterion --------------------------------------------------------------

void TF_FiltroGlobal::acrescentaCriterio(const QString& texto) {
    // Empty fragments, from a cancelled prompt or a refused field, leave the memo unchanged.
    if (texto.isEmpty()) return;
    // Always appended at the end, wherever the user's cursor was.
    MemoWhere->moveCursor(QTextCursor::End);
    MemoWhere->insertPlainText(texto);
}

void TF_FiltroGlobal::SpeedButton1Click() {
    MemoWhere->clear();
}

void TF_FiltroGlobal::SpeedButton2Click() {
    // StrWhere is the memo text captured in Filtro before the dialog opened.
    MemoWhere->setPlainText(StrWhere);
}

QString TF_FiltroGlobal::campoSelecionado() const {
    const QList<QListWidgetItem*> itens = ListFieldWhere->selectedItems();
    return itens.isEmpty() ? QString() : itens.first()->text();
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    // The value is asked for before the field is checked, so the prompt comes before the
    // missing-field message.
    const QString valor = valorDigitado(titulo);
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        mostraMensagem(tr("Selecione um campo disponível!"), tr("Erro"), Icone::Erro);
        return {};
    }
    if (valor.isEmpty()) return {};
    // Gives " <quoted field> <operator> <formatted value>"; the operator " = " arrives as "=".
    return u' ' + db::quoteIdentifier(campo) + u' ' + operador.trimmed() + u' ' +
           FormataValorFiltro(valor);
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const QString campo = campoSelecionado();
    // Unlike the comparisons, a missing field here throws before any prompt.
    if (campo.isEmpty()) throw db::Error(tr("Nenhum campo foi selecionado !"));
    const QString titulos[] = {tr("Iniciado por"), tr("Contendo"), tr("Finalizado por")};
    // The clamp only picks the prompt title; the pattern below follows opcao itself.
    const QString valor = valorDigitado(titulos[std::clamp(opcao, 1, 3) - 1]).trimmed();
    if (valor.isEmpty()) return {};
    const QString texto = db::likePatternText(valor);
    // The value goes through likePatternText before the wildcards are added; option 2 with "abc"
    // wraps that text in '%' on both sides.
    const QString padrao = opcao == 1   ? texto + u'%'
                           : opcao == 2 ? u'%' + texto + u'%'
                                        : u'%' + texto;
    // A number or a date is compared as the user reads it, as the pattern is.
    const db::Field* f = MTable ? MTable->findField(campo) : nullptr;
    // Without a query or a matching field, the column is treated as text.
    const db::FieldType tipo = f ? f->dataType() : db::FieldType::String;
    // The pattern always holds a "%", so it is never the empty text (NULL).
    return u' ' + db::comparedAsText(db::quoteIdentifier(campo), tipo) + QStringLiteral(" like ") +
           db::quoteLiteral(padrao);
}

void TF_FiltroGlobal::SpeedButton12Click() {
    const QString campo = campoSelecionado();
    if (campo.isEmpty()) {
        mostraMensagem(tr("Selecione um campo disponível!"), tr("Erro"), Icone::Erro);
        return;
    }
    const QString inicial = FormataValorFiltro(valorDigitado(tr("Valor Inicial")));
    const QString final = FormataValorFiltro(valorDigitado(tr("Valor Final")));
    // Both bounds are asked and formatted by the selected field's type, and the term is appended
    // without checking either value.
    acrescentaCriterio(u' ' + db::quoteIdentifier(campo) + QStringLiteral(" BETWEEN ") + inicial +
                       QStringLiteral(" AND ") + final);
}

QString TF_FiltroGlobal::FormataValorFiltro(const QString& valor) {
    if (!MTable) throw db::Error(tr("Filtro sem consulta."));
    // The value is formatted for the field selected in the list, not for a field passed in.
    const db::Field& campo = MTable->fieldByName(campoSelecionado());
    switch (especieDe(campo.dataType())) {
    case Especie::Texto:
        return db::quoteLiteral(valor);
    case Especie::DataHora: {
        const QChar sep = separadorData();
        const std::optional<QDate> data = leDataCurta(valor, sep);
        if (!data) {
            mostraMensagem(tr("Data Inválida!") + QStringLiteral("\n\r") +
                               tr("Estilo válido : DD/MM/AAAA"),
                           tr("Erro"), Icone::Erro);
            // The message has been shown, so the abort is silent and executaTeste passes it on
            // unchanged.
            throw db::SilentAbort();
        }
        // The date is rewritten with two-digit day and month around the user's separator, then
        // converted on the server.
        const QString texto = data->toString(QStringLiteral("dd%1MM%1yyyy").arg(sep));
        return QStringLiteral("TO_DATE(") + db::quoteLiteral(texto) +
               QStringLiteral(", 'DD-MM-YYYY')");
    }
    case Especie::Outra:
        break;
    }
    // Empty stays empty: the term it spoils is refused by the trial run.
    return valor.isEmpty() || ehNumeroSql(valor) ? valor : db::quoteLiteral(valor);
}

// ---- run --------------------------------------------------------------------

void TF_FiltroGlobal::guardaParametros() {
    // Snapshots each parameter's value, name and type so executaTeste can bind them on Query1 by
    // name.
    ParametersValues.clear();
    for (const db::Param& p : MTable->params())
        ParametersValues.append({p.value(), p.name(), p.dataType});
    ParametersCount = static_cast<int>(ParametersValues.size());
}

void TF_FiltroGlobal::preencheListas() {
    QStringList campos;
    for (int i = 0; i < MTable->fieldCount(); ++i)
        campos << MTable->field(i).fieldName();
    // Stable sort, so fields differing only in case keep the query's order.
    std::stable_sort(campos.begin(), campos.end(), antes);

    ListFieldWhere->clear();
    ListFieldWhere->addItems(campos);

    QStringList escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        escolhidos << ListFieldOrderSelect->item(i)->text();
    ListFieldOrder->clear();
    // Fields already chosen, with or without the suffix and in any case, stay out of the available
    // list; the chosen list is kept across calls.
    for (const QString& campo : campos)
        if (indiceSemCaixa(escolhidos, campo) < 0 &&
            indiceSemCaixa(escolhidos, campo + sufixoDesc) < 0)
            ListFieldOrder->addItem(campo);
}

QString TF_FiltroGlobal::Filtro(db::Query* MainTable, bool Oculto) {
    if (!MainTable) throw db::Error(tr("Filtro sem consulta."));
    MTable = MainTable;
    // The trial runs on the database of the query it filters (the session's).
    delete Query1;
    Query1 = new db::Query(MTable->database(), this);
    Query1->setObjectName(QStringLiteral("Query1"));
    guardaParametros();
    preencheListas();
    // Must follow nothing typed yet in this call: it is what Restaurar brings back.
    StrWhere = MemoWhere->toPlainText();
    ResultCommand.clear();

    if (Oculto) {
        // Hidden, the dialog is never shown; B_OKClick sets the result itself, and its exceptions
        // leave Filtro.
        B_OKClick();
        return ResultCommand;
    }
    Mensagem descricao;
    descricao.titulo = windowTitle();
    if (executaModal(*this, descricao) == QDialog::Accepted) return ResultCommand;
    // Cancelled, the caller gets the query's current statement back unchanged.
    return MTable->statementText();
}

void TF_FiltroGlobal::B_OKClick() {
    const QString criterio = MemoWhere->toPlainText();
    QString condicao;
    // Both parts give (criterion) AND (extra); either alone is wrapped in parentheses; neither
    // gives no condition.
    if (!vazio(criterio) && !vazio(CONDICAO_EXTRA))
        condicao = u'(' + criterio + QStringLiteral(") AND (") + CONDICAO_EXTRA + u')';
    else if (!vazio(criterio))
        condicao = u'(' + criterio + u')';
    else if (!vazio(CONDICAO_EXTRA))
        condicao = u'(' + CONDICAO_EXTRA + u')';
    condicao = condicao.trimmed();

    // Only a non-empty chosen list produces an ordering; the quotes are then moved by
    // AjustaOrdemDecrescente.
    const QString ordem = ListFieldOrderSelect->count() > 0
                              ? AjustaOrdemDecrescente(textoOrdenacao().trimmed())
                              : QString();
    // The list's own order goes outside the wrapper, so the server filters
    // first and sorts what is left; an order chosen here replaces it.
    QString principal = SQL_MAINTABLE;
    QString ordemPrincipal;
    if (const qsizetype marca = db::lastTopLevelMarker(principal, marcadorOrderBy); marca >= 0) {
        // The original ordering, from the marker to the end, is kept with a leading new line and
        // cut from the inner command.
        ordemPrincipal = u'\n' + principal.mid(marca);
        principal.truncate(marca);
    }
    const QString clausulaOrdem =
        ordem.isEmpty() ? ordemPrincipal : marcadorOrderBy + QStringLiteral(" order by ") + ordem;
    // Wrapping the command as X lets the condition name its result columns.
    const QString base = QStringLiteral("SELECT * FROM ( ") + principal + QStringLiteral(") X");

    // The trial returns no rows. Because the condition is parenthesised, " and 1 = 0" applies to
    // all of it: "(a = 1 OR b = 2) and 1 = 0".
    const QString teste =
        base +
        (condicao.isEmpty() ? QStringLiteral(" where 1 = 0")
                            : QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0")) +
        clausulaOrdem;
    ResultCommand = base + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao) +
                    clausulaOrdem;

    // executaTeste throws on failure, so the dialog neither accepts nor sets its result and stays
    // open.
    executaTeste(teste);
    // Shown, the dialog closes accepted; hidden, only the result is set, as nothing runs modally.
    if (isVisible())
        accept();
    else
        setResult(QDialog::Accepted);
}

void TF_FiltroGlobal::B_CancelaClick() {
    reject();
}

void TF_FiltroGlobal::executaTeste(const QString& instrucao) {
    // Shows the server's or library's message under a fixed heading, then aborts silently so
    // callers stop without a second message.
    auto falhou = [this](const QString& mensagem) {
        mostraMensagem(tr("Erro no filtro!") + u'\r' +
                           tr("Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.") + u'\r' +
                           mensagem,
                       tr("Erro"), Icone::Erro);
        throw db::SilentAbort();
    };
    try {
        Query1->close();
        Query1->setSql(instrucao);
        // Parameters are matched by name; any the trial statement lacks are skipped.
        for (const ValorParametro& p : ParametersValues) {
            if (db::Param* alvo = Query1->params().find(p.nome)) {
                alvo->dataType = p.tipo;
                alvo->setValue(p.valor);
            }
        }
        // A query with no database is reported as a filter error like any other.
        if (!Query1->database()) throw db::Error(tr("Filtro sem banco de dados."));
        // Read-only and never committed; inside a save's transaction the
        // check runs there, under the statement's own savepoint.
        const db::Transaction transacao(*Query1->database(), db::Transaction::Access::ReadOnly);
        // Parsed and checked, never planned: a wide list costs its planning
        // once, when the list opens.
        Query1->checkStatement();
    } catch (const db::SilentAbort&) {
        // An abort already reported is passed on without a second message.
        throw;
    } catch (const db::Error& e) {
        falhou(e.message());
    } catch (const std::exception& e) {
        falhou(QString::fromUtf8(e.what()));
    }
}

} // namespace korva::ui
