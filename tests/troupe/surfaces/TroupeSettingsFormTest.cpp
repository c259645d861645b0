// The troupe window on a private X server: two installations pair through the fake troupe
// server, the code typed into the sheet with xdotool; then revoke, unlink and delete through
// the form's controls. Screenshots of the form go to /tmp/surfaces-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "SurfacesTestSupport.h"
#include "platform/net/HttpClient.h"
#include "support/FakeTroupeServer.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"
#include "support/XServer.h"
#include "troupe/surfaces/TinkertentTroupeWindow.h"
#include "troupe/surfaces/TroupeCredentialStore.h"
#include "troupe/surfaces/TroupeRedeemSheet.h"
#include "troupe/surfaces/TroupeSettingsView.h"

namespace tinkertent {
namespace {

using testsupport::FakeTroupeServer;
using testsupport::Installation;
using testsupport::MemorySecretStore;
using testsupport::screenshot;
using testsupport::TempDir;
using testsupport::waitUntil;
using testsupport::XServer;

struct Device {
    Device(const std::filesystem::path& root, const std::string& name, const std::string& baseURL, HttpClient& http)
        : Device(root, name, TroupePostgresEndpoint::fromText(baseURL).value(), http) {}
    Device(const std::filesystem::path& root, const std::string& name, std::optional<TroupePostgresEndpoint> endpoint,
           HttpClient& http)
        : at(root),
          credentials(at.prefs(), secrets),
          window(at.store(), std::move(endpoint),
                 TroupeSettingsServices{.preferences = &at.prefs(),
                                        .credentials = &credentials,
                                        .http = &http,
                                        .track = [](std::string_view, std::optional<TelemetryProperties>) {},
                                        .deviceName = name,
                                        .deleteConfirmationPhrase = std::string(FakeTroupeServer::deletePhrase),
                                        .report = [this](const std::string& line) { console.push_back(line); }}) {}
    TroupeSettingsModel& model() { return window.form()->model(); }
    template <class W = QPushButton>
    W* find(const char* name) {
        return window.window()->findChild<W*>(name);
    }
    // Waits for the form to show the control (the form is rebuilt after each change).
    template <class W = QPushButton>
    W* await(const char* name) {
        W* w = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (w = find<W>(name)) != nullptr && w->isEnabled(); })) << name;
        return w;
    }

    // Opens the code sheet, links with a code and waits for the failure; the sheet's error line, or
    // null when none showed.
    QLabel* failedRedeem() {
        await("enterCode")->click();
        TroupeRedeemSheet* sheet = nullptr;
        if (!waitUntil([&] { return (sheet = window.form()->redeemSheet()) != nullptr && sheet->isVisible(); })) {
            return nullptr;
        }
        sheet->codeField()->setText("123456");
        sheet->linkButton()->click();
        QLabel* line = sheet->findChild<QLabel*>("sheetError");
        return waitUntil([&] { return line->isVisible() && !sheet->isRedeeming(); }) ? line : nullptr;
    }
    // Every text the window shows, each label's and each sheet's.
    std::vector<QString> shownTexts() {
        std::vector<QString> texts;
        for (QLabel* label : window.window()->findChildren<QLabel*>()) texts.push_back(label->text());
        if (auto* sheet = window.form()->redeemSheet()) {
            for (QLabel* label : sheet->findChildren<QLabel*>()) texts.push_back(label->text());
        }
        return texts;
    }

    std::vector<std::string> console;
    Installation at;
    MemorySecretStore secrets;
    TroupeCredentialStore credentials;
    TinkertentTroupeWindow window;
};

// Pixels of the button's own picture whose red stands well above its green and blue: the
// warning red of a destructive button's title.
int warningRedPixels(QWidget* button) {
    const QImage image = button->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 120 && c.red() - c.green() > 60 && c.red() - c.blue() > 60) ++n;
        }
    }
    return n;
}

