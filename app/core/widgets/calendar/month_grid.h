#pragma once

// A painted month: a row of weekday names over the weeks of a MonthModel, one
// cell per day, the selection drawn as a filled start and end with a band
// between, and each day's mark from a delegate. A click, Return or Space picks
// a day (the model's tap rules); the arrow keys walk the days and weeks and
// cross into the months around, Page Up and Page Down step a month, Home and
// End go to the month's first and last day. Assistive technology sees a table
// of the weeks, each cell named "1 July 2025".

#include <QDate>
#include <QWidget>

class MonthModel;
class QAccessibleInterface;
struct DayMark;

// The state of one painted cell.
struct MonthCell {
  QDate date;
  bool inMonth = true;
  bool start = false;
  bool end = false;
  bool between = false;
  bool cursor = false;
  bool focused = false;  // the grid has the focus and the cursor is here
  bool today = false;
};

// Paints what a day holds under its number (small dots by default: one per
// count, at most three).
class MonthGridDelegate {
 public:
  virtual ~MonthGridDelegate();
  virtual void paintMark(QPainter& painter, const QRectF& cell, const MonthCell& state, const DayMark& mark,
                         bool dark) const;
};

class MonthGrid : public QWidget {
  Q_OBJECT

 public:
  MonthGrid(MonthModel* model, bool dark, QWidget* parent = nullptr);
  ~MonthGrid() override;

  [[nodiscard]] MonthModel* model() const { return m_model; }
  // Not owned; the dots when none is given.
  void setDelegate(const MonthGridDelegate* delegate);
  void setCellSize(QSize size);
  // The days of the months around in the leading and trailing cells (six
  // weeks always), or nothing after the month's last day.
  void setShowOutsideDays(bool show);
  [[nodiscard]] bool showsOutsideDays() const { return m_outside; }
  // The day drawn as today (accent text on a tint of it, unless picked); none
  // by default.
  void setToday(QDate today);

  [[nodiscard]] int rowCount() const;
  [[nodiscard]] QRect cellRect(QDate day) const;
  [[nodiscard]] QRect cellRect(int row, int column) const;
  // The day drawn at a point; invalid off the cells.
  [[nodiscard]] QDate dateAt(const QPoint& at) const;
  [[nodiscard]] MonthCell cellState(QDate day) const;
  [[nodiscard]] int paintCount() const { return m_paints; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  // A day was picked by a click or a key.
  void picked(QDate day);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void pickDay(QDate day);
  void announceCursor();
  [[nodiscard]] int headerHeight() const;

  MonthModel* m_model;
  bool m_dark;
  const MonthGridDelegate* m_delegate = nullptr;
  QSize m_cell{45, 45};
  bool m_outside = false;
  QDate m_today;
  QDate m_pressed;
  int m_paints = 0;
};
