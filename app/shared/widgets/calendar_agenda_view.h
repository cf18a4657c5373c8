#pragma once

// The agenda of the appointment and booking screens: the loaded records as
// painted cards in list order (the kind's list model, in which a next page goes
// in as new rows, and its card delegate), the progress row last while a
// further page loads, and near the list's end a request for the next page.
// Its states: the loading ring, a failed load with nothing held (its error
// with "Retry"), the kind's empty page, or the cards.

#include "shared/widgets/calendar_view_parts.h"

#include <QWidget>

#include <functional>
#include <optional>

class AsyncView;
class DocumentListModel;
class QListView;
class QModelIndex;
class QStyledItemDelegate;
class QTimer;

class CalendarAgendaView : public QWidget {
  Q_OBJECT

 public:
  // Pixels before the end of the list at which the next page is asked for.
  static constexpr int kPagingReach = 80;

  // The model and the card delegate are the kind's; the view takes them over.
  CalendarAgendaView(bool isDark, std::function<void()> onRetry, const CalendarViewParts::StateTexts& texts,
                     DocumentListModel* model, QStyledItemDelegate* card, QWidget* parent = nullptr);

  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] AsyncView* states() const { return m_states; }

 signals:
  // A record's row picked, by a click or Return.
  void recordActivated(int row);
  void nearEnd();

 protected:
  // The kind's empty page ("No bookings found").
  void setEmptyPage(const QString& heading, const QString& line, bool isDark);
  // The state to show once the model holds the records: the ring while
  // `loading`, the failure while nothing is held, the empty page, the cards.
  void showState(bool loading, bool failed, const std::optional<QString>& message, bool loadingMore);

 private:
  void activate(const QModelIndex& index);

  AsyncView* m_states;
  QListView* m_view;
  DocumentListModel* m_model;
  QTimer* m_spin;
};
