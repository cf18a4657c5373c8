/*
 * Builds a fixed column of warning badge, title, message and OK button, and shows it through the
 * overlay host. show() creates the panel in the brightness of its context and suspends until the
 * host's dialog completes; OK ends it by dismissing the panel.
 */
#include "core/widgets/feature_disabled_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A reference, so the palette colour is not read while static objects are still being initialised.
const QColor& kAmber = ThemeColors::Palette::kAmber500;
}

QString FeatureDisabledDialog::messageFor(const QString& featureName, const std::optional<QString>& customMessage) {
  // A custom message replaces the whole sentence, name included, even when it is an empty string.
  // Otherwise "Payroll" gives "Payroll is currently disabled in your workspace admin console..."
  if (customMessage) return *customMessage;
  return featureName + QStringLiteral(
                           " is currently disabled in your workspace admin console. Please contact your administrator "
                           "to enable this module.");
}

FeatureDisabledDialog::FeatureDisabledDialog(const QString& featureName, const std::optional<QString>& customMessage,
                                             bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false) {
  setObjectName(QStringLiteral("featureDisabledDialog"));
  setMaximumWidth(380);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 28, 24, 24);
  layout->setSpacing(0);
  // A copy, as the badge needs the full amber for its icon and a 14% tint behind it.
  QColor tint = kAmber;
  tint.setAlphaF(0.14);
  layout->addWidget(new IconBadge(LineIcon::warning, kAmber, tint, 72, 36, true, this), 0, Qt::AlignHCenter);
  layout->addSpacing(18);
  layout->addWidget(
      PanelParts::label(QStringLiteral("Feature Disabled"), AppTextStyles::h2(isDark), this, Qt::AlignCenter, true));
  layout->addSpacing(10);
  auto* message = PanelParts::label(messageFor(featureName, customMessage), AppTextStyles::bodyMedium(isDark, true),
                                    this, Qt::AlignCenter, true);
  message->setObjectName(QStringLiteral("featureDisabledMessage"));
  layout->addWidget(message);
  layout->addSpacing(24);
  auto* ok = PanelParts::filledButton(QStringLiteral("OK"), Tokens::light().brand, this);
  connect(ok, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  layout->addWidget(ok);
}

// The strings are taken by value so that the coroutine owns them across its suspension. The
// dialog's bool result is dropped, since there is nothing to choose.
QCoro::Task<> FeatureDisabledDialog::show(QWidget* context, QString featureName, std::optional<QString> customMessage) {
  OverlayOptions options;
  options.title = QStringLiteral("Feature Disabled");
  co_await OverlayHost::showDialog<bool>(
      context, new FeatureDisabledDialog(featureName, customMessage, PanelParts::isDark(context)), options);
}
