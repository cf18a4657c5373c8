#pragma once

// The booking's change log under "Activity & History Logs": a ring while the
// first list loads (the entries stay while a refresh runs), "Error loading
// history: " and the error, "No changes recorded yet.", or the entries in the
// order received, one painted row each: the action (its "_" blanks, upper
// case), when (Sri Lanka time), the details and who.

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/async_value.h"
#include "core/widgets/card.h"

#include <QAbstractListModel>
#include <QList>

class FitListView;
class QLabel;

class BookingHistoryListModel : public QAbstractListModel {
 public:
  enum Role { ActionRole = Qt::UserRole + 1, WhenRole, DetailsRole, UserRole };
  explicit BookingHistoryListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void setEntries(const QList<BookingHistoryModel>& entries);
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // "STATUS CHANGED" for "status_changed".
  [[nodiscard]] static QString actionText(const QString& action);
  // "19 Dec 2026, 4:30 PM" in Sri Lanka time.
  [[nodiscard]] static QString whenText(const QDateTime& at);

 private:
  QList<BookingHistoryModel> m_entries;
};

class BookingHistorySection : public Card {
 public:
  static constexpr int kRowHeight = 84;

  explicit BookingHistorySection(bool isDark, QWidget* parent = nullptr);
  void setHistory(const AsyncValue<QList<BookingHistoryModel>>& history);

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QLabel* errorLabel() const { return m_error; }
  [[nodiscard]] BookingHistoryListModel* listModel() const { return m_model; }
  [[nodiscard]] FitListView* listView() const { return m_view; }

 private:
  QWidget* m_loading = nullptr;
  QLabel* m_error = nullptr;
  QLabel* m_empty = nullptr;
  FitListView* m_view = nullptr;
  BookingHistoryListModel* m_model = nullptr;
  QWidget* m_shown = nullptr;
};
