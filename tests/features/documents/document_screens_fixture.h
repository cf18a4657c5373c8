#pragma once

// The screens of a sales document after its form (invoices and quotations):
// the preview, the share and export actions, the detail screen, over the real
// holders, the route table and the demo back end, with the printing, sharing and
// URL-launching fakes in the plug-in registry and a point-of-sale store of the
// test's own. A page of the tests only, at the document's preview path, shows a
// preview built from `previewInputs`.

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/widgets/app_button.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/phone_input_dialog.h"
#include "support/overlay_probe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace documentstest {

using namespace customerstest;
using testui::toastSays;

inline DocumentItemModel line(const QString& title, double qty, double price, double discount = 0,
                              const QString& type = QStringLiteral("fixed")) {
  DocumentItemModel l;
  l.title = title;
  l.quantity = qty;
  l.unitPrice = price;
  l.discount = discount;
  l.discountType = type;
  return l;
}

// What differs between the documents: the preview page and its inputs, the
// back end's routes, how a stored document is read back.
struct InvoiceScreens {
  using Preview = InvoiceStep3Screen;
  using Inputs = InvoicePreviewInputs;
  using Record = InvoiceModel;
  static inline const QString previewPath = QStringLiteral("/test/preview");
  static void installRoutes(TestBackend& backend, DemoStore& demo) {
    installInvoiceRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
  }
  static Record detail(ProviderContainer& c, const QString& id) {
    return QCoro::waitFor(c.read(invoiceRepositoryProvider).getInvoiceDetail(id));
  }
};

struct QuotationScreens {
  using Preview = QuotationStep3Screen;
  using Inputs = QuotationPreviewInputs;
  using Record = QuotationModel;
  static inline const QString previewPath = QStringLiteral("/test/quotation-preview");
  static void installRoutes(TestBackend& backend, DemoStore& demo) {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
  }
  static Record detail(ProviderContainer& c, const QString& id) {
    return QCoro::waitFor(c.read(quotationRepositoryProvider).getQuotationDetail(id));
  }
};

template <class Kind>
class DocumentScreensTest : public CustomersScreenTest {
 protected:
  using Preview = typename Kind::Preview;

  DocumentScreensTest() {
    Kind::installRoutes(backend, demo);
    hive = testscope::posStore(QStringLiteral("document-screens-pos"));
    extraOverrides.push_back(posHiveProvider.overrideWithValue(hive));
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
      registry.add(UrlLaunchingApi::kRegistrarName, launcher);
    };
    extraRoutes.push_back(AppRoute(Kind::previewPath, [this](const PageContext& c) -> QWidget* {
      return new Preview(c.container, c.router, previewInputs);
    }));
  }

  // Pushes the tests' preview page, built from `previewInputs`; whether it came.
  bool pushPreview() {
    QCoro::Task<std::any> pushed = router->push(Kind::previewPath);
    Q_UNUSED(pushed);
    return testui::waitUntil([&] { return page<Preview>() != nullptr; });
  }

  // A document of the demo back end, read as the detail screen reads it.
  typename Kind::Record seeded(const QString& id) { return Kind::detail(*container, id); }

  // A stored invoice made on the back end, as it returned it.
  InvoiceModel stored(const QList<DocumentItemModel>& items, const QString& status, double taxRate = 0) {
    InvoiceModel inv;
    inv.customerId = QStringLiteral("cust-demo-1");
    inv.items = items;
    inv.taxRate = taxRate;
    inv.paymentStatus = status;
    inv.paymentMethod = QStringLiteral("Cash");
    inv.cashSource = QStringLiteral("TILL");
    return QCoro::waitFor(container->read(invoiceRepositoryProvider).createInvoice(inv));
  }

  template <class T>
  T* topAs() const {
    return testui::overlayAs<T>(router->currentPage());
  }
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  QPushButton* overlayButton(const QString& text) const { return testui::visibleButton(top(), text); }
  bool overlayShows(const QString& text) const { return testui::showsLabel(top(), text); }
  static QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
  }
  static std::optional<QString> label(const QWidget* button) {
    const auto* b = dynamic_cast<const AppButton*>(button);
    return b ? std::optional<QString>(b->options().label) : std::nullopt;
  }

  // The preview's export and share sheet, opened from its button.
  ExportActionsBottomSheet* exportSheet(Preview* preview) {
    if (!preview) return nullptr;
    QTest::mouseClick(preview->exportButton(), Qt::LeftButton);
    ExportActionsBottomSheet* sheet = nullptr;
    testui::waitUntil([&] { return (sheet = topAs<ExportActionsBottomSheet>()) != nullptr; });
    return sheet;
  }
  // Clicks the sheet's entry of that title.
  bool choose(ExportActionsBottomSheet* sheet, const QString& title) {
    MenuCard* entry = sheet ? sheet->card(title) : nullptr;
    if (!entry) return false;
    QTest::mouseClick(entry, Qt::LeftButton);
    return true;
  }
  // Answers the page-size sheet with the size.
  bool pageSize(const QString& size) {
    PdfPageSizeSheet* sizes = nullptr;
    if (!testui::waitUntil([&] { return (sizes = topAs<PdfPageSizeSheet>()) != nullptr; })) return false;
    sizes->select(size);
    QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
    return true;
  }
  PhoneInputDialog* phoneDialog() {
    PhoneInputDialog* dialog = nullptr;
    testui::waitUntil([&] { return (dialog = topAs<PhoneInputDialog>()) != nullptr; });
    return dialog;
  }

  std::shared_ptr<PosHiveService> hive;
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  typename Kind::Inputs previewInputs;
};

using InvoiceScreensTest = DocumentScreensTest<InvoiceScreens>;
using QuotationScreensTest = DocumentScreensTest<QuotationScreens>;

}  // namespace documentstest
