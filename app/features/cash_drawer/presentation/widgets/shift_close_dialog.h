#pragma once

// The dialog in which a cashier closes an open drawer shift. A simple shift is
// closed on one page: the counted cash (typed, or summed by bills), its variance
// against the expected cash, the float that stays in the drawer, the cash handed
// to the owner, whether the close also ends the business day, and a note. A
// custody shift is closed in three steps: a blind count (nothing of the expected
// cash on screen, the page behind hidden by an opaque backdrop), a review of how
// the expected cash is made up, and where the cash that leaves the drawer goes.
//
// Amounts are worked in whole cents. In sign-out mode the dialog has no close
// button and a click outside does nothing; "Stay Signed In" (or Escape) leaves
// it with false, so a close that cannot be sent never traps the user.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/denomination_entry_widget.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QShowEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class VarianceIndicatorWidget;
class WizardFrame;

// What the dialog is opened with.
struct ShiftCloseDialogArgs {
  ShiftCloseDialogArgs() {}  // not an aggregate: passed to a coroutine

  DrawerShiftModel shift;
  std::optional<ActiveShiftRunningTotals> runningTotals;
  QString currencySymbol;
  std::optional<QString> locationId;  // the branch the holder reloads after the close
  bool isLogoutFlow = false;
};

class ShiftCloseDialog {
 public:
  // True when the shift was closed; false for the close button, "Stay Signed
  // In" or Escape in sign-out mode; none for a click outside or Escape otherwise.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, ProviderContainer& container,
                                               ShiftCloseDialogArgs args);
};

class ShiftCloseDialogState : public SurfacePanel {
 public:
  ShiftCloseDialogState(ProviderContainer& container, ShiftCloseDialogArgs args, bool isDark);
  ~ShiftCloseDialogState() override;

  [[nodiscard]] bool isCustody() const { return m_custody; }
  [[nodiscard]] int currentStep() const { return m_step; }

  // The amounts as the dialog works them, in cents.
  [[nodiscard]] qint64 physicalCashCents() const;
  [[nodiscard]] qint64 retainedFloatCents() const;
  [[nodiscard]] qint64 expectedCashCents() const;
  [[nodiscard]] qint64 cashVarianceCents() const { return physicalCashCents() - expectedCashCents(); }
  [[nodiscard]] qint64 transferAmountCents() const;
  [[nodiscard]] bool varianceNeedsNote() const;
  // True in custody mode unless the count was changed after the review showed
  // the expected cash.
  [[nodiscard]] bool wasBlindCount() const;
  [[nodiscard]] const DenominationCounts& denominations() const { return m_denominations; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // What the dialog shows (for its users and tests).
  [[nodiscard]] QLineEdit* cashField() const { return m_cash; }
  [[nodiscard]] QLineEdit* handoverField() const { return m_handover; }
  [[nodiscard]] QPlainTextEdit* notesField() const { return m_notes; }
  [[nodiscard]] QLabel* notesLabel() const { return m_notesLabel; }
  [[nodiscard]] QLabel* transferLabel() const { return m_transfer; }
  [[nodiscard]] QPushButton* countByBillsButton() const { return m_billsToggle; }
  [[nodiscard]] DenominationEntryWidget* billCount() const { return m_bills; }
  [[nodiscard]] VarianceIndicatorWidget* varianceCard() const { return m_varianceCard; }
  [[nodiscard]] QRadioButton* shiftOnlyChoice() const { return m_shiftOnly; }
  [[nodiscard]] QRadioButton* endOfDayChoice() const { return m_endOfDay; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QPushButton* staySignedInButton() const { return m_stay; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* backButton() const { return m_back; }
  [[nodiscard]] QPushButton* continueButton() const { return m_continue; }
  [[nodiscard]] QLabel* expectedLabel() const { return m_expected; }
  [[nodiscard]] QLabel* countedLabel() const { return m_counted; }
  [[nodiscard]] QLabel* destinationTotalLabel() const { return m_destinationTotal; }
  [[nodiscard]] QRadioButton* safeChoice() const { return m_safe; }
  [[nodiscard]] QRadioButton* ownerChoice() const { return m_owner; }
  [[nodiscard]] QWidget* stepPage(int step) const;
  [[nodiscard]] QLabel* formulaRow(const QString& label) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> submitClose(QPointer<ShiftCloseDialogState> self, ProviderContainer* container);
  void build();
  QWidget* buildSimpleCloseContent(QWidget* parent);
  QWidget* buildStep1BlindCount(QWidget* parent);
  QWidget* buildStep2Reconciliation(QWidget* parent);
  QWidget* buildStep3Destination(QWidget* parent);
  QWidget* buildFloatSplit(QWidget* page, const QString& floatLabel, const QString& transferLabel);
  QWidget* buildBusinessDayReconciliationOption(QWidget* parent);
  QWidget* buildClosingNotes(QWidget* parent, const QString& hint);
  QWidget* buildStepIndicator(QWidget* parent);
  QLineEdit* amountField(QWidget* parent, const QString& name);
  void onBillsReported(const DenominationCounts& counts);
  void goToStep(int step);
  void setSubmitting(bool submitting);
  void render();
  void updateTabChain();

  ProviderContainer& m_container;
  ShiftCloseDialogArgs m_args;
  bool m_dark;
  bool m_custody;
  int m_step = 0;
  bool m_useDenominations = false;
  bool m_closeBusinessDay = false;
  bool m_submitting = false;
  QString m_transferDestination = QStringLiteral("SAFE");
  QString m_cardText;
  QString m_bankText;
  DenominationCounts m_denominations;
  bool m_reviewShown = false;
  bool m_recountedAfterReview = false;

  QPushButton* m_close = nullptr;
  QPushButton* m_stay = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_body = nullptr;
  QList<QWidget*> m_pages;
  // The custody close's three pages, one shown at a time.
  WizardFrame* m_wizard = nullptr;
  QList<QLabel*> m_badgeCircles;
  QList<QLabel*> m_badgeLabels;
  QList<QWidget*> m_badgeLines;
  QLineEdit* m_cash = nullptr;
  QWidget* m_cashBox = nullptr;
  QLabel* m_cashLabel = nullptr;
  QPushButton* m_billsToggle = nullptr;
  DenominationEntryWidget* m_bills = nullptr;
  VarianceIndicatorWidget* m_varianceCard = nullptr;
  QLineEdit* m_handover = nullptr;
  QLabel* m_transfer = nullptr;
  QLabel* m_expected = nullptr;
  QLabel* m_counted = nullptr;
  QMap<QString, QLabel*> m_formulaRows;
  QLabel* m_destinationTotal = nullptr;
  QLabel* m_destinationRetained = nullptr;
  QRadioButton* m_safe = nullptr;
  QRadioButton* m_owner = nullptr;
  QWidget* m_safeTile = nullptr;
  QWidget* m_ownerTile = nullptr;
  QWidget* m_dayBox = nullptr;
  QLabel* m_dayIcon = nullptr;
  QRadioButton* m_shiftOnly = nullptr;
  QRadioButton* m_endOfDay = nullptr;
  QLabel* m_notesLabel = nullptr;
  QPlainTextEdit* m_notes = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_continue = nullptr;
  QPushButton* m_confirm = nullptr;
};
