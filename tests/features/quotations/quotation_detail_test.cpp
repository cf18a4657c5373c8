// The quotation detail at "/quotations/:id" over the demo back end: loaded by
// its path (spinner, then the quotation or the error with "Retry"), handed over
// without a request, the actions each right and state offers, the status sheet,
// the conversion into an invoice (its lines and total kept, reported done on
// the convert call's answer alone, one invoice per press), deletion,
// reactivation; and the history timeline at "/quotations/:id/history".

#include "features/documents/document_screens_fixture.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/quotations/presentation/screens/quotation_detail_screen.h"
#include "features/quotations/presentation/screens/quotation_history_screen.h"

#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "support/reply_gate.h"
#include "support/time_zone.h"

#include <QAbstractButton>
#include <QJsonArray>

#include <atomic>
#include <cstdlib>

namespace {

using namespace documentstest;

// Adds to the shared quotation fixture the ways to reach a detail screen and to press its
// controls. The helpers return false or null instead of failing, so each test asserts on them and
// stops at the step that went wrong.
class QuotationDetailTest : public QuotationScreensTest {
 protected:
  QuotationDetailScreen* detail() const { return page<QuotationDetailScreen>(); }
  // Waits for a quotation as well as for the end of loading, so a failed load makes it return
  // false. Tests of the loading and error pages therefore call start() themselves.
  bool opened(const QString& id, int width = 1440, bool dark = false) {
    start(QStringLiteral("/quotations/") + id, width, width >= 1000 ? 900 : 812, dark);
    return testui::waitUntil([&] { return detail() && detail()->quotation() && !detail()->isLoading(); });
  }
  // The detail pushed over "/customers", so there is a page to go back to.
  bool pushedOver(const QString& id) {
    start(QStringLiteral("/customers"));
    // The task belongs to the result of the pushed page. The test does not await it, because it
    // would then wait for the page to be left.
    QCoro::Task<std::any> pushed = router->push(QStringLiteral("/quotations/") + id);
    Q_UNUSED(pushed);
    return testui::waitUntil([&] { return detail() && detail()->quotation() && !detail()->isLoading(); });
  }
  // Searches by accessible name and skips hidden buttons. A null parent is allowed because top()
  // is null while no overlay is open, which lets callers poll with it.
  QAbstractButton* named(QWidget* in, const QString& name) const {
    if (!in) return nullptr;
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>()) {
      if (b->accessibleName() == name && b->isVisible()) return b;
    }
    return nullptr;
  }
  QString badge() const {
    auto* pill = WidgetLookup::find<Pill>(detail(), QStringLiteral("quotationStatusBadge"));
    return pill ? pill->text() : QStringLiteral("<none>");
  }
  // Opens the status sheet and presses the row with this label. It returns right after the press,
  // without waiting for the sheet to close or for a request, so callers wait for the outcome they
  // expect.
  bool chooseStatus(const QString& label) {
    if (!detail()->changeStatusButton()) return false;
    QTest::mouseClick(detail()->changeStatusButton(), Qt::LeftButton);
    QAbstractButton* row = nullptr;
    if (!testui::waitUntil([&] { return (row = named(top(), label)) != nullptr; })) return false;
    QTest::mouseClick(row, Qt::LeftButton);
    return true;
  }
  // Waits for the dialog's button first, since the dialog may not be up yet when the button that
  // opens it has just been clicked.
  bool confirm(const QString& button) {
    if (!testui::waitUntil([&] { return overlayButton(button) != nullptr; })) return false;
    QTest::mouseClick(overlayButton(button), Qt::LeftButton);
    return true;
  }
};

