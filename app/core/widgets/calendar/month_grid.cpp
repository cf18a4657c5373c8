/*
 * Shows one month as seven columns of days under a row of weekday names, and lets the user pick a
 * day by mouse or keyboard. The month, cursor, selection and marks live in the MonthModel: input
 * changes the model, and its changed signal comes back to resize and repaint the widget. Painting,
 * hit testing and assistive technology share the same row count and cell rectangles, with cells
 * numbered row * 7 + column. The accessible classes expose the grid as a table whose cells look
 * their date up when asked, so they stay usable as the month changes.
 */
#include "core/widgets/calendar/month_grid.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/accessible_adoption.h"
#include "core/widgets/calendar/month_model.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMonthGridHeader = 20;
constexpr int kMonthGridHeaderGap = 4;
// Stands between rows only. Columns touch, so that the band of a selected range can run across a
// week unbroken.
constexpr int kMonthGridRowGap = 2;

// Indexed by Qt::DayOfWeek minus one, where Monday is 1, so this order must stay Monday first
// whichever weekday the model puts in the first column.
const char* const kMonthGridShortDays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char* const kMonthGridLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

class MonthGridAccessible;

// One day of the table, found by its row and column (the date follows the month).
class MonthGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  MonthGridCellAccessible(MonthGrid* grid, QAccessibleInterface* table, int row, int column)
      : m_grid(grid), m_table(table), m_row(row), m_column(column) {}

  // Worked out afresh on each call, so a cell kept from last month answers for the month now
  // shown. Row 1, column 2 asks the model for cell 9. A day of a neighbouring month gives a null
  // date while outside days are hidden, and the other methods take that as a blank cell.
  [[nodiscard]] QDate date() const {
    if (!m_grid) return {};
    const QDate day = m_grid->model()->dateAt(m_row * 7 + m_column);
    if (!m_grid->showsOutsideDays() && !m_grid->cellState(day).inMonth) return {};
    return day;
  }

  // QAccessibleInterface
  [[nodiscard]] bool isValid() const override { return m_grid && m_row < m_grid->rowCount(); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override { return m_table; }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    const QDate day = date();
    if (!day.isValid()) return {};
    if (t == QAccessible::Name) return MonthModel::dayName(day);
    if (t == QAccessible::Description) return m_grid->model()->markOf(day).text;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Assistive technology works in screen coordinates, hence the mapping. The rectangle comes from
  // the row and column, so a blank cell has one too.
  [[nodiscard]] QRect rect() const override {
    if (!m_grid) return {};
    const QRect r = m_grid->cellRect(m_row, m_column);
    return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Cell; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    const QDate day = date();
    // A blank cell is kept as an invisible child rather than left out. Leaving it out would shift
    // the numbering row * 7 + column that the table and the focus events rely on.
    s.selectable = day.isValid();
    s.focusable = day.isValid();
    s.selected = isSelected();
    s.focused = m_grid && m_grid->hasFocus() && day.isValid() && day == m_grid->model()->cursor();
    s.invisible = !day.isValid();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast must name the base class: the caller gets a bare void pointer, and the table cell
    // part sits at another address than the start of this object.
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  // QAccessibleTableCellInterface
  [[nodiscard]] bool isSelected() const override {
    const QDate day = date();
    if (!day.isValid()) return false;
    const MonthModel* model = m_grid->model();
    return model->isStart(day) || model->isEnd(day) || model->isBetween(day);
  }
  [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  [[nodiscard]] int columnIndex() const override { return m_column; }
  [[nodiscard]] int rowIndex() const override { return m_row; }
  [[nodiscard]] int columnExtent() const override { return 1; }
  [[nodiscard]] int rowExtent() const override { return 1; }
  [[nodiscard]] QAccessibleInterface* table() const override { return m_table; }

 private:
  // Turns null by itself when the grid is destroyed, which is why the methods test it before use.
  // The table needs no such guard, as it deletes its cells in its own destructor.
  QPointer<MonthGrid> m_grid;
  QAccessibleInterface* m_table;
  int m_row;
  int m_column;
};

// The grid as a table of weeks: rows are weeks, columns weekdays.
class MonthGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit MonthGridAccessible(MonthGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  ~MonthGridAccessible() override {
    // The cells were registered with QAccessible, which owns them from then on, so they are
    // removed by id and not with delete.
    for (QAccessible::Id id : std::as_const(m_cells)) QAccessible::deleteAccessibleInterface(id);
  }

  [[nodiscard]] MonthGrid* grid() const { return static_cast<MonthGrid*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  [[nodiscard]] int childCount() const override { return rowCount() * 7; }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return cellAt(index / 7, index % 7);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    // The role is tested first because the static_cast below is valid only for a cell of this
    // kind.
    if (!child || child->role() != QAccessible::Cell) return -1;
    auto* cell = static_cast<const MonthGridCellAccessible*>(child);
    return cell->rowIndex() * 7 + cell->columnIndex();
  }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    // From screen to grid to day to cell index. A point in the header, in a gap between rows or on
    // a blank cell has no valid day and so finds no child.
    const QDate day = grid()->dateAt(grid()->mapFromGlobal(QPoint(x, y)));
    const int cell = day.isValid() ? grid()->model()->cellOf(day) : -1;
    return cell >= 0 ? child(cell) : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    if (!grid()->hasFocus()) return nullptr;
    const int cell = grid()->model()->cellOf(grid()->model()->cursor());
    return cell >= 0 ? child(cell) : nullptr;
  }

  // QAccessibleTableInterface
  [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column > 6) return nullptr;
    const int index = row * 7 + column;
    // Cells are made on first request and then reused, so a client sees the same object for the
    // same place. The key is the position and not the date. When a month with fewer weeks follows,
    // cells of the dropped rows stay here but report themselves invalid through isValid.
    if (const auto found = m_cells.constFind(index); found != m_cells.constEnd()) {
      return QAccessible::accessibleInterface(*found);
    }
    auto* cell = new MonthGridCellAccessible(grid(), const_cast<MonthGridAccessible*>(this), row, column);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  [[nodiscard]] int selectedCellCount() const override { return int(selectedCells().size()); }
  [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> out;
    // Goes through child(), so the first call creates the cells of the whole table.
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* c = child(i);
      if (static_cast<MonthGridCellAccessible*>(c)->isSelected()) out << c;
    }
    return out;
  }
  [[nodiscard]] QString columnDescription(int column) const override {
    if (column < 0 || column > 6) return {};
    return QString::fromLatin1(kMonthGridLongDays[int(grid()->model()->weekdays().at(column)) - 1]);
  }
  // Counts the rows shown, from 1; it is not the week number of the year.
  [[nodiscard]] QString rowDescription(int row) const override { return QStringLiteral("Week %1").arg(row + 1); }
  [[nodiscard]] int selectedColumnCount() const override { return 0; }
  [[nodiscard]] int selectedRowCount() const override { return 0; }
  [[nodiscard]] int columnCount() const override { return 7; }
  [[nodiscard]] int rowCount() const override { return grid()->rowCount(); }
  [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
  [[nodiscard]] QList<int> selectedRows() const override { return {}; }
  [[nodiscard]] bool isColumnSelected(int) const override { return false; }
  [[nodiscard]] bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  mutable QHash<int, QAccessible::Id> m_cells;
};

}  // namespace

