#pragma once

// What the appointment and booking calendars are built from: their stack of
// states (loading, a failed load with "Retry", empty, content), the empty page,
// the 1 px lines between their parts, the heading between two arrows that the
// month and the day views step with, and the painted pieces of a record's card
// (the status bar, the date block, the status pill over the length) and of its
// block in a day's hours.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class AppIconButton;
class AsyncView;
class QFont;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPainter;
class QWidget;
struct DocumentRowPaint;
struct TextStyle;
struct TimelineBlockPaint;

namespace CalendarViewParts {

// The names of a view's states: "Loading bookings", "Failed to load bookings".
struct StateTexts {
  QString loadingName;
  QString errorHeading;
  QString retryName;  // the "Retry" button's object name
};

// The view's states, filling `view` (its only child); "Retry" runs onRetry.
AsyncView* states(QWidget* view, bool isDark, std::function<void()> onRetry, const StateTexts& texts);
// A failed load while nothing is held shows its error; anything else the content.
void showHeldOrFailure(AsyncView* states, bool empty, bool failed, const std::optional<QString>& message);
// A calendar in a soft blue circle, the heading and (when not empty) the line under it.
QWidget* emptyPage(const QString& heading, const QString& line, bool isDark, QWidget* parent);
// A 1 px line in the theme's border colour (set its width or height).
QFrame* divider(bool isDark, QWidget* parent);

// A heading between an arrow back and an arrow on.
struct StepHeader {
  QHBoxLayout* row = nullptr;
  AppIconButton* previous = nullptr;
  QLabel* title = nullptr;
  AppIconButton* next = nullptr;
};
StepHeader stepHeader(QWidget* parent, bool isDark, const QString& previousName, const QString& nextName,
                      const TextStyle& titleStyle);

}  // namespace CalendarViewParts

// A record's card as the agendas and the month's day panels paint it.
namespace CalendarCardPaint {

// What stands around the card's texts: the status colour, the start (its day
// and month in the date block, in Sri Lanka time), the status pill and the
// length under it.
struct Frame {
  QColor color;
  QDateTime start;
  QString pill;
  QString length;
};

// The card's frame, its 4 px status bar, the date block and the right column;
// returns the room left for the texts between them.
QRect paint(QPainter& p, const QRect& row, const DocumentRowPaint& how, const Frame& frame);
// An icon and its text on the line at `y`, the text at most `room` wide (cut
// with an ellipsis); returns the x where the next one may start.
int iconText(QPainter& p, LineIcon icon, const QString& label, int x, int y, int room, const QFont& font,
             const QColor& color);
// The small font of the card's lines.
QFont small();

}  // namespace CalendarCardPaint

// A record's block in a day's hours.
namespace CalendarBlockPaint {

// A line under the title, shown once the block is at least `minHeight` high.
struct Line {
  LineIcon icon;
  QString text;
  int minHeight = 0;
};

// From this height the title takes two lines.
inline constexpr int kTwoLines = 55;

// A tint of the colour with a bar of it at the left, the title (two lines from
// kTwoLines), the lines the block's height leaves room for, and the focus ring.
void paint(QPainter& p, const QRect& r, const TimelineBlockPaint& state, const QColor& color, const QString& title,
           const QList<Line>& lines);

}  // namespace CalendarBlockPaint
