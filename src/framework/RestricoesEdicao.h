#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

// What may be typed into an edit, declared once per field when the window is
// built; works on plain QLineEdits and on the bound edits alike:
//     restringe(DBEdit_Codigo, Restricao::Maiusculas, 20);
//     restringe(EdtNcm, Restricao::SoDigitos)->setAtivo(padrao != "UI");
//     restringeNumero(DBEdit_Preco, FormatoNumero::moeda());
//     habilitaGrupo(GroupBox_Fiscal, principal);
namespace korva::ui {

enum class Restricao : unsigned {
    Nenhuma = 0,
    Maiusculas = 1u << 0,       // upper case while typing
    SoDigitos = 1u << 1,        // digits only (editing keys still work)
    DigitosEPonto = 1u << 2,    // digits and "."
    PontoViraVirgula = 1u << 3, // "." typed becomes ","
};
Q_DECLARE_FLAGS(RegrasEdicao, Restricao)
Q_DECLARE_OPERATORS_FOR_FLAGS(RegrasEdicao)

// The key filter of one edit. Keys that type no character (Backspace, Enter,
// arrows, Delete, shortcuts with Ctrl) always pass.
class FiltroTeclas : public QObject {
    Q_OBJECT
public:
    FiltroTeclas(QLineEdit* edit, RegrasEdicao regras);

    // A filter that applies only in some states of the window (e.g. "digits
    // only unless the standard is 'UI'").
    void setAtivo(bool ativo) { ativo_ = ativo; }
    bool ativo() const { return ativo_; }
    RegrasEdicao regras() const { return regras_; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    bool aceita(QChar c) const;

    QLineEdit* edit_;
    RegrasEdicao regras_;
    bool ativo_ = true;
};

// Applies the rules and, when given, the maximum length (a bound edit keeps
// the smaller of it and the column's). Returns the key filter (nullptr when
// no key is filtered).
FiltroTeclas* restringe(QLineEdit* edit, RegrasEdicao regras, int tamanhoMaximo = 0);

// A numeric edit: whole numbers, n decimals, or currency (two decimals shown
// with grouping). On a DBCalcEdit it sets its decimals; on a plain edit, a
// validator ("-", digits, one ",") and "." typed becoming ",".
struct FormatoNumero {
    int casas = 0;         // 0: whole numbers
    bool agrupado = false; // shown with thousands grouping

    static FormatoNumero inteiro() { return {0, false}; }
    static FormatoNumero decimais(int casas) { return {casas, false}; }
    static FormatoNumero moeda() { return {2, true}; }
    // The display mask of this format (",0.00" for currency).
    QString mascara() const;
};
void restringeNumero(QLineEdit* edit, FormatoNumero formato);

// The number typed into a plain edit; `padrao` when it is empty or no number.
double valorNumerico(const QLineEdit* edit, double padrao = 0);

// A whole group box or panel editable or not: the group enabled or disabled,
// and each control inside made editable or read-only with the colour rule
// (HabilitaComponente). Bound choice controls follow the group's enabled state.
void habilitaGrupo(QWidget* grupo, bool editavel);

} // namespace korva::ui
