#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace korva::db {
class Query;
}

namespace korva::integration {

// A JSON object that keeps its members in the order they were added.
// QJsonObject sorts its keys, and the receiving systems read the documents in
// the order they were agreed on, so the text is written here member by member.
class JsonObjeto {
public:
    JsonObjeto& texto(const QString& nome, const QString& valor);
    JsonObjeto& numero(const QString& nome, qlonglong valor);
    // Whole values are written as integers ("12", never "12.0"); others in the
    // shortest form that reads back as the same double; NaN and infinities as null.
    JsonObjeto& numero(const QString& nome, double valor);
    JsonObjeto& logico(const QString& nome, bool valor);
    JsonObjeto& nulo(const QString& nome);
    JsonObjeto& objeto(const QString& nome, const JsonObjeto& valor);

    bool isEmpty() const { return membros_.empty(); }

    // Compact text in UTF-8; characters outside ASCII are written as they are.
    QByteArray toJson() const;
    QString toString() const { return QString::fromUtf8(toJson()); }

private:
    JsonObjeto& adiciona(const QString& nome, QByteArray valor);

    struct Membro {
        QString nome;
        QByteArray valor; // already written as JSON
    };
    std::vector<Membro> membros_;
};

// The query's current row as an object: one member per column, in the order of
// the statement, named by the column's name in lower case. Text becomes a
// string (null: ""), numbers a number (null: 0), dates "yyyy-mm-dd" and
// date-times "yyyy-mm-dd hh:nn:ss" (null: null).
JsonObjeto linhaParaJson(const db::Query& consulta);

// The error document of a failed exchange:
// {"errorCode":"404","status":"Erro","message":<mensagem>}.
QString RetornaJsonErro(const QString& mensagem);

} // namespace korva::integration
