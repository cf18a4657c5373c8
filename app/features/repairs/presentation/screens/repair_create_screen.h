#pragma once

// The repair intake at "/repairs/create": a job taken in at the counter, or a
// stored job changed, in two steps shown one at a time: the form (client,
// devices with their parts, pricing, inspection charge, down payment, notes)
// and the preview, from which the job is saved, its repair note printed and a
// status link shared. The screen owns every value; both pages are handed them
// again after each change. While the form differs from where it started,
// leaving asks first (the back request on the preview goes to the form
// instead); once saved, leaving never asks. Only "Done & Exit" closes the page
// with the result true.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/repair_intake_lists.h"
#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppRouter;
class FlowProgressBars;
class QPushButton;
class RepairCreateFormView;
class RepairCreatePreviewView;
class QStackedWidget;
class UnsavedChangesGuard;
struct CurrencyPick;
struct RepairCreateFormInputs;
struct RepairCreatePreviewInputs;

class RepairCreateScreen : public QWidget {
 public:
  RepairCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<RepairModel> repairToEdit,
                     std::optional<QString> customerId, std::optional<QString> appointmentId,
                     QWidget* parent = nullptr);
  ~RepairCreateScreen() override;

  void goToStep(int step);
  // The form's "Continue to Preview": a client and at least one device needed.
  void onStep2Done();
  // The device dialog on the device at `index` (a new device without one).
  QCoro::Task<> openRepairItemDialog(std::optional<int> index = std::nullopt);
  void deleteRepairItem(int index);
  void onUsedPartUpdated(const RepairUsedItemModel& part);
  QCoro::Task<> selectWarrantyEntitlement();
  QCoro::Task<> submitForm();
  QCoro::Task<> shareRepair();
  QCoro::Task<> printPdf();

  [[nodiscard]] RepairIntake::Totals totals() const;
  [[nodiscard]] bool hasUnsavedChanges() const;
  [[nodiscard]] QStringList getUnsavedChangesSummary() const;

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] bool isEditing() const { return m_edit.has_value(); }
  [[nodiscard]] bool isSaved() const { return m_saved; }
  [[nodiscard]] const std::optional<RepairModel>& savedRepair() const { return m_savedRepair; }
  [[nodiscard]] const std::optional<CustomerModel>& selectedCustomer() const { return m_customer; }
  [[nodiscard]] const std::optional<QJsonObject>& selectedWarrantySale() const { return m_warrantySale; }
  [[nodiscard]] const RepairIntake::Lists& lists() const { return m_lists; }
  [[nodiscard]] const std::optional<QString>& appointmentId() const { return m_appointmentId; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] RepairCreateFormView* formView() const { return m_form; }
  [[nodiscard]] RepairCreatePreviewView* previewView() const { return m_preview; }
  [[nodiscard]] QPushButton* warrantyButton() const { return m_warranty; }
  [[nodiscard]] FlowProgressBars* stepBar() const { return m_bars; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }

 private:
  static QCoro::Task<> prefillCustomer(QPointer<RepairCreateScreen> self, QString customerId);
  void openState();
  void setCustomer(const std::optional<CustomerModel>& customer);
  void setLists(RepairIntake::Lists lists);
  void setCurrency(const CurrencyPick& pick);
  void onBusinessChanged();
  // Both pages, the warranty button and the leave guard follow the state.
  void refresh();
  void refreshGuard();
  [[nodiscard]] RepairCreateFormInputs formInputs(const RepairIntake::Totals& totals) const;
  [[nodiscard]] RepairCreatePreviewInputs previewInputs(const RepairIntake::Totals& totals) const;
  [[nodiscard]] QString currencyCode() const;
  [[nodiscard]] bool multiCurrency() const;
  [[nodiscard]] std::optional<RepairIntake::OpeningPayment> opening() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<RepairModel> m_edit;
  std::optional<QString> m_customerId;
  std::optional<QString> m_appointmentId;
  bool m_dark = false;

  int m_step = 0;
  std::optional<CustomerModel> m_customer;
  std::optional<QJsonObject> m_warrantySale;
  std::optional<QDateTime> m_expectedReturnDate;
  RepairIntake::Lists m_lists;
  RepairIntake::AmountTexts m_texts;
  QString m_notes;
  QString m_paymentMethod = QStringLiteral("Cash");
  bool m_inspectionChargePaid = true;
  std::optional<QString> m_foreignCurrency;
  std::optional<double> m_exchangeRate;
  std::optional<double> m_foreignGrandTotal;
  bool m_showItemsError = false;
  bool m_saved = false;
  std::optional<RepairModel> m_savedRepair;
  bool m_hadBusiness = false;
  QDateTime m_openedAt;  // a new job's creation time as the preview shows it

  Subscription m_business;
  Subscription m_repairs;
  Subscription m_module;
  UnsavedChangesGuard* m_guard = nullptr;
  FlowProgressBars* m_bars = nullptr;
  QPushButton* m_warranty = nullptr;
  QStackedWidget* m_pages = nullptr;
  RepairCreateFormView* m_form = nullptr;
  RepairCreatePreviewView* m_preview = nullptr;
};