TEST(TroupeSettingsFormTest, TwoWindowsPairWithATypedCodeThenRevokeUnlinkAndDelete) {
    TempDir dir;
    FakeTroupeServer server;
    HttpClient http;
    Device a(dir.path() / "a", "Desk", server.baseURL(), http);
    Device b(dir.path() / "b", "Laptop", server.baseURL(), http);

    a.window.show();
    a.window.window()->move(0, 0);
    ASSERT_TRUE(waitUntil([&] { return a.window.window()->isVisible(); }));
    screenshot("form-unpaired");
    // Unpaired: the link controls wait for a troupe.
    EXPECT_FALSE(a.find("refresh")->isEnabled());
    EXPECT_FALSE(a.find("unlinkSelf")->isEnabled());
    // Disabled, the destructive buttons look it: greyed, not red.
    for (const char* name : {"unlinkSelf", "deleteCloudCopy"}) {
        EXPECT_FALSE(a.find(name)->isEnabled()) << name;
        EXPECT_EQ(warningRedPixels(a.find(name)), 0) << name;
    }

    a.await("generateCode")->click();
    QLabel* code = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (code = a.find<QLabel>("pendingCode")) != nullptr; }));
    const std::string shown = code->text().toStdString();
    ASSERT_EQ(shown.size(), 7u);
    std::string digits = shown;
    std::erase(digits, ' ');
    screenshot("form-code");

    // B opens the sheet and the code is typed on the keyboard.
    b.window.show();
    b.window.window()->move(500, 0);
    b.await("enterCode")->click();
    TroupeRedeemSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = b.window.form()->redeemSheet()) != nullptr && sheet->isVisible(); }));
    EXPECT_FALSE(sheet->linkButton()->isEnabled());
    sheet->activateWindow();
    sheet->codeField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == sheet->codeField(); }));
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "30", shown}), 0);  // with the middle blank: 7 characters
    ASSERT_TRUE(waitUntil([&] { return sheet->codeField()->text().size() == 7; }));
    EXPECT_FALSE(sheet->linkButton()->isEnabled());
    ASSERT_EQ(XServer::run({"xdotool", "key", "--delay", "30", "ctrl+a", "BackSpace"}), 0);
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "30", digits}), 0);
    ASSERT_TRUE(waitUntil([&] { return sheet->codeField()->text().toStdString() == digits; }));
    EXPECT_TRUE(sheet->linkButton()->isEnabled());
    screenshot("sheet");
    sheet->linkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return b.window.form()->redeemSheet() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return b.model().devices().size() == 2 && !b.model().isWorking(); }));
    EXPECT_EQ(b.model().troupeId(), a.model().troupeId());
    EXPECT_FALSE(b.model().showRedeemSheet());

    // Linked, they are red again.
    EXPECT_GT(warningRedPixels(a.await("unlinkSelf")), 0);
    EXPECT_GT(warningRedPixels(a.await("deleteCloudCopy")), 0);

    // A refreshes and revokes B from B's row.
    a.await("refresh")->click();
    ASSERT_TRUE(waitUntil([&] { return a.model().devices().size() == 2 && !a.model().isWorking(); }));
    QPushButton* unlinkB = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (unlinkB = a.find("unlinkDevice")) != nullptr; }));
    screenshot("form-devices");
    unlinkB->click();
    ASSERT_TRUE(waitUntil([&] {
        const auto& d = a.model().devices();
        return std::any_of(d.begin(), d.end(), [](const auto& row) { return row.revoked; });
    }));

    // B's token is refused now; the form says so in words; B unlinks itself.
    b.await("refresh")->click();
    QLabel* title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = b.find<QLabel>("errorTitle")) != nullptr; }));
    EXPECT_EQ(title->text(), "This device was unlinked");
    screenshot("form-error");
    b.await("unlinkSelf")->click();
    ASSERT_TRUE(waitUntil([&] { return !b.model().troupeId().has_value(); }));
    EXPECT_TRUE(b.secrets.items.empty());

    // A deletes the cloud copy through the confirmation; "Cancel" first does nothing.
    a.await("deleteCloudCopy")->click();
    ASSERT_TRUE(waitUntil([&] { return a.window.form()->deleteConfirmation() != nullptr; }));
    QPushButton* cancel = a.window.form()->deleteConfirmation()->findChild<QPushButton*>("cancelDelete");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(waitUntil([&] { return !a.model().showDeleteConfirm(); }));
    EXPECT_TRUE(a.model().troupeId().has_value());
    a.await("deleteCloudCopy")->click();
    ASSERT_TRUE(waitUntil([&] { return a.window.form()->deleteConfirmation() != nullptr; }));
    a.window.form()->deleteConfirmation()->findChild<QPushButton*>("confirmDelete")->click();
    ASSERT_TRUE(waitUntil([&] { return !a.model().troupeId().has_value(); }));
    EXPECT_TRUE(a.secrets.items.empty());

    // Closing only hides the window; showing it again brings back the same form.
    TroupeSettingsView* form = a.window.form();
    a.window.window()->close();
    a.window.show();
    EXPECT_EQ(a.window.form(), form);
}

