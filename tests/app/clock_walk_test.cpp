// One clock for people, end to end over the real root view and the demo back
// end: the same sale (POS-0040) reads the same Sri Lanka time and day on the
// dashboard's recent bills, on its sale history card and day header and on its
// reprinted receipt, and an invoice issued at that instant reads it on its
// preview and in its PDF, whether the machine runs in UTC or in New York time.

#include "features/dashboard/presentation/widgets/dashboard_cards.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/pos/presentation/screens/pos_detail_screen.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "pos_flow_support.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "shared/widgets/document_header_card.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/time_zone.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

void clockSeeded(DemoStore& demo) {
  demo.seedPosHistory = true;
  demo.business.insert(QStringLiteral("defaultTaxRate"), 0);
}

// The instant's Sri Lanka wall clock in the pattern, counted here apart from
// the app's helper: the UTC fields moved by 5 h 30 min.
QString clockColomboText(const QDateTime& instant, const QString& qtPattern) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(instant.toUTC().addSecs(19800), qtPattern);
}

QString clockMachineText(const QDateTime& instant, const QString& qtPattern) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(instant.toLocalTime(), qtPattern);
}

// The time under "recentSaleTime" in the dashboard row of the sale number.
QString clockRecentBillTime(QWidget* page, const QString& number) {
  for (QPushButton* row : page->findChildren<QPushButton*>(QStringLiteral("recentSale"))) {
    bool ours = false;
    for (QLabel* l : row->findChildren<QLabel*>()) ours = ours || l->text() == number;
    if (!ours) continue;
    if (auto* when = row->findChild<QLabel*>(QStringLiteral("recentSaleTime"))) return when->text();
  }
  return {};
}

struct ClockCardPlace {
  int row = -1;
  int slot = -1;
  int headerRow = -1;
};

// Where the sale's card is in the history list, and its day's header row.
ClockCardPlace clockCardOf(const PosHistoryListModel* model, const QString& number) {
  ClockCardPlace c;
  for (int r = 0; r < model->rowCount(); ++r) {
    const PosHistoryListModel::Row& row = model->rowAt(r);
    if (row.kind == PosHistoryListModel::RowKind::header) c.headerRow = r;
    if (row.kind != PosHistoryListModel::RowKind::cards) continue;
    for (int slot = 0; slot < row.sales.size(); ++slot) {
      if (model->saleAt(row, slot).saleNumber == number) return {r, slot, c.headerRow};
    }
  }
  return {};
}

