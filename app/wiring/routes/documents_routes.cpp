#include "wiring/routes/documents_routes.h"

#include "features/invoices/presentation/screens/invoices_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QWidget>

namespace {

QString queryOf(const PageContext& c, const char* key) {
  return c.state.queryParameter(QString::fromLatin1(key)).value_or(QString());
}

}  // namespace

// A row is added here with its screen, in the branch's order.
RouteList getDocumentsBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/documents", "Documents"));
  // The invoice list on its own; the documents hub will hold it in its invoices tab.
  routes.push_back(AppRoute(QStringLiteral("/invoices"), [](const PageContext& c) -> QWidget* {
    return new InvoicesScreen(c.container, c.router, queryOf(c, "dateFrom"), queryOf(c, "dateTo"),
                              queryOf(c, "statusFilter"));
  }));
  routes.push_back(unavailableRoute("/repairs", "Repairs"));
  routes.push_back(unavailableRoute("/repairs/workshop-inbox", "Workshop Inbox"));
  routes.push_back(unavailableRoute("/repairs/:id", "Repair Details"));
  routes.push_back(unavailableRoute("/invoices/:id", "Invoice Details"));
  routes.push_back(unavailableRoute("/appointments", "Appointments"));
  routes.push_back(unavailableRoute("/bookings", "Bookings"));
  routes.push_back(unavailableRoute("/grns", "Goods Received (GRN)"));
  routes.push_back(unavailableRoute("/grns/:id", "GRN Details"));
  routes.push_back(unavailableRoute("/warranties", "Warranties & Returns"));
  routes.push_back(unavailableRoute("/cheques", "Cheques"));
  return routes;
}
