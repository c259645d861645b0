// The main of test programs that need a Qt event loop: a QCoreApplication lives for the whole run,
// so network replies, timers and queued calls work inside tests.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
