/*
 * Gives each test binary a database of its own. A gtest global environment, registered during
 * static initialization, copies the template into a new database before any test and drops it
 * after all of them. The helpers build connection strings for that database and run admin
 * statements in it.
 */
#include "TestDatabase.h"

#include "db/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

namespace korva::test {

namespace {

QString env(const char* name, const char* fallback) {
    const QString v = qEnvironmentVariable(name);
    // An empty variable counts as unset.
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString g_database;

QString adminConninfo(const QString& database) {
    return QStringLiteral("dbname=%1 user=%2").arg(database, env("KORVA_TEST_ADMIN", "postgres"));
}

void execAdmin(const QString& database, const QString& sql) {
    auto c = db::Connection::open(adminConninfo(database));
    c->exec(sql);
}

class DatabaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
        // Example: a binary named "Test-Linha" running as pid 4242 gives t_test_linha_4242.
        base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
        g_database = QStringLiteral("t_%1_%2").arg(base).arg(getpid());
        // Drops any leftover database of the same name first.
        execAdmin(QStringLiteral("postgres"),
                  QStringLiteral("DROP DATABASE IF EXISTS %1").arg(g_database));
        execAdmin(QStringLiteral("postgres"),
                  QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                      .arg(g_database, env("KORVA_TEST_TEMPLATE", "korva_template")));
    }
    void TearDown() override {
        try {
            // FORCE ends sessions still open; a failure is only logged, so the run still finishes.
            execAdmin(QStringLiteral("postgres"),
                      QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(g_database));
        } catch (const std::exception& e) {
            fprintf(stderr, "could not drop %s: %s\n", qPrintable(g_database), e.what());
        }
    }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);
    return true;
}();

} // namespace

QString databaseName() {
    return g_database;
}

QString conninfo(const QString& user) {
    return QStringLiteral("dbname=%1 user=%2")
        .arg(g_database, user.isEmpty() ? env("KORVA_TEST_USER", "demo") : user);
}

QString usuarioComum() {
    return env("KORVA_TEST_PLAIN_USER", "usuario");
}

std::unique_ptr<db::Connection> connect(const QString& user) {
    return db::Connection::open(conninfo(user));
}

std::unique_ptr<db::Database> sessionDatabase(const QString& user) {
    auto database = std::make_unique<db::Database>();
    database->attach(connect(user));
    return database;
}

void adminExec(const QString& sql) {
    execAdmin(g_database, sql);
}

} // namespace korva::test
