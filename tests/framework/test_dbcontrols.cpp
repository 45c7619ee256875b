// The data-bound controls over a real query: what they show, what typing and
// choosing write, auto edit, the exit rule and refused values.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::db;
using namespace korva::ui;

namespace {

// Three passes of the event loop deliver queued events, including focus changes, before the
// checks.
void processa() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Types text as key presses (ASCII keys carry their own code).
void digita(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &tecla);
    }
}

// A key with no text, for navigation and editing keys such as Backspace, Down and Home.
void tecla(QWidget* w, int codigo) {
    QKeyEvent e(QEvent::KeyPress, codigo, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Select all, then Backspace, leaves the edit empty, as a user clearing it would.
void apaga(QLineEdit* edit) {
    edit->selectAll();
    tecla(edit, Qt::Key_Backspace);
}

void substitui(QLineEdit* edit, const QString& texto) {
    edit->selectAll();
    digita(edit, texto);
}

// The focus change, and any exit rule it sets off, finishes before the caller checks anything.
void focaliza(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    processa();
}

// Answers every message box with Ok, so tests never wait for a user.
QMessageBox::StandardButton respondeOk(Mensagem&) {
    return QMessageBox::Ok;
}

class Controles : public ::testing::Test {
protected:
    // Item rows hold a unit code. The unit table is the list the lookup combo reads.
    static void SetUpTestSuite() {
        test::adminExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.ctl_item (id numeric(10) "
                                       "primary key, nome varchar(20),"
                                       " valor numeric(12,2), ativo numeric(1), tipo char(1), lote "
                                       "varchar(1), unidade varchar(3),"
                                       " criado date, obs text)"));
        test::adminExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.ctl_unidade (codigo "
                                       "varchar(3) primary key, descricao varchar(30))"));
        test::adminExec(
            QStringLiteral("GRANT ALL ON public.ctl_item, public.ctl_unidade TO PUBLIC"));
    }

    // Row 1 fills every column. Row 2 has a null date and null obs, which the display tests expect
    // as empty text.
    void SetUp() override {
        db = test::sessionDatabase();
        for (const char* sql :
             {"DELETE FROM public.ctl_item", "DELETE FROM public.ctl_unidade",
              "INSERT INTO public.ctl_unidade VALUES ('UN', 'Unidade'), ('KG', 'Quilograma'),"
              " ('CX', 'Caixa')"})
            db->connection().exec(QString::fromLatin1(sql));
        db->connection().exec(
            QStringLiteral("INSERT INTO public.ctl_item VALUES"
                           " (1, 'Parafuso', 1234.5, 1, 'M', 'S', 'UN', '2026-01-15', 'obs'),"
                           " (2, 'Porca', 0.25, 0, 'P', 'N', 'KG', NULL, NULL)"));
        q = std::make_unique<Query>(db.get());
        q->setSql(QStringLiteral("select id, nome, valor, ativo, tipo, lote, unidade, criado, obs "
                                 "from public.ctl_item order by id"));
        // The update statement is given in three pieces; OLD_id binds the key as it was read.
        upd.modifySql = {
            QStringLiteral(
                "update public.ctl_item set nome = :nome, valor = :valor, ativo = :ativo,"),
            QStringLiteral(" tipo = :tipo, lote = :lote, unidade = :unidade, criado = :criado,"),
            QStringLiteral(" obs = :obs where id = :OLD_id")};
        q->updateObject = &upd;
        // declareField before open gives valor a mask, so 1234.5 displays as "1.234,50".
        q->declareField(QStringLiteral("valor")).displayFormat = QStringLiteral("##,###,##0.00");
        q->open();
        fonte = std::make_unique<DataSource>(q.get());
    }

    // Unlike the other fixture, nothing writes pending control text first. The refused-value test
    // shows post itself stopping on such text.
    void grava() {
        Transaction t(*db);
        q->post();
        q->applyUpdates();
        t.commit();
        q->commitUpdates();
    }

    // The committed value, as another session reads it.
    QVariant noBanco(const QString& coluna, int id = 1) {
        auto outra = test::connect();
        Result r = outra->exec(
            QStringLiteral("select %1 from public.ctl_item where id = %2").arg(coluna).arg(id));
        return r.isNull(0, 0) ? QVariant() : r.value(0, 0);
    }

    template <class C> C* cria(QWidget* pai, const char* campo) {
        return criaControle<C>(pai, campo, fonte.get(), QString::fromLatin1(campo));
    }

    std::unique_ptr<Database> db;
    std::unique_ptr<Query> q;
    UpdateSql upd;
    std::unique_ptr<DataSource> fonte;
};

