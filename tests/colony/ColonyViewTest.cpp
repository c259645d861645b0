// The Colony window's widgets over their models (offscreen): the list and the wizard sheet, and
// the detail pane's controls writing through the store. Screenshots go to /tmp/colony-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

#include "ColonyFixture.h"
#include "DrawnContrast.h"
#include "colony/ColonyView.h"
#include "colony/FleaDetailView.h"
#include "colony/NameLabel.h"
#include "colony/TechTreeView.h"
#include "colony/WizardView.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::ColonyFixture;
using testsupport::waitUntil;

void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void backspaces(QWidget* w, int n) {
    for (int i = 0; i < n; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
}

void shot(QWidget* w, const char* name) {
    QCoreApplication::processEvents();
    w->grab().save(QString("/tmp/colony-%1.png").arg(name));
}

class ColonyViewTest : public ColonyFixture {
protected:
    std::unique_ptr<ColonyView> view() {
        auto v = std::make_unique<ColonyView>(ColonyView::Services{
            .store = store.get(), .prefs = &*prefs, .spec = shipped(), .art = &shippedFleaArtSpec(), .clock = &clock});
        v->resize(800, 600);
        v->show();
        return v;
    }
    static ProgressionSpec shipped() { return *shippedProgressionSpec(); }
};

TEST_F(ColonyViewTest, TheWizardSheetCreatesAFleaThatAppearsAsTheLastRow) {
    addFlea("Zest", 0, "cannon");
    auto colony = view();
    EXPECT_EQ(colony->list()->count(), 1);
    EXPECT_EQ(colony->placeholder()->text(), "Select a flea or create one");
    shot(colony.get(), "view-list");

    colony->joinButton()->click();
    WizardView* wizard = colony->wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowModality(), Qt::WindowModal);
    EXPECT_EQ(wizard->size(), QSize(500, 600));
    ASSERT_TRUE(waitUntil([&] { return wizard->isVisible(); }));
    EXPECT_FALSE(wizard->nameField()->text().isEmpty()) << "opens with a built-in name";
    EXPECT_EQ(wizard->colorChips().size(), 8u);
    EXPECT_TRUE(wizard->colorChips()[0]->isChecked());
    shot(wizard, "view-wizard");

    // Clearing the name holds the wizard back; a single space lets it go on.
    wizard->nameField()->setFocus();
    backspaces(wizard->nameField(), 20);
    EXPECT_FALSE(wizard->findMyActButton()->isEnabled());
    typeInto(wizard->nameField(), " ");
    EXPECT_TRUE(wizard->findMyActButton()->isEnabled());
    backspaces(wizard->nameField(), 1);
    typeInto(wizard->nameField(), "Pippa");
    wizard->colorChips()[5]->click();
    EXPECT_TRUE(wizard->colorChips()[5]->isChecked());
    EXPECT_FALSE(wizard->colorChips()[0]->isChecked());
    wizard->reject();  // no cancel: Escape leaves the sheet up
    EXPECT_TRUE(wizard->isVisible());

    // Return in the name field goes on to the questions.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(wizard->nameField(), &enter);
    EXPECT_EQ(wizard->model().step(), 1);
    EXPECT_EQ(wizard->questionLabel()->text(), "When you're nervous, you...");
    for (int i = 0; i < 3; ++i) wizard->answerButtons()[6]->click();
    EXPECT_EQ(wizard->welcomeButton()->text(), "Welcome \u2068Pippa\u2069 to the Circus");
    shot(wizard, "view-reveal");
    wizard->welcomeButton()->click();

    ASSERT_TRUE(waitUntil([&] { return colony->wizard() == nullptr && colony->list()->count() == 2; }));
    EXPECT_EQ(store->fleas().back().name, "Pippa");
    EXPECT_EQ(store->fleas().back().discoveredAct, "firebreather");
    EXPECT_EQ(store->fleas().back().bodyColorIndex, 5);
    EXPECT_TRUE(colony->list()->selectedItems().isEmpty()) << "the new flea is not selected";
    EXPECT_FALSE(colony->model().selectedFlea());
    EXPECT_FALSE(colony->model().showWizard());
}

