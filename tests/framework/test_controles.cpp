// The control variants the registry windows declare: radio groups storing
// mapped values, unbound selectors that refuse a change, check boxes and combos
// with other stored values, edit restrictions, numbers read with their mask,
// date periods and whole groups made read-only.
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/DBControls.h"
#include "framework/Mensagens.h"
#include "framework/RestricoesEdicao.h"
#include "framework/Seletores.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::db;
using namespace korva::ui;

namespace {

// Three passes of the event loop let queued events, and the events those queue in turn, arrive
// before the checks that follow.
void processa() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Each character is sent synchronously with its upper-case form as the key code and itself as the
// text, so lower case survives typing.
void digita(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &tecla);
    }
}

void substitui(QLineEdit* edit, const QString& texto) {
    edit->selectAll();
    digita(edit, texto);
}

// The table is created once per suite. Every test starts from row 1 alone, with known values, read
// through a query that can write back.
class ControlesVariantes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // IF NOT EXISTS lets reruns reuse the table, and the grant lets the session's own user
        // read and change it.
        test::adminExec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS public.cv_item (id numeric(10) primary key,"
            " tipo varchar(2), faixa numeric(1), marca varchar(1), sn char(1), um numeric(1),"
            " tamanho varchar(20), preco numeric(12,2), qtd numeric(12))"));
        test::adminExec(QStringLiteral("GRANT ALL ON public.cv_item TO PUBLIC"));
    }

    void SetUp() override {
        db = test::sessionDatabase();
        db->connection().exec(QStringLiteral("DELETE FROM public.cv_item"));
        db->connection().exec(QStringLiteral(
            "INSERT INTO public.cv_item VALUES (1, 'M', 0, '0', 'N', NULL, 'PEQUENO', 10, 1500)"));
        q = std::make_unique<Query>(db.get());
        q->setSql(QStringLiteral("select id, tipo, faixa, marca, sn, um, tamanho, preco, qtd from "
                                 "public.cv_item order by id"));
        // OLD_id binds the key as it was read, so the update finds the row whatever the other
        // columns become.
        upd.modifySql = {QStringLiteral(
            "update public.cv_item set tipo = :tipo, faixa = :faixa, marca = :marca, sn = :sn,"
            " um = :um, tamanho = :tamanho, preco = :preco, qtd = :qtd where id = :OLD_id")};
        q->updateObject = &upd;
        q->open();
        fonte = std::make_unique<DataSource>(q.get());
    }

    // Text still held by controls under pai reaches the fields before the post. commitUpdates is
    // reached only when commit returned without throwing.
    void grava() {
        gravaTextosPendentes(&pai);
        Transaction t(*db);
        q->post();
        q->applyUpdates();
        t.commit();
        q->commitUpdates();
    }

    // The committed value as text, as another session reads it ("" for null).
    QString noBanco(const QString& coluna) {
        auto outra = test::connect();
        Result r = outra->exec(
            QStringLiteral("select %1::text from public.cv_item where id = 1").arg(coluna));
        return r.isNull(0, 0) ? QString() : r.value(0, 0).toString();
    }

    // The row as inserted, read again.
    void reabre() {
        // Only the three columns the radio cases change are reset; reopening makes the query read
        // them again.
        db->connection().exec(QStringLiteral(
            "UPDATE public.cv_item SET tipo = 'M', faixa = 0, marca = '0' WHERE id = 1"));
        q->close();
        q->open();
    }

    template <class C> C* cria(const char* campo) {
        return criaControle<C>(&pai, campo, fonte.get(), QString::fromLatin1(campo));
    }

    QWidget pai;
    std::unique_ptr<Database> db;
    std::unique_ptr<Query> q;
    UpdateSql upd;
    std::unique_ptr<DataSource> fonte;
};

// ---- radio group with an item -> value map ----------------------------------

struct CasoRadio {
    const char* campo;
    ItensComValor itens;
    int mostradoAntes; // item shown for the row as inserted
    // Index of the item clicked. gravado is the column's text afterwards.
    int clicado;
    const char* gravado;
};

