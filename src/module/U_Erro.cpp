#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Query.h"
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
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>
#include <libpq-fe.h>

namespace korva::module {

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

    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { ui::guard([this] { SpeedButton1Click(); }); });
    connect(Fechar1, &QAction::triggered, this,
            [this] { ui::guard([this] { SpeedButton1Click(); }); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { ui::guard([this] { Copiarinformaestcnicas1Click(); }); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

void TF_Erro::SpeedButton1Click() {
    accept();
}

QString TF_Erro::informacoesTecnicas() const {
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                       QString(), QStringLiteral("****** Mensagem Técnica ******"),
                       sMensagemTecnica}
        .join(u'\n');
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(informacoesTecnicas());
}

void TF_Erro::Translate(const std::exception& erro) {
    try {
        const QString bruto = textoBrutoDoErro(erro);
        if (bruto.contains(QLatin1String("CTB_ONLINE")) && registraInconsistenciaContabil(bruto))
            return;
        // A lock held elsewhere needs no server to explain it.
        if (dynamic_cast<const db::LockNotAvailable*>(&erro))
            mostraErro(bruto, db::LockNotAvailable::userMessage());
        else
            mostraErro(bruto, mensagemDoUsuario(bruto));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Falha ao exibir o erro: %s\n(%s)\n", erro.what(), e.what());
    } catch (...) {
        std::fprintf(stderr, "Falha ao exibir o erro: %s\n", erro.what());
    }
}

// Lists what was recorded (only when there is something); the clearing that
// follows runs whatever happens here.
void TF_Erro::mostraInconsistencias() {
    try {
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
    sMensagemTecnica = textoBruto;
    Memo1->setPlainText(mensagem);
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
    if (h && PQtransactionStatus(h) == PQTRANS_INERROR) database.rollback();
}

// Runs a one-row statement whose only parameter (if any) is the error text.
QVariant executaFuncao(db::Database& database, const QString& sql, const QString& erro = {}) {
    db::Query q(&database);
    q.pageSize = 0;
    q.setSql(sql);
    if (q.params().size() > 0) q.params().at(0).setValue(erro);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

} // namespace

QString TF_Erro::mensagemDoUsuario(const QString& textoBruto) {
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

// An accounting posting was refused: its inconsistencies are recorded from the
// error text and cleared again. Returns false when they could not be recorded,
// so the caller shows the error as any other.
bool TF_Erro::registraInconsistenciaContabil(const QString& textoBruto) {
    if (!database_.connected()) return false;
    bool registrou = false;
    try {
        encerraTransacaoAbortada(database_);
        executaFuncao(
            database_,
            QStringLiteral(
                "SELECT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(:erro)"),
            textoBruto);
        registrou = true;
    } catch (const std::exception&) {
    }

    if (registrou) mostraInconsistencias();

    try {
        executaFuncao(
            database_,
            QStringLiteral("SELECT korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
    } catch (const std::exception&) {
    }
    return registrou;
}

} // namespace korva::module
