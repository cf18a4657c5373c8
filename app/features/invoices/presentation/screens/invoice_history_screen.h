#pragma once

// The change log of one invoice at "/invoices/:id/history": a timeline of who
// did what and when, with the payment state and the money columns recorded at
// that moment, in the order the back end lists it. Loading, an error with
// "Retry", an empty log, or the entries; F5 reads the log again.

#include "core/providers/provider.h"

#include <QColor>
#include <QString>
#include <QWidget>

class InvoiceHistoryModel;
class DocumentHistoryView;
class QPushButton;

class InvoiceHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  InvoiceHistoryScreen(ProviderContainer& container, QString invoiceId, QWidget* parent = nullptr);
  ~InvoiceHistoryScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;
  // The kind of an action (any case): its icon colour and whether it is one of
  // the five known kinds.
  [[nodiscard]] static QColor kindColor(const QString& action);
  // One timeline row for an entry; last: no line under its circle.
  [[nodiscard]] static QWidget* buildTimelineItem(const InvoiceHistoryModel& entry, bool last, bool isDark,
                                                  const QString& symbol);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  void reload();

  ProviderContainer& m_container;
  QString m_id;
  bool m_dark = false;
  Subscription m_history;
  Subscription m_business;
  DocumentHistoryView* m_view = nullptr;
};
