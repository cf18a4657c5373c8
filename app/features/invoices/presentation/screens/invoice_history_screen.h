#pragma once

// The change log of one invoice at "/invoices/:id/history": a timeline of who
// did what and when, with the payment state and the money columns recorded at
// that moment, in the order the back end lists it. Loading, an error with
// "Retry", an empty log, or the entries; F5 reads the log again.

#include "features/document_kit/presentation/screens/document_history_screen.h"
#include "features/invoices/data/models/invoice_model.h"

#include <QColor>

class InvoiceHistoryScreen : public DocumentHistoryOf<InvoiceHistoryModel> {
  Q_OBJECT

 public:
  InvoiceHistoryScreen(ProviderContainer& container, QString invoiceId, QWidget* parent = nullptr);
  ~InvoiceHistoryScreen() override;

  // The colour of an action's kind (any case).
  [[nodiscard]] static QColor kindColor(const QString& action);
  // One timeline row for an entry; last: no line under its circle.
  [[nodiscard]] static QWidget* buildTimelineItem(const InvoiceHistoryModel& entry, bool last, bool isDark,
                                                  const QString& symbol);
};
