/*
 * Runs the sign-out as one coroutine and supplies the modal question about an open shift. Two
 * values travel through checkAndLogout: the count of unsent sales, which ends up in the final
 * confirmation, and the branch id, which serves both the shift refresh and the close dialog. Up to
 * that confirmation, each wait is followed by a test that the calling widget still exists, and an
 * abandoned step returns false. The dialog's buttons answer through OverlayHost::pop, and ask
 * turns that answer into a bool.
 */
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"

#include "features/auth/presentation/providers/sign_out.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"

#include "core/providers/unsent_sales.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/active_branch_id.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

ActiveShiftOpenDialog::ActiveShiftOpenDialog(int shiftNumber, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false) {
  setObjectName(QStringLiteral("activeShiftOpenDialog"));
  setMaximumWidth(480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 22, 24, 20);
  layout->setSpacing(12);
  auto* title = new QHBoxLayout;
  title->setSpacing(10);
  QColor clear = Tokens::light().warning;
  clear.setAlphaF(0.0);
  title->addWidget(new IconBadge(LineIcon::warning, Tokens::light().warning, clear, 28, 24, true, this));
  title->addWidget(PanelParts::label(QStringLiteral("Active Shift Open"), AppTextStyles::h3(isDark), this), 1);
  layout->addLayout(title);
  auto* message =
      PanelParts::label(messageFor(shiftNumber), AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
  message->setObjectName(QStringLiteral("activeShiftOpenMessage"));
  layout->addWidget(message);
  layout->addWidget(PanelParts::label(
      QStringLiteral("To ensure 100% accountant accuracy, you must count your drawer cash, allocate the handover float "
                     "for the next worker, and close your shift before logging out or leaving for break."),
      AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
  layout->addSpacing(6);
  m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
  m_buttons->setSpacing(12);
  m_buttons->addStretch(1);
  m_stay = PanelParts::textButton(QStringLiteral("Cancel / Stay Logged In"), PanelParts::strongText(isDark), this);
  m_stay->setObjectName(QStringLiteral("activeShiftOpenStay"));
  m_reconcile = PanelParts::filledButton(QStringLiteral("Reconcile & Close Shift"), Tokens::light().brand, this);
  m_reconcile->setObjectName(QStringLiteral("activeShiftOpenReconcile"));
  m_reconcile->setIcon(LineIcons::icon(LineIcon::check, ThemeColors::kOnAccent, 16));
  // Never narrower than their texts.
  for (QPushButton* button : {m_stay, m_reconcile}) button->setMinimumWidth(button->sizeHint().width());
  m_buttons->addWidget(m_stay);
  m_buttons->addWidget(m_reconcile);
  layout->addLayout(m_buttons);
  connect(m_stay, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(m_reconcile, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  // Keyboard order starts at the reconcile button, although the stay button is added to the row
  // first.
  PanelParts::setTabChain({m_reconcile, m_stay});
}

void ActiveShiftOpenDialog::resizeEvent(QResizeEvent* event) {
  SurfacePanel::resizeEvent(event);
  const QMargins margins = layout()->contentsMargins();
  const int room = width() - margins.left() - margins.right();
  // The minimum widths were fixed from the size hints in the constructor, so they stand for the
  // full texts. With buttons of 190 and 210 the row needs 190 + 12 + 210 = 412: it fits the 432
  // left inside a 480 wide dialog, but not the 352 inside a 400 wide one.
  const int sideBySide = m_stay->minimumWidth() + m_buttons->spacing() + m_reconcile->minimumWidth();
  // BottomToTop puts the item added last at the top, so the reconcile button stands above the stay
  // button when stacked.
  const QBoxLayout::Direction direction = room >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop;
  if (m_buttons->direction() != direction) m_buttons->setDirection(direction);
}

QString ActiveShiftOpenDialog::messageFor(int shiftNumber) {
  return QStringLiteral("You currently have Cashier Shift #") + QString::number(shiftNumber) +
         QStringLiteral(" active on this register.");
}

QCoro::Task<bool> ActiveShiftOpenDialog::ask(QWidget* context, int shiftNumber) {
  OverlayOptions options;
  options.title = QStringLiteral("Active Shift Open");
  options.barrierDismissible = false;
  auto* dialog = new ActiveShiftOpenDialog(shiftNumber, PanelParts::isDark(context));
  const std::optional<bool> answer = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  // A dialog that ends without an answer counts as staying signed in.
  co_return answer.value_or(false);
}

QCoro::Task<bool> ShiftLogoutGuard::checkAndLogout(QPointer<QWidget> context, ProviderContainer& container) {
  // Recorded before the first wait: later a null pointer alone could not tell a context that was
  // never given from one destroyed meanwhile. Without a context, gone() stays false and the
  // sequence runs on.
  const bool anchored = !context.isNull();
  const auto gone = [&] { return anchored && context.isNull(); };

  // 1. What can still be uploaded goes up first, so it counts in the close.
  std::shared_ptr<UnsentSales> sales = container.readShared(unsentSalesProvider);
  int remaining = co_await sales->drainBeforeSignOut();
  if (gone()) co_return false;

  // 2. The user's shift in the active branch.
  const QString locationId = container.read(activeBranchIdProvider).currentLocationId().value_or(QString());
  // An empty branch id is turned into no location, so the refresh and the close dialog never
  // receive an empty string as an id.
  const std::optional<QString> location = locationId.isEmpty() ? std::nullopt : std::optional<QString>(locationId);
  std::shared_ptr<DrawerNotifier> drawer = container.readShared(drawerProvider);
  co_await drawer->fetchCurrentShift(location);
  if (gone()) co_return false;
  // A copy, because the shift and its totals are still needed after the question below has been
  // awaited, when the notifier's state may have changed.
  const std::optional<CurrentShiftStatusModel> current = drawer->state().currentShift;
  if (current && current->hasActiveShift && current->shift) {
    const QString symbol = CurrencyUtils::getSymbol(container.read(businessProvider).state().currencyCode());
    const bool reconcile = co_await ActiveShiftOpenDialog::ask(context.data(), current->shift->shiftNumber);
    if (!reconcile || gone()) co_return false;
    ShiftCloseDialogArgs args;
    args.shift = *current->shift;
    args.runningTotals = current->runningTotals;
    args.currencySymbol = symbol;
    args.locationId = location;
    args.isLogoutFlow = true;
    QCoro::Task<std::optional<bool>> closing = ShiftCloseDialog::show(context.data(), container, std::move(args));
    const std::optional<bool> closed = co_await std::move(closing);
    // Closing the dialog without an answer is treated like a refusal: the shift may still be open,
    // so the user stays signed in.
    if (!closed.value_or(false) || gone()) co_return false;
    // The close may have taken a while: what could not go up before is tried
    // once more (the network may be back).
    if (remaining > 0) remaining = co_await sales->drainBeforeSignOut();
    if (gone()) co_return false;
  }

  // 3 and 4. Sales still unsent are asked about, then the sign-out.
  const bool signedOut = co_await UnsentSalesSignOut::confirmAndSignOut(context, container, remaining);
  co_return signedOut;
}

Override signOutThroughShiftGuard() {
  // Readers of the provider get a shared sequence object that wraps the guard's coroutine, so they
  // need not know the guard itself.
  return signOutSequenceProvider.overrideWithValue(
      std::make_shared<SignOutSequence>(&ShiftLogoutGuard::checkAndLogout));
}