// A window shown offscreen, where the focus really moves. A plain edit comes
// first and takes the focus when the window is shown.
struct Janela {
    // Members are built in declaration order: the layout needs the dialog, and inicio needs the
    // layout through poe.
    QDialog dialogo;
    QVBoxLayout* layout = new QVBoxLayout(&dialogo);
    QLineEdit* inicio = poe(new QLineEdit(&dialogo));

    // Adds the widget to the layout and returns it, so creating and placing fit in one expression.
    template <class W> W* poe(W* w) {
        layout->addWidget(w);
        return w;
    }
    // The window is activated and its events processed before any focus check.
    void mostra() {
        dialogo.show();
        dialogo.activateWindow();
        processa();
    }
};

TEST_F(Controles, ShowTheCurrentRowAndNothingWhenTheQueryCloses) {
    QWidget pai;
    auto* nome = cria<DBEdit>(&pai, "nome");
    auto* texto = cria<DBText>(&pai, "nome");
    auto* valor = cria<DBCalcEdit>(&pai, "valor");
    auto* criado = cria<DBDateEdit>(&pai, "criado");
    auto* obs = cria<DBMemo>(&pai, "obs");
    auto* ativo = cria<DBCheckBox>(&pai, "ativo");
    auto* tipo = cria<DBRadioGroup>(&pai, "tipo");
    tipo->setItens({{QStringLiteral("Material"), QStringLiteral("M")},
                    {QStringLiteral("Produto"), QStringLiteral("P")}});
    auto* lote = cria<DBComboBox>(&pai, "lote");
    lote->setItens({{QStringLiteral("Sim"), QStringLiteral("S")},
                    {QStringLiteral("Não"), QStringLiteral("N")}});
    // The list source gets its query after construction; the lookup test below passes it to the
    // constructor instead.
    DataSource fonteUnidades;
    Query unidades(db.get());
    unidades.setSql(
        QStringLiteral("select codigo, descricao from public.ctl_unidade order by descricao"));
    unidades.open();
    fonteUnidades.setDataSet(&unidades);
    auto* unidade = cria<DBLookupComboBox>(&pai, "unidade");
    unidade->setListSource(&fonteUnidades);
    unidade->setKeyField(QStringLiteral("codigo"));
    unidade->setListField(QStringLiteral("descricao"));

    // Row 1: the mask shows the comma decimal, numeric 1 checks the box, 'M' picks item 0, 'S'
    // shows Sim, code UN shows its description, and varchar(20) sets the edit's length.
    EXPECT_EQ(nome->text(), QStringLiteral("Parafuso"));
    EXPECT_EQ(texto->text(), QStringLiteral("Parafuso"));
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(criado->text(), QStringLiteral("15/01/2026"));
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("obs"));
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_EQ(tipo->itemIndex(), 0);
    EXPECT_EQ(lote->currentText(), QStringLiteral("Sim"));
    EXPECT_EQ(unidade->currentText(), QStringLiteral("Unidade"));
    EXPECT_EQ(nome->maxLength(), 20);

    // Moving to row 2 updates every control; the null date and memo show empty text.
    q->next();
    EXPECT_EQ(nome->text(), QStringLiteral("Porca"));
    EXPECT_EQ(texto->text(), QStringLiteral("Porca"));
    EXPECT_EQ(valor->text(), QStringLiteral("0,25"));
    EXPECT_EQ(criado->text(), QString());
    EXPECT_EQ(obs->toPlainText(), QString());
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_EQ(tipo->itemIndex(), 1);
    EXPECT_EQ(lote->currentText(), QStringLiteral("Não"));
    EXPECT_EQ(unidade->currentText(), QStringLiteral("Quilograma"));

    // A value no item stands for shows no item.
    q->edit();
    q->fieldByName(QStringLiteral("tipo")).setValue(QStringLiteral("S"));
    EXPECT_EQ(tipo->itemIndex(), -1);
    // Cancel brings back the stored 'P' at index 1.
    q->cancel();
    EXPECT_EQ(tipo->itemIndex(), 1);

    // A closed query leaves every control empty and every list with no current item.
    q->close();
    EXPECT_EQ(nome->text(), QString());
    EXPECT_EQ(texto->text(), QString());
    EXPECT_EQ(valor->text(), QString());
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_EQ(tipo->itemIndex(), -1);
    EXPECT_EQ(lote->currentIndex(), -1);
    EXPECT_EQ(unidade->currentIndex(), -1);
}

