/*
 * Builds a row of buttons of which one at a time is chosen. track() makes the rounded background
 * and its layout, and addSegment() adds a button to it and restyles that button whenever its
 * checked state changes.
 */
#include "core/widgets/segmented_control.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace SegmentedControl {

QColor trackColor(bool isDark) { return isDark ? ThemeColors::Palette::kSlate900 : ThemeColors::Palette::kSlate100; }

QWidget* track(bool isDark, QWidget* parent) {
  auto* track = new QWidget(parent);
  track->setObjectName(QStringLiteral("segmentedTrack"));
  track->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(track);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(3);
  // The object name in the selector keeps the track's border and background off the widgets inside
  // it.
  track->setStyleSheet(QStringLiteral("QWidget#segmentedTrack { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(trackColor(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  // Kept on the widget so that addSegment(), which gets only the track, knows the theme.
  track->setProperty("segmentsDark", isDark);
  return track;
}

namespace {

// Each segment's sheet follows its state (rather than a ":checked" rule), so its
// palette holds the colour it is drawn in.
void styleSegment(QPushButton* segment, bool isDark) {
  const bool on = segment->isChecked();
  // The chosen segment has the light theme's brand colour on dark tracks too; only the text of the
  // others follows `isDark`.
  segment->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                        " padding: 6px 12px; font-size: 14px; font-weight: %3; }")
                             .arg(on ? Tokens::light().brand.name() : QStringLiteral("transparent"),
                                  (on ? ThemeColors::kOnAccent : PanelParts::strongText(isDark)).name(),
                                  on ? QStringLiteral("700") : QStringLiteral("500")));
}

}  // namespace

QPushButton* addSegment(QWidget* track, const QString& text) {
  auto* segment = new QPushButton(PanelParts::shownText(text), track);
  segment->setAccessibleName(text);
  segment->setCheckable(true);
  // Exclusive among buttons with the same parent, so the track itself is the group.
  segment->setAutoExclusive(true);
  segment->setCursor(Qt::PointingHandCursor);
  if (auto* row = qobject_cast<QBoxLayout*>(track->layout())) row->addWidget(segment, 1);
  const bool dark = track->property("segmentsDark").toBool();
  styleSegment(segment, dark);
  // Choosing a segment toggles two buttons, the new one on and the old one off, and each redraws
  // itself here.
  QObject::connect(segment, &QPushButton::toggled, segment, [segment, dark] { styleSegment(segment, dark); });
  return segment;
}

}  // namespace SegmentedControl
