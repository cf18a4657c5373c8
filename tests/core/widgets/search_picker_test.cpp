// The searchable picker over a scripted source: each query waits until the test
// answers it, so replies can overlap and arrive in any order.

#include "core/widgets/search_picker.h"

#include "core/widgets/anchored_floating_list.h"
#include "support/accessibility_tree.h"
#include "support/manual_clock.h"
#include "widget_test_support.h"

#include <QAccessible>
#include <QCoroFuture>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The queries the picker sent, each answered when the test says so.
class ScriptedRows {
 public:
  // One query in flight, held through a shared_ptr both by the list below and by the suspended
  // coroutine. The test fills in rows and fail first and finishes release last; done goes the
  // other way, from the coroutine back to the test.
  struct Pending {
    QString query;
    QPromise<void> release;
    QStringList rows;
    bool fail = false;
    bool done = false;
  };

  // Runs up to the co_await while the picker is still calling it, so a query is on record, at its
  // index in sending order, as soon as it is sent. The query is taken by value because the
  // coroutine goes on using it after the caller's expression has ended. After release it either
  // throws, which is how a source reports failure, or returns the rows.
  QCoro::Task<QList<QString>> answer(QString query) {
    auto pending = std::make_shared<Pending>();
    pending->query = query;
    pending->release.start();
    QFuture<void> released = pending->release.future();
    m_pending.push_back(pending);
    co_await released;
    pending->done = true;
    if (pending->fail) throw std::runtime_error("The directory is not reachable");
    co_return pending->rows;
  }

  // Answers the n-th query (from 0) with the rows, or with a failure.
  void reply(int n, QStringList rows, bool fail = false) {
    // at() throws when the picker has not sent that many queries yet, so call sent() first. The
    // reference is to the shared object and not to a vector slot, so it stays good if another
    // query is pushed while this one is waited for.
    Pending& p = *m_pending.at(static_cast<size_t>(n));
    p.rows = std::move(rows);
    p.fail = fail;
    // Finishing lets the coroutine resume, and it reads rows and fail then, so both have to be set
    // before this.
    p.release.finish();
    // The coroutine resumes through the event loop, so finishing the promise is not enough; done
    // shows that it really went on. The processEvents() after it gives the picker its turn to take
    // the result in. A failed ASSERT leaves only this function, and the calling test continues.
    ASSERT_TRUE(testui::waitUntil([&p] { return p.done; })) << "reply " << n;
    QApplication::processEvents();
  }

  [[nodiscard]] QStringList queries() const {
    QStringList out;
    for (const auto& p : m_pending) out << p->query;
    return out;
  }

 private:
  std::vector<std::shared_ptr<Pending>> m_pending;
};

// A picker on a shown page, wired to the scripted source and the manual clock, with its picks and
// add-new requests collected. With the default minimum of 0 the constructor already causes query
// 0, for the empty text, so the first typed text is query 1.
struct PickerHost {
  explicit PickerHost(int minQueryLength = 0, bool dark = false) {
    PickerSource<QString> source;
    ScriptedRows* scripted = &rows;
    // The source keeps a plain pointer to rows. That holds because rows is declared before host:
    // members are destroyed in reverse order, so the page and its picker go first.
    source.query = [scripted](QString query) { return scripted->answer(std::move(query)); };
    source.text = [](const QString& row) { return row; };
    source.detail = [](const QString& row) {
      return row.startsWith(QStringLiteral("Nimal")) ? QStringLiteral("0771234567") : QString();
    };
    // An empty string means no add-new row, which is why replies to the empty focus query list
    // only their own rows.
    source.addNewText = [](const QString& query) {
      return query.isEmpty() ? QString() : QStringLiteral("Add \"%1\" as a new client").arg(query);
    };
    source.minQueryLength = minQueryLength;
    source.clock = time;
    // The builder has run by the time themedHost returns, since picker is used right below. It
    // moves source out, so source must not be read after this call.
    host = widgettest::themedHost(dark, {420, 520}, [&](QWidget* page, QVBoxLayout* column) {
      picker = new SearchPicker<QString>(std::move(source), QStringLiteral("Clients"), page);
      column->addWidget(picker);
    });
    picker->setOnPicked([this](const QString& row) { picked << row; });
    QObject::connect(picker, &SearchPickerBase::addNewRequested, picker,
                     [this](const QString& query) { addNew << query; });
    // Focus is what opens the list, so the callbacks are connected before it.
    picker->searchField()->setFocus();
    QApplication::processEvents();
  }