TEST_F(ControlesVariantes, RadioGroupWritesTheValueOfTheChosenItem) {
    // Cases: 'M' shows item 0, and clicking 2 stores "S". Items with no 'M' show none. The numeric
    // faixa matches integer values. The marca value '0' matches "Não" at index 1, and clicking 0
    // stores "1".
    const QList<CasoRadio> casos = {
        {"tipo",
         {{QStringLiteral("Material"), QStringLiteral("M")},
          {QStringLiteral("Produto"), QStringLiteral("P")},
          {QStringLiteral("Serviço"), QStringLiteral("S")}},
         0,
         2,
         "S"},
        {"tipo",
         {{QStringLiteral("UI"), QStringLiteral("UI")},
          {QStringLiteral("8"), QStringLiteral("8")},
          {QStringLiteral("12"), QStringLiteral("12")}},
         -1,
         1,
         "8"},
        {"faixa",
         {{QStringLiteral("Zero"), 0}, {QStringLiteral("Um"), 1}, {QStringLiteral("Dois"), 2}},
         0,
         2,
         "2"},
        {"marca",
         {{QStringLiteral("Sim"), QStringLiteral("1")},
          {QStringLiteral("Não"), QStringLiteral("0")}},
         1,
         0,
         "1"},
    };
    for (const CasoRadio& c : casos) {
        SCOPED_TRACE(c.campo);
        // Each case starts from the inserted row, since the case before committed its change.
        reabre();
        auto* grupo = cria<DBRadioGroup>(c.campo);
        grupo->setColunas(2);
        grupo->setItens(c.itens);
        EXPECT_EQ(grupo->itemIndex(), c.mostradoAntes);
        // A click on a bound group starts edit mode by itself.
        grupo->botao(c.clicado)->click();
        EXPECT_EQ(q->state(), DataSetState::Edit);
        grava();
        EXPECT_EQ(noBanco(QString::fromLatin1(c.campo)), QString::fromLatin1(c.gravado));
        EXPECT_EQ(grupo->itemIndex(), c.clicado);
        // Deleting the group leaves the next case's group as the only one bound to the field.
        delete grupo;
    }

    // Read-only: a click changes neither the choice nor the row.
    reabre();
    auto* grupo = cria<DBRadioGroup>("faixa");
    grupo->setItens({{QStringLiteral("Zero"), 0}, {QStringLiteral("Um"), 1}});
    grupo->setReadOnly(true);
    grupo->botao(1)->click();
    EXPECT_EQ(grupo->itemIndex(), 0);
    EXPECT_EQ(q->state(), DataSetState::Browse);
}

// ---- unbound selector -------------------------------------------------------

TEST(SeletorRadioTeste, RefusedChoiceRestoresThePreviousWithoutRunningAgain) {
    QWidget janela;
    auto* todas = new QRadioButton(QStringLiteral("Todas as Contas"), &janela);
    auto* unico = new QRadioButton(QStringLiteral("Empenho Único"), &janela);
    auto* diversos = new QRadioButton(QStringLiteral("Diversos"), &janela);
    SeletorRadio seletor({todas, unico, diversos}, &janela);
    seletor.seleciona(2);

    QList<std::pair<int, int>> chamadas; // each one would read the list again
    bool recusa = false;
    bool falha = false;
    // Returning true accepts the change; returning false or throwing refuses it.
    seletor.AoMudar = [&](int novo, int anterior) {
        chamadas.append({novo, anterior});
        if (falha) throw Error(QStringLiteral("recusado"));
        return !recusa;
    };

    // The program's choices run nothing.
    seletor.seleciona(0);
    seletor.seleciona(2);
    unico->setChecked(true);
    diversos->setChecked(true);
    // Delivering queued events shows that no late signal calls the handler either.
    processa();
    EXPECT_TRUE(chamadas.isEmpty());

    // A click on the checked button changes nothing.
    diversos->click();
    EXPECT_TRUE(chamadas.isEmpty());

    todas->click();
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0], std::make_pair(0, 2));
    EXPECT_EQ(seletor.selecionado(), 0);

    // The refused change runs the handler once with (1, 0). The selector puts button 0 back, and
    // that restore does not call the handler again.
    recusa = true;
    unico->click();
    ASSERT_EQ(chamadas.size(), 2) << "the restore must not run the handler again";
    EXPECT_EQ(chamadas[1], std::make_pair(1, 0));
    EXPECT_TRUE(todas->isChecked());
    EXPECT_FALSE(unico->isChecked());
    EXPECT_EQ(seletor.selecionado(), 0);

    // A failing handler refuses too (the failure goes to the error window).
    recusa = false;
    falha = true;
    // Every message box, the error window included, is answered with Ok, so nothing waits for a
    // user until the test ends.
    EscopoRespondedor respostas([](Mensagem&) { return QMessageBox::Ok; });
    // Todas stays checked and the selection stays 0, as after a false return.
    diversos->click();
    EXPECT_EQ(chamadas.size(), 3);
    EXPECT_TRUE(todas->isChecked());
    EXPECT_EQ(seletor.selecionado(), 0);

    // After a refusal the next real change still runs once.
    falha = false;
    processa();
    unico->click();
    EXPECT_EQ(chamadas.size(), 4);
    // The previous index is 0, the last accepted choice, not the refused 2.
    EXPECT_EQ(chamadas[3], std::make_pair(1, 0));
    EXPECT_EQ(seletor.selecionado(), 1);
}

