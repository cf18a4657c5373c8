/*
 * Wraps either a QLineEdit or a QPlainTextEdit in a FieldBox, with a caption above it and an error
 * line below. The constructor picks the kind of input once, and the other methods reach it through
 * input() and text(). What the user types goes through onEdited(), which tells the page first and
 * validates last. Each validation ends in showError(), which keeps the box's outline, the error
 * line and the accessible description in step. Colours are set at construction and corrected in
 * showEvent() if the page turns out to have another brightness.
 */
#include "core/widgets/custom_text_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/field_box.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/multi_line_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The hints only advise an on-screen keyboard; refusing characters is left to the inputFormatter.
// The return after the switch covers a value outside the enum.
Qt::InputMethodHints hintsFor(KeyboardKind kind) {
  switch (kind) {
    case KeyboardKind::number:
      return Qt::ImhDigitsOnly;
    case KeyboardKind::decimal:
      return Qt::ImhFormattedNumbersOnly;
    case KeyboardKind::phone:
      return Qt::ImhDialableCharactersOnly;
    case KeyboardKind::email:
      return Qt::ImhEmailCharactersOnly;
    case KeyboardKind::text:
    case KeyboardKind::multiline:
      return Qt::ImhNone;
  }
  return Qt::ImhNone;
}

// The background stays transparent so that the fill and outline painted by FieldBox show through.
// The selection colours come from the light tokens in both themes.
QString inputSheet(bool dark) {
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit { background: transparent; border: none; padding: 0; color: %1;"
             " selection-background-color: %2; selection-color: %3; }")
      .arg(FieldBox::textColor(dark).name(), Tokens::light().brand.name(), ThemeColors::kOnAccent.name());
}

}  // namespace

// m_dark has to be settled before the caption, box and error line are made, as each takes it. The
// initial text is set before the change signals are connected, so it is not reported as an edit.
CustomTextField::CustomTextField(CustomTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
  // Resolved once the field is built into its page, as the page is themed.
  m_dark = ThemeBrightness::resolve(m_options.isDark, parent);
  setObjectName(QStringLiteral("customTextField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  if (m_options.label) {
    m_caption = FieldBox::makeCaption(*m_options.label, m_dark, this);
    column->addWidget(m_caption);
  }

  m_box = new FieldBox(m_dark, this);
  auto* row = new QHBoxLayout(m_box);
  row->setContentsMargins(14, 0, 8, 0);
  row->setSpacing(8);
  if (m_options.prefixIcon) {
    m_options.prefixIcon->setParent(m_box);
    row->addWidget(m_options.prefixIcon);
  }

  const QFont font = AppTextStyles::bodyMedium(m_dark).withSize(15).font();
  // Either condition is enough: a multiline keyboard gives a plain text edit even with maxLines
  // left at 1.
  const bool multi = m_options.maxLines > 1 || m_options.keyboardType == KeyboardKind::multiline;
  QWidget* input = nullptr;
  if (multi) {
    m_multi = new QPlainTextEdit(m_box);
    m_multi->setPlainText(m_options.initialText);
    m_multi->setPlaceholderText(m_options.hintText.value_or(QString()));
    MultiLineTab::apply(m_multi);
    m_multi->setFrameShape(QFrame::NoFrame);
    const int lineH = QFontMetrics(font).lineSpacing();
    // minLines wins over maxLines, and at least two lines are always shown. With a line height of
    // 20, maxLines 4 and no minLines give an input of 96 and a box of 112; minLines 1 is raised to
    // two lines, giving 56 and 72. The height is fixed, so longer text scrolls.
    const int lines = std::max(m_options.minLines.value_or(m_options.maxLines), 1);
    m_multi->setFixedHeight(lineH * std::max(lines, 2) + 16);
    m_box->setMinimumHeight(m_multi->height() + 16);
    m_multi->setReadOnly(m_options.readOnly);
    connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { onEdited(m_multi->toPlainText()); });
    input = m_multi;
    // The 8 above and 8 below are the 16 added to the box's minimum height.
    row->setContentsMargins(14, 8, 8, 8);
  } else {
    m_line = new QLineEdit(m_box);
    m_line->setText(m_options.initialText);
    m_line->setPlaceholderText(m_options.hintText.value_or(QString()));
    m_line->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    m_line->setReadOnly(m_options.readOnly);
    m_line->setFrame(false);
    // setValidator() does not take ownership, so the formatter is parented to the line edit and
    // deleted with it.
    if (m_options.inputFormatter) {
      m_options.inputFormatter->setParent(m_line);
      m_line->setValidator(m_options.inputFormatter);
    }
    // textEdited fires for the user's changes only, so the setText() inside does not call this
    // handler again. That setText() moves the cursor to the end, so its position is saved and put
    // back; otherwise a letter typed mid-word would throw the cursor to the end.
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (m_options.textCapitalization == TextCapitalization::characters && t != t.toUpper()) {
        const int at = m_line->cursorPosition();
        m_line->setText(t.toUpper());
        m_line->setCursorPosition(at);
      }
      // Read back from the input, since t still holds the text before upper-casing.
      onEdited(m_line->text());
    });
    input = m_line;
  }
  input->setObjectName(QStringLiteral("fieldInput"));
  input->setFont(font);
  input->setInputMethodHints(hintsFor(m_options.keyboardType) |
                             (m_options.obscureText ? Qt::ImhHiddenText | Qt::ImhSensitiveData : Qt::ImhNone));
  // Without a label the hint serves as the accessible name.
  input->setAccessibleName(m_options.label.value_or(m_options.hintText.value_or(QString())));
  if (!m_options.autofillHints.isEmpty()) input->setProperty("autofillHints", m_options.autofillHints);
  input->installEventFilter(this);
  m_box->watchFocusOf(input);
  // With both proxies, giving focus to the field or its box puts the cursor in the input.
  m_box->setFocusProxy(input);
  setFocusProxy(input);
  row->addWidget(input, 1);

  if (m_options.suffixIcon) {
    m_options.suffixIcon->setParent(m_box);
    row->addWidget(m_options.suffixIcon);
  }
  if (m_options.onScan) {
    m_scanner = new BarcodeScannerButton(m_options.onScan, FieldBox::hintColor(m_dark), 22, m_box);
    row->addWidget(m_scanner);
    row->addSpacing(4);
  }
  column->addWidget(m_box);

  m_errorLabel = FieldBox::makeErrorLine(m_dark, this);
  column->addWidget(m_errorLabel);
  applyColors();
  // Has to come last, as validate() needs the input, box and error line. In this mode an error can
  // show before the user has typed anything.
  if (m_options.autovalidateMode == AutovalidateMode::always) validate();
}

