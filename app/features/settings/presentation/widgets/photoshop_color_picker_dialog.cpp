/*
 * Shows a colour dialog whose controls keep no current colour of their own: the square, the hue
 * bar and the swatch paint from the dialog's m_hsv. Mouse and arrow keys on the square and the bar
 * copy that value, change part of it and hand it to setHsv. Typed text arrives through hexEdited
 * and decimalsEdited, which convert it first and then call setHsv too. setHsv stores the value,
 * rewrites the texts its flags allow and asks the three painted widgets to repaint. It uses the
 * child widgets without null checks, so the constructor has to create them before any edit can
 * arrive.
 */
#include "features/settings/presentation/widgets/photoshop_color_picker_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tcs = templatecolours;

// The saturation (left to right) and brightness (top to bottom) of the hue.
class PhotoshopColorPickerDialog::Square : public QWidget {
 public:
  explicit Square(PhotoshopColorPickerDialog* dialog) : QWidget(dialog), m_dialog(dialog) {
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("pickerSquare"));
    setAccessibleName(QStringLiteral("Saturation and brightness"));
    setMinimumSize(160, 160);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  // Asks the layout for a height equal to the width, so that a step of saturation and a step of
  // brightness cover the same distance on screen.
  [[nodiscard]] int heightForWidth(int w) const override { return w; }
  [[nodiscard]] QSize sizeHint() const override { return {300, 300}; }
  // The ring's centre for the dialog's colour now.
  [[nodiscard]] QPointF ringCentre() const {
    // Saturation grows to the right and brightness grows upwards, while y grows downwards, hence 1
    // - value. In a 300 by 300 square, saturation 0.25 and value 0.8 put the ring at (75, 60).
    const tcs::Hsv& hsv = m_dialog->hsv();
    return {hsv.saturation * width(), (1 - hsv.value) * height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // Two gradients laid over each other give the whole field: the first runs across to the pure
    // hue at full saturation, the second darkens it downwards from transparent to black. The order
    // matters, since the dark layer has to lie on top.
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, ThemeColors::kOnAccent);
    across.setColorAt(1, tcs::colourOfHsv({m_dialog->hsv().hue, 1, 1}));
    p.fillRect(rect(), across);
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, Tokens::withAlpha(ThemeColors::kBlack, 0));
    down.setColorAt(1, ThemeColors::kBlack);
    p.fillRect(rect(), down);
    // The ring is drawn unclipped, otherwise the rounded corners would cut it when the colour lies
    // in a corner.
    p.setClipping(false);
    // The ring changes colour at half brightness so that it stands out on both the bright and the
    // dark part of the square.
    const QColor ring = m_dialog->hsv().value > 0.5 ? ThemeColors::kBlack : ThemeColors::kOnAccent;
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ringCentre(), 7, 7);
    if (hasFocus()) {
      p.setPen(QPen(Tokens::of(this).brand, 2));
      // Inset by 1 so that the 2 pixel pen, which is centred on its path, stays inside the widget.
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
  }
  void mousePressEvent(QMouseEvent* event) override { pointAt(event->position()); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) pointAt(event->position());
  }
  // One key press moves saturation or value by 0.01 and stops at 0 and 1, so setHsv gets values in
  // range from here. Hue is left alone.
  void keyPressEvent(QKeyEvent* event) override {
    tcs::Hsv hsv = m_dialog->hsv();
    const double step = 0.01;
    switch (event->key()) {
      case Qt::Key_Left:
        hsv.saturation = std::max(0.0, hsv.saturation - step);
        break;
      case Qt::Key_Right:
        hsv.saturation = std::min(1.0, hsv.saturation + step);
        break;
      case Qt::Key_Up:
        hsv.value = std::min(1.0, hsv.value + step);
        break;
      case Qt::Key_Down:
        hsv.value = std::max(0.0, hsv.value - step);
        break;
      default:
        // The base class ignores keys it does not use, which lets them travel up to the dialog;
        // Enter selects the colour that way.
        QWidget::keyPressEvent(event);
        return;
    }
    m_dialog->setHsv(hsv);
  }

 private:
  // Passes the present hue along, because a point in the square determines just saturation and
  // brightness.
  void pointAt(QPointF at) { m_dialog->setHsv(tcs::squareAt(at.x(), at.y(), width(), height(), m_dialog->hsv().hue)); }
  PhotoshopColorPickerDialog* m_dialog;
};

