/*
 * Writes JSON by hand so that members keep their insertion order. Each value is serialized once,
 * when it is added, and kept as bytes; toJson then only joins the quoted names and those bytes. A
 * nested object is serialized at the moment it is added, so later changes to it do not show. A
 * repeated name is written twice. linhaParaJson maps a query row by field type, and
 * RetornaJsonErro builds the fixed error document.
 */
#include "JsonOrdenado.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QTime>
#include <cmath>

namespace korva::integration {

namespace {

// Escaping works on UTF-8 bytes. Bytes of multi-byte characters are 0x80 or above, so they fall to
// the default branch and are copied unchanged.
QByteArray textoJson(const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                // QByteArray::number(1, 16) yields "1", and the justification pads it to "01".
                out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

JsonObjeto& JsonObjeto::adiciona(const QString& nome, QByteArray valor) {
    membros_.push_back({nome, std::move(valor)});
    return *this;
}

JsonObjeto& JsonObjeto::texto(const QString& nome, const QString& valor) {
    return adiciona(nome, textoJson(valor));
}

JsonObjeto& JsonObjeto::numero(const QString& nome, qlonglong valor) {
    return adiciona(nome, QByteArray::number(valor));
}

JsonObjeto& JsonObjeto::numero(const QString& nome, double valor) {
    // JSON has no NaN or infinity, so these become null instead of an invalid token.
    if (!std::isfinite(valor)) return nulo(nome);
    return adiciona(nome, db::numberLiteral(valor).toLatin1());
}

JsonObjeto& JsonObjeto::logico(const QString& nome, bool valor) {
    return adiciona(nome, valor ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

JsonObjeto& JsonObjeto::nulo(const QString& nome) {
    return adiciona(nome, "null");
}

JsonObjeto& JsonObjeto::objeto(const QString& nome, const JsonObjeto& valor) {
    return adiciona(nome, valor.toJson());
}

QByteArray JsonObjeto::toJson() const {
    QByteArray out = "{";
    for (size_t i = 0; i < membros_.size(); ++i) {
        // A comma goes before every member but the first; an empty object gives "{}".
        if (i) out += ',';
        out += textoJson(membros_[i].nome);
        out += ':';
        out += membros_[i].valor;
    }
    out += '}';
    return out;
}

JsonObjeto linhaParaJson(const db::Query& consulta) {
    JsonObjeto dados;
    for (int i = 0; i < consulta.fieldCount(); ++i) {
        const db::Field& f = consulta.field(i);
        // Names are lower-cased, so "ID_Produto" is written as "id_produto"; two columns that
        // differ only in case give two members with the same name.
        const QString nome = f.fieldName().toLower();
        const QVariant v = f.value();
        switch (f.dataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
            // A null number is written as 0, not null.
            if (v.isNull())
                dados.numero(nome, qlonglong(0));
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                dados.numero(nome, v.toLongLong());
            else
                dados.numero(nome, v.toDouble());
            break;
        case db::FieldType::Date:
            if (v.isNull())
                dados.nulo(nome);
            else
                dados.texto(nome, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case db::FieldType::DateTime:
            if (v.isNull())
                dados.nulo(nome);
            else
                dados.texto(nome, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        case db::FieldType::Time:
            if (v.isNull())
                dados.nulo(nome);
            else
                dados.texto(nome, v.toTime().toString(QStringLiteral("HH:mm:ss")));
            break;
        case db::FieldType::Boolean:
            if (v.isNull())
                dados.nulo(nome);
            else
                dados.logico(nome, v.toBool());
            break;
        case db::FieldType::Blob:
            // A blob is written as base64; a null blob gives an empty byte array and so "".
            dados.texto(nome, QString::fromLatin1(v.toByteArray().toBase64()));
            break;
        default:
            // Any other type, or a null one, becomes a string; null is written as "".
            dados.texto(nome, v.isNull() ? QString() : v.toString());
        }
    }
    return dados;
}

QString RetornaJsonErro(const QString& mensagem) {
    // errorCode is the string "404" whatever actually failed.
    return JsonObjeto()
        .texto(QStringLiteral("errorCode"), QStringLiteral("404"))
        .texto(QStringLiteral("status"), QStringLiteral("Erro"))
        .texto(QStringLiteral("message"), mensagem)
        .toString();
}

} // namespace korva::integration
