/*
 * Shows the settings hub: a profile card, grids of link and switch cards, an update card and a
 * log-out button. build() makes the widgets once; render() reads the state holders, writes it into
 * those widgets and ends in relayout(), which fits margins and columns to the window. A switch or
 * language row asks a holder for a change, and the holder's notice brings the new state back
 * through render(). The business and permissions load after the first show and again when the
 * signed-in user or their business changes. Sheets run as detached coroutines that hold the screen
 * weakly, since it may be gone when they answer.
 */
#include "features/settings/presentation/screens/settings_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "features/settings/presentation/widgets/pin_sheets.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/services/network_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/feature_disabled_dialog.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pin_pad.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/app_network_image.h"
#include "shared/widgets/update_section.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace settingshub {

// The glyphs paintIcon can draw. A new value needs its own case there: the switch has no default,
// so an unhandled one would draw nothing.
enum class HubIcon {
  house,
  calendar,
  dollar,
  document,
  chat,
  people,
  building,
  trash,
  colorFilter,
  globe,
  padlock,
  shieldLock,
  pin,
  cloud,
  conversation,
  exit
};

namespace {

// Sets the font directly and the colour through a style sheet. HexArgb keeps the alpha of a
// translucent text colour, and the transparent background lets the fill painted by the card show
// through.
void settingsScreenStyleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name(QColor::HexArgb)));
}

// Draws a glyph inside r, with distances given as fractions of r's width, so one drawing serves
// every size. The fractions assume a square r. Some cases hand over to LineIcons or PinPadIcons;
// save and restore keep the pen, brush and render hints from leaking into the caller's painter.
void paintIcon(QPainter& p, HubIcon icon, const QRectF& r, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = r.width();
  // The stroke is 8.5% of the width but at least 1.6, so small icons stay readable: a width of 20
  // gives 1.7, a width of 14 would give 1.19 and is raised to 1.6.
  QPen pen(color, std::max(1.6, s * 0.085), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  switch (icon) {
    case HubIcon::house: {
      p.drawPolyline(QPolygonF({QPointF(r.left() + s * 0.1, c.y()), QPointF(c.x(), r.top() + s * 0.12),
                                QPointF(r.right() - s * 0.1, c.y())}));
      p.drawRect(QRectF(r.left() + s * 0.22, c.y() - s * 0.05, s * 0.56, s * 0.42));
      break;
    }
    case HubIcon::calendar:
      LineIcons::paint(p, LineIcon::calendar, r, color);
      break;
    case HubIcon::dollar:
      LineIcons::paint(p, LineIcon::dollarCircle, r, color);
      break;
    case HubIcon::document:
      LineIcons::paint(p, LineIcon::document, r, color);
      break;
    case HubIcon::building:
      LineIcons::paint(p, LineIcon::building, r, color);
      break;
    case HubIcon::trash:
      LineIcons::paint(p, LineIcon::trash, r, color);
      break;
    case HubIcon::cloud: {
      // Three clockwise arcs (negative sweeps) form the left, top and right bulges; arcTo joins
      // them with lines. The last one runs from 100 by -190 to -90 degrees, the bottom of its
      // circle, so closeSubpath only has to add the base.
      QPainterPath path;
      path.moveTo(r.left() + s * 0.25, r.bottom() - s * 0.22);
      path.arcTo(QRectF(r.left() + s * 0.05, c.y() - s * 0.12, s * 0.36, s * 0.34), 270, -180);
      path.arcTo(QRectF(r.left() + s * 0.25, r.top() + s * 0.2, s * 0.42, s * 0.42), 180, -160);
      path.arcTo(QRectF(r.right() - s * 0.4, c.y() - s * 0.12, s * 0.34, s * 0.34), 100, -190);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case HubIcon::chat:
    case HubIcon::conversation: {
      QPainterPath bubble;
      bubble.addRoundedRect(QRectF(r.left() + s * 0.1, r.top() + s * 0.14, s * 0.8, s * 0.56), s * 0.16, s * 0.16);
      p.drawPath(bubble);
      p.drawLine(QPointF(r.left() + s * 0.3, r.top() + s * 0.7), QPointF(r.left() + s * 0.22, r.bottom() - s * 0.1));
      // Both chat icons share the bubble and its tail; the conversation one adds two lines of
      // writing, the second shorter than the first.
      if (icon == HubIcon::conversation) {
        p.drawLine(QPointF(r.left() + s * 0.3, c.y() - s * 0.08), QPointF(r.right() - s * 0.3, c.y() - s * 0.08));
        p.drawLine(QPointF(r.left() + s * 0.3, c.y() + s * 0.06), QPointF(c.x() + s * 0.05, c.y() + s * 0.06));
      }
      break;
    }
    case HubIcon::people: {
      p.drawEllipse(QPointF(r.left() + s * 0.36, r.top() + s * 0.32), s * 0.14, s * 0.14);
      // drawArc counts in sixteenths of a degree, so 180 * 16 is a half circle: the shoulders
      // below the head.
      p.drawArc(QRectF(r.left() + s * 0.1, r.top() + s * 0.56, s * 0.52, s * 0.5), 0, 180 * 16);
      p.drawEllipse(QPointF(r.right() - s * 0.26, r.top() + s * 0.36), s * 0.11, s * 0.11);
      p.drawArc(QRectF(r.right() - s * 0.44, r.top() + s * 0.6, s * 0.38, s * 0.4), 0, 180 * 16);
      break;
    }
    case HubIcon::colorFilter: {
      // Three equal circles that overlap. In a square of side s the top one ends at 0.54 s and the
      // lower two begin at 0.46 s; sideways those two share the strip from 0.44 s to 0.56 s.
      const double d = s * 0.44;
      p.drawEllipse(QRectF(c.x() - d / 2, r.top() + s * 0.1, d, d));
      p.drawEllipse(QRectF(r.left() + s * 0.12, c.y() - s * 0.04, d, d));
      p.drawEllipse(QRectF(r.right() - s * 0.12 - d, c.y() - s * 0.04, d, d));
      break;
    }
    case HubIcon::globe: {
      const double rad = s * 0.4;
      p.drawEllipse(c, rad, rad);
      // A narrower ellipse of the same height stands for a meridian, and the line below it for the
      // equator.
      p.drawEllipse(c, rad * 0.42, rad);
      p.drawLine(QPointF(c.x() - rad, c.y()), QPointF(c.x() + rad, c.y()));
      break;
    }
    case HubIcon::padlock:
      PinPadIcons::drawLock(p, r, color, false);
      break;
    case HubIcon::shieldLock:
      PinPadIcons::drawLock(p, r, color, true);
      break;
    case HubIcon::pin: {
      p.drawEllipse(QPointF(c.x(), r.top() + s * 0.36), s * 0.24, s * 0.24);
      p.drawLine(QPointF(c.x(), r.top() + s * 0.6), QPointF(c.x(), r.bottom() - s * 0.06));
      break;
    }
    case HubIcon::exit: {
      // A frame left open on its right side, with an arrow leaving through the gap.
      p.drawPolyline(QPolygonF(
          {QPointF(c.x() - s * 0.02, r.top() + s * 0.12), QPointF(r.left() + s * 0.14, r.top() + s * 0.12),
           QPointF(r.left() + s * 0.14, r.bottom() - s * 0.12), QPointF(c.x() - s * 0.02, r.bottom() - s * 0.12)}));
      p.drawLine(QPointF(c.x() - s * 0.08, c.y()), QPointF(r.right() - s * 0.1, c.y()));
      p.drawPolyline(QPolygonF({QPointF(r.right() - s * 0.28, c.y() - s * 0.18), QPointF(r.right() - s * 0.1, c.y()),
                                QPointF(r.right() - s * 0.28, c.y() + s * 0.18)}));
      break;
    }
  }
  p.restore();
}

}  // namespace

// An icon drawn in a colour.
class IconView : public QWidget {
 public:
  IconView(HubIcon icon, int size, QWidget* parent) : QWidget(parent), m_icon(icon) { setFixedSize(size, size); }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // One pixel is kept free on each side so that strokes and their round caps near the edge are
    // not cut off.
    paintIcon(p, m_icon, QRectF(rect()).adjusted(1, 1, -1, -1), m_color);
  }

 private:
  HubIcon m_icon;
  QColor m_color = Tokens::light().brand;
};