void CustomTextField::applyColors() {
  if (m_caption) FieldBox::styleCaption(m_caption, m_dark);
  m_box->setDark(m_dark);
  QWidget* in = input();
  in->setStyleSheet(inputSheet(m_dark));
  QPalette pal = in->palette();
  // The sheet names no placeholder colour, so the hint's grey is set through the palette.
  pal.setColor(QPalette::PlaceholderText, FieldBox::hintColor(m_dark));
  pal.setColor(QPalette::Text, FieldBox::textColor(m_dark));
  in->setPalette(pal);
}

void CustomTextField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Built before it was placed on its page: follow the page's theme now.
  const bool dark = ThemeBrightness::resolve(m_options.isDark, this);
  // Restyles only when the brightness differs, so showing the field again costs little.
  if (dark != m_dark) {
    m_dark = dark;
    applyColors();
  }
}

// Exactly one of the two pointers is set by the constructor; the casts give both branches one
// type.
QWidget* CustomTextField::input() const {
  return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

QString CustomTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void CustomTextField::setText(const QString& text) {
  if (m_line) {
    m_line->setText(text);
  } else {
    m_multi->setPlainText(text);
  }
  emit textChanged(text);
}

// validate() reads the text afresh after the callback and signals, so it judges whatever they left
// in the field or set as validator. onUserInteraction and always act alike here and differ only at
// construction.
void CustomTextField::onEdited(const QString& text) {
  if (m_options.onChanged) m_options.onChanged(text);
  emit textChanged(text);
  emit edited(text);
  if (m_options.autovalidateMode != AutovalidateMode::disabled) validate();
}

std::optional<QString> CustomTextField::check() const {
  return m_options.validator ? m_options.validator(text()) : std::nullopt;
}

void CustomTextField::setValidator(std::function<std::optional<QString>(const QString&)> validator) {
  m_options.validator = std::move(validator);
}

// Turning this on reserves nothing until an error has shown; showError() then sets the flag at the
// first error. Turning it off gives the room back.
void CustomTextField::setKeepsErrorRoom(bool keeps) {
  QSizePolicy policy = m_errorLabel->sizePolicy();
  policy.setRetainSizeWhenHidden(keeps && (m_errorLabel->isVisible() || policy.retainSizeWhenHidden()));
  m_errorLabel->setSizePolicy(policy);
  m_keepsErrorRoom = keeps;
}

bool CustomTextField::validate() {
  showError(m_options.validator ? m_options.validator(text()) : std::nullopt);
  return !m_error.has_value();
}

void CustomTextField::showError(std::optional<QString> error) {
  m_error = std::move(error);
  m_box->setError(m_error.has_value());
  m_errorLabel->setText(m_error.value_or(QString()));
  if (m_keepsErrorRoom && m_error) {
    QSizePolicy policy = m_errorLabel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_errorLabel->setSizePolicy(policy);
  }
  m_errorLabel->setVisible(m_error.has_value());
  input()->setAccessibleDescription(m_error.value_or(QString()));
}

bool CustomTextField::eventFilter(QObject* watched, QEvent* event) {
  // The release is only observed and still reaches the input.
  if (watched == input() && m_options.onTap && event->type() == QEvent::MouseButtonRelease) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_options.onTap();
  }
  // A read-only field that opens a picker opens it by Return and Space too.
  if (watched == input() && m_options.onTap && m_options.readOnly && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      m_options.onTap();
      // Consumed, so the key that opened the picker is not handled by the input as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
