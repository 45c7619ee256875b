/*
 * Moves file contents between the program and the desktop. leArquivo and gravaArquivo read and
 * replace whole files. gravaTemporario and abreConteudo write into a fresh private folder, under a
 * name from nomeSeguro, and hand the file to the desktop, and both dialog entry points share
 * escolheArquivo. Every folder made by pastaTemporariaPrivada is owned by one static list, so it
 * outlives the call that made it, and each QTemporaryDir removes its folder when that list is
 * destroyed.
 */
#include "Arquivos.h"

#include "Mensagens.h"
#include "db/Errors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

namespace korva::ui {

namespace {

// Folders live until the module unloads (the opened application reads late).
std::vector<std::unique_ptr<QTemporaryDir>>& pastas() {
    static std::vector<std::unique_ptr<QTemporaryDir>> todas;
    return todas;
}

// "pdf" of "Documento PDF (*.pdf)"; empty when the filter names none.
QString primeiraExtensao(const QString& filtro) {
    static const QRegularExpression extensao(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return extensao.match(filtro).captured(1);
}

std::optional<QString> escolheArquivo(QWidget* pai, const QString& titulo, const QString& filtro,
                                      QFileDialog::AcceptMode modo,
                                      const QString& nomeProposto = {}) {
    QFileDialog dialogo(pai, titulo);
    // Using Qt's own widget dialog rather than the platform's makes it an ordinary Qt window that
    // executaModal runs like any other dialog.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialogo.setNameFilter(filtro);
    if (modo == QFileDialog::AcceptSave) dialogo.setDefaultSuffix(primeiraExtensao(filtro));
    if (!nomeProposto.isEmpty()) dialogo.selectFile(nomeProposto);
    Mensagem descricao;
    descricao.titulo = titulo;
    descricao.texto = filtro;
    descricao.botoes = QMessageBox::Ok | QMessageBox::Cancel;
    // What the dialog's accept chose; read at that moment, as the dialog
    // forgets its selection once closed.
    QStringList escolhidos;
    QObject::connect(&dialogo, &QFileDialog::filesSelected,
                     [&escolhidos](const QStringList& arquivos) { escolhidos = arquivos; });
    if (executaModal(dialogo, descricao) != QDialog::Accepted) return std::nullopt;
    // An accept with no file, or with an empty first name, counts as cancelled.
    if (escolhidos.isEmpty() || escolhidos.first().isEmpty()) return std::nullopt;
    return escolhidos.first();
}

} // namespace

QString nomeSeguro(const QString& nome, const QString& extensao) {
    QString base = nome;
    // Both separators are cut on every platform. 'C:\docs\a.PDF' with extension 'pdf' keeps
    // 'a.PDF', since it already ends so without regard to case.
    const qsizetype barra = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (barra >= 0) base = base.mid(barra + 1);
    QString limpo;
    for (const QChar c : base)
        if (!c.isNull() && c.category() != QChar::Other_Control && c != u':') limpo += c;
    // '../x/.relatorio:v1' with 'pdf' is reduced to '.relatoriov1', loses its leading dot here and
    // ends as 'relatoriov1.pdf'.
    while (limpo.startsWith(u'.'))
        limpo.remove(0, 1);
    limpo = limpo.trimmed();
    const QString sufixo = extensao.startsWith(u'.') ? extensao : u'.' + extensao;
    if (limpo.isEmpty() || limpo.compare(sufixo, Qt::CaseInsensitive) == 0)
        limpo = QStringLiteral("arquivo");
    if (!limpo.endsWith(sufixo, Qt::CaseInsensitive)) limpo += sufixo;
    return limpo;
}

QString pastaTemporariaPrivada() {
    auto pasta =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korva-XXXXXX"));
    if (!pasta->isValid())
        throw db::Error(QStringLiteral("Não foi possível criar a pasta temporária: ") +
                        pasta->errorString());
    // Created 0700 already; said again so that no umask or platform widens it.
    QFile::setPermissions(pasta->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The path is read before the folder is moved into the list that keeps it alive.
    const QString caminho = pasta->path();
    pastas().push_back(std::move(pasta));
    return caminho;
}

QString gravaTemporario(const QByteArray& dados, const QString& nome, const QString& extensao) {
    const QString caminho = pastaTemporariaPrivada() + u'/' + nomeSeguro(nome, extensao);
    gravaArquivo(caminho, dados);
    return caminho;
}

QByteArray leArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                            .arg(caminho, arquivo.errorString()));
    return arquivo.readAll();
}

void gravaArquivo(const QString& caminho, const QByteArray& dados) {
    // QSaveFile writes to a temporary file, and only commit() puts it in place, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() ||
        !arquivo.commit())
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                            .arg(caminho, arquivo.errorString()));
}

bool abreComAplicativoPadrao(const QString& caminho) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

QString abreConteudo(const QByteArray& dados, const QString& nome, const QString& extensao) {
    const QString caminho = gravaTemporario(dados, nome, extensao);
    // When the desktop refuses, the written file stays in its folder until the list is destroyed.
    if (!abreComAplicativoPadrao(caminho))
        throw db::Error(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
    return caminho;
}

std::optional<QString> escolheArquivoParaAbrir(QWidget* pai, const QString& titulo,
                                               const QString& filtro) {
    return escolheArquivo(pai, titulo, filtro, QFileDialog::AcceptOpen);
}

std::optional<QString> escolheArquivoParaGravar(QWidget* pai, const QString& titulo,
                                                const QString& filtro,
                                                const QString& nomeProposto) {
    return escolheArquivo(pai, titulo, filtro, QFileDialog::AcceptSave, nomeProposto);
}

} // namespace korva::ui
