#pragma once

// The room grid's board: one painted scrolling area holding the corner, the
// date header, the room column and the body of day columns, with the bookings
// as bars in their status colours and the out-of-order periods hatched. Its
// scroll bars move the body; the header follows the horizontal one and the
// room column the vertical one, painted from the same offsets, so nothing is
// copied back and forth. Only the rows and days in sight are painted.
//
// A click on a bar opens that booking, on a free cell books that room for that
// day; a press held 500 ms on a room of the room column opens the room. By
// keyboard the arrows move a cell cursor over the rooms and days, Enter opens
// the cursor's bar or books its free cell, Ctrl+Enter opens its room; the
// board's accessible name reads the cursor's cell ("Room 201, Fri 14 Mar,
// Johan Lindqvist (BK-0001), Confirmed").

#include "features/bookings/presentation/utils/room_grid_layout.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>

#include <memory>
#include <utility>

class Clock;
class ClockTimer;

class RoomGridBoard : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kLongPressMs = 500;

  RoomGridBoard(bool isDark, Clock& clock, QWidget* parent = nullptr);
  ~RoomGridBoard() override;

  // The reply and window to draw; the board keeps its own copy of the reply's
  // rooms and bookings (shared, not deep-copied).
  void setData(const RoomGridData& data, QDate firstDay, int days, QDate today);

  [[nodiscard]] const room_grid_layout::Layout& gridLayout() const { return m_layout; }
  [[nodiscard]] const RoomGridData& data() const { return m_data; }
  // The cursor: an index into the layout's room rows and a day; (-1, -1) with no rooms.
  [[nodiscard]] int cursorRoom() const { return m_cursorRoom; }
  [[nodiscard]] int cursorDay() const { return m_cursorDay; }
  void setCursor(int roomRow, int day);
  // What the cursor's cell reads to assistive technology.
  [[nodiscard]] QString cursorText() const;
  // A point of the body in viewport coordinates (for clicks).
  [[nodiscard]] QPoint viewportPointOf(QPointF bodyPoint) const;
  // The body point under a viewport point; none outside the body.
  [[nodiscard]] std::optional<QPointF> bodyPointAt(QPoint viewportPoint) const;

 signals:
  void bookingOpened(const QString& bookingId);
  void roomOpened(const QString& roomId);
  void cellPicked(const QString& roomId, QDate day);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateScrollBars();
  void activateCursor(bool openRoom);
  void ensureCursorVisible();
  void announceCursor();
  [[nodiscard]] int roomRowAtViewport(QPoint point) const;
  void paintHeader(class QPainter& p, double left, double right) const;
  void paintRoomColumn(class QPainter& p, int firstRow, int lastRow) const;
  void paintBody(class QPainter& p, int firstRow, int lastRow, double left, double right) const;

  // The fonts of the painting, made again when the widget's font changes.
  struct Fonts {
    QFont day, today, weekday, todayWeekday, category, number, badge, wholeBlock, datedBlock, bar;
  };
  void makeFonts();
  // A bar's text cut to `width` pixels, kept per booking for its last width
  // (a scroll step paints the same bars at the same widths again).
  [[nodiscard]] const QString& barText(int booking, int width) const;
  // A bar's rounded fill, antialiased once per colour, size and position
  // within the pixel and kept; none where the screen's scale is not whole.
  [[nodiscard]] const QImage* barFill(const QRectF& rect, const QColor& colour, qreal scale) const;

  bool m_dark = false;
  Fonts m_fonts;
  QImage m_hatchTile;
  RoomGridData m_data;
  room_grid_layout::Layout m_layout;
  struct CutText {
    int width = -1;
    QString text;
  };
  mutable QList<CutText> m_barTexts;  // per booking
  mutable QHash<std::pair<quint64, QRgb>, QImage> m_barFills;
  mutable qsizetype m_barFillBytes = 0;
  QDate m_today;
  int m_cursorRoom = -1;
  int m_cursorDay = -1;
  // A press on the room column, waiting to become a long press.
  std::unique_ptr<ClockTimer> m_longPress;
  int m_pressedRow = -1;
  QPoint m_pressAt;
  bool m_pressInBody = false;
  bool m_longPressed = false;
};