  void type(const QString& text) { QTest::keyClicks(picker->searchField(), text); }
  // Waits out the debounce (on the picker's clock): the n-th query goes then.
  void sent(int n) {
    // n is a count and includes the focus query, while reply() takes an index: sent(2) is followed
    // by reply(1). The clock moves only if a query is waiting; otherwise this just checks that
    // enough have gone out.
    if (picker->isWaitingToSend()) time->advance(std::chrono::milliseconds(SearchPickerBase::kDebounceMs));
    ASSERT_TRUE(testui::waitUntil([&] { return picker->queriesSent() >= n; })) << "query " << n;
  }
  // Sends the event by hand, because QTest::keyClick does not tell whether a key was taken. False
  // means the key was left for the page to handle.
  bool key(Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(picker->searchField(), &press);
    return press.isAccepted();
  }
  // Takes in every row, so message rows and the add-new row are compared along with the results.
  QStringList shown() const {
    QStringList out;
    for (int i = 0; i < picker->rowCount(); ++i) out << picker->rowText(i);
    return out;
  }

  // The picker's clock: the debounce waits for the test to move it.
  std::shared_ptr<ManualClock> time = std::make_shared<ManualClock>();
  ScriptedRows rows;
  std::unique_ptr<QWidget> host;
  SearchPicker<QString>* picker = nullptr;
  QStringList picked;
  QStringList addNew;
};

using Kind = SearchPickerBase::RowKind;

