/*
 * Turns a product's codes into tags, then measures and paints them as small rounded chips with an
 * icon. height() and paint() walk the tags with the same widths, gaps and line break rule, so a
 * row can reserve its height first and draw in it later; a change to one must be made in the
 * other. The view widget keeps a tag list and leaves both jobs to these functions.
 */
#include "shared/widgets/grn_product_chips.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QPainter>

namespace {

constexpr int kTagGap = 6;
constexpr int kLineGap = 4;
constexpr int kIcon = 11;

// Highlighted tags are bold and so wider: measuring and painting must both take the font from
// here, or texts would be cut short.
QFont grnChipsFont(bool bold) {
  QFont f = AppTextStyles::bodySmall(false).font();
  f.setPixelSize(11);
  f.setWeight(bold ? QFont::Bold : QFont::Medium);
  return f;
}

int grnChipsWidth(const GrnProductChips::Tag& tag) {
  // Besides the text: 7 px at each side (14), the icon's 11 and 4 between the two, 29 in all.
  // paint() takes the same 29 off for its text box.
  return QFontMetrics(grnChipsFont(tag.highlighted)).horizontalAdvance(tag.text) + kIcon + 4 + 14;
}

struct GrnChipsLook {
  QColor fill, border, ink;
  LineIcon icon;
};

GrnChipsLook grnChipsLookOf(const GrnProductChips::Tag& tag, bool isDark) {
  namespace P = ThemeColors::Palette;
  switch (tag.kind) {
    case GrnProductChips::Kind::sku:
      return {Tokens::withAlpha(P::kAmber500, tag.highlighted ? 0.22 : (isDark ? 0.14 : 0.10)),
              Tokens::withAlpha(P::kAmber600, tag.highlighted ? 0.8 : 0.3), isDark ? P::kAmber300 : P::kAmber700,
              LineIcon::listBullet};
    case GrnProductChips::Kind::barcode:
      return {Tokens::withAlpha(P::kBlue500, tag.highlighted ? 0.2 : (isDark ? 0.14 : 0.08)),
              Tokens::withAlpha(P::kBlue600, tag.highlighted ? 0.8 : 0.25), isDark ? P::kBlue300 : P::kBlue700,
              LineIcon::qrScanner};
    case GrnProductChips::Kind::plu:
      break;
  }
  return {Tokens::withAlpha(P::kViolet500, isDark ? 0.16 : 0.10), Tokens::withAlpha(P::kViolet500, 0.3),
          isDark ? P::kViolet300 : P::kViolet600, LineIcon::barChart};
}

}  // namespace

QList<GrnProductChips::Tag> GrnProductChips::tagsOf(const QString& sku, const QString& barcode, const QString& pluCode,
                                                    bool isWeighted, const QString& highlight) {
  QList<Tag> out;
  const QString s = sku.trimmed();
  const QString b = barcode.trimmed();
  const QString p = pluCode.trimmed();
  // Only the code is lowered here, so the highlight must already be in lower case. An empty one is
  // ruled out first, because every string contains it.
  if (!s.isEmpty())
    out.append({Kind::sku, QStringLiteral("SKU: ") + sku, !highlight.isEmpty() && s.toLower().contains(highlight)});
  if (!b.isEmpty()) out.append({Kind::barcode, barcode, !highlight.isEmpty() && b.toLower().contains(highlight)});
  if (isWeighted && !p.isEmpty()) out.append({Kind::plu, QStringLiteral("PLU: ") + pluCode, false});
  return out;
}

int GrnProductChips::height(const QList<Tag>& tags, int width) {
  if (tags.isEmpty()) return 0;
  int lines = 1;
  int x = 0;
  for (const Tag& tag : tags) {
    const int w = grnChipsWidth(tag);
    // With width 200 and tags of 90, 80 and 70, x goes 0, 96, 182; 182 + 70 passes 200, so the
    // third tag wraps and the height is 2 * 20 + 4 = 44. The x > 0 test keeps an overwide tag from
    // leaving an empty line before it.
    if (x > 0 && x + w > width) {
      ++lines;
      x = 0;
    }
    x += w + kTagGap;
  }
  return lines * kHeight + (lines - 1) * kLineGap;
}

int GrnProductChips::paint(QPainter& p, const QRect& area, const QList<Tag>& tags, bool isDark) {
  if (tags.isEmpty()) return 0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  int x = area.left();
  int y = area.top();
  for (const Tag& tag : tags) {
    // A tag wider than the area is cut to it and its text elided. height() needs no such limit:
    // the tag has a line to itself either way.
    const int w = std::min(grnChipsWidth(tag), area.width());
    // QRect::right() is left + width - 1, hence the + 1.
    if (x > area.left() && x + w > area.right() + 1) {
      x = area.left();
      y += kHeight + kLineGap;
    }
    const GrnChipsLook look = grnChipsLookOf(tag, isDark);
    const QRectF box(x + 0.5, y + 0.5, w - 1, kHeight - 1);
    p.setPen(QPen(look.border, 1));
    p.setBrush(look.fill);
    p.drawRoundedRect(box, 5, 5);
    LineIcons::paint(p, look.icon, QRectF(x + 7, y + (kHeight - kIcon) / 2.0, kIcon, kIcon), look.ink);
    const QFont font = grnChipsFont(tag.highlighted);
    p.setFont(font);
    p.setPen(look.ink);
    const QRect text(x + 7 + kIcon + 4, y, w - kIcon - 18, kHeight);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(tag.text, Qt::ElideRight, text.width()));
    x += w + kTagGap;
  }
  p.restore();
  return y + kHeight - area.top();
}

GrnProductChipsView::GrnProductChipsView(QList<GrnProductChips::Tag> tags, bool isDark, QWidget* parent)
    : QWidget(parent), m_tags(std::move(tags)), m_dark(isDark) {
  QStringList texts;
  for (const GrnProductChips::Tag& tag : m_tags) texts << tag.text;
  setAccessibleName(texts.join(QStringLiteral(", ")));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int GrnProductChipsView::heightForWidth(int width) const { return GrnProductChips::height(m_tags, width); }

// The width that holds all tags on one line; narrower layouts get their height from
// heightForWidth().
QSize GrnProductChipsView::sizeHint() const {
  int width = 0;
  for (const GrnProductChips::Tag& tag : m_tags) width += grnChipsWidth(tag) + kTagGap;
  return {width, m_tags.isEmpty() ? 0 : GrnProductChips::kHeight};
}

void GrnProductChipsView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  GrnProductChips::paint(p, rect(), m_tags, m_dark);
}
