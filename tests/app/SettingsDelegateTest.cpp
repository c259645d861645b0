// The settings window as the running program uses it: a model server saved there answers the very
// next line, with no relaunch; a wrong address keeps the window and stores nothing; a new troupe
// server is used when the troupe window first opens, and once it has, the window offers the
// relaunch; tray mode switches at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/Configuration.h"
#include "app/SettingsWindow.h"
#include "app/TransparentWindow.h"
#include "app/TrayModel.h"
#include "dialogue/DialogueFixtures.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "host/TinkertentAgentHost.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/foundation/Preferences.h"
#include "platform/input/InputMonitor.h"
#include "platform/model/ModelConfiguration.h"
#include "support/AwaitTask.h"
#include "support/ModelServerReplies.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "troupe/surfaces/TroupeSettingsView.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

namespace tinkertent {
namespace {

using testsupport::TestHttpServer;
using testsupport::waitUntil;

const std::string kStoredKeys[] = {ModelConfiguration::urlPreferenceKey,
                                   ModelConfiguration::namePreferenceKey,
                                   TroupePostgresEndpoint::productionPreferenceKey,
                                   TRAY_MODE_PREF_KEY,
                                   LLMDialogueGenerator::armedKey,
                                   DEVICE_INPUT_PREF_KEY};

class SettingsDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& key : kStoredKeys) Preferences::standard().remove(key);
        ::unsetenv(ModelConfiguration::urlVariable);
        ::unsetenv(TroupePostgresEndpoint::productionVariable);
        ::unsetenv(DeviceSourceText::variable);
        delegate = std::make_unique<AppDelegate>();
        delegate->launch();
        ASSERT_TRUE(waitUntil([this] { return delegate->launchFinished(); }));
    }
    void TearDown() override {
        delegate.reset();
        for (const auto& key : kStoredKeys) Preferences::standard().remove(key);
        InputMonitor::shared().setDeviceSource(false);
    }

    // The open settings window, once the delegate has shown it.
    SettingsWindow* openSettings() {
        delegate->openSettingsPanel();
        SettingsWindow* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* s = dynamic_cast<SettingsWindow*>(w); s != nullptr && s->isVisible()) found = s;
            }
            return found != nullptr;
        }));
        return found;
    }
    static QLineEdit* field(SettingsWindow& window, const char* placeholder) {
        for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
            if (e->placeholderText() == QString::fromUtf8(placeholder)) return e;
        }
        ADD_FAILURE() << "no field " << placeholder;
        return nullptr;
    }
    static void press(SettingsWindow& window, const char* text) {
        for (QPushButton* b : window.findChildren<QPushButton*>()) {
            if (b->text() == text) return b->click();
        }
        ADD_FAILURE() << "no button " << text;
    }
    static bool shows(SettingsWindow& window, const std::string& text) {
        for (const QLabel* l : window.findChildren<QLabel*>()) {
            if (l->isVisible() && l->text().toStdString().find(text) != std::string::npos) return true;
        }
        return false;
    }
    AgentDialogueLine lineFor(const std::string& flea) {
        return testsupport::awaitTask(delegate->host()->dialogueRouter().generate(testsupport::request(flea))).line;
    }

    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(SettingsDelegateTest, ASavedModelServerAnswersTheNextLineWithoutARelaunch) {
    TestHttpServer server;
    server.answer("POST", "/v1/chat/completions",
                  {.body = testsupport::chatCompletion(testsupport::lineRecord("Hup from the new server.", "proud")),
                   .contentType = "application/json"});
    EXPECT_EQ(lineFor("Pip").generated_by, AgentDialogueGenerator::template_) << "no model server yet";

    SettingsWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    field(*window, "http://127.0.0.1:8080")->setText(QString::fromStdString(server.url("/")));
    press(*window, "Save");
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "nothing waits for a relaunch";

    const AgentDialogueLine line = lineFor("Rex");
    EXPECT_EQ(line.generated_by, AgentDialogueGenerator::llm);
    EXPECT_EQ(line.text, "Hup from the new server.");
    EXPECT_GE(server.requestCount(), 1u);
    EXPECT_EQ(Preferences::standard().string(ModelConfiguration::urlPreferenceKey), server.url("/"));
}

