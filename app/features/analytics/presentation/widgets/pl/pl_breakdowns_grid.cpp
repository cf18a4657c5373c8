/*
 * Builds one card per breakdown block and arranges the cards in a row or a stack by the grid's
 * width. New data goes through setData to build, which throws away the old cards, makes new ones
 * and has placeBlocks lay them out. A resize only calls placeBlocks, so the cards survive it.
 * Clicks on linked rows go out through the callback given to the constructor.
 */
#include "features/analytics/presentation/widgets/pl/pl_breakdowns_grid.h"

#include "features/analytics/domain/pl_statement.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/card.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

PLBreakdownsGrid::PLBreakdownsGrid(bool dark, std::function<void(const QString&)> onLink, QWidget* parent)
    : QWidget(parent), m_dark(dark), m_onLink(std::move(onLink)) {
  setObjectName(QStringLiteral("plBreakdownsGrid"));
  m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(16);
}

void PLBreakdownsGrid::setData(const PLCardData& data) {
  // Equal data keeps the existing cards. The built flag lets the first call through even when its
  // data equals the default-constructed member.
  if (m_built && data == m_data) return;
  m_data = data;
  build();
}

// Taking an item out of the layout and deleting it frees only the layout item, not its widget, so
// the old cards are deleted separately, after the layout has let go of them.
void PLBreakdownsGrid::build() {
  m_built = true;
  while (m_layout->count() > 0) delete m_layout->takeAt(0);
  qDeleteAll(m_blocks);
  m_blocks.clear();
  const QList<PLStatement::Block> blocks =
      PLStatement::breakdownBlocks(m_data.report, m_data.gates, m_data.symbol, m_data.dateFrom, m_data.dateTo);
  for (const PLStatement::Block& b : blocks) {
    auto* card = new Card(m_dark, Card::Look{.radius = 12, .objectName = QStringLiteral("plBreakdownBlock")}, this);
    card->setAccessibleName(b.title);
    card->setProperty("blockTitle", b.title);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(4);
    // The title over its range: four blocks in a row leave each no room for both on one line.
    TextStyle title = AppTextStyles::bodySmall(m_dark, true).withSize(11).withWeight(800);
    title.letterSpacing = 0.6;
    QLabel* titleLabel = PanelParts::label(b.title, title, card);
    // An explicit minimum overrides the label's own, which is its full text width, so a long title
    // cannot stop the card from narrowing.
    titleLabel->setMinimumWidth(1);
    col->addWidget(titleLabel);
    col->addWidget(new PLDateBadge(m_data.rangeBadge(8.5, 9.5, QMargins(5, 2, 5, 2)), card), 0, Qt::AlignLeft);
    col->addSpacing(6);
    for (qsizetype i = 0; i < b.rows.size(); ++i) {
      const PLStatement::BlockRow& r = b.rows.at(i);
      PLLinkRowLook look;
      look.label = r.label;
      look.amount = r.value;
      // The first row is the block's headline: bold, in the default label colour and with a
      // divider under it. The others are muted.
      look.labelColor = i == 0 ? std::nullopt : std::optional<QColor>(PanelParts::mutedText(m_dark));
      look.boldLabel = i == 0;
      look.amountColor = analyticspalette::inkColor(r.ink, m_dark);
      look.linked = !r.link.isEmpty();
      look.chevronAfterAmount = true;
      look.height = 28;
      look.dark = m_dark;
      auto* row = new PLLinkRow(std::move(look), card);
      // row() looks the widget up by this name, so it must stay equal to the label.
      row->setObjectName(r.label);
      if (!r.link.isEmpty()) {
        const QString link = r.link;
        connect(row, &QPushButton::clicked, this, [this, link] {
          if (m_onLink) m_onLink(link);
        });
      }
      col->addWidget(row);
      if (i == 0) col->addWidget(PanelParts::divider(m_dark, card));
    }
    // Takes up spare height, so the rows stay at the top when a taller neighbour stretches the
    // card.
    col->addStretch(1);
    m_blocks << card;
  }
  PanelParts::showWhen(this, !m_blocks.isEmpty());
  // Set to the opposite of the real state on purpose, so that placeBlocks cannot return early
  // after a rebuild and stores the true value itself.
  m_oneRow = !(width() > PLStatement::kBreakdownRowFrom);
  placeBlocks();
}

// Returns at once while the direction is unchanged and every card is already in the layout, which
// spares most resize steps a new layout. The width must exceed the limit: at exactly the limit the
// cards are stacked.
void PLBreakdownsGrid::placeBlocks() {
  const bool oneRow = width() > PLStatement::kBreakdownRowFrom;
  if (oneRow == m_oneRow && m_layout->count() == m_blocks.size()) return;
  m_oneRow = oneRow;
  while (m_layout->count() > 0) delete m_layout->takeAt(0);
  m_layout->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  for (QWidget* block : m_blocks) m_layout->addWidget(block, oneRow ? 1 : 0);
}

void PLBreakdownsGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeBlocks();
}

QStringList PLBreakdownsGrid::blockTitles() const {
  QStringList out;
  for (QWidget* b : m_blocks) out << b->property("blockTitle").toString();
  return out;
}

// Searches only inside the block with that title, so an equal label in another block is not picked
// up; an unknown title gives nullptr.
PLLinkRow* PLBreakdownsGrid::row(const QString& blockTitle, const QString& label) const {
  for (QWidget* b : m_blocks) {
    if (b->property("blockTitle").toString() == blockTitle) return WidgetLookup::find<PLLinkRow>(b, label);
  }
  return nullptr;
}
