// Test entry point: a QApplication on the offscreen platform, so widget tests
// need no display, then GoogleTest.
#include <QApplication>
#include <QTimeZone>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Local time conversions re-read the zone file on every call when TZ is unset.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", QTimeZone::systemTimeZoneId());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
