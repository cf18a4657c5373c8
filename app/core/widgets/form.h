#pragma once

// A form: its fields in order, checked together. validateAll() checks every
// field that is shown (each shows its message), scrolls the first one in error
// into view and puts the keys there; from that first submission on, every edit
// checks the fields again, so a corrected field loses its message as it is
// typed (and a confirmation follows the field it repeats), and error lines keep
// their room so nothing moves under the pointer. Return in the last field
// submits, as the page's submit button does. The form owns no widget.

#include <QList>
#include <QObject>

#include <functional>

class FormFieldBase;
class QWidget;

class Form : public QObject {
  Q_OBJECT

 public:
  // `page` is what the form's fields are shown in (a hidden field there is not checked).
  explicit Form(QWidget* page);
  ~Form() override;

  // Adds a field at the end (the form does not own it).
  template <class F>
  F* add(F* field) {
    addField(field);
    return field;
  }
  void addField(FormFieldBase* field);
  // Adds a field before the one whose widget is `before` (at the end when none is).
  void insertField(FormFieldBase* field, const QWidget* before);
  [[nodiscard]] const QList<FormFieldBase*>& fields() const { return m_fields; }

  // Checks every shown field; true when none is in error. Otherwise the first
  // in error is scrolled to and focused.
  bool validateAll();
  // Whether validateAll has run (the fields are checked as they are typed).
  [[nodiscard]] bool isSubmitted() const { return m_submitted; }
  // Back to before the first submission (the fields keep their messages until checked).
  void resetSubmitted();

  // What Return in the last field and submit() run.
  void setOnSubmit(std::function<void()> submit) { m_onSubmit = std::move(submit); }
  void submit();

  [[nodiscard]] bool isDirty() const;
  void markClean();

  // The widgets in rows of `columns`, 16 pixels between columns and rows.
  static QWidget* grid(const QList<QWidget*>& widgets, int columns, QWidget* parent);
  // Two columns in a landscape tablet or desktop window (960 logical pixels), else one.
  static QWidget* responsiveGrid(const QList<QWidget*>& widgets, QWidget* context, QWidget* parent);
  [[nodiscard]] static int columnsFor(const QWidget* context);

 signals:
  // A field was edited by the user.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool isShown(const FormFieldBase* field) const;
  bool checkShown();
  void watchLastField();

  QWidget* m_page;
  QList<FormFieldBase*> m_fields;
  QObject* m_watchedLast = nullptr;
  bool m_submitted = false;
  std::function<void()> m_onSubmit;
};