// ---- check boxes ------------------------------------------------------------

TEST_F(ControlesVariantes, CheckBoxesStoreTheirOwnValues) {
    auto* sn = cria<DBCheckBox>("sn");
    // Checked stores "S" and unchecked "N"; the row's 'N' shows unchecked.
    sn->setValores(QStringLiteral("S"), QStringLiteral("N"));
    auto* um = cria<DBCheckBox>("um");
    // The row's null shows unchecked; checking stores 1.
    um->setValores(1, QVariant()); // 1 or empty
    EXPECT_FALSE(sn->isChecked());
    EXPECT_FALSE(um->isChecked());
    sn->click();
    um->click();
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("sn")), QStringLiteral("S"));
    EXPECT_EQ(noBanco(QStringLiteral("um")), QStringLiteral("1"));
    // Unchecking stores null, which noBanco returns as a null string.
    um->click();
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("um")), QString());
}

TEST(CaixaTodosTeste, TodosSpreadsItsClickAndAnUncheckedItemOnlyUnchecksIt) {
    QWidget janela;
    auto* todos = new QCheckBox(QStringLiteral("Todos"), &janela);
    QList<QCheckBox*> itens;
    for (int i = 0; i < 3; ++i)
        itens.append(new QCheckBox(&janela));
    CaixaTodos caixa(todos, itens, &janela);
    int mudancas = 0;
    caixa.AoMudar = [&] { ++mudancas; };
    const auto estados = [&] {
        QList<bool> e;
        for (QCheckBox* c : itens)
            e.append(c->isChecked());
        return e;
    };

    // define sets every box from the program without calling AoMudar.
    caixa.define(false, {true, false, true});
    EXPECT_EQ(mudancas, 0);
    todos->click();
    EXPECT_EQ(estados(), (QList<bool>{true, true, true}));
    itens[1]->click();
    EXPECT_FALSE(todos->isChecked());
    EXPECT_EQ(estados(), (QList<bool>{true, false, true})) << "the others keep their state";
    itens[1]->click();
    EXPECT_FALSE(todos->isChecked()) << "checking an item does not check Todos";
    todos->click();
    todos->click();
    EXPECT_EQ(estados(), (QList<bool>{false, false, false}));
    // One AoMudar per click in this test: five clicks, five calls.
    EXPECT_EQ(mudancas, 5);
}

// ---- combo boxes ------------------------------------------------------------

TEST_F(ControlesVariantes, ComboWithOthersShowsTheFreeTextEditForAnyOtherValue) {
    auto* combo = cria<DBComboBox>("tamanho");
    auto* edit = cria<DBEdit>("tamanho");
    restringe(edit, Restricao::Maiusculas);
    combo->setItens({{QStringLiteral("Pequeno"), QStringLiteral("PEQUENO")},
                     {QStringLiteral("Grande"), QStringLiteral("GRANDE")}});
    // Outros becomes the third item, index 2, and owns the edit. The row's 'PEQUENO' matches item
    // 0, so the edit starts hidden.
    combo->setOutros(QStringLiteral("Outros"), edit);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Pequeno"));
    EXPECT_TRUE(edit->isHidden());

    // Setting the index and emitting activated imitates a user's choice. Choosing Outros empties
    // the field and shows the edit.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("tamanho")).isNull()) << "Outros empties the field";
    EXPECT_FALSE(edit->isHidden());
    // The edit's upper-case rule turns "médio" into "MÉDIO", and grava writes the pending text.
    substitui(edit, QStringLiteral("médio"));
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("tamanho")), QStringLiteral("MÉDIO"));
    // The stored value matches no item, so Outros stays shown with its edit.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Outros"));
    EXPECT_FALSE(edit->isHidden());

    // Choosing a listed item stores its value and hides the edit again.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("tamanho")), QStringLiteral("GRANDE"));
    EXPECT_TRUE(edit->isHidden());
}

