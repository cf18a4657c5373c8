#pragma once

// The money figures of the customer page for the selected ledger tab: billing
// (the customer record's own totals, kept by the back end), quotations (sums
// over the customer's quotations by status) and repair jobs (sums over the
// customer's jobs). Three cards each; the third carries its colour in its value.

#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class CustomerModel;

// The console's inputs. Sums start at 0 and add in list order.
struct CustomerMetrics {
  double totalInvoiced = 0.0;
  double totalPaid = 0.0;
  double outstandingBalance = 0.0;
  double quotationTotal = 0.0;
  double acceptedValue = 0.0;  // status exactly "accepted"
  double pendingValue = 0.0;   // status exactly "draft" or "sent"
  double repairTotal = 0.0;
  double repairPaid = 0.0;
  double repairBalance = 0.0;

  // The customer's record totals and the sums over its quotation and repair
  // entries (already this customer's, of permitted kinds only).
  [[nodiscard]] static CustomerMetrics of(const CustomerModel& customer, const QList<LedgerEntry>& quotations,
                                          const QList<LedgerEntry>& repairs);
};

// One figure card: its colour (icon square, and the value when full width).
struct CustomerMetricCard {
  QColor color;
  LineIcon icon = LineIcon::document;
  QString label;
  QString value;
  bool isFullWidth = false;
};

class CustomerMetricsConsole : public QWidget {
 public:
  // inRow: the three cards side by side (tablet portrait), else stacked.
  CustomerMetricsConsole(QString activeKey, QString symbol, const CustomerMetrics& figures, bool isDark, bool inRow,
                         QWidget* parent = nullptr);

  // The screen shows a console only for "invoices", "quotations" and "repairs".
  [[nodiscard]] static bool showsFor(const QString& activeKey);
  // The three cards of the console the key chooses: "invoices" billing,
  // "quotations" quotations, any other key repair jobs.
  [[nodiscard]] static QList<CustomerMetricCard> cardsFor(const QString& activeKey, const QString& symbol,
                                                          const CustomerMetrics& figures);
  [[nodiscard]] static QList<CustomerMetricCard> buildBillingSummaryConsole(const QString& symbol,
                                                                            const CustomerMetrics& figures);
  [[nodiscard]] static QList<CustomerMetricCard> buildQuotationSummaryConsole(const QString& symbol,
                                                                              const CustomerMetrics& figures);
  [[nodiscard]] static QList<CustomerMetricCard> buildRepairSummaryConsole(const QString& symbol,
                                                                           const CustomerMetrics& figures);
  // The colour a card's value is drawn in: the card's own (in a shade that reads
  // on the theme's surface) when full width, else the normal text colour.
  [[nodiscard]] static QColor valueColor(const CustomerMetricCard& card, bool isDark);

  [[nodiscard]] const QString& activeKey() const { return m_key; }
  [[nodiscard]] const QList<CustomerMetricCard>& cards() const { return m_cards; }
  [[nodiscard]] bool isInRow() const { return m_inRow; }

 private:
  QWidget* buildMetricCard(const CustomerMetricCard& card);

  QString m_key;
  QList<CustomerMetricCard> m_cards;
  bool m_dark;
  bool m_inRow;
};
