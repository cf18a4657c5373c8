// The end-of-day card on the cash drawer page against the demo back end (a
// shift started with 5000, so the opening float is confirmed): the note
// counter, saving with every method and note, the confirmation that locks it,
// blind counting that shows no expectation, failures that are said, typed
// counts that survive a reload of the same day, and the report on the
// clipboard. Also the page's screenshots per section, theme and width.

#include "features/cash_drawer/presentation/widgets/eod_reconciliation_card.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"

#include "core/utils/currency_utils.h"
#include "drawer_screen_fixture.h"
#include "session/providers/branch_context_provider.h"
#include "support/text_audit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <variant>

namespace {

using namespace drawerscreen;

// Used both to pick out the recorded saves and to script a failing one, so the two uses have to
// name the same path.
const std::string kEodReconciliationCardEod = "/api/v1/dashboard/drawer/eod";

// Fixture for the card. The tests drive the real widgets by mouse and keyboard and then check
// three places against each other: what the card shows, what the provider holds and what was
// posted to the back end.
class EodCardTest : public DrawerScreenTest {
 protected:
  // The owner's page with a shift of 5000 open.
  void open(bool dark = false, int width = 1440) {
    // Order matters: the page is loaded first, then the shift is started through the provider, and
    // only after that can the card become visible, because it stays hidden while the opening float
    // is unconfirmed. The ASSERT macros return from the enclosing function, which is why this
    // helper has to return void.
    start(QStringLiteral("business_owner"), width, 900, dark);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(QCoro::waitFor(container->read(drawerProvider).startShift(5000, std::nullopt, QString())));
    ASSERT_TRUE(testui::waitUntil([&] { return card() && card()->isVisible(); }));
  }
  // Looked up anew on each call and null while there is no tab or no card on it, so the waits test
  // the pointer before asking for visibility.
  EODReconciliationCard* card() const { return tab() ? testui::findOnPage<EODReconciliationCard>(tab()) : nullptr; }
  // A screenshot with the card scrolled into view.
  void cardShot(const QString& name) {
    // Pending work is let finish before scrolling, so that the scroll position is computed from
    // the final layout and the picture shows the card.
    settle(100);
    if (card()) tab()->scrollArea()->ensureWidgetVisible(card(), 0, 0);
    shot(name);
  }
  // Sends real key events instead of calling setText, since setText goes past a QLineEdit's
  // validator and does not emit textEdited. The old content is selected and deleted first; an
  // empty text therefore just clears the field.
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Gives the newest save, or an empty object when nothing was posted. An absent key reads as 0,
  // false or an empty string, so a test expecting such a value must first make sure that a request
  // has arrived.
  QJsonObject lastEodBody() const {
    const auto posts = backend.requestsTo("POST", kEodReconciliationCardEod);
    return posts.empty() ? QJsonObject{} : posts.back().json().toObject();
  }
};

TEST_F(EodCardTest, HiddenUntilTheOpeningFloatIsConfirmed) {
  start();
  ASSERT_TRUE(loaded());
  // No shift today: the float is not confirmed.
  ASSERT_NE(card(), nullptr);
  // The card is already built but hidden, so the pointer check above and this one are both needed:
  // a missing card would not prove that it hides itself.
  EXPECT_FALSE(card()->isVisible());
  EXPECT_EQ(shownText("EOD RECONCILIATION"), nullptr);
}

// Walks one card through its three states in order: editing, saved but open to approval, and
// locked. Each step relies on what the step before stored.
TEST_F(EodCardTest, CountSaveConfirmAndLock) {
  open();
  EODReconciliationCard* eod = card();
  ASSERT_TRUE(eod->isEditing());
  // Pre-filled with the expectation: the opening float.
  EXPECT_EQ(eod->physicalEntry("Cash")->text(), "5000.00");
  // Counted 5000 minus expected 5000 is zero, which the card writes as a dash and not as an
  // amount.
  EXPECT_EQ(eod->cellText("Cash", "Variance"), "-");
  QTest::mouseClick(eod->denominationToggle(), Qt::LeftButton);
  ASSERT_TRUE(eod->denominationEntry("5000")->isVisible());
  // With the note counter open the cash figure is the sum of the notes, so it can't be typed as
  // well; otherwise the two could disagree.
  EXPECT_FALSE(eod->physicalEntry("Cash")->isEnabled());
  // The cash builds up from here: 2 x 5000 = 10,000, plus 3 x 100 = 300, plus 12.50 in coins,
  // makes 10,312.50. Against the expected 5,000 that is a variance of +5,312.50.
  type(eod->denominationEntry("5000"), "2");
  type(eod->denominationEntry("100"), "3");
  type(eod->denominationEntry("Coins"), "12.509");  // the third decimal is refused
  EXPECT_EQ(eod->denominationEntry("Coins")->text(), "12.50");
  // The field takes the 4 and drops the x. It is cleared again right after, because 4 x 50 would
  // add 200 to the sum checked below.
  type(eod->denominationEntry("50"), "4x");  // digits only
  EXPECT_EQ(eod->denominationEntry("50")->text(), "4");
  type(eod->denominationEntry("50"), "");
  EXPECT_EQ(eod->physicalEntry("Cash")->text(), "10312.50");
  EXPECT_EQ(eod->cellText("Cash", "Variance"), "+Rs. 5,312.50");
  EXPECT_EQ(eod->cellText("Total", "Physical"), "Rs. 10,312.50");
  // A second method shows that the total row adds across methods: 10,312.50 + 0.10 = 10,312.60.
  type(eod->physicalEntry("Card"), "0.10");
  EXPECT_EQ(eod->cellText("Total", "Physical"), "Rs. 10,312.60");
  QTest::keyClicks(eod->notesEntry(), QStringLiteral("Float over"));
  cardShot("cash_drawer_eod_counting_light");

  QTest::mouseClick(eod->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return toast() == QLatin1String("EOD drawer reconciliation saved successfully!"); }));
  const QJsonObject body = lastEodBody();
  // The whole object is compared, so a missing or an extra method fails too. Methods left
  // untouched are sent as 0 and not left out.
  EXPECT_EQ(body.value("physicalCount").toObject(),
            (QJsonObject{{"Cash", 10312.5}, {"Card", 0.1}, {"Cheque", 0}, {"Bank Transfer", 0}, {"Other", 0}}));
  // The notes are sent as numbers of pieces, but Coins is an amount of money: 12.5 means Rs.
  // 12.50. Rows left empty, and the 50 that was typed and cleared, go out as 0.
  EXPECT_EQ(body.value("cashDenominations").toObject(),
            (QJsonObject{
                {"5000", 2}, {"1000", 0}, {"500", 0}, {"100", 3}, {"50", 0}, {"20", 0}, {"10", 0}, {"Coins", 12.5}}));
  EXPECT_EQ(body.value("notes").toString(), "Float over");
  EXPECT_FALSE(body.value("wasBlindCount").toBool());
  // The toast alone does not show that the card has left editing, so the switch to the saved view
  // is awaited on its own before its cells are read.
  ASSERT_TRUE(testui::waitUntil([&] { return !eod->isEditing() && eod->approveButton()->isVisible(); }));
  EXPECT_EQ(eod->cellText("Cash", "Physical"), "Rs. 10,312.50");
  EXPECT_TRUE(eod->shareButton()->isVisible());
  cardShot("cash_drawer_eod_saved_light");

  QTest::mouseClick(eod->approveButton(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return toast() == QLatin1String("EOD drawer reconciliation approved and locked!"); }));
  // Approval is final for the card: once the tag shows, neither editing nor approving is offered
  // any more.
  ASSERT_TRUE(testui::waitUntil([&] { return eod->lockedTag()->isVisible(); }));
  EXPECT_EQ(eod->lockedTag()->text(), "LOCKED");
  EXPECT_FALSE(eod->editButton()->isVisible());
  EXPECT_FALSE(eod->approveButton()->isVisible());

  // The report of what the page shows, on the clipboard.
  QApplication::clipboard()->clear();
  // The clipboard was emptied just before, so the text read below can only come from this click.
  QTest::mouseClick(eod->shareButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "EOD Report copied to clipboard!");
  const DrawerState& state = container->read(drawerProvider).state();
  const QString report = QApplication::clipboard()->text();
  // Comparing with the builder proves that the button copies the report of the day on the page,
  // but it would not notice a wrong builder. The two fixed lines after it pin real content, such
  // as 2 x 5000 = 10,000.00.
  EXPECT_EQ(report, EodReport::build(*state.data, state.selectedDate.date(), "Rs."));
  EXPECT_TRUE(report.contains("Status: APPROVED & LOCKED\n"));
  EXPECT_TRUE(report.contains("- 5000: 2 (Rs. 10,000.00)\n"));
  cardShot("cash_drawer_eod_locked_light");
}

