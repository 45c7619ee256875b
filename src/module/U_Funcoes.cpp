/*
 * Shared database routines used by every window. Each one builds a Consulta from fixed statement
 * lines on the given session database, binds its values as parameters, and then reads the first
 * value, opens the query or executes it. Readers return one value each. The IN-list pair clears
 * and adds rows of a keyed table. The registry checks show a message when a row is missing or
 * inactive. The hexadecimal pair converts text to and from four hex digits per UTF-16 unit without
 * touching the database. The routines share nothing but the database and widgets passed in.
 */
#include "U_Funcoes.h"

#include "framework/HabilitaComponente.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "framework/Mensagens.h"
#include "integration/WebhooksApiConn.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace korva::module {

using db::Consulta;

// ---- value readers ---------------------------------------------------------

QVariant RetornaParametroConfiguracao(Database& db, const QString& coluna) {
    // The column is spliced into the statement text because a column name cannot be a bound
    // parameter.
    Consulta c(db,
               {QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KORVA.CONFIG_KORVA")});
    return c.primeiroValor();
}

QVariant RetornaEmpresa(Database& db) {
    Consulta c(db, {QStringLiteral("select KORVA.PKG_KORVA_GET_EMPRESA() EMPRESA")});
    // The value is read once only to detect null, then read again through the field as an integer,
    // so a non-null result is always an int QVariant.
    const QVariant v = c.primeiroValor();
    if (v.isNull()) return {};
    return QVariant(static_cast<int>(c->field(0).asInteger()));
}

QString RetornaNomeEmpresa(Database& db, double codigoEmpresa) {
    // Codes of 0 or below mean all companies and skip the query.
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    Consulta c(
        db, {QStringLiteral(
                "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    c.bind(QStringLiteral("empresa"), codigoEmpresa);
    // A missing row gives a null variant, which becomes an empty string.
    return c.primeiroValor().toString().toUpper();
}

QImage RetornaLogotipoEmpresa(Database& db) noexcept {
    // Empty bytes skip decoding. Bytes that fromData cannot decode also give a null image.
    const QByteArray bytes = db::LogotipoEmpresa(db);
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

QString RetornaRamoAtividade(Database& db, double codigoEmpresa) {
    Consulta c(db, {QStringLiteral("SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA ") +
                    QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ")});
    c.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    return c.primeiroValor().toString();
}

QString RetornaUsuario(Database& db) {
    // USER is a reserved word, so the alias must be quoted.
    Consulta c(db, {QStringLiteral("select UPPER(SESSION_USER) \"USER\"")});
    return c.primeiroValor().toString();
}

QDateTime RetornaDataServidor(Database& db) {
    // LOCALTIMESTAMP(0) drops fractional seconds.
    Consulta c(db, {QStringLiteral("SELECT LOCALTIMESTAMP(0) \"Data\"")});
    // The call is made only for its effect of running the query; the value is read through the
    // field so it comes back as a QDateTime.
    c.primeiroValor();
    return c->field(0).asDateTime();
}

// ---- sequences, roles, IN lists ---------------------------------------------

namespace {

// The server's ways of saying "there is no such sequence": no relation, no
// schema, a name that cannot be one, a relation that is not a sequence.
bool sequenciaInexistente(const db::DbError& e) {
    static const QStringList estados{QStringLiteral("42P01"), QStringLiteral("3F000"),
                                     QStringLiteral("42602"), QStringLiteral("42809")};
    return estados.contains(e.sqlState());
}

} // namespace

// The name is bound (nextval takes it as regclass text), so a caller's name can
// only ever name a relation, never change the statement.
double ProximoSequencial(Database& db, const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    const QString naoExiste = QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!");
    // A blank name raises the same "não existe" message without running a query.
    if (nome.isEmpty()) throw db::Error(naoExiste);
    Consulta c(db, {QStringLiteral("SELECT nextval(:SEQUENCIA) SEQUENCIAL")});
    c.bind(QStringLiteral("SEQUENCIA"), nome);
    try {
        c.primeiroValor();
    } catch (const db::DbError& e) {
        // Only the listed SQLSTATEs are rewritten; a bare throw rethrows anything else with its
        // original type.
        if (sequenciaInexistente(e)) throw db::Error(naoExiste);
        throw;
    }
    return c->field(0).asFloat();
}

bool UsuarioPossuiPapel(Database& db, const QString& papel) {
    // The subquery looks for a pg_auth_members row that makes this role a direct member of the
    // named role. The outer filter keeps only SESSION_USER, so at most one row comes back.
    Consulta c(
        db, {QStringLiteral("SELECT r.rolname USERNAME, r.oid USER_ID"),
             QStringLiteral("    FROM pg_catalog.pg_roles r"),
             QStringLiteral("    WHERE exists (select * from pg_catalog.pg_auth_members privs, "
                            "pg_catalog.pg_roles role"),
             QStringLiteral("                          where privs.member = r.oid"),
             QStringLiteral("                            and privs.roleid = role.oid"),
             QStringLiteral("                            and upper(role.rolname) = upper(:ROLE))"),
             QStringLiteral("      AND r.rolname = SESSION_USER")});
    c.bind(QStringLiteral("ROLE"), papel);
    c->open();
    return !c->isEmpty();
}

void LimpaClausulaIn(Database& db, int chave) {
    // Removes every value stored under the key, whatever its column.
    Consulta c(db, {QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    c.bind(QStringLiteral("Chave"), chave);
    c->execSQL();
}

namespace {

struct ValorClausula {
    QString colunaLinha; // the statement line that names the value column
    QString dados;       // the value as text
};

// Dates travel as ISO text, which the server reads the same whatever DateStyle.
std::optional<ValorClausula> valorClausula(const QVariant& valor) {
    // The column line also closes the column list. For example, int 42 gives "NUMERO ) " and "42",
    // completing "( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )". qlonglong, bool and every type
    // not listed reach the default.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UChar:
        return ValorClausula{QStringLiteral("NUMERO ) "), QString::number(valor.toLongLong())};
    case QMetaType::UInt:
        // UInt is widened unsigned so values above INT_MAX print as positive.
        return ValorClausula{QStringLiteral("NUMERO ) "), QString::number(valor.toULongLong())};
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = valor.toDouble();
        return ValorClausula{QStringLiteral("NUMERO ) "),
                             std::isfinite(d) ? db::numberLiteral(d) : QString()};
    }
    case QMetaType::QDate:
        return ValorClausula{QStringLiteral("DATA )"), valor.toDate().toString(Qt::ISODate)};
    case QMetaType::QDateTime:
        // Milliseconds are kept in the text.
        return ValorClausula{QStringLiteral("DATA )"), valor.toDateTime().toString(QStringLiteral(
                                                           "yyyy-MM-dd HH:mm:ss.zzz"))};
    case QMetaType::QString:
        return ValorClausula{QStringLiteral("CARACTER ) "), valor.toString()};
    default:
        return std::nullopt;
    }
}

} // namespace

void GravaClausulaIn(Database& db, int chave, const QVariant& valor) {
    const auto v = valorClausula(valor);
    // Raised before any statement runs, so the table is unchanged.
    if (!v) throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    Consulta c(db, {QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), v->colunaLinha,
                    QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    c.bind(QStringLiteral("CHAVE"), chave);
    c.bind(QStringLiteral("DADOS"), v->dados);
    c->execSQL();
}

db::Query& AbreConsulta(Database& db, std::unique_ptr<db::Query>& consulta, const QString& sql) {
    // Assigning destroys whatever query the pointer held before. If open then fails, the pointer
    // still holds the new, unopened query.
    consulta = std::make_unique<db::Query>(&db);
    consulta->sql().clear();
    consulta->sql().append(sql);
    consulta->open();
    return *consulta;
}

// ---- changes ---------------------------------------------------------------

// ---- registries --------------------------------------------------------------

bool RecursoIntegracaoHabilitado(Database& db, const QString& nomeApi, const QString& nomeRecurso) {
    return integration::RecursoIntegracaoHabilitado(db, nomeApi, nomeRecurso);
}

bool CategoriaPedidoAtiva(Database& db, double sequencialCategoria) {
    // 0 stands for no category and is accepted without a query.
    if (sequencialCategoria == 0) return true;
    Consulta c(
        db,
        {QStringLiteral(" Select Ativa "), QStringLiteral("   from korva_ven.categoria_pedido "),
         QStringLiteral("  where sequencial_categoria_pedido = :sequencial_categoria_pedido")});
    c.bind(QStringLiteral("sequencial_categoria_pedido"), sequencialCategoria);
    c->open();
    if (c->isEmpty()) {
        ui::mostraMensagem(QStringLiteral("Categoria não cadastrada!"), QStringLiteral("Atenção"),
                           ui::Icone::Aviso);
        return false;
    }
    // Only an Ativa of 0 counts as inactive; any other value passes.
    if (c->field(0).asInteger() == 0) {
        ui::mostraMensagem(QStringLiteral("Atenção! Esta categoria está desativada!"),
                           QStringLiteral("Atenção"), ui::Icone::Erro);
        return false;
    }
    return true;
}

double LayoutExportacaoAtivo(Database& db, double idLayout) {
    Consulta c(db,
               {QStringLiteral(
                   "SELECT ativo FROM korva_ven.layout_exp WHERE id_layout_exp = :id_layout_exp")});
    c.bind(QStringLiteral("id_layout_exp"), idLayout);
    return c.primeiroValor().toDouble();
}

int EntidadeAtiva(Database& db, double idEntidade) {
    Consulta c(db, {QStringLiteral(" select ativa "), QStringLiteral("   from korva_ven.entidade "),
                    QStringLiteral("  where id_entidade = :id_entidade ")});
    c.bind(QStringLiteral("id_entidade"), idEntidade);
    // A missing row gives null, which toInt turns into 0.
    return c.primeiroValor().toInt();
}

void HabilitaCampoDiferimento(Database& db, const QString& situacaoTributaria, QWidget* edit,
                              db::Field* campo, int diferimento) {
    // -1 means the flag is unknown and must be looked up. With an empty code the lookup is
    // skipped, -1 remains, and the edit is disabled below.
    if (diferimento == -1 && !situacaoTributaria.isEmpty())
        diferimento =
            RetornaValorCampo(db, QStringLiteral("Korva_fis.Situacao_Tributaria"),
                              QStringLiteral("diferimento"),
                              QStringLiteral("codigo_situacao_tributaria"), situacaoTributaria)
                .toInt();
    // Only 1 enables the edit; 0, -1 or any other value disables it.
    if (diferimento == 1) {
        if (edit) {
            edit->setEnabled(true);
            ui::PintaFundoEditavel(edit, true);
        }
        return;
    }
    if (edit) edit->setEnabled(false);
    // Resetting the field keeps a disabled edit from holding a deferral value.
    if (campo) campo->setValue(0);
    if (edit) ui::PintaFundoEditavel(edit, false);
}

// ---- hexadecimal -------------------------------------------------------------

QString StringParaHexa(const QString& texto) {
    static const char digitos[] = "0123456789ABCDEF";
    QString hexa;
    // Each UTF-16 unit produces exactly four output characters.
    hexa.reserve(texto.size() * 4);
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // The low byte comes first. For example, 'é' (U+00E9) gives "E900". A surrogate pair is
        // encoded as two separate units.
        for (const int byte : {u & 0xFF, u >> 8}) {
            hexa += QLatin1Char(digitos[byte >> 4]);
            hexa += QLatin1Char(digitos[byte & 0xF]);
        }
    }
    return hexa;
}

namespace {

// Accepts either letter case; -1 marks any other character.
int valorHexa(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

// Text stored before it was ever encoded, or damaged, is shown as stored rather
// than turned into garbage characters.
QString HexaParaString(const QString& hexa) {
    if (hexa.size() % 4 != 0) return hexa;
    QString texto;
    texto.reserve(hexa.size() / 4);
    for (qsizetype i = 0; i < hexa.size(); i += 4) {
        int digitos[4];
        for (int k = 0; k < 4; ++k) {
            digitos[k] = valorHexa(hexa[i + k]);
            // One bad digit returns the whole input, discarding the text decoded so far.
            if (digitos[k] < 0) return hexa;
        }
        // The first digit pair is the low byte. For example, "E900" gives baixo 0xE9 and alto
        // 0x00, which is U+00E9.
        const int baixo = digitos[0] << 4 | digitos[1];
        const int alto = digitos[2] << 4 | digitos[3];
        texto += QChar(static_cast<char16_t>(baixo | alto << 8));
    }
    return texto;
}

} // namespace korva::module