// A small on/off switch: blue track and white knob when on.
class Toggle : public QAbstractButton {
 public:
  // Checkable, so QAbstractButton flips the state itself on a click or Space; SwitchCard relies on
  // this and puts the state back until the holder has agreed.
  explicit Toggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(46, 26);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  void setDark(bool dark) {
    m_dark = dark;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 46 x 26 button leaves a 44 x 20 track. The knob is 20 - 4 = 16 wide with 2 to spare: its
    // left edge is at 3 when off and at 45 - 2 - 16 = 27 when on.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const QColor off = ThemeColors::controlOutline(m_dark);
    // The focus ring is the track's outline, so the 1 pixel side inset above also gives this 2
    // pixel pen its room.
    p.setPen(hasFocus() ? QPen(Tokens::withAlpha(Tokens::light().brand, 0.6), 2) : Qt::NoPen);
    p.setBrush(isChecked() ? Tokens::light().brand : off);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::kOnAccent);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
  }

 private:
  bool m_dark = false;
};

// The status chip of the cloud sync card.
class StatusChip : public QWidget {
 public:
  explicit StatusChip(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("syncChipText"));
    row->addWidget(m_icon);
    row->addWidget(m_text);
  }
  // Sets colour, text and icon together, so they cannot disagree. m_color is kept because
  // paintEvent fills the pill with a 12% tint of it.
  void set(bool online, const QString& text) {
    m_color = online ? Tokens::light().success : Tokens::light().danger;
    m_text->setText(text);
    QFont f = m_text->font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    m_text->setFont(f);
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(m_color.name()));
    // Drawn at 28 pixels and then marked as ratio 2, so it shows at 14 with detail for dense
    // screens. The ratio is set after painting; set before, it would double the painter's
    // coordinates and push most of the icon out of the pixmap.
    QPixmap pm(28, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    LineIcons::paint(p, online ? LineIcon::wifi : LineIcon::wifiOff, QRectF(0, 0, 28, 28), m_color);
    p.end();
    pm.setDevicePixelRatio(2);
    m_icon->setPixmap(pm);
    setAccessibleName(text);
    update();
  }
  [[nodiscard]] QString text() const { return m_text->text(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, 0.12));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }

 private:
  QLabel* m_icon;
  QLabel* m_text;
  QColor m_color = Tokens::light().success;
};

// The chevron at a link card's end.
class Chevron : public QWidget {
 public:
  explicit Chevron(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(rect()), m_color);
  }

 private:
  QColor m_color;
};

