#pragma once

// The batch and price picker: opened for a product with several prices (or by a
// long press on its card), it shows the product's in-stock batches merged by
// price and selling options, the active options of the chosen batch, and a
// price field for a custom printed price. Driven from the keyboard: digits and
// arrows choose the batch, Tab or W the option, Down the price field, Enter adds.
// Before it opens it refreshes the product's batches for at most 1500 ms and
// keeps them in the cached product.

#include "features/pos/data/local/models/pos_product.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class PosBatchPriceDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshLimitMs = 1500;

  // Adds the choice to the cart: price, batch id, batch number, selling option
  // code and quantity (always 1). A failure reaches the dialog as an exception.
  using Callback =
      std::function<QCoro::Task<>(double price, std::optional<QString> batchId, std::optional<QString> batchNumber,
                                  std::optional<QString> saleOptionCode, double quantity)>;

  // True when the cashier added a choice; false when cancelled or dismissed, when
  // adding failed (an error toast says why) or when the context was gone before
  // the dialog could open.
  static QCoro::Task<bool> show(QWidget* context, Callback callback, PosProduct product, ProviderContainer& container);

  // One choice among the batches: the first batch of a group (its prices and
  // options) with the group's stock, and the ids and numbers of its batches.
  struct Entry {
    ProductBatchModel batch{};
    QStringList batchIds{};
    QStringList batchNumbers{};
    [[nodiscard]] bool holds(const QString& id) const { return batch.id == id || batchIds.contains(id); }
  };

  PosBatchPriceDialog(PosProduct product, QList<ProductBatchModel> batches, Callback callback, QString currency,
                      QWidget* parent = nullptr);

  // The in-stock batches merged by price and active options, in first-seen order
  // (every batch unmerged when none has stock).
  [[nodiscard]] QList<Entry> mergedBatches() const;
  [[nodiscard]] std::optional<Entry> selectedBatch() const;
  [[nodiscard]] int getCurrentBatchIndex() const;
  void selectBatchByIndex(int index);
  // 1 to 9 for the top-row and keypad digits, none otherwise.
  [[nodiscard]] static std::optional<int> getDigitFromKey(int key);
  QCoro::Task<> submit();

  [[nodiscard]] QLineEdit* priceField() const { return m_price; }
  [[nodiscard]] const std::optional<QString>& selectedOptionCode() const { return m_optionCode; }
  [[nodiscard]] QString hintText() const;

  // The group key of a batch: its price with 2 decimals, "|", then each active
  // option as code_price_warranty joined by ";" (numbers in one text form).
  [[nodiscard]] static QString groupKey(const ProductBatchModel& batch);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void styleChip(QPushButton* chip, bool selected) const;
  void selectOption(const QJsonObject& option);
  void cycleOption();
  void onPriceEdited(const QString& text);
  void setPrice(double price);
  [[nodiscard]] double typedPrice(bool* ok) const;
  void finish(bool result);
  static QCoro::Task<> runSubmit(QPointer<PosBatchPriceDialog> self, Callback callback, double price,
                                 std::optional<QString> batchId, std::optional<QString> batchNumber,
                                 std::optional<QString> optionCode);

  PosProduct m_product;
  QList<ProductBatchModel> m_batches;
  Callback m_callback;
  QString m_currency;
  std::optional<QString> m_batchId;
  std::optional<QString> m_batchNumber;
  std::optional<QString> m_optionCode;
  bool m_submitted = false;
  bool m_settingPrice = false;
  QVBoxLayout* m_batchBox = nullptr;
  QVBoxLayout* m_optionBox = nullptr;
  QLineEdit* m_price = nullptr;
  QLabel* m_hint = nullptr;
};
