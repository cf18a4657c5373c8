/*
 * Builds one card per figure and places the cards in a grid that switches between four columns and
 * two. The constructor makes each tile through figureTile, keeps its value, badge and subtitle
 * labels in lists that share the tile's index, then calls arrange. Later resizes reach arrange
 * through resizeEvent, and the tiles are moved between cells, not rebuilt.
 */
#include "features/cash_drawer/presentation/widgets/audit_figure_tiles.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/widgets/card.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTileGap = 12;

// Hands the three labels back through the out pointers, which must not be null; the tile is the
// parent of all three.
QWidget* figureTile(const AuditFigure& f, bool isDark, QWidget* parent, QLabel** value, QLabel** badge,
                    QLabel** subtitle) {
  Card::Look look;
  look.objectName = QStringLiteral("auditFigureTile");
  auto* tile = new Card(isDark, look, parent);
  tile->setAccessibleName(f.title);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->addWidget(drawerui::caption(f.title, isDark, tile), 1);
  top->addWidget(new IconView(f.icon, f.iconColor, 18, tile), 0, Qt::AlignTop);
  column->addLayout(top);
  *value = PanelParts::label(f.value, AppTextStyles::h2(isDark).withWeight(800), tile);
  (*value)->setObjectName(QStringLiteral("figureValue"));
  column->addWidget(*value);
  Pill::Look pillLook;
  pillLook.fontPixelSize = 10;
  pillLook.fontWeight = 800;
  pillLook.radius = 6;
  auto* pill = new Pill(f.badge, f.accent, pillLook, tile);
  pill->setObjectName(QStringLiteral("figureBadge"));
  *badge = pill;
  auto* badgeLine = new QHBoxLayout;
  badgeLine->addWidget(pill);
  badgeLine->addStretch(1);
  column->addLayout(badgeLine);
  auto* sub = new ElidedLabel(f.subtitle, tile);
  sub->setObjectName(QStringLiteral("figureSubtitle"));
  AppTextStyles::bodySmall(isDark, true).applyTo(sub);
  *subtitle = sub;
  column->addWidget(sub);
  tile->setAccessibleDescription(f.value + QStringLiteral(", ") + f.badge + QStringLiteral(", ") + f.subtitle);
  return tile;
}

}  // namespace

AuditFigureTiles::AuditFigureTiles(const QList<AuditFigure>& figures, bool isDark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("auditFigureTiles"));
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(kTileGap);
  for (const AuditFigure& f : figures) {
    QLabel* value = nullptr;
    QLabel* badge = nullptr;
    QLabel* subtitle = nullptr;
    m_tiles << figureTile(f, isDark, this, &value, &badge, &subtitle);
    m_values << value;
    m_badges << badge;
    m_subtitles << subtitle;
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  arrange(width());
}

void AuditFigureTiles::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // m_rows is the layout in force, so going from 900 to 800 pixels changes nothing, while going
  // from 701 to 700 turns one row into two.
  if ((oneRow(event->size().width()) ? 1 : 2) != m_rows) arrange(event->size().width());
}

void AuditFigureTiles::arrange(int width) {
  m_rows = oneRow(width) ? 1 : 2;
  // removeWidget only takes the tile out of the layout; it stays a child of this widget and can be
  // added again at its new cell.
  for (QWidget* tile : m_tiles) m_grid->removeWidget(tile);
  const int columns = m_rows == 1 ? 4 : 2;
  // Tile 3 lands at row 0, column 3 with four columns, and at row 1, column 1 with two.
  for (int i = 0; i < m_tiles.size(); ++i) m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
  // All four columns are set because a grid column keeps its stretch after its tiles have left;
  // columns 2 and 3 would otherwise still take width in the two-column layout.
  for (int c = 0; c < 4; ++c) m_grid->setColumnStretch(c, c < columns ? 1 : 0);
  updateGeometry();
}
