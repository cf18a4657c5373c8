#include "core/widgets/segmented_control.h"

#include "core/theme/app_theme.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace SegmentedControl {

QColor trackColor(bool isDark) { return isDark ? QColor(0x0F, 0x17, 0x2A) : QColor(0xF1, 0xF5, 0xF9); }

QWidget* track(bool isDark, QWidget* parent) {
  auto* track = new QWidget(parent);
  track->setObjectName(QStringLiteral("segmentedTrack"));
  track->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(track);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(3);
  track->setStyleSheet(QStringLiteral("QWidget#segmentedTrack { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }"
                                      " QWidget#segmentedTrack QPushButton { background: transparent; color: %3;"
                                      " border: none; border-radius: 8px; padding: 6px 12px; font-size: 14px;"
                                      " font-weight: 600; }"
                                      " QWidget#segmentedTrack QPushButton:hover:!checked {"
                                      " background: rgba(148, 163, 184, 50); }"
                                      " QWidget#segmentedTrack QPushButton:checked { background: %4; color: #FFFFFF; }")
                           .arg(trackColor(isDark).name(), PanelParts::neutralBorder(isDark).name(),
                                PanelParts::strongText(isDark).name(), AppColors::kPrimary.name()));
  return track;
}

QPushButton* addSegment(QWidget* track, const QString& text) {
  auto* segment = new QPushButton(PanelParts::shownText(text), track);
  segment->setAccessibleName(text);
  segment->setCheckable(true);
  segment->setAutoExclusive(true);
  segment->setCursor(Qt::PointingHandCursor);
  if (auto* row = qobject_cast<QBoxLayout*>(track->layout())) row->addWidget(segment, 1);
  return segment;
}

}  // namespace SegmentedControl
