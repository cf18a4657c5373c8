#pragma once

// The two layouts of the repair job detail. Wide (from 960 px): at most 1500 px,
// centred, two columns in 3 : 2 that scroll apart, the cards on the left and
// the action bar, money and history, actions and job info on the right. Narrow:
// one scrolling column with the job status chip. Both are built afresh from
// their inputs; an operation left empty hides the control that would call it.

#include "features/repairs/data/models/repair_history_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/repair_detail_rules.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_device_callbacks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;
class RepairItemsCard;
class RepairNotesCard;
class RepairPaymentHistoryTabs;

struct RepairDetailOperations {
  std::function<void()> onShare;
  std::function<void()> onPrint;
  std::function<void()> onDeactivate;     // with "repairs"
  std::function<void()> onEdit;           // with "repairs"
  std::function<void(QString)> onStatus;  // narrow layout, with "repairs"
  std::function<void()> onRefreshHistory;
  RepairDeviceCallbacks devices;
  std::function<void(QString)> onNotes;
  std::function<void(QString)> onInternalNotes;
  std::function<void()> onRecordPayment;
  std::function<void()> onRefundPayment;
  std::function<void()> onDownpayment;
  std::function<void()> onRefundInspection;
  std::function<void()> onConvertToInvoice;
  std::function<void()> onConvertToQuotation;
  std::function<void()> onOutsource;
  std::function<void(QString, std::optional<CustomerModel>)> onOpenCustomer;
  std::function<void()> onOpenInvoice;
  // The "More Actions" toggle tells its new state here.
  std::function<void(bool)> onMoreActionsToggled;
};

struct RepairDetailViewInputs {
  RepairModel job;
  bool isDark = false;
  bool canEdit = false;
  bool canEditNotes = false;
  bool canQuote = false;
  bool canInvoice = false;
  RepairDetail::ShownCurrency shown;
  QList<RepairHistoryModel> history;
  bool historyLoading = false;
  bool moreActionsOpen = true;
  RepairDetailOperations ops;
};

// What both layouts hold, for the screen and its tests.
class RepairDetailView : public QWidget {
 public:
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] RepairItemsCard* itemsCard() const { return m_items; }
  [[nodiscard]] RepairPaymentHistoryTabs* paymentTabs() const { return m_tabs; }
  [[nodiscard]] RepairNotesCard* remarksCard() const { return m_remarks; }
  [[nodiscard]] RepairNotesCard* internalNotesCard() const { return m_internal; }
  // The action panel's button with this text; none when it is not shown.
  [[nodiscard]] QPushButton* actionButton(const QString& text) const;
  [[nodiscard]] QStringList actionTexts() const;
  // The job status chip; none on the wide layout.
  [[nodiscard]] QWidget* statusChip() const { return m_chip; }
  [[nodiscard]] QList<QScrollArea*> scrollAreas() const { return m_scrolls; }
  // The history and its loading flag again, the chosen tab kept.
  void setHistory(const QList<RepairHistoryModel>& history, bool loading);

 protected:
  RepairDetailView(const RepairDetailViewInputs& in, bool wide, QWidget* parent);
  QWidget* actionBar(QWidget* parent);
  QWidget* actionPanel(QWidget* parent);
  QWidget* itemsCardOf(QWidget* parent);
  QWidget* tabsOf(QWidget* parent);
  void addNotes(class QVBoxLayout* column, QWidget* parent);

  RepairDetailViewInputs m_in;
  RepairModel m_shownJob;
  bool m_wide;
  RepairItemsCard* m_items = nullptr;
  RepairPaymentHistoryTabs* m_tabs = nullptr;
  RepairNotesCard* m_remarks = nullptr;
  RepairNotesCard* m_internal = nullptr;
  QWidget* m_chip = nullptr;
  QWidget* m_actions = nullptr;
  QList<QScrollArea*> m_scrolls;
};

class RepairDetailDesktopView : public RepairDetailView {
 public:
  static constexpr int kMaxWidth = 1500;
  RepairDetailDesktopView(const RepairDetailViewInputs& in, QWidget* parent = nullptr);
};

class RepairDetailMobileView : public RepairDetailView {
 public:
  RepairDetailMobileView(const RepairDetailViewInputs& in, QWidget* parent = nullptr);
};
