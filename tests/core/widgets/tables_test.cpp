/*
 * Shows real table, card and list widgets, sends them mouse, keyboard and wheel events, and checks
 * what they lay out, report and expose through their models. The data table tests share one row
 * type and one column set, and a fixture that records tapped rows; the card table tests share an
 * options builder and a simulated swipe. Geometry is settled by the event loop, so a resize is
 * followed by processing events or by a bounded wait before sizes are compared. The last test
 * scrolls no list but changes its model, to see that open editors keep matching the rows they
 * stand on.
 */
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_card_table_row.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/app_mobile_card.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/on_screen_editor_list.h"
#include "support/widget_fixture.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// The row type behind the data table tests. The voided flag carries their special cases: it makes
// a row untappable and, where a test asks for it, gives the row a second line and a badge.
struct Sale {
  QString number;
  QString customer;
  double total = 0;
  bool voided = false;
};

// Tests address these columns by index, so their order matters: 0 has the fixed width of 110, 1
// has no width of its own, and 2 is the numeric one that must come out right-aligned.
std::vector<AppDataColumn<Sale>> saleColumns() {
  return {
      {QStringLiteral("Number"), [](const Sale& s) { return s.number; }, false, 110},
      {QStringLiteral("Customer"), [](const Sale& s) { return s.customer; }},
      {QStringLiteral("Total"), [](const Sale& s) { return QString::number(s.total, 'f', 2); }, true},
  };
}

// The voided sale sits between two tappable ones, so a tap that is wrongly reported, or reported
// for a neighbour, shows up as a wrong number in the list of taps.
std::vector<Sale> someSales() {
  return {{"POS-0001", "Nimal Perera", 1500, false},
          {"POS-0002", "Kamala Silva", 250.5, true},
          {"POS-0003", "Walk-in customer", 99, false}};
}

// Owns the table and the record of its taps. The tap callback keeps a pointer to this object, so a
// fixture must stay where it was built. The record is declared before the table and so is
// destroyed after it.
struct DataTableFixture {
  std::vector<QString> tapped;
  std::unique_ptr<AppDataTable<Sale>> table;

  explicit DataTableFixture(std::vector<Sale> rows, int width) {
    AppDataTable<Sale>::Options o;
    o.rows = std::move(rows);
    o.columns = saleColumns();
    o.onRowTap = [this](const Sale& s) { tapped.push_back(s.number); };
    o.isRowTappable = [](const Sale& s) { return !s.voided; };
    table = std::make_unique<AppDataTable<Sale>>(std::move(o));
    // The size is set before the first show, so the form chosen at start already belongs to the
    // width the test asked for; processing events then lets pending layout work finish.
    table->resize(width, 400);
    table->show();
    QApplication::processEvents();
  }
};

// Gives a point in viewport coordinates, so clicks must go to the view's viewport and not to the
// view itself. In a table it is the centre of the row's first cell, in a list the centre of the
// whole card.
QPoint rowCentre(QAbstractItemView* view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

// The limit is inclusive: 700 still shows the table and 699 already shows cards. Going back to 700
// proves that the switch works in both directions. At that width 8 pixels of margin and 2 of
// border leave 690 for the table.
TEST(AppDataTableTest, TableFromSevenHundredPixelsCardsBelow) {
  DataTableFixture f(someSales(), 700);
  EXPECT_TRUE(f.table->showsTable());
  EXPECT_TRUE(f.table->tableView()->isVisible());
  EXPECT_FALSE(f.table->cardView()->isVisible());
  f.table->resize(699, 400);
  QApplication::processEvents();
  EXPECT_FALSE(f.table->showsTable());
  EXPECT_TRUE(f.table->cardView()->isVisible());
  f.table->resize(700, 400);
  QApplication::processEvents();
  EXPECT_TRUE(f.table->showsTable());
  // The table fills the card but for 4 pixels on each side.
  EXPECT_EQ(f.table->tableView()->width(), 700 - 8 - 2);  // the card's 1-pixel border on both sides
}

TEST(AppDataTableTest, OnlyTappableRowsReportTapsInBothForms) {
  DataTableFixture f(someSales(), 900);
  QTableView* t = f.table->tableView();
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rowCentre(t, 0));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rowCentre(t, 1));  // voided: not tappable
  // Two rows were clicked but one number is recorded, because isRowTappable turned the voided row
  // down.
  EXPECT_EQ(f.tapped, std::vector<QString>{QStringLiteral("POS-0001")});
  // Keyboard: Enter on the current row.
  t->setFocus();
  // Enter acts on the current row, so row 2 is made current first; the clicks above went to rows 0
  // and 1.
  t->setCurrentIndex(t->model()->index(2, 0));
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(f.tapped.back(), QStringLiteral("POS-0003"));

  f.table->resize(500, 400);
  QApplication::processEvents();
  QListView* cards = f.table->cardView();
  // Both forms report through the same callback into the same list, so the taps from the table
  // form are dropped before the cards are clicked.
  f.tapped.clear();
  QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, rowCentre(cards, 1));
  QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, rowCentre(cards, 2));
  EXPECT_EQ(f.tapped, std::vector<QString>{QStringLiteral("POS-0003")});
}