TEST(SearchPickerTest, ScriptedUseFromATable) {
  // Each case: the source needs no characters (so focusing sends "" at once), then
  // the steps, then what is shown, sent, picked.
  struct Case {
    // An empty shown list means "not checked", as in the cases that end with the picker closed.
    // The other lists are compared even when empty, so a case that picks nothing also proves that
    // nothing was picked.
    const char* name;
    std::function<void(PickerHost&)> steps;
    QStringList queries;
    QStringList shown;
    QStringList picked = {};
    QStringList addNew = {};
  };
  const QString nimalA = QStringLiteral("Nimal Perera"), nimalB = QStringLiteral("Nimal Silva");
  const std::vector<Case> cases = {
      {"typing waits for the last key: one query for the whole text",
       [&](PickerHost& h) {
         h.rows.reply(0, {QStringLiteral("Anura")});
         h.type(QStringLiteral("Nimal"));
         // The 1 is the focus query. The debounce cannot run out here however slow the machine is,
         // because only sent() moves the clock.
         EXPECT_EQ(h.picker->queriesSent(), 1) << "nothing is sent while keys come";
         h.sent(2);
         h.rows.reply(1, {nimalA, nimalB});
       },
       {"", "Nimal"},
       {nimalA, nimalB, "Add \"Nimal\" as a new client"}},
      {"of two overlapping replies the later query's wins, in either order",
       [&](PickerHost& h) {
         // Query 0 is left open as well, so three are in flight at once. They are answered newest
         // first, and the rows of query 2 must survive the late replies to 1 and then 0.
         h.type(QStringLiteral("Ni"));
         h.sent(2);
         h.type(QStringLiteral("mal"));
         h.sent(3);
         h.rows.reply(2, {nimalA, nimalB});
         h.rows.reply(1, {QStringLiteral("Nisha Fernando")});
         h.rows.reply(0, {QStringLiteral("Anura")});
       },
       {"", "Ni", "Nimal"},
       {nimalA, nimalB, "Add \"Nimal\" as a new client"}},
      {"Down, Down, Up and Return pick the first row; the picker closes and clears",
       [&](PickerHost& h) {
         h.type(QStringLiteral("Nimal"));
         h.sent(2);
         h.rows.reply(1, {nimalA, nimalB});
         // The current row goes from none to 0, then 1, and Up brings it back to 0, so Return
         // picks "Nimal Perera".
         EXPECT_TRUE(h.key(Qt::Key_Down));
         EXPECT_TRUE(h.key(Qt::Key_Down));
         EXPECT_EQ(h.picker->currentRow(), 1);
         EXPECT_TRUE(h.key(Qt::Key_Up));
         EXPECT_TRUE(h.key(Qt::Key_Return));
         EXPECT_FALSE(h.picker->isOpen());
         EXPECT_TRUE(h.picker->searchField()->text().isEmpty());
       },
       {"", "Nimal"},
       {},
       {"Nimal Perera"}},
      {"Down past the results reaches the add-new row, which Return takes with the text",
       [&](PickerHost& h) {
         h.type(QStringLiteral("Kamal"));
         h.sent(2);
         h.rows.reply(1, {QStringLiteral("Kamal Jayasuriya")});
         // There are two rows, the match at 0 and the add-new row at 1. Five presses are more than
         // enough to show that Down stops at the end and does not wrap round to 0.
         for (int i = 0; i < 5; ++i) h.key(Qt::Key_Down);
         EXPECT_EQ(h.picker->rowKind(h.picker->currentRow()), Kind::addNew) << "stays on the last row";
         h.key(Qt::Key_Return);
       },
       {"", "Kamal"},
       {},
       {},
       {"Kamal"}},
      {"nothing matched: a row says so, the keys skip it for the add-new row",
       [&](PickerHost& h) {
         h.type(QStringLiteral("zz"));
         h.sent(2);
         h.rows.reply(1, {});
         EXPECT_EQ(h.picker->rowKind(0), Kind::empty);
         // Row 0 is the message and cannot be current, so a single press lands on row 1.
         h.key(Qt::Key_Down);
         EXPECT_EQ(h.picker->currentRow(), 1);
       },
       {"", "zz"},
       {"No matches for \"zz\"", "Add \"zz\" as a new client"}},
      {"a failed query shows its message alone, and the next text asks again",
       [&](PickerHost& h) {
         h.type(QStringLiteral("Ni"));
         h.sent(2);
         h.rows.reply(1, {}, /*fail=*/true);
         EXPECT_EQ(h.picker->rowKind(0), Kind::error);
         h.key(Qt::Key_Down);
         EXPECT_EQ(h.picker->currentRow(), -1) << "the failure cannot be picked";
         EXPECT_FALSE(h.key(Qt::Key_Return)) << "Return goes on when nothing is current";
         EXPECT_EQ(h.shown(), QStringList{QStringLiteral("The directory is not reachable")});
         // Added to the "Ni" still in the field, this makes "Nimal", the third recorded query.
         h.type(QStringLiteral("mal"));
         h.sent(3);
         h.rows.reply(2, {nimalA});
       },
       {"", "Ni", "Nimal"},
       {nimalA, "Add \"Nimal\" as a new client"}},
      {"Escape closes the list, a second Escape goes on to the page",
       [&](PickerHost& h) {
         h.rows.reply(0, {nimalA});
         EXPECT_TRUE(h.key(Qt::Key_Escape));
         EXPECT_FALSE(h.picker->isOpen());
         EXPECT_FALSE(h.key(Qt::Key_Escape));
         // The expected queries hold just the focus one, so reopening brings the earlier rows back
         // without a new query.
         EXPECT_TRUE(h.key(Qt::Key_Down)) << "Down opens it again";
         EXPECT_TRUE(h.picker->isOpen());
         EXPECT_EQ(h.picker->currentRow(), 0);
       },
       {""},
       {nimalA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so query numbers start again from 0.
    PickerHost h;
    ASSERT_TRUE(h.picker->isOpen()) << "focus opens the list";
    c.steps(h);
    EXPECT_EQ(h.rows.queries(), c.queries);
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(h.shown(), c.shown);
    }
    EXPECT_EQ(h.picked, c.picked);
    EXPECT_EQ(h.addNew, c.addNew);
  }
}

TEST(SearchPickerTest, AMinimumLengthAsksOnlyFromItAndDropsWhatWasShownBelowIt) {
  PickerHost h(/*minQueryLength=*/3);
  EXPECT_FALSE(h.picker->isOpen()) << "nothing to ask for at focus";
  EXPECT_EQ(h.picker->queriesSent(), 0);
  h.type(QStringLiteral("Ni"));
  EXPECT_FALSE(h.picker->isWaitingToSend()) << "too short: nothing will be sent";
  EXPECT_EQ(h.picker->queriesSent(), 0);
  h.type(QStringLiteral("m"));
  // Focus sent nothing here, so "Nim" is the first query: count 1, index 0.
  h.sent(1);
  // Back below the minimum before the reply: the reply is for a text no longer there.
  QTest::keyClick(h.picker->searchField(), Qt::Key_Backspace);
  h.rows.reply(0, {QStringLiteral("Nimal Perera")});
  EXPECT_EQ(h.picker->rowCount(), 0);
  EXPECT_FALSE(h.picker->isOpen());
}

TEST(SearchPickerTest, TheListIsAsHighAsItsRowsAndReadsAsAListWithItsCurrentRow) {
  for (const bool dark : {false, true}) {
    PickerHost h(0, dark);
    h.rows.reply(0, {QStringLiteral("Nimal Perera")});
    AnchoredFloatingList* popup = h.picker->popup();
    ASSERT_NE(popup, nullptr);
    // The reply to the empty text has no add-new row, so this is the height of exactly one row.
    const int oneRow = popup->height();
    h.type(QStringLiteral("a"));
    h.sent(2);
    QStringList many;
    for (int i = 0; i < 30; ++i) many << QStringLiteral("Client %1").arg(i);
    h.rows.reply(1, many);
    EXPECT_GT(popup->height(), oneRow);
    EXPECT_LE(popup->height(), SearchPickerBase::kMaxListHeight);
    // As wide as its field, also once the page has laid the field out again.
    EXPECT_EQ(popup->width(), h.picker->searchField()->width());
    const int wide = h.picker->searchField()->width();
    h.picker->setFixedWidth(wide - 60);
    // Only the field's new width is waited for. The popup must match it by then, with no further
    // wait.
    EXPECT_TRUE(testui::waitUntil([&] { return h.picker->searchField()->width() == wide - 60; }));
    EXPECT_EQ(popup->width(), wide - 60);
    // setFixedWidth set both the minimum and the maximum, so both are released to let the layout
    // size the picker again.
    h.picker->setMinimumWidth(0);
    h.picker->setMaximumWidth(QWIDGETSIZE_MAX);
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Down);

    QListView* view = h.picker->listView();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Clients"));
    // 30 clients and the add-new row for "a". The two Downs above made row 1 current, the one
    // checked as selected below.
    EXPECT_EQ(list->childCount(), 31);
    QAccessibleInterface* second = list->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Client 1"));
    EXPECT_TRUE(second->state().selected) << "the current row is the selected one";
    EXPECT_FALSE(list->child(0)->state().selected);
    widgettest::shoot(h.host.get(), QStringLiteral("search_picker"), dark);
  }
}

