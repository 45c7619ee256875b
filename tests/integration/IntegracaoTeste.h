#pragma once

#include "db/Connection.h"
#include "db/Database.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korva::module {
class TDataModule_Library;
}

namespace korva::test {

// The peer: servidor_teste.py on 127.0.0.1 (HTTP, and HTTPS with a certificate
// made now that nobody trusts), plus a port where nothing listens.
class ServidorTeste {
public:
    ServidorTeste();
    ~ServidorTeste();

    QString urlHttp() const; // with the trailing "/"
    QString urlHttps() const;
    QString urlRecusada() const;
    // The requests received since the last call, oldest first.
    QList<QJsonObject> requisicoes();

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    int portaHttp_ = 0;
    int portaHttps_ = 0;
    int portaRecusada_ = 0;
};

// The session the webhooks run on: the module's own data module on the test
// database (company 2, an unusual TimeZone), the fixture tables of items,
// groups and families, the demo API pointed at the peer, and a settings file
// with credentials and 2-second timeouts.
class IntegracaoTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static db::Database& sessao();
    static ServidorTeste& servidor();
    // Reads what is committed, as another user would.
    static db::Result consulta(const QString& sql, const QVariantList& params = {});

    // Points the API at `url` and the "Produtos" resource at `servico`.
    static void aponta(const QString& url, const QString& servico);
    static void escreveConfiguracao(const QByteArray& texto, bool soDoDono = true);
    static QByteArray configuracaoPadrao();

    static const QString usuario;
    static const QString senha;
};

} // namespace korva::test
