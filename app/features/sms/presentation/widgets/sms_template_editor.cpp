/*
 * Edits one message template, with a live segment count and chips that insert placeholders. Each
 * text change runs recount, which refreshes both counter labels. The event filter notes in
 * m_cursorPlaced that the user has put a cursor in the field; insertPlaceholder reads that flag
 * and setLoadedText clears it. Saving itself is left to the callback given to the constructor.
 */
#include "features/sms/presentation/widgets/sms_template_editor.h"

#include "features/sms/domain/sms_segments.h"
#include "features/sms/presentation/utils/sms_settings_rules.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/panel_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

SmsTemplateEditor::SmsTemplateEditor(const QString& eventKey, bool isDark, std::function<void()> onSave,
                                     QWidget* parent)
    : QWidget(parent), m_key(eventKey), m_dark(isDark) {
  setObjectName(QStringLiteral("smsTemplateEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(10);

  CustomTextFieldOptions field;
  field.label = QStringLiteral("SMS Message Template");
  field.hintText = QStringLiteral("Enter template alert message text...");
  field.maxLines = 3;
  field.isDark = isDark;
  m_field = new CustomTextField(std::move(field), this);
  column->addWidget(m_field);
  // Needs m_field, through which editor() finds the text edit. Keys and focus reach the edit
  // itself while mouse presses go to its viewport, so both are watched.
  editor()->installEventFilter(this);
  editor()->viewport()->installEventFilter(this);
  connect(m_field, &CustomTextField::textChanged, this, [this] { recount(); });

  auto* counter = new QHBoxLayout();
  counter->setSpacing(8);
  m_mode = new QLabel(this);
  m_mode->setObjectName(QStringLiteral("smsSegmentMode"));
  m_counter = new QLabel(this);
  m_counter->setObjectName(QStringLiteral("smsSegmentCounter"));
  m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AppTextStyles::bodySmall(isDark, true).applyTo(m_counter);
  counter->addWidget(m_mode, 1);
  counter->addWidget(m_counter);
  column->addLayout(counter);

  column->addWidget(PanelParts::label(QStringLiteral("Insert Placeholders:"),
                                      AppTextStyles::bodySmall(isDark).withWeight(600), this));
  auto* chipBox = new QWidget(this);
  auto* flow = new ChipFlow(8);
  chipBox->setLayout(flow);
  for (const QString& placeholder : SmsSettingsRules::placeholdersFor(eventKey)) {
    // The placeholder is captured by value, as the loop's reference is gone by the time the chip
    // is tapped.
    auto* chip = new AppFilterChip(
        placeholder, false, isDark, [this, placeholder] { insertPlaceholder(placeholder); }, chipBox);
    chip->setAccessibleName(QStringLiteral("Insert ") + placeholder);
    flow->addWidget(chip);
    m_chips << chip;
  }
  column->addWidget(chipBox);

  AppButtonOptions save;
  save.label = QStringLiteral("Save Template");
  save.height = 44;
  save.isDark = isDark;
  save.onPressed = std::move(onSave);
  m_save = new AppButton(std::move(save), this);
  m_save->setObjectName(QStringLiteral("smsSaveTemplate"));
  column->addWidget(m_save, 0, Qt::AlignRight);
  // Fills the counter for the empty field; both labels must exist by now.
  recount();
}

// Gives null if the field's input is another kind of widget. The callers here use the result
// unchecked, so the field must stay a multi-line one.
QPlainTextEdit* SmsTemplateEditor::editor() const { return qobject_cast<QPlainTextEdit*>(m_field->input()); }

QString SmsTemplateEditor::text() const { return m_field->text(); }

void SmsTemplateEditor::setLoadedText(const QString& text) {
  m_field->setText(text);
  // Cleared after the text is set, so the next placeholder is appended and does not go in at a
  // cursor left from the old text.
  m_cursorPlaced = false;
}

void SmsTemplateEditor::insertPlaceholder(const QString& placeholder) {
  QPlainTextEdit* edit = editor();
  // textCursor() returns a copy; edits through it change the document, but the visible cursor
  // follows a move only through setTextCursor.
  QTextCursor cursor = edit->textCursor();
  if (m_cursorPlaced) {
    cursor.insertText(placeholder);  // over the selection, the cursor after it
    edit->setTextCursor(cursor);
  } else {
    // The flag stays false here, so further chips append too: "Hi " with {a} and then {b} becomes
    // "Hi {a}{b}".
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(placeholder);
  }
}

void SmsTemplateEditor::setSaving(bool saving) { m_save->setLoading(saving); }

void SmsTemplateEditor::setSaveEnabled(bool enabled) { m_save->setEnabled(enabled); }

bool SmsTemplateEditor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
      m_cursorPlaced = true;
      break;
    case QEvent::FocusIn:
      // OtherFocusReason is what a plain setFocus() call carries, so focus given by code does not
      // count as the user placing a cursor; a tab or a click does.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason) m_cursorPlaced = true;
      break;
    default:
      break;
  }
  // The filter just observes: the event is passed on, and the field handles it as usual.
  return QWidget::eventFilter(watched, event);
}

void SmsTemplateEditor::recount() {
  const SmsSegments::Count count = SmsSegments::count(text());
  m_mode->setText(QStringLiteral("Mode: ") + SmsSegments::modeText(count.unicode));
  const QColor modeColor =
      count.unicode ? TextColors::onSurface(Tokens::light().brand, m_dark) : PanelParts::mutedText(m_dark);
  AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(modeColor).applyTo(m_mode);
  m_counter->setText(SmsSegments::counterText(count));
}
