#pragma once

// The two tabs of the warranty hub over the one shared claim list.
//
// CustomerClaimsTabView: the searchable (400 ms, 3 letters), status-chipped,
// paged list of claims on the document list skeleton: loading, error with
// retry, empty (with the filters' "Clear Filters") and the list, cards below
// 600 logical pixels and the numbered table from 600, the next page near the
// end, pull and F5 to read page 1 again. A claim opens its detail; coming back
// reads page 1 again.
//
// DefectiveLedgerTabView: the claims loaded so far whose item the business
// holds, sent to a supplier, restocked or scrapped, through a filter over the
// same rows (no load, error, search or paging of its own), or the empty page.

#include "core/providers/provider.h"
#include "shared/widgets/document_list_screen.h"

#include <QWidget>

class AppRouter;
class DefectiveLedgerDelegate;
class DefectiveLedgerModel;
class ProviderContainer;
class QLabel;
class QListView;
class QStackedWidget;
class WarrantyClaimListModel;

class CustomerClaimsTabView : public DocumentListScreen {
  Q_OBJECT

 public:
  CustomerClaimsTabView(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent = nullptr);
  ~CustomerClaimsTabView() override;

  [[nodiscard]] WarrantyClaimListModel* rows() const { return m_rows; }
  // The claim numbers of the rows, in order.
  [[nodiscard]] QStringList shownNumbers() const;

 protected:
  [[nodiscard]] const PagedListFields& listFields() const override;
  [[nodiscard]] int loadedCount() const override;
  QCoro::Task<> applyListFilters(PagedListFilters filters) override;
  QCoro::Task<> clearListFilters() override;
  QCoro::Task<> fetchFirstPage() override;
  QCoro::Task<> fetchNextPage() override;
  [[nodiscard]] QString currencySymbol() const override { return {}; }
  [[nodiscard]] QString statusLabel(const QString& key) const override;
  void syncRows() override;
  void openRow(int row) override;

 private:
  ProviderContainer& m_container;
  WarrantyClaimListModel* m_rows = nullptr;
  Subscription m_list;
};

class DefectiveLedgerTabView : public QWidget {
  Q_OBJECT

 public:
  DefectiveLedgerTabView(ProviderContainer& container, AppRouter& router, WarrantyClaimListModel* claims, bool isDark,
                         QWidget* parent = nullptr);

  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] DefectiveLedgerModel* rows() const { return m_rows; }
  // "list" or "empty".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The claim numbers of the rows, in order.
  [[nodiscard]] QStringList shownNumbers() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();
  void applyForm();
  void open(int row);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_formSet = false;
  DefectiveLedgerModel* m_rows = nullptr;
  DefectiveLedgerDelegate* m_delegate = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_list = nullptr;
  QWidget* m_header = nullptr;
  QListView* m_view = nullptr;
  QWidget* m_empty = nullptr;
};
