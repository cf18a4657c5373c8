#pragma once

// The workspace's trash bin, route "/trash": the soft-deleted records by kind
// and search text, each opened, restored at once or purged after a
// confirmation. Only users other than employees who hold "delete" see it;
// anyone else gets "Access Denied" and nothing is asked of the back end.

#include "core/providers/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AsyncView;
class AppRouter;
class AppSearchBar;
class AppFilterChip;
class QLabel;
class QListView;
class QStackedWidget;
class TrashFilterProxy;
class TrashListModel;
class TrashRowDelegate;
struct TrashItemModel;
struct TrashState;

class TrashBinScreen : public QWidget {
  Q_OBJECT

 public:
  TrashBinScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~TrashBinScreen() override;

  // "denied", "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] TrashFilterProxy* shownRecords() const { return m_proxy; }
  [[nodiscard]] TrashRowDelegate* delegate() const { return m_delegate; }
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QString warningText() const;
  // The filter chip of the label ("All", "Invoices", ...).
  [[nodiscard]] AppFilterChip* chip(const QString& label) const;

  // The record at a shown row: restored at once; purged once its sheet says so.
  void restoreAt(int shownRow);
  void purgeAt(int shownRow);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildDenied();
  void selectKind(const QString& label);
  void render();
  void fetch();
  void openAt(const QModelIndex& shownIndex);
  void applyForm();
  [[nodiscard]] QString currencyCode() const;
  static QCoro::Task<> confirmPurge(QPointer<TrashBinScreen> screen, ProviderContainer* container,
                                    std::shared_ptr<TrashItemModel> item);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_allowed = false;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  Subscription m_trash;
  Subscription m_business;
  AppSearchBar* m_search = nullptr;
  QList<AppFilterChip*> m_chips;
  QStringList m_chipLabels;
  QLabel* m_warning = nullptr;
  AsyncView* m_body = nullptr;
  QLabel* m_errorText = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_list = nullptr;
  QWidget* m_header = nullptr;
  QWidget* m_denied = nullptr;
  QListView* m_view = nullptr;
  TrashListModel* m_model = nullptr;
  TrashFilterProxy* m_proxy = nullptr;
  TrashRowDelegate* m_delegate = nullptr;
};