TEST_F(EodCardTest, ABlindCountShowsNoExpectationAndStartsEmpty) {
  open();
  EODReconciliationCard* eod = card();
  // The expected amount must be in the field before the switch is thrown, or finding it empty
  // afterwards would prove nothing.
  ASSERT_EQ(eod->physicalEntry("Cash")->text(), "5000.00");
  QTest::mouseClick(eod->blindSwitch(), Qt::LeftButton);
  ASSERT_TRUE(eod->isBlindCount());
  // The pre-filled figure is the expectation itself, so leaving it in the cash field would give
  // the blind count away.
  for (const QString& method : EodReport::kMethods)
    EXPECT_EQ(eod->physicalEntry(method)->text(), "") << method.toStdString();
  EXPECT_FALSE(eod->summaryBox()->isVisible());
  EXPECT_EQ(shownText("Expected EOD Cash:"), nullptr);
  // Blank, and not a dash: a dash in the variance column stands for no difference and would
  // already tell the person counting something.
  EXPECT_EQ(eod->cellText("Cash", "Expected"), "");
  EXPECT_EQ(eod->cellText("Total", "Variance"), "");
  cardShot("cash_drawer_eod_blind_light");

  // Saving at once records a blind count of nothing, not the expectation.
  QTest::mouseClick(eod->submitButton(), Qt::LeftButton);
  // Wait for the request before reading its body. With none recorded, lastEodBody() gives an empty
  // object whose missing cash count would also read as 0.
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("POST", kEodReconciliationCardEod).empty(); }));
  EXPECT_EQ(lastEodBody().value("physicalCount").toObject().value("Cash").toDouble(), 0);
  EXPECT_TRUE(lastEodBody().value("wasBlindCount").toBool());
}