TEST_F(ColonyViewTest, TheDetailPaneWritesEveryControlThroughTheStore) {
    addFlea("Zest", 20, "tightrope");
    auto colony = view();
    colony->list()->setCurrentRow(0);
    FleaDetailView* detail = colony->detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->nameLabel()->text(), "\u2068Zest\u2069");
    EXPECT_EQ(detail->callingLabel()->text(), "The Wire Walker");
    EXPECT_EQ(detail->levelLabel()->text(), "Level 2");
    EXPECT_EQ(detail->levelBar()->value(), 200);
    EXPECT_FALSE(detail->chatButton()->isEnabled()) << "no chat until the shell offers one";
    EXPECT_EQ(detail->practiceButton()->text(), "Practice with \u2068Zest\u2069  (+10 XP)");

    detail->practiceButton()->click();
    ASSERT_TRUE(waitUntil([&] { return detail->xpLabel()->text() == "30 XP"; }));

    detail->slider("Pitch")->setValue(0);
    EXPECT_EQ(store->fleas()[0].voicePitchSemitones, -7);
    ASSERT_TRUE(waitUntil([&] { return detail->sliderValue("Pitch")->text() == "-7.0"; }));

    detail->voicePicker()->setCurrentIndex(0);
    emit detail->voicePicker()->activated(0);
    EXPECT_EQ(store->fleas()[0].voiceStyleRaw, "theatrical");
    ASSERT_TRUE(waitUntil([&] { return detail->sampleLineLabel()->text() == "Behold, a tiny entrance!"; }));

    detail->ambitionField()->setFocus();
    typeInto(detail->ambitionField(), "to fly ");
    EXPECT_EQ(store->fleas()[0].ambition, "to fly");
    QCoreApplication::processEvents();
    EXPECT_EQ(detail->ambitionField()->text(), "to fly ") << "the typed space stays in the field";

    detail->traitButton("social_crowd")->click();
    EXPECT_EQ(store->fleas()[0].customTraits,
              (std::vector<std::string>{"ambition_curious", "superstition_skeptic", "social_crowd"}));

    // The first node costs 15: ready, and unlocking it spends the experience once.
    ASSERT_TRUE(waitUntil([&] { return !detail->techTree()->cards().empty(); }));
    shot(detail, "view-detail-before");
    // The cards are made afresh at each change of the roster: found anew after events ran.
    TechNodeCardButton* first = detail->techTree()->cards()[0];
    EXPECT_TRUE(first->isEnabled());
    first->click();
    ASSERT_TRUE(waitUntil([&] { return detail->xpLabel()->text() == "15 XP"; }));
    first = detail->techTree()->cards()[0];
    EXPECT_EQ(first->card().state, TechNodeState::unlocked);
    EXPECT_FALSE(first->isEnabled());
    first->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(store->fleas()[0].xp, 15);
    shot(detail, "view-detail-after");
    shot(detail->techTree(), "view-techtree");
    EXPECT_EQ(savedRoster(), store->fleas());
}

TEST_F(ColonyViewTest, AHiddenWindowCatchesUpWithTheRosterWhenShownAgain) {
    auto colony = view();
    colony->hide();
    store->add(CustomFlea::make({.name = "Glim", .discoveredAct = "cannon"}, *prefs, clock));
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(colony->list()->count(), 0) << "no work while hidden";
    colony->show();
    EXPECT_EQ(colony->list()->count(), 1);
}

// Whether `w` lies wholly inside `area`, both in `area`'s coordinates.
bool within(const QWidget* w, const QWidget* area) {
    const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
    return area->rect().contains(r);
}

