#pragma once

// The customers the point of sale offers for a cart: the cached "pos_customers"
// records merged with the customer directory's current page, one entry per id
// (the directory's name, phone and e-mail win), newest first. A search keeps the
// entries whose name or phone holds the query; from three digits on, the digits
// alone are compared, so "771 234" finds "+94 77 123 4567". Plain functions and
// one prepared list, no widgets.

#include "features/customers/data/models/customer_model.h"
#include "features/pos/data/local/models/pos_customer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace pos_customers {

// What the field reads: the name with " (phone)" when the phone says more than
// the name; "Walk-in Customer (Default)" without a customer.
[[nodiscard]] QString displayText(const std::optional<PosCustomer>& customer);
// The second line of a row: the phone when present, not empty and not the name.
[[nodiscard]] QString subtitle(const PosCustomer& customer);
// The list's badge: the first character upper-cased, "?" for an empty name.
[[nodiscard]] QString badgeLetter(const QString& name);
// The sheet's badge: the first letters of the first two words of the trimmed
// name, upper-cased; "?" when it is empty.
[[nodiscard]] QString badgeInitials(const QString& name);

// Local records in store order merged with the directory page in list order
// (unsorted). `now` is the time of a directory record without a creation time.
[[nodiscard]] QList<PosCustomer> merge(const QList<PosCustomer>& local, const QList<CustomerModel>& directory,
                                       const QDateTime& now);

// The search text trimmed and lower-cased, and its digits.
struct Query {
  QString text;
  QString digits;
  [[nodiscard]] static Query of(const QString& search);
};

// A merged customer with its search keys worked out once.
struct Candidate {
  PosCustomer customer;
  QString lowerName;
  QString lowerPhone;
  QString nameDigits;
  QString phoneDigits;
  [[nodiscard]] static Candidate of(PosCustomer customer);
  [[nodiscard]] bool matches(const Query& query) const;
};

// The merged customers, ordered newest first (equal times by name in character
// code order), each prepared for searching.
class CandidateList {
 public:
  CandidateList() = default;
  explicit CandidateList(QList<PosCustomer> merged);

  [[nodiscard]] const std::vector<Candidate>& all() const { return m_all; }
  // Positions in all() of the candidates that pass the search, in order.
  [[nodiscard]] std::vector<int> filter(const QString& search) const;

 private:
  std::vector<Candidate> m_all;
};

}  // namespace pos_customers
