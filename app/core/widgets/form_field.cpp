/*
 * Wraps text inputs, a date input and a dropdown behind one field interface, so a form can check
 * and focus them alike. An edit travels from the input's edited signal to userEdited(), which
 * marks the field dirty, checks it when live and then emits the field's own signal. Checks and
 * messages are left to the input, whose validator is built here from the typed rule in the
 * options. Each field is a child of its input, so deleting the input deletes the field.
 */
#include "core/widgets/form_field.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// Date and choice fall under the default along with text.
KeyboardKind formKeyboardOf(FormFieldKind kind) {
  switch (kind) {
    case FormFieldKind::phone:
      return KeyboardKind::phone;
    case FormFieldKind::email:
      return KeyboardKind::email;
    case FormFieldKind::number:
    case FormFieldKind::money:
      return KeyboardKind::decimal;
    default:
      return KeyboardKind::text;
  }
}

CustomTextField* formTextInput(const QString& label, const QString& hint, const QString& text, FormFieldKind kind,
                               bool obscure, std::optional<bool> isDark, QWidget* parent,
                               std::function<void(const QString&)> onChanged = {}) {
  CustomTextFieldOptions o;
  // An empty label or hint leaves the option unset rather than set to an empty string.
  if (!label.isEmpty()) o.label = label;
  if (!hint.isEmpty()) o.hintText = hint;
  o.initialText = text;
  o.keyboardType = formKeyboardOf(kind);
  o.obscureText = obscure;
  o.isDark = isDark;
  if (kind == FormFieldKind::email) o.autofillHints = {QStringLiteral("email")};
  o.onChanged = std::move(onChanged);
  return new CustomTextField(std::move(o), parent);
}

// Return and Space on the read-only date field open the calendar, as a click does.
QCoro::Task<> pickFormDate(QPointer<DateFormField> field, QPointer<QWidget> context, std::optional<QDate> initial,
                           QDate first, QDate last) {
  std::optional<DateTimeRange> range;
  // A single day is passed as a range that starts and ends at the same midnight.
  if (initial) range = DateTimeRange{QDateTime(*initial, QTime(0, 0)), QDateTime(*initial, QTime(0, 0))};
  QCoro::Task<std::optional<DateTimeRange>> dialog = AppCalendarDialog::pick(context, range, first, last, false);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  // The field may be destroyed while the calendar is open, which the QPointer shows as null; a
  // calendar closed without a pick gives none. Either way nothing changes.
  if (!field || !picked) co_return;
  field->pick(picked->start.date());
}

}  // namespace

// ---- FormFieldBase ----

FormFieldBase::FormFieldBase(FormFieldKind kind, QObject* parent) : QObject(parent), m_kind(kind) {}

// Turning it on checks nothing by itself; the next edit does.
void FormFieldBase::setLive(bool live) { m_live = live; }

// The signal comes last, so whoever listens already finds the field dirty and, when live, its
// message up to date.
void FormFieldBase::userEdited() {
  m_dirty = true;
  if (m_live) validate();
  emit edited();
}

// ---- TextInputFormField ----

template <class T>
TextInputFormField<T>::TextInputFormField(FormFieldKind kind, CustomTextField* input) : FormField<T>(kind, nullptr) {
  // A null input is for a subclass that must exist before its input can be built, as DateFormField
  // does. It has to call adopt() in its own constructor, since the methods below use m_input
  // unchecked.
  if (input) adopt(input);
}

template <class T>
void TextInputFormField<T>::adopt(CustomTextField* input) {
  m_input = input;
  this->setParent(input);
  // The this-> is needed because the base class depends on T.
  QObject::connect(input, &CustomTextField::edited, this, [this] { this->userEdited(); });
}

template <class T>
QWidget* TextInputFormField<T>::widget() const {
  return m_input;
}
template <class T>
QWidget* TextInputFormField<T>::focusTarget() const {
  return m_input->input();
}
template <class T>
QString TextInputFormField<T>::label() const {
  // An input without a caption is named by its accessible name instead.
  return m_input->caption() ? m_input->caption()->text() : m_input->input()->accessibleName();
}
template <class T>
bool TextInputFormField<T>::validate() {
  return m_input->validate();
}
template <class T>
std::optional<QString> TextInputFormField<T>::errorText() const {
  return m_input->errorText();
}
template <class T>
std::optional<QString> TextInputFormField<T>::check() const {
  return m_input->check();
}
template <class T>
void TextInputFormField<T>::setLive(bool live) {
  FormFieldBase::setLive(live);
  // Space for the error line is held while the field is live, so a message that comes or goes does
  // not shift the layout.
  m_input->setKeepsErrorRoom(live);
}

