#pragma once

// Cash a branch hands to the business owner: from a branch safe ("SAFE") or a
// till whose shift closed with the owner as destination ("TILL"), answered by
// the owner's count as "ACCEPTED" or "DISPUTED". The back end creates the
// records; the client lists and answers them.
//
// Read strictly for texts (a text field of another kind fails the read, and so
// the whole list), leniently for numbers (an amount of another kind reads as 0,
// the counted amount and variance as none). The branch and the cashier arrive
// as populated objects or as bare ids; a bare id gives no name. Times are Sri
// Lanka wall-clock time.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <span>

enum class OwnerHandoverStatus { pending, accepted, disputed, other };

[[nodiscard]] std::span<const StatusSpelling<OwnerHandoverStatus>> statusSpellings(OwnerHandoverStatus);
// Pending in the danger colour, accepted in the success colour, disputed (and
// any other answer) in the warning colour.
[[nodiscard]] std::span<const StatusLookRow<OwnerHandoverStatus>> statusLooks(OwnerHandoverStatus);

struct OwnerHandoverModel {
  QString id{};  // "_id", else "id"
  QString handoverNumber{};
  QString source = QStringLiteral("SAFE");  // "SAFE" or "TILL"
  double amount = 0.0;                      // declared by the branch
  std::optional<double> actualCountedAmount{};
  std::optional<double> variance{};
  WireStatus<OwnerHandoverStatus> status = OwnerHandoverStatus::pending;
  std::optional<QString> cashierNotes{};
  std::optional<QString> ownerNotes{};
  std::optional<QString> locationId{};    // "locationId": its "_id" when populated
  std::optional<QString> locationName{};  // the populated branch's "name", else "branchName"
  std::optional<QString> cashierName{};   // the populated cashier's "fullName", else "name"
  std::optional<QString> ownerName{};
  std::optional<QDateTime> createdAt{};
  std::optional<QDateTime> acknowledgedAt{};
  std::optional<QJsonObject> cashDenominations{};

  [[nodiscard]] bool isFromSafe() const { return source == QLatin1String("SAFE"); }

  [[nodiscard]] static OwnerHandoverModel fromJson(const QJsonObject& json);
};
