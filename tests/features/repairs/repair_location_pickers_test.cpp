// The workshop and hand-over pickers: which locations each lists with its
// marks, then the sheets over the demo locations, searched and chosen.

#include "features/repairs/presentation/widgets/repair_location_pickers.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/utils/repair_location_picks.h"

#include "core/providers/detached_task.h"
#include "core/widgets/overlay_host.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

namespace {

using namespace customerstest;
namespace LocPickTest = RepairLocationPicks;

// The workshop flag is set apart from the type, so a "RETAIL_BRANCH" can be a workshop too. An
// address left out is an empty string.
LocationModel pickLocation(const char* id, const char* name, const char* type, bool workshop, bool active,
                           const char* address = "") {
  LocationModel l;
  l.id = QString::fromLatin1(id);
  l.name = QString::fromLatin1(name);
  l.type = QString::fromLatin1(type);
  l.isWorkshop = workshop;
  l.isActive = active;
  l.address = QString::fromLatin1(address);
  return l;
}

// Keeps the order of the rows, so comparing the names also checks the order in which the locations
// are listed.
QStringList pickNames(const QList<LocPickTest::Row>& rows) {
  QStringList out;
  for (const LocPickTest::Row& r : rows) out << r.location.name;
  return out;
}

TEST(RepairLocationPicks, FiltersAndMarks) {
  // "Old Workshop" is a workshop but not active, so it must be missing from both kinds of list.
  // "North Warehouse" is active but no workshop and may appear for a hand-over only.
  const QList<LocationModel> all = {
      pickLocation("main", "Main Branch", "RETAIL_BRANCH", false, true, "Galle Road, Colombo"),
      pickLocation("old", "Old Workshop", "RETAIL_BRANCH", true, false),
      pickLocation("store", "North Warehouse", "WAREHOUSE", false, true),
      pickLocation("kandy", "Kandy Workshop", "RETAIL_BRANCH", true, true, "Peradeniya Road"),
  };
  // An empty search lists all that the kind allows, in the order given. The search ignores case:
  // "colombo" finds "Galle Road, Colombo".
  const struct {
    LocPickTest::Kind kind;
    const char* search;
    QStringList names;
  } cases[] = {
      {LocPickTest::Kind::workshop, "", {"Kandy Workshop"}},
      {LocPickTest::Kind::handover, "", {"Main Branch", "North Warehouse", "Kandy Workshop"}},
      {LocPickTest::Kind::workshop, "kandy", {"Kandy Workshop"}},
      {LocPickTest::Kind::handover, "colombo", {"Main Branch"}},  // the address alone
      {LocPickTest::Kind::handover, " kandy", {}},                // not trimmed
      {LocPickTest::Kind::workshop, "zzz", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pickNames(LocPickTest::rows(all, c.kind, QString::fromLatin1(c.search), std::nullopt, std::nullopt)),
              c.names)
        << c.search;
  }
  // Only the current location's id is given here. "Kandy Workshop" is the single row of this kind,
  // so row 0 must carry the mark.
  const QList<LocPickTest::Row> workshop =
      LocPickTest::rows(all, LocPickTest::Kind::workshop, {}, QStringLiteral("kandy"), std::nullopt);
  EXPECT_TRUE(workshop.at(0).current);
  // The intake branch as the current choice: both marks on one row.
  const QList<LocPickTest::Row> handover =
      LocPickTest::rows(all, LocPickTest::Kind::handover, {}, QStringLiteral("main"), QStringLiteral("main"));
  EXPECT_TRUE(handover.at(0).intake && handover.at(0).chosen);
  // The next row, "North Warehouse", shows that the marks go by id and not to the whole list.
  EXPECT_FALSE(handover.at(1).intake || handover.at(1).chosen);
}

class RepairLocationPickersTest : public CustomersScreenTest {
 protected:
  RepairLocationPickersTest() { installRepairRoutes(backend, demo); }
  // Looks up the top overlay afresh on each call and gives null if it is not a picker sheet. The
  // answer can change as sheets open and close, so the waits test it before using it.
  RepairLocationPickerSheet* sheet() const {
    return dynamic_cast<RepairLocationPickerSheet*>(testui::overlayTop(router->currentPage()));
  }
};

TEST_F(RepairLocationPickersTest, ChoosesSearchesAndCloses) {
  start(QStringLiteral("/repairs/rep-demo-20"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return page<RepairDetailScreen>() != nullptr; }));
  // The outer optional is empty while a picker is still open. Once it is set, an empty inner one
  // means that the sheet closed without a choice.
  auto result = std::make_shared<std::optional<std::optional<LocationModel>>>();
  // A coroutine lambda reads its captures from the closure object, not from the coroutine's frame.
  // run is therefore a named local that lives through the whole test; a temporary would be gone
  // when the task resumes.
  auto run = [result](QCoro::Task<std::optional<LocationModel>> t) -> QCoro::Task<> {
    *result = co_await std::move(t);
  };
  runDetached(run(HandoverBranchSelectorSheet::show(router->currentPage(), *container,
                                                    QStringLiteral("64c000000000000000000001"), std::nullopt)),
              "test.handover");
  // Waits for the rows as well as the sheet, since the locations may arrive after it has opened.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() && sheet()->shownRows().size() == 3; }));
  EXPECT_EQ(sheet()->accessibleName(), "Select Handover Branch");
  EXPECT_TRUE(sheet()->shownRows().at(0).intake);
  EXPECT_TRUE(testui::showsLabel(sheet(), QStringLiteral("INTAKE BRANCH")));
  shot(QStringLiteral("repair_handover_picker"));
  QTest::keyClicks(sheet()->searchField(), QStringLiteral("kandy"));
  ASSERT_EQ(sheet()->shownRows().size(), 1);
  QTest::mouseClick(qobject_cast<QAbstractButton*>(sheet()->rowWidgets().at(0)), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  ASSERT_TRUE(result->value().has_value());
  EXPECT_EQ(result->value()->name, "Kandy Workshop");

  // The workshop picker: the current location marked; Escape gives none. (The
  // first sheet, searched down to one row, may still be closing on top.)
  const QPointer<RepairLocationPickerSheet> first = sheet();
  // Without the reset, the wait after Escape would be met at once by the hand-over choice.
  result->reset();
  runDetached(
      run(WorkshopSelectorSheet::show(router->currentPage(), *container, QStringLiteral("64c000000000000000000003"))),
      "test.workshop");
  // A single row alone does not prove that the new sheet is up, because the first one was searched
  // down to one row as well. If the first is already deleted, its QPointer is null and the
  // comparison still holds.
  ASSERT_TRUE(
      testui::waitUntil([&] { return sheet() && sheet() != first.data() && sheet()->shownRows().size() == 1; }));
  EXPECT_TRUE(testui::showsLabel(sheet(), QStringLiteral("CURRENT LOCATION")));
  shot(QStringLiteral("repair_workshop_picker"));
  // No location matches this text, so the empty state takes the place of the rows.
  QTest::keyClicks(sheet()->searchField(), QStringLiteral("nothing"));
  EXPECT_TRUE(sheet()->emptyState()->isVisible());
  EXPECT_TRUE(testui::showsLabel(sheet(), QStringLiteral("No Active Workshops Found")));
  QTest::keyClick(sheet()->searchField(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  // The task has finished, but with no location: the outer optional is set and the inner one is
  // empty.
  EXPECT_FALSE(result->value().has_value());
}

}  // namespace
