/*
 * Builds the sheet of export and share choices from self-painted button cards. Clicking a card
 * pops the sheet from OverlayHost with that card's action, which is the value
 * DocumentShareCore::showActionsBottomSheet is waiting for. The card's sizing methods and its
 * painting repeat the same margins, so a change to one of these numbers must be made in all of
 * them or the text is cut off or off centre.
 */
#include "shared/widgets/export_actions_bottom_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

// The title is kept as the button's own text, which painting and the sheet's card lookup read
// back. WA_Hover makes the card repaint as the pointer enters and leaves, which the hover fill
// depends on. Without a subtitle the height is fixed; with one, the layout has to ask
// heightForWidth, so the policy says so.
MenuCard::MenuCard(LineIcon icon, const QColor& color, const QString& title, bool dark, QWidget* parent,
                   const QString& subtitle)
    : QAbstractButton(parent), m_icon(icon), m_color(color), m_dark(dark), m_subtitle(subtitle) {
  setText(title);
  setAccessibleName(title);
  if (!subtitle.isEmpty()) setAccessibleDescription(subtitle);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(60);
  QSizePolicy policy(QSizePolicy::Expanding, subtitle.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Minimum);
  policy.setHeightForWidth(!subtitle.isEmpty());
  setSizePolicy(policy);
}

QSize MenuCard::sizeHint() const { return {320, heightForWidth(320)}; }

// Takes off the left margin 14, the badge 36, the gap 14 and 40 for the chevron: a width of 320
// leaves 216. The floor of 40 takes effect below a width of 144 and keeps the wrapping width
// positive.
int MenuCard::textRoom(int width) { return std::max(40, width - 14 - 36 - 14 - 40); }

// The 1000 is just a tall box to wrap into; the measured height is what counts. The font must be
// the one paintEvent uses for this line.
int MenuCard::subtitleHeight(int width) const {
  const QFontMetrics lines(AppTextStyles::bodySmall(m_dark, true).font());
  return lines.boundingRect(QRect(0, 0, textRoom(width), 1000), Qt::TextWordWrap, m_subtitle).height();
}

int MenuCard::heightForWidth(int width) const {
  if (m_subtitle.isEmpty()) return 60;
  const QFontMetrics title(AppTextStyles::bodyLarge(m_dark).withWeight(600).font());
  return std::max(60, 12 + title.height() + 2 + subtitleHeight(width) + 12);
}

void MenuCard::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is left out so that holding the key down does not click again and again. Nothing
  // touches the card after click(), as the click may close the sheet.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void MenuCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts a 1-pixel border on whole pixels, so it is not smeared over two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor border = PanelParts::neutralBorder(m_dark);
  if (hasFocus()) border = Tokens::light().brand;
  QColor fill = PanelParts::surface(m_dark);
  if (isDown() || underMouse()) fill = PanelParts::fieldFill(m_dark);
  p.setPen(QPen(border, hasFocus() ? 2 : 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, 12, 12);
  // In a card 60 high the circle starts at y = 12. The 9-pixel inset below leaves 18 by 18 for the
  // icon.
  const QRectF badge(14, (height() - 36) / 2.0, 36, 36);
  QColor tint = m_color;
  tint.setAlphaF(0.14);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawEllipse(badge);
  LineIcons::paint(p, m_icon, badge.adjusted(9, 9, -9, -9), m_color);
  const TextStyle style = AppTextStyles::bodyLarge(m_dark).withWeight(600);
  p.setFont(style.font());
  p.setPen(style.color);
  const QRectF textBox(badge.right() + 14, 0, width() - badge.right() - 14 - 40, height());
  const int room = static_cast<int>(textBox.width());
  if (m_subtitle.isEmpty()) {
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(text(), Qt::ElideRight, room));
  } else {
    // The title over the muted, wrapped line, the pair centred.
    const TextStyle line = AppTextStyles::bodySmall(m_dark, true);
    const QFontMetrics titleMetrics(style.font());
    const int lineHeight = subtitleHeight(width());
    const int top = (height() - titleMetrics.height() - 2 - lineHeight) / 2;
    p.drawText(QRectF(textBox.left(), top, textBox.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(text(), Qt::ElideRight, room));
    p.setFont(line.font());
    p.setPen(line.color);
    p.drawText(QRectF(textBox.left(), top + titleMetrics.height() + 2, textBox.width(), lineHeight),
               Qt::AlignLeft | Qt::TextWordWrap, m_subtitle);
  }
  // Ends 14 from the right edge and starts 8 after the text box, inside the 40 kept free by
  // textRoom.
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                   PanelParts::mutedText(m_dark));
}

