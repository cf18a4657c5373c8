#pragma once

// The rooms list's rows: one list model over the rooms that pass the screen's
// filters, and the delegate that paints each as a RoomTableRow under the
// RoomTableHeader (wide windows) or as a RoomCard in a grid (narrow ones). Row
// numbers are not stored: the row at i of n shows n - i, read from the count.

#include "features/bookings/data/models/room_model.h"

#include "core/widgets/app_card_table.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class RoomListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { RoomIdRole = Qt::UserRole + 1, RowNumberRole };

  explicit RoomListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Takes the shown rooms; the same list again changes nothing.
  void setRooms(const QList<RoomModel>& rooms);
  [[nodiscard]] int roomCount() const { return int(m_rooms.size()); }
  [[nodiscard]] const RoomModel& roomAt(int row) const { return m_rooms.at(row); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<RoomModel> m_rooms;
};

struct RoomPaintStyle {
  bool isDark = false;
  QString currencyCode = QStringLiteral("USD");
};

// The wide form's row card: "n.", "Room " and the number over the name, the
// category chip, the status dot and label, capacity and floor, the rate, and a
// chevron.
struct RoomTableRow {
  static constexpr int kHeight = 76;
  static constexpr int kTrailingWidth = 32;
  static void paint(QPainter& p, const QRect& rect, const RoomModel& room, int rowNumber, const RoomPaintStyle& style,
                    bool hovered, bool focused);
};

// The narrow form's card: the status band, "n. Room " and the number, the name,
// the category chip, capacity and floor, and the rate per night.
struct RoomCard {
  static constexpr int kMaxWidth = 220;
  static constexpr double kAspect = 0.82;  // width to height
  static void paint(QPainter& p, const QRect& rect, const RoomModel& room, int rowNumber, const RoomPaintStyle& style,
                    bool hovered, bool focused);
  // The cell of one card in a grid `width` wide: as many columns as cards of at
  // most kMaxWidth need.
  [[nodiscard]] static QSize cellFor(int width);
};

// "No.", "Room Number / Name" (3), "Category" (2), "Housekeeping" (2),
// "Capacity / Floor" (2) and "Rate / Night" (2, right-aligned).
class RoomTableHeader : public AppCardTableHeader {
 public:
  explicit RoomTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static const QList<int>& flexes();
};

class RoomRowDelegate : public QStyledItemDelegate {
 public:
  explicit RoomRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setStyle(RoomPaintStyle style) { m_style = std::move(style); }
  [[nodiscard]] const RoomPaintStyle& style() const { return m_style; }
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The card cell of the grid form.
  void setCardCell(QSize cell) { m_cell = cell; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  RoomPaintStyle m_style;
  bool m_wide = true;
  QSize m_cell{RoomCard::kMaxWidth, int(RoomCard::kMaxWidth / RoomCard::kAspect)};
};
