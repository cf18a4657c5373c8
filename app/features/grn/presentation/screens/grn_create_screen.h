#pragma once

// The goods-received wizard behind "/grns/create": the details step, then the
// review, over one draft of the note (new, or filled from the note to edit).
// Back on the review returns to the details; leaving with a supplier or a line
// chosen asks first. A save hands the note to the GRN holder and closes the
// page with the saved note as its result.

#include "features/grn/data/models/grn_model.h"
#include "features/grn/domain/wizard/grn_wizard_draft.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppRouter;
class FlowProgressBars;
class GrnStep2Screen;
class GrnStep3Screen;
class QParallelAnimationGroup;
class QStackedWidget;
class UnsavedChangesGuard;

class GrnCreateScreen : public QWidget {
 public:
  GrnCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<GrnModel> note,
                  QWidget* parent = nullptr);
  ~GrnCreateScreen() override;

  void goToStep(int step);
  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const GrnDraft& draft() const { return m_draft; }
  [[nodiscard]] GrnStep2Screen* details() const { return m_step2; }
  [[nodiscard]] GrnStep3Screen* review() const { return m_step3; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  [[nodiscard]] QStringList progressColors() const;

 private:
  void onStep2Done(const GrnDraft& draft);
  void updateUnsaved();
  void slideTo(int index);
  static QCoro::Task<> submit(QPointer<GrnCreateScreen> self, QString status);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<GrnModel> m_note;
  GrnDraft m_draft;
  // What the details step opened with: an edit left as it was closes at once.
  QString m_startVendor;
  QList<GrnItemModel> m_startItems;
  int m_step = 0;
  bool m_saved = false;
  UnsavedChangesGuard* m_guard = nullptr;
  FlowProgressBars* m_bars = nullptr;
  QStackedWidget* m_pager = nullptr;
  GrnStep2Screen* m_step2 = nullptr;
  GrnStep3Screen* m_step3 = nullptr;
  QParallelAnimationGroup* m_slide = nullptr;
};
