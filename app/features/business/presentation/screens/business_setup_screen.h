#pragma once

// The business profile page ("/business-setup"): the profile in four steps
// (Company, Location, Billing, Branding) with the progress stepper, the profile's
// verification banner, a review before the profile is registered or changed, and
// the logo and signature uploads. The texts typed live here, so they survive a
// change of step, a resize and the holder's loading. The inputs are reloaded from
// the profile only after this page's own registration or update succeeded.

#include "features/business/presentation/providers/business_provider.h"
#include "features/business/presentation/utils/setup_rules.h"
#include "features/business/presentation/widgets/setup_step.h"

#include "core/providers/provider.h"
#include "core/utils/responsive_utils.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class BillingStepWidget;
class BrandingStepWidget;
class CompanyInfoStepWidget;
class CustomAppBar;
class LocationStepWidget;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SetupProgressStepper;
class SmartListTextEditingController;
class WizardFrame;

class BusinessSetupScreen : public QWidget {
 public:
  BusinessSetupScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~BusinessSetupScreen() override;

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const BusinessSetupValues& values() const { return m_values; }
  [[nodiscard]] SetupCompletion completionMap() const;
  [[nodiscard]] bool hasChanges() const;
  // The body on screen: "loading", "loadError" or "page".
  [[nodiscard]] QString bodyKind() const;

  // The stepper's tap rules.
  void onStepTapped(int target);
  void handlePrimaryAction();

  // What is on screen now (none when not shown).
  CustomAppBar* appBar = nullptr;
  SetupProgressStepper* stepper = nullptr;
  QWidget* statusBanner = nullptr;
  QWidget* stepContent = nullptr;
  CompanyInfoStepWidget* companyStep = nullptr;
  LocationStepWidget* locationStep = nullptr;
  BillingStepWidget* billingStep = nullptr;
  BrandingStepWidget* brandingStep = nullptr;
  AppButton* backButton = nullptr;
  AppButton* primaryButton = nullptr;
  QLabel* loadErrorText = nullptr;
  QPushButton* retryButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  enum class Rebuild { none, content };

  void refresh(Rebuild rebuild = Rebuild::none);
  void initControllers();
  void onHolderChanged(const BusinessState& previous, const BusinessState& next);
  [[nodiscard]] bool companyComplete() const;
  [[nodiscard]] bool locationComplete() const;
  [[nodiscard]] bool billingComplete() const;
  [[nodiscard]] bool isSubmitting() const;
  [[nodiscard]] bool showsLoadError() const;
  [[nodiscard]] bool validateCurrentForm();
  void showStep(int step);
  void onSaveTap();
  static QCoro::Task<> showChangesDialog(QPointer<BusinessSetupScreen> self);
  void submit();
  void retryLoad();

  void buildPage();
  void buildAppBar();
  QWidget* buildStatusBanner(const BusinessModel& business);
  QWidget* buildStepContent();
  QWidget* buildSectionCard(int step, QWidget* form);
  QWidget* buildStickyBottomBar();
  [[nodiscard]] QString getPrimaryLabel() const;
  void placeStepper();
  void placeBanner();
  void placeContent();
  void placeBottomBar();

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_watch;
  BusinessSetupValues m_values;
  SmartListTextEditingController* m_terms = nullptr;
  SmartListTextEditingController* m_payment = nullptr;
  int m_step = 0;
  bool m_filled = false;
  // This page's registration or update is running: its success reloads the inputs.
  bool m_ownSubmission = false;
  // The holder's error came from loading the profile (not from a change).
  bool m_loadFailed = false;

  AsyncView* m_body = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_bannerSlot = nullptr;
  QWidget* m_stepperSlot = nullptr;
  QWidget* m_contentSlot = nullptr;
  WizardFrame* m_wizard = nullptr;
  QWidget* m_barSlot = nullptr;
  QPointer<QWidget> m_watchedWindow;
  // What the parts on screen were built for, so a refresh rebuilds only what changed.
  std::optional<DeviceType> m_builtType;
  std::optional<bool> m_styledDark;
  std::optional<int> m_builtColumns;
  struct StepperShown {
    int step;
    SetupCompletion completion;
    friend bool operator==(const StepperShown&, const StepperShown&) = default;
  };
  std::optional<StepperShown> m_stepperShown;
  std::optional<BusinessModel> m_bannerFor;
  bool m_bannerShown = false;
  struct ContentShown {
    int step;
    bool hasBusiness;
    std::optional<QString> logoUrl;
    std::optional<QString> signature;
    bool submitting;
    friend bool operator==(const ContentShown&, const ContentShown&) = default;
  };
  std::optional<ContentShown> m_contentShown;
};
