#pragma once

// The payment history of a goods received note, a panel from the trailing
// edge: what is paid and what remains, one card per payment (its number or
// "Payment Record", the "INITIAL PAYMENT" tag, its time, amount, method,
// reference, cheque and recorder, its notes), and, while something remains,
// "Record New Payment". Users who may manage payments edit and void them from
// a card; the edit and void dialogs stand over the drawer, which stays open.
// The drawer loads nothing: the detail page gives it the note and its payments
// and shows the new ones after each change (setData).

#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/vendor_payment_model.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class FittingScroll;
class QVBoxLayout;

class GrnPaymentHistoryDrawer : public SurfacePanel {
 public:
  struct Actions {
    Actions() {}
    std::function<void()> recordPayment;  // the page's record action
    std::function<void()> refresh;        // the page's quiet reload
  };

  GrnPaymentHistoryDrawer(ProviderContainer& container, const GrnModel& grn, const QList<VendorPaymentModel>& payments,
                          bool isDark, bool mayManagePayments, Actions actions);

  // Draws the drawer again from the note and payments now held.
  void setData(const GrnModel& grn, const QList<VendorPaymentModel>& payments, bool mayManagePayments);

  [[nodiscard]] QLabel* countBadge() const { return m_badge; }
  [[nodiscard]] QLabel* paidLabel() const { return m_paid; }
  [[nodiscard]] QLabel* dueLabel() const { return m_due; }
  [[nodiscard]] QPushButton* recordButton() const { return m_record; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] const QList<QWidget*>& cards() const { return m_cards; }
  [[nodiscard]] QWidget* emptyState() const { return m_empty; }
  // A card's edit and void buttons (none without the right).
  [[nodiscard]] QPushButton* editButton(int card) const;
  [[nodiscard]] QPushButton* voidButton(int card) const;

  // Opens the drawer over the page; completes when it closes.
  static QCoro::Task<> show(QWidget* context, GrnPaymentHistoryDrawer* drawer);
  static QCoro::Task<> editPayment(QPointer<GrnPaymentHistoryDrawer> self, VendorPaymentModel payment);
  static QCoro::Task<> voidPayment(QPointer<GrnPaymentHistoryDrawer> self, VendorPaymentModel payment);

 private:
  QWidget* buildCard(const VendorPaymentModel& payment, bool mayManage);
  void rebuild();

  ProviderContainer& m_container;
  GrnModel m_grn;
  QList<VendorPaymentModel> m_payments;
  bool m_dark;
  bool m_mayManage;
  Actions m_actions;
  QLabel* m_title = nullptr;
  QLabel* m_badge = nullptr;
  QLabel* m_number = nullptr;
  QHBoxLayout* m_summary = nullptr;
  QLabel* m_paid = nullptr;
  QLabel* m_due = nullptr;
  QPushButton* m_close = nullptr;
  FittingScroll* m_scroll = nullptr;
  QWidget* m_listBody = nullptr;
  QVBoxLayout* m_list = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_bar = nullptr;
  QPushButton* m_record = nullptr;
  QList<QWidget*> m_cards;
  QList<QPushButton*> m_edits;
  QList<QPushButton*> m_voids;
};
