// The pickers of the shared records against the demo back end: what each kind
// lists for a typed text (archived and suspended records left out), and the
// record the keys pick.

#include "pickers/record_pickers.h"

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/customers/data/models/customer_model.h"
#include "features/employees/data/models/employee_model.h"
#include "features/locations/data/models/location_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/clock_provider.h"
#include "core/widgets/search_picker.h"
#include "support/dev_backend/demo_store.h"
#include "support/manual_clock.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table the test below walks. `make` builds the picker in a window, `typed` goes
// into its search field key by key, and what the picker then lists and reports is compared with
// `rows` and `pickedId`.
struct PickerCase {
  const char* name;
  // The picker of the kind; a pick writes the record's id into `picked`.
  std::function<SearchPickerBase*(ProviderContainer&, QWidget*, QString* picked)> make;
  // Must be the text just as the picker gives it back through lastQuery(): the wait in the test
  // compares the two as they stand, so a difference in spaces or case would run into the time
  // limit.
  QString typed;
  // Compared as a whole, order included. A search without a match is not an empty list here:
  // "Harbour" still gives the one row "No active vendors found".
  QStringList rows;  // the rows' texts as listed, the extra row included
  QString pickedId;  // Down, Return: the first row's id; empty: nothing to pick
};

// Brings pickers of different record types to the one signature the table can hold. T is deduced
// from the factory's return type; its records need an `id` that fits a QString.
template <class T>
std::function<SearchPickerBase*(ProviderContainer&, QWidget*, QString*)> pickerOf(
    SearchPicker<T>* (*make)(ProviderContainer&, QWidget*)) {
  return [make](ProviderContainer& container, QWidget* parent, QString* picked) -> SearchPickerBase* {
    SearchPicker<T>* picker = make(container, parent);
    // The callback keeps the pointer, not a copy of the string, so the target has to be alive
    // whenever a pick is made.
    picker->setOnPicked([picked](const T& record) { *picked = record.id; });
    return picker;
  };
}

QStringList shownRows(const SearchPickerBase& picker) {
  QStringList out;
  for (int row = 0; row < picker.rowCount(); ++row) out << picker.rowText(row);
  return out;
}

TEST(RecordPickers, EachKindListsItsActiveRecordsForTheTextAndTheKeysPickOne) {
  const QList<PickerCase> cases{
      {"clients by name, with the add row",
       pickerOf(&RecordPickers::clientPicker),
       "Kumari",
       {"Kumari Silva", "Kumari Jayasinghe", "Add New Client"},
       "cust-demo-2"},
      {"no client: the empty row and the add row",
       pickerOf(&RecordPickers::clientPicker),
       "Zzyzx",
       {"No clients found", "Add New Client"},
       {}},
      {"suppliers by contact person",
       pickerOf(&RecordPickers::supplierPicker),
       "Kamala",
       {"Ceylon Packaging"},
       "vend-packaging"},
      {"an archived supplier is not offered",
       pickerOf(&RecordPickers::supplierPicker),
       "Harbour",
       {"No active vendors found"},
       {}},
      {"locations by type",
       pickerOf(&RecordPickers::locationPicker),
       "warehouse",
       {"North Warehouse"},
       "64c000000000000000000002"},
      {"employees by name, the suspended and the pending ones left out",
       pickerOf(&RecordPickers::employeePicker),
       "a",
       {"Kasun Perera", "Dilani Fernando", "Kasun Silva", "New Cashier"},
       "e1"},
      {"a suspended employee is not offered",
       pickerOf(&RecordPickers::employeePicker),
       "Ruwan",
       {"No employees found"},
       {}},
      {"bank accounts by bank",
       pickerOf(&RecordPickers::bankAccountPicker),
       "sampath",
       {"Sampath Bank - Card Settlements (1029384756)"},
       "bank-sampath-1"},
      {"an archived account is not offered",
       pickerOf(&RecordPickers::bankAccountPicker),
       "People",
       {"No bank accounts found"},
       {}},
  };
  // The pickers' typing pause passes when the test moves this clock.
  const auto time = std::make_shared<ManualClock>();
  // The clock is put in place as the scope is built, before any picker is made from its container.
  // The test keeps the same shared object and moves it by hand.
  testscope::BackendScope scope(QStringLiteral("record-pickers"), {clockProvider.overrideWithValue(time)});
  DemoStore demo;
  // All the routes below answer from this one store, so the names and ids expected in the cases
  // are those of its seeded records.
  seedDemoStore(demo);
  installBusinessRoutes(scope.backend, demo);
  installLocationRoutes(scope.backend, demo);
  installCashAccountRoutes(scope.backend, demo);
  installCustomerRoutes(scope.backend, demo);
  installVendorRoutes(scope.backend, demo);

  for (const PickerCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(520, 480);
    // New for each case, so an id picked in an earlier case cannot make a later one pass.
    QString picked;
    SearchPickerBase* picker = c.make(*scope.container, &window, &picked);
    picker->setGeometry(20, 20, 400, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    picker->searchField()->setFocus();
    QTest::keyClicks(picker->searchField(), c.typed);
    // The manual clock does not move while the keys are typed, so one step of the full pause
    // covers the last key as well as the first. Without the step a picker still holding its text
    // would never send it.
    if (picker->isWaitingToSend()) time->advance(std::chrono::milliseconds(SearchPickerBase::kDebounceMs));
    // Being idle is not enough, as a picker that has not yet taken up the text is idle too. The
    // last condition ties the listed rows to the text of this case.
    ASSERT_TRUE(testui::waitUntil(
        [&] { return !picker->isWaitingToSend() && !picker->isAsking() && picker->lastQuery() == c.typed; }));
    EXPECT_EQ(shownRows(*picker), c.rows);
    if (c.pickedId.isEmpty()) continue;
    // Down goes to the first row and Return picks it: "a" lists four employees and gives "e1".
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_EQ(picked, c.pickedId);
    EXPECT_FALSE(picker->isOpen());
  }
}

}  // namespace