// The hue from red at the top through the spectrum to red at the bottom.
class PhotoshopColorPickerDialog::HueBar : public QWidget {
 public:
  explicit HueBar(PhotoshopColorPickerDialog* dialog) : QWidget(dialog), m_dialog(dialog) {
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("pickerHueBar"));
    setAccessibleName(QStringLiteral("Hue"));
    setFixedSize(26, 200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient down(0, 0, 0, height());
    // Six equal sections are enough: between two neighbouring stops a single RGB channel changes,
    // and it does so linearly, so the gradient's own blending gives the hues in between.
    const double stops[] = {0, 60, 120, 180, 240, 300, 360};
    for (double hue : stops) down.setColorAt(hue / 360.0, tcs::colourOfHsv({hue, 1, 1}));
    p.setPen(Qt::NoPen);
    p.setBrush(down);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    // The marker is 6 high and centred on the hue: in a bar of 200, hue 180 gives 100 - 3 = 97.
    // The clamp below keeps it from 0.75 to 193.25, so that half of its 1.5 pen still fits at both
    // ends.
    const double top = m_dialog->hsv().hue / 360.0 * height() - 3;
    p.setPen(QPen(ThemeColors::Palette::kGray800, 1.5));
    p.setBrush(ThemeColors::kOnAccent);
    p.drawRect(QRectF(0.75, std::clamp(top, 0.75, height() - 6.75), width() - 1.5, 6));
    if (hasFocus()) {
      p.setPen(QPen(Tokens::of(this).brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
  }
  void mousePressEvent(QMouseEvent* event) override { pointAt(event->position().y()); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) pointAt(event->position().y());
  }
  // Moves the hue by one degree and stops at the ends instead of wrapping. 0 and 360 are both red
  // but remain different values, so the marker stays at the end where the user put it.
  void keyPressEvent(QKeyEvent* event) override {
    tcs::Hsv hsv = m_dialog->hsv();
    if (event->key() == Qt::Key_Up) {
      hsv.hue = std::max(0.0, hsv.hue - 1);
    } else if (event->key() == Qt::Key_Down) {
      hsv.hue = std::min(360.0, hsv.hue + 1);
    } else {
      QWidget::keyPressEvent(event);
      return;
    }
    m_dialog->setHsv(hsv);
  }

 private:
  // Replaces the hue and keeps saturation and value, so the ring in the square does not move while
  // the bar is dragged.
  void pointAt(double y) {
    tcs::Hsv hsv = m_dialog->hsv();
    hsv.hue = tcs::hueAt(y, height());
    m_dialog->setHsv(hsv);
  }
  PhotoshopColorPickerDialog* m_dialog;
};

namespace {

// The new colour over the starting one.
class PickerSwatch : public QWidget {
 public:
  // The current colour is passed as a function and asked for at each paint, so a plain update() is
  // enough to refresh the upper half. The starting colour is a fixed copy.
  PickerSwatch(std::function<QColor()> now, QColor start, QWidget* parent)
      : QWidget(parent), m_now(std::move(now)), m_start(start) {
    setFixedSize(55, 80);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    p.setClipPath(clip);
    const QRectF upper(0, 0, width(), height() / 2.0);
    const QRectF lower(0, height() / 2.0, width(), height() / 2.0);
    p.fillRect(upper, m_now());
    p.fillRect(lower, m_start);
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    // Each word is painted twice, first as a dark copy shifted by one pixel and then in the light
    // text colour, to keep it readable on whatever colour lies behind it.
    for (const auto& [area, text] :
         {std::pair{upper, QStringLiteral("new")}, std::pair{lower, QStringLiteral("curr")}}) {
      p.setPen(Tokens::withAlpha(ThemeColors::kBlack, 0.6));
      p.drawText(area.translated(1, 1).adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
      p.setPen(ThemeColors::kOnAccent);
      p.drawText(area.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
  }

 private:
  std::function<QColor()> m_now;
  QColor m_start;
};

}  // namespace

// m_hsv and m_start are set before the body runs, as the child widgets created there read the
// dialog's colour when they paint.
PhotoshopColorPickerDialog::PhotoshopColorPickerDialog(const QColor& start, bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 16, false, parent),
      m_hsv(tcs::hsvOf(start)),
      m_start(start),
      m_dark(isDark) {
  setObjectName(QStringLiteral("colorPickerDialog"));
  setAccessibleName(QStringLiteral("Color Picker"));
  setMaximumWidth(400);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 18);
  column->setSpacing(12);

  auto* title = new QHBoxLayout;
  title->addWidget(PanelParts::label(QStringLiteral("Color Picker"), AppTextStyles::h3(isDark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 30, 18, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  title->addWidget(close);
  column->addLayout(title);
  column->addWidget(PanelParts::divider(isDark, this));

  auto* pickers = new QHBoxLayout;
  pickers->setSpacing(16);
  m_square = new Square(this);
  m_bar = new HueBar(this);
  pickers->addWidget(m_square, 1);
  pickers->addWidget(m_bar, 0, Qt::AlignTop);
  column->addLayout(pickers);

  auto* fields = new QHBoxLayout;
  fields->setSpacing(8);
  m_swatch = new PickerSwatch([this] { return currentColor(); }, start, this);
  fields->addWidget(m_swatch);
  // Builds one labelled field. The hex field reports its new text to hexEdited, while a decimal
  // field ignores its own text and lets decimalsEdited read all three.
  const auto field = [this, isDark](const QString& label, bool hex) {
    CustomTextFieldOptions o;
    o.label = label;
    o.isDark = isDark;
    o.keyboardType = hex ? KeyboardKind::text : KeyboardKind::number;
    if (hex) {
      auto* hash = new QLabel(QStringLiteral("#"));
      hash->setFont(AppTextStyles::bodyMedium(isDark).withWeight(700).font());
      o.prefixIcon = hash;
      o.onChanged = [this](const QString& text) { hexEdited(text); };
    } else {
      o.onChanged = [this](const QString&) { decimalsEdited(); };
    }
    auto* f = new CustomTextField(std::move(o), this);
    f->input()->setAccessibleName(label);
    return f;
  };
  m_hex = field(QStringLiteral("Hex"), true);
  m_r = field(QStringLiteral("R"), false);
  m_g = field(QStringLiteral("G"), false);
  m_b = field(QStringLiteral("B"), false);
  for (CustomTextField* f : {m_r, m_g, m_b}) f->setMaximumWidth(58);
  fields->addWidget(m_hex, 3);
  fields->addWidget(m_r, 2);
  fields->addWidget(m_g, 2);
  fields->addWidget(m_b, 2);
  column->addLayout(fields);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
  QPushButton* select = PanelParts::filledButton(QStringLiteral("Select"), ThemeColors::Palette::kBrand, this);
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  select->setObjectName(QStringLiteral("pickerSelect"));
  connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // Select pops with a colour, whereas Cancel and the cross dismiss without one; that difference
  // is how pick() tells a choice from a withdrawal.
  connect(select, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, currentColor()); });
  actions->addWidget(cancel);
  actions->addWidget(select);
  column->addLayout(actions);
  // The keyboard order follows the work from the square to Select, and puts the cross last
  // although it sits at the top.
  PanelParts::setTabChain(
      {m_square, m_bar, m_hex->input(), m_r->input(), m_g->input(), m_b->input(), cancel, select, close});

  // The texts of the starting colour.
  m_hex->setText(tcs::hexOf(start).mid(1));
  m_r->setText(QString::number(start.red()));
  m_g->setText(QString::number(start.green()));
  m_b->setText(QString::number(start.blue()));
}

// The answer is empty when the dialog is dismissed, so a caller has to check it before using a
// colour. The options live in the coroutine's frame and so stay valid during the wait.
QCoro::Task<std::optional<QColor>> PhotoshopColorPickerDialog::pick(QWidget* context, QColor start, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Color Picker");
  co_return co_await OverlayHost::showDialog<QColor>(context, new PhotoshopColorPickerDialog(start, isDark), options);
}

// Keeps the value as given, without clamping. Storing hue, saturation and value instead of a
// QColor preserves what RGB would lose: with hue 200 and value 0 the colour is plain black, yet
// raising the brightness again brings hue 200 back. A caller reacting to typing clears the flag of
// the field being typed in, so that its text is not replaced under the cursor.
void PhotoshopColorPickerDialog::setHsv(const tcs::Hsv& hsv, bool updateHex, bool updateRgb) {
  m_hsv = hsv;
  const QColor colour = currentColor();
  if (updateHex) {
    // mid(1) drops the leading hash sign, which the field shows as a fixed prefix.
    const QString hex = tcs::hexOf(colour).mid(1);
    // A lower-case entry of the same colour is left as typed.
    if (m_hex->text().toUpper() != hex) m_hex->setText(hex);
  }
  if (updateRgb) {
    m_r->setText(QString::number(colour.red()));
    m_g->setText(QString::number(colour.green()));
    m_b->setText(QString::number(colour.blue()));
  }
  m_square->update();
  m_bar->update();
  m_swatch->update();
}

// Editing one decimal field reads all three, so the other two channels keep what their texts say.
// The hex text is rewritten to match.
void PhotoshopColorPickerDialog::decimalsEdited() {
  // The decimal texts stay as typed (300 stays while the colour takes 255).
  setHsv(tcs::hsvOf(tcs::colourOfDecimals(m_r->text(), m_g->text(), m_b->text())), true, false);
}

// Text that does not give a colour, such as a half-typed one, changes nothing: the last colour
// stays, and so do the decimal texts.
void PhotoshopColorPickerDialog::hexEdited(const QString& text) {
  if (const std::optional<QColor> colour = tcs::colourOfHexField(text)) setHsv(tcs::hsvOf(*colour), false, true);
}

// Takes the keys its children passed up. The isAncestorOf test matters because window() may hold
// more than this dialog: without it, Enter could press a focused button of the page behind.
void PhotoshopColorPickerDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // On a button (Cancel, the cross) Enter presses that button.
    if (auto* button = qobject_cast<QAbstractButton*>(window()->focusWidget()); button && isAncestorOf(button)) {
      button->click();
    } else {
      OverlayHost::pop(this, currentColor());
    }
    return;
  }
  SurfacePanel::keyPressEvent(event);
}