// A bordered card holding one row: icon, title (and subtitle), and an end view
// (a chevron unless given another). A link card runs its action on a click or
// Enter/Space; a switch card's switch does.
class LinkCard : public QAbstractButton {
 public:
  // Lays out the whole row at once, with the subtitle, the end text and the padlock hidden until
  // their setters need them. The colours come later, from applyTheme.
  LinkCard(HubIcon icon, const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 14, 12);
    row->setSpacing(14);
    m_icon = new IconView(icon, 22, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_endText = new QLabel(this);
    m_endText->setObjectName(QStringLiteral("cardEndText"));
    m_endText->hide();
    row->addWidget(m_endText, 0, Qt::AlignVCenter);
    m_end = new QWidget(this);
    m_endLayout = new QHBoxLayout(m_end);
    m_endLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_end, 0, Qt::AlignVCenter);
    // The padlock and the chevron share the end slot; setLocked shows one in place of the other.
    m_padlock = new IconView(HubIcon::padlock, 16, m_end);
    m_padlock->hide();
    m_chevron = new Chevron(m_end);
    m_endLayout->addWidget(m_padlock);
    m_endLayout->addWidget(m_chevron);
    // The labels and the icon let the mouse through, so a press on them reaches the button. m_end
    // is not in the list because it may hold a switch that needs its own clicks; a plain widget
    // such as the chevron ignores the press, and Qt passes it on to the card.
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle),
                       static_cast<QWidget*>(m_endText)}) {
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setTitle(title);
  }
  // The button's own text is set as well, though paintEvent does not draw it; the visible title is
  // the label.
  void setTitle(const QString& title) {
    m_title->setText(title);
    setText(title);
    setAccessibleName(title);
  }
  // An empty subtitle hides its label, so the title stands alone, centred in the row.
  void setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
  }
  // Writes the same accessible description as setSubtitle, so on a card that uses both, the later
  // call decides what is announced.
  void setEndText(const QString& text) {
    m_endText->setText(text);
    m_endText->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
  }
  [[nodiscard]] QString endText() const { return m_endText->text(); }
  // Replaces the chevron with another end view (a switch, a chip).
  void setEndWidget(QWidget* widget) {
    // From here on the card counts as a holder for its end view: paintEvent drops the hover and
    // pressed shades, Return no longer clicks it, and setLocked leaves the chevron hidden.
    m_chevron->hide();
    widget->setParent(m_end);
    m_endLayout->addWidget(widget);
    m_hasEndWidget = true;
    setCursor(Qt::ArrowCursor);
  }
  // Changes only the marks at the end; the grey title and icon follow at the next applyTheme. A
  // locked card still takes clicks, so that its action can explain why.
  void setLocked(bool locked) {
    m_locked = locked;
    m_padlock->setVisible(locked);
    if (!m_hasEndWidget) m_chevron->setVisible(!locked);
  }
  [[nodiscard]] QString title() const { return m_title->text(); }
  [[nodiscard]] QString subtitle() const { return m_subtitle->text(); }
  [[nodiscard]] bool isLocked() const { return m_locked; }
  // Reads m_locked, so call it after setLocked, as render() does. Not virtual: a SwitchCard has to
  // be themed through its own type for its switch to follow.
  void applyTheme(bool dark) {
    m_dark = dark;
    const QColor grey = dark ? ThemeColors::Palette::kSlate500 : ThemeColors::Palette::kSlate400;
    m_icon->setColor(m_locked ? grey : Tokens::light().brand);
    TextStyle title = AppTextStyles::bodyLarge(dark);
    if (m_locked) title = title.withColor(grey);
    settingsScreenStyleLabel(m_title, title);
    // The weight is changed after styling, because settingsScreenStyleLabel replaces the whole
    // font.
    QFont f = m_title->font();
    f.setWeight(QFont::DemiBold);
    m_title->setFont(f);
    settingsScreenStyleLabel(m_subtitle, AppTextStyles::bodySmall(dark, true));
    settingsScreenStyleLabel(m_endText, AppTextStyles::bodyMedium(dark, true));
    m_padlock->setColor(grey);
    m_chevron->setColor(PanelParts::mutedText(dark));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of a 1 pixel border on the pixel grid, so it is drawn
    // sharp and stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = PanelParts::surface(m_dark);
    // Only a card that acts as a link reacts to the mouse; one with an end view keeps its plain
    // fill. Hovering lightens the fill in the dark theme and darkens it in the light one.
    if (isDown() && !m_hasEndWidget) fill = fill.darker(104);
    else if (underMouse() && !m_hasEndWidget) fill = m_dark ? fill.lighter(110) : fill.darker(102);
    const QColor border = hasFocus() ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
    p.setPen(QPen(border, hasFocus() ? 1.5 : 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 14, 14);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // QAbstractButton answers Space by itself but not Return or the keypad's Enter, so these are
    // added here. Other keys go on to the base class, which keeps Space and moving the focus
    // working.
    if (!m_hasEndWidget && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

 private:
  IconView* m_icon;
  QLabel* m_title;
  QLabel* m_subtitle;
  QLabel* m_endText;
  QWidget* m_end;
  QHBoxLayout* m_endLayout;
  IconView* m_padlock;
  Chevron* m_chevron;
  bool m_dark = false;
  bool m_locked = false;
  bool m_hasEndWidget = false;
};

// A card with a switch at its end; the switch shows the holder's value and
// asks for a change through onToggle (the value changes only through the holder).
class SwitchCard : public LinkCard {
 public:
  // onToggle gets the wanted value, not the present one; an empty function is allowed and makes a
  // click do nothing.
  SwitchCard(HubIcon icon, const QString& title, std::function<void(bool)> onToggle, QWidget* parent)
      : LinkCard(icon, title, parent), m_onToggle(std::move(onToggle)) {
    // The card gives up the focus so that Tab stops once, on the switch, and not first on a frame
    // that does nothing.
    setFocusPolicy(Qt::NoFocus);
    m_toggle = new Toggle(this);
    m_toggle->setAccessibleName(title);
    setEndWidget(m_toggle);
    // By the time clicked arrives, the switch has already flipped. It is put back to m_value, then
    // the wish is passed on. With m_value false, a click gives wanted = true, the switch returns
    // to off, and it turns on only when the holder changes and render() calls setValue(true). A
    // refused or cancelled change thus leaves it right. setChecked does not emit clicked, so this
    // cannot loop.
    QObject::connect(m_toggle, &QAbstractButton::clicked, m_toggle, [this](bool wanted) {
      m_toggle->setChecked(m_value);
      if (m_onToggle) m_onToggle(wanted);
    });
  }
  // The only place where the shown value changes. A switch that is not usable still shows its
  // value but takes no clicks.
  void setValue(bool value, bool usable) {
    m_value = value;
    m_toggle->setChecked(value);
    m_toggle->setEnabled(usable);
  }
  [[nodiscard]] Toggle* toggle() const { return m_toggle; }
  // Hides the base version instead of overriding it, so call it on a SwitchCard pointer; through a
  // LinkCard pointer the switch would keep its old track colour.
  void applyTheme(bool dark) {
    LinkCard::applyTheme(dark);
    m_toggle->setDark(dark);
  }

 private:
  std::function<void(bool)> m_onToggle;
  Toggle* m_toggle;
  bool m_value = false;
};

// The letter avatar, or the business logo in the circle.
class Avatar : public QWidget {
 public:
  // The logo is 60 wide in a 64 circle, which leaves a ring of 2 for the outline that paintEvent
  // draws.
  explicit Avatar(QWidget* parent) : QWidget(parent) {
    setFixedSize(64, 64);
    AppNetworkImage::Options options;
    options.width = 60;
    options.height = 60;
    options.fit = ImageFit::cover;
    // While there is no picture to show, this empty widget stands in its place, so the letter
    // painted underneath stays visible.
    options.fallback = [this](QWidget* p) -> QWidget* {
      auto* w = new QWidget(p);
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      return w;
    };
    m_image = new AppNetworkImage(options, this);
    m_image->setGeometry(2, 2, 60, 60);
    // The mask cuts the square picture to a circle, in the image widget's own coordinates.
    m_image->setMask(QRegion(0, 0, 60, 60, QRegion::Ellipse));
    m_image->hide();
  }
  // A logo address that is absent or only blanks counts as none: the image is hidden and the
  // letter shows.
  void set(const QString& letter, const std::optional<QString>& logo) {
    m_letter = letter;
    const bool hasLogo = logo && !logo->trimmed().isEmpty();
    m_image->setVisible(hasLogo);
    if (hasLogo) m_image->setAddress(logo);
    setAccessibleName(letter);
    update();
  }
  [[nodiscard]] QString letter() const { return m_letter; }
  // True only once the picture itself is there, not while it loads. isVisible also needs the whole
  // page on screen, so this is false before the first show.
  [[nodiscard]] bool showsLogo() const {
    return m_image->isVisible() && m_image->phase() == AppNetworkImage::Phase::image;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tokens::withAlpha(Tokens::light().brand, 0.5), 1.5));
    p.setBrush(Tokens::withAlpha(Tokens::light().brand, 0.12));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    // The letter is left out once the logo covers it; otherwise it could show through transparent
    // parts of the picture.
    if (showsLogo()) return;
    QFont f = font();
    f.setPixelSize(24);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(Tokens::light().brand);
    p.drawText(rect(), Qt::AlignCenter, m_letter);
  }

 private:
  AppNetworkImage* m_image;
  QString m_letter;
};

