/*
 * Implements the data-bound text controls: a one-line edit with numeric and date variants, a
 * multi-line memo and a read-only label. Each control shows a field through mostraCampo and turns
 * its text back into a value through valorPendente. The ControleDeDados base is called from the Qt
 * focus, key and change event overrides. DBEdit picks textoExibido or textoEditavel depending on
 * focus, so the numeric and date edits override only those two methods and the parsing. Text that
 * cannot be parsed makes valorPendente throw db::Error.
 */
#include "DBControls.h"

#include "Guard.h"
#include "db/DisplayFormat.h"
#include "db/Errors.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTextCursor>
#include <cmath>

namespace korva::ui {

namespace {

// This is used as "no limit" wherever a field gives no length.
constexpr int semLimite = 32767; // QLineEdit's own maximum

// A change of enabled or read-only state recolours the control through aplicaCor.
bool ehTroca(const QEvent* e) {
    return e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange;
}

} // namespace

// ---- DBEdit -----------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), ControleDeDados(this) {
    aplicaCor();
    // textEdited fires only for user edits, not for setText. The upper-cased rewrite therefore
    // does not come back into this handler, and the cursor is put back where the user left it.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (maiusculas_) {
            const QString maior = texto.toUpper();
            if (maior != texto) {
                const int posicao = cursorPosition();
                setText(maior);
                setCursorPosition(posicao);
            }
        }
        textoAlteradoPeloUsuario();
    });
}

void DBEdit::setMaiusculas(bool maiusculas) {
    maiusculas_ = maiusculas;
}

void DBEdit::setTamanhoMaximo(int tamanho) {
    // A negative size becomes 0, and 0 means the column's length. The limit is applied at once, so
    // it holds even with no field bound.
    limite_ = std::max(0, tamanho);
    setMaxLength(limite_ > 0 ? limite_ : semLimite);
    atualiza();
}

QString DBEdit::textoExibido(const db::Field& campo) const {
    return campo.displayText();
}

QString DBEdit::textoEditavel(const db::Field& campo) const {
    return db::defaultDisplayText(campo.value());
}

int DBEdit::tamanhoMaximo(const db::Field& campo) const {
    // Only a String field with a positive size limits typing. For example, a 30-character column
    // gives 30, while numbers and dates get 32767.
    return campo.dataType() == db::FieldType::String && campo.size() > 0 ? campo.size() : semLimite;
}

void DBEdit::mostraCampo(db::Field* campo) {
    int maximo = campo ? tamanhoMaximo(*campo) : semLimite;
    // The smaller limit wins. With a column of 30, a declared 10 gives 10 and a declared 50 gives
    // 30.
    if (limite_ > 0) maximo = std::min(maximo, limite_);
    if (maxLength() != maximo) setMaxLength(maximo);
    const QString texto = !campo     ? QString()
                          : focado() ? textoEditavel(*campo)
                                     : textoExibido(*campo);
    // Focus decides the form: focused shows the editable text, unfocused shows the display text.
    if (text() != texto) setText(texto); // unchanged text keeps the cursor where it is
}

QVariant DBEdit::valorPendente() const {
    const db::Field* campo = field();
    const bool numero = campo && (campo->dataType() == db::FieldType::Integer ||
                                  campo->dataType() == db::FieldType::Float);
    // A non-numeric field returns the text as it is. An empty edit gives an empty string, not
    // null.
    if (!numero) return text();
    // A number reads as the numeric edit reads it, the field's mask included.
    const QString texto = text().trimmed();
    if (texto.isEmpty()) return {};
    double valor = 0;
    // The field's display format is passed so that text shown with its mask parses back.
    if (!db::parseNumber(texto, campo->displayFormat, &valor))
        throw db::Error(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return valor;
}

void DBEdit::focusInEvent(QFocusEvent* e) {
    focoEntrou(e); // before the base selects the text
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // The base handles the focus loss first, and only then is ControleDeDados told the focus left.
    focoSaiu(e);
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // When the base consumes the key, QLineEdit never sees it.
    if (teclaConsumida(e)) return;
    QLineEdit::keyPressEvent(e);
}

void DBEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (ehTroca(e)) aplicaCor();
}

// ---- DBCalcEdit -------------------------------------------------------------

