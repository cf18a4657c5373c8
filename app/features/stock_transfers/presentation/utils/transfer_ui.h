#pragma once

// What the transfer screens share beside the kit: the signed-in user as the
// rights see them, the snack bars of the detail and receiving screens, the
// dates in Sri Lanka time and the failure texts of the actions.

#include "features/stock_transfers/domain/transfer_rights.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace TransferUi {

// The signed-in user with the transfer permissions (none signed in: no rights).
[[nodiscard]] TransferUser currentUser(ProviderContainer& container);
// The user's home branch, none without one (the pending-incoming key).
[[nodiscard]] std::optional<QString> homeBranch(ProviderContainer& container);

enum class SnackKind { success, warning, failure, plain };
// A snack bar of 4 s (2 s when given) on the root snack-bar host.
void showSnack(const QString& text, SnackKind kind, int durationMs = 4000);

// An instant in Sri Lanka time: "dd MMM yyyy" and "dd MMM yyyy, hh:mm a".
[[nodiscard]] QString dateText(const QDateTime& utc);
[[nodiscard]] QString dateTimeText(const QDateTime& utc);

// The message of a failed action: the back-end client's message, or the
// failure's text without "Exception: ".
[[nodiscard]] QString failureText(const std::exception_ptr& failure);

}  // namespace TransferUi
