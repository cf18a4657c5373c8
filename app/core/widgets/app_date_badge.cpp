/*
 * Paints a small rounded date badge in one of two kinds: a from/to pair that can wrap onto further
 * lines, or a single period label on one line. Each constructor stores its options and the kind,
 * then builds the child widgets once, so the kind must be set before building starts. The texts
 * built there are kept, and painting reads them to decide whether there is anything to draw.
 * Children show icons and text, while the paint event draws only the fill and outline behind them.
 */
#include "core/widgets/app_date_badge.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor& kDateBadgeGreen = ThemeColors::Palette::kGreen600;
// The range kind's muted text and outlines.
const QColor& kRangeTextLight = ThemeColors::Palette::kSlate600;
const QColor& kRangeBorderLight = ThemeColors::Palette::Vivid::kGrey300;
const QColor& kRangeBorderDark = Tokens::dark().border;

// The range kind's colours: text and icon, fill, outline.
struct RangeColors {
  QColor text;
  QColor fill;
  QColor outline;
};
// A caller's colour wins over the theme and gives all three parts: itself for text, a faint fill
// (alpha 0.12 dark, 0.08 light) and an outline at 0.25.
RangeColors rangeColors(const AppDateBadgeRange& o) {
  if (o.color)
    return {*o.color, Tokens::withAlpha(*o.color, o.isDark ? 0.12 : 0.08), Tokens::withAlpha(*o.color, 0.25)};
  if (o.isDark) return {ThemeColors::glow(153), ThemeColors::glow(15), kRangeBorderDark};
  return {kRangeTextLight, ThemeColors::scrim(10), kRangeBorderLight};
}

// A row that wraps its pieces onto further lines when they do not fit.
class WrapRow : public QWidget {
 public:
  explicit WrapRow(QWidget* parent) : QWidget(parent) {}
  // The row owns the piece through Qt parenting; the list only keeps the order. Adding does not
  // lay out anything: positions are set at the next resize event.
  void add(QWidget* w) {
    w->setParent(this);
    m_items << w;
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int w) const override { return place(w, false); }
  [[nodiscard]] QSize sizeHint() const override {
    int w = 0;
    int h = 0;
    for (QWidget* i : m_items) {
      w += i->sizeHint().width() + kSpacing;
      h = std::max(h, i->sizeHint().height());
    }
    // The loop counts a gap after every piece, so the last is taken off; an empty row would give
    // -6, hence the floor of 0.
    return {std::max(0, w - kSpacing), h};
  }
  // Narrowest usable form: as wide as the widest piece, and as high as the lines that width
  // forces.
  [[nodiscard]] QSize minimumSizeHint() const override {
    int w = 0;
    for (QWidget* i : m_items) w = std::max(w, i->sizeHint().width());
    return {w, heightForWidth(w)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width(), true); }

 private:
  static constexpr int kSpacing = 6;
  // Shared by measuring and layout, so the reported height matches the real positions; only
  // `apply` moves widgets. With pieces 90, 12 and 90 wide, all 16 high, in a width of 200, the
  // third would end at 114 + 90 = 204, so it wraps and the height is 16 + 2 + 16 = 34.
  int place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int lineH = 0;
    for (QWidget* i : m_items) {
      const QSize s = i->sizeHint();
      // The x > 0 test keeps a piece wider than the row on its current line instead of leaving an
      // empty line above it.
      if (x > 0 && x + s.width() > width) {
        x = 0;
        y += lineH + 2;
        lineH = 0;
      }
      if (apply) i->setGeometry(x, y, s.width(), s.height());
      x += s.width() + kSpacing;
      lineH = std::max(lineH, s.height());
    }
    return y + lineH;
  }
  QList<QWidget*> m_items;
};

QWidget* piece(std::optional<LineIcon> icon, double iconSize, QColor iconColor, const QString& text, const QFont& font,
               QColor textColor, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  if (icon) l->addWidget(new IconView(*icon, iconColor, static_cast<int>(std::ceil(iconSize)), w), 0, Qt::AlignVCenter);
  auto* label = new QLabel(text, w);
  label->setFont(font);
  // HexArgb keeps the colour's alpha, which the default name format would drop.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(textColor.name(QColor::HexArgb)));
  l->addWidget(label, 0, Qt::AlignVCenter);
  return w;
}

}  // namespace