TEST_F(ColonyViewTest, ALongNameIsCutWithAnEllipsisAndEveryRowKeepsItsBadge) {
    const std::string longName = std::string(70, 'W');
    addFlea("Zest", 20);
    addFlea(longName, 500);
    addFlea("Bean", 0);
    auto colony = view();
    colony->resize(ColonyView::leastSize);
    ASSERT_TRUE(waitUntil([&] { return colony->list()->count() == 3; }));
    QCoreApplication::processEvents();
    shot(colony.get(), "long-name-list");
    QWidget* viewport = colony->list()->viewport();
    for (int i = 0; i < colony->list()->count(); ++i) {
        QWidget* row = colony->list()->itemWidget(colony->list()->item(i));
        ASSERT_NE(row, nullptr);
        const auto* badge = row->findChild<QLabel*>("levelBadge");
        const auto* name = row->findChild<NameLabel*>("rowName");
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(badge->isVisible()) << i;
        EXPECT_GE(testsupport::drawnTextContrast(*const_cast<QLabel*>(badge)), 4.5) << i;
        EXPECT_TRUE(within(badge, viewport)) << "row " << i << "'s badge is in sight";
        EXPECT_TRUE(within(name, viewport)) << i;
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width()) << i;
    }
    const auto* cut = colony->list()->itemWidget(colony->list()->item(1))->findChild<NameLabel*>("rowName");
    EXPECT_TRUE(cut->elided());
    EXPECT_TRUE(cut->text().contains(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_EQ(cut->toolTip().toStdString(), longName) << "the whole name is a hover away";
    const auto* whole = colony->list()->itemWidget(colony->list()->item(0))->findChild<NameLabel*>("rowName");
    EXPECT_FALSE(whole->elided());
    EXPECT_EQ(whole->text(), "\u2068Zest\u2069");
}

TEST_F(ColonyViewTest, AHugeNameFromAnotherComputerStaysInsideTheDetailPaneAndKeepsItsDirectionToItself) {
    // 100,000 characters with a right-to-left override inside, as another device may send.
    std::string huge = "Abc\u202Edef";
    while (huge.size() < 100000) huge += "Wxyz ";
    addFlea(huge, 20);
    auto colony = view();
    colony->list()->setCurrentRow(0);
    FleaDetailView* detail = colony->detail();
    ASSERT_NE(detail, nullptr);
    QCoreApplication::processEvents();
    shot(colony.get(), "huge-name-detail");
    EXPECT_LE(detail->widget()->width(), detail->viewport()->width()) << "nothing pushes the pane wider";
    const QString shown = detail->nameLabel()->text();
    EXPECT_FALSE(shown.contains(QChar(0x202E))) << "no override is shown";
    EXPECT_TRUE(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069))) << "the name is isolated";
    EXPECT_TRUE(detail->nameLabel()->elided());
    for (const QPushButton* button : {detail->practiceButton(), detail->chatButton()}) {
        const int right = button->mapTo(detail->viewport(), QPoint(button->width(), 0)).x();
        EXPECT_LE(right, detail->viewport()->width()) << button->text().toStdString();
        EXPECT_TRUE(button->text().contains(QStringLiteral("\u2068Abcdef"))) << button->text().toStdString();
        EXPECT_TRUE(button->text().contains(QStringLiteral("\u2026\u2069"))) << button->text().toStdString();
    }
}

TEST_F(ColonyViewTest, TheWizardTakesANameUpToItsLimitAndCountsItsCharacters) {
    auto colony = view();
    colony->joinButton()->click();
    WizardView* wizard = colony->wizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(waitUntil([&] { return wizard->isVisible(); }));
    wizard->nameField()->setFocus();
    backspaces(wizard->nameField(), 20);
    EXPECT_EQ(wizard->nameCounterLabel()->text(), "0/30");
    typeInto(wizard->nameField(), "Zoë");
    QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("🎪"));  // one key, two UTF-16 units
    QApplication::sendEvent(wizard->nameField(), &emoji);
    EXPECT_EQ(wizard->nameCounterLabel()->text(), "4/30") << "characters, not bytes";
    typeInto(wizard->nameField(), QString(70, QChar('W')));
    EXPECT_EQ(wizard->nameField()->text(), QString("Zoë🎪") + QString(26, QChar('W')));
    EXPECT_EQ(wizard->model().name, (QString("Zoë🎪") + QString(26, QChar('W'))).toStdString());
    EXPECT_EQ(wizard->nameCounterLabel()->text(), "30/30");
    shot(wizard, "wizard-name-limit");

    // The welcome button holds the longest name the wizard takes, between its words.
    wizard->findMyActButton()->click();
    for (int i = 0; i < 3; ++i) wizard->findChild<QPushButton*>(QString("answer:%1").arg(i))->click();
    ASSERT_EQ(wizard->model().step(), WizardModel::revealStep);
    QCoreApplication::processEvents();
    shot(wizard, "wizard-welcome-long");
    QPushButton* welcome = wizard->welcomeButton();
    EXPECT_TRUE(welcome->text().startsWith("Welcome \u2068Zoë")) << welcome->text().toStdString();
    EXPECT_TRUE(welcome->text().endsWith("\u2069 to the Circus")) << welcome->text().toStdString();
    EXPECT_LE(welcome->fontMetrics().horizontalAdvance(welcome->text()), welcome->width());
    EXPECT_TRUE(within(welcome, wizard));
    // The calling reads plainly on the sheet.
    auto* calling = wizard->findChild<QLabel*>("calling");
    ASSERT_NE(calling, nullptr);
    ASSERT_TRUE(calling->isVisible());
    EXPECT_GE(testsupport::drawnTextContrast(*calling), 4.5) << calling->text().toStdString();
}

}  // namespace
}  // namespace tinkertent