TEST_F(Controles, TypingPutsTheRowInEditAndThePostWritesIt) {
    QWidget pai;
    auto* nome = cria<DBEdit>(&pai, "nome");
    auto* obs = cria<DBMemo>(&pai, "obs");
    nome->setMaiusculas(true);
    int f3 = 0;
    // OnKeyDown receives F3 and accepts it; the text is unchanged afterwards.
    nome->OnKeyDown = [&](QKeyEvent* e) {
        if (e->key() != Qt::Key_F3) return;
        ++f3;
        e->accept();
    };

    // Typing starts edit mode by itself, but the field keeps its old value until the post.
    substitui(nome, QStringLiteral("arruela"));
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(nome->text(), QStringLiteral("ARRUELA"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Parafuso"))
        << "pending until the post";
    tecla(nome, Qt::Key_F3);
    EXPECT_EQ(f3, 1);
    EXPECT_EQ(nome->text(), QStringLiteral("ARRUELA"));
    // Select all, so the memo's text is replaced rather than added to.
    obs->selectAll();
    digita(obs, QStringLiteral("nova"));

    // The post writes both pending texts, and the commit stores them.
    grava();
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("ARRUELA"));
    EXPECT_EQ(noBanco(QStringLiteral("nome")).toString(), QStringLiteral("ARRUELA"));
    EXPECT_EQ(noBanco(QStringLiteral("obs")).toString(), QStringLiteral("nova"));

    // Without auto edit typing cannot reach a row in browse state.
    fonte->autoEdit = false;
    // Both the edit and the memo are tried, and neither shows the typed text afterwards.
    substitui(nome, QStringLiteral("x"));
    digita(obs, QStringLiteral("y"));
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(nome->text(), QStringLiteral("ARRUELA"));
    EXPECT_EQ(obs->toPlainText(), QStringLiteral("nova"));

    // Nor can it reach a closed query.
    fonte->autoEdit = true;
    q->close();
    // The edit was emptied by the close, and the typed "z" never appears.
    substitui(nome, QStringLiteral("z"));
    EXPECT_EQ(nome->text(), QString());
}

TEST_F(Controles, TheExitRuleRunsOnceAfterTheTextReachedTheField) {
    EscopoRespondedor respostas(respondeOk);
    Janela j;
    auto* nome = j.poe(cria<DBEdit>(&j.dialogo, "nome"));
    auto* lote = j.poe(cria<DBEdit>(&j.dialogo, "lote"));
    QStringList vistos;
    int saidasLote = 0;
    // The rule checks it was called for nome, and records the field's value at that moment.
    nome->OnExit = [&](QObject* s) {
        EXPECT_EQ(s, nome);
        vistos << q->fieldByName(QStringLiteral("nome")).asString();
    };
    lote->OnExit = [&](QObject*) { ++saidasLote; };
    j.mostra();
    focaliza(nome);
    // ASSERT, because everything below depends on nome holding the focus.
    ASSERT_TRUE(nome->hasFocus());

    substitui(nome, QStringLiteral("Arruela"));
    // Leaving runs the rule exactly once, and the rule already sees the typed text in the field.
    focaliza(lote);
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Arruela")});
    EXPECT_TRUE(lote->hasFocus());

    // A refusing rule keeps the focus, and the control that had it for a
    // moment does not run its own exit.
    nome->OnExit = [&](QObject*) {
        mostraMensagem(QStringLiteral("Nome inválido"), QStringLiteral("Aviso"), Icone::Aviso);
        throw SilentAbort();
    };
    focaliza(nome);
    // Counting starts only now, so any exit of lote during the refused move would show.
    saidasLote = 0;
    substitui(nome, QStringLiteral("Outro"));
    focaliza(lote);
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(saidasLote, 0);
    ASSERT_EQ(mensagensExibidas().size(), 1);
    // The text reached the field before the rule refused; only the focus move was undone.
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Outro"));

    // Detached (the record window runs it itself), leaving still writes.
    nome->OnExit = nullptr;
    // clearFocus is the program, not a user, taking the focus away; the text still reaches the
    // field.
    substitui(nome, QStringLiteral("Porca"));
    nome->clearFocus();
    processa();
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Porca"));
}

TEST_F(Controles, AValueTheFieldRefusesIsReportedAndKeepsTheFocus) {
    EscopoRespondedor respostas(respondeOk);
    Janela j;
    auto* valor = j.poe(cria<DBEdit>(&j.dialogo, "valor"));
    auto* nome = j.poe(cria<DBEdit>(&j.dialogo, "nome"));
    int saidas = 0;
    valor->OnExit = [&](QObject*) { ++saidas; };
    j.mostra();
    focaliza(valor);

    // "abc" is no number: the focus stays, no exit rule runs, the text remains, the field keeps
    // 1234.5, and one error message quotes the text.
    substitui(valor, QStringLiteral("abc"));
    focaliza(nome);
    EXPECT_TRUE(valor->hasFocus());
    EXPECT_EQ(saidas, 0);
    EXPECT_EQ(valor->text(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("valor")).asFloat(), 1234.5);
    ASSERT_EQ(mensagensExibidas().size(), 1);
    EXPECT_EQ(mensagensExibidas()[0].icone, Icone::Erro);
    EXPECT_TRUE(mensagensExibidas()[0].texto.contains(QStringLiteral("abc")));
    // Taken away by the program, the text stays pending for whoever writes it
    // next, which reports the refusal.
    valor->clearFocus();
    processa();
    // The program's focus change adds no second message.
    EXPECT_EQ(mensagensExibidas().size(), 1);
    // Writing explicitly, for one control or for every control under the dialog, throws the
    // refusal.
    EXPECT_THROW(valor->gravaTexto(), Error);
    EXPECT_THROW(gravaTextosPendentes(&j.dialogo), Error);
    // A post that reaches the query directly is stopped too: nothing is lost.
    EXPECT_THROW(q->post(), SilentAbort);
    // The stop is a SilentAbort: the row remains in edit and the text is untouched.
    EXPECT_EQ(q->state(), db::DataSetState::Edit);
    EXPECT_EQ(valor->text(), QStringLiteral("abc"));
}

TEST_F(Controles, EditTextWhileFocusedDisplayTextOtherwise) {
    Janela j;
    auto* valor = j.poe(cria<DBEdit>(&j.dialogo, "valor"));
    auto* calc = j.poe(cria<DBCalcEdit>(&j.dialogo, "valor"));
    calc->setCasasDecimais(2);
    j.mostra();
    // Unfocused, the edit shows the field's mask. Focused, it shows the raw value with a comma
    // decimal and no grouping: 1234,5.
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    focaliza(valor);
    EXPECT_EQ(valor->text(), QStringLiteral("1234,5"));
    focaliza(calc);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    // setCasasDecimais(2) makes the focused calc show two decimals, 1234,50.
    EXPECT_EQ(calc->text(), QStringLiteral("1234,50"));

    // After leaving, the value is in the field and the calc shows the mask again: 9876.5 as
    // "9.876,50".
    substitui(calc, QStringLiteral("9876,5"));
    focaliza(valor);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("valor")).asFloat(), 9876.5);
    EXPECT_EQ(calc->text(), QStringLiteral("9.876,50"));
}

