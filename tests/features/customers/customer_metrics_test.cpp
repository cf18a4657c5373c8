// The customer page's money figures: the sums, labels, texts and colours of the
// three consoles from a table of cases, and the console itself drawn offscreen
// in both themes, stacked and in a row.

#include "features/customers/data/models/customer_model.h"
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// Paid and balance default to zero because quotations are summed by amount and status alone;
// repair entries pass all three figures. The arguments are not checked against each other, so a
// caller must keep total = paid + balance itself, as 2500 = 1000 + 1500 does for R2.
LedgerEntry customerMetricsPriced(const QString& id, const QString& status, double total, double paid = 0,
                                  double balance = 0) {
  LedgerEntry e;
  e.id = id;
  e.customerId = QStringLiteral("cust-demo-7");
  e.status = status;
  e.amount = total;
  e.paidAmount = paid;
  e.balanceAmount = balance;
  return e;
}

// Each case runs a key and a set of figures through cardsFor with no widget built, so a wrong sum,
// label, money text or colour shows up here apart from any layout trouble.
TEST(CustomerMetricsTest, FiguresLabelsAndColoursFromATable) {
  CustomerModel c;
  c.totalInvoiced = 48500;
  c.totalPaid = 36000;
  c.outstandingBalance = 12500;
  // Statuses compare exactly: "Accepted" and "rejected" count in the total only.
  const QList<LedgerEntry> quotations = {
      customerMetricsPriced("Q1", "accepted", 1000.25), customerMetricsPriced("Q2", "draft", 200),
      customerMetricsPriced("Q3", "sent", 300.5),       customerMetricsPriced("Q4", "rejected", 4000),
      customerMetricsPriced("Q5", "Accepted", 50),      customerMetricsPriced("Q6", "declined", 7),
  };
  // The two repairs add up to 1500 + 2500 = 4000 in value, 1500 + 1000 = 2500 paid and 0 + 1500 =
  // 1500 due. Their differing statuses play no part in these sums, unlike those of the quotations.
  const QList<LedgerEntry> repairs = {customerMetricsPriced("R1", "repaired", 1500, 1500, 0),
                                      customerMetricsPriced("R2", "received", 2500, 1000, 1500)};
  // Of the quotations, 1000.25 + 200 + 300.5 + 4000 + 50 + 7 gives the 5,557.75 total, Q1 alone
  // gives the accepted 1,000.25, and draft 200 plus sent 300.5 gives the pending 500.50. The
  // invoice figures come straight from the customer record.
  const CustomerMetrics m = CustomerMetrics::of(c, quotations, repairs);
  const QColor red = Tokens::light().danger, green = Tokens::light().success;
  // This colour belongs to the theme's colour scheme, not to Tokens. The literal check below it
  // keeps the quotation case honest: without it, a changed theme would move the expected and the
  // drawn colour together.
  const QColor secondary = AppTheme::lightThemeForWidth(1440).colorScheme.secondary;
  EXPECT_EQ(secondary, QColor(0x25, 0x90, 0xE8));

  struct Case {
    QString key;
    CustomerMetrics figures;
    QStringList texts;  // label=value of the three cards
    QColor third;
  };
  // Zeroing both balances lets one copy serve the invoices and the repairs case. At exactly zero
  // the third card turns green.
  CustomerMetrics settled = m;
  settled.outstandingBalance = 0;
  settled.repairBalance = 0;
  // One cent is the smallest amount the money text can show, so this pins the other side of the
  // limit: a balance just above zero is already red.
  CustomerMetrics cent = m;
  cent.outstandingBalance = 0.01;
  cent.repairBalance = 0.01;
  // The texts stand in card order, and the comparison below depends on it. The quotation console
  // has a single case, as its third colour is the same secondary whatever the amounts are.
  const QList<Case> cases = {
      {"invoices",
       m,
       {"Total Invoiced=Rs.48,500.00", "Paid Amount=Rs.36,000.00", "Balance / Outstanding Due=Rs.12,500.00"},
       red},
      {"invoices",
       settled,
       {"Total Invoiced=Rs.48,500.00", "Paid Amount=Rs.36,000.00", "Balance / Outstanding Due=Rs.0.00"},
       green},
      {"invoices",
       cent,
       {"Total Invoiced=Rs.48,500.00", "Paid Amount=Rs.36,000.00", "Balance / Outstanding Due=Rs.0.01"},
       red},
      {"quotations",
       m,
       {"Total Quoted=Rs.5,557.75", "Accepted Value=Rs.1,000.25", "Pending / Draft Value=Rs.500.50"},
       secondary},
      {"repairs",
       m,
       {"Total Repairs Value=Rs.4,000.00", "Paid Amount=Rs.2,500.00", "Balance / Outstanding Due=Rs.1,500.00"},
       red},
      {"repairs",
       settled,
       {"Total Repairs Value=Rs.4,000.00", "Paid Amount=Rs.2,500.00", "Balance / Outstanding Due=Rs.0.00"},
       green},
      {"repairs",
       cent,
       {"Total Repairs Value=Rs.4,000.00", "Paid Amount=Rs.2,500.00", "Balance / Outstanding Due=Rs.0.01"},
       red},
  };
  for (const Case& k : cases) {
    // The key alone would not tell the three invoices cases apart, so the last text, which holds
    // the balance, is added to the trace.
    SCOPED_TRACE(k.key.toStdString() + " " + k.texts.last().toStdString());
    const QList<CustomerMetricCard> cards = CustomerMetricsConsole::cardsFor(k.key, QStringLiteral("Rs."), k.figures);
    // This must stop the test on failure, since the lines below index cards 0 to 2 directly.
    ASSERT_EQ(cards.size(), 3);
    QStringList texts;
    // Joining label and value lets one list comparison check wording, amount and order together.
    for (const CustomerMetricCard& card : cards) texts << card.label + QLatin1Char('=') + card.value;
    EXPECT_EQ(texts, k.texts);
    EXPECT_EQ(cards[0].color, Tokens::light().brand);
    EXPECT_EQ(cards[1].color, green);
    EXPECT_EQ(cards[2].color, k.third);
    // Only the third card draws its value in its colour.
    EXPECT_FALSE(cards[0].isFullWidth || cards[1].isFullWidth);
    EXPECT_TRUE(cards[2].isFullWidth);
    EXPECT_EQ(CustomerMetricsConsole::valueColor(cards[0], false), AppTextStyles::h3(false).color);
    // Checked only as different from the plain heading colour, so valueColor may adjust the card's
    // colour for legibility without failing here.
    EXPECT_NE(CustomerMetricsConsole::valueColor(cards[2], false), AppTextStyles::h3(false).color);
  }
  for (const char* key : {"invoices", "quotations", "repairs"}) EXPECT_TRUE(CustomerMetricsConsole::showsFor(key));
  // A key without a console must be refused, including one that names no section at all.
  for (const char* key : {"appointments", "bookings", "none"}) EXPECT_FALSE(CustomerMetricsConsole::showsFor(key));
}

