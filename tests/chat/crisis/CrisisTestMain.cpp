// The main of the crisis check's tests: a QCoreApplication lives for the whole run, and its thread
// is the main thread, so the care's writes done off the main thread come back to its event loop as
// in the program.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/MainThreadLoop.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    tinkertent::testsupport::MainThreadLoop loop;
    return RUN_ALL_TESTS();
}
