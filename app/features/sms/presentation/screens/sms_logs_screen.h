#pragma once

// The delivery log ("/sms/logs"): the messages the back end sent or queued,
// newest first as it lists them, twenty at a time, the next page asked for
// once the list is within 200 pixels of its end; a search by phone number (400
// ms after the last key). A row opens "Dispatch Detail". A failed first page
// says why with "Retry"; a failed later page leaves a "Retry" row at the end.
// The refresh button and F5 start again from page 1.

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QString>

class AppSearchBar;
class AsyncView;
class QListView;
class QModelIndex;
class QTimer;
class SmsLogDelegate;
class SmsLogListModel;

class SmsLogsScreen : public RecordListScreen {
  Q_OBJECT

 public:
  SmsLogsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SmsLogsScreen() override;

  // "list", "empty" or "error".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] SmsLogListModel* listModel() const { return m_model; }
  void refresh();
  void openRow(const QModelIndex& index);

 private:
  void render();

  ProviderContainer& m_container;
  bool m_dark = false;
  Subscription m_logs;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  QListView* m_view = nullptr;
  SmsLogListModel* m_model = nullptr;
  SmsLogDelegate* m_delegate = nullptr;
  QTimer* m_spin = nullptr;
};
