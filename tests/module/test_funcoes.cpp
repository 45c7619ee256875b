// The shared routines against the real server and real widgets.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Mensagens.h"
#include "module/U_Funcoes.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::module;

namespace {

// A plain edit of the window's own: HabilitaComponente must leave it alone.
class EditDerivado : public QLineEdit {
    Q_OBJECT
};

// Every test gets a fresh session with the server's NLS settings applied and company 1 selected;
// readers such as RetornaEmpresa are checked against that state.
class Funcoes : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::sessionDatabase();
        exec(QStringLiteral("SELECT korva.set_nls_parameters()"));
        exec(QStringLiteral("SELECT korva.pkg_korva_set_empresa(1)"));
    }
    db::Result exec(const QString& sql, const QVariantList& p = {}) {
        return db->connection().exec(sql, p);
    }
    // Returns the first column of the first row, or an invalid QVariant when the query returns no
    // rows.
    QVariant valor(const QString& sql, const QVariantList& p = {}) {
        db::Result r = exec(sql, p);
        return r.rows() ? r.value(0, 0) : QVariant();
    }

    std::unique_ptr<db::Database> db;
};

// Arguments are table, column, key column, key and an optional extra condition. A missing row
// gives a null, invalid QVariant; ATIVA = 0 filters row 1 out the same way; the table argument may
// list two tables joined by the condition.
TEST_F(Funcoes, RetornaValorCampoNullWhenNoRowAndOptionalCondition) {
    const QString tabela = QStringLiteral("KORVA_VEN.ENTIDADE");
    EXPECT_EQ(RetornaValorCampo(*db, tabela, "NOME", "ID_ENTIDADE", 1).toString(),
              QStringLiteral("Transportadora Rota Sul Ltda"));
    // The key travels as text and is read back as the column's type.
    EXPECT_EQ(RetornaValorCampo(*db, tabela, "NOME", "ID_ENTIDADE", QStringLiteral("3")).toString(),
              QStringLiteral("João da Silva Pereira"));

    const QVariant semLinha = RetornaValorCampo(*db, tabela, "NOME", "ID_ENTIDADE", 99);
    EXPECT_TRUE(semLinha.isNull());
    EXPECT_FALSE(semLinha.isValid()); // null, not an empty text

    EXPECT_TRUE(RetornaValorCampo(*db, tabela, "NOME", "ID_ENTIDADE", 1, "ATIVA = 0").isNull());
    EXPECT_EQ(RetornaValorCampo(*db, "KORVA_VEN.ENTIDADE E, KORVA_FIS.EMPRESA F", "F.RAZAO_SOCIAL",
                                "E.ID_ENTIDADE", 2, "F.CODIGO_EMPRESA = E.ID_ENTIDADE")
                  .toString(),
              QStringLiteral("Agropecuária Campos Gerais S.A."));
}

// Column names are found whatever their case; a null NOME_FANTASIA reads as an empty QString,
// ATIVA keeps its integer type, an unknown name throws db::Error and a missing key gives an empty
// optional.
TEST_F(Funcoes, RetornaValoresCamposKeepsNullColumnsAsEmptyText) {
    const auto linha = RetornaValoresCampos(*db, "KORVA_VEN.ENTIDADE", "NOME, NOME_FANTASIA, ATIVA",
                                            "ID_ENTIDADE", 3);
    ASSERT_TRUE(linha.has_value());
    ASSERT_EQ(linha->campos().size(), 3);
    ASSERT_NE(linha->find("Nome_Fantasia"), nullptr);
    EXPECT_EQ(linha->texto("nome_fantasia"), QString());
    EXPECT_EQ(linha->texto("NOME"), QStringLiteral("João da Silva Pereira"));
    EXPECT_EQ(linha->texto("ativa"), QStringLiteral("1"));
    EXPECT_EQ(linha->byName("ativa").tipo, db::FieldType::Integer);
    EXPECT_THROW(linha->byName("nada"), db::Error);

    EXPECT_FALSE(
        RetornaValoresCampos(*db, "KORVA_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", 99).has_value());
}

