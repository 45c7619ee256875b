#pragma once

#include "db/Leituras.h"
#include "db/Value.h"
#include "framework/HabilitaComponente.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;

namespace korva::db {
class Database;
class Field;
class Query;
} // namespace korva::db

// The shared routines every window uses. Each runs its statement on a query of
// its own on the session database it is given, frees it and keeps no state.
// Database errors reach the caller unchanged unless a routine says otherwise.
//
// Table, column and condition texts are fixed text of the calling window (or
// text built from stored values), never text typed by the user; values always
// travel as bound parameters.
namespace korva::module {

using db::Database;

// Routines the framework needs too live below it; their names stay here.
using db::CampoLido;
using db::RegistroAlterado;
using db::RetornaValorCampo;
using db::RetornaValoresCampos;
using db::ValoresCampos;
using ui::HabilitaComponente;

// A column of the suite configuration; null when the table is empty.
QVariant RetornaParametroConfiguracao(Database& db, const QString& coluna);

// The session's company code (an int), null when the session never set one.
QVariant RetornaEmpresa(Database& db);

// The company's legal name in upper case; "<Todas>" for a code <= 0 (no query);
// empty when not found.
QString RetornaNomeEmpresa(Database& db, double codigoEmpresa);

// The current company's logo; a null image when there is none or anything fails.
QImage RetornaLogotipoEmpresa(Database& db) noexcept;

// The company's line of business; empty when not found.
QString RetornaRamoAtividade(Database& db, double codigoEmpresa);

// The suite's user of the session (the login role in upper case).
QString RetornaUsuario(Database& db);

// The server's clock as the user's zone shows it (the session's TimeZone).
QDateTime RetornaDataServidor(Database& db);

// The next value of a sequence (name trimmed). An unknown sequence raises
// "Sequence <name> não existe!"; other failures reach the caller as they are.
double ProximoSequencial(Database& db, const QString& sequencia);

// True when the session user holds the role by a direct grant (not through
// another role). Role names compare ignoring case.
bool UsuarioPossuiPapel(Database& db, const QString& papel);

// IN lists of this session: empties one, adds one value to one.
void LimpaClausulaIn(Database& db, int chave);
// int, uint, short, uchar, float and double go to NUMERO, QDate/QDateTime to
// DATA, QString to CARACTER; anything else raises "Tipo de dado inválido!"
// before touching the database.
void GravaClausulaIn(Database& db, int chave, const QVariant& valor);

// Opens the statement (one line) on a new query stored in `consulta`, which the
// caller owns; returns the same query.
db::Query& AbreConsulta(Database& db, std::unique_ptr<db::Query>& consulta, const QString& sql);

// True when the resource is configured for an integration whose name contains
// `nomeApi` and whose URL is set.
bool RecursoIntegracaoHabilitado(Database& db, const QString& nomeApi, const QString& nomeRecurso);

// 0 is always valid. A missing or inactive category shows its message and
// gives false; never raises for them.
bool CategoriaPedidoAtiva(Database& db, double sequencialCategoria);

// The layout's `ativo`; 0 when not found.
double LayoutExportacaoAtivo(Database& db, double idLayout);

// The entity's `ativa`; 0 when not found.
int EntidadeAtiva(Database& db, double idEntidade);

// Enables the ICMS-deferral edit when the tax situation defers (the flag, or
// looked up when it is -1 and the code is set); otherwise disables it and sets
// its field (when given) to 0.
void HabilitaCampoDiferimento(Database& db, const QString& situacaoTributaria, QWidget* edit,
                              db::Field* campo, int diferimento = -1);

// UTF-16 code units as hexadecimal, four capital digits per character, low
// byte first: "abc" -> "610062006300".
QString StringParaHexa(const QString& texto);
// The inverse. A text that is not whole UTF-16 units in hexadecimal (length not
// a multiple of four, or a non-hex digit) is returned unchanged.
QString HexaParaString(const QString& hexa);

} // namespace korva::module
