#pragma once

// The register's rules, apart from its widgets: what each maturity filter asks
// of the holder, the search on the device, and how times read.

#include "features/cheques/data/models/cheque_model.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ChequeRegister {

// The maturity filters' keys, in the chips' order, and their labels.
inline constexpr const char* kFilterKeys[] = {"TODAY", "UPCOMING", "PENDING", "ALL"};
inline constexpr const char* kFilterLabels[] = {"Due Today", "Upcoming 7d", "Pending", "All Records"};

struct Filters {
  QString status;
  QString dateFrom;
  QString dateTo;
};
// The holder's filters for a key on a day ("yyyy-MM-dd"; "UPCOMING" spans a week).
[[nodiscard]] Filters filtersFor(const QString& key, const QDate& today);

// The cheques whose number, bank, branch or party holds the text (any case);
// all of them for an empty text.
[[nodiscard]] QList<ChequeModel> matching(const QList<ChequeModel>& cheques, const QString& search);

// The same search over keys made once per list (a register of thousands is
// searched at every keystroke): `keys` holds keyOf() of each cheque, in order.
[[nodiscard]] QString keyOf(const ChequeModel& cheque);
[[nodiscard]] QList<ChequeModel> matching(const QList<ChequeModel>& cheques, const QStringList& keys,
                                          const QString& search);

// A time as a person reads it: an instant with a zone in Sri Lanka time, a time
// sent without a zone as written.
[[nodiscard]] QString timeText(const QDateTime& time, const QString& pattern);
[[nodiscard]] inline QString dayText(const QDateTime& time) { return timeText(time, QStringLiteral("yyyy-MM-dd")); }

// The amount in the currency ("LKR" for an empty code).
[[nodiscard]] QString money(double amount, const QString& currencyCode);

}  // namespace ChequeRegister