// While a blind count is typed no figure on the page gives away what the
// drawer should hold: no visible text anywhere on the page (the receipt totals,
// the method breakdown and its chart, the shift banner, the transactions) holds
// the cash received or the cash expected; after the save they come back.
TEST_F(EodCardTest, ABlindCountKeepsTheWholePageBlind) {
  // The figures are picked to be easy to search for: 11,175 is the cash received, and with the
  // opening 5,000 the drawer should hold 16,175. Only these two amounts have to vanish from the
  // page.
  serveDay(QJsonDocument::fromJson(R"({
      "drawerDate": "2025-05-07", "openingBalance": 5000, "openingBalanceConfirmed": true,
      "totalReceivedToday": 11175,
      "byMethod": {"Cash": {"pos": 11175, "total": 11175, "count": 3}},
      "transactions": [{"type": "pos", "documentNumber": "POS-0040", "customerName": "Walk-in Customer",
                        "amountReceived": 11175, "paymentMethod": "cash", "recordedBy": "Demo Owner"}]})")
               .object());
  // The empty name leaves the page in the section it opens with; settle is then checked on a
  // freshly started page, so each pass begins outside blind mode.
  for (const char* section : {"", "settle"}) {
    start();
    ASSERT_TRUE(loaded());
    if (*section) tab()->selectSection(QString::fromLatin1(section));
    ASSERT_TRUE(testui::waitUntil([&] { return card() && card()->isVisible(); })) << section;
    // Collects each visible text that holds one of the two amounts, with or without the thousands
    // comma. Accessible names and descriptions are searched too, since a screen reader would speak
    // them and a widget that paints its own content has no label text to look at.
    const auto shownFigures = [&] {
      QStringList out;
      for (QWidget* w : tab()->findChildren<QWidget*>()) {
        // Hidden widgets still exist as children and may keep their old text, so they have to be
        // passed over.
        if (!w->isVisibleTo(tab())) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        text += QLatin1Char(' ') + w->accessibleName() + QLatin1Char(' ') + w->accessibleDescription();
        for (const char* figure : {"11,175", "16,175", "11175", "16175"}) {
          if (text.contains(QLatin1String(figure))) out << text.simplified();
        }
      }
      return out;
    };
    // Guards against an empty result for the wrong reason: if the search found nothing before the
    // count, finding nothing during it would be worthless.
    ASSERT_FALSE(shownFigures().isEmpty()) << section << ": the received cash is on the page before the count";
    EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(tab())), QString()) << section;
    QTest::mouseClick(card()->blindSwitch(), Qt::LeftButton);
    ASSERT_TRUE(card()->isBlindCount());
    EXPECT_EQ(shownFigures(), QStringList()) << section;
    cardShot(QStringLiteral("cash_drawer_eod_blind_page_%1light").arg(*section ? "settle_" : ""));
    // Typing is checked as well as switching, since a count of 16000 against 16,175 would allow a
    // variance to be worked out and shown. The typed number itself matches none of the searched
    // figures.
    type(card()->physicalEntry("Cash"), "16000");
    EXPECT_EQ(shownFigures(), QStringList()) << section;
    QTest::mouseClick(card()->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(
        testui::waitUntil([&] { return toast() == QLatin1String("EOD drawer reconciliation saved successfully!"); }));
    // Hiding lasts only while the count is being made; the figures must return without the page
    // being opened again.
    ASSERT_TRUE(testui::waitUntil([&] { return !shownFigures().isEmpty(); })) << section;
  }
}