// Equal-width cells, one or two columns, 16 apart side by side and 12 between
// rows; hidden cards take no cell.
class CardGrid : public QWidget {
 public:
  explicit CardGrid(QWidget* parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(12);
  }
  // Takes the card over as a child and remembers the order, but does not lay it out; that happens
  // at the next place().
  void add(QWidget* card) {
    card->setParent(this);
    m_cards.append(card);
  }
  // Lays the cards out anew, row by row. columns must be at least 1, since it is a divisor.
  // Deleting what takeAt returns frees the layout items only; the cards stay children of the grid
  // and are added again.
  void place(int columns) {
    m_columns = columns;
    while (m_grid->count() > 0) delete m_grid->takeAt(0);
    int i = 0;
    for (QWidget* card : m_cards) {
      // Skipped cards do not advance i, so no gap is left. With two columns, the third card that
      // is not hidden has i = 2 and lands in row 1, column 0. isHidden asks for the card's own
      // flag; isVisible would be false for all of them until the page is shown.
      if (card->isHidden()) continue;
      m_grid->addWidget(card, i / columns, i % columns);
      ++i;
    }
    // Equal stretch makes the columns equally wide. With one column, the second gets 0, which
    // undoes the stretch of an earlier two-column layout.
    for (int c = 0; c < 2; ++c) m_grid->setColumnStretch(c, c < columns ? 1 : 0);
  }
  // Titles in the order of adding. Switch cards are found too, since they derive from LinkCard.
  [[nodiscard]] QStringList visibleTitles() const {
    QStringList titles;
    for (QWidget* card : m_cards) {
      if (card->isHidden()) continue;
      if (auto* link = dynamic_cast<LinkCard*>(card)) titles << link->title();
    }
    return titles;
  }
  [[nodiscard]] int columns() const { return m_columns; }
  [[nodiscard]] const QList<QWidget*>& cards() const { return m_cards; }

 private:
  QGridLayout* m_grid;
  QList<QWidget*> m_cards;
  int m_columns = 1;
};

}  // namespace settingshub

using namespace settingshub;

namespace {

// The role for which render() shows the owner's cards; it is compared exactly, case included.
const QString kOwner = QStringLiteral("business_owner");

// The language sheet: one row per supported language, the current one marked.
class LanguageSheet : public SurfacePanel {
 public:
  LanguageSheet(ProviderContainer& container, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 20, true), m_container(container), m_dark(dark) {
    setObjectName(QStringLiteral("languageSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(8);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* title = PanelParts::label(LocalizationRefExtension::tr(container, QStringLiteral("lang_tile_title")),
                                    AppTextStyles::h3(dark), this, Qt::AlignCenter);
    title->setObjectName(QStringLiteral("languageSheetTitle"));
    column->addWidget(title);
    column->addSpacing(8);
    m_rows = new QVBoxLayout();
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    // Rebuilds the rows when the localization state changes while the sheet is open. The
    // subscription is a member, so it is kept as long as the sheet.
    m_watch = container.listen(localizationProvider, [this] { render(); });
    render();
  }
  [[nodiscard]] QList<QPushButton*> rows() const { return m_buttons; }

 private:
  // Builds the rows from scratch instead of updating them, so the tick, the frame and the object
  // names always match the current language. The old buttons are deleted first; deleting a widget
  // also takes it out of m_rows.
  void render() {
    const LocalizationState& state = m_container.read(localizationProvider).state();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const AppLanguage& language : state.supportedLanguages) {
      const bool current = language.code == state.currentLanguageCode;
      auto* row = new QPushButton(SettingsScreen::languageRowLabel(language.code, language.name) +
                                      (current ? QStringLiteral("   \u2714") : QString()),
                                  this);
      row->setObjectName(current ? QStringLiteral("languageRowCurrent") : QStringLiteral("languageRow"));
      row->setAccessibleName(SettingsScreen::languageRowLabel(language.code, language.name));
      row->setCheckable(true);
      row->setChecked(current);
      row->setCursor(Qt::PointingHandCursor);
      const QColor border = current ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
      // The fill is written as HexArgb further down because both choices depend on their alpha: a
      // light tint for the current row, nothing at all for the others.
      const QColor fill = current ? Tokens::withAlpha(Tokens::light().brand, m_dark ? 0.18 : 0.08) : Qt::transparent;
      const QColor text = current ? Tokens::light().brand : PanelParts::strongText(m_dark);
      // Each arg call fills the lowest markers left: the width takes %1, the three colours %2 to
      // %4, the weight %5 and the focus colour %6. Changing the order of the calls would put
      // values in the wrong places.
      row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 14px 16px; border-radius: 12px;"
                                        " border: %1px solid %2; background: %3; color: %4; font-size: 15px;"
                                        " font-weight: %5; } QPushButton:focus { border: 2px solid %6; }")
                             .arg(current ? 2 : 1)
                             .arg(border.name(), fill.name(QColor::HexArgb), text.name())
                             .arg(current ? 700 : 500)
                             .arg(Tokens::light().brand.name()));
      // language is a reference into the holder's list, so the click handler gets its own copy of
      // the code.
      const QString code = language.code;
      ProviderContainer* container = &m_container;
      // The sheet is dismissed first and the change is then run detached, so closing does not wait
      // for it. The container is captured by itself, so the second step does not go through the
      // sheet's members.
      QObject::connect(row, &QPushButton::clicked, this, [this, code, container] {
        OverlayHost::dismiss(this);
        runDetached(container->read(localizationProvider).changeLanguage(code), "[SettingsScreen] language");
      });
      m_rows->addWidget(row);
      m_buttons << row;
    }
    // The buttons are new, so the Tab order has to be set again after each rebuild.
    PanelParts::setTabChain(QList<QWidget*>(m_buttons.begin(), m_buttons.end()));
  }

  ProviderContainer& m_container;
  bool m_dark;
  QVBoxLayout* m_rows;
  QList<QPushButton*> m_buttons;
  Subscription m_watch;
};

