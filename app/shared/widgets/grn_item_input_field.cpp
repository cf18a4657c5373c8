/*
 * Builds a framed text entry from its options: a row of an optional icon, a prefix label, a line
 * edit that takes the spare width, and an optional suffix. The options are kept for the field's
 * life, as the signal handlers and the painting read them later. The field paints the frame itself
 * and watches the entry's focus events to know which outline colour to use.
 */
#include "shared/widgets/grn_item_input_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

GrnItemInputField::GrnItemInputField(GrnItemInputFieldOptions options, QWidget* parent)
    : QFrame(parent), m_options(std::move(options)) {
  m_dark = ThemeBrightness::resolve(m_options.isDark, parent);
  setObjectName(QStringLiteral("grnItemInputField"));
  setFixedHeight(m_options.height);
  auto* row = new QHBoxLayout(this);
  const int side = m_options.dense ? 6 : 10;
  // Beside a suffix the right margin shrinks to 4 px; without one a dense field has 6 px on both
  // sides, a normal one 10.
  row->setContentsMargins(side, 0, m_options.suffix ? 4 : side, 0);
  row->setSpacing(6);
  const ColorTokens& tokens = Tokens::of(m_dark);
  if (m_options.prefixIcon) row->addWidget(new IconView(*m_options.prefixIcon, tokens.mutedText, 18, this));
  if (!m_options.prefixText.isEmpty()) {
    m_prefix = new QLabel(m_options.prefixText, this);
    AppTextStyles::bodyMedium(m_dark, true).applyTo(m_prefix);
    row->addWidget(m_prefix);
  }
  m_edit = new QLineEdit(this);
  // The field's own frame is drawn here: a frameless entry over a clear base,
  // which the theme's sheet leaves bare (a sheet of its own per entry cost more
  // than the rest of the field when a screen holds dozens of them).
  m_edit->setFrame(false);
  m_edit->setProperty(AppTheme::kBareEntry, true);
  m_edit->setPlaceholderText(m_options.hintText);
  m_edit->setAlignment(m_options.alignment | Qt::AlignVCenter);
  m_edit->setReadOnly(m_options.readOnly);
  m_edit->setAccessibleName(m_options.accessibleName.isEmpty() ? m_options.hintText : m_options.accessibleName);
  if (m_options.validator) {
    // A line edit does not own its validator, so the validator becomes its child and is deleted
    // with it; each field needs one of its own.
    m_options.validator->setParent(m_edit);
    m_edit->setValidator(m_options.validator);
  }
  QFont font = AppTextStyles::bodyMedium(m_dark).font();
  font.setPixelSize(14);
  font.setWeight(QFont::DemiBold);
  m_edit->setFont(font);
  QPalette palette = m_edit->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, tokens.text);
  palette.setColor(QPalette::PlaceholderText, tokens.mutedText);
  m_edit->setPalette(palette);
  m_edit->installEventFilter(this);
  row->addWidget(m_edit, 1);
  if (m_options.suffix) {
    m_options.suffix->setParent(this);
    row->addWidget(m_options.suffix);
  }
  setFocusProxy(m_edit);
  // textEdited, unlike textChanged, leaves out changes made in code, which keeps setText() silent.
  connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_options.onChanged) m_options.onChanged(text);
  });
  connect(m_edit, &QLineEdit::returnPressed, this, [this] {
    if (m_options.onSubmitted) m_options.onSubmitted(m_edit->text());
  });
}

QString GrnItemInputField::text() const { return m_edit->text(); }

void GrnItemInputField::setText(const QString& text) {
  // Setting an equal text again would still move the cursor to the end and drop the selection and
  // the undo history.
  if (m_edit->text() != text) m_edit->setText(text);
}

void GrnItemInputField::setPrefixText(const QString& text) {
  m_options.prefixText = text;
  if (!m_prefix) {
    m_prefix = new QLabel(this);
    AppTextStyles::bodyMedium(m_dark, true).applyTo(m_prefix);
    // The constructor makes no label for an empty prefix, so it may first be needed here: index 1
    // puts it behind the icon, 0 at the front without one.
    static_cast<QHBoxLayout*>(layout())->insertWidget(m_options.prefixIcon ? 1 : 0, m_prefix);
  }
  m_prefix->setText(text);
  m_prefix->setVisible(!text.isEmpty());
}

QColor GrnItemInputField::fillColor(bool isDark) {
  return isDark ? ThemeColors::Palette::kSlate900 : ThemeColors::Palette::kSlate50;
}

QColor GrnItemInputField::outlineColor(bool isDark) {
  return isDark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::kGray200;
}

// Only notes the focus and repaints; the event goes on to the entry, which still needs it for its
// cursor.
bool GrnItemInputField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    m_focused = event->type() == QEvent::FocusIn;
    update();
  }
  return QFrame::eventFilter(watched, event);
}

void GrnItemInputField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so the 1 px pen, centred on the path, covers whole pixels and is not cut
  // at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, m_options.radius, m_options.radius);
  p.fillPath(path, fillColor(m_dark));
  p.setPen(QPen(m_focused ? Tokens::of(m_dark).brand : outlineColor(m_dark), 1));
  p.drawPath(path);
}
