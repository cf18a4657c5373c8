#pragma once

// "/repairs/:id/outsource-settings": records that a whole job went to an
// outside service partner and follows it (partner, status, reference, cost and
// its payment, the dates out and back). Starts from the job handed over, else
// loads it; a save is the job's ordinary update of its nine outsourcing fields
// and closes the page with the returned job; going back returns nothing.

#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/repair_outsource_form.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AppSwitch;
class AsyncView;
class CustomTextField;
class FinancialsCard;
class PartnerStatusCard;
class QBoxLayout;
class QStackedWidget;
class TimelineCard;

class RepairOutsourceSettingsScreen : public QWidget {
 public:
  static constexpr int kMaxFormWidth = 1000;
  static constexpr int kWideFrom = 900;

  RepairOutsourceSettingsScreen(ProviderContainer& container, AppRouter& router, QString id,
                                std::optional<RepairModel> job, QWidget* parent = nullptr);
  ~RepairOutsourceSettingsScreen() override;

  QCoro::Task<> fetchDetails();
  QCoro::Task<> saveSettings();
  QCoro::Task<> pickVendor();
  QCoro::Task<> pickPaidDate();
  QCoro::Task<> pickSentDate();
  QCoro::Task<> pickReturnedDate();
  void setOutsourced(bool on);

  [[nodiscard]] const RepairOutsourceForm::Values& values() const { return m_values; }
  [[nodiscard]] bool isSaving() const { return m_saving; }
  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] AppSwitch* outsourceSwitch() const { return m_switch; }
  [[nodiscard]] CustomTextField* costField() const { return m_cost; }
  [[nodiscard]] CustomTextField* trackingField() const { return m_tracking; }
  [[nodiscard]] PartnerStatusCard* partnerCard() const { return m_partner; }
  [[nodiscard]] FinancialsCard* financialsCard() const { return m_financials; }
  [[nodiscard]] TimelineCard* timelineCard() const { return m_timeline; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildForm();
  void fill();
  void render();
  void placeCards();
  [[nodiscard]] QDateTime now() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  std::optional<RepairModel> m_job;
  bool m_loading = false;
  bool m_saving = false;
  std::optional<QString> m_error;
  RepairOutsourceForm::Values m_values;
  AsyncView* m_body = nullptr;
  QStackedWidget* m_formStack = nullptr;
  AppSwitch* m_switch = nullptr;
  CustomTextField* m_cost = nullptr;
  CustomTextField* m_tracking = nullptr;
  QWidget* m_cards = nullptr;
  QBoxLayout* m_cardsLayout = nullptr;
  QWidget* m_rightColumn = nullptr;
  PartnerStatusCard* m_partner = nullptr;
  FinancialsCard* m_financials = nullptr;
  TimelineCard* m_timeline = nullptr;
  AppButton* m_save = nullptr;
  bool m_wide = false;
};