MonthGridDelegate::~MonthGridDelegate() = default;

void MonthGridDelegate::paintMark(QPainter& p, const QRectF& cell, const MonthCell& state, const DayMark& mark,
                                  bool dark) const {
  // More than three marks still give three dots, and a zero or negative count gives none.
  const int dots = std::clamp(mark.count, 0, 3);
  if (dots == 0) return;
  QColor color = mark.color.isValid() ? mark.color : Tokens::light().brand;
  // On the filled first or last day the dots take the text colour, since the accent would vanish
  // against the fill. Fading for an outside day comes last, so it applies to whichever colour was
  // chosen.
  if (state.start || state.end) color = ThemeColors::kOnAccent;
  if (!state.inMonth) color = Tokens::withAlpha(color, 0.5);
  Q_UNUSED(dark);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const double step = 6;
  // Centres the row of dots: three stand at -6, 0 and +6 from the middle, two at -3 and +3.
  const double left = cell.center().x() - step * (dots - 1) / 2;
  for (int i = 0; i < dots; ++i) p.drawEllipse(QPointF(left + step * i, cell.bottom() - 7), 2, 2);
}

MonthGrid::MonthGrid(MonthModel* model, bool dark, QWidget* parent) : QWidget(parent), m_model(model), m_dark(dark) {
  setObjectName(QStringLiteral("monthGrid"));
  // Reached by Tab; a click picks without showing the keyboard's ring.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A new month may span another number of weeks, so the size hint has to be asked for again
  // besides the repaint. The model must not be null, here or later.
  connect(m_model, &MonthModel::changed, this, [this] {
    updateGeometry();
    update();
  });
  AccessibleAdoption::adopt(new MonthGridAccessible(this));
}

MonthGrid::~MonthGrid() = default;