TEST(AppDataTableTest, ColumnsHaveFixedOrCappedWidthsAndLongCellsShowTwoLines) {
  const QString longText = QString(QStringLiteral("word ")).repeated(60);  // 300 characters
  DataTableFixture f({{"POS-1", longText, 1, false}}, 1200);
  QTableView* t = f.table->tableView();
  EXPECT_EQ(t->columnWidth(0), 110);
  // The customer column has no fixed width and its text would ask for far more than the cap. The
  // upper bound checks the cap, the lower one that the column was not simply squeezed to a sliver.
  EXPECT_LE(t->columnWidth(1), AppDataTableBase::kMaxCellWidth);
  EXPECT_GT(t->columnWidth(1), 100);
  const QStringList lines = f.table->shownCellLines(0, 1);
  ASSERT_EQ(lines.size(), 2);
  // U+2026 is the ellipsis: 300 characters do not fit in two lines of a capped cell, so the second
  // line must show that text was cut. The tooltip still carries the whole text.
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  EXPECT_EQ(t->model()->index(0, 1).data(Qt::ToolTipRole).toString(), longText);
  // Numeric columns sit on the right, the header row is shown.
  EXPECT_EQ(Qt::Alignment(t->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_TRUE(t->horizontalHeader()->isVisible());
}

TEST(AppDataTableTest, WideColumnsScrollSidewaysWithTheMouseWheel) {
  AppDataTable<Sale>::Options o;
  o.rows = someSales();
  // Four columns of 300 need 1200 pixels while the widget gets 720: wide enough for the table
  // form, too narrow to show all columns at once.
  for (int i = 0; i < 4; ++i) {
    o.columns.push_back({QStringLiteral("Column %1").arg(i), [](const Sale& s) { return s.customer; }, false, 300});
  }
  AppDataTable<Sale> table(o);
  table.resize(720, 400);
  table.show();
  QApplication::processEvents();
  ASSERT_TRUE(table.showsTable());
  EXPECT_GE(table.tableView()->width(), 1200);  // not squeezed into the card
  EXPECT_EQ(table.sidewaysScroller()->offset(), 0);
  QWidget* viewport = table.tableView()->viewport();
  const QPoint at = viewport->rect().center();
  // The wheel turns one notch down and has no sideways part, so a changed offset can only come
  // from vertical wheel movement being turned into horizontal scrolling.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns and does not take ownership, so the event may live on the
  // stack and the offset can be read straight away.
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_GT(table.sidewaysScroller()->offset(), 0);
  // Every row is shown: the table is as high as its rows.
  EXPECT_EQ(table.tableView()->rowAt(table.tableView()->viewport()->height() - 2), 2);
}

TEST(AppDataTableTest, NoRowsShowsTheHeaderAloneOrNoCards) {
  DataTableFixture f({}, 800);
  EXPECT_EQ(f.table->tableView()->model()->rowCount(), 0);
  EXPECT_TRUE(f.table->tableView()->horizontalHeader()->isVisible());
  // Header texts come from the columns and not from the rows, so they are there even when the
  // table is empty.
  EXPECT_EQ(f.table->tableView()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Customer"));
  f.table->resize(400, 400);
  QApplication::processEvents();
  // With rows, the first card would cover this point near the top left corner; an invalid index
  // means that no card was laid out.
  EXPECT_FALSE(f.table->cardView()->indexAt(QPoint(20, 20)).isValid());
}

// A column's second line, badge and accent reach the cells; the widget is as
// high as the form it shows, table or cards, so the page scrolls it.
TEST(AppDataTableTest, CellLooksAndTheHeightOfTheFormShown) {
  AppDataTable<Sale>::Options o;
  o.rows = someSales();
  o.columns = saleColumns();
  // An empty string means no second line: the voided row 1 shows two lines, row 0 just its number.
  o.columns[0].secondLineOf = [](const Sale& s) { return s.voided ? QStringLiteral("Voided") : QString(); };
  // A default QColor is invalid and stands for no badge, which is why row 0 is checked below with
  // isValid and not against some colour.
  o.columns[1].badgeColorOf = [](const Sale& s) { return s.voided ? QColor(Qt::red) : QColor(); };
  o.columns[1].centred = true;
  o.columns[2].accentOf = [](const Sale&) { return QColor(0x00, 0x96, 0x88); };
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* table = new AppDataTable<Sale>(o);
  column->addWidget(table);
  // The stretch takes up the spare height of the 1400 pixel page. Without it the layout could hand
  // that height to the table, and the checks on the table's own height would mean nothing.
  column->addStretch();
  page.resize(900, 1400);
  page.show();
  QApplication::processEvents();
  ASSERT_TRUE(table->showsTable());
  const QAbstractItemModel* cells = table->tableView()->model();
  EXPECT_EQ(table->shownCellLines(1, 0), (QStringList{"POS-0002", "Voided"}));
  EXPECT_EQ(table->shownCellLines(0, 0), QStringList{"POS-0001"});
  EXPECT_EQ(cells->index(1, 1).data(AppDataTableBase::BadgeColorRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(cells->index(0, 1).data(AppDataTableBase::BadgeColorRole).value<QColor>().isValid());
  EXPECT_EQ(Qt::Alignment(cells->index(0, 1).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_EQ(cells->index(0, 2).data(AppDataTableBase::AccentColorRole).value<QColor>(), QColor(0x00, 0x96, 0x88));
  // The row with a second line is higher than one without.
  EXPECT_GT(table->tableView()->rowHeight(1), table->tableView()->rowHeight(0));

  // Kept for the end of the test: after a trip through the card form the widget must return to
  // exactly this height, so nothing of the card height may stick.
  const int tableHeight = table->height();
  EXPECT_GE(tableHeight, table->tableView()->height());
  EXPECT_LT(tableHeight, 400);
  page.resize(500, 1400);
  QApplication::processEvents();
  ASSERT_FALSE(table->showsTable());
  QListView* cards = table->cardView();
  // The expected height is the frame at top and bottom plus the height hints of the three cards,
  // so the list needs no scrolling of its own.
  int cardsHeight = 2 * cards->frameWidth();
  for (int r = 0; r < 3; ++r) cardsHeight += cards->sizeHintForRow(r);
  // The page lays the widget out again on the next turn of the loop.
  EXPECT_TRUE(testui::waitUntil([&] { return table->height() == cardsHeight; })) << table->height();
  EXPECT_EQ(cards->height(), cardsHeight);
  page.resize(900, 1400);
  EXPECT_TRUE(testui::waitUntil([&] { return table->height() == tableHeight; })) << table->height();
}

// ---- card table ----

AppCardTableRowOptions rowOptions(int number, std::vector<QString> texts) {
  // The labels start without a parent and end up inside the row built from these options, so each
  // options object serves one row. The flexes 2, 3 and 1 are for three cells, so callers pass
  // three texts.
  AppCardTableRowOptions o;
  for (const auto& t : texts) o.cells << new QLabel(t);
  o.flexes = {2, 3, 1};
  o.rowNumber = number;
  return o;
}

TEST(AppCardTableTest, HeaderAndRowsLineUpAndMissingAlignmentsAreLeft) {
  QWidget host;
  host.resize(640, 200);
  auto* layout = new QVBoxLayout(&host);
  auto* header = new AppCardTableHeader({{"Name", 2}, {"Phone", 3}, {"Total", 1, Qt::AlignRight | Qt::AlignVCenter}},
                                        false, 28, &host);
  auto o = rowOptions(12, {"Nimal", "0771234567", "1,500.00"});
  o.alignments = {Qt::AlignLeft | Qt::AlignVCenter};  // fewer than the cells
  // Must equal the 28 given to the header. The flexes share out what the trailing slot leaves, so
  // different widths there would shift the columns against each other.
  o.trailingWidth = 28;
  auto* row = new AppCardTableRow(o, &host);
  layout->addWidget(header);
  layout->addWidget(row);
  host.show();
  QApplication::processEvents();
  EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("rowNumber"))->text(), QStringLiteral("12."));
  const auto headerLabels = header->findChildren<QLabel*>();
  const auto rowLabels = row->findChildren<QLabel*>();
  // Finds a label by its text, since a row also holds labels that are not cells, such as the row
  // number. Gives null when no text matches.
  auto labelNamed = [](const QList<QLabel*>& labels, const QString& text) -> QLabel* {
    for (QLabel* l : labels) {
      if (l->text() == text) return l;
    }
    return nullptr;
  };
  // Same flexes and trailing width: the column slots start at the same x.
  const int phoneHeaderX = labelNamed(headerLabels, "Phone")->mapTo(&host, QPoint(0, 0)).x();
  // The labels sit in different parents, so their positions are mapped to the common host before
  // they are compared.
  const int phoneRowX = labelNamed(rowLabels, "0771234567")->mapTo(&host, QPoint(0, 0)).x();
  EXPECT_EQ(phoneHeaderX, phoneRowX);
  // The third cell has no alignment entry: left in its slot, unlike the header's.
  QLabel* total = labelNamed(rowLabels, "1,500.00");
  QLabel* totalHeader = labelNamed(headerLabels, "Total");
  // Both slots start at the same x, but the header text is pushed to the right end of its slot
  // while the cell falls back to left, so the cell must start further left.
  EXPECT_LT(total->mapTo(&host, QPoint(0, 0)).x(), totalHeader->mapTo(&host, QPoint(0, 0)).x());
  EXPECT_EQ(AppCardTable::rowNumberStyle(false, 14).color, QColor(0x61, 0x61, 0x61));
  EXPECT_NEAR(AppCardTable::rowNumberStyle(true, 14).color.alphaF(), 0.6, 0.01);
}

TEST(AppCardTableTest, TrailingElementReplacesTheEmptySlot) {
  auto withTrailing = rowOptions(1, {"a", "b", "c"});
  withTrailing.trailingWidth = 48;
  withTrailing.trailing = new QLabel(QStringLiteral(">"));
  // Narrower than the 48 pixel slot on purpose: if the slot were kept, the last cell would lose 48
  // pixels, or 68 if slot and element were both laid out, instead of 20.
  withTrailing.trailing->setFixedWidth(20);
  AppCardTableRow a(withTrailing);
  auto plain = rowOptions(1, {"a", "b", "c"});
  AppCardTableRow b(plain);
  auto slot = rowOptions(1, {"a", "b", "c"});
  slot.trailingWidth = 48;
  AppCardTableRow c(slot);
  for (auto* r : {&a, &b, &c}) {
    // All three rows get the same width, so the right edges of their last cells differ just by
    // what stands behind them.
    r->resize(600, 60);
    r->show();
  }
  QApplication::processEvents();
  // Measures the slot around the label, not the label, because a label may be narrower than its
  // slot. The -1 for a missing label makes the differences below come out wrong, so the test
  // fails.
  auto cellRight = [](AppCardTableRow& r) {
    for (QLabel* l : r.findChildren<QLabel*>()) {
      if (l->text() == QStringLiteral("c")) return l->parentWidget()->geometry().right();
    }
    return -1;
  };
  // The trailing element takes 20 pixels, not 48; no trailing and no width: nothing.
  EXPECT_EQ(cellRight(b) - cellRight(a), 20);
  EXPECT_EQ(cellRight(b) - cellRight(c), 48);
}

// Presses 10 pixels from the right edge, drags left in steps of 10 and releases at the full
// distance, so the card sees a gradual drag. On a row 500 wide, a swipe of 300 runs from x 490 to
// x 190.
void swipe(QWidget* card, int distance) {
  const QPoint start(card->width() - 10, card->height() / 2);
  QTest::mousePress(card, Qt::LeftButton, {}, start);
  for (int d = 10; d <= distance; d += 10) QTest::mouseMove(card, start - QPoint(d, 0));
  QTest::mouseRelease(card, Qt::LeftButton, {}, start - QPoint(distance, 0));
}

TEST(AppCardTableTest, FullSwipeCallsDeleteOnceAndTheRowStays) {
  int deletes = 0;
  int taps = 0;
  auto o = rowOptions(3, {"a", "b", "c"});
  o.enableSwipeToDelete = true;
  o.onDelete = [&] { ++deletes; };
  o.onTap = [&] { ++taps; };
  o.swipeKey = QStringLiteral("row-3");
  AppCardTableRow row(o);
  row.resize(500, 60);
  row.show();
  QApplication::processEvents();
  swipe(&row, 100);  // 20 %: not far enough
  EXPECT_EQ(deletes, 0);
  // 300 of 500 pixels is 60 %, past the point where the swipe counts; together with the 20 % above
  // this brackets the threshold without fixing its exact value.
  swipe(&row, 300);
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(taps, 0);  // a swipe is no tap
  // The row slides back by itself and stays in place; removing it is left to whoever handles
  // onDelete. Waiting for offset 0 also lets the click below land on a row at rest.
  EXPECT_TRUE(testui::waitUntil([&] { return row.swipeOffset() == 0; }, 2000));
  EXPECT_TRUE(row.isVisible());
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, 30));
  EXPECT_EQ(taps, 1);
  // The keyboard: Enter taps, Delete stands for the swipe.
  row.setFocus();
  QTest::keyClick(&row, Qt::Key_Return);
  // The tap from Enter may arrive later than the key event, hence the wait. Delete is checked
  // directly after its key.
  EXPECT_TRUE(testui::waitUntil([&] { return taps == 2; }, 1000));
  QTest::keyClick(&row, Qt::Key_Delete);
  EXPECT_EQ(deletes, 2);

  // Swiping is enabled and has a callback, but swipeKey is not set. That alone turns off both the
  // swipe and the Delete key, so the shared counter stays at 2.
  auto noKey = rowOptions(4, {"a", "b", "c"});
  noKey.enableSwipeToDelete = true;
  noKey.onDelete = [&] { ++deletes; };
  AppCardTableRow fixed(noKey);
  fixed.resize(500, 60);
  fixed.show();
  swipe(&fixed, 300);
  fixed.setFocus();
  QTest::keyClick(&fixed, Qt::Key_Delete);
  EXPECT_EQ(deletes, 2);
  EXPECT_FALSE(fixed.canSwipe());
}

TEST(AppCardTableTest, MobileCardSwipesWithItsKeyAndIsAButton) {
  int deletes = 0;
  AppMobileCardOptions o;
  o.child = new QLabel(QStringLiteral("Nimal Perera"));
  o.enableSwipeToDelete = true;
  o.onDelete = [&] { ++deletes; };
  o.onTap = [] {};
  o.swipeKey = QStringLiteral("c1");
  AppMobileCard card(o);
  card.resize(360, 70);
  card.show();
  QApplication::processEvents();
  // 200 of 360 pixels is about 56 %, enough to count as a full swipe on the narrower card.
  swipe(&card, 200);
  EXPECT_EQ(deletes, 1);
  // Strong focus means that the card can be reached by Tab as well as by a click; being a
  // QAbstractButton gives it button behaviour.
  EXPECT_EQ(card.focusPolicy(), Qt::StrongFocus);
  EXPECT_NE(qobject_cast<QAbstractButton*>(&card), nullptr);
}

// ---- look ----

TEST(TablesLookTest, ScreenshotsInBothThemes) {
  for (bool dark : {false, true}) {
    auto host = widgettest::themedHost(dark, QSize(760, 620), [&](QWidget* h, QVBoxLayout* layout) {
      layout->addWidget(new AppCardTableHeader(
          {{"Customer", 3}, {"Phone", 2}, {"Balance", 2, Qt::AlignRight | Qt::AlignVCenter}}, dark, 28, h));
      int n = 1;
      for (const auto& [name, phone, balance] : std::vector<std::tuple<QString, QString, QString>>{
               {"Nimal Perera", "0771234567", "Rs. 1,500.00"}, {"Kamala Silva", "0712345678", "Rs. 250.50"}}) {
        AppCardTableRowOptions o;
        const QColor text = dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A);
        for (const QString& t : {name, phone, balance}) {
          auto* l = new QLabel(t);
          AppTextStyles::bodyMedium(dark).withColor(text).applyTo(l);
          o.cells << l;
        }
        // Same flexes and trailing width as the header above, so the columns line up in the
        // picture.
        o.flexes = {3, 2, 2};
        o.alignments = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                        Qt::AlignRight | Qt::AlignVCenter};
        o.isDark = dark;
        o.rowNumber = n++;
        o.trailingWidth = 28;
        o.onTap = [] {};
        layout->addWidget(new AppCardTableRow(o, h));
      }
      AppDataTable<Sale>::Options wide;
      wide.rows = someSales();
      wide.columns = saleColumns();
      wide.isRowTappable = [](const Sale& s) { return !s.voided; };
      auto* table = new AppDataTable<Sale>(wide, h);
      table->setMinimumHeight(190);
      layout->addWidget(table);
      auto* narrowRow = new QHBoxLayout();
      // Copies the wide options and adds just the card builder, so both tables show the same sales
      // and differ in form alone.
      AppDataTable<Sale>::Options narrow = wide;
      narrow.mobileItemBuilder = [](const Sale& s, int) {
        return AppMobileCardContent{s.customer,
                                    s.number,
                                    {{"Total", QString::number(s.total, 'f', 2)}},
                                    s.voided ? QStringLiteral("Void") : QString()};
      };
      auto* cards = new AppDataTable<Sale>(narrow, h);
      // 360 is below the 700 pixel limit, so this table shows cards, while the one above gets
      // nearly the full 760 of the host and keeps its table form.
      cards->setFixedSize(360, 240);
      narrowRow->addWidget(cards);
      narrowRow->addStretch(1);
      layout->addLayout(narrowRow);
    });
    auto tables = host->findChildren<AppDataTableBase*>();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_TRUE(tables[0]->showsTable());
    EXPECT_FALSE(tables[1]->showsTable());
    widgettest::shoot(host.get(), QStringLiteral("tables"), dark);
  }
}

}  // namespace