// The log-out question: "Cancel" or "Yes, Log Out" (true).
class LogoutSheet : public SurfacePanel {
 public:
  // Both buttons only close the sheet; the signing out itself happens in runLogout, which waits
  // for the answer.
  LogoutSheet(ProviderContainer& container, bool dark) : SurfacePanel(PanelParts::surface(dark), 20, true) {
    setObjectName(QStringLiteral("logoutSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(12);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    auto* icon = new settingshub::IconView(HubIcon::exit, 48, this);
    icon->setColor(Tokens::light().danger);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(PanelParts::label(QStringLiteral("Log Out"), AppTextStyles::h3(dark), this, Qt::AlignCenter));
    column->addWidget(PanelParts::label(QStringLiteral("Are you sure you want to log out of your workspace? You will "
                                                       "need to enter your credentials to log back in."),
                                        AppTextStyles::bodyMedium(dark, true), this, Qt::AlignCenter, true));
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* cancel = PanelParts::outlinedButton(LocalizationRefExtension::tr(container, QStringLiteral("cancel")),
                                              PanelParts::neutralBorder(dark), PanelParts::strongText(dark), this);
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    auto* yes = PanelParts::filledButton(LocalizationRefExtension::tr(container, QStringLiteral("yes_logout")),
                                         Tokens::light().danger, this);
    yes->setObjectName(QStringLiteral("logoutConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(yes, 1);
    column->addLayout(buttons);
    // Dismissing gives no value, which runLogout reads as a no; only the other button hands back
    // true.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    QObject::connect(yes, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, yes});
  }
};

// The arguments are taken by value, the screen as a QPointer, because the coroutine goes on after
// its caller has returned and the screen may be destroyed while the sheet is open.
QCoro::Task<> runLogout(QPointer<SettingsScreen> self, ProviderContainer* container, bool dark) {
  OverlayOptions options;
  options.title = QStringLiteral("Log Out");
  options.maxWidth = 560;
  const std::optional<bool> confirmed =
      co_await OverlayHost::showBottomSheet<bool>(self.data(), new LogoutSheet(*container, dark), options);
  // self is tested again after the wait. A sheet closed without an answer gives an empty optional,
  // which value_or turns into false.
  if (!self || !confirmed.value_or(false)) co_return;
  // The sign-out the user chose: an open shift and unsent sales are asked
  // about first, over this page.
  const auto sequence = container->readShared(signOutSequenceProvider);
  (void)co_await sequence->run(QPointer<QWidget>(self.data()), *container);
}

// The result is dropped: the rows apply the choice themselves, and the screen learns of it through
// its localization subscription.
QCoro::Task<> showLanguage(QPointer<SettingsScreen> self, ProviderContainer* container, bool dark) {
  OverlayOptions options;
  options.title = LocalizationRefExtension::tr(*container, QStringLiteral("lang_tile_title"));
  options.maxWidth = 560;
  (void)co_await OverlayHost::showBottomSheet<bool>(self.data(), new LanguageSheet(*container, dark), options);
}

// A pushed page's result is not needed here.
QCoro::Task<> awaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

// The left and right page margin for each device type; relayout() applies it.
int marginFor(DeviceType type) {
  switch (type) {
    case DeviceType::mobile:
      return 10;
    case DeviceType::tabletPortrait:
      return 40;
    case DeviceType::tabletLandscape:
      return 60;
    case DeviceType::desktop:
      return 80;
  }
  // Reached only by a value outside the enum; without it the function could end without returning
  // a number.
  return 10;
}

}  // namespace

// build() comes before the subscriptions and the first render(), because render() uses the widgets
// without checking for null. An auth change also calls loadForUser(), so a new user's business is
// fetched.
SettingsScreen::SettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("settingsScreen"));
  m_online = NetworkService::instance().isOnline();
  build();
  m_authWatch = container.listen(authProvider, [this] {
    loadForUser();
    render();
  });
  m_businessWatch = container.listen(businessProvider, [this] { render(); });
  m_securityWatch = container.listen(securityProvider, [this] { render(); });
  m_languageWatch = container.listen(localizationProvider, [this] { render(); });
  // The page draws itself again in a new theme (where its toggle is): the router
  // keeps it, and its scroll position with it.
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  AppRouter::keepWhenRebuilt(this);
  m_branchWatch = container.listen(isMultiBranchEnabledProvider, [this] { render(); });
  // The stream belongs to a service that outlives the screen, so the listener holds a QPointer;
  // the destructor cancels it as well.
  QPointer<SettingsScreen> self(this);
  m_networkListener = NetworkService::instance().connectionStatusStream().listen([self](bool online) {
    if (!self) return;
    self->m_online = online;
    self->render();
  });
  render();
}

SettingsScreen::~SettingsScreen() {
  // A negative id means that no listener was registered, and there is nothing to cancel.
  if (m_networkListener >= 0) NetworkService::instance().connectionStatusStream().cancel(m_networkListener);
}

// Looks the key up through the container's localization. Keys are read as Latin-1, so they have to
// be plain ASCII words.
QString SettingsScreen::text(const char* key) const {
  return LocalizationRefExtension::tr(m_container, QString::fromLatin1(key));
}

bool SettingsScreen::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

// Measures the window, not this widget, so a page that gets only part of the window still follows
// the window's device class.
bool SettingsScreen::isMobile() const {
  const int width = window() ? window()->width() : this->width();
  return ResponsiveUtils::deviceTypeForWidth(width) == DeviceType::mobile;
}

// Makes each widget once and connects the clicks. What depends on state (colours, visibility,
// names, switch values) is left to render(), and the grids stay empty until relayout() places
// their cards.
void SettingsScreen::build() {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  AppBarSettings bar;
  bar.title = text("settings_title");
  // An empty widget fills the bar's leading place.
  bar.leading = makeAppBarElement([]() -> QWidget* { return new QWidget(); });
  page->addWidget(new AppBarConfigurator(m_container, bar, this));

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("settingsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->addWidget(scroll, 1);

  m_body = new QWidget();
  m_body->setObjectName(QStringLiteral("settingsBody"));
  auto* centre = new QHBoxLayout(m_body);
  centre->setContentsMargins(10, 20, 10, 20);
  auto* columnWidget = new QWidget(m_body);
  // The column grows to 800 and the stretches share the rest. In a body 1200 wide with margins of
  // 80, 1040 is left, so 240 remains beside the column, 120 on each side.
  columnWidget->setMaximumWidth(800);
  centre->addStretch(0);
  centre->addWidget(columnWidget, 1);
  centre->addStretch(0);
  m_column = new QVBoxLayout(columnWidget);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  scroll->setWidget(m_body);

  // Profile card.
  m_profileCard = new QFrame(columnWidget);
  m_profileCard->setObjectName(QStringLiteral("profileCard"));
  auto* profileRow = new QHBoxLayout(m_profileCard);
  profileRow->setContentsMargins(20, 18, 20, 18);
  profileRow->setSpacing(16);
  m_avatar = new Avatar(m_profileCard);
  profileRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout();
  names->setSpacing(4);
  m_profileTitle = new QLabel(m_profileCard);
  m_profileTitle->setObjectName(QStringLiteral("profileTitle"));
  m_profileSubtitle = new QLabel(m_profileCard);
  m_profileSubtitle->setObjectName(QStringLiteral("profileSubtitle"));
  // With the Ignored policy a long name does not widen the card; the label takes the width it is
  // given, and render() shortens the text to fit.
  for (QLabel* l : {m_profileTitle, m_profileSubtitle}) {
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
  }
  names->addWidget(m_profileTitle);
  names->addWidget(m_profileSubtitle);
  profileRow->addLayout(names, 1);
  m_column->addWidget(m_profileCard);
  m_column->addSpacing(24);

  // Captures by reference, which is fine only because it is used within build(). The labels are
  // collected so that render() can style them and relayout() can align them.
  auto sectionTitle = [&](const char* key, const QString& name) {
    auto* label = new QLabel(text(key), columnWidget);
    label->setObjectName(name);
    m_sectionTitles << label;
    m_column->addWidget(label);
    m_column->addSpacing(16);
  };

  // Preferences.
  sectionTitle("app_preferences", QStringLiteral("sectionPreferences"));
  m_preferences = new CardGrid(columnWidget);
  // Makes a link card, connects its click, adds it to the grid and files it under its title for
  // card(). Titles should differ between cards: a second insert with the same title replaces the
  // first entry.
  auto link = [this](CardGrid* grid, HubIcon icon, const QString& title, std::function<void()> action) {
    auto* card = new LinkCard(icon, title, grid);
    card->setObjectName(QStringLiteral("settingsCard"));
    QObject::connect(card, &QAbstractButton::clicked, this, [action] { action(); });
    grid->add(card);
    m_cards.insert(title, card);
    return card;
  };
  m_ownerCards << link(m_preferences, HubIcon::house, text("edit_business_profile"),
                       [this] { open(QStringLiteral("/business-setup")); });
  m_ownerCards << link(m_preferences, HubIcon::calendar, QStringLiteral("Booking Configurations"),
                       [this] { open(QStringLiteral("/settings/booking-config")); });
  m_ownerCards << link(m_preferences, HubIcon::dollar, QStringLiteral("Multi-Currency Settings"), [this] {
    openGated(QStringLiteral("module_multi_currency"), QStringLiteral("/settings/currency"),
              QStringLiteral("Multi-Currency"));
  });
  m_ownerCards << link(m_preferences, HubIcon::document, QStringLiteral("PDF Edit Settings"), [this] {
    openGated(QStringLiteral("module_pdf_settings"), QStringLiteral("/pdf-settings"), QStringLiteral("PDF Settings"));
  });
  m_ownerCards << link(m_preferences, HubIcon::chat, QStringLiteral("SMS Notification Engine"),
                       [this] { open(QStringLiteral("/sms")); });
  m_ownerCards << link(m_preferences, HubIcon::people, QStringLiteral("Manage Employees"), [this] {
    openGated(QStringLiteral("module_employees"), QStringLiteral("/employees"), QStringLiteral("Manage Employees"));
  });
  // Kept in a member as well as among the owner's cards, since render() also sets its lock. Its
  // click goes through openLocations(), which tests the multi-branch switch.
  m_locations =
      link(m_preferences, HubIcon::building, QStringLiteral("Locations & Branches"), [this] { openLocations(); });
  m_ownerCards << m_locations;
  m_trash =
      link(m_preferences, HubIcon::trash, QStringLiteral("Trash Bin"), [this] { open(QStringLiteral("/trash")); });
  // Built by hand, because link() makes cards that act on a click; here the switch reports through
  // its callback, so adding to the grid and to m_cards is repeated below.
  m_theme = new SwitchCard(
      HubIcon::colorFilter, text("dark_interface_theme"),
      [this](bool dark) { runDetached(m_container.read(themeProvider).toggleTheme(dark), "[SettingsScreen] theme"); },
      m_preferences);
  m_theme->setObjectName(QStringLiteral("settingsCard"));
  m_preferences->add(m_theme);
  m_cards.insert(m_theme->title(), m_theme);
  m_language = link(m_preferences, HubIcon::globe, text("lang_tile_title"), [this] { showLanguageSheet(); });
  m_column->addWidget(m_preferences);
  m_column->addSpacing(24);

  // Security.
  sectionTitle("security_settings", QStringLiteral("sectionSecurity"));
  m_security = new CardGrid(columnWidget);
  // The wanted value is ignored: onLockSwitch() reads the present state from the holder and
  // chooses the sheet by it.
  m_lock = new SwitchCard(
      HubIcon::padlock, text("app_lock_label"), [this](bool) { onLockSwitch(); }, m_security);
  m_lock->setSubtitle(text("app_lock_desc"));
  m_biometric = new SwitchCard(
      HubIcon::shieldLock, text("biometric_lock_label"),
      [this](bool wanted) {
        runDetached(m_container.read(securityProvider).toggleBiometrics(wanted), "[SettingsScreen] biometrics");
      },
      m_security);
  m_biometric->setSubtitle(text("biometric_lock_desc"));
  // The widget takes ownership of the effect; the member is kept only to change the opacity in
  // render().
  m_biometricOpacity = new QGraphicsOpacityEffect(m_biometric);
  m_biometric->setGraphicsEffect(m_biometricOpacity);
  for (SwitchCard* card : {m_lock, m_biometric}) {
    card->setObjectName(QStringLiteral("settingsCard"));
    m_security->add(card);
    m_cards.insert(card->title(), card);
  }
  // The present PIN has to be entered before a new one can be set: the setup sheet opens only from
  // the verify sheet's callback. That may run after the screen is gone, hence the QPointer.
  m_changePin = link(m_security, HubIcon::pin, text("change_pin_label"), [this] {
    QPointer<SettingsScreen> self(this);
    PinSheets::showVerify(this, m_container, [self] {
      if (self) PinSheets::showSetup(self, self->m_container, true);
    });
  });
  m_column->addWidget(m_security);
  m_column->addSpacing(24);

  // The application-update card.
  m_update = new UpdateSection(m_container, columnWidget);
  m_column->addWidget(m_update);
  m_column->addSpacing(24);

  // Help.
  sectionTitle("help_support", QStringLiteral("sectionHelp"));
  m_help = new CardGrid(columnWidget);
  // This card only shows a state, so its action is empty and the chip takes the chevron's place.
  auto* cloud = link(m_help, HubIcon::cloud, text("cloud_sync_status"), [] {});
  m_syncChip = new StatusChip(cloud);
  cloud->setEndWidget(m_syncChip);
  // It can still be reached with Tab, so its title can be announced, but a mouse click does not
  // give it the focus.
  cloud->setFocusPolicy(Qt::TabFocus);
  link(m_help, HubIcon::conversation, text("support_tickets"), [this] { open(QStringLiteral("/support-tickets")); });
  m_column->addWidget(m_help);
  m_column->addSpacing(40);

  // Log out.
  m_logoutRow = new QWidget(columnWidget);
  auto* logoutLayout = new QHBoxLayout(m_logoutRow);
  logoutLayout->setContentsMargins(0, 0, 0, 0);
  m_logout = new QPushButton(text("logout_btn"), m_logoutRow);
  m_logout->setObjectName(QStringLiteral("logoutButton"));
  m_logout->setCursor(Qt::PointingHandCursor);
  m_logout->setMinimumHeight(50);
  {
    // The icon is drawn at 40 pixels and shown at 20, which keeps it sharp on dense screens. The
    // painter is ended before the pixmap is used.
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintIcon(p, HubIcon::exit, QRectF(4, 4, 32, 32), Tokens::light().danger);
    p.end();
    m_logout->setIcon(QIcon(pm));
    m_logout->setIconSize(QSize(20, 20));
  }
  // %1 stands in several places, and one argument fills them all; %2 is the faint red used under
  // the mouse.
  m_logout->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1.5px solid %1;"
                                         " border-radius: 12px; font-weight: 700; font-size: 15px; padding: 0 18px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:focus { border: 2.5px solid %1; }")
                              .arg(Tokens::light().danger.name(), Tokens::rgba(Tokens::of(this).danger, 0.08)));
  connect(m_logout, &QPushButton::clicked, this, &SettingsScreen::showLogoutSheet);
  logoutLayout->addWidget(m_logout);
  m_column->addWidget(m_logoutRow);
  m_column->addSpacing(20);
  m_column->addStretch(1);
}

