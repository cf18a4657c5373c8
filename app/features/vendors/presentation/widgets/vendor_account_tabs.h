#pragma once

// The statement tab of the supplier account, read page by page (the goods
// received notes and repair jobs are the shared ledger page over the sources of
// vendor_record_sources.h).

#include "features/vendors/data/models/vendor_account_model.h"
#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "core/providers/provider.h"

#include <QWidget>

#include <memory>

class FitListView;
class LedgerCardDelegate;
class LedgerEntryModel;
class QLabel;
class QPushButton;
class VendorLedgerNotifier;

class VendorLedgerTabView : public QWidget {
  Q_OBJECT

 public:
  VendorLedgerTabView(ProviderContainer& container, QString vendorId, QString symbol, bool isDark,
                      QWidget* parent = nullptr);
  ~VendorLedgerTabView() override;

  // The page scrolled near its end: the next page when the last was full.
  void nearEnd();

  // "loading", "error", "empty" or "entries".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QList<LedgerEntry> shownRows() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] FitListView* listView() const { return m_list; }
  [[nodiscard]] QWidget* strip() const { return m_strip; }

 private:
  void render();
  [[nodiscard]] VendorLedgerNotifier& ledger() const;

  ProviderContainer& m_container;
  QString m_vendorId;
  QString m_symbol;
  bool m_dark;
  Subscription m_watch;
  QWidget* m_shown = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_entries = nullptr;
  QWidget* m_strip = nullptr;
  FitListView* m_list = nullptr;
  QList<LedgerEntry> m_rows;  // the shown statement's rows, as made
  LedgerEntryModel* m_model = nullptr;
  LedgerCardDelegate* m_delegate = nullptr;
};
