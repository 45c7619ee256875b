#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

// Files the windows attach, store and show. What leaves the database for the
// desktop goes to a private temporary folder of its own (mode 0700), under a
// plain base name with the expected extension, and is opened by the desktop's
// default application for a local file, never through a shell.
namespace korva::ui {

// The base name of `nome` (anything up to the last '/' or '\' dropped, control
// characters and leading dots removed) ending in `extensao` (e.g. "pdf"),
// added when it does not end so already. An empty result becomes "arquivo".
QString nomeSeguro(const QString& nome, const QString& extensao);

// A new private folder for one use; kept until the module unloads, so the
// application that opens a file there can still read it.
QString pastaTemporariaPrivada();

// Writes `dados` as `nome` (made safe, `extensao` forced) in a new private
// folder; returns the full path. Throws db::Error when it cannot.
QString gravaTemporario(const QByteArray& dados, const QString& nome, const QString& extensao);

// Reads a whole file; throws db::Error when it cannot.
QByteArray leArquivo(const QString& caminho);
// Writes a whole file, replacing it; throws db::Error when it cannot.
void gravaArquivo(const QString& caminho, const QByteArray& dados);

// Opens a local file with the desktop's default application; false when the
// desktop refused.
bool abreComAplicativoPadrao(const QString& caminho);
// gravaTemporario and then abreComAplicativoPadrao; returns the path written.
QString abreConteudo(const QByteArray& dados, const QString& nome, const QString& extensao);

// File dialogs run through the message service (a test answers them by
// selecting a file in the window it is handed). `filtro` as Qt's name filter,
// e.g. "SomentePDF (*.pdf)". Nothing when the user cancels. A file saved under
// a name typed without extension gets the filter's first one; `nomeProposto`
// is the name the dialog offers.
std::optional<QString> escolheArquivoParaAbrir(QWidget* pai, const QString& titulo,
                                               const QString& filtro);
std::optional<QString> escolheArquivoParaGravar(QWidget* pai, const QString& titulo,
                                                const QString& filtro,
                                                const QString& nomeProposto = {});

} // namespace korva::ui
