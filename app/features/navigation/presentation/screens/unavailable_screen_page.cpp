#include "features/navigation/presentation/screens/unavailable_screen_page.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QVBoxLayout>

UnavailableScreenPage::UnavailableScreenPage(ProviderContainer& container, QString screenName, QWidget* parent)
    : QWidget(parent), m_name(std::move(screenName)) {
  setObjectName(QStringLiteral("unavailableScreenPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  column->addWidget(new AppBarConfigurator(container, AppBarSettings{.title = m_name}, this));
  column->addStretch(1);
  m_title = PanelParts::label(m_name, AppTextStyles::h3(false), this, Qt::AlignHCenter, true);
  m_title->setObjectName(QStringLiteral("unavailableTitle"));
  column->addWidget(m_title);
  m_text = PanelParts::label(QStringLiteral("This screen is not available in this version."),
                             AppTextStyles::bodyMedium(false, true), this, Qt::AlignHCenter, true);
  m_text->setObjectName(QStringLiteral("unavailableText"));
  column->addWidget(m_text);
  column->addStretch(2);
}

void UnavailableScreenPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  restyle();
}

void UnavailableScreenPage::restyle() {
  const bool dark = Tokens::of(this).isDark;
  for (const auto& [label, style] :
       {std::pair{m_title, AppTextStyles::h3(dark)}, std::pair{m_text, AppTextStyles::bodyMedium(dark, true)}}) {
    style.applyTo(label);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name()));
  }
}