DBCalcEdit::DBCalcEdit(QWidget* parent)
    : DBEdit(parent), validador_(new QRegularExpressionValidator(this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One validator is kept for the edit's lifetime, and defineValidador only swaps its
    // expression.
    setValidator(validador_);
    defineValidador();
}

void DBCalcEdit::setCasasDecimais(int casas) {
    casas_ = casas;
    atualiza();
}

void DBCalcEdit::setSomenteInteiros(bool inteiros) {
    inteiros_ = inteiros;
    defineValidador();
    atualiza();
}

void DBCalcEdit::defineValidador() {
    // Both notations, typed as they come: "1.234,56" and "1234.56".
    static const QRegularExpression decimal(QStringLiteral("-?[0-9.]*,?[0-9]*"));
    static const QRegularExpression inteiro(QStringLiteral("-?[0-9]*"));
    validador_->setRegularExpression(inteiros_ ? inteiro : decimal);
}

QString DBCalcEdit::textoExibido(const db::Field& campo) const {
    if (campo.isNull()) return {};
    if (!campo.displayFormat.isEmpty()) return campo.displayText();
    // Whole-number display ignores casas_ completely.
    if (inteiros_ || campo.dataType() == db::FieldType::Integer)
        return QString::number(campo.asInteger());
    if (casas_ >= 0) {
        // For example, casas_ 2 builds the mask ",0.00" and casas_ 0 builds ",0". The leading
        // comma asks formatNumber for grouping.
        const QString mascara =
            casas_ > 0 ? QStringLiteral(",0.") + QString(casas_, u'0') : QStringLiteral(",0");
        return db::formatNumber(campo.asFloat(), mascara);
    }
    return db::defaultDisplayText(campo.asFloat());
}

QString DBCalcEdit::textoEditavel(const db::Field& campo) const {
    if (campo.isNull()) return {};
    if (inteiros_ || campo.dataType() == db::FieldType::Integer)
        return QString::number(campo.asInteger());
    // The editable text has no grouping. For example, 1234.5 with casas_ 2 becomes "1234.50" and
    // then "1234,50".
    if (casas_ >= 0) return QString::number(campo.asFloat(), 'f', casas_).replace(u'.', u',');
    return db::defaultDisplayText(campo.asFloat());
}

QVariant DBCalcEdit::valorPendente() const {
    const QString texto = text().trimmed();
    if (texto.isEmpty()) return {};
    double valor = 0;
    const db::Field* campo = field();
    // The shown text may come back untouched: read it with the mask that made it.
    const QString mascara = campo ? campo->displayFormat : QString();
    if (!db::parseNumber(texto, mascara, &valor))
        throw db::Error(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    if (inteiros_ || (campo && campo->dataType() == db::FieldType::Integer))
        return QVariant::fromValue<qlonglong>(std::llround(valor));
    if (casas_ >= 0) {
        // Rounded as shown (half away from zero on the decimal digits), not on
        // the binary value: 2,675 keeps 2,68.
        const QString mascara =
            casas_ > 0 ? QStringLiteral("0.") + QString(casas_, u'0') : QStringLiteral("0");
        db::parseNumber(db::formatNumber(valor, mascara), &valor);
    }
    return valor;
}

// ---- DBDateEdit -------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(parent) {
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    QAction* calendario =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("Calendario"));
    connect(calendario, &QAction::triggered, this, [this] { guard([this] { abreCalendario(); }); });
}

// Some traces: "5/3/24" gives day 5, month 3, year 2024. "05032024" gives 05, 03, 2024. "050324"
// gives 05, 03, 24, which becomes 2024. "1/2" has only two parts and is invalid, and seven digits
// with no slash are invalid.
QDate DBDateEdit::leData(const QString& texto) {
    const QString s = texto.trimmed();
    QString dia, mes, ano;
    if (s.contains(u'/')) {
        const QStringList partes = s.split(u'/');
        if (partes.size() != 3) return {};
        dia = partes[0];
        mes = partes[1];
        ano = partes[2];
    } else if (s.size() == 8 || s.size() == 6) {
        dia = s.left(2);
        mes = s.mid(2, 2);
        ano = s.mid(4);
    } else {
        return {};
    }
    bool okDia = false, okMes = false, okAno = false;
    const int d = dia.toInt(&okDia);
    const int m = mes.toInt(&okMes);
    int a = ano.toInt(&okAno);
    // A day or month longer than two characters is refused, so "005/03/2024" is no date.
    if (!okDia || !okMes || !okAno || dia.size() > 2 || mes.size() > 2) return {};
    // A two-digit year always falls in the 2000s. Any size other than 2 or 4 is refused.
    if (ano.size() == 2)
        a += 2000;
    else if (ano.size() != 4)
        return {};
    return QDate(a, m, d); // invalid when out of range
}

