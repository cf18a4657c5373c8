// The job's outsourcing settings: the form's couplings and its body as plain
// values, then the page over the demo back end, opened from the job detail
// and returning the saved job to it.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/repair_outsource_settings_screen.h"
#include "features/repairs/presentation/utils/repair_outsource_form.h"
#include "features/repairs/presentation/widgets/repair_outsource_settings_screen/outsource_settings_cards.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/tap_frame.h"
#include "pickers/select_vendor_bottom_sheet.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QLabel>
#include <QTimeZone>

namespace {

using namespace customerstest;
namespace F = RepairOutsourceForm;

// The offset is in seconds: 19800 / 3600 = 5.5 hours, so the zone is a fixed +05:30 and the
// expected texts don't depend on the time zone of the machine.
const QTimeZone kColombo(19800);
// Every written date in the body tests follows from this moment: 10:15 at +05:30 is 04:45 UTC,
// hence "2026-03-02T04:45:00.000Z" in the expected JSON.
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 15), kColombo);

// The body is compared as text, not as a JSON object, so a changed key order fails too. The cost
// comes in apart from the values because they hold just the typed text; the caller has to pass the
// number that belongs to it.
QString bodyText(const F::Values& v, double cost) { return QString::fromUtf8(F::body(v, cost).toJson()); }

// One set of values goes on, off and on again, so the second half proves that switching off wipes
// fields that really were filled, and not ones that were blank from the start.
TEST(RepairOutsourceForm, SwitchOffClearsEverythingAndTheBodyHoldsNineKeysInOrder) {
  F::Values v;
  F::setOutsourced(v, true, kNow);
  EXPECT_EQ(v.sentDate, kNow);
  // The vendor is an optional, so it has to hold a model before its id can be written through the
  // arrow.
  v.vendor = VendorModel{};
  v.vendor->id = QStringLiteral("vend-techfix");
  v.costText = QStringLiteral("900");
  // The blanks around the number are there to be trimmed: the body below carries "TRK-1".
  v.trackingText = QStringLiteral(" TRK-1 ");
  // No date is set by hand here. Choosing REPAIRED dates the return and choosing paid dates the
  // payment, both with the moment passed in, which is why three dates in the body are equal.
  F::chooseStatus(v, QStringLiteral("REPAIRED"), kNow);
  F::choosePaymentStatus(v, QStringLiteral("paid"), kNow);
  EXPECT_EQ(bodyText(v, 900),
            R"({"isOutsourced":true,"outsourcedTo":"vend-techfix","outsourceCost":900,"outsourceStatus":"REPAIRED",)"
            R"("outsourceTrackingNumber":"TRK-1","sentToOutsourceDate":"2026-03-02T04:45:00.000Z",)"
            R"("receivedFromOutsourceDate":"2026-03-02T04:45:00.000Z","outsourcePaymentStatus":"paid",)"
            R"("outsourcePaidDate":"2026-03-02T04:45:00.000Z"})");
  F::setOutsourced(v, false, kNow);
  EXPECT_EQ(bodyText(v, 0),
            R"({"isOutsourced":false,"outsourcedTo":null,"outsourceCost":0,"outsourceStatus":"NONE",)"
            R"("outsourceTrackingNumber":"","sentToOutsourceDate":null,"receivedFromOutsourceDate":null,)"
            R"("outsourcePaymentStatus":"unpaid","outsourcePaidDate":null})");
  // On again: nothing cleared comes back, the sending is dated now again.
  F::setOutsourced(v, true, kNow.addDays(1));
  EXPECT_FALSE(v.vendor.has_value());
  EXPECT_TRUE(v.costText.isEmpty());
  EXPECT_EQ(v.sentDate, kNow.addDays(1));
}

