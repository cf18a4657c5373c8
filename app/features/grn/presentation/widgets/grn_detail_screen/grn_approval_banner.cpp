/*
 * Builds the box that tells how far a note's approval has come and offers the actions open to the
 * user. The rules first turn the note into a kind, a heading and lines; the kind then picks colour
 * and icon, and kind and approval right together pick the buttons. Clicks go straight to the
 * callbacks handed in, so the banner changes no note itself. The owner locks the buttons while an
 * action runs, and the background is painted by hand from the stored colour and theme flag.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_banner.h"

#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace R = GrnDetailRules;

// Private, so build is the only way to get a banner, and kind() is therefore never `none`.
GrnApprovalBanner::GrnApprovalBanner(R::BannerKind kind, const QColor& color, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_color(color) {}

GrnApprovalBanner* GrnApprovalBanner::build(const GrnModel& grn, bool isDark, bool mayApprove, const QString& symbol,
                                            Actions actions, QWidget* parent) {
  using namespace GrnDetailParts;
  // The decision what to say lies in the rules; the code below adds only looks and actions.
  const R::Banner words = R::bannerOf(grn, mayApprove, symbol);
  QColor color;
  LineIcon icon = LineIcon::questionCircle;
  switch (words.kind) {
    case R::BannerKind::pending:
      color = orange(isDark);
      icon = LineIcon::hourglass;
      break;
    case R::BannerKind::rejected:
      color = red(isDark);
      icon = LineIcon::clearCircle;
      break;
    case R::BannerKind::draft:
      color = blueGrey(isDark);
      icon = LineIcon::exclamationCircle;
      break;
    case R::BannerKind::posted:
      color = green(isDark);
      icon = LineIcon::checkCircle;
      break;
    case R::BannerKind::none:
      // Leaves before any widget is created. Callers must expect a null pointer and not add it to
      // a layout unchecked.
      return nullptr;
  }
  auto* banner = new GrnApprovalBanner(words.kind, color, parent);
  // Set here because the constructor does not take it; paintEvent reads it for the surface and the
  // strength of the tint.
  banner->m_dark = isDark;
  banner->setObjectName(QStringLiteral("grnApprovalBanner"));
  banner->setAccessibleName(words.heading);
  auto* outer = new QVBoxLayout(banner);
  outer->setContentsMargins(Spacing::lg, 14, Spacing::lg, 14);
  outer->setSpacing(Spacing::md);
  auto* row = new QHBoxLayout;
  row->setSpacing(Spacing::md);
  outer->addLayout(row);
  // Top alignment keeps the icon level with the heading when the text beside it wraps or has
  // several lines.
  row->addWidget(new IconView(icon, color, 26, banner), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(Spacing::xs);
  QLabel* heading = tinted(words.heading, AppTextStyles::bodyLarge(isDark).withWeight(700), color, isDark, banner);
  heading->setObjectName(QStringLiteral("grnBannerHeading"));
  heading->setWordWrap(true);
  text->addWidget(heading);
  for (const QString& line : words.lines) {
    QLabel* l = PanelParts::label(line, AppTextStyles::bodyMedium(isDark), banner, Qt::AlignLeft, true);
    l->setObjectName(QStringLiteral("grnBannerLine"));
    text->addWidget(l);
  }
  row->addLayout(text, 1);

  // The next step under the words, at the trailing end.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Spacing::sm);
  buttons->addStretch(1);
  // Finishes a button and records it. The order of the calls is the order on screen, in m_buttons
  // and in the tab chain.
  const auto add = [&](QPushButton* b, LineIcon glyph, const QColor& iconColor, std::function<void()> run) {
    b->setIcon(LineIcons::icon(glyph, iconColor, 16));
    b->setMinimumHeight(40);
    // The lambda holds its own copy of the callback, since `actions` ends with build. With the
    // banner as context the connection ends when the banner does, and the check lets a caller
    // leave an action unset.
    QObject::connect(b, &QPushButton::clicked, banner, [run] {
      if (run) run();
    });
    banner->m_buttons << b;
    buttons->addWidget(b);
  };
  // The filled buttons take their colours from the light theme in both modes, while the outlined
  // "Reject" follows isDark.
  const QColor success = Tokens::light().success;
  // A waiting note shown to a user who may not approve matches none of these branches and gets
  // words without buttons, as a posted note does.
  if (words.kind == R::BannerKind::pending && mayApprove) {
    add(PanelParts::outlinedButton(QStringLiteral("Reject"), red(isDark), red(isDark), banner), LineIcon::close,
        red(isDark), actions.reject);
    add(PanelParts::filledButton(QStringLiteral("Approve & Commit Stock"), success, banner), LineIcon::check,
        ThemeColors::kOnAccent, actions.approve);
  } else if (words.kind == R::BannerKind::rejected) {
    // Offered whether or not the user may approve, and it runs the same submit callback as a
    // draft.
    add(PanelParts::filledButton(QStringLiteral("Resubmit for Approval"), TextColors::error(false), banner),
        LineIcon::refresh, ThemeColors::kOnAccent, actions.submit);
  } else if (words.kind == R::BannerKind::draft) {
    // Both variants call submit; the approval right changes only the label, colour and icon, so
    // the difference in effect is up to the callback.
    if (mayApprove) {
      add(PanelParts::filledButton(QStringLiteral("Submit & Finalize"), success, banner), LineIcon::check,
          ThemeColors::kOnAccent, actions.submit);
    } else {
      add(PanelParts::filledButton(QStringLiteral("Submit"), Tokens::light().brand, banner), LineIcon::arrowRight,
          ThemeColors::kOnAccent, actions.submit);
    }
  }
  if (!banner->m_buttons.isEmpty()) {
    outer->addLayout(buttons);
    // Copied into a list of QWidget pointers, because a QList of QPushButton pointers does not
    // convert to one by itself.
    QList<QWidget*> chain(banner->m_buttons.begin(), banner->m_buttons.end());
    PanelParts::setTabChain(chain);
  }
  return banner;
}

void GrnApprovalBanner::setBusy(bool busy) {
  // Switches all the buttons together, so "Approve & Commit Stock" cannot be clicked while a
  // rejection runs.
  for (QPushButton* b : m_buttons) b->setEnabled(!busy);
}

void GrnApprovalBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The 1 wide outline is centred on the path, so half a pixel of inset keeps it inside the
  // widget: at a width of 300 the path runs from 0.5 to 299.5 and the stroke covers 0 to 300.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, Radius::card);
  QColor fill = m_color;
  // The tint is a copy, so m_color stays opaque for the edge below. It is twice as strong on the
  // dark surface.
  fill.setAlphaF(m_dark ? 0.16 : 0.08);
  // Over the page's own background: the tint on the raised surface.
  p.fillPath(shape, Tokens::of(m_dark).raisedSurface);
  p.fillPath(shape, fill);
  QColor edge = m_color;
  edge.setAlphaF(0.45);
  p.setPen(QPen(edge, 1));
  p.drawPath(shape);
}
