#pragma once

// The customer screens as the running app shows them: the real shell route and
// route tables, the real holders over the demo back end's routes (the seeded
// customers included) and a signed-in owner.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/providers/plugin_registry_provider.h"
#include "session/providers/feature_gates.h"
#include "support/fake_plugins.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QLabel>

namespace customerstest {

inline AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
}

class CustomersScreenTest : public testscope::ShellScreenTest {
 protected:
  CustomersScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
  }

  void start(const QString& location = QStringLiteral("/customers"), int width = 1440, int height = 900,
             bool dark = false) {
    open(location, QSize(width, height), dark);
  }

  std::vector<RecordedRequest> customerGets() const { return gets("/api/v1/customers"); }
};

}  // namespace customerstest
