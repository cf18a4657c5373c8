/*
 * Builds a two-button warning and waits for its answer in a coroutine. show() opens the dialog and
 * suspends; a button pops it with false or true, and that value resumes show(), which passes it on
 * to its caller.
 */
#include "shared/widgets/cheque_bounce_warning_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor& kRisk = ThemeColors::Palette::kRed600;
}

QString ChequeBounceWarningDialog::messageFor(const QString& customerName, int bouncedCount) {
  return customerName + QStringLiteral(" has ") + QString::number(bouncedCount) +
         QStringLiteral(
             " bounced cheque(s) on record. Accepting another cheque from this customer carries a higher risk of "
             "payment default. Do you want to proceed?");
}

ChequeBounceWarningDialog::ChequeBounceWarningDialog(const QString& customerName, int bouncedCount, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false) {
  setObjectName(QStringLiteral("chequeBounceWarningDialog"));
  setMaximumWidth(420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 20);
  layout->setSpacing(14);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  // A copy of the risk colour at 12% opacity backs the badge, so the icon in the full colour
  // stands out on it.
  QColor tint = kRisk;
  tint.setAlphaF(0.12);
  titleRow->addWidget(new IconBadge(LineIcon::warning, kRisk, tint, 36, 20, true, this));
  titleRow->addWidget(PanelParts::label(QStringLiteral("Cheque Risk Warning"), AppTextStyles::h3(isDark), this), 1);
  layout->addLayout(titleRow);
  auto* message = PanelParts::label(messageFor(customerName, bouncedCount), AppTextStyles::bodyMedium(isDark, true),
                                    this, Qt::AlignLeft, true);
  message->setObjectName(QStringLiteral("chequeBounceMessage"));
  layout->addWidget(message);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
  m_proceed = PanelParts::filledButton(QStringLiteral("Proceed Anyway"), kRisk, this);
  // The popped value must be a bool, the type show() waits for.
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(m_proceed, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_proceed);
  layout->addLayout(buttons);
  PanelParts::setTabChain({m_cancel, m_proceed});
}

// The name and the action are taken by value because they must live in the coroutine's frame
// across the wait; references could dangle by then. The context is not used after the wait. An
// empty action is allowed, and the answer is still returned.
QCoro::Task<bool> ChequeBounceWarningDialog::show(QWidget* context, QString customerName, int bouncedCount,
                                                  std::function<void()> onProceed) {
  OverlayOptions options;
  options.title = QStringLiteral("Cheque Risk Warning");
  options.barrierDismissible = false;
  const std::optional<bool> answer = co_await OverlayHost::showDialog<bool>(
      context, new ChequeBounceWarningDialog(customerName, bouncedCount, PanelParts::isDark(context)), options);
  // Closing without a value counts as a refusal, so the action runs on an explicit true alone.
  const bool proceed = answer.value_or(false);
  // The dialog has closed: the caller's action runs now.
  if (proceed && onProceed) onProceed();
  co_return proceed;
}
