#pragma once

// The leaderboards' and the employee cards' figures as plain rules over the
// invoices and quotations held: the five customers and the five products or
// services of the highest revenue, and one record per person of the business
// with what they created. Only active documents count; nothing is kept.

#include "features/customers/data/models/customer_model.h"
#include "features/employees/data/models/employee_model.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/quotations/data/models/quotation_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace AnalyticsRankings {

struct CustomerSalesEntry {
  std::optional<QString> customerId;  // none: grouped by name
  QString name;
  std::optional<CustomerModel> customer;
  double total = 0;
};

struct ProductSalesEntry {
  std::optional<QString> productId;  // none: grouped by the line's title
  QString name;
  double total = 0;
};

// By customer id (else by name, "Unnamed Client" without one), the name and the
// record of the first invoice met; largest total first, ties in the order met.
[[nodiscard]] QList<CustomerSalesEntry> topCustomers(const QList<InvoiceModel>& invoices, int count = 5);
// By product id (else by title), each line at quantity x unit price; largest first.
[[nodiscard]] QList<ProductSalesEntry> topProducts(const QList<InvoiceModel>& invoices, int count = 5);
// A row's bar: its total over the leading total, between 0 and 1 (empty when
// the leading total is not above 0).
[[nodiscard]] double barFraction(double total, double leading);

// The signed-in user as the person map reads them.
struct SignedInPerson {
  QString id;
  QString fullName;
  QString email;
};

struct PersonFigures {
  QString id;
  QString name;
  QString email;
  QString role;
  int invoiceCount = 0;
  double invoiceTotal = 0;
  int quotationCount = 0;
  double quotationTotal = 0;
};

// The signed-in user (" (You)", "Owner"), every employee (role in capitals; the
// user's own record replaces theirs in place), then the creators of the active
// documents not met yet ("Inactive Team Member", "MEMBER"), each with the
// counts and totals of what they created; sorted by their invoice and
// quotation totals, largest first, ties in the order above.
[[nodiscard]] QList<PersonFigures> personMap(const std::optional<SignedInPerson>& user,
                                             const QList<EmployeeModel>& employees, const QList<InvoiceModel>& invoices,
                                             const QList<QuotationModel>& quotations);
// The total of the active invoices, whoever created them.
[[nodiscard]] double businessTotal(const QList<InvoiceModel>& invoices);
// The person's invoiced share of the business total (0 when that is not above 0).
[[nodiscard]] double salesShare(const PersonFigures& person, double businessTotal);
// "1 invoice created", "3 invoices created" ("quotation" likewise).
[[nodiscard]] QString countLine(int count, const QString& noun);
// The badge's colour follows an owner's role ("OWNER" in capitals, exact).
[[nodiscard]] bool isOwnerRole(const QString& role);

}  // namespace AnalyticsRankings
