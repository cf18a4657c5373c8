#pragma once

// The hotel's room directory at "/rooms": every room with its housekeeping
// status, category, capacity, floor and nightly rate, narrowed on the device by
// a search (from the third letter, 400 ms after the last key), a category and
// a status. From 800 logical pixels a card table, narrower a grid of cards; the
// numbers count down from the number of rooms shown. A room opens its detail
// page, "Add Room" the room form; either coming back with true loads the list
// again, as does F5. With no rooms held a failed load shows its error with
// "Retry"; a failed reload keeps the rooms and says so in a toast.

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <any>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class QGridLayout;
class QListView;
class QModelIndex;
class RoomListModel;
class RoomRowDelegate;
class RoomTableHeader;
struct RoomState;

class RoomsListScreen : public RecordListScreen {
  Q_OBJECT

 public:
  // The window width from which the list is a table.
  static constexpr int kTableWidth = 800;

  RoomsListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~RoomsListScreen() override;

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] RoomListModel* listModel() const { return m_model; }
  [[nodiscard]] RoomRowDelegate* delegate() const { return m_delegate; }
  [[nodiscard]] RoomTableHeader* tableHeader() const { return m_header; }
  [[nodiscard]] QWidget* addRoomButton() const { return m_add; }
  // The category chip of the value ("" for "All Categories"), the status chip
  // likewise ("" for "All Statuses"); none for another value.
  [[nodiscard]] AppFilterChip* categoryChip(const QString& category) const;
  [[nodiscard]] AppFilterChip* statusChip(const QString& status) const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  // Whether the rows are the table's (else cards).
  [[nodiscard]] bool showsTable() const { return m_table; }

  // The chips' taps.
  void setCategory(const QString& category);
  void setStatus(const QString& status);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> openAndReload(QPointer<RoomsListScreen> self, QString location, std::any extra);

  QWidget* buildFilterBar();
  void placeFilterBar();
  void applyForm();
  void layOutCards();
  void render();
  void stateChanged(const RoomState& before, const RoomState& now);
  void fetch();
  void openRoom(const QModelIndex& index);
  void placeFab();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_started = false;
  bool m_table = true;
  QString m_query;
  QString m_category;
  QString m_status;
  Subscription m_rooms;
  Subscription m_business;
  AppSearchBar* m_search = nullptr;
  QWidget* m_chips = nullptr;
  QGridLayout* m_filterGrid = nullptr;
  QList<QPair<QString, AppFilterChip*>> m_categoryChips;
  QList<QPair<QString, AppFilterChip*>> m_statusChips;
  AsyncView* m_body = nullptr;
  QWidget* m_list = nullptr;
  RoomTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  RoomListModel* m_model = nullptr;
  RoomRowDelegate* m_delegate = nullptr;
  QWidget* m_add = nullptr;
};
