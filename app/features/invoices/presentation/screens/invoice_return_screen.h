#pragma once

// A customer return against one invoice at "/invoices/:id/return": how many
// units of each line come back (for serialised lines, which units), the refund
// (suggested from the lines' net prices, never above what was paid less what
// was refunded) and its method, then one return call. Closes with true once
// done. Opened by path without the invoice, it reads the invoice first.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AsyncView;
class AppRouter;
class CustomTextField;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class InvoiceReturnScreen : public QWidget {
  Q_OBJECT

 public:
  InvoiceReturnScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                      std::optional<InvoiceModel> invoice, QWidget* parent = nullptr);
  ~InvoiceReturnScreen() override;

  // Line total / quantity; 0 for a quantity not above 0.
  [[nodiscard]] static double netUnitPrice(const DocumentItemModel& line);
  // The whole units still returnable: sold less returned, the fraction dropped,
  // never below 0 (a line sold as 2.5 returns at most 2).
  [[nodiscard]] static double maxReturnable(const DocumentItemModel& line);
  // Paid less refunded, never below 0.
  [[nodiscard]] double refundLimit() const;
  [[nodiscard]] double suggestedRefund() const;

  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] int lineCount() const { return int(m_lines.size()); }
  [[nodiscard]] QPushButton* plusButton(int line) const { return m_lines.value(line).plus; }
  [[nodiscard]] QPushButton* minusButton(int line) const { return m_lines.value(line).minus; }
  [[nodiscard]] QPushButton* serialButton(int line) const { return m_lines.value(line).serials; }
  [[nodiscard]] QString quantityText(int line) const;
  [[nodiscard]] QString maxReturnableText(int line) const;
  [[nodiscard]] QString netPriceText(int line) const;
  [[nodiscard]] double returnQuantity(int line) const { return m_quantities.value(line); }
  [[nodiscard]] CustomTextField* refundField() const { return m_refund; }
  [[nodiscard]] QPushButton* resetButton() const { return m_reset; }
  [[nodiscard]] QComboBox* methodBox() const;
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QString summaryBadge() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct LineCard {
    QWidget* card = nullptr;
    QPushButton* minus = nullptr;
    QPushButton* plus = nullptr;
    QLabel* quantity = nullptr;
    QLabel* selected = nullptr;
    QPushButton* serials = nullptr;
    QLabel* serialCount = nullptr;
    QWidget* tags = nullptr;
    QLabel* maxLabel = nullptr;
    QLabel* netPrice = nullptr;
  };

  void build();
  void arrange();
  [[nodiscard]] QWidget* buildSummaryCard();
  void buildLineCard(int index);
  [[nodiscard]] QWidget* buildRefundCard();
  [[nodiscard]] QWidget* buildActionBar();
  void step(int index, int delta);
  void refreshLine(int index);
  void updateSuggestedRefund();
  void submit();
  static QCoro::Task<> load(QPointer<InvoiceReturnScreen> self);
  static QCoro::Task<> pickSerials(QPointer<InvoiceReturnScreen> self, int index);
  static QCoro::Task<> sendReturn(QPointer<InvoiceReturnScreen> self, OrderedJson items, QString method, double refund);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<InvoiceModel> m_invoice;
  bool m_dark = false;
  bool m_mobile = false;
  QString m_symbol;
  QMap<int, double> m_quantities;
  QMap<int, QStringList> m_serials;
  QString m_method = QStringLiteral("CASH");
  bool m_submitting = false;
  bool m_done = false;
  Subscription m_list;  // keeps the shared list, which the return updates

  QVBoxLayout* m_layout = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_form = nullptr;
  QWidget* m_summary = nullptr;
  QLabel* m_summaryBadge = nullptr;
  QLabel* m_heading = nullptr;
  QList<LineCard> m_lines;
  QWidget* m_refundCard = nullptr;
  CustomTextField* m_refund = nullptr;
  QPushButton* m_reset = nullptr;
  QWidget* m_methodField = nullptr;
  QWidget* m_actionBar = nullptr;
  QPushButton* m_confirm = nullptr;
  QWidget* m_appBarHost = nullptr;
};
