/*
 * Modal error window that turns a failure into a message for the user and keeps the raw text as
 * technical information. Translate picks the message in this order: an accounting-posting failure
 * is recorded as inconsistencies and listed instead of shown; a lock conflict gets a fixed text; a
 * not-null or foreign-key violation is named through the failing dataset's field labels or a table
 * of record names; anything else goes to a server function, with the raw text as the fallback.
 * Every server call first ends a transaction left aborted.
 */
#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "db/Consulta.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "framework/Editor.h"
#include "framework/Guard.h"
#include "framework/Mensagens.h"
#include "framework/OrdemTabulacao.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

namespace korva::module {

// Every widget and action is created with this dialog as parent, so Qt frees them with it.
// database_ is held by reference, so the Database must outlive the window.
TF_Erro::TF_Erro(db::Database& database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Image2(new QLabel(this)),
      Memo1(new QPlainTextEdit(this)), SpeedButton1(new QPushButton(QStringLiteral("&OK"), this)),
      PopupMenu1(new QMenu(this)),
      Copiarinformaestcnicas1(new QAction(QStringLiteral("Copiar informações técnicas"), this)),
      Fechar1(new QAction(QStringLiteral("Fechar"), this)), database_(database) {
    montaJanela();
    ui::tabulacaoPeloLayout(this);
}

void TF_Erro::montaJanela() {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setModal(true);
    resize(460, 200);
    // Window and Base are both white, so the frameless read-only memo blends into the dialog's
    // background.
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    branco.setColor(QPalette::Base, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignTop);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTabChangesFocus(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // A custom policy replaces the memo's standard context menu with PopupMenu1, which is opened
    // by the connection below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setDefault(true);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Image2);
    corpo->addWidget(Memo1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(SpeedButton1);
    auto* janela = new QVBoxLayout(this);
    janela->addLayout(corpo, 1);
    janela->addLayout(botoes);

    // The button and the Fechar menu action both end in accept(), and each handler runs inside
    // ui::guard.
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { ui::guard([this] { SpeedButton1Click(); }); });
    connect(Fechar1, &QAction::triggered, this,
            [this] { ui::guard([this] { SpeedButton1Click(); }); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { ui::guard([this] { Copiarinformaestcnicas1Click(); }); });
    // popup() needs screen coordinates, so the click point is mapped from Memo1's own coordinates.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

void TF_Erro::SpeedButton1Click() {
    accept();
}

QString TF_Erro::informacoesTecnicas() const {
    // The copied text has five lines joined by newlines: the first header, the text shown, a blank
    // line, the second header and the raw server text.
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                       QString(), QStringLiteral("****** Mensagem Técnica ******"),
                       sMensagemTecnica}
        .join(u'\n');
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    // The clipboard is written only when Qt returns one.
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(informacoesTecnicas());
}

void TF_Erro::Translate(const std::exception& erro) {
    try {
        const QString bruto = textoBrutoDoErro(erro);
        // An error whose raw text contains CTB_ONLINE shows no error window when its
        // inconsistencies were recorded. If recording fails, it falls through and is shown like
        // any other error.
        if (bruto.contains(QLatin1String("CTB_ONLINE")) && registraInconsistenciaContabil(bruto))
            return;
        // A lock held elsewhere needs no server to explain it.
        if (dynamic_cast<const db::LockNotAvailable*>(&erro)) {
            mostraErro(bruto, db::LockNotAvailable::userMessage());
        } else {
            // An empty field message means the error was not a recognised not-null or foreign-key
            // case, so the server function translates the raw text instead.
            const QString doCampo = mensagemDoCampo(erro);
            mostraErro(bruto, doCampo.isEmpty() ? mensagemDoUsuario(bruto) : doCampo);
        }
    } catch (const std::exception& e) {
        // Translate never lets an exception out. If showing the error fails, both the original
        // error and the display failure go to stderr.
        std::fprintf(stderr, "Falha ao exibir o erro: %s\n(%s)\n", erro.what(), e.what());
    } catch (...) {
        std::fprintf(stderr, "Falha ao exibir o erro: %s\n", erro.what());
    }
}

// Lists what was recorded (only when there is something); the clearing that
// follows runs whatever happens here.
void TF_Erro::mostraInconsistencias() {
    try {
        // The unique_ptr frees the listing window on every exit from this block, including when
        // reabre() or the modal run throws.
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> janela(
            ui::cria<TF_ProcessarContabilizacaoInconsistencia>(database_));
        if (janela->reabre()) {
            ui::Mensagem descricao;
            descricao.titulo = janela->windowTitle();
            ui::executaModal(*janela, descricao);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Falha ao listar as inconsistências contábeis: %s\n", e.what());
    }
}

void TF_Erro::mostraErro(const QString& textoBruto, const QString& mensagem) {
    // The raw text is stored before the window opens, so the copy action used while it is modal
    // already copies this error.
    sMensagemTecnica = textoBruto;
    Memo1->setPlainText(mensagem);
    // Focus goes to the default OK button so that Enter closes the message.
    SpeedButton1->setFocus();
    ui::Mensagem descricao;
    descricao.titulo = windowTitle();
    descricao.texto = Memo1->toPlainText();
    descricao.icone = ui::Icone::Erro;
    descricao.botoes = QMessageBox::Ok;
    ui::executaModal(*this, descricao);
}

namespace {

// A statement that failed outside a savepoint leaves the session unable to run
// anything until the transaction ends; the error handler must still work.
void encerraTransacaoAbortada(db::Database& database) {
    pg_conn* h = database.connection().handle();
    // Nothing happens when there is no handle or the session is not inside a failed transaction
    // block.
    if (h && PQtransactionStatus(h) == PQTRANS_INERROR) database.rollback();
}

// Runs a one-row statement whose only parameter (if any) is the error text.
QVariant executaFuncao(db::Database& database, const QString& sql, const QString& erro = {}) {
    db::Query q(&database);
    q.pageSize = 0;
    q.setSql(sql);
    // Only the first parameter receives the error text; a statement without parameters runs as it
    // is.
    if (q.params().size() > 0) q.params().at(0).setValue(erro);
    q.open();
    // No row gives a null QVariant, whose string is empty, so the callers fall back to the raw
    // text.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

} // namespace

QString TF_Erro::mensagemDoUsuario(const QString& textoBruto) {
    // Without a connection the raw text is returned and the server is not called.
    if (!database_.connected()) return textoBruto;
    try {
        encerraTransacaoAbortada(database_);
        const QString mensagem =
            executaFuncao(database_,
                          QStringLiteral("SELECT korva.pkg_erro_mensagem_erro(:1) mensagem"),
                          textoBruto)
                .toString();
        return mensagem.isEmpty() ? textoBruto : mensagem;
    } catch (const std::exception&) {
        // The message cannot be read (lost session, foreign database): the raw
        // text is still better than nothing.
        return textoBruto;
    }
}

namespace {

// The record a foreign key names, by the table it refers to, for a code
// typed where the window has no control of its own for it.
struct NomeRegistro {
    const char* tabela;
    const char* nome;
    bool feminino;
};
// Entries are lowercase schema.table names, compared case-insensitively with the referenced table
// from the catalog. feminino picks the ending: the entry for korva_mat.familia gives "Família não
// cadastrada. Verifique o código informado."
const NomeRegistro NomesRegistro[] = {
    {"korva_fin.cidade", "Cidade", true},
    {"korva_fin.cliente", "Cliente", false},
    {"korva_fin.indice", "Índice", false},
    {"korva_fin.representante", "Representante", false},
    {"korva_fis.classificacao_cofins", "Classificação COFINS", true},
    {"korva_fis.classificacao_fiscal", "Classificação Fiscal", true},
    {"korva_fis.classificacao_item_nfe", "Classificação do Item", true},
    {"korva_fis.classificacao_pis_cofins", "Classificação PIS/COFINS", true},
    {"korva_fis.conta_contabil", "Conta Contábil", true},
    {"korva_fis.empresa", "Empresa", true},
    {"korva_fis.genero_item", "Gênero do Item", false},
    {"korva_fis.situacao_tributaria", "Situação Tributária", true},
    {"korva_fis.tipo_item_efd", "Tipo EFD", false},
    {"korva_ger.empenho", "Empenho", false},
    {"korva_ger.objeto_custo", "Objeto de Custo", false},
    {"korva_mat.almoxarifado", "Almoxarifado", false},
    {"korva_mat.camara", "Câmara", true},
    {"korva_mat.categoria_nota_entrada", "Categoria de Entrada", true},
    {"korva_mat.codigo_atividade", "Código de Atividade", false},
    {"korva_mat.endereco_almoxarifado", "Endereçamento", false},
    {"korva_mat.familia", "Família", true},
    {"korva_mat.fornecedor", "Fornecedor", false},
    {"korva_mat.grupo", "Grupo", false},
    {"korva_mat.grupo_conta_contabil", "Conta Contábil do Grupo", true},
    {"korva_mat.identificacao", "Identificação", true},
    {"korva_mat.integracao_api", "API de Integração", true},
    {"korva_mat.integracao_recurso", "Recurso de Integração", false},
    {"korva_mat.marca", "Marca", true},
    {"korva_mat.material", "Material", false},
    {"korva_mat.motivo_bloqueio_material", "Motivo de Bloqueio", false},
    {"korva_mat.tipo_devolucao", "Tipo de Devolução", false},
    {"korva_mat.unidade_medida", "Unidade de Medida", true},
    {"korva_pcp.grupo", "Grupo de Rendimento", false},
    {"korva_ven.categoria_pedido", "Categoria de Pedido", true},
    {"korva_ven.cota_venda", "Cota", true},
    {"korva_ven.entidade", "Entidade", true},
    {"korva_ven.grupo_icms", "Grupo ICMS", false},
    {"korva_ven.grupo_picking", "Grupo de Separação", false},
    {"korva_ven.layout_exp", "Layout", false},
    {"korva_ven.linha", "Linha", true},
    {"korva_ven.produto", "Produto", false},
    {"korva_ven.tabela_preco", "Tabela de Preço", true},
    {"korva_ven.tamanho", "Tamanho", false},
    {"korva_ven.transportadora", "Transportadora", true},
};

QString naoCadastrado(const QString& nome, bool feminino) {
    return nome +
           (feminino ? QStringLiteral(" não cadastrada.") : QStringLiteral(" não cadastrado.")) +
           QStringLiteral(" Verifique o código informado.");
}

// The message for a record the table refers to, by its name there.
QString registroNaoCadastrado(const QString& tabela) {
    // A table missing from the list gives an empty string, and the caller then falls back to the
    // server's message.
    for (const NomeRegistro& n : NomesRegistro)
        if (tabela.compare(QLatin1String(n.tabela), Qt::CaseInsensitive) == 0)
            return naoCadastrado(QString::fromUtf8(n.nome), n.feminino);
    return {};
}

// The same for the label of a field: Portuguese nouns in -a, -ção, -são,
// -dade, -gem and -ie are feminine (Família, Unidade, Espécie).
QString campoNaoCadastrado(const QString& legenda) {
    // Only the label's first word decides the gender. For example, "Unidade de Medida" gives
    // "unidade", which ends in "dade", so it is feminine; "Código de Atividade" gives "código",
    // which matches no ending, so it is masculine.
    const QString palavra = legenda.section(u' ', 0, 0).toLower();
    static const QStringList femininas = {QStringLiteral("a"),   QStringLiteral("ção"),
                                          QStringLiteral("são"), QStringLiteral("dade"),
                                          QStringLiteral("gem"), QStringLiteral("ie")};
    return naoCadastrado(legenda,
                         std::any_of(femininas.begin(), femininas.end(),
                                     [&](const QString& f) { return palavra.endsWith(f); }));
}

// The columns of the refused row's foreign key, in the key's order, and the
// table the key refers to.
std::pair<QStringList, QString> chaveEstrangeira(db::Database& database, const db::DbError& e) {
    // The query finds the foreign-key constraint by its name and the refused table. It returns the
    // key's column names joined by commas in conkey order, plus the referenced table as
    // schema.name; the grouping yields at most one row. The schema test passes for any schema when
    // the bound schema is null.
    db::Consulta c(database,
                   {QStringLiteral("SELECT string_agg(a.attname::text, ',' ORDER BY k.ordem),"),
                    QStringLiteral("       rn.nspname || '.' || r.relname"),
                    QStringLiteral("  FROM pg_catalog.pg_constraint c"),
                    QStringLiteral(" CROSS JOIN LATERAL unnest(c.conkey) WITH ORDINALITY "
                                   "AS k(attnum, ordem)"),
                    QStringLiteral("  JOIN pg_catalog.pg_attribute a"),
                    QStringLiteral("    ON a.attrelid = c.conrelid AND a.attnum = k.attnum"),
                    QStringLiteral("  JOIN pg_catalog.pg_class t ON t.oid = c.conrelid"),
                    QStringLiteral("  JOIN pg_catalog.pg_namespace tn ON tn.oid = t.relnamespace"),
                    QStringLiteral("  JOIN pg_catalog.pg_class r ON r.oid = c.confrelid"),
                    QStringLiteral("  JOIN pg_catalog.pg_namespace rn ON rn.oid = r.relnamespace"),
                    QStringLiteral(" WHERE c.contype = 'f'"),
                    QStringLiteral("   AND c.conname = :nome"),
                    QStringLiteral("   AND t.relname = :tabela"),
                    QStringLiteral("   AND (tn.nspname = :esquema OR :esquema IS NULL)"),
                    QStringLiteral(" GROUP BY rn.nspname, r.relname")});
    c.bind(QStringLiteral("nome"), e.constraint());
    c.bind(QStringLiteral("tabela"), e.table());
    c.bind(QStringLiteral("esquema"), e.schema());
    c->open();
    // An unknown constraint gives an empty pair, and its empty table name makes the caller give
    // up.
    if (c->isEmpty()) return {};
    return {c->field(0).asString().split(u','), c->field(1).asString()};
}

} // namespace

QString TF_Erro::mensagemDoCampo(const std::exception& erro) {
    // Only DbError carries the SQLSTATE, column, constraint and dataset used below. Other
    // exceptions return empty and fall back to the server message.
    const auto* e = dynamic_cast<const db::DbError*>(&erro);
    if (!e || !database_.connected()) return {};
    const db::Query* dataset = e->dataSet();
    // The label is empty when the error has no dataset or the dataset's editor has no label for
    // that column.
    auto legenda = [dataset](const QString& coluna) {
        return dataset ? ui::editorDe(*dataset).legendaDoCampo(coluna) : QString();
    };
    try {
        // 23502 is a not-null violation. It is described only when the missing column has a label;
        // otherwise the server message is used.
        if (e->sqlState() == u"23502") {
            const QString nome = legenda(e->column());
            if (nome.isEmpty()) return {};
            return QStringLiteral("Campo obrigatório não informado (%1).").arg(nome);
        }
        // 23503 is a foreign-key violation, and the catalog lookup needs the constraint's name.
        if (e->sqlState() != u"23503" || e->constraint().isEmpty()) return {};
        // A row still referenced (a delete, a key changed) is the other side
        // of the key: the server's message says so.
        static const QRegularExpression alteraReferenciado(
            QStringLiteral("^(update or delete on|atualização ou exclusão em)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression aindaReferenciado(
            QStringLiteral("(still referenced|ainda é referenciad)"),
            QRegularExpression::CaseInsensitiveOption);
        // These patterns match the server's message in English or Portuguese when the refused row
        // is the referenced one. Returning empty leaves that case to the server's wording.
        if (alteraReferenciado.match(e->primary()).hasMatch() ||
            aindaReferenciado.match(e->detail()).hasMatch())
            return {};
        // The catalog query below cannot run in an aborted transaction, so that transaction is
        // ended first.
        encerraTransacaoAbortada(database_);
        const auto [colunas, referida] = chaveEstrangeira(database_, *e);
        if (referida.isEmpty()) return {};
        // The code the person typed is the key's last column with a control.
        for (auto c = colunas.crbegin(); c != colunas.crend(); ++c)
            if (const QString nome = legenda(*c); !nome.isEmpty()) return campoNaoCadastrado(nome);
        return registroNaoCadastrado(referida);
    } catch (const std::exception&) {
        return {};
    }
}

// An accounting posting was refused: its inconsistencies are recorded from the
// error text and cleared again. Returns false when they could not be recorded,
// so the caller shows the error as any other.
bool TF_Erro::registraInconsistenciaContabil(const QString& textoBruto) {
    // Without a connection nothing is recorded or cleared, and the error is shown normally.
    if (!database_.connected()) return false;
    bool registrou = false;
    try {
        encerraTransacaoAbortada(database_);
        executaFuncao(
            database_,
            QStringLiteral(
                "SELECT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(:erro)"),
            textoBruto);
        // registrou turns true only if the recording call returned without throwing.
        registrou = true;
    } catch (const std::exception&) {
    }

    // The list opens only after a successful recording, and the clearing below waits until that
    // modal window closes.
    if (registrou) mostraInconsistencias();

    // The clearing runs even when recording failed, and any exception from it is ignored.
    try {
        executaFuncao(
            database_,
            QStringLiteral("SELECT korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
    } catch (const std::exception&) {
    }
    return registrou;
}

} // namespace korva::module
