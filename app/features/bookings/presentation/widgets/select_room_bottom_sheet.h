#pragma once

// The sheet in which a hotel booking chooses the rooms of its stay: the rooms
// the back end finds free between the stay's start and end, narrowed by a
// search (from the third letter) and a category (asked of the back end again on
// each change, and applied on the device too). Rooms are ticked by a click or
// Space and handed back, in the order ticked, by "Confirm Selection" or Enter;
// rooms ticked before stay ticked when the search, the category or a new answer
// hides them. Escape, the cross or a click outside close it with no answer. A
// reply that comes after the sheet closed, or for a category no longer chosen,
// is dropped.

#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppButton;
class AppFilterChip;
class AppSearchBar;
class QLabel;
class QListView;
class QStackedWidget;

// The sheet's shown rooms, each checkable: checked while a chosen room has its
// id; setting the check state asks the sheet to tick or untick it.
class AvailableRoomModel : public QAbstractListModel {
  Q_OBJECT

 public:
  AvailableRoomModel(std::function<bool(const RoomModel&)> isChosen, std::function<void(const RoomModel&)> toggle,
                     QObject* parent = nullptr);

  void setRooms(const QList<RoomModel>& rooms);
  // The check states changed (the rows stay).
  void refreshChecks();
  [[nodiscard]] int roomCount() const { return int(m_rooms.size()); }
  [[nodiscard]] const RoomModel& roomAt(int row) const { return m_rooms.at(row); }
  [[nodiscard]] bool isChosen(int row) const { return m_isChosen(m_rooms.at(row)); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The currency the rates are shown in.
  QString currencyCode = QStringLiteral("USD");

 private:
  std::function<bool(const RoomModel&)> m_isChosen;
  std::function<void(const RoomModel&)> m_toggle;
  QList<RoomModel> m_rooms;
};

class SelectRoomBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  using ConfirmAction = std::function<void(const QList<RoomModel>&)>;

  // `start` and `end`: the stay's bounds as UTC ISO 8601 texts.
  SelectRoomBottomSheet(ProviderContainer& container, ConfirmAction onConfirm, QList<RoomModel> chosen, QString start,
                        QString end, bool isDark, QWidget* parent = nullptr);
  ~SelectRoomBottomSheet() override;

  // Opens the sheet over the page (three quarters of the window high) and
  // completes when it closes: with the rooms confirmed (after the action has
  // had them), else none.
  static QCoro::Task<std::optional<QList<RoomModel>>> open(QWidget* context, ProviderContainer& container,
                                                           QList<RoomModel> chosen, QString start, QString end,
                                                           ConfirmAction onConfirm);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] AppFilterChip* categoryChip(const QString& category) const;
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] AvailableRoomModel* listModel() const { return m_model; }
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] const QList<RoomModel>& chosenRooms() const { return m_chosen; }
  // The title of a room's tile: "Room 101 - Garden Standard", or the category
  // label after " - " when the room has no name.
  [[nodiscard]] static QString tileTitle(const RoomModel& room);

  // A tap on a room's tile or its box.
  void toggle(const RoomModel& room);
  void setCategory(const QString& category);
  void confirm();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> fetch(QPointer<SelectRoomBottomSheet> self, int request, QString category, QString start,
                             QString end);
  void startFetch();
  void render();

  ProviderContainer& m_container;
  ConfirmAction m_onConfirm;
  QList<RoomModel> m_chosen;
  QString m_start;
  QString m_end;
  bool m_dark;
  QString m_query;
  QString m_category;
  QList<RoomModel> m_available;
  bool m_loading = true;
  std::optional<QString> m_error;
  int m_request = 0;
  AppSearchBar* m_search = nullptr;
  QList<QPair<QString, AppFilterChip*>> m_chips;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_ring = nullptr;
  QLabel* m_errorLabel = nullptr;
  QWidget* m_empty = nullptr;
  QListView* m_view = nullptr;
  AvailableRoomModel* m_model = nullptr;
  AppButton* m_confirm = nullptr;
};