TEST_F(QuotationDetailTest, OpenedByPathItLoadsTheQuotationOrShowsTheErrorWithRetry) {
  // Held while the loading page is looked at.
  const std::shared_ptr<ReplyGate> slow = ReplyGate::make();
  // The empty number makes the screen fall back to its general title, checked after the load.
  backend.on("GET", "/api/v1/quotations/qt-slow", [slow](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"_id", "qt-slow"}, {"quotationNumber", ""}});
    r.gate = slow;
    return r;
  });
  start(QStringLiteral("/quotations/qt-slow"));
  // Waits just for the screen to exist. opened() would wait for the quotation, which the gate is
  // still holding back.
  ASSERT_TRUE(testui::waitUntil([&] { return detail() != nullptr; }));
  EXPECT_TRUE(detail()->isLoading());
  shot(QStringLiteral("quotation_detail_loading_1440_light"));
  slow->open();
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isLoading(); }));
  EXPECT_EQ(detail()->title(), "Quotation Details");  // no number
  // A quotation with nothing but an id and an empty number still gets its document preview.
  ASSERT_NE(detail()->preview(), nullptr);

  // The shared flag lets one route fail first and succeed later. The handler holds its own copy of
  // the pointer, so the flag lives as long as the route does.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  backend.on("GET", "/api/v1/quotations/qt-gone", [failing](const RecordedRequest&) {
    if (*failing) return ScriptedResponse::message(503, QStringLiteral("Quotation store offline"));
    return ScriptedResponse::data(QJsonObject{{"_id", "qt-gone"}, {"quotationNumber", "QT-0042"}});
  });
  // Each round starts the screen anew, and so loads and fails again, once for each theme and
  // width. The last of the four is the one "Retry" is pressed on.
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      start(QStringLiteral("/quotations/qt-gone"), width, width >= 1000 ? 900 : 812, dark);
      ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->errorText().has_value(); }));
      EXPECT_EQ(*detail()->errorText(), "Quotation store offline");
      shot(QStringLiteral("quotation_detail_error_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
  *failing = false;
  ASSERT_TRUE(waitForText(QStringLiteral("Retry")));
  QPushButton* retry = nullptr;
  for (QPushButton* b : detail()->findChildren<QPushButton*>()) {
    // The button may carry its label as text or only as its accessible name, so both are accepted.
    if (b->isVisible() && (b->text() == "Retry" || b->accessibleName() == "Retry")) retry = b;
  }
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  // The error page has no quotation, so waiting for a value shows that the retry replaced it. The
  // title then comes from the loaded number.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->quotation().has_value() && !detail()->isLoading(); }));
  EXPECT_EQ(detail()->title(), "QT-0042");

  // Handed over: shown at once, nothing asked of the back end.
  const std::size_t before = backend.requestsTo("GET", "/api/v1/quotations/qt-demo-2").size();
  QuotationModel given = seeded(QStringLiteral("qt-demo-2"));
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/quotations/qt-demo-2"), given);
  Q_UNUSED(pushed);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->preview(); }));
  EXPECT_FALSE(detail()->isLoading());
  // A request that should not be sent cannot be waited for, so the screen gets some time in which
  // it would have sent one.
  settle(200);
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/quotations/qt-demo-2").size(), before + 1);  // the seeded() read
  EXPECT_EQ(badge(), "SENT");
}

TEST_F(QuotationDetailTest, TheActionsFollowTheRightsAndTheQuotationsState) {
  // One session and quotation with what the screen should offer. Without permissions the owner's
  // session is used as it is. With them the user becomes an employee who holds exactly those
  // rights.
  struct Case {
    const char* id;
    std::optional<QJsonObject> permissions;
    QStringList actions;
    bool changesStatus;
    bool converts;
    bool deletes;
  };
  const QJsonObject viewOnly{{"quotations_view", true}, {"quotations", true}};
  const QJsonObject updater{{"quotations_view", true}, {"quotations", true}, {"quotations_update", true}};
  const QJsonObject deleter{{"quotations_view", true}, {"quotations", true}, {"quotations_delete", true}};
  const QStringList readOnly{"View History", "Refresh"};
  const QStringList editable{"Edit Quotation", "View History", "Refresh"};
  // Editing, converting and changing the status go with the update right, and deleting with the
  // delete right. For "qt-demo-1" the updater may convert but not delete, and the deleter the
  // reverse. The deactivated "qt-demo-6" offers none of these, and an updater alone cannot
  // reactivate it either.
  for (const Case& c : {
           Case{"qt-demo-1", std::nullopt, editable, true, true, true},  // owner, active
           Case{"qt-demo-6", std::nullopt, {"Reactivate Quotation", "View History", "Refresh"}, false, false, false},
           Case{"qt-demo-1", viewOnly, readOnly, false, false, false},
           Case{"qt-demo-1", updater, editable, true, true, false},
           Case{"qt-demo-1", deleter, readOnly, false, false, true},
           Case{"qt-demo-6", updater, readOnly, false, false, false},  // reactivation needs both rights
       }) {
    // Taken fresh in each round, so that the role and rights of the previous case do not carry
    // over.
    session = owner();
    if (c.permissions) {
      session.user->role = QStringLiteral("employee");
      session.user->permissions = c.permissions;
    }
    ASSERT_TRUE(opened(QString::fromLatin1(c.id))) << c.id;
    // The lists are compared whole, so the order of the actions counts as well as their presence.
    EXPECT_EQ(detail()->actionNames(), c.actions) << c.id;
    // Without the right the status button does not exist at all, whereas the convert and delete
    // buttons of an active quotation stay visible and are only disabled.
    EXPECT_EQ(detail()->changeStatusButton() != nullptr, c.changesStatus) << c.id;
    QuotationStep3Screen* p = detail()->preview();
    ASSERT_NE(p, nullptr);
    const bool active = detail()->quotation()->isActive;
    // An inactive quotation: "VOID", and no delete or convert row at all.
    EXPECT_EQ(p->deleteButton() != nullptr, active) << c.id;
    if (!active) {
      EXPECT_EQ(badge(), "VOID");
    } else {
      EXPECT_EQ(p->convertButton()->isEnabled(), c.converts) << c.id;
      EXPECT_EQ(p->deleteButton()->isEnabled(), c.deletes) << c.id;
    }
  }
}

