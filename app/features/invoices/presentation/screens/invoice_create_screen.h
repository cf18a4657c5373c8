#pragma once

// The invoice create and edit flow at "/invoices/create": the form page, then
// the preview. The flow prefills the form from the invoice being edited or a
// customer, and when the form hands its values over it builds the invoice
// record (totals and payment split) the preview shows and saves. The form page
// stays as the user left it while the preview shows; back from the preview
// returns to it, the pages sliding in 350 ms. While anything differs from the
// values the flow started with, leaving asks first, until the invoice is saved.

#include "features/customers/data/models/customer_model.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/utils/invoice_record_builder.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppRouter;
class CustomAppBar;
class InvoiceStep2Screen;
class InvoiceStep3Screen;
class QParallelAnimationGroup;
class QStackedWidget;
class UnsavedChangesGuard;

class InvoiceCreateScreen : public QWidget {
  Q_OBJECT

 public:
  InvoiceCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<InvoiceModel> invoice,
                      std::optional<QString> customerId, std::optional<QString> appointmentId,
                      std::optional<QString> bookingId, QWidget* parent = nullptr);
  ~InvoiceCreateScreen() override;

  void goToStep(int step);
  void onStep2Done(const InvoiceHandOver& values);

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const std::optional<InvoiceModel>& previewRecord() const { return m_preview; }
  [[nodiscard]] const std::optional<CustomerModel>& customer() const { return m_customer; }
  [[nodiscard]] double taxRate() const { return m_taxRate; }
  [[nodiscard]] InvoiceStep2Screen* formPage() const { return m_form; }
  // The preview once a record was handed over, else none.
  [[nodiscard]] InvoiceStep3Screen* previewPage() const { return m_step3; }
  // The slide between the pages while it runs (350 ms), else none.
  [[nodiscard]] QParallelAnimationGroup* pageSlide() const { return m_slide; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] const std::optional<QString>& appointmentId() const { return m_appointmentId; }
  [[nodiscard]] const std::optional<QString>& bookingId() const { return m_bookingId; }
  // "blue" or "grey" per progress bar.
  [[nodiscard]] QStringList progressColors() const;

 private:
  static QCoro::Task<> prefillCustomer(QPointer<InvoiceCreateScreen> self, QString customerId);
  void buildProgressBars();
  void refreshProgress();
  void updateUnsaved();
  void slideTo(int index);
  void onBusinessChanged();
  [[nodiscard]] bool serviceChargeModuleOn() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<InvoiceModel> m_invoice;
  std::optional<QString> m_appointmentId;
  std::optional<QString> m_bookingId;
  int m_step = 0;
  std::optional<CustomerModel> m_customer;
  double m_taxRate = 0;
  std::optional<InvoiceModel> m_preview;
  QString m_startSignature;
  bool m_hadBusiness = false;
  bool m_dark = false;
  bool m_stored = false;  // the preview saved the invoice

  Subscription m_business;
  UnsavedChangesGuard* m_guard = nullptr;
  CustomAppBar* m_appBar = nullptr;
  QWidget* m_bars[2] = {nullptr, nullptr};
  QStackedWidget* m_pager = nullptr;
  InvoiceStep2Screen* m_form = nullptr;
  QWidget* m_previewPage = nullptr;  // a spinner until the first hand-over
  InvoiceStep3Screen* m_step3 = nullptr;
  QParallelAnimationGroup* m_slide = nullptr;
};