// The return date and the paid date follow their drop-downs, but they are kept by different
// events, so each is walked through its own changes with different days to tell a kept date from a
// fresh one.
TEST(RepairOutsourceForm, StatusAndPaymentDateTheirDays) {
  F::Values v;
  F::chooseStatus(v, QStringLiteral("REPAIRED"), kNow);
  EXPECT_EQ(v.returnedDate, kNow);
  // Going from one returned status to another must not move the day: the choice is made on 5
  // March, yet the date stays 2 March.
  F::chooseStatus(v, QStringLiteral("UNREPAIRABLE"), kNow.addDays(3));
  EXPECT_EQ(v.returnedDate, kNow) << "a dated return keeps its day";
  // Back at the partner means not returned, so the date is dropped; a later return would be dated
  // anew.
  F::chooseStatus(v, QStringLiteral("SENT_FOR_REPAIR"), kNow);
  EXPECT_FALSE(v.returnedDate.has_value());
  // An empty choice is ignored, so the status keeps its last value instead of turning blank.
  F::chooseStatus(v, QString(), kNow);
  EXPECT_EQ(v.status, "SENT_FOR_REPAIR");
  F::choosePaymentStatus(v, QStringLiteral("paid"), kNow);
  EXPECT_EQ(v.paidDate, kNow);
  F::choosePaymentStatus(v, QStringLiteral("unpaid"), kNow);
  EXPECT_FALSE(v.paidDate.has_value());
  // Unpaid has cleared the first date, so paying again takes the new day, 3 March, and not the old
  // 2 March.
  F::choosePaymentStatus(v, QStringLiteral("paid"), kNow.addDays(1));
  EXPECT_EQ(v.paidDate, kNow.addDays(1));
}