// Writes the whole state into the widgets and may be called at any time after build(). It changes
// no holder, so it cannot set off its own subscriptions. The steps have an order: visibility and
// locks first, then the theme, then relayout().
void SettingsScreen::render() {
  const bool dark = isDark();
  const AuthState& auth = m_container.read(authProvider).state();
  const BusinessState& business = m_container.read(businessProvider).state();
  const SecurityState& security = m_container.read(securityProvider).state();
  const LocalizationState& language = m_container.read(localizationProvider).state();
  const std::optional<UserModel>& user = auth.user;
  const QString role = user ? user->role : QString();
  const bool owner = role == kOwner;

  m_body->setStyleSheet(
      QStringLiteral("QWidget#settingsBody { background: %1; }").arg(Tokens::css(ThemeColors::plainPage(dark))));
  m_profileCard->setStyleSheet(QStringLiteral("QFrame#profileCard { background: %1; border: 1px solid %2;"
                                              " border-radius: 18px; }")
                                   .arg(PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));

  // Profile card.
  const QString fullName = user ? user->fullName.trimmed() : QString();
  // The first letter of the trimmed name, in capitals: "  anna" gives "A". Without a user, or with
  // a name of blanks only, it is "U".
  m_avatar->set(fullName.isEmpty() ? QStringLiteral("U") : fullName.left(1).toUpper(),
                business.business ? business.business->logoUrl : std::nullopt);
  const QString title = fullName.isEmpty() ? QStringLiteral("Workspace Partner") : user->fullName;
  QString subtitle;
  // The business name wins for every role. Without a business, an employee sees that the workspace
  // is still connecting or a general staff label; any other role is told that none is registered.
  if (business.business) {
    subtitle = business.business->businessName;
  } else if (role == QStringLiteral("employee")) {
    subtitle = business.status == BusinessStatus::loading ? QStringLiteral("Connecting to workspace...")
                                                          : QStringLiteral("Workspace Staff");
  } else {
    subtitle = QStringLiteral("No Registered Business");
  }
  // The labels are styled before their text is set, because the shortening below measures with the
  // label's font.
  settingsScreenStyleLabel(m_profileTitle, AppTextStyles::h3(dark));
  settingsScreenStyleLabel(
      m_profileSubtitle, AppTextStyles::bodyMedium(dark).withColor(TextColors::onSurface(Tokens::light().brand, dark)));
  // Cuts the text to the label's present width, but never for less than 60, so that a label not
  // yet laid out does not end up as a bare ellipsis. The render() queued by resizeEvent cuts it
  // again once the real width is known.
  m_profileTitle->setText(
      m_profileTitle->fontMetrics().elidedText(title, Qt::ElideRight, std::max(60, m_profileTitle->width())));
  m_profileTitle->setAccessibleName(title);
  // The label itself may hold a shortened text, so the full one is kept in a property, which
  // profileTitle() reads back.
  m_profileTitle->setProperty("fullText", title);
  m_profileSubtitle->setText(
      m_profileSubtitle->fontMetrics().elidedText(subtitle, Qt::ElideRight, std::max(60, m_profileSubtitle->width())));
  m_profileSubtitle->setProperty("fullText", subtitle);
  m_profileSubtitle->setAccessibleName(subtitle);
  m_profileCard->setAccessibleName(title + QStringLiteral(", ") + subtitle);

  for (QLabel* t : m_sectionTitles) {
    TextStyle style = AppTextStyles::bodyLarge(dark);
    settingsScreenStyleLabel(t, style);
    QFont f = t->font();
    f.setWeight(QFont::Bold);
    t->setFont(f);
  }

  // Preferences: the owner's seven, then trash (not an employee, "delete"),
  // theme and language.
  for (QWidget* card : m_ownerCards) card->setVisible(owner);
  // Three conditions: someone is signed in, the role is not employee, and the "delete" feature is
  // on. A user with another role than owner can therefore see the trash too.
  const bool mayDelete =
      user && role != QStringLiteral("employee") && m_container.read(featureProvider(QStringLiteral("delete")));
  m_trash->setVisible(mayDelete);
  const bool multiBranch = m_container.read(isMultiBranchEnabledProvider);
  // Sets the lock mark before the theme is applied below, since applyTheme picks grey or brand
  // colours by it.
  m_locations->setLocked(!multiBranch);
  m_theme->setValue(dark, true);
  QList<QPair<QString, QString>> languages;
  for (const AppLanguage& l : language.supportedLanguages) languages.append({l.code, l.name});
  m_language->setEndText(currentLanguageName(language.currentLanguageCode, languages));

  // Security.
  m_lock->setValue(security.isLockEnabled, true);
  m_biometric->setVisible(security.isBiometricsAvailable);
  // Biometrics count only together with the lock. With the lock off, the switch shows off even if
  // the stored setting is on, takes no clicks, and the card is drawn at half opacity.
  m_biometric->setValue(security.isBiometricsEnabled && security.isLockEnabled, security.isLockEnabled);
  m_biometricOpacity->setOpacity(security.isLockEnabled ? 1.0 : 0.5);
  m_changePin->setVisible(security.isLockEnabled);

  // Help.
  const QString offline = LocalizationRefExtension::tr(m_container, QStringLiteral("offline"));
  // If the lookup gives back the key itself, "offline", the chip shows the capitalised English
  // word instead.
  m_syncChip->set(m_online, m_online ? text("online")
                                     : (offline == QStringLiteral("offline") ? QStringLiteral("Offline") : offline));

  // SwitchCard is tried first: it is a LinkCard too, and since applyTheme is not virtual, the
  // other order would leave the switches in the old theme.
  for (CardGrid* grid : {m_preferences, m_security, m_help}) {
    for (QWidget* card : grid->cards()) {
      if (auto* s = dynamic_cast<SwitchCard*>(card)) s->applyTheme(dark);
      else if (auto* l = dynamic_cast<LinkCard*>(card)) l->applyTheme(dark);
    }
  }
  // Last, because the grids pass over hidden cards: the visibility set above decides which cell
  // each card gets.
  relayout();
}

