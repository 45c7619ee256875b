#pragma once

// What the window benchmarks share: the environment they run in, and the
// median of their rounds printed beside bare libpq's.
#include "db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <libpq-fe.h>
#include <vector>

namespace korva::bench {

// The user's zone pinned as the host does; no display needed.
inline void preparaAmbiente() {
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", QTimeZone::systemTimeZoneId());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double medianaMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline void linha(const char* nome, const std::vector<double>& janela,
                  const std::vector<double>& pura) {
    const double j = medianaMs(janela), p = medianaMs(pura);
    std::printf("  %-34s window %8.1f ms   bare libpq %8.1f ms   ratio %5.2f\n", nome, j, p, j / p);
}

using Clock = std::chrono::steady_clock;

inline double ms(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A statement as the window sent it, to be sent again bare.
struct Enviada {
    QByteArray sql;
    std::vector<db::BoundValue> params;
    bool soVerifica = false;
};

// Records what the session connection sends while `acao` runs.
class Gravador {
public:
    explicit Gravador(db::Connection& c) : c_(c) {
        c_.rastreio = [this](const QByteArray& sql, const std::vector<db::BoundValue>& p,
                             bool soVerifica) {
            if (ligado_) enviadas_.push_back({sql, p, soVerifica});
        };
    }
    ~Gravador() { c_.rastreio = nullptr; }
    std::vector<Enviada> grava(const std::function<void()>& acao) {
        enviadas_.clear();
        ligado_ = true;
        acao();
        ligado_ = false;
        return std::move(enviadas_);
    }
    // The same in two steps, for an action that ends inside another one.
    void liga() {
        enviadas_.clear();
        ligado_ = true;
    }
    std::vector<Enviada> desliga() {
        ligado_ = false;
        return std::move(enviadas_);
    }

private:
    db::Connection& c_;
    bool ligado_ = false;
    std::vector<Enviada> enviadas_;
};

inline PGresult* executa(PGconn* c, const QByteArray& sql,
                         const std::vector<db::BoundValue>& params, bool soVerifica = false) {
    std::vector<const char*> valores;
    std::vector<int> tamanhos, formatos;
    std::vector<Oid> tipos;
    for (const db::BoundValue& b : params) {
        valores.push_back(b.null ? nullptr : b.data.constData());
        tamanhos.push_back(static_cast<int>(b.data.size()));
        formatos.push_back(b.binary ? 1 : 0);
        tipos.push_back(b.type);
    }
    if (soVerifica)
        return PQprepare(c, "", sql.constData(), static_cast<int>(params.size()), tipos.data());
    return PQexecParams(c, sql.constData(), static_cast<int>(params.size()), tipos.data(),
                        valores.data(), tamanhos.data(), formatos.data(), 0);
}

// The statements again, each row's text read as the window reads it.
inline double bareMs(PGconn* c, const std::vector<Enviada>& enviadas) {
    const auto t0 = Clock::now();
    for (const Enviada& e : enviadas) {
        PGresult* r = executa(c, e.sql, e.params, e.soVerifica);
        for (int i = 0; i < PQntuples(r); ++i)
            for (int j = 0; j < PQnfields(r); ++j)
                (void)QString::fromUtf8(PQgetvalue(r, i, j));
        const auto status = PQresultStatus(r);
        PQclear(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            std::fprintf(stderr, "bare statement failed: %s\n", PQerrorMessage(c));
    }
    return ms(t0);
}

// The first value of a statement's first row, as text; empty without rows.
inline QString um(db::Connection& c, const QString& sql) {
    db::Result r = c.exec(sql);
    return r.rows() > 0 ? r.value(0, 0).toString() : QString();
}

// Plans the SELECTs among `enviadas` again and prints every sequential scan of
// one of `tabelas`, with its statement; returns how many there were.
inline int varredurasInteiras(PGconn* c, const std::vector<Enviada>& enviadas,
                              std::initializer_list<const char*> tabelas) {
    int lidasInteiras = 0;
    for (const Enviada& e : enviadas) {
        if (e.soVerifica || !e.sql.trimmed().toUpper().startsWith("SELECT")) continue;
        PGresult* r = executa(c, "EXPLAIN " + e.sql, e.params);
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString l = QString::fromUtf8(PQgetvalue(r, i, 0));
            for (const char* t : tabelas)
                if (l.contains(QStringLiteral("Seq Scan on %1 ").arg(QString::fromLatin1(t)))) {
                    ++lidasInteiras;
                    std::printf("  sequential scan: %s\n    in: %s\n", qPrintable(l.trimmed()),
                                e.sql.left(120).replace('\n', ' ').constData());
                }
        }
        PQclear(r);
    }
    return lidasInteiras;
}

} // namespace korva::bench
