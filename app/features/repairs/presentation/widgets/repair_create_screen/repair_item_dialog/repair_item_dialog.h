#pragma once

// The device dialog: one device of a repair job and the parts and services used
// on it, in three steps ("Repair Details", "Parts & Materials", "Additional
// Notes"). It starts from the device being edited (or an empty one) and the
// parts the caller counts as its, works on copies, and on "Add" / "Update"
// returns the device (the fields it shows taken from its texts, every other
// field of the edited device kept) with every part tied to it by the device's
// record id. The close button, "Cancel", Escape and a tap outside return
// nothing. It stores and sends nothing; opening it reloads the shared
// catalogue list, and typing in a search or scanning a code it does not hold
// asks the back end for matches.

#include "features/products/data/models/product_model.h"
#include "features/repairs/data/models/repair_item_dialog_result.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;
class QStackedWidget;
class RepairItemStep1Details;
class RepairItemStep2Parts;
class RepairItemStep3Notes;
class RepairItemStepper;

class RepairItemDialog : public QWidget {
 public:
  static constexpr int kMaxWidth = 620;
  static constexpr int kMaxHeight = 740;

  RepairItemDialog(ProviderContainer& container, QString currencyCode, bool isDark,
                   std::optional<RepairItemModel> initialItem, QList<RepairUsedItemModel> initialUsedParts,
                   QWidget* parent = nullptr);
  ~RepairItemDialog() override;

  // Opens the dialog over the context's page: the device and its parts on a
  // save, none otherwise.
  static QCoro::Task<std::optional<RepairItemDialogResult>> show(
      QWidget* context, ProviderContainer& container, QString currencyCode, bool isDark,
      std::optional<RepairItemModel> initialItem = std::nullopt,
      std::optional<QList<RepairUsedItemModel>> initialUsedParts = std::nullopt);

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] const QList<RepairUsedItemModel>& selectedUsedParts() const { return m_parts; }
  [[nodiscard]] QString title() const;

  void onNext();
  void onStepTapped(int step);
  // The item name and the reported issue are filled; otherwise marks them,
  // focuses the first missing one and fails.
  bool validateStep1();
  void onSave();

  void addUsedPart(const ProductModel& item);
  void onRemovePart(int index);
  void onPartQuantityChanged(int index, int quantity);
  void onPartUnitPriceChanged(int index, double unitPrice);
  void onSerialsAssigned(int index, const QStringList& serials);
  // A code read by the catalogue scan (or typed into the parts search and
  // ended with Return): the matching item of the list drawn last is added,
  // else the back end is searched for it.
  void catalogueCode(const QString& code);
  void openBarcodeScanner(bool forCatalogue);

  [[nodiscard]] RepairItemStepper* stepper() const { return m_stepper; }
  [[nodiscard]] RepairItemStep1Details* step1() const { return m_step1; }
  [[nodiscard]] RepairItemStep2Parts* step2() const { return m_step2; }
  [[nodiscard]] RepairItemStep3Notes* step3() const { return m_step3; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* primaryButton() const { return m_primary; }

  [[nodiscard]] QSize sizeHint() const override;

 private:
  static QCoro::Task<> assignSerials(QPointer<RepairItemDialog> self, int index);
  void showStep(int step);
  void partsChanged(bool recalculate);
  void catalogueChanged();
  void search(const QString& text);

  ProviderContainer& m_container;
  QString m_currencyCode;
  bool m_dark;
  std::optional<RepairItemModel> m_initial;
  QList<RepairUsedItemModel> m_parts;
  QList<ProductModel> m_catalogue;  // as drawn last
  int m_step = 1;
  Subscription m_products;
  Subscription m_presets;
  RepairItemStepper* m_stepper = nullptr;
  QStackedWidget* m_pages = nullptr;
  RepairItemStep1Details* m_step1 = nullptr;
  RepairItemStep2Parts* m_step2 = nullptr;
  RepairItemStep3Notes* m_step3 = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_primary = nullptr;
};
