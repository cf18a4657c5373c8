/*
 * Drives the filter chips with synthetic clicks and keys and checks what comes back through their
 * callbacks, along with their text, colours and menus. The callbacks write into counters and lists
 * that belong to the test, so those have to outlive the chip; SortChip bundles the two for the
 * dropdown with a menu. The later tests put all three kinds of chip in one row, first to take a
 * picture in each theme and audit it for colours and cut-off text, then to query role and name
 * through Qt's accessibility layer and to walk the focus with Tab.
 */
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "support/text_audit.h"
#include "widget_test_support.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

TEST(AppFilterChipTest, TapReportsAndSelectionFadesOver180Ms) {
  int taps = 0;
  AppFilterChip chip(QStringLiteral("Paid"), false, false, [&] { ++taps; });
  chip.show();
  QTest::mouseClick(&chip, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  // The tap only reports; the look changes when the test calls setSelected, as the owner of a chip
  // would.
  EXPECT_EQ(chip.currentColors().fill, QColor(0xF5, 0xF5, 0xF5));
  EXPECT_EQ(chip.currentColors().content, QColor(0x0F, 0x17, 0x2A));
  chip.setSelected(true);
  // Halfway through the fade, held there: a loaded machine may skip frames.
  auto* fade = chip.findChild<QVariantAnimation*>();
  ASSERT_NE(fade, nullptr);
  ASSERT_EQ(fade->duration(), FilterChipBase::kFadeMs);
  fade->pause();
  // Setting the time on the paused animation updates its value at once, so the colour read next is
  // a blend that matches neither end of the fade.
  fade->setCurrentTime(FilterChipBase::kFadeMs / 2);
  const QColor midway = chip.currentColors().fill;
  fade->resume();
  EXPECT_NE(midway, QColor(0xF5, 0xF5, 0xF5));
  EXPECT_NE(midway, QColor(0x10, 0x70, 0xC5));
  EXPECT_TRUE(testui::waitUntil([&] { return chip.currentColors().fill == QColor(0x10, 0x70, 0xC5); }, 1000));
  EXPECT_EQ(chip.currentColors().content, QColor(Qt::white));
  EXPECT_EQ(FilterChipBase::colorsFor(FilterChipState::neither, true).outline, QColor(0x33, 0x41, 0x55));
  // The tolerance leaves room for rounding: an alpha of 0.12 kept in eight bits is 31 / 255, about
  // 0.122.
  EXPECT_NEAR(FilterChipBase::colorsFor(FilterChipState::active, false).fill.alphaF(), 0.12, 0.01);
  // Keyboard: the chip is a button.
  chip.setFocus();
  QTest::keyClick(&chip, Qt::Key_Space);
  EXPECT_EQ(taps, 2);
}

// A dropdown chip together with the record of what it reported. The callbacks hold this, so an
// instance must stay where it was built. The chip is declared last and therefore destroyed first,
// while the fields its callbacks write to still exist.
struct SortChip {
  std::vector<QString> selected;
  int opened = 0;
  std::unique_ptr<AppDropdownFilterChip<QString>> chip;

  SortChip(bool active, std::optional<QString> value) {
    AppDropdownFilterChip<QString>::Options o;
    o.label = QStringLiteral("Sort");
    // The value label is fixed here while the selected value comes from the caller: the first
    // feeds the chip's text, the second decides which entry is ticked. With "oldest" the chip
    // still reads "Sort: Newest" and the tick is on "Oldest".
    o.valueLabel = QStringLiteral("Newest");
    o.isActive = active;
    o.items = {{"newest", "Newest"}, {"oldest", "Oldest"}, {"amount", "Highest amount"}};
    o.selectedValue = value;
    o.onSelected = [this](const QString& v) { selected.push_back(v); };
    o.onOpened = [this] { ++opened; };
    chip = std::make_unique<AppDropdownFilterChip<QString>>(o);
    chip->show();
  }
  // Reads the menu as it stands, so the chip has to have been clicked open before.
  QStringList checkedEntries() const {
    QStringList out;
    for (QAction* a : chip->menu()->actions()) {
      if (a->isChecked()) out << a->text();
    }
    return out;
  }
};

TEST(AppDropdownFilterChipTest, ShowsLabelAndValueWhileActiveAndMarksTheCurrentEntry) {
  SortChip active(true, QStringLiteral("oldest"));
  EXPECT_EQ(active.chip->text(), QStringLiteral("Sort: Newest"));
  EXPECT_EQ(active.chip->state(), FilterChipState::active);
  // The click returns while the menu is still open, which lets the test inspect it and close it
  // from the same thread.
  QTest::mouseClick(active.chip.get(), Qt::LeftButton);
  ASSERT_NE(active.chip->menu(), nullptr);
  EXPECT_EQ(active.opened, 1);
  EXPECT_EQ(active.checkedEntries(), QStringList{QStringLiteral("Oldest")});
  // Dismissed: nothing chosen.
  active.chip->menu()->close();
  EXPECT_TRUE(active.selected.empty());
  QTest::mouseClick(active.chip.get(), Qt::LeftButton);
  // Entry 2 is shown as "Highest amount", but the callback receives its value, "amount". Both
  // openings count, including the dismissed one, so opened ends at 2.
  active.chip->menu()->actions().at(2)->trigger();
  EXPECT_EQ(active.selected, std::vector<QString>{QStringLiteral("amount")});
  EXPECT_EQ(active.opened, 2);

  // "gone" matches none of the items: the menu must still open, with nothing ticked. Being
  // inactive, the chip leaves the value label out of its text.
  SortChip inactive(false, QStringLiteral("gone"));
  EXPECT_EQ(inactive.chip->text(), QStringLiteral("Sort"));
  EXPECT_EQ(inactive.chip->state(), FilterChipState::neither);
  QTest::mouseClick(inactive.chip.get(), Qt::LeftButton);
  EXPECT_TRUE(inactive.checkedEntries().isEmpty());
  inactive.chip->menu()->close();
}

TEST(AppDropdownTriggerChipTest, CrossOnlyWhileActiveAndItReachesOnlyTheClearAction) {
  int taps = 0;
  int clears = 0;
  // The cross needs two things: an active chip and a clear callback. Here the callback is given
  // but the chip is inactive; the last chip of the test is active but has no callback, and neither
  // gets a cross.
  AppDropdownTriggerChip inactive(
      QStringLiteral("Employee"), false, false, [&] { ++taps; }, [&] { ++clears; });
  EXPECT_EQ(inactive.clearButton(), nullptr);
  EXPECT_EQ(inactive.trailingIcon(), LineIcon::chevronDown);

  AppDropdownTriggerChip active(
      QStringLiteral("Nimal Perera"), true, false, [&] { ++taps; }, [&] { ++clears; });
  active.show();
  QApplication::processEvents();
  ASSERT_NE(active.clearButton(), nullptr);
  EXPECT_TRUE(active.clearButton()->isVisible());
  // The cross lies inside the chip, so its click must not also count as a tap on the chip: taps
  // stays at 0.
  QTest::mouseClick(active.clearButton(), Qt::LeftButton);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(&active, Qt::LeftButton, {}, QPoint(20, active.height() / 2));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(clears, 1);

  AppDropdownTriggerChip activeNoClear(QStringLiteral("Nimal"), true, false, [] {});
  EXPECT_EQ(activeNoClear.clearButton(), nullptr);
}

TEST(FilterChipsLookTest, ScreenshotsInBothThemes) {
  for (bool dark : {false, true}) {
    auto host = widgettest::themedHost(dark, QSize(640, 120), [&](QWidget* h, QVBoxLayout* layout) {
      auto* row = new QHBoxLayout();
      row->setSpacing(8);
      row->addWidget(new AppFilterChip(QStringLiteral("All"), true, dark, {}, h));
      row->addWidget(new AppFilterChip(QStringLiteral("Unpaid"), false, dark, {}, h));
      AppDropdownFilterChip<int>::Options payment;
      payment.label = QStringLiteral("Payment");
      payment.valueLabel = QStringLiteral("Cash");
      payment.isActive = true;
      payment.isDark = dark;
      payment.icon = LineIcon::creditCard;
      row->addWidget(new AppDropdownFilterChip<int>(payment, h));
      AppDropdownFilterChip<int>::Options sort;
      sort.label = QStringLiteral("Sort");
      sort.isDark = dark;
      row->addWidget(new AppDropdownFilterChip<int>(sort, h));
      row->addWidget(new AppDropdownTriggerChip(
          QStringLiteral("Nimal Perera"), true, dark, [] {}, [] {}, h));
      row->addWidget(new AppDropdownTriggerChip(
          QStringLiteral("Employee"), false, dark, [] {}, [] {}, h));
      row->addStretch(1);
      layout->addLayout(row);
    });
    host->setFocus();
    widgettest::shoot(host.get(), QStringLiteral("filter_chips"), dark);
    // What the picture shows: the page colour of the theme, the selected chip
    // filled unlike the others, and no text cut off.
    const ThemeData theme = dark ? AppTheme::darkThemeForWidth(640) : AppTheme::lightThemeForWidth(640);
    EXPECT_EQ(textaudit::backgroundBehind(host.get()), theme.scaffoldBackground) << dark;
    // findChildren lists the chips in the order they were added, so index 0 is "All", the selected
    // one, and index 1 is "Unpaid". The dropdown chips are of other types and are not counted.
    const QList<AppFilterChip*> chips = host->findChildren<AppFilterChip*>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_TRUE(chips[0]->isSelected());
    EXPECT_FALSE(chips[1]->isSelected());
    EXPECT_NE(textaudit::backgroundBehind(chips[0]), textaudit::backgroundBehind(chips[1])) << dark;
    EXPECT_TRUE(textaudit::clippedTexts(host.get()).isEmpty())
        << textaudit::describe(textaudit::clippedTexts(host.get())).toStdString();
  }
}

}  // namespace

