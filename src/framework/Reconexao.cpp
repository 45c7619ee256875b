/*
 * Handles a lost server session during saves. gravaEmTransacao runs the save steps in a
 * transaction. When the session's own link is lost, it rolls back and asks through
 * ofereceReconexao, then, depending on the answer, runs the steps again, stops, or undoes
 * everything and aborts quietly. ofereceReconexao loops on a message box until the user cancels or
 * db.reconnect succeeds, showing the last error each time. The shared perguntando flag keeps a
 * second loss from opening a second question.
 */
#include "Reconexao.h"

#include "Guard.h"
#include "Mensagens.h"
#include "db/Database.h"
#include "db/Errors.h"

#include <QScopedValueRollback>
#include <QString>

namespace korva::ui {

namespace {

bool perguntando = false;

bool querReconectar(const QString& aviso, const QString& tecnico) {
    Mensagem m;
    m.titulo = QStringLiteral("Conexão perdida");
    m.texto = QStringLiteral("A conexão com o servidor foi perdida.");
    if (!aviso.isEmpty()) m.texto += QStringLiteral("\n\n") + aviso;
    m.icone = Icone::Aviso;
    m.botoes = QMessageBox::Retry | QMessageBox::Cancel;
    m.padrao = QMessageBox::Retry;
    m.textosBotoes = {{QMessageBox::Retry, QStringLiteral("Reconectar")},
                      {QMessageBox::Cancel, QStringLiteral("Cancelar")}};
    m.informacoesTecnicas = tecnico;
    // Any answer other than Retry counts as giving up.
    return mostraMensagem(std::move(m)) == QMessageBox::Retry;
}

// The undo runs in two independent steps, each swallowing its own failure, so desfaz still runs
// when the rollback throws and neither step replaces the exception the caller rethrows.
void desfazSemFalhar(db::Database& db, const std::function<void()>& desfaz) {
    try {
        if (db.inTransaction()) db.rollback();
    } catch (...) {
        // the failure being handled is the one that counts
    }
    try {
        desfaz();
    } catch (...) {
        // the same
    }
}

} // namespace

bool conexaoDaSessaoPerdida(const db::Database& db, const std::exception& erro) {
    return dynamic_cast<const db::ConnectionError*>(&erro) && db.connectionLost();
}

Reconexao ofereceReconexao(db::Database& db, const std::exception& erro) {
    // A call made while the question is already up returns Cancelada at once, without asking.
    if (perguntando) return Reconexao::Cancelada;
    // Resets the flag to false on every exit, whether by return or by exception.
    const QScopedValueRollback<bool> emPergunta(perguntando, true);
    QString tecnico = textoBrutoDoErro(erro);
    QString aviso;
    while (querReconectar(aviso, tecnico)) {
        try {
            // Any result other than Done is taken to mean that the lost COMMIT was kept on the
            // server.
            if (db.reconnect() == db::Database::Reconnection::Done) return Reconexao::Refeita;
            mostraMensagem(QStringLiteral("A conexão foi refeita. A gravação já havia sido "
                                          "concluída no servidor antes da perda."),
                           QStringLiteral("Informação"), Icone::Informacao);
            return Reconexao::GravacaoMantida;
        } catch (const db::ConnectionError& e) {
            aviso = QStringLiteral("O servidor ainda não responde. Tente reconectar em instantes.");
            tecnico = e.rawText();
        } catch (const db::Error& e) {
            aviso = e.message();
            tecnico = textoBrutoDoErro(e);
        }
    }
    return Reconexao::Cancelada;
}

void gravaEmTransacao(db::Database& db, const std::function<void()>& passos,
                      const std::function<void()>& desfaz) {
    for (;;) {
        // Checked again on every pass of the loop, so a retried save decides afresh whether the
        // transaction is its own.
        const bool propria = !db.inTransaction();
        try {
            if (propria) db.startTransaction();
            passos();
            // Inside a save under way, that save commits (or rolls back) it all.
            if (propria && db.inTransaction()) db.commit();
            return;
        } catch (const db::ConnectionError& e) {
            // An enclosing save decides for its own transaction.
            if (!propria || !conexaoDaSessaoPerdida(db, e)) {
                desfazSemFalhar(db, desfaz);
                throw;
            }
            db.rollback(); // only the cached rows: the server has undone the rest
            // Refeita repeats the whole save from the top of the loop; Cancelada undoes and ends
            // with SilentAbort instead of the connection error.
            switch (ofereceReconexao(db, e)) {
            case Reconexao::Refeita:
                continue;
            case Reconexao::GravacaoMantida:
                return;
            case Reconexao::Cancelada:
                desfazSemFalhar(db, desfaz);
                throw db::SilentAbort();
            }
        } catch (...) {
            desfazSemFalhar(db, desfaz);
            throw;
        }
    }
}

} // namespace korva::ui