TEST_F(QuotationDetailTest, ANewStatusIsSentAndTheCurrentOneSendsNothing) {
  // The sheet is opened and dismissed in every theme and width without choosing anything, so the
  // badge must still read "DRAFT" after the loop.
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(opened(QStringLiteral("qt-demo-1"), width, dark));
      shot(QStringLiteral("quotation_detail_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      QTest::mouseClick(detail()->changeStatusButton(), Qt::LeftButton);
      ASSERT_TRUE(testui::waitUntil([&] { return named(top(), QStringLiteral("Draft")) != nullptr; }));
      shot(QStringLiteral("quotation_status_sheet_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      OverlayHost::dismiss(top());
      // The sheet must be gone before the next step, which finds its rows by looking in the
      // topmost overlay.
      ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
    }
  }
  EXPECT_EQ(badge(), "DRAFT");
  // The current status only closes the sheet.
  ASSERT_TRUE(chooseStatus(QStringLiteral("Draft")));
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // Leaves time for a request to show up before the test claims that none was sent.
  settle(200);
  EXPECT_TRUE(backend.requestsTo("PATCH", "/api/v1/quotations/qt-demo-1/status").empty());

  ASSERT_TRUE(chooseStatus(QStringLiteral("Sent")));
  EXPECT_TRUE(toastSays(QStringLiteral("Status updated to SENT successfully!")));
  // The new badge alone is not enough: the next choice needs the screen to be idle again, since it
  // opens no sheet while a change is running.
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isLoading() && badge() == "SENT"; }));
  const auto patches = backend.requestsTo("PATCH", "/api/v1/quotations/qt-demo-1/status");
  ASSERT_EQ(patches.size(), 1u);
  // The back end gets the lower-case value "sent" and nothing else, although the sheet says "Sent"
  // and the badge and toast say "SENT".
  EXPECT_EQ(bodyOf(patches.front()), (QJsonObject{{"status", "sent"}}));
  EXPECT_EQ(detail()->quotation()->status, "sent");

  // A refused change: the server's message, the quotation as it was.
  backend.on("PATCH", "/api/v1/quotations/:id/status", [](const RecordedRequest&) {
    return ScriptedResponse::message(409, QStringLiteral("Quotation is locked"));
  });
  ASSERT_TRUE(chooseStatus(QStringLiteral("Accepted")));
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation is locked")));
  // The refusal has to be fully handled before the badge is read, which then still shows the last
  // accepted status.
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isLoading(); }));
  EXPECT_EQ(badge(), "SENT");

  // While a change is on its way the quotation stays on screen, but neither the
  // status nor the document's actions take a second one.
  auto held = ReplyGate::make();
  // This reply is a refusal too, so the status stays "SENT" throughout and only the time in
  // between is under test.
  backend.on("PATCH", "/api/v1/quotations/:id/status", [held](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(409, QStringLiteral("Quotation is locked"));
    r.gate = held;
    return r;
  });
  // Two requests so far, the accepted "Sent" and the refused "Accepted". The held one must bring
  // the count to three and no further.
  const std::size_t sent = backend.requestsTo("PATCH", "/api/v1/quotations/qt-demo-1/status").size();
  ASSERT_TRUE(chooseStatus(QStringLiteral("Accepted")));
  // The first sheet must have closed before the second press. Otherwise an overlay found
  // afterwards could be the old one and would prove nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->isLoading() && top() == nullptr && held->held() == 1; }));
  EXPECT_EQ(badge(), "SENT");
  QuotationStep3Screen* p = detail()->preview();
  ASSERT_NE(p->deleteButton(), nullptr);
  EXPECT_FALSE(p->deleteButton()->isEnabled());
  QTest::mouseClick(detail()->changeStatusButton(), Qt::LeftButton);
  settle(150);
  EXPECT_EQ(top(), nullptr);  // no second sheet
  held->open();
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isLoading(); }));
  EXPECT_EQ(backend.requestsTo("PATCH", "/api/v1/quotations/qt-demo-1/status").size(), sent + 1);
  // After a refusal the actions must come back, or the user would be stuck on a screen with dead
  // buttons.
  EXPECT_TRUE(detail()->preview()->deleteButton()->isEnabled());
}

