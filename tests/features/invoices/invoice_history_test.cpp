// The change log at "/invoices/:id/history" over the demo back end: the kinds
// and their colours, the payment status colours, the cash source tags, the
// connecting lines, the empty log, and the error with "Retry".

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/presentation/screens/invoice_history_screen.h"

#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/panel_parts.h"

#include <QPushButton>

#include <atomic>
#include <memory>

namespace {

using namespace customerstest;

// The paid amount follows from the balance against a fixed total: a balance of 250 gives 1,249,750
// paid. The method and the source are left out of the object when empty, rather than sent as empty
// text, so a row can stand for an entry that has none.
QJsonObject entry(const QString& action, const QString& status, double balance, const QString& method = {},
                  const QString& source = {}) {
  QJsonObject e{{"_id", action},
                {"action", action},
                {"details", "Details of " + action},
                {"paymentStatus", status},
                {"grandTotal", 1250000},
                {"paidAmount", 1250000 - balance},
                {"balanceAmount", balance},
                {"userId", QJsonObject{{"fullName", "Ann Silva"}}},
                {"createdAt", "2026-03-05T04:30:00.000Z"}};
  if (!method.isEmpty()) e.insert("paymentMethod", method);
  if (!source.isEmpty()) e.insert("cashSource", source);
  return e;
}

class InvoiceHistoryTest : public CustomersScreenTest {
 protected:
  // The invoice routes are in place before start() runs and before a test registers its own
  // history answer.
  InvoiceHistoryTest() { installInvoiceRoutes(backend, demo); }
  InvoiceHistoryScreen* screen() const { return page<InvoiceHistoryScreen>(); }
  // Waits until the body is no longer "loading". The error and the empty log count as opened too,
  // so a test has to check shownBody() before it looks for rows.
  bool open(const QString& id = QStringLiteral("inv-h"), int width = 1440, bool dark = false) {
    start(QStringLiteral("/invoices/") + id + QStringLiteral("/history"), width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() != QLatin1String("loading"); });
  }
  QList<QWidget*> items() const { return screen()->findChildren<QWidget*>(QStringLiteral("timelineItem")); }
  static QString labelIn(QWidget* item, const QString& name) {
    auto* l = item->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Reads the palette's text colour, as a hex name, so a failed check prints something readable.
  static QString colorOf(QWidget* w) { return w->palette().color(QPalette::WindowText).name(); }
};

TEST_F(InvoiceHistoryTest, EntriesShowTheirKindStatusAndCashSourceInTheOrderReceived) {
  backend.on("GET", "/api/v1/invoices/:id/history", [](const RecordedRequest&) {
    // The rows differ in one respect at a time where it matters: the action in lower and upper
    // case, "partially_paid" against "partial", a balance of 250 against 0, and a cash source that
    // is the safe, the till or absent.
    return ScriptedResponse::data(QJsonArray{entry("payment_recorded", "partially_paid", 250, "Cash", "SAFE"),
                                             entry("PAYMENT_RECORDED", "partial", 0, "Cash", "TILL"),
                                             entry("UPDATED", "paid", 0, "Card (Visa/Mastercard)")});
  });
  ASSERT_TRUE(open());
  ASSERT_EQ(screen()->shownBody(), QStringLiteral("list"));
  const QList<QWidget*> rows = items();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(labelIn(rows[0], "actionBadge"), QStringLiteral("payment recorded"));
  // Underscores become spaces in the badge, but the case stays as it was received.
  EXPECT_EQ(labelIn(rows[1], "actionBadge"), QStringLiteral("PAYMENT RECORDED"));
  EXPECT_EQ(InvoiceHistoryScreen::kindColor(QStringLiteral("payment_recorded")), DocumentColors::kTeal);
  EXPECT_EQ(InvoiceHistoryScreen::kindColor(QStringLiteral("UPDATED")), ThemeColors::Palette::kOrange500);
  EXPECT_EQ(InvoiceHistoryScreen::kindColor(QStringLiteral("CUSTOMER_RETURN")), DocumentColors::kUnpaid);
  // "SAFE" for the safe, "DRAWER" for any other source, no tag without one.
  EXPECT_EQ(labelIn(rows[0], "cashSourceTag"), QStringLiteral("SAFE"));
  EXPECT_EQ(labelIn(rows[1], "cashSourceTag"), QStringLiteral("DRAWER"));
  EXPECT_EQ(labelIn(rows[2], "cashSourceTag"), QStringLiteral("<none>"));
  // "partially_paid" amber with its underscore; "partial" red.
  EXPECT_EQ(labelIn(rows[0], "paymentStatus"), QStringLiteral("PARTIALLY_PAID"));
  // The status colours, each deepened as far as the box's fill needs.
  const QColor fill = PanelParts::fieldFill(false);
  EXPECT_EQ(colorOf(rows[0]->findChild<QLabel*>("paymentStatus")),
            TextColors::readable(Tokens::light().warning, fill).name());
  // "partial" is not treated as a short form of "partially_paid": it gets the same red as an
  // unpaid invoice.
  EXPECT_EQ(colorOf(rows[1]->findChild<QLabel*>("paymentStatus")),
            TextColors::readable(DocumentColors::kUnpaid, fill).name());
  EXPECT_EQ(colorOf(rows[0]->findChild<QLabel*>("balanceAmount")),
            TextColors::readable(DocumentColors::kUnpaid, fill).name());
  // The balance is coloured by its amount, not by the status: this row's status is red, but
  // nothing is owed, so its balance takes the paid colour.
  EXPECT_EQ(colorOf(rows[1]->findChild<QLabel*>("balanceAmount")),
            TextColors::readable(DocumentColors::kPaid, fill).name());
  // A million and more in millions, with the full amount on hover.
  auto* total = qobject_cast<CompactAmountText*>(rows[0]->findChild<QLabel*>("grandTotal"));
  ASSERT_NE(total, nullptr);
  // 1,250,000 is cut down to whole millions, and the plus sign stands for the 250,000 left out.
  EXPECT_EQ(total->text(), QStringLiteral("Rs. 1M+"));
  EXPECT_EQ(total->fullAmountTip(), QStringLiteral("Rs. 1,250,000.00"));
  EXPECT_EQ(labelIn(rows[0], "loggedBy"), QStringLiteral("Logged by Ann Silva"));
  // Only the last row has no line under its circle.
  EXPECT_NE(rows[0]->findChild<QWidget*>("timelineRail"), nullptr);
  EXPECT_NE(rows[1]->findChild<QWidget*>("timelineRail"), nullptr);
  // The last row does have a rail widget, under a name of its own, so it is found by that name
  // instead of by a missing one.
  EXPECT_NE(rows[2]->findChild<QWidget*>("timelineRailLast"), nullptr);
  shot(QStringLiteral("invoice_history_wide_light"));
}

TEST_F(InvoiceHistoryTest, AFailedLoadShowsTheServersMessageAndRetryLoadsAgain) {
  // The handler keeps its own share of the flag, so it stays valid for as long as the handler
  // does. Being atomic, it can be flipped even if requests are answered on another thread.
  auto failing = std::make_shared<std::atomic<bool>>(true);
  backend.on("GET", "/api/v1/invoices/:id/history", [failing](const RecordedRequest&) {
    if (*failing) return ScriptedResponse::message(500, QStringLiteral("History store offline"));
    return ScriptedResponse::data(QJsonArray{});
  });
  ASSERT_TRUE(open(QStringLiteral("inv-h"), 500));
  ASSERT_EQ(screen()->shownBody(), QStringLiteral("error"));
  EXPECT_NE(shownText(QStringLiteral("Failed to load history logs.")), nullptr);
  // The heading is the screen's own text; the line under it is the message the server sent with
  // the 500.
  EXPECT_EQ(screen()->errorText(), QStringLiteral("History store offline"));
  shot(QStringLiteral("invoice_history_error_narrow"));
  *failing = false;
  // The flag is already off, so this request gets an empty list. The body must then be "empty",
  // which is told apart from both "error" and "list".
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("empty"); }));
  EXPECT_NE(shownText(QStringLiteral("No history recorded yet.")), nullptr);
  // One request failed and one came from the button: the screen does not try again by itself.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/invoices/inv-h/history").size(), 2u);
  shot(QStringLiteral("invoice_history_empty_narrow"));
}

TEST_F(InvoiceHistoryTest, ScreenshotsOfADemoInvoicesLogAcrossThemesAndWidths) {
  // Registered once, ahead of the loops, to serve all four openings. The last two entries have no
  // method or source, so the pictures show rows with and without a cash tag.
  backend.on("GET", "/api/v1/invoices/:id/history", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{
        entry("CUSTOMER_RETURN", "paid", 0, "Cash", "TILL"), entry("PAYMENT_RECORDED", "paid", 0, "Cash", "SAFE"),
        entry("STATUS_CHANGED", "partially_paid", 500), entry("CREATED", "unpaid", 1250000)});
  });
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(open(QStringLiteral("inv-h"), width, dark));
      // Content with a large minimum width could hold the window wider than asked, and the picture
      // would then show a layout other than the one in its name.
      EXPECT_EQ(root->width(), width);
      shot(QStringLiteral("invoice_history_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