TEST(RepairOutsourceForm, CostReadingAndTheJobsFill) {
  const struct {
    const char* text;
    // An empty optional means the text is refused, which differs from 0: a blank field counts as a
    // cost of 0, while "1,500", a sign or an exponent gives no number at all.
    std::optional<double> cost;
  } cases[] = {{"", 0.0},
               {"   ", 0.0},
               {"1500.0", 1500.0},
               {" 1250.5 ", 1250.5},
               {".5", 0.5},
               {"1,500", std::nullopt},
               {"abc", std::nullopt},
               {"-5", std::nullopt},
               {"1e3", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(F::cost(QString::fromLatin1(c.text)), c.cost) << c.text;

  RepairModel job;
  job.isOutsourced = true;
  job.outsourcedTo = QStringLiteral("vend-techfix");  // a bare id: no supplier chosen
  // A job marked as outsourced but with status NONE would contradict itself, so filling the form
  // turns the status into SENT_FOR_REPAIR.
  job.outsourceStatus = QStringLiteral("NONE");
  job.outsourceCost = 1500;
  // The hour is picked so that the day changes with the zone: 19:30 UTC on 1 March plus 5:30 is
  // 01:00 on 2 March, the text expected below.
  job.sentToOutsourceDate = QDateTime(QDate(2026, 3, 1), QTime(19, 30), QTimeZone::utc());
  const F::Values v = F::fromJob(job);
  EXPECT_EQ(v.status, "SENT_FOR_REPAIR");
  // Whole amounts are shown with one decimal, so 1500 becomes "1500.0", a text that the cost
  // reading above accepts again.
  EXPECT_EQ(v.costText, "1500.0");
  EXPECT_EQ(F::costText(0), "0.0");
  EXPECT_EQ(F::costText(1250.5), "1250.5");
  EXPECT_EQ(v.sentDate->toString(QStringLiteral("yyyy-MM-dd HH:mm")), "2026-03-02 01:00");
  EXPECT_EQ(F::saveError(v), F::kVendorError);
  // A picked day goes out as Sri Lanka midnight in UTC and comes back as that day.
  EXPECT_EQ(F::dayStart(QDate(2026, 3, 2)).toUTC(), QDateTime(QDate(2026, 3, 1), QTime(18, 30), QTimeZone::utc()));
}

// Puts the settings page over the demo back end. The vendor routes are needed next to the repair
// routes because the partner is picked from a sheet that loads its suppliers.
class RepairOutsourceSettingsTest : public CustomersScreenTest {
 protected:
  RepairOutsourceSettingsTest() {
    installRepairRoutes(backend, demo);
    installVendorRoutes(backend, demo);
  }
  // Looked up anew on each call, since the page comes and goes during a test; the result is null
  // while another page is shown, so waits check it first.
  RepairOutsourceSettingsScreen* settings() const { return page<RepairOutsourceSettingsScreen>(); }
  // The body is taken as the raw text that was sent, so key order and number format can be
  // checked, which a parsed object would hide.
  static QString compact(const RecordedRequest& r) { return QString::fromStdString(r.body); }
  bool formShown() const {
    return testui::waitUntil([&] { return settings() && settings()->shownBody() == QLatin1String("content"); });
  }
  // Presses the button and returns at once. Callers wait for the toast, the request or the page
  // change themselves.
  void save() { QTest::mouseClick(settings()->saveButton(), Qt::LeftButton); }
  // By keyboard, as a user steps through the list.
  static void choose(CustomDropdownFieldBase* field, const QString& text) {
    QComboBox* combo = field->comboBox();
    combo->setFocus();
    // The text must be an entry as the list shows it, such as "SENT FOR REPAIR" and not
    // SENT_FOR_REPAIR: the loop below ends when the current index equals this one.
    const int to = combo->findText(text);
    while (combo->currentIndex() != to) QTest::keyClick(combo, combo->currentIndex() < to ? Qt::Key_Down : Qt::Key_Up);
    // Lets queued events run, so that the fields coupled to the choice are up to date when the
    // caller checks them.
    QApplication::processEvents();
  }
};

// Walks the whole way in one go: open from the detail, two refused saves, a supplier, the coupled
// dates, a good save, and the detail showing the result. The steps build on each other, so their
// order matters.
TEST_F(RepairOutsourceSettingsTest, FromTheDetailToASavedPartnerAndBack) {
  start(QStringLiteral("/repairs/rep-demo-20"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* d = page<RepairDetailScreen>();
    return d && d->shownBody() == QLatin1String("content");
  }));
  auto* detail = page<RepairDetailScreen>();
  // The starting state matters for the last check: the job becoming outsourced there can then come
  // just from this save.
  ASSERT_FALSE(detail->state().job->isOutsourced);
  // Run detached and not awaited, so that the test can go on and work the page which this call
  // opens.
  runDetached(detail->state().showOutsourceDialog(), "test.outsource");
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(settings()->outsourceSwitch()->isChecked());
  EXPECT_FALSE(settings()->partnerCard()->isVisible());
  shot(QStringLiteral("outsource_settings_off"));

  // Switched on by keyboard: the cards with their first values.
  settings()->outsourceSwitch()->setFocus();
  QTest::keyClick(settings()->outsourceSwitch(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return settings()->partnerCard()->isVisible(); }));
  EXPECT_EQ(settings()->partnerCard()->statusField()->comboBox()->currentText(), "SENT FOR REPAIR");
  EXPECT_EQ(settings()->costField()->text(), "0.0");
  // The day is taken from the app's own Sri Lanka clock, since the machine's local date can differ
  // from it around midnight.
  EXPECT_EQ(settings()->timelineCard()->sentLabel()->text(),
            TimeSyncService::instance().nowSriLanka().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(settings()->partnerCard()->vendorLabel()->text(), "Tap to select Vendor");
  EXPECT_FALSE(settings()->timelineCard()->returnedBox()->isEnabled());
  EXPECT_FALSE(settings()->financialsCard()->paidBox()->isVisible());

  // No partner: refused, nothing sent.
  save();
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select an outsource vendor partner.")));
  // The old message is put away so that the next toast check can't be met by it.
  AppToast::dismiss();

  // The partner from the supplier sheet.
  QTest::mouseClick(settings()->partnerCard()->vendorBox(), Qt::LeftButton);
  SelectVendorBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    sheet = testui::overlayTop(settings()) ? testui::overlayTop(settings())->findChild<SelectVendorBottomSheet*>()
                                           : nullptr;
    // The sheet may be the overlay itself or lie inside it, so both are tried. The tile count is
    // part of the wait because the sheet can be up before its suppliers have arrived.
    if (!sheet) sheet = qobject_cast<SelectVendorBottomSheet*>(testui::overlayTop(settings()));
    return sheet && sheet->tileCount() > 0;
  }));
  // The supplier is found by title, so the order of the list doesn't matter; -1 stands for not
  // found and stops the test before it is used as an index.
  int techfix = -1;
  for (int i = 0; i < sheet->tileCount(); ++i) {
    if (sheet->tileTitle(i) == QLatin1String("TechFix Labs")) techfix = i;
  }
  ASSERT_GE(techfix, 0);
  sheet->choose(techfix);
  ASSERT_TRUE(testui::waitUntil([&] { return settings()->partnerCard()->vendorLabel()->text() == "TechFix Labs"; }));

  // Status and payment couple their dates.
  choose(settings()->partnerCard()->statusField(), QStringLiteral("REPAIRED"));
  EXPECT_TRUE(settings()->timelineCard()->returnedBox()->isEnabled());
  EXPECT_NE(settings()->timelineCard()->returnedLabel()->text(), "Select Date");
  choose(settings()->partnerCard()->statusField(), QStringLiteral("SENT FOR REPAIR"));
  EXPECT_EQ(settings()->timelineCard()->returnedLabel()->text(), "Select Date");
  choose(settings()->financialsCard()->paymentField(), QStringLiteral("PAID"));
  EXPECT_TRUE(settings()->financialsCard()->paidBox()->isVisible());
  choose(settings()->financialsCard()->paymentField(), QStringLiteral("UNPAID"));
  EXPECT_FALSE(settings()->financialsCard()->paidBox()->isVisible());

  // A cost that is no number is refused, never saved as 0.
  const qsizetype puts = backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").size();
  testui::retype(settings()->costField(), QStringLiteral("1,500"));
  save();
  EXPECT_TRUE(testui::toastSays(F::kCostError));
  EXPECT_EQ(settings()->costField()->errorText(), F::kCostError);
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").size(), puts);
  AppToast::dismiss();
  shot(QStringLiteral("outsource_settings_on"));

  // Both texts have blanks around them; the body must carry the bare number 1250.5 and "TF-77".
  testui::retype(settings()->costField(), QStringLiteral(" 1250.5 "));
  testui::retype(settings()->trackingField(), QStringLiteral(" TF-77 "));
  save();
  ASSERT_TRUE(testui::waitUntil([&] { return page<RepairDetailScreen>() != nullptr; }));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Outsource details updated successfully")));
  const QString sent = compact(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").back());
  // Start and end are compared apart because the sending date between them is the current time,
  // which no fixed text could match.
  EXPECT_TRUE(sent.startsWith(
      R"({"isOutsourced":true,"outsourcedTo":"vend-techfix","outsourceCost":1250.5,"outsourceStatus":"SENT_FOR_REPAIR",)"
      R"("outsourceTrackingNumber":"TF-77","sentToOutsourceDate":")"))
      << sent.toStdString();
  // REPAIRED and PAID were chosen and taken back above; the nulls show that neither left a date
  // behind.
  EXPECT_TRUE(
      sent.endsWith(R"("receivedFromOutsourceDate":null,"outsourcePaymentStatus":"unpaid","outsourcePaidDate":null})"));
  // The detail took the returned job.
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* d = page<RepairDetailScreen>();
    return d && d->state().job && d->state().job->isOutsourced && d->state().job->outsourceCost == 1250.5;
  }));
}

