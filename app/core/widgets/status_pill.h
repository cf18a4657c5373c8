#pragma once

// The one status pill: a status's label in the colour of its look's role
// (core/theme/status_look.h), either as the kit's pill (the role's colour on a
// tint of it, the text made readable) or as a pale badge (a light fill of the
// role's hue with deep text; in the dark theme a faint fill with light text).
// Every screen that shows a status as a pill or badge uses it. A third form,
// the painted badge (the look's icon and label in bold on the pale pair, through
// the kit's cached rounded frame), is what list delegates paint for a row and
// what the widget paints itself when given a badge size.

#include "core/theme/status_look.h"
#include "core/widgets/pill.h"

#include <optional>

class StatusPill : public Pill {
 public:
  // The painted badge's size: compact (11 px icon, 11 px text, corner 6, no
  // outline) for rows, regular (13 px icon, 12 px text, corner 8, a faint
  // outline in the text colour) for a page's header.
  struct Badge {
    int icon, gap, fontSize, radius, padX, height;
    bool outline;
  };
  static constexpr Badge kCompactBadge{11, 4, 11, 6, 8, 22, false};
  static constexpr Badge kRegularBadge{13, 5, 12, 8, 10, 28, true};

  struct Options {
    Options() {}
    bool pale = false;           // the pale badge instead of a tint of the role's colour
    bool upperCase = true;       // the label in capitals ("PAID")
    Pill::Look look;             // radius, padding, font; the colours come from the role
    QString accessiblePrefix;    // read before the label ("Cheque status ")
    std::optional<Badge> badge;  // the painted badge of this size instead of the kit's pill
  };

  explicit StatusPill(const ShownStatus& status, Options options = Options(), QWidget* parent = nullptr);

  void setStatus(const ShownStatus& status);
  [[nodiscard]] const ShownStatus& status() const { return m_status; }
  // The text shown: the label, in capitals unless told otherwise.
  [[nodiscard]] static QString textOf(const ShownStatus& status, bool upperCase);

  // The painted badge of `status` (its label as the table gives it), its left
  // edge at `left` and centred on `centreY`; returns its width.
  [[nodiscard]] static QSize badgeSize(const ShownStatus& status, const Badge& badge);
  static int paintBadge(QPainter& painter, int left, int centreY, const ShownStatus& status, const Badge& badge,
                        bool isDark);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();

  ShownStatus m_status;
  Options m_options;
  bool m_appliedDark = false;
};
