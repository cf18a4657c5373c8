#include "features/navigation/presentation/screens/unavailable_screen_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_text_styles.h"
#include "core/widgets/panel_parts.h"

UnavailableScreenPage::UnavailableScreenPage(QString screenName, QWidget* parent)
    : QWidget(parent), m_name(std::move(screenName)) {
  setObjectName(QStringLiteral("unavailableScreenPage"));
  const bool dark = PanelParts::isDark(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(8);
  column->addStretch(1);
  auto* title = PanelParts::label(m_name, AppTextStyles::h3(dark), this, Qt::AlignHCenter, true);
  title->setObjectName(QStringLiteral("unavailableTitle"));
  column->addWidget(title);
  auto* text = PanelParts::label(QStringLiteral("This screen is not available in this version."),
                                 AppTextStyles::bodyMedium(dark, true), this, Qt::AlignHCenter, true);
  text->setObjectName(QStringLiteral("unavailableText"));
  column->addWidget(text);
  column->addStretch(2);
}
