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

MenuCard::MenuCard(LineIcon icon, const QColor& color, const QString& title, bool dark, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_color(color), m_dark(dark) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuCard::sizeHint() const { return {320, 60}; }

void MenuCard::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void MenuCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor border = PanelParts::neutralBorder(m_dark);
  if (hasFocus()) border = Tokens::light().brand;
  QColor fill = PanelParts::surface(m_dark);
  if (isDown() || underMouse()) fill = PanelParts::fieldFill(m_dark);
  p.setPen(QPen(border, hasFocus() ? 2 : 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, 12, 12);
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
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(textBox.width())));
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                   PanelParts::mutedText(m_dark));
}

ExportActionsBottomSheet::ExportActionsBottomSheet(const QString& subtitle, bool offersPdfToChat, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 24, true) {
  setObjectName(QStringLiteral("exportActionsBottomSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 10, 20, 22);
  col->setSpacing(10);
  auto* handleRow = new QHBoxLayout;
  handleRow->addStretch();
  handleRow->addWidget(new DragHandle(dark, this));
  handleRow->addStretch();
  col->addLayout(handleRow);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(
      new IconBadge(LineIcon::share, Tokens::light().brand, PanelParts::fieldFill(dark), 40, 20, false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Export & Share"), AppTextStyles::h3(dark), this));
  QLabel* sub = PanelParts::label(subtitle, AppTextStyles::bodyMedium(dark, true), this);
  sub->setObjectName(QStringLiteral("exportSheetSubtitle"));
  titles->addWidget(sub);
  head->addLayout(titles, 1);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(dark, this));

  const auto section = [&](const QString& text) {
    col->addSpacing(4);
    col->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(dark, true).withWeight(700), this));
  };
  const auto add = [&](ExportAction action, LineIcon icon, const QColor& color, const QString& title) {
    auto* card = new MenuCard(icon, color, title, dark, this);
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
  QList<QWidget*> chain;
  for (MenuCard* c : m_cards) chain << c;
  PanelParts::setTabChain(chain);
}

MenuCard* ExportActionsBottomSheet::card(const QString& title) const {
  for (MenuCard* c : m_cards) {
    if (c->text() == title) return c;
  }
  return nullptr;
}