TEST_F(SettingsDelegateTest, AWrongAddressStoresNothingAndANewTroupeServerWaitsOnlyOnceTheTroupeWindowReadOne) {
    SettingsWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    QLineEdit* troupe = field(*window, "https://…");
    troupe->setText("http://troupe.example.org");
    press(*window, "Save");
    EXPECT_TRUE(waitUntil([&] { return shows(*window, "troupe.example.org needs https"); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Preferences::standard().contains(TroupePostgresEndpoint::productionPreferenceKey));

    // The troupe window has not read an address yet: it takes the new one when it opens.
    troupe->setText("https://troupe.example.org");
    press(*window, "Save");
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "nothing waits for a relaunch";
    EXPECT_EQ(Preferences::standard().string(TroupePostgresEndpoint::productionPreferenceKey),
              "https://troupe.example.org");
    ASSERT_TRUE(ActionRegistry::shared().run(ActionNames::openTroupeWindow));
    TroupeSettingsView* troupeForm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // By its type (it declares no meta-object of its own for findChild to match).
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QWidget* child : w->findChildren<QWidget*>()) {
                if (auto* f = dynamic_cast<TroupeSettingsView*>(child); f != nullptr && w->isVisible()) troupeForm = f;
            }
        }
        return troupeForm != nullptr;
    }));
    EXPECT_EQ(troupeForm->model().endpoint(), TroupePostgresEndpoint{"https://troupe.example.org"});

    // Once it has, another address waits for the next start, and the window offers the relaunch.
    window = openSettings();
    ASSERT_NE(window, nullptr);
    field(*window, "https://…")->setText("https://other.example.org");
    press(*window, "Save");
    EXPECT_TRUE(waitUntil([&] { return shows(*window, "the troupe server applies from the next start"); }));
    EXPECT_FALSE(shows(*window, "needs https"));
    EXPECT_TRUE(window->isVisible()) << "the window stays to offer the relaunch";
    EXPECT_EQ(troupeForm->model().endpoint(), TroupePostgresEndpoint{"https://troupe.example.org"});
}

TEST_F(SettingsDelegateTest, TrayModeSwitchesAtOnce) {
    testsupport::TrayHost tray;
    ASSERT_TRUE(tray.ready());
    ASSERT_TRUE(waitUntil([&] { return delegate->window()->isVisible(); }));
    SettingsWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->text().startsWith("Menu-bar mode")) box->setChecked(true);
    }
    press(*window, "Save");
    EXPECT_TRUE(waitUntil([&] { return !delegate->window()->isVisible(); }));
    EXPECT_TRUE(Preferences::standard().boolValue(TRAY_MODE_PREF_KEY));
}

TEST_F(SettingsDelegateTest, TheDeviceSourceSwitchesAtOnceBothWays) {
    ASSERT_FALSE(InputMonitor::shared().deviceSourceOn());
    for (const bool on : {true, false}) {
        SettingsWindow* window = openSettings();
        ASSERT_NE(window, nullptr);
        for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
            if (box->text() == DeviceSourceText::switchName) box->setChecked(on);
        }
        press(*window, "Save");
        EXPECT_EQ(InputMonitor::shared().deviceSourceOn(), on);
        EXPECT_EQ(Preferences::standard().boolValue(DEVICE_INPUT_PREF_KEY), on);
        // Without a device it can read, the X server's events still count.
        EXPECT_NE(InputMonitor::shared().globalSource(), InputMonitor::GlobalSource::none);
    }
}

}  // namespace
}  // namespace tinkertent