// Fits the page to the window without reading any holder's state, so showEvent and resizeEvent can
// call it alone. Mobile gets one column and left-aligned titles, wider windows two columns and
// centred ones.
void SettingsScreen::relayout() {
  const bool mobile = isMobile();
  const int width = window() ? window()->width() : this->width();
  const int margin = marginFor(ResponsiveUtils::deviceTypeForWidth(width));
  static_cast<QHBoxLayout*>(m_body->layout())->setContentsMargins(margin, 20, margin, 20);
  for (QLabel* t : m_sectionTitles) t->setAlignment(mobile ? Qt::AlignLeft : Qt::AlignHCenter);
  for (CardGrid* grid : {m_preferences, m_security, m_help}) grid->place(mobile ? 1 : 2);
  auto* row = static_cast<QHBoxLayout*>(m_logoutRow->layout());
  // An empty alignment lets the button fill the row; AlignHCenter keeps it at its own width in the
  // middle.
  row->setAlignment(m_logout, mobile ? Qt::Alignment() : Qt::AlignHCenter);
  // setFixedWidth sets both the minimum and the maximum, so both have to be released when the
  // window becomes narrow again; otherwise the button would stay 300 wide.
  if (mobile) {
    m_logout->setMinimumWidth(0);
    m_logout->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    m_logout->setFixedWidth(300);
  }
}