void clockWalkInZone(const QByteArray& zone) {
  SCOPED_TRACE(zone.constData());
  const testenv::ZoneScope machine(zone);
  auto printing = std::make_shared<FakePrinting>();
  printing->printers = {{"Receipts", true}};
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(PrintingApi::kRegistrarName, printing);
  std::vector<Override> extra;
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(
      QStringLiteral("clock-walk-") + QString::fromLatin1(zone).replace(QLatin1Char('/'), QLatin1Char('-')),
      clockSeeded, std::move(extra));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);

  QJsonObject sale;
  for (const QJsonValue& v : flow.sales->sales()) {
    if (v.toObject().value("saleNumber").toString() == QLatin1String("POS-0040")) sale = v.toObject();
  }
  ASSERT_FALSE(sale.isEmpty());
  const QString createdAt = sale.value("createdAt").toString();
  const QDateTime sold = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
  ASSERT_TRUE(sold.isValid());
  // The machine's own reading differs from the shop's: the walk would catch a
  // screen that shows the machine's.
  ASSERT_NE(clockMachineText(sold, "dd MMM yyyy, hh:mm AP"), clockColomboText(sold, "dd MMM yyyy, hh:mm AP"));

  // Home: the dashboard's recent bills.
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        QWidget* page = flow.root->router().currentPage();
        return page && !clockRecentBillTime(page, QStringLiteral("POS-0040")).isEmpty();
      },
      15000));
  EXPECT_EQ(clockRecentBillTime(flow.root->router().currentPage(), QStringLiteral("POS-0040")),
            clockColomboText(sold, "MMM d, h:mm AP"));

  // The sale history opens on the shop's day: the card and its day header.
  flow.root->router().go(QStringLiteral("/pos/history"));
  PosHistoryScreen* history = nullptr;
  ClockCardPlace card;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        history = flow.currentPage<PosHistoryScreen>();
        if (history) card = clockCardOf(history->listModel(), QStringLiteral("POS-0040"));
        return card.row >= 0;
      },
      15000))
      << (history ? history->listModel()->shownSaleNumbers().join(',').toStdString() : std::string("no history"));
  PosHistoryListModel* model = history->listModel();
  const QString cardText = model->data(model->index(card.row), Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(cardText.contains(QStringLiteral("POS-0040 ")) &&
              cardText.contains(clockColomboText(sold, "dd MMM yyyy, hh:mm AP")))
      << cardText.toStdString();
  ASSERT_GE(card.headerRow, 0);
  const QString header = model->data(model->index(card.headerRow), Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(header.startsWith(QStringLiteral("Today \u2022 ") + clockColomboText(sold, "d MMM yyyy")))
      << header.toStdString();

  // Its page reprints the receipt with the same time.
  const QModelIndex cards = model->index(card.row);
  const QRect rect = history->listView()->visualRect(cards);
  QTest::mouseClick(history->listView()->viewport(), Qt::LeftButton, {},
                    history->listDelegate()->cardRect(cards, rect, card.slot).topLeft() + QPoint(30, 30));
  PosDetailScreen* detail = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (detail = flow.currentPage<PosDetailScreen>()) != nullptr && detail->sale(); }));
  ASSERT_EQ(detail->sale()->saleNumber, QStringLiteral("POS-0040"));
  AppIconButton* print = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (print = detail->action(QStringLiteral("Print Receipt"))) != nullptr; }));
  QTest::mouseClick(print, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  const QString receipt = pdftest::pdftext(
      pdftest::save(QByteArray::fromStdString(printing->jobs.back().bytes), QStringLiteral("clock-receipt.pdf")));
  EXPECT_TRUE(receipt.contains(clockColomboText(sold, "dd MMM yyyy, hh:mm AP"))) << receipt.toStdString();

  // An invoice issued at the same instant: its preview and its PDF.
  const QJsonArray seededInvoices = flow.demo.invoices();
  ASSERT_FALSE(seededInvoices.isEmpty());
  const QJsonObject invoice = flow.demo.createInvoice(QJsonObject{
      {"customerId", seededInvoices.first().toObject().value("customerId")},
      {"issueDate", createdAt},
      {"items", QJsonArray{QJsonObject{{"title", "Tea"}, {"quantity", 1}, {"unitPrice", 100}, {"total", 100}}}}});
  const QString invoiceId = invoice.value("_id").toString();
  ASSERT_FALSE(invoiceId.isEmpty());
  flow.root->router().go(QStringLiteral("/invoices/") + invoiceId);
  // The preview is built again as the record arrives: each look finds the card anew.
  const QString issuedColumn = QStringLiteral("ISSUED=") + clockColomboText(sold, "MMM dd, yyyy, hh:mm AP");
  InvoiceDetailScreen* invoicePage = nullptr;
  QStringList shownColumns;
  const bool issuedShown = testui::waitUntil(
      [&] {
        invoicePage = flow.currentPage<InvoiceDetailScreen>();
        DocumentHeaderCard* header = invoicePage && invoicePage->invoice() && invoicePage->preview()
                                         ? invoicePage->preview()->headerCard()
                                         : nullptr;
        if (header) shownColumns = header->shownColumns();
        return shownColumns.contains(issuedColumn) && invoicePage->preview() != nullptr;
      },
      15000);
  EXPECT_TRUE(issuedShown) << shownColumns.join('|').toStdString();
  ASSERT_NE(invoicePage, nullptr);
  ASSERT_NE(invoicePage->preview(), nullptr);

  const std::size_t jobsBefore = printing->jobs.size();
  QTest::mouseClick(invoicePage->preview()->exportButton(), Qt::LeftButton);
  ExportActionsBottomSheet* share = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (share = testui::overlayAs<ExportActionsBottomSheet>(flow.root)) != nullptr; }));
  ASSERT_NE(share->card(QStringLiteral("Export as PDF")), nullptr);
  QTest::mouseClick(share->card(QStringLiteral("Export as PDF")), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sizes = testui::overlayAs<PdfPageSizeSheet>(flow.root)) != nullptr; }));
  sizes->select(QStringLiteral("A4"));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printing->jobs.size() > jobsBefore; }, 20000));
  const QString pdf = pdftest::pdftext(
      pdftest::save(QByteArray::fromStdString(printing->jobs.back().bytes), QStringLiteral("clock-invoice.pdf")));
  EXPECT_TRUE(pdf.contains(clockColomboText(sold, "MMM dd, yyyy hh:mm AP"))) << pdf.toStdString();
}

TEST(ClockWalk, TheSameSaleReadsTheShopsTimeEverywhereInEveryMachineZone) {
  for (const char* zone : {"UTC", "America/New_York"}) {
    clockWalkInZone(zone);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
