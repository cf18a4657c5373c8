/*
 * Builds the buttons, labels, headings and small painted shapes of panels, with colours taken from
 * the theme. The button makers differ in their style sheets; three of them share makeButton for
 * the text, font and cursor. Colours are written into the sheets when a widget is made, so a later
 * theme change does not reach it by itself. The heading joins labels and an icon button, and its
 * close button leaves the closing to OverlayHost. The painted widgets hold their own colours and
 * draw them afresh in each paint event.
 */
#include "core/widgets/panel_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using ThemeColors::argb;
using Tokens::rgba;

// The shown text has its "&" doubled, but the accessible name keeps the plain text: "Save & close"
// is set as "Save && close" and still read out with one "&". The text style supplies only the font
// here, so its light variant serves both themes; the colour comes from the sheet.
QPushButton* makeButton(const QString& text, const QString& sheet, QWidget* parent) {
  auto* button = new QPushButton(PanelParts::shownText(text), parent);
  button->setAccessibleName(text);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(sheet);
  button->setFont(AppTextStyles::bodyMedium(false).withSize(15).withWeight(600).font());
  return button;
}

}  // namespace

QString PanelParts::shownText(const QString& text) {
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A null widget counts as light.
bool PanelParts::isDark(const QWidget* widget) { return widget && ThemeBrightness::isDark(widget); }

QColor PanelParts::surface(bool isDark) { return Tokens::of(isDark).raisedSurface; }

QColor PanelParts::strongText(bool isDark) { return Tokens::of(isDark).text; }

QColor PanelParts::neutralBorder(bool isDark) { return ThemeColors::line(isDark); }

QColor PanelParts::mutedText(bool isDark) { return AppTextStyles::bodyMedium(isDark, true).color; }

QColor PanelParts::fieldFill(bool isDark) { return isDark ? ThemeColors::kDeepSlate : ThemeColors::kSubtleFill; }

// The focused border is 2px instead of 1px while the padding stays, so the frame around the text
// grows by 1px on each side.
QString PanelParts::inputStyle(bool isDark) {
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit, QComboBox { background: %1; color: %2; border: 1px solid %3;"
             " border-radius: 10px; padding: 8px 10px; }"
             " QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %4; }")
      .arg(argb(fieldFill(isDark)), argb(strongText(isDark)), argb(neutralBorder(isDark)), argb(Tokens::light().brand));
}

// A fill is deepened only under the default white label; with another foreground it is used
// exactly as given. The resting border has the fill's colour and the focus ring's width of 2px, so
// focus recolours the border without moving the label.
QPushButton* PanelParts::filledButton(const QString& text, const QColor& fill, QWidget* parent,
                                      const QColor& foreground) {
  // White reads on a deep fill only: a light accent (green, orange, amber)
  // deepens in its hue until it carries the white label.
  const QColor background = foreground == ThemeColors::kOnAccent ? TextColors::fillUnderWhite(fill) : fill;
  return makeButton(text,
                    QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %1; border-radius: 12px;"
                                   " padding: 10px 16px; }"
                                   "QPushButton:hover { background: %3; border-color: %3; }"
                                   "QPushButton:focus { border: 2px solid %4; }"
                                   "QPushButton:disabled { background: %5; border-color: %5; }")
                        .arg(argb(background), argb(foreground), argb(background.darker(112)),
                             argb(ThemeColors::kFocusRing), rgba(ThemeColors::Palette::kSlate400, 0.51)),
                    parent);
}

// The focused border is 1px thicker, and the padding gives that pixel back: 1 + 11 equals 2 + 10
// vertically, and 1 + 16 equals 2 + 15 sideways. Change border and padding together, or the button
// jumps on focus.
QPushButton* PanelParts::outlinedButton(const QString& text, const QColor& border, const QColor& foreground,
                                        QWidget* parent) {
  return makeButton(text,
                    QStringLiteral("QPushButton { background: transparent; color: %2; border: 1px solid %1;"
                                   " border-radius: 12px; padding: 11px 16px; }"
                                   "QPushButton:hover { background: %3; }"
                                   "QPushButton:focus { border: 2px solid %4; padding: 10px 15px; }")
                        .arg(argb(border), argb(foreground), rgba(ThemeColors::Palette::kSlate400, 0.16),
                             argb(Tokens::light().brand)),
                    parent);
}

// The transparent 2px border holds the place of the focus border, so the text stays still when
// focus arrives.
QPushButton* PanelParts::textButton(const QString& text, const QColor& foreground, QWidget* parent) {
  return makeButton(
      text,
      QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                     " border-radius: 10px; padding: 8px 12px; }"
                     "QPushButton:hover { background: %2; }"
                     "QPushButton:focus { border: 2px solid %3; }")
          .arg(argb(foreground), rgba(ThemeColors::Palette::kSlate400, 0.16), argb(Tokens::light().brand)),
      parent);
}

