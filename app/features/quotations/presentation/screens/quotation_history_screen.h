#pragma once

// The history log of one quotation at "/quotations/:id/history": a timeline of
// who did what and when, with the quotation's status and total at that moment,
// in the order the back end lists it. Loading, an error with "Retry", an empty
// log, or the entries; F5 reads the log again.

#include "core/providers/provider.h"

#include <QColor>
#include <QString>
#include <QWidget>

class DocumentHistoryView;
class QPushButton;
class QuotationHistoryModel;

class QuotationHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  QuotationHistoryScreen(ProviderContainer& container, QString quotationId, QWidget* parent = nullptr);
  ~QuotationHistoryScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;
  // The colour of an action's kind (any case).
  [[nodiscard]] static QColor kindColor(const QString& action);
  // One timeline row for an entry; last: no line under its circle.
  [[nodiscard]] static QWidget* buildTimelineItem(const QuotationHistoryModel& entry, bool last, bool isDark,
                                                  const QString& symbol);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void render();
  void reload();

  ProviderContainer& m_container;
  QString m_id;
  bool m_dark = false;
  bool m_answered = false;  // a first reply arrived
  Subscription m_history;
  Subscription m_business;
  DocumentHistoryView* m_view = nullptr;
};