TEST_F(EodCardTest, LeavingBlindModeBringsBackThePreFill) {
  open();
  EODReconciliationCard* eod = card();
  QTest::mouseClick(eod->blindSwitch(), Qt::LeftButton);
  // 4000 differs from the pre-fill, so finding 5000.00 afterwards shows that the field was filled
  // again and that the blind entry was not carried over.
  type(eod->physicalEntry("Cash"), "4000");
  QTest::mouseClick(eod->blindSwitch(), Qt::LeftButton);
  EXPECT_FALSE(eod->isBlindCount());
  EXPECT_EQ(eod->physicalEntry("Cash")->text(), "5000.00");
  EXPECT_TRUE(eod->summaryBox()->isVisible());
}

TEST_F(EodCardTest, AFailedSaveSaysSoAndKeepsTheCounts) {
  open();
  // Scripted after open(), so just the save fails while the page and the shift were set up
  // normally.
  backend.on("POST", kEodReconciliationCardEod, [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Reconciliation store unavailable"));
  });
  EODReconciliationCard* eod = card();
  // Differs from the pre-filled 5000.00, so a card that refilled itself after the failure would be
  // caught.
  type(eod->physicalEntry("Cash"), "4321.00");
  QTest::mouseClick(eod->submitButton(), Qt::LeftButton);
  // The back end's own message is what the user reads, not a general one.
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QLatin1String("Reconciliation store unavailable"); }));
  // The card must be ready for a second try: still editing, no longer busy, the count in place and
  // the button enabled. A busy state left over from the failed request would block the retry.
  EXPECT_TRUE(eod->isEditing());
  EXPECT_FALSE(eod->isBusy());
  EXPECT_EQ(eod->physicalEntry("Cash")->text(), "4321.00");
  EXPECT_TRUE(eod->submitButton()->isEnabled());
}

TEST_F(EodCardTest, AReloadOfTheSameDayKeepsTypedCountsAnotherDateStartsAfresh) {
  open();
  EODReconciliationCard* eod = card();
  // One field that was pre-filled and one that was empty, because a reload could overwrite the
  // first and clear the second.
  type(eod->physicalEntry("Cash"), "4321.00");
  type(eod->physicalEntry("Cheque"), "75");
  screen()->refresh();
  // Seeing the loading state first is essential. The page was loaded already, so loaded() on its
  // own could be satisfied before the refresh had even begun.
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(drawerProvider).state().status == DrawerStatus::loading; }));
  ASSERT_TRUE(loaded());
  settle(100);
  // The same widget has to survive the reload; otherwise the typed text would be gone and the
  // pointer used below would be stale.
  EXPECT_EQ(card(), eod);
  EXPECT_EQ(eod->physicalEntry("Cash")->text(), "4321.00");
  EXPECT_EQ(eod->physicalEntry("Cheque")->text(), "75");

  tab()->loadDate(container->read(drawerProvider).state().selectedDate.date().addDays(-1));
  // The cash changing from 4321.00 to the pre-filled 5000.00 marks the moment the other date has
  // reached the card. Only then does an empty cheque field mean that the entries were dropped.
  ASSERT_TRUE(testui::waitUntil([&] { return eod->physicalEntry("Cash")->text() == QLatin1String("5000.00"); }));
  EXPECT_EQ(eod->physicalEntry("Cheque")->text(), "");
}