// Runs against the demo back end's own convert route, so the invoice compared at the end is really
// built from the quotation and is not a scripted reply.
TEST_F(QuotationDetailTest, ConvertingMakesOneInvoiceWithTheSameLinesAndTotalAndLeaves) {
  ASSERT_TRUE(pushedOver(QStringLiteral("qt-demo-3")));
  // Copied by value, because the screen and its quotation are gone by the time the invoice is
  // compared with it.
  const QuotationModel q = *detail()->quotation();
  QTest::mouseClick(detail()->preview()->convertButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Convert")) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral(
      "Are you sure you want to convert \"QT-0003\" to a dynamic invoice? This creates a payable record.")));
  ASSERT_TRUE(confirm(QStringLiteral("Convert")));
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation converted to Invoice successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() == nullptr; }));
  // Opened over "/customers", so leaving goes back there. The next test opens the detail directly
  // and ends on another page.
  EXPECT_EQ(router->location(), "/customers");
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/quotations/qt-demo-3/convert").size(), 1u);

  // Read through the repository and not from a screen, blocking until the list has arrived. The
  // checks take its first entry as the new invoice, so they rely on the back end listing that one
  // first.
  const QList<InvoiceModel> invoices =
      QCoro::waitFor(container->read(invoiceRepositoryProvider).getInvoices(InvoiceQuery()));
  ASSERT_FALSE(invoices.isEmpty());
  const InvoiceModel& made = invoices.first();
  EXPECT_EQ(made.customerId, q.customerId);
  // A fatal check, since the loop below reads the invoice's lines by the quotation's indexes.
  ASSERT_EQ(made.items.size(), q.items.size());
  for (int i = 0; i < q.items.size(); ++i) {
    // The serialised forms are compared, so a difference in any field a line writes out is noticed
    // without naming the fields here.
    EXPECT_EQ(made.items.at(i).toJson().toJson(), q.items.at(i).toJson().toJson()) << i;
  }
  EXPECT_EQ(made.grandTotal, q.grandTotal);
}

