// The keys every picker shares: a search field driving its list, a column of
// row buttons, and a sheet of the kit picked by keyboard alone.

#include "core/widgets/picker_keys.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/widgets/country_sheet.h"
#include "core/widgets/overlay_host.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A field over a list of results under headings (which cannot be picked).
struct ListPicker {
  // The headings sit at rows 0 and 3, so the rows that can be picked are 1, 2 and 4.
  // PickerKeys::forList is attached after setModel, because setModel gives the view a new
  // selection model, and the current row is read from that one.
  ListPicker() {
    host.resize(360, 420);
    auto* column = new QVBoxLayout(&host);
    field = new QLineEdit(&host);
    view = new QListView(&host);
    // With no focus of its own the list cannot take the keyboard from the field, not even when a
    // row is clicked.
    view->setFocusPolicy(Qt::NoFocus);
    column->addWidget(field);
    column->addWidget(view);
    for (const char* text : {"Products", "Tea", "Coffee", "Customers", "Nimal"}) {
      auto* item = new QStandardItem(QString::fromLatin1(text));
      item->setEditable(false);
      if (item->text() == QLatin1String("Products") || item->text() == QLatin1String("Customers")) {
        // Enabled without the selectable flag is what makes a row a heading here; the other rows
        // keep QStandardItem's default flags, less editing.
        item->setFlags(Qt::ItemIsEnabled);
      }
      model.appendRow(item);
    }
    view->setModel(&model);
    PickerKeys::forList(field, view, [this](const QModelIndex& index) { picked << index.data().toString(); });
    // Counts only the Returns the field itself acts on. It stays at 0 when the picker has used the
    // key to pick a row.
    QObject::connect(field, &QLineEdit::returnPressed, &host, [this] { ++fieldReturns; });
    host.show();
    host.activateWindow();
    // Kept in a member because gtest's fatal assertions cannot be used in a constructor; the tests
    // assert it before they send a key.
    active = QTest::qWaitForWindowActive(&host);
    field->setFocus();
  }
  // A row counts only when it is both current and selected. A view can have a current index that
  // is not selected, and that reads as an empty string, the same as no row at all.
  [[nodiscard]] QString current() const {
    const QModelIndex index = view->currentIndex();
    return index.isValid() && view->selectionModel()->isSelected(index) ? index.data().toString() : QString();
  }

  // Owns the field and the view through Qt's parent link. The model is declared after it and so is
  // destroyed first.
  QWidget host;
  QStandardItemModel model;
  QLineEdit* field = nullptr;
  QListView* view = nullptr;
  QStringList picked;
  int fieldReturns = 0;
  bool active = false;
};

