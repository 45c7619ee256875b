#pragma once

#include <QString>
#include <functional>

namespace korva::db {
class Database;
}

namespace korva::integration {

// The error prefixes of the record windows: the material window's ends in a
// blank, the others' in a carriage return.
inline const QString PrefixoErroWebhooks = QStringLiteral("Erro ao comunicar com o WebHooks ");
inline const QString PrefixoErroWebhooksCr = QStringLiteral("Erro ao comunicar com o WebHooks \r");

// Performs the send and returns its text ("OK" on success), e.g.
// [&] { return TFamilia(db).Post_Familia(codigo, Tipo_Operacao, "N"); }
using EnvioWebhook = std::function<QString()>;

// The webhook step of a record window's commit hook, inside the save's
// transaction. Sends when the resource of the webhooks API is configured,
// `tipoOperacao` is "I" or "U" and `enviaWebHooks` is "S"; on success
// `enviaWebHooks` becomes "N". A result other than "OK", or any failure of the
// send, is raised as db::Error(prefixoErro + text), which rolls the save back.
void DisparaWebhook(db::Database& sessao, const QString& recurso, const QString& tipoOperacao,
                    QString& enviaWebHooks, const QString& prefixoErro, const EnvioWebhook& envia);

// The same step with the caller's own condition (the copy of materials sends
// every new item). Returns true when it sent.
bool DisparaWebhookQuando(db::Database& sessao, const QString& recurso, bool condicao,
                          const QString& prefixoErro, const EnvioWebhook& envia);

} // namespace korva::integration
