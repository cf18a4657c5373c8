#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "features/auth/presentation/providers/auth_provider.h"

#include "core/errors/error_text.h"
#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/global_keys.h"
#include "session/providers/feature_gates.h"

namespace TransferUi {

TransferUser currentUser(ProviderContainer& container) {
  TransferUser out;
  const AuthState& auth = container.read(authProvider).state();
  if (!auth.user) return out;
  const UserModel& user = *auth.user;
  out.role = user.role;
  if (user.branchId && !user.branchId->isEmpty()) out.branches << *user.branchId;
  out.branches << user.allowedBranchIds;
  const auto allowed = [&container](const char* key) {
    return container.read(featureProvider(QString::fromLatin1(key)));
  };
  out.viewPermission = allowed("stockTransfers");
  out.dispatchPermission = allowed("dispatchTransfer") || allowed("stock_transfers_dispatch");
  out.receivePermission = allowed("receiveTransfer") || allowed("stock_transfers_receive");
  return out;
}

std::optional<QString> homeBranch(ProviderContainer& container) {
  const AuthState& auth = container.read(authProvider).state();
  if (!auth.user || !auth.user->branchId || auth.user->branchId->isEmpty()) return std::nullopt;
  return auth.user->branchId;
}

void showSnack(const QString& text, SnackKind kind, int durationMs) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.durationMs = durationMs;
  switch (kind) {
    case SnackKind::success:
      bar.background = Tokens::light().success;
      break;
    case SnackKind::warning:
      bar.background = ThemeColors::Palette::Vivid::kOrange800;
      break;
    case SnackKind::failure:
      bar.background = ThemeColors::Palette::Vivid::kRed600;
      break;
    case SnackKind::plain:
      break;
  }
  host->showSnackBar(bar);
}

QString dateText(const QDateTime& utc) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(utc), QString::fromLatin1(AppDateUtils::kDatePattern));
}

QString dateTimeText(const QDateTime& utc) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(utc),
                                  QString::fromLatin1(AppDateUtils::kDateTimePattern));
}

QString failureText(const std::exception_ptr& failure) { return ErrorText::userMessage(failure); }

}  // namespace TransferUi
