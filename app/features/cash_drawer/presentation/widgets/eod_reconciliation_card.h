#pragma once

// The end-of-day count of a branch's day: what the back end expects in the
// drawer per payment method against what was counted, a note counter for the
// cash, blind counting, an explanation, saving through the drawer holder, and
// the owner's confirmation that locks the record. Hidden until the day's
// opening float is confirmed.
//
// Blind counting hides every expectation while counting (the expected and
// variance columns and the cash-flow summary) and starts from empty entries.
// While counting, a reload of the same date and branch keeps what is typed;
// another date or branch starts afresh. A failed save or confirmation says so.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class EODReconciliationCard : public QWidget {
 public:
  EODReconciliationCard(ProviderContainer& container, QString currencySymbol, bool isDark, QWidget* parent = nullptr);

  // A new day record from the holder (every reload). Re-initialises the entries
  // unless counting is under way for the same date and branch.
  void setData(TodayDrawerModel data, QString currencySymbol);

  void initFields();
  [[nodiscard]] double getExpectedTotal() const;
  [[nodiscard]] double getPhysicalTotal() const;
  [[nodiscard]] double expected(const QString& method) const;
  [[nodiscard]] double physical(const QString& method) const;
  void updateCashFromDenominations();
  void setBlindCount(bool on);
  void submitEOD();
  void approveEOD();
  void shareReport();
  // The same report laid out as a PDF and handed to the system print dialog
  // under the job "EOD_" and the day's date.
  void printReport();

  // "-" for 0, "+Rs. 25.00", "-Rs. 40.00".
  [[nodiscard]] static QString signedText(double amount, const QString& symbol);

  [[nodiscard]] bool isEditing() const { return m_editing; }
  [[nodiscard]] bool isBlindCount() const { return m_blind; }
  // A blind count is being typed: the page around the card shows no figure of
  // the expected or received cash until it is saved or left.
  [[nodiscard]] bool isBlindCounting() const {
    return m_data && m_data->openingBalanceConfirmed && m_editing && m_blind;
  }
  // Told whenever isBlindCounting may have changed.
  std::function<void()> onBlindCountingChanged{};
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] QLineEdit* physicalEntry(const QString& method) const { return m_physical.value(method); }
  [[nodiscard]] QLineEdit* denominationEntry(const QString& note) const { return m_denominations.value(note); }
  [[nodiscard]] QPlainTextEdit* notesEntry() const { return m_notes; }
  [[nodiscard]] QCheckBox* blindSwitch() const { return m_blindSwitch; }
  [[nodiscard]] QPushButton* denominationToggle() const { return m_denomToggle; }
  [[nodiscard]] QPushButton* submitButton() const { return m_submit; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPushButton* shareButton() const { return m_share; }
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* approveButton() const { return m_approve; }
  [[nodiscard]] QLabel* lockedTag() const { return m_locked; }
  [[nodiscard]] QWidget* summaryBox() const { return m_summary; }
  [[nodiscard]] QWidget* signOffBox() const { return m_signOff; }
  // What a cell of the count table shows: column "Expected", "Physical" or
  // "Variance" of a method or "Total"; empty when the cell is not shown.
  [[nodiscard]] QString cellText(const QString& row, const QString& column) const;

 private:
  static QCoro::Task<> runSave(QPointer<EODReconciliationCard> self, DrawerAmountMap physical,
                               DrawerAmountMap denominations, QString notes, bool blind);
  static QCoro::Task<> runApprove(QPointer<EODReconciliationCard> self);
  static QCoro::Task<> runPrint(QPointer<EODReconciliationCard> self);
  void build();
  void render();
  void renderCard();
  void renderSummary();
  void renderTable();
  void renderSignOff();
  void renderRecorded();
  void fillExpectations();
  [[nodiscard]] QString keyOf(const TodayDrawerModel& data) const;

  ProviderContainer& m_container;
  QString m_symbol;
  bool m_dark;
  std::optional<TodayDrawerModel> m_data;
  QString m_dataKey;  // date and branch of the record the entries belong to
  bool m_editing = false;
  bool m_showDenominations = false;
  bool m_blind = false;
  bool m_busy = false;
  bool m_filling = false;
  bool m_touched = false;  // an entry was changed by the user since the last initialisation
  bool m_printing = false;

  QMap<QString, QLineEdit*> m_physical;
  QMap<QString, QLineEdit*> m_denominations;
  QPlainTextEdit* m_notes = nullptr;
  QWidget* m_frame = nullptr;
  QPushButton* m_share = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_edit = nullptr;
  QLabel* m_locked = nullptr;
  QWidget* m_summary = nullptr;
  QVBoxLayout* m_summaryRows = nullptr;
  QWidget* m_signOff = nullptr;
  QVBoxLayout* m_signOffRows = nullptr;
  QCheckBox* m_blindSwitch = nullptr;
  QWidget* m_table = nullptr;
  QGridLayout* m_grid = nullptr;
  QMap<QString, QLabel*> m_cells;
  QPushButton* m_denomToggle = nullptr;
  QWidget* m_denomPanel = nullptr;
  QWidget* m_recorded = nullptr;
  QLabel* m_recordedTags = nullptr;
  QWidget* m_notesBlock = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_submit = nullptr;
  QWidget* m_approveBlock = nullptr;
  QPushButton* m_approve = nullptr;
};
