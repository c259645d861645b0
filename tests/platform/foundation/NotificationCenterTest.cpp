#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"

using namespace tinkertent;

TEST(NotificationCenter, DeliversByNameInOrderUntilRemoved) {
    NotificationCenter centre;
    std::vector<std::string> log;
    auto a = centre.addObserver("X", [&](const Notification& n) { log.push_back("a:" + n.userInfo.value("k", "")); });
    centre.addObserver("X", [&](const Notification&) { log.push_back("b"); });
    centre.addObserver("Y", [&](const Notification&) { log.push_back("y"); });
    centre.post("X", {{"k", "v"}});
    centre.removeObserver(a);
    centre.post("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a:v", "b", "b"}));
}

TEST(NotificationCenter, PostsFromOtherThreadsAreDeliveredOnTheMainThread) {
    NotificationCenter centre;
    std::deque<std::function<void()>> mainQueue;
    std::mutex m;
    mainthread::install([&](std::function<void()> f) {
        std::lock_guard lock(m);
        mainQueue.push_back(std::move(f));
    });
    struct Uninstall {
        ~Uninstall() { mainthread::install({}); }
    } uninstall;
    std::thread::id deliveredOn;
    centre.addObserver("Z", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread([&] { centre.post("Z"); }).join();
    EXPECT_EQ(deliveredOn, std::thread::id());  // not yet: waiting in the main queue
    ASSERT_EQ(mainQueue.size(), 1u);
    mainQueue.front()();
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    centre.post("Z");  // from the main thread: at once
    EXPECT_EQ(mainQueue.size(), 1u);
}

TEST(NotificationCenter, AnObserverMayRemoveItselfWhileCalled) {
    NotificationCenter centre;
    int calls = 0;
    NotificationCenter::Token t = 0;
    t = centre.addObserver("X", [&](const Notification&) {
        ++calls;
        centre.removeObserver(t);
    });
    centre.post("X");
    centre.post("X");
    EXPECT_EQ(calls, 1);
}

TEST(ObserverList, AnObserverRemovedDuringARoundIsNotCalledAfterItsRemoval) {
    ObserverList<int> list;
    std::vector<std::string> calls;
    ObserverList<int>::Token second = 0, third = 0;
    list.add([&](int n) {
        calls.push_back("first " + std::to_string(n));
        list.remove(third);  // another one, later in this round
    });
    second = list.add([&](int n) {
        calls.push_back("second " + std::to_string(n));
        list.remove(second);  // itself
        list.add([&](int m) { calls.push_back("added " + std::to_string(m)); });
    });
    third = list.add([&](int n) { calls.push_back("third " + std::to_string(n)); });
    list.notify(1);
    list.notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "added 2"}));
}
