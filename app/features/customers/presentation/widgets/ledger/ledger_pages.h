#pragma once

// The calendar pages of the customer page's ledger (appointments, bookings):
// the customer's entries of the kind and "Book". The document pages are the
// shared LedgerDocumentPage. A tap opens the record's own page.

#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include <QWidget>

#include <memory>

class AppRouter;
class LedgerEntryModel;
class QListView;
class QPushButton;
class QStackedWidget;

class LedgerCalendarPage : public QWidget {
  Q_OBJECT

 public:
  LedgerCalendarPage(std::shared_ptr<CustomerLedgerKind> kind, AppRouter& router, bool isDark,
                     QWidget* parent = nullptr);

  void setEntries(const QString& customerId, QList<LedgerEntry> entries);

  [[nodiscard]] QStringList shownIds() const;
  [[nodiscard]] bool showsEmpty() const;
  [[nodiscard]] QPushButton* bookButton() const { return m_book; }
  [[nodiscard]] QListView* listView() const { return m_list; }

 private:
  std::shared_ptr<CustomerLedgerKind> m_kind;
  AppRouter& m_router;
  QString m_customerId;
  QPushButton* m_book = nullptr;
  QStackedWidget* m_body = nullptr;
  QListView* m_list = nullptr;
  LedgerEntryModel* m_model = nullptr;
  QWidget* m_empty = nullptr;
};