// A saved day shows one set of figures: each row's variance is its counted
// amount minus the expected amount beside it (the record's own variances were
// taken by the back end and may leave the opening float out), the total row is
// the sum of the rows, and the printed report and the shared text carry the
// same figures as the page.
TEST_F(EodCardTest, ASavedDayShowsVariancesThatAddUp) {
  // One scripted day with the variances the card has to show. Methods missing from the map are
  // expected to show a dash, so an unexpected variance fails as well.
  struct Day {
    const char* date;
    const char* json;                     // the day record the back end answers with
    std::map<QString, QString> variance;  // shown per method; the rest "-"
    const char* total;
  };
  // Expected cash is opening plus received. Day one: 5000 + 3000 = 8000, counted 8000, so a dash
  // although the record says 5000. Day two: 5000 + 11175 = 16175, counted 6400, so -9,775 where
  // the record says -4775. Day three has no float: cash 2100 - 2000 = +100, cheque 450 - 500 =
  // -50, other 50.25 - 0 = +50.25, together +100.25.
  const Day days[] = {
      {"2025-05-05",
       R"({"openingBalance": 5000, "openingBalanceConfirmed": true,
           "byMethod": {"Cash": {"pos": 3000, "total": 3000}, "Card": {"pos": 1500, "total": 1500}},
           "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 8000, "Card": 1500},
                         "variance": {"Cash": 5000, "Card": 0}, "isApproved": false}})",
       {},
       "-"},
      {"2025-05-06",
       R"({"openingBalance": 5000, "openingBalanceConfirmed": true,
           "byMethod": {"Cash": {"pos": 11175, "total": 11175}},
           "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 6400},
                         "variance": {"Cash": -4775}, "isApproved": false}})",
       {{"Cash", "-Rs. 9,775.00"}},
       "-Rs. 9,775.00"},
      {"2025-05-07",
       R"({"openingBalance": 0, "openingBalanceConfirmed": true,
           "byMethod": {"Cash": {"pos": 2000, "total": 2000}, "Cheque": {"invoices": 500, "total": 500}},
           "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 2100, "Cheque": 450, "Other": 50.25},
                         "variance": {"Cash": 0}, "isApproved": true, "approvedBy": "Demo Owner"}})",
       {{"Cash", "+Rs. 100.00"}, {"Cheque", "-Rs. 50.00"}, {"Other", "+Rs. 50.25"}},
       "+Rs. 100.25"},
  };
  start();
  ASSERT_TRUE(loaded());
  for (const Day& d : days) {
    const QDate date = QDate::fromString(QString::fromLatin1(d.date), Qt::ISODate);
    QJsonObject day = QJsonDocument::fromJson(d.json).object();
    // The date comes from the table, so the answered day and the requested one can't differ. The
    // day must be served before loadDate() asks for it.
    day.insert("drawerDate", d.date);
    serveDay(day);
    tab()->loadDate(date);
    // Until the card shows this day's count.
    const QString countedCash = CurrencyUtils::formatCurrency(
        day.value("eodRecord").toObject().value("physicalCount").toObject().value("Cash").toDouble(), "Rs.");
    // The previous day's card is also visible and not editing, so those checks alone would pass
    // too soon. Date, status and counted cash are awaited together; the cash amounts 8000, 6400
    // and 2100 differ, which tells the days apart.
    ASSERT_TRUE(testui::waitUntil([&] {
      return card() && card()->isVisible() && !card()->isEditing() &&
             container->read(drawerProvider).state().selectedDate.date() == date &&
             container->read(drawerProvider).state().status == DrawerStatus::loaded &&
             card()->cellText("Cash", "Physical") == countedCash;
    })) << d.date;
    EODReconciliationCard* eod = card();
    for (const QString& method : EodReport::kMethods) {
      const auto it = d.variance.find(method);
      EXPECT_EQ(eod->cellText(method, "Variance"), it == d.variance.end() ? QStringLiteral("-") : it->second)
          << d.date << " " << method.toStdString();
    }
    EXPECT_EQ(eod->cellText("Total", "Variance"), QString::fromUtf8(d.total)) << d.date;
    EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(tab())), QString()) << d.date;

    // The printed tables: the counts section's rows and totals as the page shows them.
    const TodayDrawerModel& shown = *container->read(drawerProvider).state().data;
    const ListReport report = EodReport::listReport(shown, date, QStringLiteral("Rs."), QString(), QString());
    // Found by its heading and not by position, so other sections may come before or after it. A
    // renamed heading ends in the assertion below instead of a null access.
    const ListSection* counts = nullptr;
    for (const ListSection& section : report.sections) {
      if (section.heading == QLatin1String("EOD Counts & Variances")) counts = &section;
    }
    ASSERT_NE(counts, nullptr) << d.date;
    // A cell that holds no number becomes NaN, where std::get<double> would throw, so the mistake
    // shows up as a failed comparison.
    const auto money = [](const ListValue& v) {
      return std::holds_alternative<double>(v) ? std::get<double>(v) : std::nan("");
    };
    // Writes a variance the way the card does: anything under half a cent is a dash, a plus sign
    // is added to a surplus, and a shortage has its minus from the formatter. Thus 100 gives +Rs.
    // 100.00.
    const auto signedMoney = [](double amount) {
      if (std::abs(amount) < 0.005) return QStringLiteral("-");
      return (amount > 0 ? QStringLiteral("+") : QString()) + CurrencyUtils::formatCurrency(amount, "Rs.");
    };
    // The columns are method, counted, expected and variance, in that order. The method name in
    // the first cell selects the row of the card to compare with.
    for (const QList<ListValue>& row : counts->rows) {
      const QString method = std::get<QString>(row.at(0));
      EXPECT_EQ(CurrencyUtils::formatCurrency(money(row.at(1)), "Rs."), eod->cellText(method, "Physical")) << d.date;
      EXPECT_EQ(CurrencyUtils::formatCurrency(money(row.at(2)), "Rs."), eod->cellText(method, "Expected")) << d.date;
      EXPECT_EQ(signedMoney(money(row.at(3))), eod->cellText(method, "Variance")) << d.date;
    }
    // Checked fatally because the lines below read the totals by index; the first cell is not an
    // amount and is not compared.
    ASSERT_EQ(counts->totals.size(), 4) << d.date;
    EXPECT_EQ(CurrencyUtils::formatCurrency(money(counts->totals.at(1)), "Rs."), eod->cellText("Total", "Physical"));
    EXPECT_EQ(CurrencyUtils::formatCurrency(money(counts->totals.at(2)), "Rs."), eod->cellText("Total", "Expected"));
    EXPECT_EQ(signedMoney(money(counts->totals.at(3))), eod->cellText("Total", "Variance")) << d.date;
    // The shared text: the cash line's variance is the page's.
    const QString text = EodReport::build(shown, date, QStringLiteral("Rs."));
    // The text writes a zero variance as 0.00 where the card has a dash, so that one case is
    // translated; the others must match to the letter, as in Var -Rs. 9,775.00 for the second day.
    const QString cash = eod->cellText("Cash", "Variance");
    EXPECT_TRUE(text.contains(QStringLiteral("Var ") + (cash == QLatin1String("-") ? QStringLiteral("0.00") : cash)))
        << d.date << "\n"
        << text.toStdString();
  }
  cardShot("cash_drawer_eod_saved_figures_light");
}

