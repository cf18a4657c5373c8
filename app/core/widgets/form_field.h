#pragma once

// One field of a form: its typed value, label, validator, error line and
// whether the user changed it (dirty). The kinds:
//   text, phone, e-mail  QString over a CustomTextField;
//   number, money        std::optional<double> over a CustomTextField (empty:
//                        none; money is read with at most two decimals);
//   date                 std::optional<QDate> over a read-only field that opens
//                        the calendar (a click, Return or Space);
//   choice               QString over a CustomDropdownField.
// A field built elsewhere (a password field with its eye button) is taken over
// as it is, with its own validator.
//
// A field's messages show when the form checks it (validate), and from the
// form's first submission on at every edit (live).

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CustomTextField;
class QWidget;
template <class T>
class CustomDropdownField;

enum class FormFieldKind { text, phone, email, number, money, date, choice };

class FormFieldBase : public QObject {
  Q_OBJECT

 public:
  [[nodiscard]] FormFieldKind kind() const { return m_kind; }
  // What the form lays out, and what takes the keys.
  [[nodiscard]] virtual QWidget* widget() const = 0;
  [[nodiscard]] virtual QWidget* focusTarget() const = 0;
  [[nodiscard]] virtual QString label() const = 0;
  // Runs the validator and shows its message; true when there is none.
  virtual bool validate() = 0;
  [[nodiscard]] virtual std::optional<QString> errorText() const = 0;
  // The validator's answer for the value now, shown nowhere.
  [[nodiscard]] virtual std::optional<QString> check() const = 0;

  // Changed by the user since it was built or last marked clean.
  [[nodiscard]] bool isDirty() const { return m_dirty; }
  void markClean() { m_dirty = false; }
  // Every edit checks the field again; its error line keeps its room once shown.
  virtual void setLive(bool live);
  [[nodiscard]] bool isLive() const { return m_live; }

 signals:
  // The user changed the value.
  void edited();

 protected:
  FormFieldBase(FormFieldKind kind, QObject* parent);
  void userEdited();

 private:
  FormFieldKind m_kind;
  bool m_dirty = false;
  bool m_live = false;
};

template <class T>
class FormField : public FormFieldBase {
 public:
  using Value = T;
  using Validator = std::function<std::optional<QString>(const T&)>;

  [[nodiscard]] virtual T value() const = 0;
  // Not an edit: the field stays clean.
  virtual void setValue(const T& value) = 0;

 protected:
  using FormFieldBase::FormFieldBase;
};

// The kinds over a CustomTextField: the input is what the form lays out, its
// caption the label, its check the validator.
template <class T>
class TextInputFormField : public FormField<T> {
 public:
  [[nodiscard]] CustomTextField* input() const { return m_input; }
  [[nodiscard]] QWidget* widget() const override;
  [[nodiscard]] QWidget* focusTarget() const override;
  [[nodiscard]] QString label() const override;
  bool validate() override;
  [[nodiscard]] std::optional<QString> errorText() const override;
  [[nodiscard]] std::optional<QString> check() const override;
  void setLive(bool live) override;

 protected:
  TextInputFormField(FormFieldKind kind, CustomTextField* input);
  // Under the input, and told of each of its edits.
  void adopt(CustomTextField* input);

  CustomTextField* m_input = nullptr;
};

// Text, phone and e-mail.
class TextFormField final : public TextInputFormField<QString> {
 public:
  struct Options {
    Options() {}
    QString label;
    QString hint;
    QString value;
    Validator validator;
    FormFieldKind kind = FormFieldKind::text;
    bool obscure = false;
    std::optional<bool> isDark;
    // Every change of the text (a draft kept outside the field follows it).
    std::function<void(const QString&)> onChanged;
  };
  TextFormField(Options options, QWidget* parent);
  // A field over a text kept outside it (a page's draft, which outlives the
  // field): it shows the text, and every change writes it back, then calls changed.
  static TextFormField* over(QString& draft, Options options, std::function<void()> changed, QWidget* parent);
  // Takes over a field built elsewhere; its validator is the field's own.
  explicit TextFormField(CustomTextField* input, FormFieldKind kind = FormFieldKind::text);

  [[nodiscard]] QString value() const override;
  void setValue(const QString& value) override;
};

// Number and money: the text read as a number; an empty field is none. The
// validator sees the text's reading, and a text that does not read is refused
// with the invalid text.
class NumberFormField final : public TextInputFormField<std::optional<double>> {
 public:
  struct Options {
    Options() {}
    QString label;
    QString hint;
    std::optional<double> value;
    // The message for an empty field (empty: the field may stay empty) and for
    // a text that is not a number (or not an amount).
    QString requiredText;
    QString invalidText;
    Validator validator;
    FormFieldKind kind = FormFieldKind::number;
    std::optional<bool> isDark;
  };
  NumberFormField(Options options, QWidget* parent);

  [[nodiscard]] std::optional<double> value() const override;
  void setValue(const std::optional<double>& value) override;

  // The text of a value as the field shows it (money with two decimals).
  [[nodiscard]] static QString textOf(const std::optional<double>& value, FormFieldKind kind);

 private:
  [[nodiscard]] std::optional<double> read(const QString& text) const;

  FormFieldKind m_numberKind;
};

// A day, picked on the calendar.
class DateFormField final : public TextInputFormField<std::optional<QDate>> {
 public:
  struct Options {
    Options() {}
    QString label;
    QString hint;
    std::optional<QDate> value;
    QDate firstDate;  // invalid: 100 years back
    QDate lastDate;   // invalid: 10 years ahead
    Validator validator;
    std::optional<bool> isDark;
  };
  DateFormField(Options options, QWidget* parent);

  [[nodiscard]] std::optional<QDate> value() const override { return m_value; }
  void setValue(const std::optional<QDate>& value) override;
  // Sets the day as the calendar's pick does (an edit).
  void pick(const QDate& day);
  // Opens the calendar over the page.
  void openCalendar();

 private:
  std::optional<QDate> m_value;
  QDate m_first;
  QDate m_last;
};

extern template class TextInputFormField<QString>;
extern template class TextInputFormField<std::optional<double>>;
extern template class TextInputFormField<std::optional<QDate>>;

// One of a list of entries, by key.
class ChoiceFormField final : public FormField<QString> {
 public:
  struct Options {
    Options() {}
    QString label;
    QString hint;
    QString value;                                     // empty: none chosen
    std::vector<std::pair<QString, QString>> entries;  // key, text
    Validator validator;
    std::optional<bool> isDark;
  };
  ChoiceFormField(Options options, QWidget* parent);
  // Takes over a list built elsewhere; its validator is the list's own.
  ChoiceFormField(CustomDropdownField<QString>* input, QString label);

  [[nodiscard]] CustomDropdownField<QString>* input() const { return m_input; }
  [[nodiscard]] QString value() const override;
  void setValue(const QString& value) override;
  [[nodiscard]] QWidget* widget() const override;
  [[nodiscard]] QWidget* focusTarget() const override;
  [[nodiscard]] QString label() const override;
  bool validate() override;
  [[nodiscard]] std::optional<QString> errorText() const override;
  [[nodiscard]] std::optional<QString> check() const override;
  void setLive(bool live) override;

 private:
  CustomDropdownField<QString>* m_input;
  std::vector<std::pair<QString, QString>> m_entries;
  QString m_label;
};
