// The main of the chat tests: a QApplication (offscreen unless told otherwise) lives for the whole
// run, so the chat's widgets can be built and drawn, and work done off the main thread comes back
// to its event loop as in the program.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/MainThreadLoop.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tinkertent::testsupport::MainThreadLoop loop;
    return RUN_ALL_TESTS();
}
