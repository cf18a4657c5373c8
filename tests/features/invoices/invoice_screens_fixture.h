#pragma once

// The invoice screens after the form: the preview, the share actions, the
// detail screen and its payment dialog, over the real holders, the route table
// and the demo back end, with the printing, sharing and URL-launching fakes in
// the plug-in registry. "/test/preview" shows a preview page built from
// `previewInputs` (a page of the tests only).

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "support/overlay_probe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace invoicestest {

using namespace customerstest;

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

using testui::toastSays;

class InvoiceScreensTest : public CustomersScreenTest {
 protected:
  InvoiceScreensTest() {
    installInvoiceRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    hive = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("invoice-screens-pos"))));
    extraOverrides.push_back(posHiveProvider.overrideWithValue(hive));
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
      registry.add(UrlLaunchingApi::kRegistrarName, launcher);
    };
    extraRoutes.push_back(AppRoute(QStringLiteral("/test/preview"), [this](const PageContext& c) -> QWidget* {
      return new InvoiceStep3Screen(c.container, c.router, previewInputs);
    }));
  }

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
  InvoiceModel seeded(const QString& id) {
    return QCoro::waitFor(container->read(invoiceRepositoryProvider).getInvoiceDetail(id));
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

  std::shared_ptr<PosHiveService> hive;
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  InvoicePreviewInputs previewInputs;
};

}  // namespace invoicestest
