// The payment-method donut on fixed figures, light and dark, wide and narrow,
// with and without a picked slice; and the printed end-of-day report of one
// day. The pictures and the PDF are kept to compare from one change to the next.

#include "features/cash_drawer/presentation/utils/eod_report_print.h"
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"

#include "../../shared/utils/pdf/pdf_test_tools.h"
#include "core/theme/app_theme.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QJsonDocument>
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

TEST(DrawerLooks, ThePrintedReportOfADay) {
  const TodayDrawerModel day = TodayDrawerModel::fromJson(QJsonDocument::fromJson(R"({
      "openingBalance": 5000, "openingBalanceConfirmed": true,
      "byMethod": {"Cash": {"invoices": 1000, "repairs": 500, "pos": 1500, "total": 3000},
                   "Card": {"total": 2500}},
      "floatTopupTotal": 0, "safeDropTotal": 2000,
      "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 8000, "Card": 2500},
                    "variance": {"Cash": 0, "Card": 0}, "cashDenominations": {"5000": 1, "500": 4, "100": 0, "Coins": 12.5},
                    "notes": "Counted twice", "isApproved": false}})")
                                                              .object());
  const QByteArray bytes = EodReport::printPdfBytes(day, QDate(2025, 5, 7), QStringLiteral("Rs."));
  ASSERT_FALSE(bytes.isEmpty());
  const QString path = pdftest::save(bytes, QStringLiteral("eod-report.pdf"));
  pdftest::keepArtifact(path, QStringLiteral("eod-report.pdf"));
  EXPECT_TRUE(pdftest::pdftext(path).contains(QStringLiteral("CASH DENOMINATIONS")));
}

}  // namespace