AppDateBadge::AppDateBadge(AppDateBadgeFromTo options, QWidget* parent)
    : QWidget(parent), m_type(BadgeType::fromTo), m_fromTo(std::move(options)) {
  buildPieces();
}

AppDateBadge::AppDateBadge(AppDateBadgeRange options, QWidget* parent)
    : QWidget(parent), m_type(BadgeType::range), m_range(std::move(options)) {
  buildPieces();
}

void AppDateBadge::buildPieces() {
  setObjectName(QStringLiteral("appDateBadge"));
  auto* layout = new QHBoxLayout(this);
  if (m_type == BadgeType::fromTo) {
    const auto& o = m_fromTo;
    const auto [fromText, toText] = AppDateUtils::formatFromToRange(o.from, o.showTime, o.to);
    m_texts = {QStringLiteral("From: ") + fromText, QStringLiteral("To: ") + toText};
    const QMargins insets = o.insets.value_or(QMargins(8, 4, 8, 4));
    layout->setContentsMargins(insets);
    const QFont font = AppTextStyles::bodySmall(o.isDark).withSize(o.fontSize).withWeight(600).font();
    const QColor text = o.color.value_or(PanelParts::mutedText(o.isDark));
    auto* row = new WrapRow(this);
    row->add(piece(LineIcon::calendar, o.iconSize, kDateBadgeGreen, m_texts[0], font, text, row));
    row->add(piece(std::nullopt, 0, text, QStringLiteral("→"), font, text, row));
    row->add(piece(o.showTime ? LineIcon::clock : LineIcon::calendar, o.iconSize, kDateBadgeGreen, m_texts[1], font,
                   text, row));
    layout->addWidget(row);
    setAccessibleName(m_texts.join(QLatin1Char(' ')));
    return;
  }
  const auto& o = m_range;
  // The period's own ends first, the screen's filter where they do not read as dates.
  const QString label = AppDateUtils::formatDateRange(o.period, o.startDate, o.endDate, o.fallbackStart, o.fallbackEnd);
  if (label.isEmpty()) {
    // One empty text makes the paint event return early, so an empty badge takes no space and
    // draws nothing.
    m_texts = {QString()};
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedSize(0, 0);
    hide();
    return;
  }
  const QString shown = o.prefix ? *o.prefix + QLatin1Char(' ') + label : label;
  m_texts = {shown};
  const QMargins insets = o.insets.value_or(QMargins(8, 3, 8, 3));
  layout->setContentsMargins(insets);
  // Rounds halves up to a whole size: 11.5 becomes 12.
  TextStyle style = AppTextStyles::bodySmall(o.isDark).withSize(int(std::floor(o.fontSize + 0.5))).withWeight(600);
  style.letterSpacing = 0.2;
  const QColor text = rangeColors(o).text;
  layout->addWidget(piece(LineIcon::calendar, o.iconSize, text, shown, style.font(), text, this));
  setAccessibleName(shown);
  // Keeps the badge at its size hint; the from/to kind returns earlier and stays resizable, so its
  // row can wrap.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppDateBadge::paintEvent(QPaintEvent*) {
  if (m_texts.isEmpty() || m_texts.first().isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (m_type == BadgeType::range) {
    const RangeColors c = rangeColors(m_range);
    QPainterPath path;
    // Inset by half the 0.8 pen, so the outline is not clipped at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 6, 6);
    p.fillPath(path, c.fill);
    p.setPen(QPen(c.outline, 0.8));
    p.drawPath(path);
    return;
  }
  const bool dark = m_fromTo.isDark;
  const QColor fill = dark ? ThemeColors::glow(13) : ThemeColors::deepSlate(10);
  const QColor outline = dark ? ThemeColors::glow(31) : ThemeColors::deepSlate(26);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(path, fill);
  p.setPen(QPen(outline, 1));
  p.drawPath(path);
}
