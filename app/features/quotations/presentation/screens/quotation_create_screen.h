#pragma once

// The quotation create and edit flow at "/quotations/create": the form page,
// then the preview. The flow prefills the form from the quotation being edited
// (or a draft made elsewhere) or a preselected client, applies the business's
// default tax rate, and when the form hands its values over it builds the draft
// the preview shows. The form page stays as the user left it while the preview
// shows; back from the preview returns to it. While anything differs from the
// values the flow started with, leaving asks first.

#include "features/customers/data/models/customer_model.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/quotations/presentation/utils/quotation_draft_builder.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppRouter;
class CustomAppBar;
class FlowProgressBars;
class QStackedWidget;
class QuotationStep2Screen;
class QuotationStep3Screen;
class UnsavedChangesGuard;

class QuotationCreateScreen : public QWidget {
  Q_OBJECT

 public:
  QuotationCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QuotationModel> quotation,
                        std::optional<QString> customerId, std::optional<QString> appointmentId,
                        std::optional<QString> bookingId, QWidget* parent = nullptr);
  ~QuotationCreateScreen() override;

  void goToStep(int step);
  void onStep2Done(const QuotationHandOver& values);

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const std::optional<QuotationModel>& draft() const { return m_draft; }
  [[nodiscard]] const std::optional<CustomerModel>& customer() const { return m_customer; }
  [[nodiscard]] double taxRate() const { return m_taxRate; }
  [[nodiscard]] QuotationStep2Screen* formPage() const { return m_form; }
  // The preview, once the form has handed its values over.
  [[nodiscard]] QuotationStep3Screen* previewPage() const { return m_preview; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] const std::optional<QString>& appointmentId() const { return m_appointmentId; }
  [[nodiscard]] const std::optional<QString>& bookingId() const { return m_bookingId; }
  // "blue" or "grey" per progress bar.
  [[nodiscard]] QStringList progressColors() const;

 private:
  static QCoro::Task<> prefillCustomer(QPointer<QuotationCreateScreen> self, QString customerId);
  void updateUnsaved();
  void onBusinessChanged();
  [[nodiscard]] bool serviceChargeModuleOn() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QuotationModel> m_quotation;
  std::optional<QString> m_appointmentId;
  std::optional<QString> m_bookingId;
  int m_step = 0;
  std::optional<CustomerModel> m_customer;
  double m_taxRate = 0;
  std::optional<QuotationModel> m_draft;
  QString m_startSignature;
  bool m_hadBusiness = false;
  bool m_dark = false;

  Subscription m_business;
  UnsavedChangesGuard* m_guard = nullptr;
  CustomAppBar* m_appBar = nullptr;
  FlowProgressBars* m_bars = nullptr;
  QStackedWidget* m_pager = nullptr;
  QuotationStep2Screen* m_form = nullptr;
  QuotationStep3Screen* m_preview = nullptr;
  bool m_stored = false;
};