TEST_F(Controles, CalcEditReadsBothNotations) {
    QWidget pai;
    auto* calc = cria<DBCalcEdit>(&pai, "valor");
    // Both notations read the same, empty text stores null, and "12a" stores 12.
    const struct {
        const char* digitado;
        QVariant esperado;
    } casos[] = {
        {"1.234,56", 1234.56}, {"1234.56", 1234.56}, {"-3,5", -3.5},
        {"", QVariant()},      {"12a", 12.0},
    };
    for (const auto& c : casos) {
        // The edit is emptied first, and gravaTexto writes without any focus change.
        apaga(calc);
        digita(calc, QString::fromLatin1(c.digitado));
        calc->gravaTexto();
        const QVariant v = q->fieldByName(QStringLiteral("valor")).value();
        if (c.esperado.isNull())
            EXPECT_TRUE(v.isNull()) << c.digitado;
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble()) << c.digitado;
    }

    // Integer-only refuses the comma, so "1,5" leaves "15".
    calc->setSomenteInteiros(true);
    substitui(calc, QStringLiteral("1,5"));
    EXPECT_EQ(calc->text(), QStringLiteral("15")) << "no decimals can be typed";
}

TEST_F(Controles, DateEditTakesTypedDatesAndEmptyAsNull) {
    // Accepted forms: day/month/year with slashes, a one-digit day and month with a two-digit
    // year, and eight digits with no separators. An impossible day, a missing day or empty text
    // gives a null date.
    const struct {
        const char* texto;
        QDate data;
    } datas[] = {
        {"31/12/2026", QDate(2026, 12, 31)},
        {"1/2/26", QDate(2026, 2, 1)},
        {"31122026", QDate(2026, 12, 31)},
        {"31/02/2026", QDate()},
        {"12/2026", QDate()},
        {"", QDate()},
    };
    for (const auto& d : datas)
        EXPECT_EQ(DBDateEdit::leData(QString::fromLatin1(d.texto)), d.data) << d.texto;

    QWidget pai;
    auto* criado = cria<DBDateEdit>(&pai, "criado");
    // A valid typed date is committed by grava.
    substitui(criado, QStringLiteral("31/12/2026"));
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("criado")).toDate(), QDate(2026, 12, 31));

    // An impossible date makes gravaTexto throw; emptying the edit then stores null.
    substitui(criado, QStringLiteral("31/02/2026"));
    EXPECT_THROW(criado->gravaTexto(), Error);
    apaga(criado);
    grava();
    EXPECT_TRUE(noBanco(QStringLiteral("criado")).isNull());

    // A day picked in the calendar is written at once.
    criado->findChild<QAction*>(QStringLiteral("Calendario"))->trigger();
    auto* calendario = criado->findChild<QCalendarWidget*>();
    ASSERT_NE(calendario, nullptr);
    Q_EMIT calendario->clicked(QDate(2027, 3, 4));
    EXPECT_EQ(q->fieldByName(QStringLiteral("criado")).asDate(), QDate(2027, 3, 4));
    EXPECT_EQ(criado->text(), QStringLiteral("04/03/2027"));
}