// The rows below cover each pairing of theme and layout once, with the invoices key used twice.
// Expected texts are read from the console's own cards, since the table test already pins their
// wording.
TEST(CustomerMetricsConsoleTest, DrawsTheSelectedConsoleStackedOrInARow) {
  CustomerModel c;
  c.totalInvoiced = 12500;
  c.totalPaid = 5000;
  c.outstandingBalance = 7500;
  const CustomerMetrics m =
      CustomerMetrics::of(c, {customerMetricsPriced("Q1", "accepted", 1200), customerMetricsPriced("Q2", "draft", 300)},
                          {customerMetricsPriced("R1", "received", 4500, 1000, 3500)});
  for (const auto& [key, dark, inRow, width, name] :
       {std::tuple{"invoices", false, false, 560, "customer_console_billing_stacked_light"},
        std::tuple{"quotations", true, false, 560, "customer_console_quotations_stacked_dark"},
        std::tuple{"repairs", false, true, 800, "customer_console_repairs_row_light"},
        std::tuple{"invoices", true, true, 800, "customer_console_billing_row_dark"}}) {
    SCOPED_TRACE(name);
    QWidget window;
    // The theme goes on the window before the console is built, so the widgets are styled from the
    // start.
    AppTheme::apply(&window, dark ? AppTheme::darkTheme(&window) : AppTheme::lightTheme(&window));
    window.resize(width, inRow ? 140 : 320);
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(16, 12, 16, 12);
    // Built without a parent; adding it to the layout hands it to the window, which deletes it at
    // the end of each round.
    auto* console = new CustomerMetricsConsole(QString::fromLatin1(key), QStringLiteral("Rs."), m, dark, inRow);
    col->addWidget(console);
    col->addStretch();
    window.show();
    // Sizes and positions are settled only after the window is shown and its events have run;
    // measuring earlier would read default geometry.
    QApplication::processEvents();
    // Found by object name, in child order. The index comparisons below therefore need the console
    // to create its labels in card order.
    const QList<QLabel*> values = console->findChildren<QLabel*>(QStringLiteral("metricValue"));
    const QList<QLabel*> labels = console->findChildren<QLabel*>(QStringLiteral("metricLabel"));
    ASSERT_EQ(values.size(), 3);
    ASSERT_EQ(labels.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(values[i]->text(), console->cards().at(i).value);
      EXPECT_EQ(labels[i]->text(), console->cards().at(i).label);
      // No text is cut: each label is as wide as its text needs.
      EXPECT_GE(values[i]->width(), values[i]->fontMetrics().horizontalAdvance(values[i]->text()));
    }
    // Positions are taken relative to the window, because labels inside separate cards have
    // coordinates that cannot be compared directly.
    const auto at = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)); };
    if (inRow) {
      // In a row the first and last values share a height and x grows; stacked, they share a left
      // edge and y grows.
      EXPECT_EQ(at(values[0]).y(), at(values[2]).y());
      EXPECT_LT(at(values[0]).x(), at(values[1]).x());
    } else {
      EXPECT_EQ(at(values[0]).x(), at(values[2]).x());
      EXPECT_LT(at(values[0]).y(), at(values[1]).y());
    }
    // The third value is drawn in its card's colour; the others in the text colour.
    EXPECT_EQ(values[2]->palette().color(QPalette::WindowText),
              CustomerMetricsConsole::valueColor(console->cards().at(2), dark));
    EXPECT_EQ(values[0]->palette().color(QPalette::WindowText), AppTextStyles::h3(dark).color);
    testui::saveScreenshot(&window, QString::fromLatin1(name));
  }
}

}  // namespace
