/*
 * Draws the statement card: the rows of the profit-and-loss statement beside or above a panel with
 * the net result. setData compares the new data with the old and, on a difference, build throws
 * the body away and lays out a new one. The domain code decides which rows appear and with what
 * amounts; here each row kind gets its look. placeHalves then arranges the two halves by the
 * card's width, after each build and on every resize. The texts are also kept as strings during
 * the build, so the accessors need not search the widgets.
 */
#include "features/analytics/presentation/widgets/pl/pl_table_card.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/domain/pl_statement.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// A rounded box in a colour at an opacity, with an optional border.
class PLTint : public QWidget {
 public:
  // Fill and border are opacities of the one colour, from 0 to 1. A border of 0 means no outline
  // at all.
  PLTint(const QColor& color, double fill, double border, int radius, QWidget* parent)
      : QWidget(parent), m_color(color), m_fill(fill), m_border(border), m_radius(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border > 0 ? QPen(Tokens::withAlpha(m_color, m_border), 1) : Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, m_fill));
    // The inset of half a pixel puts the 1 pixel outline on whole pixels: centred at 0.5, it
    // covers 0 to 1 and stays sharp at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
  }

 private:
  QColor m_color;
  double m_fill;
  double m_border;
  int m_radius;
};

// A text drawn at its size, or smaller until it fits the width.
class PLFitText : public QWidget {
 public:
  PLFitText(const QString& text, const TextStyle& style, QWidget* parent)
      : QWidget(parent), m_text(text), m_style(style) {
    // Lets the layout make the widget narrower than its text; the paint code then shrinks the text
    // instead of the panel growing.
    setMinimumWidth(1);
    // The height follows the full size and not the shrunken one, so the panel does not jump as the
    // text adapts. A style of 30 pixels gives 42.
    setFixedHeight(style.pixelSize + 12);
    setAccessibleName(text);
  }

 protected:
  // The size is worked out at every paint, so a new width needs no handling of its own. A 30 pixel
  // figure that is too wide is tried at 29, 28 and so on.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont font = m_style.font();
    int size = m_style.pixelSize;
    // Stops at 10 pixels even if the text is still too wide, which keeps it readable and ends the
    // loop at any width.
    while (size > 10 && QFontMetricsF(font).horizontalAdvance(m_text) > width()) {
      font.setPixelSize(--size);
    }
    p.setFont(font);
    p.setPen(m_style.color);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
  }

 private:
  QString m_text;
  TextStyle m_style;
};

// The minimum width of 1 overrides the width a label would claim for its text, so a long label
// cannot force the card wider. The amounts in the rows are made without it, so that labels give
// way before figures.
QLabel* plTableText(const QString& text, const TextStyle& style, QWidget* parent) {
  QLabel* label = PanelParts::label(text, style, parent);
  label->setMinimumWidth(1);
  return label;
}

}  // namespace

