// The pointer's place as the frames sample it, on a private X server: without a round trip per
// sample, it catches up with the pointer a sample later, at the toolkit's own coordinates.
#include <gtest/gtest.h>

#include <QCursor>

#include <string>

#include "platform/desktop/PointerPosition.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"

namespace tinkertent {
namespace {

using testsupport::XServer;

TEST(PointerPosition, SamplesFollowThePointerASampleLate) {
    x11::PointerPosition position;
    QPoint before = QCursor::pos();
    for (const auto& [x, y] : {std::pair{300, 200}, std::pair{1000, 700}, std::pair{5, 1070}}) {
        ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
        // The toolkit asks the server and waits; the sample catches up without waiting.
        const QPoint now = QCursor::pos();
        ASSERT_NE(now, before);
        EXPECT_TRUE(testsupport::waitUntil([&] { return position.sample() == now; }))
            << "at " << x << "," << y << ": " << position.sample().x() << "," << position.sample().y();
        before = now;
    }
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) { return tinkertent::testsupport::runTestsOnXServer(argc, argv); }