TEST_F(Funcoes, SessionAndCompanyReaders) {
    EXPECT_EQ(RetornaParametroConfiguracao(*db, "CODIGO_PAIS_EMPRESA").toInt(), 1058);
    {
        // The transaction is never committed, so leaving the block undoes the deletion.
        db::Transaction t(*db);
        exec(QStringLiteral("DELETE FROM korva.config_korva"));
        EXPECT_TRUE(RetornaParametroConfiguracao(*db, "CODIGO_PAIS_EMPRESA").isNull());
    } // rolled back

    EXPECT_EQ(RetornaEmpresa(*db), QVariant(1));
    // A fresh session that never called pkg_korva_set_empresa is expected to have no company.
    EXPECT_TRUE(RetornaEmpresa(*test::sessionDatabase()).isNull())
        << "a session that set no company";
    EXPECT_EQ(RetornaUsuario(*db), QStringLiteral("DEMO"));
    EXPECT_EQ(RetornaRamoAtividade(*db, 2), QStringLiteral("AGRI"));
    EXPECT_EQ(RetornaRamoAtividade(*db, 99), QString());

    EXPECT_EQ(RetornaNomeEmpresa(*db, 1), QStringLiteral("FRIGORÍFICO VALE DO CERRADO LTDA"));
    EXPECT_EQ(RetornaNomeEmpresa(*db, 99), QString());
    // Codes 0 and -1 read as "<Todas>" even from an unconnected Database, so they are answered
    // without the server.
    db::Database semConexao;
    for (double codigo : {0.0, -1.0})
        EXPECT_EQ(RetornaNomeEmpresa(semConexao, codigo), QStringLiteral("<Todas>"));
}

