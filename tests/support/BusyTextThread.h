#pragma once
// Keeps the thread that sets texts busy for a while, as the font database's first load does: a
// thread of the test's own asks it for the outline of a long text, and waits for it.

#include <QFont>
#include <QString>

#include <atomic>
#include <thread>

#include "platform/desktop/TextPictures.h"
#include "support/Wait.h"

namespace tinkertent::testsupport {

class BusyTextThread {
public:
    // Returns once the thread is setting the text; `characters` sets for how long.
    explicit BusyTextThread(TextPictures& texts, int characters = 50000) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(29);  // a size nothing else sets
        asking_ = std::thread([this, &texts, font, characters] {
            (void)texts.outline(font, QString(characters, QLatin1Char('W')));
            done_ = true;
        });
        (void)waitUntil([&] { return texts.setting() || done_; }, kWaitDeadline, Meanwhile::sleep);
    }
    ~BusyTextThread() { join(); }
    BusyTextThread(const BusyTextThread&) = delete;
    BusyTextThread& operator=(const BusyTextThread&) = delete;

    // Until the outline is made.
    void join() {
        if (asking_.joinable()) asking_.join();
    }
    bool done() const { return done_; }

private:
    std::atomic<bool> done_{false};
    std::thread asking_;
};

}  // namespace tinkertent::testsupport
