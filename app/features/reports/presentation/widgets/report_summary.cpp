/*
 * Turns a report's summary entries into a grid of tiles, rebuilt from scratch on each setSummary()
 * call. Every entry is formatted once, and the same two texts go to the tile, its accessible name
 * and m_shown, so shownTiles() matches what is on screen.
 */
#include "features/reports/presentation/widgets/report_summary.h"

#include "features/reports/presentation/utils/report_presentation.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"

#include <QVBoxLayout>

#include <algorithm>

ReportSummary::ReportSummary(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("reportSummary"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
}

void ReportSummary::setSummary(const QList<QPair<QString, QJsonValue>>& summary) {
  // Deleting the old grid also takes it out of the layout. The pointer is cleared at once because
  // an empty summary returns early and grid() must not hand out a dead widget.
  delete m_grid;
  m_grid = nullptr;
  m_shown.clear();
  setVisible(!summary.isEmpty());
  if (summary.isEmpty()) return;
  QList<QWidget*> tiles;
  for (const auto& [name, value] : summary) {
    const QString label = reports::reportLabel(name);
    const QString shown = reports::formatReportCell(value, QStringLiteral("number"), QString());
    m_shown.append({label, shown});
    Card* tile = new Card(m_dark, QStringLiteral("reportSummaryTile"));
    tile->setAccessibleName(label + QStringLiteral(": ") + shown);
    auto* texts = new QVBoxLayout(tile);
    texts->setContentsMargins(16, 14, 16, 14);
    texts->setSpacing(4);
    texts->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(m_dark, true), tile));
    texts->addWidget(PanelParts::label(shown, AppTextStyles::h3(m_dark), tile));
    tiles.append(tile);
  }
  m_grid = new ResponsiveGridRow(tiles, 16, 16, std::nullopt, this);
  // Integer division, then a clamp: 500 / 220 gives 2 columns, 200 / 220 gives 0 and becomes 1,
  // 1320 / 220 gives 6 and becomes 4.
  m_grid->setColumnsForWidth([](int width) { return std::clamp(width / kTileWidth, 1, 4); });
  m_grid->setEvenRows(true);
  layout()->addWidget(m_grid);
}

QList<QPair<QString, QString>> ReportSummary::shownTiles() const { return m_shown; }