QString DBDateEdit::textoExibido(const db::Field& campo) const {
    if (campo.isNull()) return {};
    // Only the unfocused text uses the field's display format. Editing is always dd/MM/yyyy.
    if (!campo.displayFormat.isEmpty()) return campo.displayText();
    return campo.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString DBDateEdit::textoEditavel(const db::Field& campo) const {
    if (campo.isNull()) return {};
    return campo.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QVariant DBDateEdit::valorPendente() const {
    const QString texto = text().trimmed();
    if (texto.isEmpty()) return {};
    const QDate data = leData(texto);
    // A well-formed text that names no real day, such as "31/02/2024", also ends up here.
    if (!data.isValid()) throw db::Error(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return data;
}

void DBDateEdit::abreCalendario() {
    // A read-only or disabled edit never opens the calendar.
    if (isReadOnly() || !isEnabled()) return;
    auto* calendario = new QCalendarWidget(this);
    // As a popup, the calendar closes on a click outside it. WA_DeleteOnClose frees it whenever it
    // closes.
    calendario->setWindowFlags(Qt::Popup);
    calendario->setAttribute(Qt::WA_DeleteOnClose);
    const QDate atual = leData(text());
    // The calendar starts on the date already typed, when that text is a valid date.
    if (atual.isValid()) calendario->setSelectedDate(atual);
    connect(calendario, &QCalendarWidget::clicked, this, [this, calendario](QDate data) {
        // The popup closes before the text is written, so an error from valorEscolhido does not
        // leave it open.
        calendario->close();
        guard([&] {
            setText(data.toString(QStringLiteral("dd/MM/yyyy")));
            valorEscolhido(data);
        });
    });
    // The calendar is placed just below the edit's bottom-left corner.
    calendario->move(mapToGlobal(QPoint(0, height())));
    calendario->show();
}

// ---- DBMemo -----------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), ControleDeDados(this) {
    setTabChangesFocus(true); // Tab moves on, as in every other control
    aplicaCor();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // mostrando_ is set around programmatic changes, so they are not reported as user edits.
        if (mostrando_) return;
        cortaAoTamanho();
        textoAlteradoPeloUsuario();
    });
}

// Typing stops at the column's length, as in a one-line edit: what was just
// typed or pasted beyond it is dropped.
void DBMemo::cortaAoTamanho() {
    const db::Field* campo = field();
    if (!campo || campo->dataType() != db::FieldType::String || campo->size() <= 0) return;
    const int excesso = static_cast<int>(toPlainText().size()) - campo->size();
    if (excesso <= 0) return;
    QTextCursor cursor = textCursor();
    const int fim = cursor.position();
    if (fim >= excesso) {
        cursor.setPosition(fim - excesso);
        cursor.setPosition(fim, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excesso);
    }
    // The removal emits textChanged again. The flag stops the handler from trimming or reporting
    // twice.
    mostrando_ = true;
    cursor.removeSelectedText();
    mostrando_ = false;
    setTextCursor(cursor);
}

void DBMemo::mostraCampo(db::Field* campo) {
    const QString texto = campo ? campo->displayText() : QString();
    // Skipping identical text keeps the cursor and undo history where they are.
    if (toPlainText() == texto) return;
    mostrando_ = true;
    setPlainText(texto);
    mostrando_ = false;
}

void DBMemo::focusInEvent(QFocusEvent* e) {
    focoEntrou(e);
    QPlainTextEdit::focusInEvent(e);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    focoSaiu(e);
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if (teclaConsumida(e)) return;
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (ehTroca(e)) aplicaCor();
}

// ---- DBText -----------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent), ControleDeDados(this) {
    setTextFormat(Qt::PlainText);
}

void DBText::mostraCampo(db::Field* campo) {
    setText(campo ? campo->displayText() : QString());
}

DBText* criaTexto(QWidget* pai, db::DataSource* fonte, const char* campo) {
    auto* t = new DBText(pai);
    t->setDataSource(fonte);
    // The field name is read as Latin-1. The label belongs to pai through the Qt parent.
    t->setDataField(QString::fromLatin1(campo));
    return t;
}

} // namespace korva::ui