// The session's time zone is set to the client's, so the server clock can be compared with the
// local one; up to two minutes of difference is tolerated.
TEST_F(Funcoes, RetornaDataServidorIsTheUserClock) {
    exec(QStringLiteral("SELECT set_config('TimeZone', $1, false)"),
         {QString::fromUtf8(QTimeZone::systemTimeZoneId())});
    const QDateTime servidor = RetornaDataServidor(*db);
    ASSERT_TRUE(servidor.isValid());
    EXPECT_LT(std::abs(servidor.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(Funcoes, RetornaLogotipoEmpresaGivesNothingOnAnyFailure) {
    EXPECT_TRUE(RetornaLogotipoEmpresa(*db).isNull()) << "no logo stored";

    // A 3×2 PNG built in memory is stored as company 1's logo and must come back with the same
    // size; bytes that are no image, and an unconnected session, give a null image.
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    exec(QStringLiteral("UPDATE korva_fis.empresa SET logotipo = $1 WHERE codigo_empresa = 1"),
         {png});
    const QImage lido = RetornaLogotipoEmpresa(*db);
    EXPECT_EQ(lido.size(), QSize(3, 2));

    exec(QStringLiteral("UPDATE korva_fis.empresa SET logotipo = $1 WHERE codigo_empresa = 1"),
         {QByteArray("não é imagem")});
    EXPECT_TRUE(RetornaLogotipoEmpresa(*db).isNull());
    db::Database semConexao;
    EXPECT_TRUE(RetornaLogotipoEmpresa(semConexao).isNull());
    // Resets the logo so the "no logo stored" check holds on the next run.
    exec(QStringLiteral("UPDATE korva_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 1"));
}

TEST_F(Funcoes, ProximoSequencialTrimsAndTellsOnlyMissingSequencesApart) {
    // Surrounding spaces and case are ignored: both spellings advance the same sequence, so the
    // second call returns the first plus one.
    const double primeiro = ProximoSequencial(*db, "  korva_mat.sq_integracao_log  ");
    EXPECT_EQ(ProximoSequencial(*db, "KORVA_MAT.SQ_INTEGRACAO_LOG"), primeiro + 1);

    // A missing sequence, an unknown schema, a table and a name carrying quoted SQL must all raise
    // the client's db::Error naming the trimmed name; a server DbError is caught first and counts
    // as a failure.
    for (const QString& nome :
         {QStringLiteral("  korva_mat.sq_nao_existe "), QStringLiteral("esquema_nenhum.sq_x"),
          QStringLiteral("korva_mat.integracao_api"),
          QStringLiteral("korva_mat.sq_integracao_log'); drop table x; --")}) {
        try {
            ProximoSequencial(*db, nome);
            ADD_FAILURE() << qPrintable(nome);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << qPrintable(nome) << ": " << e.what();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Sequence ") + nome.trimmed() +
                                       QStringLiteral(" não existe!"));
        }
    }

    // A sequence the user may not use is not a missing one.
    test::adminExec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS public.sq_fechada"));
    test::adminExec(QStringLiteral("REVOKE ALL ON public.sq_fechada FROM PUBLIC"));
    EXPECT_THROW(ProximoSequencial(*db, "public.sq_fechada"), db::PrivilegeError);
}

// The roles are created only if missing; demo holds mod_papel_meio directly and mod_papel_base
// only through it, and only the direct grant counts. Names match whatever their case, and a name
// carrying SQL finds no role.
TEST_F(Funcoes, UsuarioPossuiPapelOnlyByDirectGrant) {
    test::adminExec(QStringLiteral(
        "DO $$ BEGIN"
        "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'mod_papel_base') THEN"
        "    CREATE ROLE mod_papel_base NOLOGIN; END IF;"
        "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'mod_papel_meio') THEN"
        "    CREATE ROLE mod_papel_meio NOLOGIN; END IF;"
        " END $$"));
    test::adminExec(QStringLiteral("GRANT mod_papel_base TO mod_papel_meio"));
    test::adminExec(QStringLiteral("GRANT mod_papel_meio TO demo"));

    EXPECT_TRUE(UsuarioPossuiPapel(*db, "KORVA_ADMIN"));
    EXPECT_TRUE(UsuarioPossuiPapel(*db, "korva_user"));
    EXPECT_TRUE(UsuarioPossuiPapel(*db, "MOD_PAPEL_MEIO"));
    EXPECT_FALSE(UsuarioPossuiPapel(*db, "MOD_PAPEL_BASE")) << "held only through another role";
    EXPECT_FALSE(UsuarioPossuiPapel(*db, "pg_monitor"));
    EXPECT_FALSE(UsuarioPossuiPapel(*db, "x') OR (1=1"));

    // Removes the membership and both roles, so the next run recreates them with the same grants.
    test::adminExec(QStringLiteral("REVOKE mod_papel_meio FROM demo"));
    test::adminExec(QStringLiteral("DROP ROLE mod_papel_meio"));
    test::adminExec(QStringLiteral("DROP ROLE mod_papel_base"));
}

// GravaClausulaIn stores the value under the key in the one column its type selects: integers up
// to 32 bits, signed or not, and floats go to numero, dates and date-times to data, text to
// caracter; the other two columns stay null.
TEST_F(Funcoes, ClausulaInColumnByValueType) {
    struct Caso {
        QVariant valor;
        const char* coluna;
        QVariant esperado;
    };
    // Whole numbers read back as qlonglong and the rest as double; 1.25f is exact in binary, so it
    // compares equal to 1.25. A QDate is stored as midnight of that day.
    const Caso casos[] = {
        {QVariant(7), "numero", QVariant(7LL)},
        {QVariant(7u), "numero", QVariant(7LL)},
        {QVariant::fromValue<short>(-3), "numero", QVariant(-3LL)},
        {QVariant::fromValue<uchar>(200), "numero", QVariant(200LL)},
        {QVariant(1.25f), "numero", QVariant(1.25)},
        {QVariant(1234567.5), "numero", QVariant(1234567.5)},
        // 3 February, whatever the session's day/month order.
        {QVariant(QDate(2024, 2, 3)), "data", QVariant(QDateTime(QDate(2024, 2, 3), QTime(0, 0)))},
        {QVariant(QDateTime(QDate(2024, 2, 3), QTime(10, 20, 30))), "data",
         QVariant(QDateTime(QDate(2024, 2, 3), QTime(10, 20, 30)))},
        {QVariant(QStringLiteral("d'Ávila")), "caracter", QVariant(QStringLiteral("d'Ávila"))},
    };
    for (const Caso& caso : casos) {
        // Clearing key 5 first leaves a single row for each case.
        LimpaClausulaIn(*db, 5);
        GravaClausulaIn(*db, 5, caso.valor);
        db::Result r = exec(QStringLiteral("SELECT numero, data, caracter FROM korva.clausula_in "
                                           "WHERE chave = 5"));
        ASSERT_EQ(r.rows(), 1) << caso.valor.typeName();
        for (int c = 0; c < 3; ++c) {
            if (r.columnName(c) == QLatin1String(caso.coluna))
                EXPECT_EQ(r.value(0, c), caso.esperado) << caso.valor.typeName();
            else
                EXPECT_TRUE(r.isNull(0, c))
                    << caso.valor.typeName() << " " << qPrintable(r.columnName(c));
        }
    }

    // Clearing key 5 leaves only key 6's row, the one row expected in the table.
    GravaClausulaIn(*db, 6, QStringLiteral("outra lista"));
    LimpaClausulaIn(*db, 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korva.clausula_in")).toInt(), 1);

    // Null, bool, 64-bit integers and byte arrays are refused with "Tipo de dado inválido!" and
    // write nothing under key 5.
    for (const QVariant& invalido : {QVariant(), QVariant(true), QVariant(qlonglong(1)),
                                     QVariant(qulonglong(1)), QVariant(QByteArray("x"))}) {
        try {
            GravaClausulaIn(*db, 5, invalido);
            ADD_FAILURE() << invalido.typeName();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT count(*) FROM korva.clausula_in WHERE chave = 5")).toInt(), 0);
}

TEST_F(Funcoes, AbreConsultaHandsTheOpenQueryToTheCaller) {
    std::unique_ptr<db::Query> consulta;
    // AbreConsulta fills the caller's unique_ptr with a new query, opens it and returns a
    // reference to that same object; the SQL is held as one line and both rows are read.
    db::Query& q = AbreConsulta(
        *db, consulta,
        "SELECT codigo_empresa FROM korva_fis.empresa WHERE codigo_empresa <= 2 ORDER BY 1");
    ASSERT_EQ(consulta.get(), &q);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.sql().size(), 1);
    EXPECT_EQ(q.recordCount(), 2);
}

// The suite's table is created once as administrator, opened to PUBLIC and reset to a single row
// with every column filled; each test then gets an unopened query bound to id 1.
class Alteracao : public Funcoes {
protected:
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.mod_item (id numeric(6) "
                                       "PRIMARY KEY, nome varchar(40),"
                                       " valor numeric(10,2), criado date, obs text, foto bytea)"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.mod_item TO PUBLIC"));
        test::adminExec(QStringLiteral("DELETE FROM public.mod_item"));
        test::adminExec(QStringLiteral("INSERT INTO public.mod_item VALUES "
                                       "(1, 'Parafuso', 1.50, '2024-02-03', 'nota', '\\x01')"));
    }
    void SetUp() override {
        Funcoes::SetUp();
        q = std::make_unique<db::Query>(db.get());
        q->setSql(QStringLiteral(
            "SELECT id, nome, valor, criado, obs, foto FROM public.mod_item WHERE id = :id"));
        q->paramByName(QStringLiteral("id")).setValue(1);
    }
    db::Field& f(const char* nome) { return q->fieldByName(QString::fromLatin1(nome)); }

    std::unique_ptr<db::Query> q;
};

// False for no query, a closed one, a browsing one and an empty result. In edit, values are
// compared rather than assignments: text in the session's format ("1,50", "03/02/2024") equal to
// what was read is no change, while 1.51 is.
TEST_F(Alteracao, RegistroAlteradoByState) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(q.get())) << "closed";
    q->open();
    EXPECT_FALSE(RegistroAlterado(q.get())) << "browse";

    q->edit();
    f("nome").setValue(QStringLiteral("Porca"));
    EXPECT_TRUE(RegistroAlterado(q.get()));
    // Typed back to the values read: no change.
    f("nome").setValue(QStringLiteral("Parafuso"));
    f("valor").setValue(QStringLiteral("1,50"));
    f("criado").setValue(QStringLiteral("03/02/2024"));
    EXPECT_FALSE(RegistroAlterado(q.get()));
    f("valor").setValue(1.51);
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();

    // Large objects count once assigned, even with the same value.
    q->edit();
    f("obs").setValue(QStringLiteral("nota"));
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();
    q->edit();
    f("foto").setValue(QByteArray("\x01", 1));
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();

    // A new row counts as changed only once some field is set, even to zero.
    q->append();
    EXPECT_FALSE(RegistroAlterado(q.get())) << "new row with nothing set";
    f("valor").setValue(0);
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->cancel();

    q->paramByName(QStringLiteral("id")).setValue(99);
    q->open();
    EXPECT_FALSE(RegistroAlterado(q.get())) << "empty";
}

TEST_F(Funcoes, RegistryReaders) {
    // The demo ships its endpoint switched off (no URL).
    EXPECT_FALSE(RecursoIntegracaoHabilitado(*db, "MorvelanWebhooks", "Produtos"));
    {
        // The URL is set in a transaction that is never committed, so it is undone at the end of
        // the block. Inside it, a shorter lower-case API name and an upper-case resource still
        // match, while another resource or API does not.
        db::Transaction t(*db);
        exec(QStringLiteral("UPDATE korva_mat.integracao_api SET url = 'http://127.0.0.1:8089/'"));
        EXPECT_TRUE(RecursoIntegracaoHabilitado(*db, "MorvelanWebhooks", "Produtos"));
        EXPECT_TRUE(RecursoIntegracaoHabilitado(*db, "morvelan", "GRUPOS"));
        EXPECT_FALSE(RecursoIntegracaoHabilitado(*db, "MorvelanWebhooks", "Clientes"));
        EXPECT_FALSE(RecursoIntegracaoHabilitado(*db, "OutraApi", "Produtos"));
    }

    // Layout 1 is active and layout 2 is not; an unknown layout or entity reads as 0, like an
    // inactive one. LayoutExportacaoAtivo answers as a double, EntidadeAtiva as an int.
    EXPECT_EQ(LayoutExportacaoAtivo(*db, 1), 1.0);
    EXPECT_EQ(LayoutExportacaoAtivo(*db, 2), 0.0);
    EXPECT_EQ(LayoutExportacaoAtivo(*db, 99), 0.0);
    EXPECT_EQ(EntidadeAtiva(*db, 1), 1);
    EXPECT_EQ(EntidadeAtiva(*db, 2), 0);
    EXPECT_EQ(EntidadeAtiva(*db, 99), 0);
}

TEST_F(Funcoes, CategoriaPedidoAtivaTellsWhyNot) {
    ui::EscopoRespondedor respondedor([](ui::Mensagem&) { return QMessageBox::Ok; });
    struct Caso {
        double categoria;
        bool ativa;
        const char* mensagem; // nullptr: none shown
        ui::Icone icone;
    };
    // Category 0 and an active category pass silently; a disabled one warns with the error icon
    // and an unknown one with the warning icon, both under the title "Atenção" and returning
    // false.
    const Caso casos[] = {
        {0, true, nullptr, ui::Icone::Nenhum},
        {1, true, nullptr, ui::Icone::Nenhum},
        {3, false, "Atenção! Esta categoria está desativada!", ui::Icone::Erro},
        {99, false, "Categoria não cadastrada!", ui::Icone::Aviso},
    };
    for (const Caso& caso : casos) {
        ui::limpaMensagensExibidas();
        EXPECT_EQ(CategoriaPedidoAtiva(*db, caso.categoria), caso.ativa) << caso.categoria;
        if (!caso.mensagem) {
            EXPECT_TRUE(ui::mensagensExibidas().isEmpty()) << caso.categoria;
            continue;
        }
        ASSERT_EQ(ui::mensagensExibidas().size(), 1) << caso.categoria;
        const ui::Mensagem& m = ui::mensagensExibidas()[0];
        EXPECT_EQ(m.texto, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(m.titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(m.icone, caso.icone);
    }
}

// ---- controls ----------------------------------------------------------------

QColor corDeFundo(const QWidget& w) {
    // Base is the colour an edit paints its text area with; the tests compare it with white for an
    // editable control and with the menu colour for a read-only one.
    return w.palette().color(QPalette::Base);
}
// The Window colour of the menu palette is the background HabilitaComponente is expected to give a
// read-only edit.
QColor corMenu() {
    return QApplication::palette("QMenu").color(QPalette::Window);
}

// Only the exact classes checked react: a QLineEdit subclass and a QSpinBox stay untouched, and a
// null pointer is accepted. Disabling a QLineEdit makes it read-only with ClickFocus and the menu
// background; enabling also turns isEnabled on and restores StrongFocus and white.
TEST(Componentes, HabilitaComponenteByExactClass) {
    QLineEdit edit;
    edit.setEnabled(false);
    HabilitaComponente(&edit, false);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_FALSE(edit.isEnabled()) << "enabled left as is";
    EXPECT_EQ(edit.focusPolicy(), Qt::ClickFocus) << "out of the tab order";
    EXPECT_EQ(corDeFundo(edit), corMenu());
    HabilitaComponente(&edit, true);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(corDeFundo(edit), QColor(Qt::white));

    QPlainTextEdit memo;
    HabilitaComponente(&memo, false);
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.focusPolicy(), Qt::StrongFocus) << "a read-only memo is still reached by tab";

    QDateEdit data;
    HabilitaComponente(&data, false);
    EXPECT_TRUE(data.isReadOnly());

    EditDerivado derivado;
    QSpinBox outro;
    const QColor antes = corDeFundo(derivado);
    HabilitaComponente(&derivado, false);
    HabilitaComponente(&outro, false);
    EXPECT_FALSE(derivado.isReadOnly());
    EXPECT_EQ(corDeFundo(derivado), antes);
    EXPECT_FALSE(outro.isReadOnly());
    HabilitaComponente(nullptr, true);
}

// The situation code decides: "051" enables the edit and keeps the field's 5, while "000", an
// empty code and "999" disable it and zero the field; a flag of 1 enables it even for "000". Each
// case edits then cancels, so the field starts again at 5.
TEST_F(Funcoes, HabilitaCampoDiferimento) {
    db::Query q(db.get());
    q.setSql(QStringLiteral("SELECT 5::numeric(1) AS diferido"));
    q.open();
    db::Field& campo = q.fieldByName(QStringLiteral("diferido"));

    struct Caso {
        QString situacao;
        int flag;
        bool habilitado;
    };
    for (const Caso& caso : {Caso{"051", -1, true}, Caso{"000", -1, false}, Caso{"", -1, false},
                             Caso{"999", -1, false}, Caso{"000", 1, true}}) {
        q.edit();
        campo.setValue(5);
        QLineEdit edit;
        HabilitaCampoDiferimento(*db, caso.situacao, &edit, &campo, caso.flag);
        EXPECT_EQ(edit.isEnabled(), caso.habilitado) << qPrintable(caso.situacao);
        EXPECT_EQ(campo.asInteger(), caso.habilitado ? 5 : 0) << qPrintable(caso.situacao);
        EXPECT_EQ(corDeFundo(edit), caso.habilitado ? QColor(Qt::white) : corMenu());
        q.cancel();
    }
}

// Each UTF-16 unit becomes four hex digits, low byte first: 'a' is 0x0061, giving "6100", and '€'
// is 0x20AC, giving "AC20"; the emoji travels as its two surrogate units, so the round trip holds.
// Lower-case digits decode too.
TEST(Hexa, RoundTripAndMalformedInput) {
    EXPECT_EQ(StringParaHexa(QStringLiteral("abc")), QStringLiteral("610062006300"));
    EXPECT_EQ(StringParaHexa(QString()), QString());
    EXPECT_EQ(HexaParaString(QStringLiteral("610062006300")), QStringLiteral("abc"));
    EXPECT_EQ(HexaParaString(QStringLiteral("610062006300").toLower()), QStringLiteral("abc"));

    const QString texto = QStringLiteral("Ação € 😀 牛");
    EXPECT_EQ(StringParaHexa(QStringLiteral("€")), QStringLiteral("AC20"));
    EXPECT_EQ(HexaParaString(StringParaHexa(texto)), texto);

    // Input whose length is not a multiple of four, or that holds anything but hex digits, even a
    // '+' sign, is returned unchanged.
    for (const QString& ruim :
         {QStringLiteral("610"), QStringLiteral("610062"), QStringLiteral("61006Z00"),
          QStringLiteral("+1006200"), QStringLiteral("texto antigo")})
        EXPECT_EQ(HexaParaString(ruim), ruim) << qPrintable(ruim);
}

} // namespace

#include "test_funcoes.moc"