QPushButton* PanelParts::iconButton(LineIcon icon, const QString& name, const QColor& color, int buttonSize,
                                    int iconSize, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setIcon(LineIcons::icon(icon, color, iconSize));
  b->setIconSize(QSize(iconSize, iconSize));
  b->setFixedSize(buttonSize, buttonSize);
  b->setAccessibleName(name);
  b->setToolTip(name);
  b->setCursor(Qt::PointingHandCursor);
  // The radius is filled in first because arg() replaces the lowest mark, %1, which leaves %2 and
  // %3 for the two colours. Half the button's size makes it round: a 36px button gets a radius of
  // 18px.
  b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 2px solid transparent;"
                                  " border-radius: %1px; padding: 0; }"
                                  "QPushButton:hover { background: %3; }"
                                  "QPushButton:focus { border-color: %2; }")
                       .arg(buttonSize / 2)
                       .arg(argb(Tokens::light().brand), rgba(ThemeColors::quietHover())));
  return b;
}

void PanelParts::seeThrough(QScrollArea* scroll) {
  scroll->viewport()->setAutoFillBackground(false);
  // A scroll area without content yet gets only its viewport cleared.
  if (QWidget* content = scroll->widget()) content->setAutoFillBackground(false);
}

QWidget* PanelParts::divider(bool isDark, QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(1);
  // A bare widget paints nothing itself; this attribute has the style sheet's background drawn,
  // which is the whole line.
  line->setAttribute(Qt::WA_StyledBackground);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(argb(neutralBorder(isDark))));
  return line;
}

void PanelParts::showWhen(QWidget* widget, bool shown) {
  if (!shown) {
    widget->setVisible(false);
  } else if (widget->parentWidget() && widget->isHidden()) {
    widget->setVisible(true);
  }
}

void PanelParts::setTabChain(const QList<QWidget*>& widgets) {
  // Each pair links a widget to the one before it, so the pairs must run from first to last. A
  // list of none or one changes nothing.
  for (qsizetype i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

// The labels and the close button become children of `panel`, but the returned layout belongs to
// no one until the caller adds it to another layout or a widget. The titles take the stretch,
// which pushes the close button to the far edge.
QHBoxLayout* PanelParts::heading(QWidget* panel, const QString& title, const QString& subtitle, bool isDark,
                                 QWidget* leading) {
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  if (leading) head->addWidget(leading, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(label(title, AppTextStyles::h3(isDark), panel));
  titles->addWidget(label(subtitle, AppTextStyles::bodySmall(isDark, true), panel));
  head->addLayout(titles, 1);
  QPushButton* close = iconButton(LineIcon::close, QStringLiteral("Close"), strongText(isDark), 36, 18, panel);
  // `panel` is also the connection's context, so the connection ends with it and the captured
  // pointer is not used after its destruction.
  QObject::connect(close, &QPushButton::clicked, panel, [panel] { OverlayHost::dismiss(panel); });
  head->addWidget(close, 0, Qt::AlignTop);
  return head;
}

QLabel* PanelParts::label(const QString& text, const TextStyle& style, QWidget* parent, Qt::Alignment alignment,
                          bool wrap) {
  auto* l = new QLabel(text, parent);
  style.applyTo(l);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(argb(style.color)));
  // An alignment without a vertical part gets vertical centring, so plain AlignLeft means left and
  // centred. A given AlignTop or AlignBottom is kept.
  l->setAlignment((alignment & Qt::AlignVertical_Mask) ? alignment : alignment | Qt::AlignVCenter);
  l->setWordWrap(wrap);
  // Text with "<" or "&" in it, such as a name typed by a user, is shown literally and not read as
  // markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Replaces the whole sheet set by label(), so the text colour has to be given again along with the
// fill.
void PanelParts::tintLabel(QLabel* label, const QColor& text, const QColor& fill, int radius) {
  label->setStyleSheet(
      QStringLiteral("color: %1; background: %2; border-radius: %3px;").arg(argb(text), argb(fill)).arg(radius));
}

SurfacePanel::SurfacePanel(const QColor& fill, int radius, bool topCornersOnly, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius), m_topOnly(topCornersOnly) {}

void SurfacePanel::setFill(const QColor& fill) {
  m_fill = fill;
  update();
}

void SurfacePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = rect();
  if (m_topOnly) {
    // The shape reaches one radius below the widget and is clipped at its edge, which cuts off the
    // lower curves. At a height of 100 and a radius of 16 it is 116 tall, and its bottom corners
    // start to bend only at 100.
    path.addRoundedRect(r.adjusted(0, 0, 0, m_radius), m_radius, m_radius);
    p.setClipRect(r);
  } else {
    path.addRoundedRect(r, m_radius, m_radius);
  }
  p.fillPath(path, m_fill);
}

DragHandle::DragHandle(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("dragHandle"));
  setFixedSize(40, 4);
}

void DragHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ThemeColors::controlOutline(m_dark));
  // A radius of 2 is half the height of 4, which makes the ends fully round.
  p.drawRoundedRect(rect(), 2, 2);
}

IconBadge::IconBadge(LineIcon icon, const QColor& iconColor, const QColor& tint, int size, int iconSize, bool circle,
                     QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(iconColor), m_tint(tint), m_iconSize(iconSize), m_circle(circle) {
  setFixedSize(size, size);
  // Clicks pass through to the widget beneath, so a badge on a clickable row does not block it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(m_tint);
  if (m_circle) {
    p.drawEllipse(rect());
  } else {
    p.drawRoundedRect(rect(), 12, 12);
  }
  // Centres the icon: a 20px icon in a 40px badge starts at 10. The division is by 2.0 so that an
  // odd difference keeps its half pixel.
  const QRectF box((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
  LineIcons::paint(p, m_icon, box, m_color);
}
