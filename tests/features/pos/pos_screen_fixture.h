#pragma once

// The sale screen at "/pos/main" on the real router over the test back end, as
// the screen's tests start it: a signed-in user, a business profile, three
// cached products (a barcoded drink, a charger with a warranty option, a weighed
// dhal) and an open shift unless a test says otherwise.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/cart_test_support.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_sale_queue.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"
#include "features/pos/presentation/widgets/pos_screen/cart_added_notification.h"
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "pos_screen_test_support.h"
#include "session/widgets/permission_gate.h"
#include "support/fake_plugins.h"
#include "support/pos_sales_server.h"
#include "support/router_window.h"
#include "support/task_result.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"
#include "wiring/routes/pos_routes.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace posscreen {

inline AuthState signedIn(const QString& role, std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::shopUser(role, std::move(permissions)));
}

inline BusinessModel business(double taxRate = 0, std::optional<QJsonObject> modules = std::nullopt) {
  BusinessModel b;
  b.id = QStringLiteral("b1");
  b.businessName = QStringLiteral("Perera Stores");
  b.currency = QStringLiteral("LKR");
  b.defaultTaxRate = taxRate;
  b.modules = std::move(modules);
  return b;
}

inline QList<QLabel*> labelsWithText(QWidget* root, const QString& text) {
  QList<QLabel*> out;
  for (auto* l : root->findChildren<QLabel*>()) {
    if (l->text() == text && l->isVisibleTo(root)) out << l;
  }
  return out;
}

class PosScreenTest : public ::testing::Test {
 protected:
  void start(QSize size, AuthState auth = signedIn("business_owner"), BusinessModel profile = business(),
             bool dark = false) {
    std::vector<Override> overrides{preferencesProvider.overrideWithValue(testscope::freshPreferences()),
                                    testscope::signedInAs(auth)};
    for (Override& o : extraOverrides) overrides.push_back(std::move(o));
    extraOverrides.clear();
    fx = std::make_unique<postest::PosScreenFixture>(size, std::move(overrides));
    PosProduct cola = postest::product("cola", "Coca Cola 1L", 350);
    cola.barcode = "4791234567890";
    PosProduct charger = postest::product("charger", "Charger", 200);
    charger.batches = {ProductBatchModel{
        .id = "b1",
        .batchNumber = "CH-1",
        .sellingPrice = 200,
        .sellingOptions = {QJsonObject{
            {"code", "W1"}, {"price", 200}, {"isWarrantyIncluded", true}, {"warrantyDurationDays", 365}}},
        .stockLevel = 5}};
    PosProduct dhal = postest::product("dhal", "Red Dhal", 400);
    dhal.isWeighted = true;
    dhal.pluCode = "0101";
    fx->put({cola, charger, dhal});
    if (!extraProducts.isEmpty()) fx->put(extraProducts);
    fx->backend.on("GET", "/api/v1/dashboard/drawer/shift/current", [this](const RecordedRequest&) {
      std::lock_guard lock(shiftMutex);
      return ScriptedResponse::data(backendShift);
    });
    fx->container->read(businessProvider).updateBusinessState(profile);
    RouterConfig config;
    config.initialLocation = QStringLiteral("/pos/main");
    for (AppRoute& r : getPosRoutes()) config.routes.push_back(std::move(r));
    router = std::make_unique<AppRouter>(std::move(config));
    testui::applyTheme(fx->root.get(), dark);
    testui::routerView(*router, *fx->container, fx->page);
    fx->root->show();
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
    // The start-up shift check of a screen the user may use has its answer
    // before a test can end (a short test would otherwise drop the container
    // under it); a closed screen, or one without the drawer, makes none.
    if (screen()->accessGranted() && ShiftGate::isModuleOn(*fx->container)) {
      ASSERT_TRUE(testui::waitUntil(
          [&] { return fx->backend.count("GET", "/api/v1/dashboard/drawer/shift/current") > 0; }, 8000));
      testui::waitUntil([&] { return fx->container->read(drawerProvider).state().currentShift.has_value(); }, 3000);
    }
    QTest::qWait(30);
  }
  void TearDown() override {
    if (fx) fx->root.reset();
    router.reset();
    fx.reset();
  }

  PosScreen* screen() const { return fx ? fx->root->findChild<PosScreen*>() : nullptr; }
  // Overrides the next start() adds to its own.
  std::vector<Override> extraOverrides;
  // Products the next start() caches beside the three of every test.
  QList<PosProduct> extraProducts;
  CartNotifier& cart() const { return fx->container->read(cartNotifierProvider); }

  std::unique_ptr<postest::PosScreenFixture> fx;
  std::unique_ptr<AppRouter> router;
  // What the test back end answers for the current shift (an open shift unless a test says otherwise).
  std::mutex shiftMutex;
  QJsonObject backendShift{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s1"}, {"shiftNumber", 1}}}};
};

}  // namespace posscreen
