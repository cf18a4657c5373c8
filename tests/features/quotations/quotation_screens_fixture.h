#pragma once

// The quotation screens after the form: the preview, the share actions, the
// detail screen and the history, over the real holders, the route table and
// the demo back end (quotations, invoices and the catalogue), with the
// printing, sharing and URL-launching fakes in the plug-in registry.
// "/test/quotation-preview" shows a preview page built from `previewInputs`
// (a page of the tests only).

#include "features/customers/customers_screen_fixture.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/widgets/app_button.h"
#include "support/overlay_probe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace quotationstest {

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

class QuotationScreensTest : public CustomersScreenTest {
 protected:
  QuotationScreensTest() {
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    hive = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("quotation-screens-pos"))));
    extraOverrides.push_back(posHiveProvider.overrideWithValue(hive));
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
      registry.add(UrlLaunchingApi::kRegistrarName, launcher);
    };
    extraRoutes.push_back(AppRoute(QStringLiteral("/test/quotation-preview"), [this](const PageContext& c) -> QWidget* {
      return new QuotationStep3Screen(c.container, c.router, previewInputs);
    }));
  }

  QuotationModel seeded(const QString& id) {
    return QCoro::waitFor(container->read(quotationRepositoryProvider).getQuotationDetail(id));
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

  std::shared_ptr<PosHiveService> hive;
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  QuotationPreviewInputs previewInputs;
};

}  // namespace quotationstest