// The template's bodies are in this .cpp, so each value type needs its instantiation here and the
// matching extern line in the header; a new type without them fails to link.
template class TextInputFormField<QString>;
template class TextInputFormField<std::optional<double>>;
template class TextInputFormField<std::optional<QDate>>;

// ---- TextFormField ----

TextFormField::TextFormField(Options options, QWidget* parent)
    : TextInputFormField<QString>(
          options.kind, formTextInput(options.label, options.hint, options.value, options.kind, options.obscure,
                                      options.isDark, parent, std::move(options.onChanged))) {
  // Without a rule in the options, the input's validator is left as it is.
  if (options.validator) {
    // The input's own check is the field's: validate() and the form see one message.
    m_input->setValidator(std::move(options.validator));
  }
}

TextFormField::TextFormField(CustomTextField* input, FormFieldKind kind) : TextInputFormField<QString>(kind, input) {}

// Keeps a plain pointer to the draft, so the draft must outlive the field. The draft's text
// replaces options.value, and the writer below replaces any options.onChanged.
TextFormField* TextFormField::over(QString& draft, Options options, std::function<void()> changed, QWidget* parent) {
  options.value = draft;
  QString* target = &draft;
  options.onChanged = [target, changed = std::move(changed)](const QString& typed) {
    *target = typed;
    // Runs after the draft is written, so the callback can read the new text there.
    if (changed) changed();
  };
  return new TextFormField(std::move(options), parent);
}

QString TextFormField::value() const { return m_input->text(); }
void TextFormField::setValue(const QString& value) { m_input->setText(value); }

// ---- NumberFormField ----

NumberFormField::NumberFormField(Options options, QWidget* parent)
    : TextInputFormField<std::optional<double>>(
          options.kind, formTextInput(options.label, options.hint, textOf(options.value, options.kind), options.kind,
                                      false, options.isDark, parent)),
      m_numberKind(options.kind) {
  const bool money = options.kind == FormFieldKind::money;
  FormValidators::Rule reads = money ? FormValidators::money(options.requiredText, options.invalidText)
                                     : FormValidators::number(options.requiredText, options.invalidText);
  Validator rule = std::move(options.validator);
  // Two rules in a row: the first refuses text that does not read, and the caller's rule then gets
  // the number. The lambda holds copies and not the field, so it does not depend on the field's
  // lifetime.
  m_input->setValidator([reads, rule, money](const QString& text) -> std::optional<QString> {
    if (std::optional<QString> message = reads(text)) return message;
    if (!rule) return std::nullopt;
    // Blank text that passed the first rule, because no value is required, reaches the caller's
    // rule as none.
    if (text.trimmed().isEmpty()) return rule(std::nullopt);
    return rule(money ? FormValidators::readMoney(text) : FormValidators::readNumber(text));
  });
}

// Uses the same readers as the validator, so the value returned is the one that was checked.
std::optional<double> NumberFormField::read(const QString& text) const {
  return m_numberKind == FormFieldKind::money ? FormValidators::readMoney(text) : FormValidators::readNumber(text);
}

std::optional<double> NumberFormField::value() const { return read(m_input->text()); }
void NumberFormField::setValue(const std::optional<double>& value) { m_input->setText(textOf(value, m_numberKind)); }

// Static, because the constructor calls it before the base class is built. 12.5 becomes "12.50" as
// money and "12.5" as a number. Fifteen significant digits keep 0.1 as "0.1", where 17 would show
// its rounding error; from 1e15 up the number form turns to an exponent.
QString NumberFormField::textOf(const std::optional<double>& value, FormFieldKind kind) {
  if (!value) return {};
  if (kind == FormFieldKind::money) return QString::number(*value, 'f', 2);
  return QString::number(*value, 'g', 15);
}

// ---- DateFormField ----

