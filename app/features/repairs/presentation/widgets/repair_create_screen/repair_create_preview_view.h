#pragma once

// The intake's second page: the job as it will be saved, read-only (bill-to,
// devices with their parts, totals, dates, notes) and its actions: before the
// save "Receive Items & Save Note" (or "Update Repair Note"), "Back to Edit
// Details" and a greyed "Print Repair Note" that only says to save first;
// after it "Done & Exit", "Print Repair Note" and "Share Repair Note"; while
// the repair list is busy only a progress ring. Two columns (3 : 2) from 960
// pixels, one below. Like the form it keeps nothing: setInputs after every change.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_item_model.h"
#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/providers/provider.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BillToCard;
class DocumentFormColumns;
class NotesCard;
class PreviewDetailsCard;
class PreviewTotalsSummaryCard;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RepairItemsCard;

struct RepairCreatePreviewInputs {
  QString currencySymbol;
  QString currencyCode;
  std::optional<CustomerModel> customer;
  bool editing = false;
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
  RepairIntake::Totals totals;
  bool inspectionChargePaid = true;
  std::optional<QString> billingCurrency;
  std::optional<double> foreignTotal;
  std::optional<QDateTime> expectedReturnDate;
  QDateTime createdOn;  // Sri Lanka wall clock
  QString notesText;
  bool busy = false;  // the repair list is loading or saving
  bool saved = false;
  // Print and share need the saved job as the back end returned it.
  bool shareable = false;
};

struct RepairCreatePreviewOperations {
  std::function<void()> onDone;
  std::function<void()> onPrint;
  std::function<void()> onShare;
  std::function<void()> onSave;
  std::function<void()> onBackToForm;
  std::function<void()> onPrintBeforeSave;
  std::function<void(const CustomerModel&)> onOpenCustomer;
  std::function<void(const RepairUsedItemModel&)> onPartChanged;
};

class RepairCreatePreviewView : public QWidget {
 public:
  RepairCreatePreviewView(ProviderContainer& container, const RepairCreatePreviewInputs& inputs, bool isDark,
                          RepairCreatePreviewOperations operations, QWidget* parent = nullptr);

  void setInputs(const RepairCreatePreviewInputs& inputs);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 public:
  [[nodiscard]] DocumentFormColumns* columns() const { return m_columns; }
  [[nodiscard]] BillToCard* billTo() const { return m_billTo; }
  [[nodiscard]] RepairItemsCard* itemsCard() const { return m_items; }
  [[nodiscard]] PreviewTotalsSummaryCard* totalsCard() const { return m_totals; }
  [[nodiscard]] PreviewDetailsCard* detailsCard() const { return m_details; }
  [[nodiscard]] NotesCard* notesCard() const { return m_notes; }
  // "busy", "saved" or "unsaved".
  [[nodiscard]] QString actionsShown() const;
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* backButton() const { return m_back; }
  [[nodiscard]] QPushButton* greyedPrintButton() const { return m_greyPrint; }
  [[nodiscard]] QPushButton* doneButton() const { return m_done; }
  [[nodiscard]] QPushButton* printButton() const { return m_print; }
  [[nodiscard]] QPushButton* shareButton() const { return m_share; }

 private:
  void render();
  void placeBillTo();
  void placeNotes();

  ProviderContainer& m_container;
  RepairCreatePreviewInputs m_in;
  bool m_dark;
  RepairCreatePreviewOperations m_ops;
  QString m_billToLook;
  QString m_notesLook;
  bool m_wide = false;
  DocumentFormColumns* m_columns = nullptr;
  QWidget* m_billToSlot = nullptr;
  QPointer<BillToCard> m_billTo;
  RepairItemsCard* m_items = nullptr;
  QWidget* m_notesSlot = nullptr;
  QPointer<NotesCard> m_notes;
  PreviewTotalsSummaryCard* m_totals = nullptr;
  PreviewDetailsCard* m_details = nullptr;
  QWidget* m_detailsHeading = nullptr;
  QWidget* m_actionsHeading = nullptr;
  QStackedWidget* m_actions = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_greyPrint = nullptr;
  QPushButton* m_done = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_share = nullptr;
};
