/*
 * Holds a list of fields it does not own and steers them through one flag, m_submitted. Before the
 * first validateAll() an edit is only passed on as a signal; after it, each edit checks the shown
 * fields again. An event filter on the last field's focus target turns Return into submit(), and
 * it moves whenever a field is added.
 */
#include "core/widgets/form.h"

#include "core/utils/form_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/form_field.h"

#include <QKeyEvent>
#include <QWidget>

Form::Form(QWidget* page) : QObject(page), m_page(page) {}

Form::~Form() = default;

void Form::addField(FormFieldBase* field) { insertField(field, nullptr); }

// With fields a and b, inserting before b's widget gives a, new, b.
void Form::insertField(FormFieldBase* field, const QWidget* before) {
  qsizetype at = m_fields.size();
  for (qsizetype i = 0; before && i < m_fields.size(); ++i) {
    if (m_fields.at(i)->widget() == before) {
      at = i;
      break;
    }
  }
  m_fields.insert(at, field);
  connect(field, &QObject::destroyed, this, [this, field] {
    m_fields.removeAll(field);
    if (m_watchedLast == field) m_watchedLast = nullptr;
  });
  connect(field, &FormFieldBase::edited, this, [this] {
    // After the first submission every edit checks again: a rule may read
    // another field (a confirmation), so all of them.
    if (m_submitted) checkShown();
    emit edited();
  });
  // A field added after the first submission joins the others in checking at every edit.
  if (m_submitted) field->setLive(true);
  watchLastField();
}

// The old target loses the filter first, so Return submits from the last field only. A last field
// without a focus target leaves nothing watched.
void Form::watchLastField() {
  if (m_watchedLast) m_watchedLast->removeEventFilter(this);
  m_watchedLast = nullptr;
  if (m_fields.isEmpty()) return;
  QWidget* target = m_fields.last()->focusTarget();
  if (!target) return;
  target->installEventFilter(this);
  m_watchedLast = target;
}

// isVisibleTo() asks whether the field would show if the page did, so a form can be checked while
// its page is off screen. A field without a widget counts as not shown.
bool Form::isShown(const FormFieldBase* field) const {
  const QWidget* w = field->widget();
  return w && (w == m_page || w->isVisibleTo(m_page));
}

bool Form::checkShown() {
  bool ok = true;
  for (FormFieldBase* field : m_fields) {
    // validate() stands before && ok so that it runs even after a failure; the other way round,
    // only the first field in error would show its message.
    if (isShown(field)) ok = field->validate() && ok;
  }
  return ok;
}

bool Form::validateAll() {
  if (!m_submitted) {
    m_submitted = true;
    // Fields go live before the check, so their error lines have room by the time messages appear.
    for (FormFieldBase* field : m_fields) field->setLive(true);
  }
  if (checkShown()) return true;
  for (FormFieldBase* field : m_fields) {
    if (!isShown(field) || !field->errorText()) continue;
    FormUtils::scrollIntoView(field->widget());
    if (QWidget* target = field->focusTarget()) target->setFocus(Qt::OtherFocusReason);
    break;
  }
  return false;
}

void Form::resetSubmitted() {
  m_submitted = false;
  for (FormFieldBase* field : m_fields) field->setLive(false);
}

void Form::submit() {
  if (m_onSubmit) m_onSubmit();
}

// Hidden fields count too, unlike in the checks.
bool Form::isDirty() const {
  for (const FormFieldBase* field : m_fields) {
    if (field->isDirty()) return true;
  }
  return false;
}

void Form::markClean() {
  for (FormFieldBase* field : m_fields) field->markClean();
}

QWidget* Form::grid(const QList<QWidget*>& widgets, int columns, QWidget* parent) {
  return new ResponsiveGridRow(widgets, 16, 16, columns, parent);
}

int Form::columnsFor(const QWidget* context) {
  const DeviceType type = ResponsiveUtils::getDeviceType(context);
  return type == DeviceType::tabletLandscape || type == DeviceType::desktop ? 2 : 1;
}

QWidget* Form::responsiveGrid(const QList<QWidget*>& widgets, QWidget* context, QWidget* parent) {
  return grid(widgets, columnsFor(context), parent);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_watchedLast && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one is masked out; Shift+Return and
    // the like pass through to the field.
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_onSubmit) {
      submit();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