namespace {

// Screen readers (and tests) find the custom controls by role and name.
TEST(AccessibilityTest, CustomControlsReportTheButtonRoleAndTheirText) {
  QWidget host;
  auto* layout = new QHBoxLayout(&host);
  auto* chip = new AppFilterChip(
      QStringLiteral("Paid"), true, false, [] {}, &host);
  AppDropdownFilterChip<int>::Options sortOptions;
  sortOptions.label = QStringLiteral("Sort");
  sortOptions.valueLabel = QStringLiteral("Newest");
  sortOptions.isActive = true;
  auto* sort = new AppDropdownFilterChip<int>(sortOptions, &host);
  auto* person = new AppDropdownTriggerChip(
      QStringLiteral("Nimal"), true, false, [] {}, [] {}, &host);
  // The list type is spelled out because the three pointers have different types, from which no
  // common element type can be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{chip, sort, person}) layout->addWidget(w);
  host.show();
  QApplication::processEvents();
  const std::vector<std::pair<QWidget*, QString>> expected = {
      {chip, "Paid"}, {sort, "Sort: Newest"}, {person, "Nimal"}, {person->clearButton(), "Clear Nimal"}};
  for (const auto& [widget, name] : expected) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(a, nullptr) << name.toStdString();
    EXPECT_EQ(a->role(), QAccessible::Button) << name.toStdString();
    EXPECT_EQ(a->text(QAccessible::Name), name);
  }
  // Keyboard focus walks the chips left to right; the cross is reachable too.
  chip->setFocus();
  QStringList order;
  // The name is read before each Tab, so the first entry is the chip focused by hand. The cross
  // has its own stop, right after the chip it belongs to.
  for (int i = 0; i < 4; ++i) {
    order << QApplication::focusWidget()->accessibleName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (QStringList{"Paid", "Sort: Newest", "Nimal", "Clear Nimal"}));
}

}  // namespace