TEST_F(ControlesVariantes, FilterComboHasAnAllRowAndRunsOnlyForTheUser) {
    db->connection().exec(
        QStringLiteral("INSERT INTO public.cv_item (id, tipo) VALUES (2, 'P'), (3, 'S')"));
    Query lista(db.get());
    lista.setSql(
        QStringLiteral("select id, '(' || tipo || ')' as texto from public.cv_item order by id"));
    lista.open();
    ComboFiltro combo;
    int mudancas = 0;
    combo.OnChange = [&](QObject*) { ++mudancas; };
    // The list is a leading "<Todas>" entry plus one per row, so three rows give four items.
    combo.carrega(lista, QStringLiteral("id"), QStringLiteral("texto"));
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("<Todas>"));
    EXPECT_TRUE(combo.todasSelecionada());
    EXPECT_TRUE(combo.valorSelecionado().isNull());

    // seleciona finds the item by value: 2 is the row with id 2, shown as "(P)". Choosing from the
    // program does not run OnChange.
    combo.seleciona(2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("(P)"));
    EXPECT_EQ(mudancas, 0);
    // Read again: the choice stays while listed.
    combo.carrega(lista, QStringLiteral("id"), QStringLiteral("texto"));
    EXPECT_EQ(combo.valorSelecionado().toInt(), 2);
    // A value not in the list falls back to Todas.
    combo.seleciona(99);
    EXPECT_TRUE(combo.todasSelecionada());

    // Only the activated signal, standing for the user's choice, runs OnChange.
    combo.setCurrentIndex(3);
    emit combo.activated(3);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(combo.valorSelecionado().toInt(), 3);
}

// ---- edit restrictions ------------------------------------------------------

struct CasoTeclas {
    // Rules combine with |. tamanho limits how many characters stay, and the cases with 0 keep
    // every accepted one.
    RegrasEdicao regras;
    int tamanho;
    const char* digitado;
    const char* resultado;
};

TEST(RestricoesEdicaoTeste, KeyFiltersOnPlainEdits) {
    // Maiusculas raises letters and keeps the rest. SoDigitos drops dots and commas. DigitosEPonto
    // keeps only the dot. PontoViraVirgula turns a dot into a comma, and with SoDigitos that comma
    // passes although a typed one does not. A length of 4 stops at "ABCD".
    const QList<CasoTeclas> casos = {
        {Restricao::Maiusculas, 0, "abc-1", "ABC-1"},
        {Restricao::SoDigitos, 0, "a1b2.3,", "123"},
        {Restricao::DigitosEPonto, 0, "1a.2,3", "1.23"},
        {Restricao::PontoViraVirgula, 0, "1.5", "1,5"},
        {Restricao::SoDigitos | Restricao::PontoViraVirgula, 0, "12.5x", "12,5"},
        {Restricao::Maiusculas, 4, "abcdef", "ABCD"},
    };
    for (const CasoTeclas& c : casos) {
        SCOPED_TRACE(c.digitado);
        QLineEdit edit;
        restringe(&edit, c.regras, c.tamanho);
        digita(&edit, QString::fromUtf8(c.digitado));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.resultado));
    }

    // A filter switched off by the window's state lets everything through.
    QLineEdit padrao;
    // restringe returns the filter it installed. The ASSERT keeps a null from being used below.
    FiltroTeclas* filtro = restringe(&padrao, Restricao::SoDigitos);
    ASSERT_NE(filtro, nullptr);
    filtro->setAtivo(false);
    digita(&padrao, QStringLiteral("UI"));
    EXPECT_EQ(padrao.text(), QStringLiteral("UI"));
    // Editing keys always pass.
    filtro->setAtivo(true);
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(&padrao, &apaga);
    EXPECT_EQ(padrao.text(), QStringLiteral("U"));

    // Numbers on a plain edit.
    QLineEdit preco;
    // Currency format keeps the minus, makes the dot the decimal comma and refuses a third
    // decimal. "-12.345" ends as "-12,34" and reads back as -12.34.
    restringeNumero(&preco, FormatoNumero::moeda());
    digita(&preco, QStringLiteral("-12.345"));
    EXPECT_EQ(preco.text(), QStringLiteral("-12,34"));
    EXPECT_DOUBLE_EQ(valorNumerico(&preco), -12.34);
    QLineEdit inteiro;
    // Integer format refuses the dot, so "4.2" leaves "42".
    restringeNumero(&inteiro, FormatoNumero::inteiro());
    digita(&inteiro, QStringLiteral("4.2"));
    EXPECT_EQ(inteiro.text(), QStringLiteral("42"));
}

