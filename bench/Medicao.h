#pragma once

// What the window benchmarks share: the environment they run in, and the
// median of their rounds printed beside bare libpq's.
#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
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

} // namespace korva::bench