// Null brings back the default dots, as paintEvent then uses a plain MonthGridDelegate.
void MonthGrid::setDelegate(const MonthGridDelegate* delegate) {
  m_delegate = delegate;
  update();
}

void MonthGrid::setCellSize(QSize size) {
  m_cell = size;
  updateGeometry();
  update();
}

void MonthGrid::setToday(QDate today) {
  m_today = today;
  update();
}

void MonthGrid::setShowOutsideDays(bool show) {
  m_outside = show;
  updateGeometry();
  update();
}

int MonthGrid::headerHeight() const { return kMonthGridHeader + kMonthGridHeaderGap; }

// With outside days shown the grid keeps six rows, so its height does not jump from month to
// month; without them it has just the weeks of the month.
int MonthGrid::rowCount() const { return m_outside ? 6 : m_model->weekCount(); }

// The row gap counts once less than the rows. With cells of 40 by 36 and six rows: 280 wide and 24
// + 216 + 10 = 250 high.
QSize MonthGrid::sizeHint() const {
  const int rows = rowCount();
  return {7 * m_cell.width(), headerHeight() + rows * m_cell.height() + (rows - 1) * kMonthGridRowGap};
}

QRect MonthGrid::cellRect(int row, int column) const {
  return {column * m_cell.width(), headerHeight() + row * (m_cell.height() + kMonthGridRowGap), m_cell.width(),
          m_cell.height()};
}

// Empty for a day that is not drawn: one the model has no cell for, one below the last row, or an
// outside day while those are hidden.
QRect MonthGrid::cellRect(QDate day) const {
  const int cell = m_model->cellOf(day);
  if (cell < 0 || cell / 7 >= rowCount()) return {};
  if (!m_outside && !cellState(day).inMonth) return {};
  return cellRect(cell / 7, cell % 7);
}

// Tests the same rectangles that are painted, so a hit always matches what is seen. The header,
// the gaps between rows and hidden outside days give a null date.
QDate MonthGrid::dateAt(const QPoint& at) const {
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < 7; ++column) {
      if (!cellRect(row, column).contains(at)) continue;
      const QDate day = m_model->dateAt(row * 7 + column);
      return m_outside || cellState(day).inMonth ? day : QDate();
    }
  }
  return {};
}

MonthCell MonthGrid::cellState(QDate day) const {
  MonthCell c;
  c.date = day;
  c.inMonth = day.year() == m_model->month().year() && day.month() == m_model->month().month();
  c.start = m_model->isStart(day);
  c.end = m_model->isEnd(day);
  c.between = m_model->isBetween(day);
  c.cursor = day == m_model->cursor();
  c.focused = c.cursor && hasFocus();
  // The validity test matters because two null dates compare equal: without it, an unset today
  // would match a null day.
  c.today = m_today.isValid() && day == m_today;
  return c;
}