TEST_F(Controles, CheckBoxStoresOneAndZeroOrTheValuesNamed) {
    QWidget pai;
    // With no values named, the box stores 1 and 0.
    auto* ativo = cria<DBCheckBox>(&pai, "ativo");
    auto* lote = cria<DBCheckBox>(&pai, "lote");
    lote->setValores(QStringLiteral("S"), QStringLiteral("N"));
    auto* nome = cria<DBCheckBox>(&pai, "nome");
    // Checked stores "1" and unchecked null. "Parafuso" is not "1", so the box starts unchecked.
    nome->setValores(QStringLiteral("1"), QVariant());
    int cliques = 0;
    ativo->OnClick = [&](QObject*) { ++cliques; };
    ASSERT_TRUE(ativo->isChecked());
    ASSERT_TRUE(lote->isChecked());
    ASSERT_FALSE(nome->isChecked());

    // The click starts edit mode, stores 0 and runs OnClick once.
    ativo->click();
    EXPECT_EQ(q->state(), DataSetState::Edit);
    EXPECT_EQ(q->fieldByName(QStringLiteral("ativo")).asInteger(), 0);
    EXPECT_EQ(cliques, 1);
    lote->click();
    EXPECT_EQ(q->fieldByName(QStringLiteral("lote")).asString(), QStringLiteral("N"));
    // Checking then unchecking ends with null.
    nome->click();
    nome->click();
    EXPECT_TRUE(q->fieldByName(QStringLiteral("nome")).isNull());

    // A read-only box ignores the click: it stays unchecked and the field stays 0.
    ativo->setReadOnly(true);
    ativo->click();
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_EQ(q->fieldByName(QStringLiteral("ativo")).asInteger(), 0);

    grava();
    EXPECT_EQ(noBanco(QStringLiteral("ativo")).toInt(), 0);
    EXPECT_EQ(noBanco(QStringLiteral("lote")).toString(), QStringLiteral("N"));
}

