#pragma once

#include "Mensagens.h"

#include <QString>

// The message boxes the registry windows repeat, over the one message service.
namespace korva::ui {

inline const QString TituloAdvertencia = QStringLiteral(".:: Advertência ::.");
inline const QString TituloInformacao = QStringLiteral(".:: Informação ::.");
inline const QString TituloErro = QStringLiteral(".:: Erro ::.");

// The title a box of that icon has when the rule names none: "Erro", "Aviso",
// "Informação", "Confirmação".
QString tituloDoTipo(Icone icone);

// ".:: Advertência ::." with the warning icon (some rules use the error icon).
void advertencia(const QString& texto, Icone icone = Icone::Aviso);
// ".:: Informação ::." with the information icon.
void informacao(const QString& texto);
// ".:: Erro ::." with the error icon.
void erro(const QString& texto);

// OK and Cancel; true when the user pressed OK.
bool confirmaOkCancela(const QString& texto, const QString& titulo, Icone icone = Icone::Pergunta);
// The confirmation icon with a single OK: a statement, not a question.
void confirmacaoSoOk(const QString& texto, const QString& titulo);

} // namespace korva::ui
