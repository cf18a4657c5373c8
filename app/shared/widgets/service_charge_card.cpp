/*
 * Lays out the card and ties its icon and the caller's callback to one switch, which holds the
 * on/off state. Each change of the switch first recolours the icon and then passes the new value
 * on. Setting the switch in code through switchButton() takes the same path as a press, so it is
 * reported too.
 */
#include "shared/widgets/service_charge_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ServiceChargeCard::ServiceChargeCard(bool on, std::function<void(bool)> onToggled, bool isDark, QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("serviceChargeCard"));
  setStyleSheet(
      QStringLiteral("QFrame#serviceChargeCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
          .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  m_icon = new IconView(LineIcon::dollarCircle, on ? Tokens::light().brand : PanelParts::mutedText(isDark), 22, this);
  row->addWidget(m_icon);
  auto* text = new QVBoxLayout;
  text->setSpacing(0);
  text->addWidget(PanelParts::label(QStringLiteral("Apply Service Charge"),
                                    AppTextStyles::bodyMedium(isDark).withWeight(700), this));
  text->addWidget(PanelParts::label(QStringLiteral("Enable/disable item service charges"),
                                    AppTextStyles::bodySmall(isDark, true), this));
  row->addLayout(text, 1);
  auto* sw = new AppSwitch(this);
  sw->setCheckable(true);
  // Set before the signal is connected, so the starting value is not reported to the caller as a
  // change. That is also why the icon gets its first colour separately, above.
  sw->setChecked(on);
  sw->setAccessibleName(QStringLiteral("Apply Service Charge"));
  m_switch = sw;
  row->addWidget(sw);
  connect(sw, &QAbstractButton::toggled, this, [this, onToggled](bool checked) {
    m_icon->setColor(checked ? Tokens::light().brand : PanelParts::mutedText(m_dark));
    if (onToggled) onToggled(checked);
  });
}
