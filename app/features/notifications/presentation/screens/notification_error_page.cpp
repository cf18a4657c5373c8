/*
 * Builds a page with a fixed message, centred vertically by equal stretches above and below it.
 * The constructor gives the text the light style as a start; showEvent then sets the font and
 * colour that fit the actual theme.
 */
#include "features/notifications/presentation/screens/notification_error_page.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QVBoxLayout>

NotificationErrorPage::NotificationErrorPage(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notificationErrorPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  column->addWidget(new AppBarConfigurator(container, AppBarSettings{.title = QStringLiteral("Error")}, this));
  column->addStretch(1);
  m_text = PanelParts::label(QStringLiteral("Invalid notification details or the target item was not found."),
                             AppTextStyles::bodyMedium(false).withSize(16), this, Qt::AlignCenter, true);
  m_text->setObjectName(QStringLiteral("notificationErrorText"));
  column->addWidget(m_text);
  column->addStretch(1);
}

// Runs on every show, so a page shown again takes the theme then in force. The theme is looked up
// through this widget, which is why it waits until the page is placed in its window.
void NotificationErrorPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const TextStyle style = AppTextStyles::bodyMedium(Tokens::of(this).isDark).withSize(16);
  style.applyTo(m_text);
  m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
}
