#pragma once

// The delivery log's rows: one list model over the messages held, plus one last
// row while a further page may exist (a turning ring, or "Retry" after that
// page failed), and the delegate that paints each message as a card: the
// number and the status label, two lines of the message, then the repair job
// and the time it was made (Sri Lanka time for an instant).

#include "features/sms/data/models/sms_log_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class SmsLogListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum class Tail { none, loading, retry };
  enum Role { TailRole = Qt::UserRole + 1 };

  using QAbstractListModel::QAbstractListModel;

  // A list that extends the held one (a next page) goes in as new rows after
  // the held ones; anything else resets the model.
  void setLogs(const QList<SmsLogModel>& logs, Tail tail);
  [[nodiscard]] int logCount() const { return int(m_logs.size()); }
  [[nodiscard]] const SmsLogModel& logAt(int row) const { return m_logs.at(row); }
  [[nodiscard]] Tail tail() const { return m_tail; }
  [[nodiscard]] bool isTailRow(int row) const { return row >= m_logs.size(); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<SmsLogModel> m_logs;
  Tail m_tail = Tail::none;
};

namespace SmsLogTexts {
// "Repair: " and the number, or "ID: " and the id when the number is empty.
QString repairLine(const SmsLogModel& log);
// The time in the pattern: an instant in Sri Lanka time, a time without a zone
// as it stands.
QString time(const SmsLogModel& log, const QString& pattern);
}  // namespace SmsLogTexts

class SmsLogDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kCardHeight = 150;
  static constexpr int kGap = 12;

  explicit SmsLogDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};