TEST_F(Controles, RadioGroupAndComboBoxStoreTheValueOfTheItem) {
    QWidget pai;
    auto* tipo = cria<DBRadioGroup>(&pai, "tipo");
    tipo->setTitle(QStringLiteral("Tipo"));
    tipo->setColunas(2);
    tipo->setItens({{QStringLiteral("Material"), QStringLiteral("M")},
                    {QStringLiteral("Produto"), QStringLiteral("P")},
                    {QStringLiteral("Serviço"), QStringLiteral("S")}});
    auto* lote = cria<DBComboBox>(&pai, "lote");
    // The empty item comes first, so 'S' is Sim at index 1.
    lote->setItemVazio(true);
    lote->setItens({{QStringLiteral("Sim"), QStringLiteral("S")},
                    {QStringLiteral("Não"), QStringLiteral("N")}});
    auto* unidade = cria<DBComboBox>(&pai, "unidade");
    // Each text is also the stored value, so 'UN' shows as UN.
    unidade->setItensTexto({QStringLiteral("UN"), QStringLiteral("KG")});
    ASSERT_EQ(tipo->itemIndex(), 0);
    ASSERT_EQ(lote->currentIndex(), 1);
    ASSERT_EQ(unidade->currentText(), QStringLiteral("UN"));

    // A radio click writes the item's value at once, before any post.
    tipo->botao(2)->click();
    EXPECT_EQ(q->fieldByName(QStringLiteral("tipo")).asString(), QStringLiteral("S"));
    // Down moves each combo to its next item and writes that item's value.
    tecla(lote, Qt::Key_Down);
    EXPECT_EQ(q->fieldByName(QStringLiteral("lote")).asString(), QStringLiteral("N"));
    tecla(unidade, Qt::Key_Down);
    EXPECT_EQ(q->fieldByName(QStringLiteral("unidade")).asString(), QStringLiteral("KG"));
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("tipo")).toString(), QStringLiteral("S"));
    EXPECT_EQ(noBanco(QStringLiteral("lote")).toString(), QStringLiteral("N"));
    EXPECT_EQ(noBanco(QStringLiteral("unidade")).toString(), QStringLiteral("KG"));

    // Home selects the empty item, which stores null.
    tecla(lote, Qt::Key_Home);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("lote")).isNull()) << "the empty item stores NULL";

    // Read-only: the click leaves item 2 shown and the field at 'S'.
    tipo->setReadOnly(true);
    tipo->botao(0)->click();
    EXPECT_EQ(tipo->itemIndex(), 2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("tipo")).asString(), QStringLiteral("S"));
}