void MonthGrid::paintEvent(QPaintEvent*) {
  ++m_paints;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorTokens& tokens = Tokens::of(m_dark);
  const QColor accent = Tokens::light().brand;

  p.setFont(AppTextStyles::bodySmall(m_dark, true).withWeight(600).font());
  p.setPen(AppTextStyles::bodySmall(m_dark, true).color);
  const QList<Qt::DayOfWeek> days = m_model->weekdays();
  for (int column = 0; column < 7; ++column) {
    p.drawText(QRect(column * m_cell.width(), 0, m_cell.width(), kMonthGridHeader), Qt::AlignCenter,
               QString::fromLatin1(kMonthGridShortDays[int(days.at(column)) - 1]));
  }

  QFont plain = AppTextStyles::bodyMedium(m_dark).font();
  plain.setWeight(QFont::Normal);
  QFont bold = plain;
  bold.setWeight(QFont::Bold);
  // Has to outlive the loops below, as marks may refer to it.
  const MonthGridDelegate fallback;
  const MonthGridDelegate& marks = m_delegate ? *m_delegate : fallback;
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < 7; ++column) {
      const QDate day = m_model->dateAt(row * 7 + column);
      const MonthCell c = cellState(day);
      if (!c.inMonth && !m_outside) continue;
      const QRect cell = cellRect(row, column);
      // Only the height is inset, so neighbouring shapes still meet at the sides. A cell of 40 by
      // 36 gives a shape of 40 by 30 with a radius of 15.
      const QRectF r = QRectF(cell).adjusted(0, 3, 0, -3);
      const double radius = r.height() / 2;
      QPainterPath shape;
      // A range of a single day is a circle, with no side squared off to join a band.
      if (c.start && c.end) {
        const double s = r.height();
        shape.addEllipse(QRectF(r.center().x() - s / 2, r.top(), s, s));
      } else if (c.start) {
        // Rounded on the left, while the added rectangle squares off the right half so that it
        // meets the band of the next day. The last day does the same mirrored.
        shape.addRoundedRect(r, radius, radius);
        QPainterPath right;
        right.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
        shape = shape.united(right);
      } else if (c.end) {
        shape.addRoundedRect(r, radius, radius);
        QPainterPath left;
        left.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
        shape = shape.united(left);
      } else if (c.between) {
        shape.addRect(r);  // cells touch: the band runs on without seams
      }
      const bool filled = c.start || c.end;
      if (filled) p.fillPath(shape, accent);
      if (c.between) p.fillPath(shape, Tokens::withAlpha(accent, 0.15));
      // The tint for today gives way to the selection; within a range the day looks like the
      // others.
      const bool today = c.today && !filled && !c.between;
      if (today) {
        const double s = r.height();
        QPainterPath disc;
        disc.addEllipse(QRectF(r.center().x() - s / 2, r.top(), s, s));
        p.fillPath(disc, Tokens::withAlpha(accent, 0.12));
      }

      p.setFont(filled || c.between || today ? bold : plain);
      p.setPen(filled      ? ThemeColors::kOnAccent
               : today     ? TextColors::readable(accent, Tokens::withAlpha(accent, 0.12), tokens.surface)
               : c.inMonth ? tokens.text
                           : tokens.mutedText);
      p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
      // The delegate gets the inset rectangle, after the number is drawn. The painter is not saved
      // around the call: pen and font are set again for the next cell, but a transform or clip
      // left behind would carry over to it.
      if (m_model->hasMark(day)) marks.paintMark(p, r, c, m_model->markOf(day), m_dark);

      if (c.focused) {
        // On a filled day the ring changes colour, since an accent ring would not show on the
        // accent.
        p.setPen(QPen(filled ? ThemeColors::kOnAccent : accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cell).adjusted(3, 5, -3, -5), 8, 8);
      }
    }
  }
}

void MonthGrid::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton ? dateAt(event->position().toPoint()) : QDate();
}

void MonthGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QDate day = dateAt(event->position().toPoint());
  // A pick needs press and release on the same day, so dragging off before letting go cancels it.
  // Validity is tested as well because two null dates are equal, as when both land in the header.
  if (event->button() == Qt::LeftButton && day.isValid() && day == m_pressed) pickDay(day);
  m_pressed = {};
}

void MonthGrid::pickDay(QDate day) {
  if (!day.isValid()) return;
  // The model changes before the signal goes out, so receivers of picked already find the new
  // state in it. Mouse and keyboard both come through here.
  m_model->pick(day);
  emit picked(day);
}

void MonthGrid::keyPressEvent(QKeyEvent* event) {
  bool moved = false;
  switch (event->key()) {
    case Qt::Key_Left:
      moved = m_model->moveCursor(-1);
      break;
    case Qt::Key_Right:
      moved = m_model->moveCursor(1);
      break;
    case Qt::Key_Up:
      moved = m_model->moveCursor(-7);
      break;
    case Qt::Key_Down:
      moved = m_model->moveCursor(7);
      break;
    case Qt::Key_PageUp:
      moved = m_model->moveCursorMonths(-1);
      break;
    case Qt::Key_PageDown:
      moved = m_model->moveCursorMonths(1);
      break;
    case Qt::Key_Home:
      m_model->setCursor(m_model->month());
      moved = true;
      break;
    case Qt::Key_End:
      // Counts from month() as the first day: with 30 days, 29 are added.
      m_model->setCursor(m_model->month().addDays(m_model->daysInMonth() - 1));
      moved = true;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Picks without announcing, as the keys here do not move the cursor. The event needs no
      // accept() because key events arrive already accepted.
      pickDay(m_model->cursor());
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // Also reached when the cursor could not move, so the key is not passed on to a parent such as a
  // scroll area.
  event->accept();
  if (moved) announceCursor();
}

// Tells assistive technology which day has the focus, since the widget focus itself stays on the
// grid. Call it after the cursor has moved: the child index is read from the model and matches the
// numbering of MonthGridAccessible::child.
void MonthGrid::announceCursor() {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild(m_model->cellOf(m_model->cursor()));
  QAccessible::updateAccessibility(&focus);
}

void MonthGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The ring depends on hasFocus(), which changes without the model noticing, so gaining and
  // losing focus must each ask for a repaint.
  update();
  announceCursor();
}

void MonthGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}