TEST(TroupeSettingsFormTest, WithoutATroupeServerTheFormSaysHowToSetOne) {
    TempDir dir;
    HttpClient http;
    Device a(dir.path() / "a", "Desk", std::nullopt, http);
    a.window.show();
    a.window.window()->move(0, 0);
    a.await("generateCode")->click();
    QLabel* title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = a.find<QLabel>("errorTitle")) != nullptr; }));
    EXPECT_EQ(title->text(), "No troupe server is set");
    QLabel* body = a.find<QLabel>("errorBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->text().contains("TINKERTENT_TROUPE_SERVER")) << body->text().toStdString();
    EXPECT_FALSE(body->text().contains("internet"));
    // The words show where the user pressed, at the window's own size and without a scroll of
    // theirs: the form has brought them into view, the button still in sight above them.
    auto* scroll = a.window.form()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto inView = [&](QWidget* w) {
        return scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(waitUntil([&] {
        QWidget* shownTitle = a.find<QLabel>("errorTitle");
        QWidget* shownBody = a.find<QLabel>("errorBody");
        QWidget* generate = a.find("generateCode");
        return shownTitle != nullptr && shownBody != nullptr && generate != nullptr && inView(shownTitle) &&
               inView(shownBody) && inView(generate);
    })) << "the form is scrolled to "
        << scroll->verticalScrollBar()->value();
    screenshot("form-no-server-seen");
    a.window.window()->resize(480, 760);
    screenshot("form-no-server");
}

TEST(TroupeSettingsFormTest, AServerOnThisComputerThatRefusesIsNamedAndNoCodeOrDetailIsShown) {
    TempDir dir;
    HttpClient http;
    Device a(dir.path() / "a", "Desk", "http://127.0.0.1:1", http);
    a.window.show();
    a.window.window()->move(0, 0);
    a.await("generateCode")->click();
    QLabel* title = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (title = a.find<QLabel>("errorTitle")) != nullptr; }));
    EXPECT_EQ(title->text(), "Couldn't reach the troupe server");
    const QString body = a.find<QLabel>("errorBody")->text();
    EXPECT_TRUE(body.contains("The troupe server at http://127.0.0.1:1 did not answer, so nothing was changed."))
        << body.toStdString();
    screenshot("form-refused");

    // The sheet's failure is in the same words.
    QLabel* sheetError = a.failedRedeem();
    ASSERT_NE(sheetError, nullptr);
    EXPECT_TRUE(
        sheetError->text().startsWith("Couldn't reach the troupe server\nThe troupe server at http://127.0.0.1:1"))
        << sheetError->text().toStdString();
    EXPECT_TRUE(
        sheetError->text().endsWith("Check that the troupe server on this computer is running, then try again."));
    screenshot("sheet-refused");

    // Nothing the user sees holds the code, the transport's detail or the internet; the console
    // has both failures, code and detail.
    for (const QString& text : a.shownTexts()) {
        for (const char* hidden : {"network_error", "transport", "Refused", "internet"}) {
            EXPECT_FALSE(text.contains(hidden)) << text.toStdString();
        }
    }
    ASSERT_EQ(a.console.size(), 2u);
    for (const auto& line : a.console) EXPECT_TRUE(line.starts_with("⚠️ Troupe server: network_error: ")) << line;
}

TEST(TroupeSettingsFormTest, WithoutATroupeServerTheSheetSaysHowToSetOneInWords) {
    TempDir dir;
    HttpClient http;
    Device a(dir.path() / "a", "Desk", std::nullopt, http);
    a.window.show();
    QLabel* sheetError = a.failedRedeem();
    ASSERT_NE(sheetError, nullptr);
    EXPECT_TRUE(sheetError->text().startsWith("No troupe server is set\n")) << sheetError->text().toStdString();
    EXPECT_TRUE(sheetError->text().contains("TINKERTENT_TROUPE_SERVER"));
    EXPECT_FALSE(sheetError->text().contains("troupe_server_unset"));
    ASSERT_EQ(a.console.size(), 1u);
    EXPECT_TRUE(a.console[0].starts_with("⚠️ Troupe server: troupe_server_unset: ")) << a.console[0];
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) { return tinkertent::testsupport::runTestsOnXServer(argc, argv); }
