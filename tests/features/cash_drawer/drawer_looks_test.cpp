// The payment-method donut on fixed figures, light and dark, wide and narrow,
// with and without a picked slice; and the printed end-of-day report of one
// day. The pictures and the PDF are kept to compare from one change to the next.

#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"

#include "../../shared/utils/pdf/pdf_test_tools.h"
#include "core/theme/app_theme.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DrawerLooks, TheDonutLightAndDarkWideAndNarrow) {
  const QMap<QString, double> amounts{{QStringLiteral("Cash"), 42000},
                                      {QStringLiteral("Card"), 18500},
                                      {QStringLiteral("Cheque"), 7500},
                                      {QStringLiteral("Bank Transfer"), 12000}};
  const QMap<QString, int> counts{{QStringLiteral("Cash"), 31},
                                  {QStringLiteral("Card"), 9},
                                  {QStringLiteral("Cheque"), 2},
                                  {QStringLiteral("Bank Transfer"), 3}};
  for (const bool dark : {false, true}) {
    for (const int width : {760, 420}) {
      const QString name = QStringLiteral("chart_drawer_donut_%1_%2").arg(width).arg(dark ? "dark" : "light");
      QWidget root;
      AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
      auto* chart = new PaymentMethodPieChart(amounts, counts, QStringLiteral("Rs."), dark, &root);
      root.resize(width, 600);
      chart->resize(width, 600);
      root.show();
      QApplication::processEvents();
      chart->resize(width, chart->sizeHint().height());
      QApplication::processEvents();
      ASSERT_EQ(chart->items().size(), 4);
      // The focus on the first legend row, as it is when the ring is not the
      // first stop of the window's tab chain.
      chart->legendRows().first()->setFocus(Qt::OtherFocusReason);
      QApplication::processEvents();
      testui::saveScreenshot(chart, name);
      chart->select(1);
      // The legend's old rows go at the next turn of the loop.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
      chart->resize(width, chart->sizeHint().height());
      QApplication::processEvents();
      EXPECT_EQ(chart->centreLabel(), QStringLiteral("CARD"));
      testui::saveScreenshot(chart, name + QStringLiteral("_picked"));
    }
  }
}

TodayDrawerModel looksDayOf(const char* json) {
  return TodayDrawerModel::fromJson(QJsonDocument::fromJson(json).object());
}

// The printed report names the business and the branch on every page, and
// shows the counted notes as a table: left out when nothing was counted.
TEST(DrawerLooks, ThePrintedReportOfADay) {
  const TodayDrawerModel day = looksDayOf(R"({
      "openingBalance": 5000, "openingBalanceConfirmed": true,
      "byMethod": {"Cash": {"invoices": 1000, "repairs": 500, "pos": 1500, "total": 3000},
                   "Card": {"total": 2500}},
      "floatTopupTotal": 0, "safeDropTotal": 2000,
      "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 8000, "Card": 2500},
                    "variance": {"Cash": 0, "Card": 0}, "cashDenominations": {"5000": 1, "500": 4, "100": 0, "Coins": 12.5},
                    "notes": "Counted twice", "isApproved": false}})");
  BusinessModel business;
  business.businessName = QStringLiteral("Acme Stores");
  OfflinePdfGenerator generator;
  const auto print = [&](const TodayDrawerModel& d) {
    const ListReport report = EodReport::listReport(d, QDate(2025, 5, 7), QStringLiteral("Rs."), business.businessName,
                                                    QStringLiteral("Colombo Branch"));
    return QCoro::waitFor(generator.generate(PdfKinds::listReport, business, report));
  };
  const QString path = pdftest::save(print(day), QStringLiteral("eod-report.pdf"));
  pdftest::keepArtifact(path, QStringLiteral("eod-report.pdf"));
  QString png;
  pdftest::raster(path, 1, 80, &png);
  pdftest::keepArtifact(png, QStringLiteral("eod-report.png"));
  const QString text = pdftest::pdftext(path);
  for (const char* shown : {"Acme Stores", "Colombo Branch", "Daily Cash Reconciliation Report", "Date: 2025-05-07",
                            "Status: PENDING APPROVAL", "Reconciled By: Demo Owner", "Page 1 of 1", "Counted twice"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown;
  }
  // The counted notes: each note's count and amount, the coins, the total.
  for (const char* row : {"5000\\s+1\\s+Rs\\. 5,000\\.00", "500\\s+4\\s+Rs\\. 2,000\\.00", "Coins\\s+Rs\\. 12\\.50",
                          "Total\\s+5\\s+Rs\\. 7,012\\.50", "Rs\\. 8,000\\.00\\s+Rs\\. 8,000\\.00\\s+Matched",
                          "Card\\s+Rs\\. 2,500\\.00\\s+Rs\\. 2,500\\.00\\s+Rs\\. 0\\.00"}) {
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(row)))) << row << "\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b100\\s+0\\b")))) << "a note counted 0 times";

  // Counts of nothing: neither the table nor the heading of the text.
  const TodayDrawerModel none = looksDayOf(R"({"eodRecord": {"savedBy": "Demo Owner",
      "cashDenominations": {"5000": 0, "1000": 0, "500": 0, "100": 0, "50": 0, "20": 0, "10": 0, "Coins": 0}}})");
  const QString emptyText = pdftest::pdftext(pdftest::save(print(none), QStringLiteral("eod-report-no-notes.pdf")));
  EXPECT_TRUE(emptyText.contains(QStringLiteral("EOD Counts & Variances")));
  EXPECT_FALSE(emptyText.contains(QStringLiteral("Cash Denominations")));
  EXPECT_FALSE(
      EodReport::build(none, QDate(2025, 5, 7), QStringLiteral("Rs.")).contains(QStringLiteral("DENOMINATIONS")));
}

}  // namespace