DateFormField::DateFormField(Options options, QWidget* parent)
    : TextInputFormField<std::optional<QDate>>(FormFieldKind::date, nullptr), m_value(options.value) {
  const QDate today = QDate::currentDate();
  // Built on 10 May 2025 with no limits given, the calendar runs from 10 May 1925 to 10 May 2035.
  // The limits are fixed here and do not move with the day.
  m_first = options.firstDate.isValid() ? options.firstDate : today.addYears(-100);
  m_last = options.lastDate.isValid() ? options.lastDate : today.addYears(10);
  CustomTextFieldOptions o;
  if (!options.label.isEmpty()) o.label = options.label;
  if (!options.hint.isEmpty()) o.hintText = options.hint;
  o.readOnly = true;
  o.isDark = options.isDark;
  o.initialText = m_value ? m_value->toString(QString::fromLatin1(AppDateUtils::kDatePattern)) : QString();
  // The input's callbacks keep this plain pointer. adopt() makes the field a child of the input,
  // so the field must not be deleted on its own while the input is in use.
  DateFormField* self = this;
  o.onTap = [self] { self->openCalendar(); };
  Validator rule = std::move(options.validator);
  // The typed text is ignored: the rule judges m_value, the day itself, so no date is ever parsed
  // back from its display form.
  o.validator = [self, rule](const QString&) -> std::optional<QString> {
    return rule ? rule(self->m_value) : std::nullopt;
  };
  // Return and Space open the calendar too (a read-only field with a tap).
  adopt(new CustomTextField(std::move(o), parent));
}

void DateFormField::setValue(const std::optional<QDate>& value) {
  // Stored before the text changes, because the validator reads m_value and not the text.
  m_value = value;
  m_input->setText(value ? value->toString(QString::fromLatin1(AppDateUtils::kDatePattern)) : QString());
}

void DateFormField::pick(const QDate& day) {
  // The value goes in before userEdited(), which may check it at once.
  setValue(day);
  userEdited();
}

void DateFormField::openCalendar() {
  // Both pointers are guarded, since the page can go away before a day is picked.
  runDetached(pickFormDate(QPointer<DateFormField>(this), QPointer<QWidget>(m_input), m_value, m_first, m_last),
              "form.date");
}

// ---- ChoiceFormField ----

ChoiceFormField::ChoiceFormField(Options options, QWidget* parent)
    : FormField<QString>(FormFieldKind::choice, nullptr), m_entries(options.entries), m_label(options.label) {
  CustomDropdownField<QString>::Options o;
  o.label = options.label;
  if (!options.hint.isEmpty()) o.hintText = options.hint;
  // An empty key means no choice throughout this class, so an entry with an empty key could not be
  // told from none.
  if (!options.value.isEmpty()) o.value = options.value;
  for (const auto& [key, text] : options.entries) o.items.push_back({key, text});
  o.isDark = options.isDark;
  Validator rule = std::move(options.validator);
  o.validator = [rule](const std::optional<QString>& v) -> std::optional<QString> {
    // No choice reaches the rule as an empty string, so a rule for a required field tests for
    // that.
    return rule ? rule(v.value_or(QString())) : std::nullopt;
  };
  m_input = new CustomDropdownField<QString>(std::move(o), parent);
  // The dropdown did not exist when the base class was built, so the field gets its parent only
  // now.
  setParent(m_input);
  connect(m_input, &CustomDropdownFieldBase::edited, this, [this] { userEdited(); });
}

ChoiceFormField::ChoiceFormField(CustomDropdownField<QString>* input, QString label)
    : FormField<QString>(FormFieldKind::choice, input), m_input(input), m_label(std::move(label)) {
  connect(m_input, &CustomDropdownFieldBase::edited, this, [this] { userEdited(); });
}

QString ChoiceFormField::value() const { return m_input->value().value_or(QString()); }
void ChoiceFormField::setValue(const QString& value) {
  // The reverse of value(): an empty string clears the choice, and value() then gives an empty
  // string again.
  m_input->setValue(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}
QWidget* ChoiceFormField::widget() const { return m_input; }
// The keys go to the combo box inside, not to the widget the form lays out.
QWidget* ChoiceFormField::focusTarget() const { return m_input->comboBox(); }
QString ChoiceFormField::label() const { return m_label; }
bool ChoiceFormField::validate() { return m_input->validate(); }
std::optional<QString> ChoiceFormField::errorText() const { return m_input->errorText(); }
std::optional<QString> ChoiceFormField::check() const { return m_input->check(); }
void ChoiceFormField::setLive(bool live) {
  FormFieldBase::setLive(live);
  m_input->setKeepsErrorRoom(live);
}
