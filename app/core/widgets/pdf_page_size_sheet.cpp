/*
 * Builds the bottom sheet that asks for the paper size and hands the answer back to the awaiting
 * caller. showPdfPageSizeDialog opens the sheet; a clicked tile goes through select, which stores
 * the size, marks the matching tile and renames the export button. Export closes the sheet with
 * the stored size, while Cancel dismisses it. Each tile paints itself and its miniature page from
 * one progress value between 0 and 1, which an animation moves whenever the mark changes.
 */
#include "core/widgets/pdf_page_size_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The brand colour comes from the light tokens whatever the theme; callers vary only the alpha.
QColor accent(double alpha) {
  QColor c = Tokens::light().brand;
  c.setAlphaF(alpha);
  return c;
}

}  // namespace

// The look follows t and not the marked flag, so the page can be drawn halfway through a fade: 0
// is neutral, 1 fully accented.
void PagePreview::paint(QPainter& p, QPointF topLeft, double t) const {
  const QColor neutral = ThemeColors::controlOutline(isDark);
  const QRectF page(topLeft, QSizeF(width(), height));
  p.setPen(QPen(Tokens::blend(neutral, Tokens::light().brand, t), 1.0 + 0.5 * t));
  p.setBrush(Tokens::of(isDark).raisedSurface);
  p.drawRoundedRect(page, 3, 3);
  const double pad = 5;
  const double inner = page.width() - 2 * pad;
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::blend(neutral, accent(0.5), t));
  p.drawRect(QRectF(page.left() + pad, page.top() + pad, inner, 4));
  // Text lines start 13 pixels below the page top (padding 5, header bar 4, gap 4) and repeat
  // every 6. With five lines the last one covers 37 to 40, well inside a 72-pixel page.
  double y = page.top() + pad + 4 + 4;
  for (int i = 0; i < lines; ++i) {
    // The third line is half as long, like the end of a paragraph; with three lines it is also the
    // last.
    const double w = i == 2 ? inner / 2 : inner;
    p.setBrush(neutral);
    p.drawRect(QRectF(page.left() + pad, y, w, 3));
    y += 6;
  }
}

SizeTile::SizeTile(QString size, QString dimensions, QString caption, bool marked, bool isDark, double pageRatio,
                   int previewHeight, int previewLines, QWidget* parent)
    : QAbstractButton(parent),
      m_size(std::move(size)),
      m_dimensions(std::move(dimensions)),
      m_caption(std::move(caption)),
      m_marked(marked),
      m_dark(isDark),
      m_anim(new QVariantAnimation(this)),
      m_progress(marked ? 1.0 : 0.0) {
  // The preview's width follows from its height: 72 / 1.414 is about 51 pixels, 54 / 1.414 about
  // 38.
  m_preview = PagePreview{pageRatio, marked, isDark, previewHeight, previewLines};
  // paintEvent draws all the text itself; the button text and the accessible strings are there for
  // code and assistive technology that ask the widget.
  setText(m_size);
  setAccessibleName(m_size);
  setAccessibleDescription(m_caption + QStringLiteral(", ") + m_dimensions);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_anim->setDuration(180);
  m_anim->setEasingCurve(QEasingCurve::InOutQuad);
  connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_progress = v.toDouble();
    update();
  });
}

// Leaves at once when nothing changes, since select calls this on each tile and an unchanged one
// must not restart its fade. A real change starts from the progress now shown, so switching back
// halfway, say at 0.4, runs from 0.4 to 0 without a jump.
void SizeTile::setMarked(bool marked) {
  if (marked == m_marked) return;
  m_marked = marked;
  m_preview.marked = marked;
  m_anim->stop();
  m_anim->setStartValue(m_progress);
  m_anim->setEndValue(marked ? 1.0 : 0.0);
  m_anim->start();
}

void SizeTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = m_progress;
  const QColor neutral = PanelParts::neutralBorder(m_dark);
  // The border grows from 1 to 2 pixels with the mark, and the box is inset by half of it so that
  // the stroke stays within the widget.
  const double border = 1.0 + t;
  const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  // A focused tile that is not marked takes the brand colour for its border straight away, which
  // shows keyboard users where they are before they choose.
  p.setPen(
      QPen(hasFocus() && !m_marked ? Tokens::light().brand : Tokens::blend(neutral, Tokens::light().brand, t), border));
  p.setBrush(Tokens::blend(QColor(Qt::transparent), accent(m_dark ? 0.16 : 0.07), t));
  p.drawRoundedRect(box, 14, 14);

  // Pages stand on a common base line: the 72-pixel page starts at 16 and the 54-pixel one at 34,
  // and both end at 88.
  const double previewTop = 16 + (72 - m_preview.height);
  m_preview.paint(p, QPointF((width() - m_preview.width()) / 2.0, previewTop), t);

  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = AppTextStyles::bodySmall(m_dark, true).color;
  // From here y runs down the tile: size at 98, caption at 120, dimensions at 137 and the pill at
  // 157. The pill ends at 175, inside the 196 pixels of sizeHint, so taller rows need a taller
  // hint.
  int y = 16 + 72 + 10;
  QFont sizeFont = AppTextStyles::bodyMedium(m_dark).font();
  sizeFont.setPixelSize(16);
  sizeFont.setBold(true);
  p.setFont(sizeFont);
  p.setPen(Tokens::blend(strong, Tokens::light().brand, t));
  p.drawText(QRect(0, y, width(), 22), Qt::AlignCenter, m_size);
  y += 22;
  QFont small = AppTextStyles::bodySmall(m_dark).font();
  small.setPixelSize(12);
  p.setFont(small);
  p.setPen(Tokens::blend(muted, Tokens::light().brand, t));
  p.drawText(QRect(0, y, width(), 17), Qt::AlignCenter, m_caption);
  y += 17;
  small.setPixelSize(11);
  p.setFont(small);
  p.drawText(QRect(0, y, width(), 16), Qt::AlignCenter, m_dimensions);
  y += 20;
  // The pill fades in with the mark and is skipped altogether near zero, but its room below the
  // dimensions stays free in each tile.
  if (t > 0.01) {
    // The "Selected" pill at the tile's foot.
    QFont pill = small;
    pill.setPixelSize(10);
    pill.setBold(true);
    p.setFont(pill);
    const QString text = QStringLiteral("Selected");
    // Eight pixels of room on either side of the word.
    const int w = QFontMetrics(pill).horizontalAdvance(text) + 16;
    const QRectF r((width() - w) / 2.0, y, w, 18);
    p.setOpacity(t);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::light().brand);
    p.drawRoundedRect(r, 9, 9);
    p.setPen(ThemeColors::kOnAccent);
    p.drawText(r, Qt::AlignCenter, text);
    p.setOpacity(1.0);
  }
}

PdfPageSizeSheet::PdfPageSizeSheet(QString currentSize, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true), m_selected(std::move(currentSize)) {
  setObjectName(QStringLiteral("pdfPageSizeSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 10, 20, 20);
  layout->setSpacing(0);
  layout->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  layout->addSpacing(16);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(new IconBadge(LineIcon::document, Tokens::light().brand, accent(0.12), 44, 22, false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Select Page Size"), AppTextStyles::h2(isDark), this));
  titles->addWidget(PanelParts::label(QStringLiteral("Choose the paper size for this export"),
                                      AppTextStyles::bodySmall(isDark, true), this));
  header->addLayout(titles, 1);
  layout->addLayout(header);
  layout->addSpacing(20);

  struct Offer {
    const char* size;
    const char* caption;
    const char* dimensions;
    int height;
    int lines;
  };
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  // The tile for the current size is built already marked, so its progress starts at 1 and nothing
  // animates as the sheet opens.
  for (const Offer& o :
       {Offer{"A4", "Standard", "210 × 297 mm", 72, 5}, Offer{"A5", "Compact", "148 × 210 mm", 54, 3}}) {
    // The dimensions are read as UTF-8 because of the multiplication sign, while size and caption
    // are plain ASCII.
    const QString size = QString::fromLatin1(o.size);
    auto* tile = new SizeTile(size, QString::fromUtf8(o.dimensions), QString::fromLatin1(o.caption), size == m_selected,
                              isDark, 1.414, o.height, o.lines, this);
    // The size is captured by value, as the local string ends with each turn of the loop.
    connect(tile, &QAbstractButton::clicked, this, [this, size] { select(size); });
    tiles->addWidget(tile);
    m_tiles.append(tile);
  }
  layout->addLayout(tiles);
  layout->addSpacing(20);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), this);
  // Created without a text; the select call at the end of the constructor fills it in.
  m_export = PanelParts::filledButton(QString(), Tokens::light().brand, this);
  m_export->setIcon(LineIcons::icon(LineIcon::document, ThemeColors::kOnAccent, 18));
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_export, 2);
  layout->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // m_selected is read at the click, not when connecting, so the latest choice is returned.
  connect(m_export, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, m_selected); });
  // Must come after the tiles and the export button exist, since select touches both.
  select(m_selected);
}

// Tiles are matched by exact text, so "A4" marks its tile and "a4" would mark none. The
// constructor passes m_selected itself, which makes the assignment a harmless self-assignment.
void PdfPageSizeSheet::select(const QString& size) {
  m_selected = size;
  for (SizeTile* t : m_tiles) t->setMarked(t->size() == size);
  const QString text = QStringLiteral("Export as ") + size;
  m_export->setText(PanelParts::shownText(text));
  // The accessible name gets the plain text, not the result of shownText.
  m_export->setAccessibleName(text);
}

SizeTile* PdfPageSizeSheet::tile(const QString& size) const {
  for (SizeTile* t : m_tiles) {
    if (t->size() == size) return t;
  }
  // Callers must be ready for null when no tile offers the size.
  return nullptr;
}

// The size is taken by value so that the coroutine owns it however long the sheet stays open.
QCoro::Task<std::optional<QString>> showPdfPageSizeDialog(QWidget* context, QString currentSize) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Page Size");
  co_return co_await OverlayHost::showBottomSheet<QString>(
      context, new PdfPageSizeSheet(currentSize, PanelParts::isDark(context)), options);
}
