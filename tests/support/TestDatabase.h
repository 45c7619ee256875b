#pragma once

#include "db/Connection.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

// A fresh database for each test binary, cloned from the template that holds
// the schema and the demo data (./test prepares it and exports the PG* and
// KORVA_TEST_* variables).
namespace korva::test {

// Connection string of the binary's database for the application login
// (KORVA_TEST_USER, by default "demo"), or for another role.
QString conninfo(const QString& user = QString());
std::unique_ptr<db::Connection> connect(const QString& user = QString());

// A session database attached to a new connection of its own.
std::unique_ptr<db::Database> sessionDatabase(const QString& user = QString());

// The plain suite login of the window tests (KORVA_TEST_PLAIN_USER, by
// default "usuario"): a member of korva_user only, maintaining the demo's
// groups as DEMO does, in both demo companies.
QString usuarioComum();

// Runs a statement as the cluster's superuser on the binary's database
// (fixtures that the application login may not write: roles, grants).
void adminExec(const QString& sql);

// Name of the binary's database.
QString databaseName();

} // namespace korva::test

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
