/*
 * Builds one segment per view and reports clicks through the onChange callback. The mode and
 * segment pairs in m_segments serve both setMode() and setRoomGridOffered(), which find their
 * button with segment().
 */
#include "features/bookings/presentation/widgets/bookings_view_toggle.h"

#include "core/widgets/segmented_control.h"

#include <QHBoxLayout>
#include <QPushButton>

BookingsViewToggle::BookingsViewToggle(BookingViewMode current, std::function<void(BookingViewMode)> onChange,
                                       bool isDark, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("bookingsViewToggle"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 6, 16, 10);
  QWidget* track = SegmentedControl::track(isDark, this);
  const std::pair<BookingViewMode, const char*> modes[] = {{BookingViewMode::agenda, "Agenda"},
                                                           {BookingViewMode::month, "Month"},
                                                           {BookingViewMode::dayTimeline, "Timeline"},
                                                           {BookingViewMode::roomGrid, "Room Grid"}};
  for (const auto& [mode, label] : modes) {
    QPushButton* segment = SegmentedControl::addSegment(track, QString::fromLatin1(label));
    segment->setObjectName(QStringLiteral("viewSegment"));
    // Callback and mode are copied, since both outlive the constructor's locals. onChange is
    // called unchecked, so it must be set.
    connect(segment, &QPushButton::clicked, this, [onChange, mode = mode] { onChange(mode); });
    m_segments.append({mode, segment});
  }
  layout->addWidget(track);
  // Must follow the loop: setRoomGridOffered() uses the segment without a null check.
  setRoomGridOffered(false);
  setMode(current);
}

void BookingsViewToggle::setRoomGridOffered(bool offered) { segment(BookingViewMode::roomGrid)->setVisible(offered); }

// Checking a button in code does not emit clicked(), so onChange is not called from here.
void BookingsViewToggle::setMode(BookingViewMode mode) {
  if (QPushButton* s = segment(mode)) s->setChecked(true);
}

// Looks only at the mode, so a hidden "Room Grid" segment is returned too.
QPushButton* BookingsViewToggle::segment(BookingViewMode mode) const {
  for (const auto& [m, s] : m_segments) {
    if (m == mode) return s;
  }
  return nullptr;
}
