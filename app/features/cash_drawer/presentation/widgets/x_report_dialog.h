#pragma once

// The X report of one cashier shift (shiftSummaryProvider) in an overlay
// dialog at most 600 × 780, closed by its close button, Escape or a click
// outside: who ran the shift, where and when, its audit flags, the cash
// formula as the back end worked it out, the counted cash and the variance,
// every payout and safe drop, the closing notes. Amounts are in the business
// currency. The report is loaded when the dialog opens and dropped when it
// closes.

#include "features/cash_drawer/data/models/x_report_model.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

class AsyncView;
class QPushButton;
class QVBoxLayout;

class XReportDialog : public QWidget {
 public:
  XReportDialog(ProviderContainer& container, QString shiftId, bool isDark, QWidget* parent = nullptr);
  ~XReportDialog() override;

  // Opens the dialog above what is open (the shift's sheet stays beneath) and
  // returns at once.
  static void show(QWidget* context, ProviderContainer& container, const QString& shiftId);
  using QWidget::show;

  // A signed formula row: "+Rs. 1,500.00", "-Rs. 200.00" (the figure's absolute value).
  [[nodiscard]] static QString signedAmount(double figure, bool plus, const QString& currencyCode);
  // "+Rs. 0.00" for 0 and above, else "-Rs. 250.00".
  [[nodiscard]] static QString varianceText(double variance, const QString& currencyCode);

  [[nodiscard]] const QString& shiftId() const { return m_shiftId; }
  // "loading", "error" or "content".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QWidget* report() const { return m_report; }
  [[nodiscard]] QSize sizeHint() const override;

 private:
  void render();
  void build(const XReportModel& report);

  ProviderContainer& m_container;
  QString m_shiftId;
  bool m_dark;
  RenderSoon m_renderSoon{this, [this] { render(); }};
  Subscription m_summary;
  Subscription m_business;
  QWidget* m_header = nullptr;
  QPushButton* m_close = nullptr;
  AsyncView* m_states = nullptr;
  QWidget* m_report = nullptr;
  QVBoxLayout* m_column = nullptr;
};
