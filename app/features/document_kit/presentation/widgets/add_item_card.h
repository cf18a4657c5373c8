#pragma once

// The entry card of the document forms: a line typed in freely or started from
// a catalogue item (picked, or matched from a scanned code), with quantity,
// price, discount and service charge and, on an invoice, the item's stock batch
// and selling option and the warranty. It builds the line and hands it to the
// page; it can also save what was typed as a new catalogue item. On a quotation
// (DocumentKind::quotation) the card has no warranty field (the warranty comes
// from the linked item, else the edited line), no batch or selling-option
// lists, and its lines carry no serial numbers, returned quantities, batch or
// sale option.

#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_kind.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class CustomTextField;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AddItemCard : public QFrame {
  Q_OBJECT

 public:
  AddItemCard(ProviderContainer& container, std::function<void(const DocumentItemModel&)> onItemAdded,
              std::function<void(const DocumentItemModel&)> onItemUpdated, std::function<void()> onCancelEdit,
              QString currencySymbol, QWidget* parent = nullptr, DocumentKind kind = DocumentKind::invoice);
  ~AddItemCard() override;

  [[nodiscard]] DocumentKind kind() const { return m_kind; }

  // The line being edited (none: adding). `editToken` names one edit: the same
  // token with a changed line (a change made through the line list) updates only
  // the fields that changed and keeps what was typed; another token loads the
  // line afresh.
  void setEditingItem(const std::optional<DocumentItemModel>& line, int editToken);

  void loadEditingItem();
  void clearForm();
  void cancelEdit();
  void addItem();
  QCoro::Task<> handleBarcodeScanned(QString code);
  // Fills the card from a catalogue item, as a pick in the catalogue picker does.
  void pickProduct(const ProductModel& product);
  void chooseBatch(const QString& batchId);
  void chooseSellingOption(const QString& code);

  [[nodiscard]] bool isEditing() const { return m_editing.has_value(); }
  [[nodiscard]] QString titleText() const;
  [[nodiscard]] QString discountStripText() const;
  [[nodiscard]] const std::optional<ProductModel>& selectedProduct() const { return m_selected; }
  [[nodiscard]] const std::optional<QString>& chosenBatchId() const { return m_batchId; }
  [[nodiscard]] const std::optional<QString>& chosenSaleOptionCode() const { return m_saleOptionCode; }
  // The batch list's entries and the one it shows ("" when none is chosen).
  [[nodiscard]] QStringList batchEntries() const;
  [[nodiscard]] QString shownBatchEntry() const;
  [[nodiscard]] QStringList sellingOptionEntries() const;

  [[nodiscard]] QLabel* headerLabel() const { return m_header; }
  [[nodiscard]] QPushButton* savedItemsButton() const { return m_savedItems; }
  [[nodiscard]] CustomTextField* titleField() const { return m_title; }
  [[nodiscard]] CustomTextField* descriptionField() const { return m_description; }
  [[nodiscard]] CustomTextField* quantityField() const { return m_quantity; }
  [[nodiscard]] CustomTextField* unitPriceField() const { return m_unitPrice; }
  [[nodiscard]] CustomTextField* discountField() const { return m_discount; }
  [[nodiscard]] CustomTextField* warrantyField() const { return m_warranty; }
  [[nodiscard]] CustomTextField* chargePercentField() const { return m_chargePercent; }
  [[nodiscard]] QComboBox* discountTypeBox() const;
  [[nodiscard]] QAbstractButton* chargeSwitch() const { return m_chargeSwitch; }
  [[nodiscard]] QPushButton* mainButton() const { return m_main; }
  [[nodiscard]] QPushButton* saveToCatalogButton() const { return m_saveToCatalog; }
  [[nodiscard]] QPushButton* cancelEditButton() const { return m_cancel; }
  [[nodiscard]] QComboBox* batchBox() const;
  [[nodiscard]] QComboBox* sellingOptionBox() const;

 private:
  static QCoro::Task<> openPicker(QPointer<AddItemCard> self);
  static QCoro::Task<> lookUpBarcode(QPointer<AddItemCard> self, QString code);
  static QCoro::Task<> saveItemToCatalog(QPointer<AddItemCard> self);
  void setDiscountType(const QString& type);
  void watchBatches();
  void refreshBatches();
  void refreshMode();
  void refreshStrip();
  void refreshCharge();
  [[nodiscard]] QList<ProductBatchModel> offeredBatches() const;
  [[nodiscard]] std::optional<ProductBatchModel> shownBatch() const;
  [[nodiscard]] QList<QJsonObject> offerableOptions(const ProductBatchModel& batch) const;
  void applyOption(const QJsonObject& option);
  [[nodiscard]] bool chargeModuleOn() const;

  ProviderContainer& m_container;
  std::function<void(const DocumentItemModel&)> m_onItemAdded;
  std::function<void(const DocumentItemModel&)> m_onItemUpdated;
  std::function<void()> m_onCancelEdit;
  QString m_symbol;
  DocumentKind m_kind;
  bool m_dark = false;

  std::optional<DocumentItemModel> m_editing;
  int m_editToken = -1;
  std::optional<ProductModel> m_selected;
  QString m_discountType = QStringLiteral("fixed");
  bool m_chargeOn = false;
  std::optional<QString> m_batchId;
  std::optional<QString> m_batchNumber;
  std::optional<QString> m_saleOptionCode;

  Subscription m_batchWatch;
  Subscription m_moduleWatch;
  QLabel* m_header = nullptr;
  QWidget* m_headerIcon = nullptr;
  QPushButton* m_savedItems = nullptr;
  CustomTextField* m_title = nullptr;
  CustomTextField* m_description = nullptr;
  QWidget* m_batchArea = nullptr;
  QVBoxLayout* m_batchLayout = nullptr;
  QWidget* m_batchField = nullptr;
  QWidget* m_optionField = nullptr;
  CustomTextField* m_quantity = nullptr;
  CustomTextField* m_unitPrice = nullptr;
  CustomTextField* m_discount = nullptr;
  QWidget* m_typeField = nullptr;
  QWidget* m_strip = nullptr;
  QLabel* m_stripDiscount = nullptr;
  QLabel* m_stripNet = nullptr;
  CustomTextField* m_warranty = nullptr;
  QWidget* m_chargeSection = nullptr;
  QLabel* m_chargeMandatory = nullptr;
  QAbstractButton* m_chargeSwitch = nullptr;
  CustomTextField* m_chargePercent = nullptr;
  QPushButton* m_main = nullptr;
  QPushButton* m_saveToCatalog = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_filling = false;
};
