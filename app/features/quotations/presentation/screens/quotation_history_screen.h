#pragma once

// The history log of one quotation at "/quotations/:id/history": a timeline of
// who did what and when, with the quotation's status and total at that moment,
// in the order the back end lists it. Loading, an error with "Retry", an empty
// log, or the entries; F5 reads the log again.

#include "features/document_kit/presentation/screens/document_history_screen.h"
#include "features/quotations/data/models/quotation_model.h"

#include <QColor>

class QuotationHistoryScreen : public DocumentHistoryOf<QuotationHistoryModel> {
  Q_OBJECT

 public:
  QuotationHistoryScreen(ProviderContainer& container, QString quotationId, QWidget* parent = nullptr);
  ~QuotationHistoryScreen() override;

  // The colour of an action's kind (any case).
  [[nodiscard]] static QColor kindColor(const QString& action);
  // One timeline row for an entry; last: no line under its circle.
  [[nodiscard]] static QWidget* buildTimelineItem(const QuotationHistoryModel& entry, bool last, bool isDark,
                                                  const QString& symbol);
};
