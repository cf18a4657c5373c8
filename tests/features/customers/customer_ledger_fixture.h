#pragma once

// What the tests of the customer page's ledger tabs share: the customer page of
// the running app (customers_screen_fixture.h), opened on a customer, its tabs
// and the chips of a document tab.

#include "features/customers/customers_screen_fixture.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"

#include "core/widgets/app_filter_chip.h"
#include "shared/widgets/ledger_document_page.h"

namespace customerstest {

class CustomerLedgerScreenTest : public CustomersScreenTest {
 protected:
  CustomerDetailScreen* detail() const { return page<CustomerDetailScreen>(); }
  // Opens the customer's page and waits until it shows the customer.
  bool openCustomer(const QString& id, int width = 1440, bool dark = false) {
    start(QStringLiteral("/customers/") + id, width, 900, dark);
    return testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("customer"); });
  }
  // The page of the tab with the key; none while the customer's page is not up.
  template <class P>
  P* tab(const QString& key) const {
    return detail() ? qobject_cast<P*>(detail()->tabPage(key)) : nullptr;
  }
  static AppFilterChip* chip(LedgerDocumentPage* page, const QString& label) {
    for (AppFilterChip* c : page->chips()) {
      if (c->text() == label) return c;
    }
    return nullptr;
  }
};

}  // namespace customerstest