TEST_F(ControlesVariantes, BoundEditsKeepTheirDeclaredLengthAndReadTheirMask) {
    auto* tipo = cria<DBEdit>("tamanho");
    // The window limits the edit to 5 upper-case characters.
    restringe(tipo, Restricao::Maiusculas, 5);
    // After the query reopens and the field is read again, the limit must still be 5.
    q->close();
    q->open();
    EXPECT_EQ(tipo->maxLength(), 5) << "the column allows 20, the window 5";
    substitui(tipo, QStringLiteral("abcdefg"));
    EXPECT_EQ(tipo->text(), QStringLiteral("ABCDE"));

    // The text a mask showed reads back as its value; decimals round as shown.
    q->fieldByName(QStringLiteral("qtd")).displayFormat = QStringLiteral(",##0");
    auto* qtd = cria<DBCalcEdit>("qtd");
    auto* preco = cria<DBCalcEdit>("preco");
    restringeNumero(preco, FormatoNumero::moeda());
    EXPECT_EQ(qtd->text(), QStringLiteral("1.500"));
    EXPECT_EQ(preco->text(), QStringLiteral("10,00"));
    // With dot grouping, "2.500" means 2500.
    substitui(qtd, QStringLiteral("2.500"));
    substitui(preco, QStringLiteral("2.675"));
    EXPECT_EQ(preco->text(), QStringLiteral("2,675")) << "the dot typed is the decimal comma";
    grava();
    EXPECT_EQ(noBanco(QStringLiteral("qtd")), QStringLiteral("2500"));
    // The typed 2,675 is committed as 2.68.
    EXPECT_EQ(noBanco(QStringLiteral("preco")), QStringLiteral("2.68"));
}

// ---- dates ------------------------------------------------------------------

TEST(PeriodoDatasTeste, BothDatesInOrderOrAMessageAndSilentAbort) {
    // Every message is answered with Ok and recorded, so the cases below can read what was shown.
    EscopoRespondedor respostas([](Mensagem&) { return QMessageBox::Ok; });
    QWidget janela;
    auto* usa = new QCheckBox(&janela);
    auto* de = new DBDateEdit(&janela);
    auto* ate = new DBDateEdit(&janela);
    // The usa box switches both date edits. While it is unchecked they are disabled and confere
    // checks nothing.
    PeriodoDatas periodo(de, ate, usa);
    EXPECT_FALSE(de->isEnabled());
    EXPECT_NO_THROW(periodo.confere()) << "switched off: nothing to check";

    usa->setChecked(true);
    EXPECT_TRUE(de->isEnabled() && ate->isEnabled());
    struct Caso {
        QDate inicial, final_;
        const char* mensagem; // nullptr: accepted
    };
    const QDate d(2026, 12, 15);
    // Cases: a missing final date, an initial date after the final one, a thirty-day period and a
    // single day. The last two are accepted.
    for (const Caso& c :
         {Caso{d, QDate(), "Informe uma data inicial e final."},
          Caso{d, d.addDays(-1), "A data inicial não pode ser maior que a data final."},
          Caso{d.addDays(-30), d, nullptr}, Caso{d, d, nullptr}}) {
        // Recorded messages are cleared so each case counts only its own.
        limpaMensagensExibidas();
        periodo.define(c.inicial, c.final_);
        if (c.mensagem) {
            // A refused period shows exactly one message and then throws SilentAbort.
            EXPECT_THROW(periodo.confere(), SilentAbort);
            ASSERT_EQ(mensagensExibidas().size(), 1);
            EXPECT_EQ(mensagensExibidas()[0].texto, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_NO_THROW(periodo.confere());
            EXPECT_EQ(periodo.inicial(), c.inicial);
        }
    }
}

// ---- whole groups -----------------------------------------------------------

TEST_F(ControlesVariantes, GroupSwitchesEveryControlInsideWithTheColourRule) {
    auto* grupo = new QGroupBox(QStringLiteral("Fiscal"), &pai);
    auto* layout = new QVBoxLayout(grupo);
    auto* edit = criaControle<DBEdit>(grupo, "tamanho", fonte.get(), QStringLiteral("tamanho"));
    auto* livre = new QLineEdit(grupo);
    layout->addWidget(edit);
    layout->addWidget(livre);

    // Disabling the group makes every line edit inside read-only with a non-white base, bound or
    // not.
    habilitaGrupo(grupo, false);
    EXPECT_FALSE(grupo->isEnabled());
    for (QLineEdit* e : {static_cast<QLineEdit*>(edit), livre}) {
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_NE(e->palette().color(QPalette::Base), QColor(Qt::white));
    }
    habilitaGrupo(grupo, true);
    EXPECT_TRUE(grupo->isEnabled());
    for (QLineEdit* e : {static_cast<QLineEdit*>(edit), livre}) {
        EXPECT_TRUE(e->isEnabled());
        EXPECT_FALSE(e->isReadOnly());
        EXPECT_EQ(e->palette().color(QPalette::Base), QColor(Qt::white));
    }
}

} // namespace
