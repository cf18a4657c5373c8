/*
 * Builds a tappable card for one report and lays a category's cards out in a grid under a counted
 * heading. The card carries its report's key as a dynamic property, which lets keyOf read it back
 * from a plain widget pointer. The section receives finished cards and decides how many stand side
 * by side from the width it is given.
 */
#include "features/reports/presentation/widgets/report_card.h"

#include "features/reports/presentation/utils/report_presentation.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

TapFrame* ReportCard::create(const ReportDefinition& report, bool isDark, std::function<void()> onTap,
                             QWidget* parent) {
  TapFrame* card = TapFrame::card(QStringLiteral("reportCard"), isDark, std::move(onTap), parent);
  card->setProperty("reportKey", report.key);
  card->setAccessibleName(report.title);
  card->setAccessibleDescription(report.description);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 16, 18, 18);
  column->setSpacing(8);
  auto* top = new QHBoxLayout();
  const QColor brand = Tokens::light().brand;
  // Both themes tint the square with the light theme's brand colour, more strongly on dark (0.25
  // against 0.1); the icon's own colour changes with the theme.
  top->addWidget(new IconBadge(reports::reportIcon(report.key), isDark ? ThemeColors::kBrandOnDark : brand,
                               Tokens::withAlpha(brand, isDark ? 0.25 : 0.1), 44, 22, false, card));
  top->addStretch(1);
  top->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(isDark), 18, card), 0, Qt::AlignTop);
  column->addLayout(top);
  column->addSpacing(4);
  column->addWidget(
      PanelParts::label(report.title, AppTextStyles::bodyLarge(isDark).withWeight(700), card, Qt::AlignLeft, true));
  column->addWidget(
      PanelParts::label(report.description, AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  // Takes up spare height below the text, so the contents stay at the top when the card is taller
  // than they need.
  column->addStretch(1);
  return card;
}

// Empty for a null card and for a widget that never had the property set.
QString ReportCard::keyOf(const QWidget* card) { return card ? card->property("reportKey").toString() : QString(); }

ReportCategorySection::ReportCategorySection(const QString& label, const QList<TapFrame*>& cards, bool isDark,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("reportCategorySection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  // The count is taken once, here: three cards under "Sales" read "Sales (3)".
  m_heading = PanelParts::label(label + QStringLiteral(" (") + QString::number(cards.size()) + QStringLiteral(")"),
                                AppTextStyles::h3(isDark), this);
  m_heading->setObjectName(QStringLiteral("reportSectionHeading"));
  column->addWidget(m_heading);
  m_grid = new ResponsiveGridRow(QList<QWidget*>(cards.begin(), cards.end()), 16, 16, std::nullopt, this);
  // Whole cards of 280 pixels that fit, held between 1 and 4: a width of 900 gives 3, 200 gives 0
  // and so 1, and 1400 gives 5 and so 4.
  m_grid->setColumnsForWidth([](int width) { return std::clamp(width / kCardWidth, 1, 4); });
  m_grid->setEvenRows(true);
  column->addWidget(m_grid);
}

QString ReportCategorySection::heading() const { return m_heading->text(); }
