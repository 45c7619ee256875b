#include "OrdemConsulta.h"

namespace korva::ui {

namespace {

class Leitor {
public:
    explicit Leitor(const QString& texto) : t_(texto) {}

    bool fim() const { return i_ >= t_.size(); }
    qsizetype posicao() const { return i_; }
    void vaiPara(qsizetype i) { i_ = i; }

    // Skips a comment starting here; false when there is none.
    bool pulaComentario() {
        if (confere(u"/*")) {
            const qsizetype f = t_.indexOf(QStringLiteral("*/"), i_ + 2);
            i_ = f < 0 ? t_.size() : f + 2;
            return true;
        }
        if (confere(u"--")) {
            const qsizetype f = t_.indexOf(u'\n', i_ + 2);
            i_ = f < 0 ? t_.size() : f + 1;
            return true;
        }
        return false;
    }

    bool pulaComentarioOuTexto() {
        if (pulaComentario()) return true;
        if (t_.at(i_) != u'\'') return false;
        leCitado(u'\'');
        return true;
    }

    void pulaBrancos() {
        while (!fim()) {
            if (t_.at(i_).isSpace())
                ++i_;
            else if (!pulaComentario())
                return;
        }
    }

    // Text between `aspas`, a doubled one standing for itself; i_ after it.
    QString leCitado(QChar aspas) {
        QString valor;
        for (++i_; !fim(); ++i_) {
            if (t_.at(i_) != aspas) {
                valor += t_.at(i_);
            } else if (i_ + 1 < t_.size() && t_.at(i_ + 1) == aspas) {
                valor += aspas;
                ++i_;
            } else {
                ++i_;
                break;
            }
        }
        return valor;
    }

    QString lePalavra() {
        const qsizetype inicio = i_;
        while (!fim() && ehDaPalavra(t_.at(i_)))
            ++i_;
        return t_.mid(inicio, i_ - inicio);
    }

    bool palavraAqui(QStringView palavra) const {
        if (t_.size() - i_ < palavra.size()) return false;
        if (i_ > 0 && ehDaPalavra(t_.at(i_ - 1))) return false;
        if (QStringView(t_).mid(i_, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype depois = i_ + palavra.size();
        return depois >= t_.size() || !ehDaPalavra(t_.at(depois));
    }

    QChar atual() const { return fim() ? QChar() : t_.at(i_); }
    void avanca(qsizetype n = 1) { i_ += n; }

private:
    static bool ehDaPalavra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
    bool confere(QStringView s) const { return QStringView(t_).mid(i_).startsWith(s); }

    const QString& t_;
    qsizetype i_ = 0;
};

// Position just after the BY of the last top-level ORDER BY; -1 when none.
qsizetype fimDoUltimoOrderBy(Leitor& l) {
    qsizetype achado = -1;
    int nivel = 0;
    while (!l.fim()) {
        if (l.pulaComentarioOuTexto()) continue;
        const QChar c = l.atual();
        if (c == u'"') {
            l.leCitado(u'"');
        } else if (c == u'(') {
            ++nivel;
            l.avanca();
        } else if (c == u')') {
            --nivel;
            l.avanca();
        } else if (nivel == 0 && l.palavraAqui(u"order")) {
            l.avanca(5);
            l.pulaBrancos();
            if (l.palavraAqui(u"by")) {
                l.avanca(2);
                achado = l.posicao();
            }
        } else {
            l.avanca();
        }
    }
    return achado;
}

} // namespace

std::optional<OrdemConsulta> ordemDaConsulta(const QString& sql) {
    Leitor l(sql);
    const qsizetype inicio = fimDoUltimoOrderBy(l);
    if (inicio < 0) return std::nullopt;
    l.vaiPara(inicio);
    l.pulaBrancos();
    OrdemConsulta ordem;
    // A column, possibly qualified: X."NOME", NOME, m.nome.
    for (;;) {
        if (l.atual() == u'"')
            ordem.coluna = l.leCitado(u'"');
        else
            ordem.coluna = l.lePalavra();
        if (ordem.coluna.isEmpty()) return std::nullopt;
        if (l.atual() != u'.') break;
        l.avanca();
    }
    bool posicao = false;
    ordem.coluna.toInt(&posicao);
    if (posicao) return std::nullopt;
    l.pulaBrancos();
    const QChar seguinte = l.atual();
    if (!seguinte.isNull() && seguinte != u',' && !seguinte.isLetter())
        return std::nullopt; // an expression
    if (l.palavraAqui(u"desc"))
        ordem.decrescente = true;
    else if (!seguinte.isNull() && seguinte != u',' && !l.palavraAqui(u"asc") &&
             !l.palavraAqui(u"nulls"))
        return std::nullopt; // COLLATE, an operator word...
    return ordem;
}

} // namespace korva::ui