TEST_F(Controles, LookupComboStoresTheKeyOfTheChosenRow) {
    Query unidades(db.get());
    unidades.setSql(
        QStringLiteral("select codigo, descricao from public.ctl_unidade order by descricao"));
    // The list query is not open yet.
    DataSource fonteUnidades(&unidades);
    QWidget pai;
    auto* unidade = cria<DBLookupComboBox>(&pai, "unidade");
    unidade->setListSource(&fonteUnidades);
    unidade->setKeyField(QStringLiteral("codigo"));
    unidade->setListField(QStringLiteral("descricao"));
    QStringList escolhas;
    // OnCloseUp reads the list query's current row, showing that a choice moves it.
    unidade->OnCloseUp = [&](QObject*) {
        escolhas << unidades.fieldByName(QStringLiteral("codigo")).asString();
    };
    // An unopened list has no items.
    EXPECT_EQ(unidade->count(), 0);

    unidades.open(); // the list follows its query
    // Opening fills the combo with three units ordered by description, and the row's UN shows as
    // "Unidade".
    ASSERT_EQ(unidade->count(), 3);
    EXPECT_EQ(unidade->currentText(), QStringLiteral("Unidade"));

    // Home picks the first description, Caixa, stores its code CX and runs OnCloseUp once.
    tecla(unidade, Qt::Key_Home);
    EXPECT_EQ(unidade->currentText(), QStringLiteral("Caixa"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("unidade")).asString(), QStringLiteral("CX"));
    EXPECT_EQ(escolhas, QStringList{QStringLiteral("CX")})
        << "the chosen row is the list's current one";
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("unidade")).toString(), QStringLiteral("CX"));
}

TEST_F(Controles, EveryEditHasAReadOnlyPropertyAndTheColourRule) {
    QWidget pai;
    // Built with no field bound, to check what each class offers on its own.
    const QList<QWidget*> controles = {
        new DBEdit(&pai),           new DBCalcEdit(&pai), new DBDateEdit(&pai),
        new DBMemo(&pai),           new DBRichMemo(&pai), new DBComboBox(&pai),
        new DBLookupComboBox(&pai), new DBCheckBox(&pai), new DBRadioGroup(&pai),
    };
    for (QWidget* w : controles) {
        const char* classe = w->metaObject()->className();
        // className reports the most derived class that declares Q_OBJECT, so each control must
        // declare its own; the prefix shows the namespace.
        EXPECT_TRUE(QByteArray(classe).startsWith("korva::ui::DB")) << classe;
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::white)) << classe;
        // setProperty returns true only for a declared Qt property; setting an undeclared name
        // returns false.
        ASSERT_TRUE(w->setProperty("readOnly", true)) << classe;
        EXPECT_TRUE(w->property("readOnly").toBool()) << classe;
        EXPECT_NE(w->palette().color(QPalette::Base), QColor(Qt::white)) << classe;
        // readOnly is cleared before disabling, so the non-white base checked next comes from the
        // disabled state alone.
        w->setProperty("readOnly", false);
        w->setEnabled(false);
        EXPECT_NE(w->palette().color(QPalette::Base), QColor(Qt::white)) << classe;
    }
    // The rich memo reports its own class name.
    EXPECT_STREQ(controles[4]->metaObject()->className(), "korva::ui::DBRichMemo");

    // A read-only edit writes nothing.
    auto* nome = cria<DBEdit>(&pai, "nome");
    nome->setReadOnly(true);
    // Typing leaves the row in browse and the shown text unchanged.
    substitui(nome, QStringLiteral("x"));
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(nome->text(), QStringLiteral("Parafuso"));
}

} // namespace
