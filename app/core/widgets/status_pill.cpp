#include "core/widgets/status_pill.h"

#include "core/theme/theme_brightness.h"

StatusPill::StatusPill(const ShownStatus& status, Options options, QWidget* parent)
    : Pill(QString(), StatusLooks::color(status.role, false), options.look, parent),
      m_status(status),
      m_options(std::move(options)) {
  apply();
}

QString StatusPill::textOf(const ShownStatus& status, bool upperCase) {
  return upperCase ? status.label.toUpper() : status.label;
}

void StatusPill::setStatus(const ShownStatus& status) {
  m_status = status;
  apply();
}

void StatusPill::showEvent(QShowEvent* event) {
  if (m_appliedDark != ThemeBrightness::isDark(this)) apply();
  Pill::showEvent(event);
}

void StatusPill::apply() {
  const bool dark = ThemeBrightness::isDark(this);
  m_appliedDark = dark;
  const QString shown = textOf(m_status, m_options.upperCase);
  setText(shown);
  setAccessibleName(m_options.accessiblePrefix + shown);
  Pill::Look look = m_options.look;
  if (m_options.pale) {
    const StatusLooks::PaleColors pair = StatusLooks::pale(m_status.role, dark);
    look.background = pair.fill;
    look.ink = pair.text;
    setAccent(pair.text);
  } else {
    setAccent(StatusLooks::color(m_status.role, dark));
  }
  setLook(look);
}