// Makes only the frame. The content comes with the first setData, so until then the card is empty
// and its texts are too.
PLTableCard::PLTableCard(bool dark, std::function<void(const QString&)> onLink, QWidget* parent)
    : QWidget(parent), m_dark(dark), m_onLink(std::move(onLink)) {
  setObjectName(QStringLiteral("plTableCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_card = new Card(dark, Card::Look{.radius = 12, .objectName = QStringLiteral("plStatementCard")}, this);
  outer->addWidget(m_card);
  auto* col = new QVBoxLayout(m_card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(0);
}

void PLTableCard::setData(const PLCardData& data) {
  // The tab calls this on every render, often with nothing changed, and equal data must not cost a
  // rebuild. m_built lets the first call through even if the data equals a default PLCardData.
  if (m_built && data == m_data) return;
  m_data = data;
  build();
}

// Rebuilds everything under m_body from m_data. The pointers to the old rows, halves and panel die
// with the old body, so each is set again before placeHalves uses it at the end.
void PLTableCard::build() {
  m_built = true;
  delete m_body;
  // Emptied here because the rows append to it below; otherwise the lines of earlier reports would
  // stay in lineTexts().
  m_lines.clear();
  const bool dark = m_dark;
  const ColorTokens& t = Tokens::of(dark);
  const PLSummaryModel& s = m_data.summary;
  const QString& symbol = m_data.symbol;
  m_body = new QWidget(m_card);
  m_card->layout()->addWidget(m_body);
  auto* col = new QVBoxLayout(m_body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Header: the icon tile, the title with its range, the subtitle.
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new IconBadge(LineIcon::document, t.brand, Tokens::withAlpha(t.brand, 0.12), 36, 18, false, m_body),
                  0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  TextStyle titleStyle = AppTextStyles::bodyMedium(dark).withSize(13).withWeight(800);
  titleStyle.letterSpacing = 0.6;
  titleRow->addWidget(plTableText(QStringLiteral("PROFIT & LOSS STATEMENT"), titleStyle, m_body));
  // Used unchanged in the header and copied for the net panel, so both badges show the same range.
  const PLDateBadgeOptions range = m_data.rangeBadge(9.5, 10.5, QMargins(7, 2, 7, 2));
  titleRow->addWidget(new PLDateBadge(range, m_body));
  titleRow->addStretch(1);
  titles->addLayout(titleRow);
  titles->addWidget(plTableText(QStringLiteral("Summary of your business financial performance"),
                                AppTextStyles::bodySmall(dark, true), m_body));
  head->addLayout(titles, 1);
  col->addLayout(head);
  col->addSpacing(16);

  // Left empty for now: placeHalves fills it and picks the direction once both halves exist.
  m_halves = new QBoxLayout(QBoxLayout::LeftToRight);
  m_halves->setSpacing(16);
  col->addLayout(m_halves);

  // The statement.
  m_statement = new QWidget(m_body);
  m_statement->setMinimumWidth(1);
  auto* lines = new QVBoxLayout(m_statement);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(2);
  // The gates and the chosen dates go into the row list, so a source the user may not see is
  // settled there and not in this loop.
  for (const PLStatement::Row& row : PLStatement::statementRows(s, m_data.gates, m_data.dateFrom, m_data.dateTo)) {
    const QColor color = analyticspalette::inkColor(row.ink, dark);
    const QString amount = PLFigures::fmt(symbol, row.amount);
    switch (row.kind) {
      case PLStatement::Row::Kind::heading: {
        // The gap separates a section from the one before; the first heading has none above it.
        if (lines->count() > 0) lines->addSpacing(12);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        const LineIcon icon = row.ink == PLStatement::Ink::income ? LineIcon::barChart : LineIcon::chevronDown;
        line->addWidget(new IconBadge(icon, color, Tokens::withAlpha(color, 0.12), 24, 13, true, m_statement));
        TextStyle style = AppTextStyles::bodySmall(dark).withSize(11).withWeight(800).withColor(color);
        style.letterSpacing = 0.8;
        line->addWidget(plTableText(row.label, style, m_statement), 1);
        lines->addLayout(line);
        lines->addSpacing(6);
        // A heading is recorded by its label alone. Lines, bands and pairs are recorded as "label:
        // amount", and dividers leave no entry.
        m_lines << row.label;
        break;
      }
      case PLStatement::Row::Kind::line: {
        PLLinkRowLook look;
        look.label = row.label;
        look.amount = amount;
        look.dot = color;
        look.amountColor = color;
        // Only a row with a target is marked as linked, matching the connection made below.
        look.linked = !row.link.isEmpty();
        look.hint = row.hint;
        look.height = 30;
        look.size = 13;
        look.dark = dark;
        auto* button = new PLLinkRow(std::move(look), m_statement);
        // The label doubles as the object name, by which line() finds the row.
        button->setObjectName(row.label);
        if (!row.link.isEmpty()) {
          // Copied because the row belongs to a temporary list that is gone when the click comes.
          const QString link = row.link;
          connect(button, &QPushButton::clicked, this, [this, link] {
            if (m_onLink) m_onLink(link);
          });
        }
        lines->addWidget(button);
        m_lines << row.label + QStringLiteral(": ") + amount;
        break;
      }
      case PLStatement::Row::Kind::band: {
        lines->addSpacing(4);
        // Border 0: a band is a plain tinted strip, set apart from the lines by its fill alone.
        auto* band = new PLTint(color, 0.08, 0, 8, m_statement);
        band->setObjectName(row.label);
        auto* line = new QHBoxLayout(band);
        line->setContentsMargins(12, 8, 12, 8);
        const TextStyle style = AppTextStyles::bodyMedium(dark).withSize(13).withWeight(800).withColor(color);
        // The stretch of 1 gives the label all spare width and so pushes the amount to the right
        // edge.
        line->addWidget(plTableText(row.label, style, band), 1);
        line->addWidget(PanelParts::label(amount, style, band, Qt::AlignRight));
        lines->addWidget(band);
        m_lines << row.label + QStringLiteral(": ") + amount;
        break;
      }
      case PLStatement::Row::Kind::divider:
        lines->addSpacing(12);
        lines->addWidget(PanelParts::divider(dark, m_statement));
        lines->addSpacing(8);
        break;
      // A pair is drawn in the theme's text styles and, unlike lines and bands, does not use the
      // row's ink colour.
      case PLStatement::Row::Kind::pair: {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(4, 2, 4, 2);
        line->addWidget(plTableText(row.label, AppTextStyles::bodySmall(dark, true).withSize(12), m_statement), 1);
        line->addWidget(PanelParts::label(amount, AppTextStyles::bodySmall(dark).withSize(12).withWeight(600),
                                          m_statement, Qt::AlignRight));
        lines->addLayout(line);
        m_lines << row.label + QStringLiteral(": ") + amount;
        break;
      }
    }
  }
  // Takes up spare height, so the rows keep their spacing when the statement is given more room
  // than it needs.
  lines->addStretch(1);

  // The net result panel.
  const QColor tone = PLStatement::isProfit(s.netProfit) ? analyticspalette::kGood : analyticspalette::kBad;
  auto* net = new PLTint(tone, dark ? 0.08 : 0.06, 0.25, 14, m_body);
  net->setObjectName(QStringLiteral("plNetPanel"));
  m_net = net;
  auto* panel = new QVBoxLayout(net);
  panel->setContentsMargins(16, 16, 16, 16);
  panel->setSpacing(10);
  auto* netHead = new QHBoxLayout;
  netHead->setSpacing(8);
  TextStyle caption = AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(800);
  caption.letterSpacing = 0.8;
  netHead->addWidget(plTableText(QStringLiteral("NET PROFIT / LOSS"), caption, net));
  // A copy takes the accent colour, so the header's badge keeps its own look.
  PLDateBadgeOptions accent = range;
  accent.accentColor = tone;
  netHead->addWidget(new PLDateBadge(accent, net));
  netHead->addStretch(1);
  panel->addLayout(netHead);
  // Kept in a member as well as drawn, so netText() gives the full figure whatever size it is
  // drawn at.
  m_netText = PLFigures::fmt(symbol, s.netProfit);
  auto* figure = new PLFitText(m_netText, AppTextStyles::h1(dark).withSize(30).withWeight(900).withColor(tone), net);
  figure->setObjectName(QStringLiteral("plNetFigure"));
  panel->addWidget(figure);
  auto* rule = new PLTint(tone, 0.2, 0, 0, net);
  rule->setFixedHeight(1);
  panel->addWidget(rule);
  auto* margin = new QHBoxLayout;
  margin->setSpacing(10);
  margin->addWidget(new IconBadge(LineIcon::barChart, tone, Tokens::withAlpha(tone, 0.15), 32, 16, true, net));
  auto* marginTexts = new QVBoxLayout;
  marginTexts->setSpacing(0);
  marginTexts->addWidget(plTableText(QStringLiteral("PROFIT MARGIN"), caption, net));
  auto* marginLine = new QHBoxLayout;
  marginLine->setSpacing(6);
  // The margin is the summary's own value, only formatted here.
  m_marginText = PLFigures::percentText(s.profitMargin);
  QLabel* marginValue =
      PanelParts::label(m_marginText, AppTextStyles::bodyLarge(dark).withSize(18).withWeight(900).withColor(tone), net);
  marginValue->setObjectName(QStringLiteral("plMargin"));
  marginLine->addWidget(marginValue);
  marginLine->addWidget(plTableText(QStringLiteral("of Total Revenue"), AppTextStyles::bodySmall(dark, true), net), 1,
                        Qt::AlignBottom);
  marginTexts->addLayout(marginLine);
  margin->addLayout(marginTexts, 1);
  panel->addLayout(margin);
  auto* verdictBox = new PLTint(tone, 0.12, 0, 10, net);
  auto* verdictRow = new QHBoxLayout(verdictBox);
  verdictRow->setContentsMargins(12, 10, 12, 10);
  verdictRow->setSpacing(8);
  verdictRow->addWidget(
      new IconView(PLStatement::isProfit(s.netProfit) ? LineIcon::chevronUp : LineIcon::chevronDown, tone, 16, net), 0,
      Qt::AlignTop);
  m_verdict = PLStatement::verdict(s.netProfit);
  // The last argument sets this label apart from the others in the panel, and the stretch below
  // gives it the width left by the arrow.
  QLabel* verdict =
      PanelParts::label(m_verdict, AppTextStyles::bodySmall(dark).withSize(12).withWeight(600).withColor(tone),
                        verdictBox, Qt::AlignLeft, true);
  verdict->setObjectName(QStringLiteral("plVerdict"));
  verdictRow->addWidget(verdict, 1);
  panel->addWidget(verdictBox);
  auto* summaryBox = new PLTint(t.text, 0.04, 0.1, 10, net);
  auto* summary = new QVBoxLayout(summaryBox);
  summary->setContentsMargins(12, 6, 12, 6);
  summary->setSpacing(0);
  // Net Profit is the summary's own figure, not income less expenses worked out here. Total
  // Expenses has to be added up by expenseTotal. The bold flag decides only the amount's colour:
  // the dot's colour if set, the normal text colour if not.
  const struct {
    const char* label;
    QColor dot;
    double amount;
    bool bold;
  } summaryLines[] = {{"Total Income", analyticspalette::kBlue, s.totalRevenue, false},
                      {"Total Expenses", ChartColors::kDeepOrange, PLStatement::expenseTotal(s), false},
                      {"Net Profit", tone, s.netProfit, true}};
  bool first = true;
  for (const auto& l : summaryLines) {
    // A divider goes before each line except the first, so three lines get two.
    if (!first) summary->addWidget(PanelParts::divider(dark, summaryBox));
    first = false;
    PLLinkRowLook look;
    look.label = QString::fromLatin1(l.label);
    look.amount = PLFigures::fmt(symbol, l.amount);
    look.dot = l.dot;
    look.amountColor = l.bold ? l.dot : t.text;
    look.height = 30;
    look.dark = dark;
    auto* line = new PLLinkRow(std::move(look), summaryBox);
    // The prefix, as in "summary_Net Profit", keeps these names apart from statement rows, which
    // use the bare label.
    line->setObjectName(QStringLiteral("summary_") + QString::fromLatin1(l.label));
    summary->addWidget(line);
  }
  panel->addWidget(summaryBox);
  panel->addStretch(1);

  // Has to come last, as it adds m_statement and m_net to the layout. The new m_halves is still
  // empty, so the call is not skipped even if the arrangement is the same as before.
  placeHalves();
}

// Puts the halves side by side from kStatementSideBySide upwards and stacks them below that width.
// A resize can come before the first data, when there is no layout yet, hence the early return.
void PLTableCard::placeHalves() {
  if (!m_halves) return;
  const bool side = width() >= PLStatement::kStatementSideBySide;
  // Most resizes stay on one side of the limit and end here. The count check lets a freshly built,
  // empty layout through.
  if (side == m_sideBySide && m_halves->count() > 0) return;
  // The loop below deletes only the layout's items. The two widgets remain children of the body
  // and are added again in the new direction.
  m_sideBySide = side;
  while (m_halves->count() > 0) delete m_halves->takeAt(0);
  m_halves->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // Side by side the width is shared 3 to 2: of 800 pixels the statement gets 480 and the panel
  // 320, as far as minimum widths allow. Stacked, neither stretches. Top alignment keeps the
  // shorter half at its own height.
  m_halves->addWidget(m_statement, side ? 3 : 0, Qt::AlignTop);
  m_halves->addWidget(m_net, side ? 2 : 0, Qt::AlignTop);
}

// Only the arrangement depends on the width, so a resize moves the existing halves and never
// rebuilds them.
void PLTableCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeHalves();
}

// In display order, as recorded by the last build; empty before the first one.
QStringList PLTableCard::lineTexts() const { return m_lines; }

// Searches the statement half only, so the summary lines of the net panel are not found. Null
// before the first build. A returned row lives only until the next build, so callers should not
// hold on to it.
PLLinkRow* PLTableCard::line(const QString& label) const {
  return m_statement ? WidgetLookup::find<PLLinkRow>(m_statement, label) : nullptr;
}

QString PLTableCard::netText() const { return m_netText; }
QString PLTableCard::marginText() const { return m_marginText; }
QString PLTableCard::verdictText() const { return m_verdict; }
// Worked out from the stored data and not read from a widget, by the same test that build uses for
// the panel.
QColor PLTableCard::netColor() const {
  return PLStatement::isProfit(m_data.summary.netProfit) ? analyticspalette::kGood : analyticspalette::kBad;
}