// The text pdftotext reads back from PDF bytes, one entry per non-empty line.
QStringList pdfLines(const std::string& bytes) {
  // The directory and the PDF in it are removed when the function returns, so the tool has to
  // finish within this call.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing writes out what is still buffered; the other process could read an incomplete file
  // without it.
  file.close();
  QProcess tool;
  // The layout option keeps the cells of a table row on one line, which the row checks depend on.
  // The final dash sends the text to standard output instead of a file.
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // Waits up to 60 seconds. When the tool can't be started there is no output, and the result is
  // an empty list, as it is when the file can't be written.
  tool.waitForFinished(60000);
  QStringList out;
  for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // pdftotext marks page ends with a form feed (0x0C), which is not part of the report's text.
    const QString text = line.trimmed().remove(QChar(0x0C));
    if (!text.isEmpty()) out << text;
  }
  return out;
}

// The printed report: made on the render worker, headed by the business and
// the branch, with the day's tables and the counted notes.
TEST_F(EodCardTest, PrintReportHandsTheDaysTablesUnderTheBusinessAndBranchToThePrintDialog) {
  // The notes add up to 5000 + 4 x 500 + 12.50 = 7,012.50 in 5 pieces, while the counted cash is
  // 8000. The two differ, so the notes table's total can't have been taken from the count.
  serveDay(QJsonDocument::fromJson(R"({
      "drawerDate": "2025-05-07", "openingBalance": 5000, "openingBalanceConfirmed": true,
      "byMethod": {"Cash": {"invoices": 1000, "repairs": 500, "pos": 1500, "total": 3000}},
      "safeDropTotal": 2000,
      "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 8000}, "variance": {"Cash": 0},
                    "cashDenominations": {"5000": 1, "500": 4, "Coins": 12.5}, "isApproved": false}})")
               .object());
  start();
  ASSERT_TRUE(loaded());
  tab()->loadDate(QDate(2025, 5, 7));
  ASSERT_TRUE(testui::waitUntil([&] {
    return card() && card()->isVisible() && card()->printButton()->isVisible() &&
           container->read(drawerProvider).state().selectedDate.date() == QDate(2025, 5, 7);
  }));
  cardShot("cash_drawer_eod_print_light");
  QTest::mouseClick(card()->printButton(), Qt::LeftButton);
  // Checked straight after the click, with no wait: the button has to be disabled before the
  // rendering is done, or a second click could start another report.
  EXPECT_FALSE(card()->printButton()->isEnabled()) << "one report at a time";
  // The report is rendered away from the page and arrives later as a job, hence the longer limit
  // of 20 seconds.
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() == 1u; }, 20000));
  EXPECT_EQ(printing->jobs.front().jobName, "EOD_2025-05-07");
  const QString business = container->read(businessProvider).state().business->businessName;
  const QString branch = container->read(branchContextProvider).state().activeLocationName.value_or(QString());
  // Both names must be non-empty, because every string starts with an empty one and the heading
  // check would then pass on any text.
  ASSERT_FALSE(business.isEmpty());
  ASSERT_FALSE(branch.isEmpty());
  const QStringList lines = pdfLines(printing->jobs.front().bytes);
  const QString text = lines.join(QLatin1Char('\n'));
  // Only the start is compared, since the layout option can place other text from the same height
  // on that line.
  EXPECT_TRUE(lines.first().startsWith(business)) << text.toStdString();
  EXPECT_EQ(lines.at(1), branch);
  for (const char* row : {"Status: PENDING APPROVAL", "Reconciled By: Demo Owner", "Page 1 of 1"}) {
    EXPECT_TRUE(text.contains(QLatin1String(row))) << row;
  }
  // Whole table rows: the anchors match at line ends through the multiline option, and the runs of
  // white space bridge the gaps between columns. The Total row carries the number of pieces, 5,
  // and the amount; coins have no piece count.
  for (const char* row : {"^Today's Cash Sales\\s+Rs\\. 3,000\\.00$", "^500\\s+4\\s+Rs\\. 2,000\\.00$",
                          "^Coins\\s+Rs\\. 12\\.50$", "^Total\\s+5\\s+Rs\\. 7,012\\.50$"}) {
    EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(row), QRegularExpression::MultilineOption))) << row;
  }
  EXPECT_TRUE(card()->printButton()->isEnabled());

  // Without a printer the page says so and sends nothing.
  container->read(pluginRegistryProvider).remove(PrintingApi::kRegistrarName);
  // With the printing plugin taken out of the registry the message comes up within the click
  // itself, so the toast is read without waiting.
  QTest::mouseClick(card()->printButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "Printing is not available on this device.");
}

// Every section of the owner's page, light and dark, wide and narrow.
TEST_F(EodCardTest, ScreenshotsOfEachSection) {
  // The shift is started once only, on the first of the four pages; the later ones find it open
  // and just have to load.
  bool first = true;
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      // The demo back end keeps the shift of the first page open for the others.
      if (first) {
        open(dark, width);
      } else {
        start(QStringLiteral("business_owner"), width, 900, dark);
        ASSERT_TRUE(loaded());
      }
      first = false;
      // Goes through the switcher's own table, so a section added there is photographed without a
      // change here. The click must have taken effect before the shot, or the picture would show
      // the previous section under the new name.
      for (const auto& section : CashDrawerSectionSwitcher::kSections) {
        QTest::mouseClick(tab()->switcher()->chip(QLatin1String(section.key)), Qt::LeftButton);
        ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String(section.key); }));
        // Theme and width are part of the name, so the four variants of a section don't overwrite
        // each other: the dark narrow one ends in _dark_500.
        shot(QStringLiteral("cash_drawer_%1_%2_%3")
                 .arg(QLatin1String(section.key), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                 .arg(width));
      }
    }
  }
}

}  // namespace
