#pragma once

// The appointments screen's agenda: the loaded appointments as painted cards
// in list order (one list model; a next page goes in as new rows), the
// progress row last while a further page loads, and near the list's end a
// request for the next page. While a load runs, only the progress ring; with
// nothing held, the load's failure with "Retry", or "No Appointments Yet".

#include <QWidget>

#include <functional>

class AppointmentCard;
class AppointmentListModel;
class AsyncView;
class QListView;
class QTimer;
struct AppointmentModel;
struct AppointmentState;

class AgendaListView : public QWidget {
  Q_OBJECT

 public:
  // Pixels before the end of the list at which the next page is asked for.
  static constexpr int kPagingReach = 80;

  AgendaListView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);

  void setState(const AppointmentState& state);

  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] AppointmentListModel* listModel() const { return m_model; }
  [[nodiscard]] AsyncView* states() const { return m_states; }

 signals:
  void opened(const AppointmentModel& appointment);
  void nearEnd();

 private:
  void open(const QModelIndex& index);

  AsyncView* m_states;
  QListView* m_view;
  AppointmentListModel* m_model;
  AppointmentCard* m_card;
  QTimer* m_spin;
};