namespace {

// Cards 100 px tall whose editors are labels naming their row's text.
class TablesTestCardDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // With a fixed height of 100, thirty cards need 3000 pixels and the 300 pixel scroll area can
  // show just a few, so some rows must stay without an editor.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 100}; }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return new QLabel(index.data().toString(), parent);
  }
  // Called when a row's data changes while its editor is open, so the label takes on the new text.
  // The cast holds because createEditor makes nothing but labels.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLabel*>(editor)->setText(index.data().toString());
  }
};

}  // namespace

TEST(OnScreenEditorListTest, EditorsFollowTheirRowsWhenRowsComeAndGo) {
  QScrollArea area;
  area.setWidgetResizable(true);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  auto* list = new OnScreenEditorList(QStringLiteral("Cards"), body);
  QStringList names;
  for (int i = 0; i < 30; ++i) names << QStringLiteral("Card %1").arg(i);
  // The model and the delegate are children of the list, since a view does not take ownership of
  // either.
  auto* model = new QStringListModel(names, list);
  list->setItemDelegate(new TablesTestCardDelegate(list));
  list->setModel(model);
  column->addWidget(list);
  column->addStretch();
  area.setWidget(body);
  area.resize(300, 300);
  area.show();
  const auto consistent = [&] {
    // Every open editor is a row the list counts as open, showing that row's text.
    for (int row = 0; row < model->rowCount(); ++row) {
      auto* editor = qobject_cast<QLabel*>(list->editorOf(row));
      if ((editor != nullptr) != list->openRows().contains(row)) return false;
      if (editor && editor->text() != model->index(row).data().toString()) return false;
    }
    // Some rows must be open but not all: an empty set would pass the loop above without checking
    // anything, and a full one would mean that rows out of sight have editors too.
    return !list->openRows().isEmpty() && list->openRows().size() < model->rowCount();
  };
  ASSERT_TRUE(testui::waitUntil(consistent));
  const QList<int> before = list->openRows();

  // The new row pushes the others down by one. The open row numbers must stay the same, as the
  // visible area has not moved, while their editors now show other texts: "New card" in row 0,
  // "Card 0" in row 1.
  model->insertRows(0, 1);
  model->setData(model->index(0), QStringLiteral("New card"));
  EXPECT_TRUE(testui::waitUntil([&] { return consistent() && list->openRows() == before; }));

  // Takes out "New card", "Card 0" and "Card 1", so "Card 2" moves up to row 0 and its editor must
  // say so.
  model->removeRows(0, 3);
  EXPECT_TRUE(testui::waitUntil([&] { return consistent() && list->openRows() == before; }));
  ASSERT_NE(list->editorOf(0), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(list->editorOf(0))->text(), QStringLiteral("Card 2"));
}