// Opened by its address, the page has no detail behind it to hand over a job, so it must load the
// job itself. The narrow, dark window covers the other layout.
TEST_F(RepairOutsourceSettingsTest, LoadedByItsPathAndSwitchedOff) {
  start(QStringLiteral("/repairs/rep-demo-15/outsource-settings"), 500, 900, true);
  ASSERT_TRUE(formShown());
  EXPECT_TRUE(settings()->outsourceSwitch()->isChecked());
  EXPECT_EQ(settings()->partnerCard()->statusField()->comboBox()->currentText(), "SENT FOR REPAIR");
  EXPECT_EQ(settings()->partnerCard()->vendorLabel()->text(), "Island Electronics");
  EXPECT_EQ(settings()->costField()->text(), "3500.0");
  EXPECT_EQ(settings()->trackingField()->text(), "TF-WHOLE-15");
  EXPECT_EQ(settings()->timelineCard()->sentLabel()->text(), "2026-03-02");
  shot(QStringLiteral("outsource_settings_narrow_dark"));
  QTest::mouseClick(settings()->outsourceSwitch(), Qt::LeftButton);
  EXPECT_FALSE(settings()->partnerCard()->isVisible());
  // No partner is asked for when the switch is off, so this save goes through.
  save();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-15").empty(); }));
  // With every date null the body is fixed and can be compared whole. The cost is 0 although the
  // field showed 3500.0 before.
  EXPECT_EQ(compact(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-15").back()),
            R"({"isOutsourced":false,"outsourcedTo":null,"outsourceCost":0,"outsourceStatus":"NONE",)"
            R"("outsourceTrackingNumber":"","sentToOutsourceDate":null,"receivedFromOutsourceDate":null,)"
            R"("outsourcePaymentStatus":"unpaid","outsourcePaidDate":null})");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Outsource details updated successfully")));
}

TEST_F(RepairOutsourceSettingsTest, AFailedLoadOffersRetry) {
  // Set before the page opens, because the load starts with it; this answer takes the place of the
  // one installed by the fixture.
  backend.on("GET", "/api/v1/repairs/:id",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, QStringLiteral("Server busy")); });
  start(QStringLiteral("/repairs/rep-demo-15/outsource-settings"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return settings() && settings()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(settings()->body()->errorLabel()->text(), "Error loading repair details: Server busy");
  // Without a loaded job there is nothing to save, so the button is hidden along with the form.
  EXPECT_FALSE(settings()->saveButton()->isVisible());
  shot(QStringLiteral("outsource_settings_error"));
}

}  // namespace