// Appends to the column, so it has to be called before the sheet's other rows are added. The
// subtitle label is returned so that the caller can name it or change it.
QLabel* addShareSheetHeader(QWidget* sheet, QVBoxLayout* col, const QString& title, const QString& subtitle,
                            bool dark) {
  auto* handleRow = new QHBoxLayout;
  handleRow->addStretch();
  handleRow->addWidget(new DragHandle(dark, sheet));
  handleRow->addStretch();
  col->addLayout(handleRow);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(
      new IconBadge(LineIcon::share, Tokens::light().brand, PanelParts::fieldFill(dark), 40, 20, false, sheet));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), sheet));
  QLabel* sub = PanelParts::label(subtitle, AppTextStyles::bodyMedium(dark, true), sheet);
  titles->addWidget(sub);
  head->addLayout(titles, 1);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(dark, sheet));
  return sub;
}

ExportActionsBottomSheet::ExportActionsBottomSheet(const QString& subtitle, bool offersPdfToChat, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 24, true) {
  setObjectName(QStringLiteral("exportActionsBottomSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 10, 20, 22);
  col->setSpacing(10);
  addShareSheetHeader(this, col, QStringLiteral("Export & Share"), subtitle, dark)
      ->setObjectName(QStringLiteral("exportSheetSubtitle"));

  const auto section = [&](const QString& text) {
    col->addSpacing(4);
    col->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(dark, true).withWeight(700), this));
  };
  const auto add = [&](ExportAction action, LineIcon icon, const QColor& color, const QString& title) {
    auto* card = new MenuCard(icon, color, title, dark, this);
    // `this` and `action` are captured by value because the connection outlives the constructor,
    // while the two helper lambdas capture by reference and are used only inside it.
    connect(card, &QAbstractButton::clicked, this, [this, action] { OverlayHost::pop(this, action); });
    m_cards << card;
    col->addWidget(card);
  };
  section(QStringLiteral("EXPORT & PRINT"));
  add(ExportAction::exportPdf, LineIcon::document, TextColors::error(dark), QStringLiteral("Export as PDF"));
  if (offersPdfToChat) {
    add(ExportAction::pdfToChat, LineIcon::chatBubble, Tokens::light().success,
        QStringLiteral("Share PDF via WhatsApp"));
  }
  add(ExportAction::pdfToOtherApps, LineIcon::share, ThemeColors::Palette::kBlue500,
      QStringLiteral("Share PDF (Other Apps)"));
  section(QStringLiteral("SHARE ONLINE LINKS"));
  add(ExportAction::linkToChat, LineIcon::chatBubble, Tokens::light().success,
      QStringLiteral("Share Link via WhatsApp"));
  add(ExportAction::linkToOtherApps, LineIcon::share, PanelParts::mutedText(dark),
      QStringLiteral("Share Link (Other Apps)"));
  // Copied because a list of MenuCard pointers does not convert to a list of QWidget pointers. Tab
  // order follows the order of the add calls.
  QList<QWidget*> chain;
  for (MenuCard* c : m_cards) chain << c;
  PanelParts::setTabChain(chain);
}

// Needs the exact title. Returns null when no card has it, as for the PDF chat entry when it was
// not offered.
MenuCard* ExportActionsBottomSheet::card(const QString& title) const {
  for (MenuCard* c : m_cards) {
    if (c->text() == title) return c;
  }
  return nullptr;
}