// Done is the convert call's answer: a list reload that fails afterwards does
// not turn it into a failure to be tried again, and while the conversion runs
// both buttons are off, so a second press makes no second invoice.
TEST_F(QuotationDetailTest, AConversionIsDoneOnTheConvertAnswerAndOnePressMakesOneInvoice) {
  // Reloading the list fails for the whole test, while the convert call itself succeeds. Success
  // must therefore be reported without the reload's help.
  backend.on("GET", "/api/v1/quotations", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("List store offline"));
  });
  auto held = ReplyGate::make();
  backend.on("POST", "/api/v1/quotations/:id/convert", [held](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"invoiceId", "inv-x"}, {"invoiceNumber", "INV-0099"}});
    r.gate = held;
    return r;
  });
  ASSERT_TRUE(opened(QStringLiteral("qt-demo-7")));  // opened directly: nothing to go back to
  QuotationStep3Screen* p = detail()->preview();
  QTest::mouseClick(p->convertButton(), Qt::LeftButton);
  ASSERT_TRUE(confirm(QStringLiteral("Convert")));
  // isActing() shows that the screen has locked itself, and the held reply that the request has
  // gone out. Both must be true before the second press means anything.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->isActing() && held->held() == 1; }));
  EXPECT_FALSE(p->convertButton()->isEnabled());
  EXPECT_FALSE(p->deleteButton()->isEnabled());
  QTest::mouseClick(p->convertButton(), Qt::LeftButton);
  // A second question would need a moment to open, so its absence is checked only after a pause.
  settle(100);
  EXPECT_EQ(top(), nullptr);  // no second question
  held->open();
  ASSERT_TRUE(testui::waitUntil([&] { return detail() == nullptr; }));
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/quotations/qt-demo-7/convert").size(), 1u);
  // There is no earlier page to return to, so the screen goes to the quotations tab of the
  // documents instead.
  EXPECT_EQ(router->location(), "/documents?tab=quotations");
  ASSERT_NE(AppToast::current(), nullptr);
  // Only the beginning is compared, which leaves room for further text after the success message.
  EXPECT_TRUE(AppToast::current()->message().startsWith("Quotation converted to Invoice successfully!"));

  // A refused conversion: the message, the screen stays and can be asked again.
  backend.on("POST", "/api/v1/quotations/:id/convert", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Quotation already converted"));
  });
  // The scripted answer above changed nothing in the demo data, so the same quotation is still
  // active and can be converted again.
  ASSERT_TRUE(opened(QStringLiteral("qt-demo-7")));
  QTest::mouseClick(detail()->preview()->convertButton(), Qt::LeftButton);
  ASSERT_TRUE(confirm(QStringLiteral("Convert")));
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation already converted")));
  ASSERT_TRUE(testui::waitUntil([&] { return !detail()->isActing(); }));
  // The button must be enabled again after the refusal, because the user stays on this screen and
  // may want to retry.
  EXPECT_TRUE(detail()->preview()->convertButton()->isEnabled());
}

