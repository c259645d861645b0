// The main of test programs that need a Qt event loop: a QCoreApplication lives for the whole run,
// so network replies, timers and queued calls work inside tests (unless TT_TEST_WITHOUT_APP is set).

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A child test that runs as a program without an application object would.
    if (std::getenv("TT_TEST_WITHOUT_APP") != nullptr) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
