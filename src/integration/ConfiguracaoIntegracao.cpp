/*
 * Finds and reads the integration's INI settings. The path comes from an environment variable or
 * the XDG config directory. The file is refused unless it is a regular file with no group or other
 * permission bits. The [http] group then supplies the timeouts, the reply limit and the plain-http
 * flag, and the API's own group supplies the user and password. Every value passes through
 * textoIni, so text that QSettings split at commas comes back whole. A number that does not parse
 * or is out of range keeps the struct's default.
 */
#include "ConfiguracaoIntegracao.h"

#include "db/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korva::integration {

namespace {

// QSettings turns an unquoted value with commas into a list.
QString textoIni(const QSettings& s, const QString& chave) {
    const QVariant v = s.value(chave);
    // A password such as a,b,c would come back from QSettings as a three-item list; joining with a
    // comma restores the original text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
    return v.toString();
}

// Below one second a timeout would fire on a healthy peer (and 0 would mean
// no limit at all to libcurl).
int milissegundos(const QSettings& s, const QString& chave, int padrao) {
    bool ok = false;
    const double segundos = textoIni(s, chave).trimmed().toDouble(&ok);
    // A value above 24 hours or not a number keeps the default, e.g. "90000" or "dez".
    if (!ok || segundos > 24 * 3600) return padrao;
    // Anything under one second, negatives included, becomes 1000 ms; otherwise the seconds are
    // scaled and truncated, e.g. "2.5" gives 2500 and "0.2" gives 1000.
    return segundos < 1 ? 1000 : static_cast<int>(segundos * 1000);
}

qint64 bytesDeMegabytes(const QSettings& s, const QString& chave, qint64 padrao) {
    bool ok = false;
    const double mb = textoIni(s, chave).trimmed().toDouble(&ok);
    // The !(mb > 0) form also rejects NaN. Zero, negatives and anything over 1024 keep the
    // default.
    if (!ok || !(mb > 0) || mb > 1024) return padrao;
    // For example "0.5" gives 524288 bytes and "10" gives 10485760.
    return static_cast<qint64>(mb * 1024 * 1024);
}

bool sim(const QSettings& s, const QString& chave) {
    const QString v = textoIni(s, chave).trimmed().toLower();
    // Only these three spellings, after trimming and lower-casing, mean yes; "nao", any other text
    // and an absent key are false.
    return v == QLatin1String("sim") || v == QLatin1String("1") || v == QLatin1String("true");
}

} // namespace

QString arquivoConfiguracaoIntegracao() {
    const QString explicito = qEnvironmentVariable("SUPRIMENTOS_INTEGRACAO_CONF");
    // An explicit path is used even when nothing exists there; the reader then falls back to
    // defaults.
    if (!explicito.isEmpty()) return explicito;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/suprimentos/integracao.ini");
}

ConfiguracaoIntegracao leConfiguracaoIntegracao(const QString& nomeApi) {
    ConfiguracaoIntegracao conf;
    const QString caminho = arquivoConfiguracaoIntegracao();
    const QFileInfo info(caminho);
    // A missing file is not an error: the caller gets the default timeouts and an empty user and
    // password.
    if (!info.exists()) return conf;

    constexpr auto abertoAOutros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mode is checked before anything is parsed. For example, 0600 passes, while 0640 or 0604
    // throws because a group or other bit is set.
    if (!info.isFile() || (info.permissions() & abertoAOutros))
        throw db::Error(QStringLiteral("O arquivo de configuração da integração \"%1\" não é um "
                                       "arquivo só do seu dono: as senhas dele ficariam expostas. "
                                       "Restrinja o acesso (chmod 600).")
                            .arg(caminho));

    // QSettings reports only format and access failures here; keys that are absent simply keep the
    // defaults below.
    QSettings s(caminho, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        throw db::Error(
            QStringLiteral("O arquivo de configuração da integração \"%1\" não pôde ser lido.")
                .arg(caminho));

    s.beginGroup(QStringLiteral("http"));
    conf.timeoutConexaoMs =
        milissegundos(s, QStringLiteral("timeout_conexao"), conf.timeoutConexaoMs);
    conf.timeoutTotalMs = milissegundos(s, QStringLiteral("timeout_total"), conf.timeoutTotalMs);
    conf.limiteRespostaBytes =
        bytesDeMegabytes(s, QStringLiteral("limite_resposta_mb"), conf.limiteRespostaBytes);
    // An absent key leaves credentials over plain http forbidden.
    conf.permiteCredenciaisHttp = sim(s, QStringLiteral("permite_credenciais_http"));
    s.endGroup();

    // The group name is used as given, so it must match the INI section's spelling.
    s.beginGroup(nomeApi);
    // Only the user is trimmed; the password is kept verbatim, so spaces around it are part of it.
    conf.usuario = textoIni(s, QStringLiteral("usuario")).trimmed();
    conf.senha = textoIni(s, QStringLiteral("senha"));
    s.endGroup();
    return conf;
}

} // namespace korva::integration
