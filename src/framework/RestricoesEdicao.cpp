/*
 * Applies typing rules to line edits. restringe turns the rules into upper-case conversion, a
 * maximum length and, for the digit and point rules, a FiltroTeclas event filter that swallows
 * refused characters and retypes a point as a comma. restringeNumero builds on it for numbers,
 * handing the decimals to a DBCalcEdit or putting a regular-expression validator on a plain edit.
 * valorNumerico reads the number back, and habilitaGrupo switches a whole panel.
 */
#include "RestricoesEdicao.h"

#include "DBControls.h"
#include "HabilitaComponente.h"
#include "db/DisplayFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace korva::ui {

namespace {

// A key that types a character (not Backspace, Enter, arrows, Ctrl shortcuts).
bool digitaCaractere(const QKeyEvent* e, QChar* c) {
    // Shift is not in the list, so shifted characters still count as typed.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString texto = e->text();
    // Text of several characters, such as from an input method, passes unfiltered.
    if (texto.size() != 1 || !texto[0].isPrint()) return false;
    *c = texto[0];
    return true;
}

void maiusculasAoDigitar(QLineEdit* edit) {
    if (auto* db = qobject_cast<DBEdit*>(edit)) {
        db->setMaiusculas(true);
        return;
    }
    // textEdited comes only from the user's typing, not from setText, so this rewrite does not
    // trigger itself; the cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        const QString maior = texto.toUpper();
        if (maior == texto) return;
        const int posicao = edit->cursorPosition();
        edit->setText(maior);
        edit->setCursorPosition(posicao);
    });
}

} // namespace

FiltroTeclas::FiltroTeclas(QLineEdit* edit, RegrasEdicao regras)
    : QObject(edit), edit_(edit), regras_(regras) {
    // The filter is a child of the edit and is destroyed with it.
    edit->installEventFilter(this);
}

bool FiltroTeclas::aceita(QChar c) const {
    // With SoDigitos, '7' passes while '.' and 'a' are refused; DigitosEPonto also lets '.'
    // through; with only PontoViraVirgula both separators and every other character pass.
    if (c.isDigit()) return true;
    if (c == u'.')
        return regras_.testAnyFlags(Restricao::DigitosEPonto | Restricao::PontoViraVirgula);
    if (regras_.testFlag(Restricao::PontoViraVirgula) && c == u',') return true;
    return !regras_.testAnyFlags(Restricao::SoDigitos | Restricao::DigitosEPonto);
}

bool FiltroTeclas::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo != edit_ || evento->type() != QEvent::KeyPress || !ativo_) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    QChar c;
    if (!digitaCaractere(tecla, &c)) return false;
    // Returning true swallows the key.
    if (!aceita(c)) return true;
    if (c == u'.' && regras_.testFlag(Restricao::PontoViraVirgula)) {
        // Typed again as the comma, through the edit's own key handling.
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, tecla->modifiers(), QStringLiteral(","));
        // This comma goes through this filter again and, being ',' under PontoViraVirgula, is let
        // through to the edit.
        QApplication::sendEvent(edit_, &virgula);
        return true;
    }
    return false;
}

FiltroTeclas* restringe(QLineEdit* edit, RegrasEdicao regras, int tamanhoMaximo) {
    if (!edit) return nullptr;
    if (regras.testFlag(Restricao::Maiusculas)) maiusculasAoDigitar(edit);
    if (tamanhoMaximo > 0) {
        if (auto* db = qobject_cast<DBEdit*>(edit))
            db->setTamanhoMaximo(tamanhoMaximo);
        else
            edit->setMaxLength(tamanhoMaximo);
    }
    // Maiusculas is handled without a filter, so when no other rule is set no filter is created.
    const RegrasEdicao teclas = regras & ~RegrasEdicao(Restricao::Maiusculas);
    return !teclas ? nullptr : new FiltroTeclas(edit, teclas);
}

QString FormatoNumero::mascara() const {
    QString m = agrupado ? QStringLiteral(",0") : QStringLiteral("0");
    // Two places with grouping gives ",0" + ".00" = ",0.00"; three places without grouping gives
    // "0.000".
    if (casas > 0) m += u'.' + QString(casas, u'0');
    return m;
}

void restringeNumero(QLineEdit* edit, FormatoNumero formato) {
    if (!edit) return;
    if (auto* calc = qobject_cast<DBCalcEdit*>(edit)) {
        calc->setSomenteInteiros(formato.casas == 0);
        calc->setCasasDecimais(formato.casas);
        // The calc edit keeps its own validation; only the point-to-comma key rule is added.
        restringe(edit, Restricao::PontoViraVirgula);
        return;
    }
    const QString padrao = formato.casas == 0
                               ? QStringLiteral("-?[0-9]*")
                               : QStringLiteral("-?[0-9]*(,[0-9]{0,%1})?").arg(formato.casas);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (formato.casas > 0) restringe(edit, Restricao::PontoViraVirgula);
}

double valorNumerico(const QLineEdit* edit, double padrao) {
    double valor = padrao;
    // valor is used only when parsing succeeds; a null edit or unparsable text gives padrao.
    if (!edit || !db::parseNumber(edit->text(), &valor)) return padrao;
    return valor;
}

void habilitaGrupo(QWidget* grupo, bool editavel) {
    if (!grupo) return;
    // findChildren searches recursively, so controls inside nested panels are switched as well.
    for (QWidget* w : grupo->findChildren<QWidget*>()) {
        // Qt's own parts of a composite control follow the control.
        if (!w->objectName().startsWith(QLatin1String("qt_"))) HabilitaComponente(w, editavel);
    }
    // The group itself is switched last, after every control inside it.
    grupo->setEnabled(editavel);
}

} // namespace korva::ui
