// The painted month grid showing six weeks (42 days, the days of the months
// around included) with 200 marks over them and a selected range, repainted
// again and again, beside a plain QCalendarWidget of the same size showing the
// same month with a text format on each marked day, in the same run. Each step
// paints the widget with its children into the same picture (QWidget::render);
// the figure is the median step. Target: within 1.5x of the plain calendar.
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/month_grid_bench

#include "bench_size.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QTextCharFormat>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kSteps = benchSize(400, 4);
const int kRuns = benchRuns(5, 1);
constexpr int kMarks = 200;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds per paint of the widget and its children, median of every step
// of every run.
double repaintSteps(QWidget& widget) {
  std::vector<double> steps;
  widget.show();
  QApplication::processEvents();
  QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
  widget.render(&picture);
  QElapsedTimer clock;
  for (int run = 0; run < kRuns; ++run) {
    for (int step = 0; step < kSteps; ++step) {
      clock.start();
      widget.render(&picture);
      steps.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
  }
  widget.hide();
  return median(steps);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QDate month(2025, 6, 1);
  MonthModel model;
  model.setMonth(month);
  model.setSelectionMode(MonthModel::Selection::range);
  model.setSelection(QDateTime(QDate(2025, 6, 9), QTime(0, 0)), QDateTime(QDate(2025, 6, 13), QTime(0, 0)));
  // 200 marks over the 42 days on the page: every day holds four or five.
  QHash<QDate, DayMark> marks;
  const QDate first = model.dateAt(0);
  for (int i = 0; i < 42; ++i) marks.insert(first.addDays(i), DayMark{kMarks / 42 + (i < kMarks % 42 ? 1 : 0), {}, {}});
  int total = 0;
  for (const DayMark& m : marks) total += m.count;
  if (total != kMarks) {
    std::fprintf(stderr, "expected %d marks, made %d\n", kMarks, total);
    return 1;
  }
  model.setMarks(marks);
  MonthGrid grid(&model, false);
  grid.setShowOutsideDays(true);
  grid.resize(grid.sizeHint());

  QCalendarWidget plain;
  plain.setNavigationBarVisible(false);
  plain.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  plain.setFirstDayOfWeek(Qt::Monday);
  plain.setCurrentPage(month.year(), month.month());
  plain.setSelectedDate(QDate(2025, 6, 9));
  QTextCharFormat marked;
  marked.setFontWeight(QFont::Bold);
  marked.setForeground(QColor(0x10, 0x70, 0xC5));
  for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) plain.setDateTextFormat(it.key(), marked);
  plain.resize(grid.sizeHint());

  const double painted = repaintSteps(grid);
  const double calendar = repaintSteps(plain);
  if (grid.paintCount() < kSteps * kRuns) {
    std::fprintf(stderr, "the grid painted %d times for %d repaints\n", grid.paintCount(), kSteps * kRuns);
    return 1;
  }
  std::printf("Month grid, 42 days with %d marks, %dx%d, median of %d paints:\n", kMarks, grid.width(), grid.height(),
              kSteps * kRuns);
  std::printf("  MonthGrid %7.3f ms, QCalendarWidget %7.3f ms, ratio %5.2fx\n", painted, calendar, painted / calendar);
  std::printf("  target within 1.5x: %s\n", painted <= 1.5 * calendar ? "met" : "MISSED");
  return 0;
}
