#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace korva::db {
class Database;
}

namespace korva::integration {

// One registry document: the resource, the statement that reads the record on
// the session (it sees the save's own uncommitted rows), its codes and the text
// for a record that is not there.
struct RegistroWebhook {
    QString recurso; // "Produtos", "Grupos", "Familia"
    QStringList sql;
    std::vector<std::pair<QString, QString>> codigos; // parameter, code as text
    QString colunaId;                                 // column of "id_integracao"
    QString chave;                                    // code text of the log key
    QString naoEncontrado;
};

// A code as a number; 0 when the text is not a number.
double codigoNumerico(const QString& texto);

// Sends the record's document to the webhooks API: "OK" when the resource is
// not configured, else the reply (or "OK"), or the text of whatever failed.
// Never throws.
QString enviaRegistro(db::Database& sessao, const RegistroWebhook& registro,
                      const QString& operacao, const QString& jsonRetorno) noexcept;

} // namespace korva::integration
