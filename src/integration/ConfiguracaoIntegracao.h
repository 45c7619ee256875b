#pragma once

#include <QString>

namespace korva::integration {

// What the integration reads from its settings file, an INI file kept outside
// the repository and the database:
//
//   [MorvelanWebhooks]        ; one group per API, named as integracao_api.nome
//   usuario=...
//   senha=...
//   [http]
//   timeout_conexao=10        ; seconds, at least 1
//   timeout_total=30
//   limite_resposta_mb=10     ; a longer reply is refused
//   permite_credenciais_http=nao ; "sim": credentials over plain http to
//                             ; another machine (anyone on the way reads them)
//
// The password of basic authentication lives only here: a password in a table
// would be a secret in the clear. The file must be readable by its owner alone
// (like libpq's password file), or it is refused.
struct ConfiguracaoIntegracao {
    QString usuario; // empty when the file names none
    QString senha;
    int timeoutConexaoMs = 10'000;
    int timeoutTotalMs = 30'000;
    qint64 limiteRespostaBytes = 10 * 1024 * 1024;
    bool permiteCredenciaisHttp = false;
};

// $SUPRIMENTOS_INTEGRACAO_CONF, else ${XDG_CONFIG_HOME:-~/.config}/suprimentos/integracao.ini.
QString arquivoConfiguracaoIntegracao();

// The API's credentials and the timeouts. No file: no credentials and the
// default timeouts. Throws db::Error when the file is open to other users or
// cannot be parsed.
ConfiguracaoIntegracao leConfiguracaoIntegracao(const QString& nomeApi);

} // namespace korva::integration