// Each case sends its keys to the field and compares the row, the picks and the field's own
// Returns. For example, three Downs go from none to Tea (1), Coffee (2) and Nimal (4), stepping
// over the heading at row 3.
TEST(PickerKeysTest, TheFieldsKeysMoveOverPickableRowsAndReturnPicksTheCurrentOne) {
  struct Case {
    const char* name;
    QList<Qt::Key> keys;
    QString current;
    QStringList picked;
    int fieldReturns;
  };
  const QList<Case> cases{
      {"Down reaches the first result, past its heading", {Qt::Key_Down}, "Tea", {}, 0},
      {"a heading between results is passed over", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "Nimal", {}, 0},
      {"at the last result Down stays", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "Nimal", {}, 0},
      {"at the first result Up stays", {Qt::Key_Down, Qt::Key_Up}, "Tea", {}, 0},
      {"Up from none reaches the last", {Qt::Key_Up}, "Nimal", {}, 0},
      {"Return picks the current row", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Coffee", {"Coffee"}, 0},
      {"Enter too", {Qt::Key_Up, Qt::Key_Enter}, "Nimal", {"Nimal"}, 0},
      {"without a row Return is the field's own", {Qt::Key_Return}, "", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picker for each case, so that no current row, pick or count carries over from the one
    // before.
    ListPicker p;
    ASSERT_TRUE(p.active);
    for (Qt::Key key : c.keys) QTest::keyClick(p.field, key);
    EXPECT_EQ(p.current(), c.current);
    EXPECT_EQ(p.picked, c.picked);
    EXPECT_EQ(p.fieldReturns, c.fieldReturns);
    EXPECT_EQ(QApplication::focusWidget(), p.field) << "the focus stays in the field";
    // Assistive technology reads the list with the keys' row selected.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(p.view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    for (int row = 0; row < p.model.rowCount(); ++row) {
      QAccessibleInterface* item = list->child(row);
      ASSERT_NE(item, nullptr);
      // Where no row is expected, c.current is empty and matches no row's text, so the whole list
      // must read as unselected.
      EXPECT_EQ(item->state().selected, p.model.item(row)->text() == c.current) << row;
    }
  }
}

// Down marks Tea, then the pointer clicks Coffee at row 2. The click must clear the mark and not
// move it, so the Return that follows goes to the field: nothing picked, one field return.
TEST(PickerKeysTest, ARowThePointerTookStaysUnmarked) {
  // A list that stays open on a tick (the serial picker): the keys' mark is theirs.
  ListPicker p;
  ASSERT_TRUE(p.active);
  QTest::keyClick(p.field, Qt::Key_Down);
  ASSERT_EQ(p.current(), "Tea");
  // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
  // view.
  QTest::mouseClick(p.view->viewport(), Qt::LeftButton, {}, p.view->visualRect(p.model.index(2, 0)).center());
  EXPECT_EQ(p.current(), "");
  QTest::keyClick(p.field, Qt::Key_Return);
  EXPECT_TRUE(p.picked.isEmpty()) << "Return picks no row the keys did not reach";
  EXPECT_EQ(p.fieldReturns, 1);
}

TEST(PickerKeysTest, RowButtonsTakeDownAndUpFromTheSearchFieldAndReadAsAList) {
  QWidget host;
  auto* column = new QWidget(&host);
  auto* layout = new QVBoxLayout(column);
  auto* field = new QLineEdit(column);
  layout->addWidget(field);
  QList<QAbstractButton*> rows;
  for (const char* text : {"Main Street", "Hidden", "Harbour", "Hill"}) {
    auto* row = new QPushButton(QString::fromLatin1(text), column);
    layout->addWidget(row);
    rows << row;
  }
  // Hidden explicitly, so showing the host later does not bring it back.
  rows.at(1)->hide();
  // Stands outside the column, where ordinary focus movement could go on to it after the last row.
  auto* after = new QPushButton(QStringLiteral("Manage"), &host);
  (new QVBoxLayout(&host))->addWidget(column);
  host.layout()->addWidget(after);
  column->setAccessibleName(QStringLiteral("Branches"));
  PickerKeys::forRows(
      column, [rows] { return rows; }, field);
  host.show();
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  field->setFocus();

  // Sends the key to whatever has the focus now, so each call goes on from where the last one
  // ended and the order of the expectations below matters. An empty result means the focus went to
  // something that is neither a button nor the field.
  const auto focusAfter = [&](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return focused ? focused->text() : (QApplication::focusWidget() == field ? QStringLiteral("field") : QString());
  };
  EXPECT_EQ(focusAfter(Qt::Key_Down), "Main Street");
  EXPECT_EQ(focusAfter(Qt::Key_Down), "Harbour") << "a hidden row is passed over";
  EXPECT_EQ(focusAfter(Qt::Key_Down), "Hill");
  EXPECT_EQ(focusAfter(Qt::Key_Down), "Hill") << "the last row keeps the focus, not the button after the list";
  EXPECT_EQ(focusAfter(Qt::Key_Up), "Harbour");
  EXPECT_EQ(focusAfter(Qt::Key_Up), "Main Street");
  EXPECT_EQ(focusAfter(Qt::Key_Up), "field");
  // The two ends differ: Up from the field goes round to the last row, while Down on the last row
  // stays there.
  EXPECT_EQ(focusAfter(Qt::Key_Up), "Hill") << "Up from the field reaches the last row";

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(column);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Branches");
}

// The shared pointers are taken by value, so the coroutine keeps both results alive even if the
// test returns early. The country is stored before the flag is set, so a test that sees done can
// read out.
QCoro::Task<> pickCountry(QWidget* page, std::shared_ptr<std::optional<Country>> out, std::shared_ptr<bool> done) {
  *out = co_await CountrySheet::pick(page, false, false);
  *done = true;
}

TEST(PickerKeysTest, TheCountrySheetIsPickedByKeyboardAlone) {
  QWidget root;
  root.resize(700, 700);
  AppTheme::apply(&root, AppTheme::lightTheme(&root));
  auto* page = new QWidget(&root);
  page->setGeometry(root.rect());
  auto* host = new OverlayHost(&root);
  root.show();
  root.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&root));

  auto out = std::make_shared<std::optional<Country>>();
  auto done = std::make_shared<bool>(false);
  runDetached(pickCountry(page, out, done), "test.country");
  CountrySheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = qobject_cast<CountrySheet*>(host->topContent())) != nullptr; }));
  // Keys are sent only once the sheet's field has the focus, which may come after the sheet itself
  // appears.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->searchField()->hasFocus(); }));
  QTest::keyClicks(sheet->searchField(), QStringLiteral("land"));
  const QStringList shown = sheet->shownNames();
  // The walk below needs three matches: from row 0 it goes to 1, 2 and back to 1. With fewer, the
  // second Down would have no row to move to.
  ASSERT_GE(shown.size(), 3);
  // The first match is current as typed; the keys go on from it.
  QTest::keyClick(sheet->searchField(), Qt::Key_Down);
  QTest::keyClick(sheet->searchField(), Qt::Key_Down);
  QTest::keyClick(sheet->searchField(), Qt::Key_Up);
  EXPECT_TRUE(sheet->searchField()->hasFocus());
  testui::saveScreenshot(&root, QStringLiteral("country_sheet_keys"));
  QTest::keyClick(sheet->searchField(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
  ASSERT_TRUE(out->has_value());
  EXPECT_EQ((*out)->name, shown.at(1));

  // Escape closes it with nothing picked.
  *done = false;
  // out still holds the country from the first round, so finding it empty at the end shows that
  // Escape really delivered an empty result.
  runDetached(pickCountry(page, out, done), "test.country");
  ASSERT_TRUE(testui::waitUntil([&] { return qobject_cast<CountrySheet*>(host->topContent()) != nullptr; }));
  sheet = qobject_cast<CountrySheet*>(host->topContent());
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->searchField()->hasFocus(); }));
  QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
  EXPECT_FALSE(out->has_value());
}

}  // namespace