// Loads the cached business and, with a user, syncs the permissions. Called from the first show
// and from each auth change, so it has to sort out the calls that bring nothing new.
void SettingsScreen::loadForUser() {
  // Auth changes before the first show are passed over; the call from showEvent catches up with
  // whoever is signed in by then.
  if (!m_opened) return;
  const AuthState& auth = m_container.read(authProvider).state();
  // The key joins the user and the business: id "7" with business "b1" gives "7|b1", without a
  // business "7|". Signed out gives an empty text, which no user's key can equal because of the
  // bar. So a change of business alone also loads again.
  const QString userKey =
      auth.user ? auth.user->id + QLatin1Char('|') + auth.user->businessId.value_or(QString()) : QString();
  if (m_loadedFor && *m_loadedFor == userKey) return;
  // Remembered before the calls below, so an auth change that they cause for the same user and
  // business ends at the test above instead of loading in a circle.
  m_loadedFor = userKey;
  ++m_loadsAsked;
  std::optional<QString> businessId = auth.user ? auth.user->businessId : std::nullopt;
  // Also called when signed out, then with no business id.
  runDetached(m_container.read(businessProvider).loadCachedBusiness(businessId), "[SettingsScreen] business");
  if (auth.user) runDetached(m_container.read(authProvider).syncPermissions(), "[SettingsScreen] permissions");
}

// The window's width counts from now on, so the layout is redone at each show; the loading is
// started by the first show only.
void SettingsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  relayout();
  if (!m_opened) {
    m_opened = true;
    QPointer<SettingsScreen> self(this);
    // Put off to the next turn of the event loop, so the page is shown before the loading begins.
    QTimer::singleShot(0, this, [self] {
      if (self) self->loadForUser();
    });
  }
}

// Columns and margins follow at once; the texts have to wait for the labels' new widths.
void SettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
  // By the next turn the layouts have passed the new size down, so render() shortens the name to
  // the right width. With this as context, Qt drops the call if the screen is destroyed first.
  QTimer::singleShot(0, this, [this] { render(); });
}

// Does not wait for the page to close; its result is awaited detached and dropped.
void SettingsScreen::open(const QString& path) { runDetached(awaitPage(m_router.push(path)), "[SettingsScreen] open"); }

// The module is looked up at the moment of the click, so a change since the last render() counts.
// When it is off, a dialog naming the feature opens instead of the page.
void SettingsScreen::openGated(const QString& module, const QString& path, const QString& featureName) {
  if (m_container.read(businessModuleProvider(module))) {
    open(path);
    return;
  }
  runDetached(FeatureDisabledDialog::show(this, featureName), "[SettingsScreen] feature disabled");
}

// Like openGated, but with the multi-branch switch as its test and its own message. This is what a
// click on the locked card leads to.
void SettingsScreen::openLocations() {
  if (m_container.read(isMultiBranchEnabledProvider)) {
    open(QStringLiteral("/locations"));
    return;
  }
  runDetached(FeatureDisabledDialog::show(
                  this, QStringLiteral("Multi-Branch & Warehouses"),
                  QStringLiteral("Multi-Branch management is currently disabled for your workspace. Please contact "
                                 "your platform administrator to activate this feature.")),
              "[SettingsScreen] feature disabled");
}

// Turning the lock on needs a new PIN, turning it off the present one. Nothing changes here
// directly: if the sheet is closed early, the holder keeps its state and the switch, already put
// back by SwitchCard, stays as it was.
void SettingsScreen::onLockSwitch() {
  const bool on = m_container.read(securityProvider).state().isLockEnabled;
  if (!on) {
    PinSheets::showSetup(this, m_container, false);
    return;
  }
  // The callback captures the container and not the screen, so turning the lock off does not
  // depend on the screen still being there.
  ProviderContainer* container = &m_container;
  PinSheets::showVerify(this, m_container, [container] {
    runDetached(container->read(securityProvider).toggleLock(), "[SettingsScreen] lock off");
  });
}

// The theme is read once, when the sheet opens, and handed over as a value.
void SettingsScreen::showLanguageSheet() {
  runDetached(showLanguage(QPointer<SettingsScreen>(this), &m_container, isDark()), "[SettingsScreen] language");
}

void SettingsScreen::showLogoutSheet() {
  runDetached(runLogout(QPointer<SettingsScreen>(this), &m_container, isDark()), "[SettingsScreen] log out");
}

// Three languages have fixed labels, two of them in their own script; any other is built from its
// name and code: "fr" with "French" gives "French (FR)".
QString SettingsScreen::languageRowLabel(const QString& code, const QString& name) {
  if (code == QStringLiteral("en")) return QStringLiteral("English (US)");
  if (code == QStringLiteral("si")) return QStringLiteral("සිංහල (Sinhala)");
  if (code == QStringLiteral("ta")) return QStringLiteral("தமிழ் (Tamil)");
  return name + QStringLiteral(" (") + code.toUpper() + QStringLiteral(")");
}

// The name from the list wins. Only when the code is not in it, for example while the list is
// still empty, do the fixed names serve, and any other unknown code ends as "English".
QString SettingsScreen::currentLanguageName(const QString& code, const QList<QPair<QString, QString>>& languages) {
  for (const auto& [c, name] : languages) {
    if (c == code) return name;
  }
  if (code == QStringLiteral("si")) return QStringLiteral("Sinhala");
  if (code == QStringLiteral("ta")) return QStringLiteral("Tamil");
  return QStringLiteral("English");
}

// These three list only cards that are not hidden, so they follow the role, the features and the
// lock as of the last render().
QStringList SettingsScreen::preferenceCardTitles() const { return m_preferences->visibleTitles(); }
QStringList SettingsScreen::securityCardTitles() const { return m_security->visibleTitles(); }
QStringList SettingsScreen::helpCardTitles() const { return m_help->visibleTitles(); }
// The full title from the property, not the label's text, which may be cut.
QString SettingsScreen::profileTitle() const { return m_profileTitle->property("fullText").toString(); }
QString SettingsScreen::profileSubtitle() const { return m_profileSubtitle->property("fullText").toString(); }
QString SettingsScreen::avatarLetter() const { return m_avatar->letter(); }
QString SettingsScreen::languageName() const { return m_language->endText(); }
QString SettingsScreen::syncChipText() const { return m_syncChip->text(); }
int SettingsScreen::gridColumns() const { return m_preferences->columns(); }
// Reads back the margin that relayout() set, so it changes with the window's device type.
int SettingsScreen::sideMargin() const { return m_body->layout()->contentsMargins().left(); }
// Finds a card by the title it had when it was built, whether it is hidden or not; an unknown
// title gives null.
QWidget* SettingsScreen::card(const QString& title) const { return m_cards.value(title); }
QAbstractButton* SettingsScreen::lockSwitch() const { return m_lock->toggle(); }
QAbstractButton* SettingsScreen::biometricSwitch() const { return m_biometric->toggle(); }
QAbstractButton* SettingsScreen::themeSwitch() const { return m_theme->toggle(); }
double SettingsScreen::biometricOpacity() const { return m_biometricOpacity->opacity(); }
