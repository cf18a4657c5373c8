#pragma once

// The signed-in user's inbox, route "/notifications": the back end's alerts as
// cards; opening one marks it read and goes to the record it is about (or to
// the error page when it names none).

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

class AsyncView;
class AppRouter;
class NotificationCardDelegate;
class NotificationListModel;
class QLabel;
class QListView;
class QStackedWidget;

class NotificationsScreen : public QWidget {
  Q_OBJECT

 public:
  NotificationsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~NotificationsScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] NotificationListModel* listModel() const { return m_model; }
  [[nodiscard]] int columns() const;
  [[nodiscard]] QString errorText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void fetch();
  void open(const QModelIndex& index);
  void applyForm();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_started = false;
  Subscription m_notifications;
  AsyncView* m_body = nullptr;
  QLabel* m_errorText = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_list = nullptr;
  QListView* m_view = nullptr;
  NotificationListModel* m_model = nullptr;
  NotificationCardDelegate* m_delegate = nullptr;
};