// Follows one quotation through its whole life: a cancelled deletion, a real one, and its return.
// The steps build on each other, so their order matters.
TEST_F(QuotationDetailTest, DeleteAsksThenLeavesAndReactivationRestoresADeactivatedOne) {
  ASSERT_TRUE(pushedOver(QStringLiteral("qt-demo-4")));
  QTest::mouseClick(detail()->preview()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Cancel")) != nullptr; }));
  EXPECT_TRUE(overlayShows(
      QStringLiteral("Are you sure you want to delete this quotation? You can restore it from the Trash Bin.")));
  QTest::mouseClick(overlayButton(QStringLiteral("Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // Cancelling sends nothing. The count of exactly one after the second attempt confirms this once
  // more.
  EXPECT_TRUE(backend.requestsTo("DELETE", "/api/v1/quotations/qt-demo-4").empty());
  QTest::mouseClick(detail()->preview()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(confirm(QStringLiteral("Delete")));
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation deleted successfully")));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() == nullptr; }));
  EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/quotations/qt-demo-4").size(), 1u);

  ASSERT_TRUE(opened(QStringLiteral("qt-demo-4")));  // deleted: now deactivated
  // A deleted quotation can still be opened by its path. The badge shows "VOID" in place of its
  // own status.
  EXPECT_EQ(badge(), "VOID");
  QAbstractButton* reactivate = nullptr;
  // The button is stored by the condition itself and looked up by its visible accessible name, so
  // the click below goes to the one on screen.
  ASSERT_TRUE(testui::waitUntil([&] {
    reactivate = named(detail(), QStringLiteral("Reactivate Quotation"));
    return reactivate != nullptr;
  })) << "the deactivated quotation offers \"Reactivate Quotation\"";
  QTest::mouseClick(reactivate, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Reactivate")) != nullptr; }));
  EXPECT_TRUE(overlayShows(
      QStringLiteral("Are you sure you want to reactivate and restore quotation QT-0004? This will restore its "
                     "active status.")));
  ASSERT_TRUE(confirm(QStringLiteral("Reactivate")));
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation QT-0004 reactivated successfully!")));
  // The screen stays open after reactivating, so the test waits for the active quotation to be
  // shown in place of the old one.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return detail()->quotation() && detail()->quotation()->isActive && !detail()->isLoading(); }));
  // The status from before the deletion is back: being inactive only covers it with "VOID" and
  // does not overwrite it.
  EXPECT_EQ(badge(), "REJECTED");
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/quotations/qt-demo-4/activate").size(), 1u);
}

// Builds one history record as the back end sends it. The id is made of action and status, so
// entries in one reply need differing pairs, which the test below observes. The default time is in
// UTC.
QJsonObject entry(const QString& action, const QString& status, const QString& at = "2025-03-14T08:35:00.000Z") {
  return QJsonObject{
      {"_id", action + status}, {"action", action},      {"details", "Details of " + action},
      {"status", status},       {"grandTotal", 1250000}, {"userId", QJsonObject{{"fullName", "Ann Silva"}}},
      {"createdAt", at}};
}

// Opens the history timeline and reads its rows. Its tests may change the process's time zone,
// which would reach later tests, so the fixture puts the old zone back.
class QuotationHistoryTest : public QuotationScreensTest {
 protected:
  // Restored in the destructor because it also runs when a failed ASSERT leaves the test early.
  ~QuotationHistoryTest() override { testenv::setZone(m_zone); }
  QuotationHistoryScreen* screen() const { return page<QuotationHistoryScreen>(); }
  // Returns true as soon as loading is over, whether the body is then a list, empty or an error,
  // so a test has to check which one it got.
  bool open(const QString& id = QStringLiteral("qt-h"), int width = 1440, bool dark = false) {
    start(QStringLiteral("/quotations/") + id + QStringLiteral("/history"), width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() != QLatin1String("loading"); });
  }
  QList<QWidget*> items() const { return screen()->findChildren<QWidget*>(QStringLiteral("timelineItem")); }
  static QString labelIn(QWidget* item, const QString& name) {
    auto* l = item->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  static QString colorOf(QWidget* w) { return w->palette().color(QPalette::WindowText).name(); }
  // Read when the fixture is built, before any test body can change the zone.
  QByteArray m_zone = qgetenv("TZ");
};

TEST_F(QuotationHistoryTest, EntriesShowTheirKindStatusTotalAndLocalTimeInTheOrderReceived) {
  // Actions and statuses come in mixed case, with one unknown status and one empty one, so that a
  // single load covers each way of showing them.
  backend.on("GET", "/api/v1/quotations/:id/history", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{entry("status_changed", "rejected"), entry("STATUS_CHANGED", "declined"),
                                             entry("CONVERTED_TO_INVOICE", "accepted"), entry("UPDATED", ""),
                                             entry("CREATED", "sent")});
  });
  testenv::setZone("Asia/Colombo");
  ASSERT_TRUE(open());
  const QList<QWidget*> rows = items();
  // Fatal, because the checks below index the rows up to 4.
  ASSERT_EQ(rows.size(), 5);
  // Kind by the action in any case; the badge as sent, "_" made spaces.
  EXPECT_EQ(labelIn(rows[0], "actionBadge"), "status changed");
  // The kinds are tried in both lower and upper case: "status_changed" and "created" here, the
  // other two as the back end sends them.
  EXPECT_EQ(QuotationHistoryScreen::kindColor("status_changed"), Tokens::light().brand);
  EXPECT_EQ(QuotationHistoryScreen::kindColor("CONVERTED_TO_INVOICE").name(), "#9c27b0");
  EXPECT_EQ(QuotationHistoryScreen::kindColor("UPDATED").name(), "#ff9800");
  EXPECT_EQ(QuotationHistoryScreen::kindColor("created").name(), "#10b981");
  // 08:35 UTC plus Colombo's five and a half hours is 14:05, shown as 02:05 PM.
  EXPECT_EQ(labelIn(rows[0], "entryTime"), "14 Mar 2025 at 02:05 PM");
  // A status in the quotation's look: "rejected" red as on every page, the
  // unknown "declined" grey; an empty status shows nothing.
  const QColor fill = PanelParts::fieldFill(false);
  EXPECT_EQ(labelIn(rows[0], "quotationStatus"), "REJECTED");
  EXPECT_EQ(colorOf(rows[0]->findChild<QLabel*>("quotationStatus")),
            TextColors::readable(Tokens::light().danger, fill).name());
  EXPECT_EQ(colorOf(rows[1]->findChild<QLabel*>("quotationStatus")),
            TextColors::readable(DocumentColors::kNeutral, fill).name());
  EXPECT_EQ(labelIn(rows[3], "quotationStatus"), "");
  // The cast gives null both when the label is missing and when it is of another class, so the one
  // assertion below covers both.
  auto* total = qobject_cast<CompactAmountText*>(rows[0]->findChild<QLabel*>("grandTotal"));
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->text().startsWith("Rs. "));
  EXPECT_EQ(labelIn(rows[2], "loggedBy"), "Logged by Ann Silva");
  // Every entry but the last joins the next.
  for (int i = 0; i < 4; ++i) EXPECT_NE(rows[i]->findChild<QWidget*>("timelineRail"), nullptr) << i;
  EXPECT_NE(rows[4]->findChild<QWidget*>("timelineRailLast"), nullptr);

  // The same log on a device in another zone still shows the shop's clock time.
  testenv::setZone("Europe/London");
  ASSERT_TRUE(open());
  // London is on UTC in mid-March, so the device's own zone would show 08:35 AM. The expected text
  // stays at Colombo's 02:05 PM.
  EXPECT_EQ(labelIn(items().at(0), "entryTime"), "14 Mar 2025 at 02:05 PM");
}

TEST_F(QuotationHistoryTest, AFailedLoadShowsTheMessageRetryLoadsAgainAndADemoLogShows) {
  // One route plays both parts: it fails until the flag is cleared, and then answers with an empty
  // list.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  backend.on("GET", "/api/v1/quotations/qt-h/history", [failing](const RecordedRequest&) {
    if (*failing) return ScriptedResponse::message(500, QStringLiteral("History store offline"));
    return ScriptedResponse::data(QJsonArray{});
  });
  ASSERT_TRUE(open(QStringLiteral("qt-h"), 500));
  ASSERT_EQ(screen()->shownBody(), QStringLiteral("error"));
  EXPECT_NE(shownText(QStringLiteral("Failed to load history logs.")), nullptr);
  EXPECT_EQ(screen()->errorText(), QStringLiteral("History store offline"));
  shot(QStringLiteral("quotation_history_error_500_light"));
  *failing = false;
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  // An empty log is a state of its own with its own texts, and is not treated as a failure.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("empty"); }));
  EXPECT_NE(shownText(QStringLiteral("No history recorded yet.")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("System logs and status transition changes will appear here.")), nullptr);
  // One request from opening the screen and one from "Retry", so the screen does not retry by
  // itself.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/quotations/qt-h/history").size(), 2u);
  shot(QStringLiteral("quotation_history_empty_500_light"));
}

// A demo quotation's log after a status change and an edit, opened from its
// detail screen's "View History".
TEST_F(QuotationHistoryTest, ScreenshotsOfADemoQuotationsLogAcrossThemesAndWidths) {
  // Any page will do here: the start comes first because the repository is read from the
  // container.
  start(QStringLiteral("/customers"));
  QuotationRepository& repository = container->read(quotationRepositoryProvider);
  // Both changes are made once, before the loop. With the entry already in the log they give the
  // three rows expected in every round.
  QCoro::waitFor(repository.updateQuotationStatus(QStringLiteral("qt-demo-1"), QStringLiteral("sent")));
  QCoro::waitFor(repository.updateQuotationStatus(QStringLiteral("qt-demo-1"), QStringLiteral("accepted")));
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      start(QStringLiteral("/quotations/qt-demo-1"), width, 900, dark);
      // Waits for the preview, since the screen exists before its quotation has loaded.
      ASSERT_TRUE(testui::waitUntil([&] {
        auto* d = page<QuotationDetailScreen>();
        return d && d->preview();
      }));
      QAbstractButton* history = nullptr;
      ASSERT_TRUE(testui::waitUntil([&] {
        // Searches the router's current page and skips hidden buttons, so a control of another
        // page is not pressed by mistake.
        for (QAbstractButton* b : router->currentPage()->findChildren<QAbstractButton*>()) {
          if (b->accessibleName() == QLatin1String("View History") && b->isVisible()) history = b;
        }
        return history != nullptr;
      }));
      QTest::mouseClick(history, Qt::LeftButton);
      ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("list"); }));
      // The press on the detail screen must lead to the history's own path, not just show the log
      // in place.
      EXPECT_EQ(router->location(), "/quotations/qt-demo-1/history");
      EXPECT_EQ(items().size(), 3);
      EXPECT_EQ(labelIn(items().at(0), "actionBadge"), "STATUS CHANGED");
      shot(QStringLiteral("quotation_history_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