// A held list filtered where it is: the answer is ready at once.
QCoro::Task<QList<QString>> heldRowsMatching(QStringList held, QString query) {
  QList<QString> out;
  // An empty query is contained in every string, so it keeps all rows; "ni" keeps "Nimal Perera"
  // and drops "Kasun".
  for (const QString& row : held)
    if (row.contains(query, Qt::CaseInsensitive)) out << row;
  co_return out;
}

TEST(SearchPickerTest, AListHostedUnderAFieldFiltersAtEveryKeyAndItsOwnerClosesIt) {
  // Shared with the source, so a change made by the test is seen by the next query. Each query
  // copies the list as it is then, so rows already shown do not change until the picker asks
  // again.
  auto held = std::make_shared<QStringList>(QStringList{QStringLiteral("Kasun"), QStringLiteral("Nimal Perera")});
  PickerSource<QString> source;
  source.query = [held](QString query) { return heldRowsMatching(*held, std::move(query)); };
  source.text = [](const QString& row) { return row; };
  source.answersAtOnce = true;
  source.showsEmptyRow = false;
  QWidget* anchor = nullptr;
  QLineEdit* elsewhere = nullptr;
  SearchPicker<QString>* picker = nullptr;
  auto host = widgettest::themedHost(false, {420, 520}, [&](QWidget* page, QVBoxLayout* column) {
    elsewhere = new QLineEdit(page);
    column->addWidget(elsewhere);
    anchor = new QWidget(page);
    anchor->setFixedHeight(44);
    column->addWidget(anchor);
    // The picker is a child of the anchor. The 38 is the distance from the anchor's top to the
    // list, as the geometry check below shows.
    picker = new SearchPicker<QString>(std::move(source), QStringLiteral("Customers"), anchor);
    picker->hostListUnder(anchor, 38, 300);
  });
  QStringList picked;
  picker->setOnPicked([&](const QString& row) { picked << row; });
  EXPECT_FALSE(picker->isVisible()) << "the anchor shows the choice";

  picker->open();
  AnchoredFloatingList* popup = picker->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->geometry().topLeft(), anchor->mapTo(popup->parentWidget(), QPoint(0, 38)));
  EXPECT_EQ(popup->width(), anchor->width());
  EXPECT_TRUE(popup->isAncestorOf(picker->searchField())) << "the search heads the list";
  EXPECT_EQ(picker->rowCount(), 2);
  picker->searchField()->setFocus();

  // Every key asks, and the rows are there before the next one.
  QTest::keyClicks(picker->searchField(), QStringLiteral("ni"));
  // One query for opening, one for "n" and one for "ni".
  EXPECT_EQ(picker->queriesSent(), 3);
  EXPECT_FALSE(picker->isWaitingToSend());
  EXPECT_EQ(picker->results(), QList<QString>{QStringLiteral("Nimal Perera")});
  // Nothing matching: no row says so (the owner's does), and the list stays with its search.
  QTest::keyClicks(picker->searchField(), QStringLiteral("zz"));
  EXPECT_EQ(picker->rowCount(), 0);
  EXPECT_TRUE(picker->isOpen());
  // Two presses take "zz" away again, so the refresh further down asks for "ni".
  QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
  QTest::keyClick(picker->searchField(), Qt::Key_Backspace);

  // Leaving the search leaves the list open; the held rows changing are asked for again.
  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(picker->isOpen());
  held->append(QStringLiteral("Nimali Silva"));
  picker->refresh();
  EXPECT_EQ(picker->results().size(), 2);

  // Down and Return pick; the search goes back into the picker, and opens with it again.
  picker->searchField()->setFocus();
  // The rows are "Nimal Perera" and "Nimali Silva", with no add-new row since the source has no
  // text for one. The second press reaches row 1.
  QTest::keyClick(picker->searchField(), Qt::Key_Down);
  QTest::keyClick(picker->searchField(), Qt::Key_Down);
  QTest::keyClick(picker->searchField(), Qt::Key_Return);
  EXPECT_EQ(picked, QStringList{QStringLiteral("Nimali Silva")});
  EXPECT_FALSE(picker->isOpen());
  EXPECT_TRUE(picker->isAncestorOf(picker->searchField()));
  // Takes "Kasun" out, which leaves the two names expected after reopening.
  held->removeFirst();
  picker->refresh();  // shut: the next opening asks
  picker->open();
  ASSERT_TRUE(picker->isOpen());
  EXPECT_EQ(picker->results(), (QList<QString>{QStringLiteral("Nimal Perera"), QStringLiteral("Nimali Silva")}));
  EXPECT_TRUE(picker->popup()->isAncestorOf(picker->searchField()));
  // The host goes while the list is open: the picker takes its search back first.
  host.reset();
}

}  // namespace
