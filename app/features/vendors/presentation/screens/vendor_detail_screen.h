#pragma once

// One supplier's account ("/vendors/:id"): the profile card, the figures of
// the selected tab, and the tabs of its goods received notes, the repair jobs
// sent out to it (with the "repairs" permission) and its statement. Wide (above
// 800 px inside the insets) in two columns, 2:3; else one column. The page
// scrolls as one; only the selected tab's content exists.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppRouter;
class CustomAppBar;
class LedgerDocumentPage;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class VendorLedgerTabView;
class VendorMetricsConsole;

class VendorDetailScreen : public QWidget {
  Q_OBJECT

 public:
  // Inside the insets, above this width the two columns.
  static constexpr int kTwoColumnsAbove = 800;

  VendorDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent = nullptr);
  ~VendorDetailScreen() override;

  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] QStringList tabLabels() const;
  // "grn", "repairs" or "ledger".
  [[nodiscard]] QString tabKey() const;
  [[nodiscard]] bool isTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] QLabel* errorLabel() const { return m_errorText; }
  [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
  [[nodiscard]] VendorMetricsConsole* metricsConsole() const { return m_console; }
  // The notes' or the jobs' ledger page, when that tab is selected.
  [[nodiscard]] LedgerDocumentPage* recordsTab() const { return m_records; }
  [[nodiscard]] VendorLedgerTabView* ledgerTab() const { return m_ledger; }

  // The width inside the insets that decides the columns (for a given page width).
  [[nodiscard]] static int innerWidth(int pageWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> editFlow(QPointer<VendorDetailScreen> self);
  void render();
  void buildContent();
  void updateAppBar();
  void onScrolled();
  [[nodiscard]] QString currencySymbol() const;
  [[nodiscard]] bool canSeeRepairs() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_twoColumns = false;
  bool m_sideBySide = false;
  int m_tabCount = 0;
  int m_tabIndex = 0;
  bool m_builtLoaded = false;
  Subscription m_detail;
  Subscription m_business;
  Subscription m_repairsGate;
  Subscription m_updateGate;
  CustomAppBar* m_appBar = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QScrollArea* m_scroll = nullptr;
  QTabBar* m_tabs = nullptr;
  VendorMetricsConsole* m_console = nullptr;
  LedgerDocumentPage* m_records = nullptr;
  VendorLedgerTabView* m_ledger = nullptr;
  QPointer<QPushButton> m_edit;
};
