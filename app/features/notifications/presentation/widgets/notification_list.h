#pragma once

// The inbox's cards: one list model over the held notifications and the
// delegate that paints each as a card (one column below 600 pixels of window
// width, two columns of 145-pixel cards from 600), plus the link rule that
// picks the record a notification opens.

#include "features/notifications/data/models/notification_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

namespace NotificationTargets {
// "/invoices/<id>", "/quotations/<id>" (the id one encoded segment) or
// "/support-tickets", from the metadata; none when it names nothing to open.
std::optional<QString> pathOf(const NotificationModel& notification);
// The card's time, "MMM dd, hh:mm a" on the Sri Lanka clock.
QString timeOf(const NotificationModel& notification);
}  // namespace NotificationTargets

class NotificationListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { IdRole = Qt::UserRole + 1, MessageRole, TimeRole, UnreadRole, TypeRole };

  explicit NotificationListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  // Takes the list: the same records in the same order only repaint.
  void setNotifications(const QList<NotificationModel>& notifications);
  [[nodiscard]] const NotificationModel& notificationAt(int row) const { return m_items.at(row); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<NotificationModel> m_items;
};

class NotificationCardDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kCardHeight = 145;
  static constexpr int kGap = 16;

  NotificationCardDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}
  void setColumns(int columns) { m_columns = columns; }
  [[nodiscard]] int columns() const { return m_columns; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
  int m_columns = 2;
};
