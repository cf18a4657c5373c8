#pragma once

// The one status pill: a status's label in the colour of its look's role
// (core/theme/status_look.h), either as the kit's pill (the role's colour on a
// tint of it, the text made readable) or as a pale badge (a light fill of the
// role's hue with deep text; in the dark theme a faint fill with light text).
// Every screen that shows a status as a pill or badge uses it.

#include "core/theme/status_look.h"
#include "core/widgets/pill.h"

class StatusPill : public Pill {
 public:
  struct Options {
    Options() {}
    bool pale = false;         // the pale badge instead of a tint of the role's colour
    bool upperCase = true;     // the label in capitals ("PAID")
    Pill::Look look;           // radius, padding, font; the colours come from the role
    QString accessiblePrefix;  // read before the label ("Cheque status ")
  };

  explicit StatusPill(const ShownStatus& status, Options options = Options(), QWidget* parent = nullptr);

  void setStatus(const ShownStatus& status);
  [[nodiscard]] const ShownStatus& status() const { return m_status; }
  // The text shown: the label, in capitals unless told otherwise.
  [[nodiscard]] static QString textOf(const ShownStatus& status, bool upperCase);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void apply();

  ShownStatus m_status;
  Options m_options;
  bool m_appliedDark = false;
};
