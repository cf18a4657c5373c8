/*
 * Shows one tappable donut with its legend, or an empty state, and keeps a single selection that
 * ring and legend share. setContent stores the items and feeds the ring, then showSelection passes
 * the selection and the hole's texts to the ring and rebuilds the legend rows. A tap on a segment
 * or a row ends in choose, which updates the selection, redraws both sides and tells the listener.
 * relayout follows new content and resizes, and decides the ring's size and where legend and hint
 * stand. The selection counts in m_items while the ring counts in m_drawn, so indexes are
 * translated in both directions.
 */
#include "shared/widgets/charts/donut_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/color_dot.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/charts/ring_chart.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kDonutCardPadding = 16;

// The minimum width of 1 lets a layout squeeze the label below its text's width, so a long name
// cannot force the card wider.
QLabel* donutCardText(const QString& text, const TextStyle& style, QWidget* parent,
                      Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new ElidedLabel(text, parent);
  style.applyTo(label);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setMinimumWidth(1);
  return label;
}

// A legend row: a click, Enter or Space toggles it.
class DonutCardRow : public QWidget {
 public:
  // Selection, texts and theme are fixed here and have no setters, so a changed selection needs
  // new rows; buildLegend makes them.
  DonutCardRow(const DonutCardItem& item, bool selected, const QString& symbol, bool dark, std::function<void()> toggle,
               QWidget* parent)
      : QWidget(parent), m_selected(selected), m_dark(dark), m_toggle(std::move(toggle)) {
    setObjectName(QStringLiteral("donutLegendRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(new ColorDot(item.color, 12, this));
    TextStyle name = AppTextStyles::bodyMedium(dark).withSize(13);
    if (selected) name = name.withWeight(700);
    line->addWidget(donutCardText(item.label, name, this), 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    const QString amount = CurrencyNumExt::toCurrencyDisplay(item.amount, symbol);
    right->addWidget(
        PanelParts::label(amount, AppTextStyles::bodyMedium(dark).withSize(13).withWeight(700), this, Qt::AlignRight));
    QLabel* share =
        PanelParts::label(item.share, AppTextStyles::bodySmall(dark, true).withSize(11), this, Qt::AlignRight);
    share->setObjectName(QStringLiteral("donutShare"));
    right->addWidget(share);
    line->addLayout(right);
    col->addLayout(line);
    // Collects in one sentence what the row shows in separate labels, in the order label, amount,
    // share, then the breakdown and ", selected" when they apply. The row takes the focus as a
    // whole, so this becomes its accessible name.
    QString spoken = item.label + QStringLiteral(", ") + amount + QStringLiteral(", ") + item.share;
    if (selected && item.breakdown) {
      // The box under the selected row: received and outstanding.
      auto* box = new QWidget(this);
      box->setObjectName(QStringLiteral("donutBreakdown"));
      auto* cells = new QHBoxLayout(box);
      cells->setContentsMargins(22, 4, 0, 2);
      cells->setSpacing(12);
      const std::pair<const char*, QColor> parts[] = {{"RECEIVED", ThemeColors::Palette::kEmerald500},
                                                      {"OUTSTANDING", ThemeColors::Palette::Vivid::kAmber500}};
      // Matched to `parts` by index: the first of the pair is received, the second outstanding.
      // Both arrays must keep the same order.
      const double values[] = {item.breakdown->first, item.breakdown->second};
      for (int i = 0; i < 2; ++i) {
        // The thin divider goes in ahead of the second cell only, which puts it between the two.
        if (i == 1) {
          auto* rule = new QWidget(box);
          rule->setFixedSize(1, 28);
          rule->setAutoFillBackground(true);
          QPalette pal = rule->palette();
          pal.setColor(QPalette::Window, PanelParts::neutralBorder(dark));
          rule->setPalette(pal);
          cells->addWidget(rule);
        }
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(donutCardText(QString::fromLatin1(parts[i].first),
                                      AppTextStyles::bodySmall(dark, true).withSize(9).withWeight(700), box));
        const QString text = CurrencyNumExt::toCurrencyDisplay(values[i], symbol);
        QLabel* value = donutCardText(
            text, AppTextStyles::bodySmall(dark).withSize(12).withWeight(700).withColor(parts[i].second), box);
        value->setObjectName(QStringLiteral("donutBreakdownValue"));
        cell->addWidget(value);
        cells->addLayout(cell, 1);
        spoken += QStringLiteral(", ") + QString::fromLatin1(parts[i].first).toLower() + QStringLiteral(" ") + text;
      }
      col->addWidget(box);
    }
    setAccessibleName(spoken + (selected ? QStringLiteral(", selected") : QString()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected || hasFocus()) {
      // Focus draws the outline and selection sets the stronger fill, so a row with both shows
      // both. The 1.5 pen reaches 0.75 outside its path, which the inset of 1 keeps inside the
      // widget.
      p.setPen(hasFocus() ? QPen(Tokens::withAlpha(Tokens::of(m_dark).brand, 0.6), 1.5) : Qt::NoPen);
      p.setBrush(Tokens::withAlpha(Tokens::of(m_dark).brand, m_selected ? 0.08 : 0.04));
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The position is relative to the row, so a press that is dragged off the row and released
    // there toggles nothing.
    if (rect().contains(event->position().toPoint()) && m_toggle) m_toggle();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      if (m_toggle) m_toggle();
      // Returning without the base call leaves the key event accepted, so the key does not go on
      // to the parent as well.
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  bool m_selected;
  bool m_dark;
  std::function<void()> m_toggle;
};

// The empty state's thick empty ring round an icon.
class DonutCardEmptyRing : public QWidget {
 public:
  DonutCardEmptyRing(LineIcon icon, bool dark, QWidget* parent) : QWidget(parent), m_icon(icon), m_dark(dark) {
    setFixedSize(96, 96);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeColors::quietFill(m_dark), 14));
    p.setBrush(Qt::NoBrush);
    // The inset of 8 puts the pen's middle at radius 40, so the 14 wide stroke covers 33 to 47 of
    // the 48 available and is not clipped. The 24 wide icon starts at 36 and so shares the centre
    // at 48.
    p.drawEllipse(QRectF(rect()).adjusted(8, 8, -8, -8));
    LineIcons::paint(p, m_icon, QRectF(36, 36, 24, 24), PanelParts::mutedText(m_dark));
  }

 private:
  LineIcon m_icon;
  bool m_dark;
};

}  // namespace

DonutCard::DonutCard(DonutCardLook look, QWidget* parent) : QWidget(parent), m_look(std::move(look)) {
  setObjectName(m_look.objectName);
  const bool dark = m_look.dark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(dark, Card::Look{.radius = 12, .objectName = m_look.objectName + QStringLiteral("Card")}, this);
  outer->addWidget(card);
  m_column = new QVBoxLayout(card);
  m_column->setContentsMargins(kDonutCardPadding, kDonutCardPadding, kDonutCardPadding, kDonutCardPadding);
  m_column->setSpacing(16);
  m_headRow = new QBoxLayout(QBoxLayout::LeftToRight);
  m_headRow->setSpacing(8);
  TextStyle title = AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(800);
  title.letterSpacing = 0.8;
  m_title = PanelParts::label(m_look.title, title, card);
  m_title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  m_headRow->addWidget(m_title);
  m_hint = donutCardText(m_look.hint, AppTextStyles::bodySmall(dark, true).withSize(10), card, Qt::AlignRight);
  m_hint->setObjectName(QStringLiteral("donutHint"));
  m_headRow->addWidget(m_hint, 1);
  auto* head = new QVBoxLayout;
  head->setSpacing(4);
  head->addLayout(m_headRow);
  // Stays empty while the hint fits beside the title; placeHint moves the hint between this row
  // and m_headRow.
  m_hintRow = new QHBoxLayout;
  m_hintRow->setContentsMargins(0, 0, 0, 0);
  head->addLayout(m_hintRow);
  m_column->addLayout(head);

  m_chartArea = new QWidget(card);
  m_chartLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_chartArea);
  m_chartLayout->setContentsMargins(0, 0, 0, 0);
  m_ring = new RingChart(dark, m_look.rule, m_chartArea);
  m_ring->setObjectName(m_look.objectName + QStringLiteral("Ring"));
  m_ring->setAccessibleName(m_look.title);
  // Reads m_symbol at the time of the call, so amounts follow the symbol of the latest setContent.
  m_ring->setValueText([this](double v) { return CurrencyNumExt::toCurrencyDisplay(v, m_symbol); });
  // The ring reports a position among its segments, which m_drawn turns into a position in
  // m_items. With m_drawn {0, 2}, segment 1 selects item 2; a position outside the list clears the
  // selection.
  m_ring->setOnSelect(
      [this](int drawnIndex) { choose(drawnIndex >= 0 && drawnIndex < m_drawn.size() ? m_drawn.at(drawnIndex) : -1); });
  m_legend = new QWidget(m_chartArea);
  auto* legendColumn = new QVBoxLayout(m_legend);
  legendColumn->setContentsMargins(0, 0, 0, 0);
  legendColumn->setSpacing(2);
  m_column->addWidget(m_chartArea);

  m_empty = new QWidget(card);
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->setContentsMargins(0, 8, 0, 8);
  emptyColumn->setSpacing(8);
  emptyColumn->addWidget(new DonutCardEmptyRing(m_look.emptyIcon, dark, m_empty), 0, Qt::AlignHCenter);
  emptyColumn->addWidget(
      PanelParts::label(m_look.emptyTitle, AppTextStyles::bodyMedium(dark).withWeight(700), m_empty, Qt::AlignCenter));
  emptyColumn->addWidget(
      PanelParts::label(m_look.emptyText, AppTextStyles::bodySmall(dark, true), m_empty, Qt::AlignCenter, true));
  m_column->addWidget(m_empty);
  // Starts the card in its empty state and does the first layout. It touches the ring, the legend,
  // the hint and both areas, so it has to come after all of them are made.
  setContent({}, {}, 0, 0, m_symbol);
}

// Deletes the previous badge, so a caller must not keep using a badge after handing over another
// one. Null just removes the current badge.
void DonutCard::setBadge(QWidget* badge) {
  delete m_badge;
  m_badge = badge;
  if (!badge) return;
  badge->setParent(m_hint->parentWidget());
  // Position 1 is right after the title, which leaves the hint or the stretch last in the row, as
  // placeHint expects.
  m_headRow->insertWidget(1, badge);
  placeHint(std::max(0, width() - 2 * kDonutCardPadding - 2));
}

// Each entry of `drawn` must be a valid position in `items`. The selection is kept as a position,
// so a caller whose positions now mean other items has to reset it with setSelected.
void DonutCard::setContent(QList<DonutCardItem> items, QList<int> drawn, double whole, double total,
                           QString currencySymbol) {
  m_items = std::move(items);
  m_drawn = std::move(drawn);
  m_whole = whole;
  m_total = total;
  m_symbol = std::move(currencySymbol);
  QList<ChartSeries> segments;
  // Segments are added in the order of m_drawn, which is what lets a segment's index be looked up
  // there later.
  for (int i : m_drawn) {
    const DonutCardItem& item = m_items.at(i);
    segments.append(ChartSeries{item.label, item.color, {item.amount}});
  }
  m_ring->setSegments(std::move(segments), whole);
  PanelParts::showWhen(m_hint, !m_drawn.isEmpty());
  const bool chart = chartShown();
  PanelParts::showWhen(m_chartArea, chart);
  PanelParts::showWhen(m_empty, !chart);
  // Comes after setSegments because the selection passed to the ring is an index into the new
  // segments.
  showSelection();
  relayout();
}

// A whole below 0 still counts as a chart; the empty state needs a whole of exactly 0 or nothing
// drawn.
bool DonutCard::chartShown() const { return m_whole != 0 && !m_drawn.isEmpty(); }

// Selects from code without calling m_onSelect, so a listener may call it without being called
// back.
void DonutCard::setSelected(int index) {
  if (index == m_selected) return;
  m_selected = index;
  showSelection();
}

// The path for a user's selection: unlike setSelected it reports the change, and only after ring
// and legend already show it. Choosing the current index again does nothing.
void DonutCard::choose(int index) {
  if (index == m_selected) return;
  m_selected = index;
  showSelection();
  if (m_onSelect) m_onSelect(index);
}

// The reverse of the mapping in the ring's select handler. With m_drawn {0, 2}, item 2 gives 1,
// while item 1 has a legend row but no segment and gives -1.
int DonutCard::drawnSelection() const { return m_selected >= 0 ? int(m_drawn.indexOf(m_selected)) : -1; }

void DonutCard::showSelection() {
  m_ring->setSelection(drawnSelection());
  m_ring->setCentre(centreLabel(), centreAmount());
  buildLegend();
}

// A selection beyond the current items falls back to the total's label, and centreAmount falls
// back to the total in the same way, so the two lines agree.
QString DonutCard::centreLabel() const {
  if (m_selected >= 0 && m_selected < m_items.size()) return m_items.at(m_selected).label.toUpper();
  return m_look.totalLabel.toUpper();
}

QString DonutCard::centreAmount() const {
  const double amount = m_selected >= 0 && m_selected < m_items.size() ? m_items.at(m_selected).amount : m_total;
  return CurrencyNumExt::toCurrencyDisplay(amount, m_symbol);
}

QStringList DonutCard::shares() const {
  QStringList out;
  for (const DonutCardItem& item : m_items) out << item.share;
  return out;
}

QStringList DonutCard::breakdownTexts() const {
  QStringList out;
  // Goes through m_rows rather than the children of m_legend, since replaced rows stay children
  // until their deferred deletion. Only a selected row with a breakdown has labels of this name.
  for (QWidget* row : m_rows) {
    for (QLabel* l : row->findChildren<QLabel*>(QStringLiteral("donutBreakdownValue"))) out << l->text();
  }
  return out;
}

// Replaces every row, as a row cannot change its look once built.
void DonutCard::buildLegend() {
  auto* column = static_cast<QVBoxLayout*>(m_legend->layout());
  // A row being clicked may be the one replaced: it goes once its event is done.
  for (QWidget* row : m_rows) {
    row->hide();
    row->deleteLater();
  }
  m_rows.clear();
  const bool focused = m_legend->isAncestorOf(focusWidget());
  for (int i = 0; i < m_items.size(); ++i) {
    // The click handler compares with m_selected when it runs: a row that is already selected
    // clears the selection, another one takes it.
    auto* row = new DonutCardRow(
        m_items.at(i), i == m_selected, m_symbol, m_look.dark, [this, i] { choose(m_selected == i ? -1 : i); },
        m_legend);
    column->addWidget(row);
    m_rows << row;
    if (focused && i == m_selected) row->setFocus();
  }
  // New widgets join the end of the window's tab chain, so the rows are linked again behind the
  // ring each time they are rebuilt.
  QWidget* previous = m_ring;
  for (QWidget* row : m_rows) {
    setTabOrder(previous, row);
    previous = row;
  }
}

// The hint keeps its words: when the title, the badge and the hint do not fit
// on one line, the hint goes under the title.
void DonutCard::placeHint(double available) {
  const int spacing = m_headRow->spacing();
  // Measures the full words of the hint with its font, because the label itself can be elided and
  // its present width says nothing about the room it needs.
  int need = m_title->sizeHint().width() + spacing + m_hint->fontMetrics().horizontalAdvance(m_look.hint) + 4;
  if (m_badge) need += m_badge->sizeHint().width() + spacing;
  const bool below = need > available;
  // The moves below assume the hint is in the other row, so they may run only when the side really
  // changes.
  if (below == m_hintBelow) return;
  m_hintBelow = below;
  if (below) {
    m_headRow->removeWidget(m_hint);
    m_headRow->addStretch(1);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hintRow->addWidget(m_hint, 1);
  } else {
    m_hintRow->removeWidget(m_hint);
    // The stretch was added last and a badge goes in at position 1, so the last item is still the
    // stretch. takeAt gives up ownership, hence the delete.
    delete m_headRow->takeAt(m_headRow->count() - 1);  // the stretch
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_headRow->addWidget(m_hint, 1);
  }
}

void DonutCard::relayout() {
  // The room inside the card, not its full width, is compared with wideFrom: at the default of 550
  // the card must be wider than 584 to put the legend beside the ring.
  const double available = std::max(0, width() - 2 * kDonutCardPadding - 2);
  placeHint(available);
  const bool wide = DonutRing::isWide(available, m_look.wideFrom);
  // Set before the early return, since the ring's size can change with the width while the
  // arrangement stays the same.
  m_ring->setSide(int(DonutRing::side(available, m_look.wideFrom, m_look.wideCap)));
  // m_placed forces the first pass through, when m_wide may already match although ring and legend
  // are not in the layout yet. The loop below deletes only layout items; the widgets stay children
  // of m_chartArea and are added again.
  if (wide == m_wide && m_placed) return;
  m_wide = wide;
  m_placed = true;
  while (m_chartLayout->count() > 0) delete m_chartLayout->takeAt(0);
  m_chartLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_chartLayout->setSpacing(wide ? 32 : 24);
  m_chartLayout->addWidget(m_ring, 0, wide ? Qt::AlignTop : (Qt::AlignTop | Qt::AlignHCenter));
  m_chartLayout->addWidget(m_legend, 1, Qt::AlignTop);
}

void DonutCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}
