// The PDF settings end to end, through the real root view against the demo back
// end: the owner opens the PDF settings from the settings hub, turns the
// invoices' tax line off, renumbers them, saves, finds the tax line gone from an
// invoice's PDF (it was there before), and uploads a custom watermark.

#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/screens/pdf_settings_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"
#include "features/settings/presentation/widgets/watermark_upload_tile.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/tap_frame.h"
#include "pos_flow_support.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "shared/widgets/app_network_image.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QImage>
#include <QJsonObject>
#include <QLineEdit>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;
using testui::toastSays;

// The invoice's PDF as "Export as PDF" at A4 prints it, as text.
QString exportedInvoiceText(DemoPosFlow& flow, FakePrinting& printing, const QString& name) {
  flow.root->router().go(QStringLiteral("/invoices/inv-demo-1"));
  InvoiceDetailScreen* detail = nullptr;
  // The page, its invoice and its preview arrive at different times, so all must be there before
  // the click below reads the preview. The lambda looks the page up afresh on each poll, and
  // detail keeps the one that passed.
  if (!testui::waitUntil([&] {
        detail = flow.currentPage<InvoiceDetailScreen>();
        return detail && detail->invoice() && !detail->isLoading() && detail->preview();
      })) {
    // Each step that times out gives an empty text and no failure of its own, so callers must
    // first check for something every export holds, such as the invoice number.
    return {};
  }
  // The fake printer keeps the jobs of earlier exports. Waiting for more than the count taken here
  // stops a second export from reading the first one's PDF: with one job already there, the wait
  // ends at two.
  const size_t before = printing.jobs.size();
  QTest::mouseClick(detail->preview()->exportButton(), Qt::LeftButton);
  ExportActionsBottomSheet* share = nullptr;
  if (!testui::waitUntil([&] { return (share = overlayAs<ExportActionsBottomSheet>(flow.root)) != nullptr; }))
    return {};
  QTest::mouseClick(share->card(QStringLiteral("Export as PDF")), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  if (!testui::waitUntil([&] { return (sizes = overlayAs<PdfPageSizeSheet>(flow.root)) != nullptr; })) return {};
  sizes->select(QStringLiteral("A4"));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  if (!testui::waitUntil([&] { return printing.jobs.size() > before; }, 20000)) return {};
  // Waits for the sheets to close, so that none lies over the page the caller clicks next. A
  // timeout here is let pass, as the PDF has already been printed.
  testui::waitUntil([&] { return testui::overlayTop(flow.root) == nullptr; });
  return pdftest::pdftext(pdftest::save(QByteArray::fromStdString(printing.jobs.back().bytes), name));
}

// One app and one back end serve the whole walk, so the two exports of the same invoice differ by
// what was saved between them. ASSERT guards what later steps build on; EXPECT marks checks that
// may fail while the walk goes on.
TEST(PdfSettingsWalk, TheOwnerTurnsTheInvoiceTaxLineOffRenumbersAndAddsAWatermark) {
  // The fakes are shared between the test and the registry: the app calls them through the
  // registry, while the test reads the printed jobs and sets the picked file.
  auto printing = std::make_shared<FakePrinting>();
  auto dialog = std::make_shared<FakeFileOpenDialog>();
  auto registry = std::make_shared<PluginRegistry>();
  registry->add(PrintingApi::kRegistrarName, printing);
  registry->add(FileOpenDialogApi::kRegistrarName, dialog);
  std::vector<Override> extra;
  // The override must be in the list before the flow is built, since the list is moved into its
  // constructor.
  extra.push_back(pluginRegistryProvider.overrideWithValue(registry));
  DemoPosFlow flow(QStringLiteral("walk-pdf-settings"), {}, std::move(extra));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal ASSERT inside a helper returns only from that helper, so the test has to stop itself
  // here.
  if (::testing::Test::HasFatalFailure()) return;

  // An invoice's PDF before: its tax line is there.
  const QString before = exportedInvoiceText(flow, *printing, QStringLiteral("pdf_settings_before.pdf"));
  ASSERT_TRUE(before.contains(QStringLiteral("INV-0001"))) << before.toStdString();
  // Without this, the last check could pass on an invoice that never had a tax line.
  EXPECT_TRUE(before.contains(QStringLiteral("Tax Amount")));

  // Settings, "PDF Edit Settings": the hub with its five cards.
  flow.root->router().go(QStringLiteral("/settings"));
  SettingsScreen* settings = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (settings = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QWidget* pdfCard = settings->card(QStringLiteral("PDF Edit Settings"));
  ASSERT_NE(pdfCard, nullptr);
  QTest::mouseClick(pdfCard, Qt::LeftButton, {}, QPoint(40, pdfCard->height() / 2));
  ASSERT_TRUE(flow.at("/pdf-settings"));
  PdfSettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<PdfSettingsScreen>()) != nullptr; }));
  EXPECT_EQ(hub->shownTitles().size(), 5);

  // "Invoices": no serial numbers; the logo and the signature in the preview.
  QTest::mouseClick(hub->card(QStringLiteral("Invoices")), Qt::LeftButton, {}, QPoint(30, 30));
  // The type in this address is the one the save must send back: type=invoice here, param "type"
  // equal to "invoice" in the PUT below.
  ASSERT_TRUE(flow.at("/pdf-settings/feature?title=Invoices&type=invoice"));
  FeaturePdfSettingsScreen* screen = nullptr;
  // The screen can be current before its form is, so the state is checked too; the null check has
  // to come first.
  ASSERT_TRUE(testui::waitUntil([&] {
    screen = flow.currentPage<FeaturePdfSettingsScreen>();
    return screen && screen->shownState() == QLatin1String("form");
  }));
  EXPECT_FALSE(screen->switchTile(QStringLiteral("Serial Numbers"))->value());
  // The pictures load on their own time. A poll fails while either view is absent, hidden or not
  // yet in its image phase.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const char* key : {"logo", "signature"}) {
      AppNetworkImage* view = screen->preview()->imageView(QString::fromLatin1(key));
      if (!view || !view->isVisible() || view->phase() != AppNetworkImage::Phase::image) return false;
    }
    return true;
  }));

  // "Tax Amount" off: the preview's total and the bar.
  QTest::mouseClick(screen->switchTile(QStringLiteral("Tax Amount"))->toggle(), Qt::LeftButton);
  // Read with no wait, so the preview has to recount its total within the click itself.
  EXPECT_TRUE(preview::textsOf(screen->preview()->items()).contains(QStringLiteral("$1026.00")));
  ASSERT_TRUE(screen->showsUnsavedBar());

  // Numbered "DS-INV" from 1000, saved: the two PUTs and the toast.
  for (const auto& [field, text] : {std::pair{screen->prefixField(), QStringLiteral("DS-INV")},
                                    std::pair{screen->startNumberField(), QStringLiteral("1000")}}) {
    field->lineEdit()->setFocus();
    // Typing then replaces what the field holds; otherwise 1000 would be added to the number
    // already there.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
  }
  // Drops the requests made so far, so that the counts of one below cover this save alone.
  flow.backend.clearRequests();
  QTest::mouseClick(screen->unsavedBar()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("PDF settings saved successfully!")));
  const std::string business = "/api/v1/business/" + flow.demo.business.value("_id").toString().toStdString();
  const auto settingsPut = flow.backend.requestsTo("PUT", business + "/pdf-settings");
  ASSERT_EQ(settingsPut.size(), 1u);
  EXPECT_EQ(settingsPut.front().param("type"), QStringLiteral("invoice"));
  // This path is the start of the settings path above, so the count of one holds only if whole
  // paths are compared; a prefix match would find both PUTs.
  const auto numbering = flow.backend.requestsTo("PUT", business);
  ASSERT_EQ(numbering.size(), 1u);
  EXPECT_EQ(numbering.front().json().toObject().value("invoicePrefix").toString(), QStringLiteral("DS-INV"));
  // toInt gives 0 for a JSON string, so this also proves the number was sent as a number, not as
  // "1000".
  EXPECT_EQ(numbering.front().json().toObject().value("invoiceStartNumber").toInt(), 1000);
  EXPECT_TRUE(testui::waitUntil([&] { return !screen->showsUnsavedBar(); }));

  // Background and custom watermark on, a PNG picked: uploaded, in the tile.
  QTest::mouseClick(screen->switchTile(QStringLiteral("Background Watermark Logo"))->toggle(), Qt::LeftButton);
  QTest::mouseClick(screen->switchTile(QStringLiteral("Use Custom Watermark Logo"))->toggle(), Qt::LeftButton);
  QImage mark(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels until it is filled.
  mark.fill(Qt::darkGreen);
  const QString path = testenv::makeDir(QStringLiteral("walk-watermark")) + QStringLiteral("/mark.png");
  mark.save(path, "PNG");
  // Set before the click, as the click is what asks the dialog for a file.
  dialog->nextImage = path.toStdString();
  QTest::mouseClick(screen->watermarkTile()->box(), Qt::LeftButton);
  // The tile's state is tested first, so its image is reached only once the tile says it shows
  // one; the image phase then shows that the picture itself has loaded.
  ASSERT_TRUE(testui::waitUntil([&] {
    return screen->watermarkTile()->shownState() == QLatin1String("image") &&
           screen->watermarkTile()->image()->phase() == AppNetworkImage::Phase::image;
  }));
  const auto upload = flow.backend.requestsTo("POST", "/api/v1/business/upload-watermark");
  ASSERT_EQ(upload.size(), 1u);
  // Stops before front() is called on an empty list, which would be undefined.
  ASSERT_FALSE(upload.front().parts.empty());
  EXPECT_EQ(upload.front().parts.front().field, "watermark");
  testui::saveScreenshot(flow.root, QStringLiteral("pdf_settings_walk_watermark"));

  // The invoice's PDF now: no tax line.
  const QString after = exportedInvoiceText(flow, *printing, QStringLiteral("pdf_settings_after.pdf"));
  // An empty text has no tax line either, so the invoice number must be found before its absence
  // means anything.
  ASSERT_TRUE(after.contains(QStringLiteral("INV-0001"))) << after.toStdString();
  EXPECT_FALSE(after.contains(QStringLiteral("Tax Amount"))) << after.toStdString();
}

}  // namespace
