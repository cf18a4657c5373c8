#pragma once

// The batch pricing editor: reprices one stock batch (its standard price and
// discount caps, and in warranty mode its warranty tiers), asks for a reason,
// may give the same prices to every active batch and to the product's master
// price, and saves in one request. It opens over the page, never closes on a
// click outside, and closes after a successful save.

#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AppButton;
class BatchBasePriceCard;
class GrnItemInputField;
class QCheckBox;
class QLabel;
class QPushButton;
class QMenu;
class QVBoxLayout;
class WarrantyTierOptionCard;

struct BatchPricingDialogInputs {
  ProductBatchModel batch{};
  ProductModel product{};
  QString productId{};
  QString symbol{};
  bool isDark = false;
  std::function<void()> onUpdated{};
};

class BatchPricingDialog : public SurfacePanel {
 public:
  BatchPricingDialog(ProviderContainer& container, BatchPricingDialogInputs inputs);
  ~BatchPricingDialog() override;

  [[nodiscard]] bool warrantyMode() const { return m_warrantyMode; }
  [[nodiscard]] bool discountsAllowed() const { return m_discountsAllowed; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] BatchBasePriceCard* baseCard() const { return m_baseCard; }
  [[nodiscard]] QList<WarrantyTierOptionCard*> tierCards() const;
  [[nodiscard]] QList<QPushButton*> presetButtons() const { return m_presets; }
  [[nodiscard]] QPushButton* copyButton() const { return m_copy; }
  [[nodiscard]] QMenu* copyMenu() const { return m_copyMenu; }
  [[nodiscard]] GrnItemInputField* reasonField() const { return m_reason; }
  [[nodiscard]] QCheckBox* applyToAllBox() const { return m_applyAll; }
  [[nodiscard]] QCheckBox* masterBox() const { return m_master; }
  [[nodiscard]] QLabel* summaryLabel() const { return m_summary; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] bool isSaving() const { return m_saving; }

  void addWarrantyTier(int days, const QString& label);
  void copyFromBatch(const ProductBatchModel& from);
  void save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runSave(QPointer<BatchPricingDialog> self);
  void rebuildTiers();
  void redrawSummary();
  void setSaving(bool saving);

  ProviderContainer& m_container;
  BatchPricingDialogInputs m_in;
  bool m_discountsAllowed = false;
  bool m_warrantyMode = false;
  bool m_saving = false;
  QList<ProductBatchModel> m_allBatches;
  QList<ProductBatchModel> m_otherActive;
  std::shared_ptr<BatchPriceOptionRow> m_standard;
  std::vector<std::shared_ptr<BatchPriceOptionRow>> m_tiers;
  QLabel* m_title = nullptr;
  BatchBasePriceCard* m_baseCard = nullptr;
  QVBoxLayout* m_tierColumn = nullptr;
  QLabel* m_tierCount = nullptr;
  QList<QPushButton*> m_presets;
  QPushButton* m_copy = nullptr;
  QMenu* m_copyMenu = nullptr;
  GrnItemInputField* m_reason = nullptr;
  QCheckBox* m_applyAll = nullptr;
  QCheckBox* m_master = nullptr;
  QLabel* m_summary = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_cancel = nullptr;
  AppButton* m_save = nullptr;
};

// Opens the editor over `context` and completes when it closes.
QCoro::Task<> showEditBatchPricingDialog(QWidget* context, ProviderContainer& container,
                                         BatchPricingDialogInputs inputs);
