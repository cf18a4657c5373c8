/*
 * Lets the cashier pick a stock batch, a selling option and a price for one product, then passes
 * the choice to a callback that adds it to the cart. show() tries to refresh the batches, opens
 * the dialog and returns true only if it closes with a successful answer. Inside, the chosen batch
 * id, batch number, option code and the text of the price field are the shared state. Clicks, keys
 * and typing change that state and then call rebuild(), which draws the chips anew from it.
 * Submitting runs the callback once and closes the dialog with its outcome, through finish() like
 * cancelling.
 */
#include "features/pos/presentation/widgets/pos_screen/pos_batch_price_dialog.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/pos_batch_refresh.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"
#include "features/products/presentation/providers/product_lookup_providers.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/storage/local_store.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/json_reader.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcPicker, "kavori.pos.picker")

// A number read leniently: any JSON number, or a text that reads as one.
std::optional<double> numberOf(const QJsonValue& v) {
  // Text is trimmed first, so " 12.5 " gives 12.5. Booleans, null, empty text and words give no
  // number, which callers can tell apart from a real 0.
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

// The fallback stands in for a missing key as well as for a value that does not read as a number.
double posBatchPriceDialogNumberOr(const QJsonObject& o, const char* key, double fallback = 0.0) {
  return numberOf(o.value(QLatin1String(key))).value_or(fallback);
}

// One text form for a value of the group key: numbers written the same whether
// they came as 9500, 9500.0 or "9500"; a missing value as "null".
QString keyText(const QJsonValue& v) {
  if (v.isUndefined() || v.isNull()) return QStringLiteral("null");
  // Numbers are tested before plain text, so "9500" as text and 9500 as a number take the same
  // form. Text that is not a number is used as it stands.
  if (const auto n = numberOf(v)) return QString::number(*n, 'g', 15);
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

bool isActive(const QJsonObject& option) {
  const QJsonValue v = option.value(QStringLiteral("isActive"));
  // Only an explicit false switches an option off. A missing flag, or one of another type, counts
  // as active.
  return !(v.isBool() && !v.toBool());
}

// The stored order is kept, and it matters: the first active option is the default choice in the
// constructor, on a change of batch and in submit().
QList<QJsonObject> posBatchPriceDialogActiveOptions(const ProductBatchModel& batch) {
  QList<QJsonObject> out;
  for (const QJsonObject& o : batch.sellingOptions) {
    if (isActive(o)) out.append(o);
  }
  return out;
}

bool hasWarranty(const QJsonObject& option) {
  // Either the flag or a duration of at least one whole day is enough. The cast drops fractions,
  // so 0.5 days counts as none.
  return option.value(QStringLiteral("isWarrantyIncluded")).toBool() ||
         static_cast<qint64>(posBatchPriceDialogNumberOr(option, "warrantyDurationDays")) >= 1;
}

QString stockText(double stock) {
  // Stock may be a sum of fractions, so a value within 1e-9 of a whole number is shown as whole:
  // 12.0 gives "12", 2.5 gives "2.50".
  return std::abs(stock - std::round(stock)) < 1e-9 ? QString::number(static_cast<qint64>(std::llround(stock)))
                                                    : QString::number(stock, 'f', 2);
}

// The price field's text read as a number: every character but digits and "." dropped.
std::optional<double> readPrice(const QString& text) {
  static const QRegularExpression other(QStringLiteral("[^0-9.]"));
  QString digits = text;
  // Separators go, so "1,250.50" reads as 1250.5. A minus sign goes too, so the result is not
  // negative. Text with two dots, such as "1.2.3", or with no digits left gives no number.
  digits.remove(other);
  bool ok = false;
  const double v = digits.toDouble(&ok);
  return ok && !digits.isEmpty() ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

// Closes the open drop-downs, refreshes the batches, stores them and then opens the dialog. The
// product is taken by value because it is changed on the way. The container is a reference used
// after the awaits, so it must outlive the task.
QCoro::Task<bool> PosBatchPriceDialog::show(QWidget* context, Callback callback, PosProduct product,
                                            ProviderContainer& container) {
  const QPointer<QWidget> alive(context);
  container.read(posFocusControllerProvider).closeAllOverlays();
  QList<ProductBatchModel> batches = product.activeBatches();
  // A product with no active batch still offers the batches it has, so the dialog is not left
  // without prices.
  if (batches.isEmpty()) batches = product.batches;
  // Without a server id there is nothing to ask the server for, and the local batches are used as
  // they are.
  if (!product.serverId.isEmpty()) {
    PosBatchRefresh& refresh = container.read(posBatchRefreshProvider);
    QCoro::Task<std::optional<QList<ProductBatchModel>>> fetch =
        refresh.inStock(product.serverId, PosBatchRefresh::Age::fresh, std::chrono::milliseconds(kRefreshLimitMs));
    const std::optional<QList<ProductBatchModel>> fresh = co_await std::move(fetch);
    // The page may have been closed during the fetch. The dialog would then have nowhere to open,
    // so the answer is false, as for a cancel.
    if (!alive) co_return false;
    // No answer and an empty answer are treated alike: the local batches stay in use, so a failed
    // refresh does not block the sale.
    if (fresh && !fresh->isEmpty()) {
      batches = *fresh;
      // The product's own list is replaced too, so that keep() stores the same batches the dialog
      // shows.
      product.batches = *fresh;
      try {
        QCoro::Task<> write = container.read(posBatchRefreshProvider).keep(product);
        co_await std::move(write);
      } catch (...) {
        // Storing is a side task. Its failure is only logged, and the dialog opens with the fresh
        // batches all the same.
        qCWarning(lcPicker) << "The refreshed batches were not kept:" << ErrorText::of(std::current_exception());
      }
    }
  }
  // Checked again because storing the batches was a further await during which the page may have
  // gone.
  if (!alive) co_return false;
  const QString currency = pos_parts::currencyCode(container);
  auto* dialog = new PosBatchPriceDialog(product, batches, std::move(callback), currency);
  OverlayOptions options;
  options.title = QStringLiteral("Select Price / MRP");
  QCoro::Task<std::optional<bool>> open = OverlayHost::showDialog<bool>(context, dialog, std::move(options));
  const std::optional<bool> result = co_await std::move(open);
  // Closing without a result counts as nothing added.
  co_return result.value_or(false);
}

PosBatchPriceDialog::PosBatchPriceDialog(PosProduct product, QList<ProductBatchModel> batches, Callback callback,
                                         QString currency, QWidget* parent)
    : QWidget(parent),
      m_product(std::move(product)),
      m_batches(std::move(batches)),
      m_callback(std::move(callback)),
      m_currency(std::move(currency)) {
  setObjectName(QStringLiteral("posBatchPriceDialog"));
  // The dialog itself must be able to hold the focus, since its single-key commands arrive in its
  // own event() and keyPressEvent().
  setFocusPolicy(Qt::StrongFocus);
  setFixedWidth(480);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);

  auto* title = new QLabel(QStringLiteral("🏷  Select Price / MRP"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  title->setFont(titleFont);
  column->addWidget(title);
  auto* name = new QLabel;
  // The name is cut to the space inside the margins: 480 - 20 - 20 = 440. A longer one would not
  // fit the fixed width.
  name->setText(name->fontMetrics().elidedText(m_product.name, Qt::ElideRight, 440));
  name->setObjectName(QStringLiteral("pickerProductName"));
  column->addWidget(name);

  m_batchBox = new QVBoxLayout;
  m_batchBox->setSpacing(6);
  column->addLayout(m_batchBox);
  m_optionBox = new QVBoxLayout;
  m_optionBox->setSpacing(6);
  column->addLayout(m_optionBox);

  auto* priceLabel = new QLabel(QStringLiteral("Unit Price / Printed MRP"));
  column->addWidget(priceLabel);
  auto* priceRow = new QHBoxLayout;
  auto* symbol = new QLabel(CurrencyUtils::getSymbol(m_currency) + QStringLiteral(" "));
  priceRow->addWidget(symbol);
  m_price = new QLineEdit;
  m_price->setObjectName(QStringLiteral("pickerPrice"));
  MoneyInput::apply(m_price);
  m_price->setAccessibleName(QStringLiteral("Unit Price / Printed MRP"));
  // The filter sees the field's keys before the field does, which lets Escape, Up and the batch
  // chords work while a price is being typed.
  m_price->installEventFilter(this);
  priceRow->addWidget(m_price, 1);
  if (m_product.isWeighted) priceRow->addWidget(new QLabel(QStringLiteral("/ kg")));
  column->addLayout(priceRow);
  auto* help = new QLabel(QStringLiteral("Select an available stock price above or type custom MRP"));
  help->setProperty("muted", true);
  column->addWidget(help);
  m_hint = new QLabel;
  m_hint->setObjectName(QStringLiteral("pickerHint"));
  m_hint->setWordWrap(true);
  column->addWidget(m_hint);

  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel (Esc)"));
  cancel->setProperty("secondary", true);
  // The buttons and chips take no focus, so after a click the keyboard stays with the dialog or
  // the price field.
  cancel->setFocusPolicy(Qt::NoFocus);
  auto* add = new QPushButton(QStringLiteral("Add to Cart (Enter)"));
  add->setFocusPolicy(Qt::NoFocus);
  buttons->addWidget(cancel);
  buttons->addWidget(add, 1);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
  connect(add, &QPushButton::clicked, this, [this] { runDetached(submit(), "pos.picker.submit"); });
  // textEdited fires for typing only, not for setText(). With textChanged, setPrice() would run
  // onPriceEdited() too and could change the option just chosen.
  connect(m_price, &QLineEdit::textEdited, this, &PosBatchPriceDialog::onPriceEdited);
  connect(m_price, &QLineEdit::returnPressed, this, [this] { runDetached(submit(), "pos.picker.submit"); });

  // The default choice: the first entry and its first active option.
  const QList<Entry> merged = mergedBatches();
  // The starting price is refined step by step: the product's price, then that of the first entry,
  // then that of its first active option if it has a readable one.
  double price = m_product.sellingPrice;
  if (!merged.isEmpty()) {
    const ProductBatchModel& first = merged.first().batch;
    m_batchId = first.id;
    m_batchNumber = first.batchNumber;
    price = first.sellingPrice;
    const QList<QJsonObject> options = posBatchPriceDialogActiveOptions(first);
    if (!options.isEmpty()) {
      m_optionCode = options.first().value(QStringLiteral("code")).toString();
      if (const auto p = numberOf(options.first().value(QStringLiteral("price")))) price = *p;
    }
  }
  setPrice(price);
  // Draws the chips for the first time. It comes last because it reads the selection and the price
  // field set above.
  rebuild();
}

// Two batches get the same key when their price and their active options match in order, code,
// price and warranty flag. A batch at 9500 with options A and B gives for example
// "9500.00|A_9500_true;B_9000_false". Inactive options do not count.
QString PosBatchPriceDialog::groupKey(const ProductBatchModel& batch) {
  QStringList options;
  for (const QJsonObject& o : posBatchPriceDialogActiveOptions(batch)) {
    options << keyText(o.value(QStringLiteral("code"))) + QStringLiteral("_") +
                   keyText(o.value(QStringLiteral("price"))) + QStringLiteral("_") +
                   keyText(o.value(QStringLiteral("isWarrantyIncluded")));
  }
  return QString::number(batch.sellingPrice, 'f', 2) + QStringLiteral("|") + options.join(QLatin1Char(';'));
}

// Joins batches the cashier could not tell apart by price or options into one entry. The first
// batch of a group lends its id, number and position, and the others add their stock: batches of 3
// and 5 become one entry of 8 that lists both ids. It is worked out anew on each call from
// m_batches, which stays unmerged.
QList<PosBatchPriceDialog::Entry> PosBatchPriceDialog::mergedBatches() const {
  QList<Entry> entries;
  QHash<QString, int> byKey;
  for (const ProductBatchModel& batch : m_batches) {
    // Batches without stock are passed over here. They come back only through the fallback below.
    if (!(batch.stockLevel > 0)) continue;
    const QString key = groupKey(batch);
    const QString& number = batch.batchNumber;
    const auto found = byKey.constFind(key);
    if (found == byKey.constEnd()) {
      // The map holds positions rather than pointers, because a later append may move the list's
      // elements in memory.
      byKey.insert(key, static_cast<int>(entries.size()));
      entries.append(Entry{.batch = batch,
                           .batchIds = {batch.id},
                           .batchNumbers = number.isEmpty() ? QStringList{} : QStringList{number}});
      continue;
    }
    Entry& entry = entries[*found];
    entry.batch.stockLevel += batch.stockLevel;
    entry.batchIds.append(batch.id);
    if (!number.isEmpty() && !entry.batchNumbers.contains(number)) entry.batchNumbers.append(number);
  }
  // With nothing in stock, each batch is listed by itself, unmerged, so a price can still be
  // picked. An empty batch number may get into an entry this way, which is why rebuild() removes
  // blanks.
  if (!entries.isEmpty()) return entries;
  for (const ProductBatchModel& batch : m_batches)
    entries.append(Entry{.batch = batch, .batchNumbers = {batch.batchNumber}});
  return entries;
}

std::optional<PosBatchPriceDialog::Entry> PosBatchPriceDialog::selectedBatch() const {
  const QList<Entry> merged = mergedBatches();
  if (merged.isEmpty()) return std::nullopt;
  if (m_batchId) {
    for (const Entry& e : merged) {
      if (e.holds(*m_batchId)) return e;
    }
  }
  // With no batch chosen, or one that is in no entry, the first entry stands in. The result is a
  // copy, so changing it would not change the dialog.
  return merged.first();
}

// Looks first for the entry holding the chosen batch, then for one whose price is within 0.01 of
// the typed price, and settles for 0. An empty list also gives 0, so callers have to check that
// there are entries before they use it as a position.
int PosBatchPriceDialog::getCurrentBatchIndex() const {
  const QList<Entry> merged = mergedBatches();
  if (merged.isEmpty()) return 0;
  if (m_batchId) {
    for (int i = 0; i < merged.size(); ++i) {
      if (merged.at(i).holds(*m_batchId)) return i;
    }
  }
  if (const auto typed = readPrice(m_price->text())) {
    for (int i = 0; i < merged.size(); ++i) {
      if (std::abs(merged.at(i).batch.sellingPrice - *typed) <= 0.01) return i;
    }
  }
  return 0;
}

void PosBatchPriceDialog::selectBatchByIndex(int index) {
  const QList<Entry> merged = mergedBatches();
  // A position outside the list changes nothing, so pressing 7 with three entries has no effect.
  if (index < 0 || index >= merged.size()) return;
  const ProductBatchModel& entry = merged.at(index).batch;
  m_batchId = entry.id;
  m_batchNumber = entry.batchNumber;
  double price = entry.sellingPrice;
  const QList<QJsonObject> options = posBatchPriceDialogActiveOptions(entry);
  if (options.isEmpty()) {
    m_optionCode.reset();
  } else {
    // The option chosen before is kept if the new batch has one with the same code, so moving
    // between batches does not lose a warranty choice. Otherwise the first active option is taken.
    const QJsonObject* chosen = &options.first();
    for (const QJsonObject& o : options) {
      if (m_optionCode && o.value(QStringLiteral("code")).toString() == *m_optionCode) {
        chosen = &o;
        break;
      }
    }
    m_optionCode = chosen->value(QStringLiteral("code")).toString();
    // The option's price wins over the batch's, but only if it reads as a number.
    if (const auto p = numberOf(chosen->value(QStringLiteral("price")))) price = *p;
  }
  setPrice(price);
  rebuild();
}

std::optional<int> PosBatchPriceDialog::getDigitFromKey(int key) {
  // Qt numbers its digit keys in sequence, so Key_3 - Key_0 is 3. Callers take off 1 to get a list
  // position. The 0 key picks nothing.
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return key - Qt::Key_0;
  return std::nullopt;
}

void PosBatchPriceDialog::setPrice(double price) { m_price->setText(QString::number(price, 'f', 2)); }

void PosBatchPriceDialog::selectOption(const QJsonObject& option) {
  m_optionCode = option.value(QStringLiteral("code")).toString();
  setPrice(posBatchPriceDialogNumberOr(option, "price"));
  rebuild();
}

void PosBatchPriceDialog::cycleOption() {
  const auto entry = selectedBatch();
  if (!entry) return;
  const QList<QJsonObject> options = posBatchPriceDialogActiveOptions(entry->batch);
  if (options.size() < 2) return;
  // If no option is chosen, or its code is not in the list, this stays 0 and the first option is
  // picked. Otherwise the step wraps round: from the last of three, (2 + 1) % 3 = 0.
  int next = 0;
  for (int i = 0; i < options.size(); ++i) {
    if (m_optionCode && options.at(i).value(QStringLiteral("code")).toString() == *m_optionCode) {
      next = (i + 1) % static_cast<int>(options.size());
      break;
    }
  }
  selectOption(options.at(next));
}

// Ties the option to the typed price: the first active option within 0.01 of it is marked, and if
// none fits the mark is removed. The field's text is left alone, so the cursor does not jump while
// typing.
void PosBatchPriceDialog::onPriceEdited(const QString& text) {
  const auto typed = readPrice(text);
  const auto entry = selectedBatch();
  std::optional<QString> match;
  if (typed && entry) {
    for (const QJsonObject& o : posBatchPriceDialogActiveOptions(entry->batch)) {
      const auto p = numberOf(o.value(QStringLiteral("price")));
      if (p && std::abs(*p - *typed) <= 0.01) {
        match = o.value(QStringLiteral("code")).toString();
        break;
      }
    }
  }
  m_optionCode = match;
  rebuild();
}

QString PosBatchPriceDialog::hintText() const {
  const qsizetype entries = mergedBatches().size();
  if (entries == 0) return QStringLiteral("↵ Enter: Add to Cart  •  Esc: Cancel");
  // Only the digits 1 to 9 pick an entry, so twelve entries still read "Keys 1-9".
  return QStringLiteral("Keys 1-") + QString::number(std::clamp<qsizetype>(entries, 1, 9)) +
         QStringLiteral(" / ← →: Batch  •  Tab/W: Warranty Option  •  ↓: Custom MRP  •  ↵ Enter: Add");
}

// Redraws both chip rows and the hint from the current selection. The price field is not part of
// it, so typed text and its cursor survive a redraw.
void PosBatchPriceDialog::rebuild() {
  const auto clear = [](QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
      if (QLayout* inner = item->layout()) {
        while (QLayoutItem* child = inner->takeAt(0)) {
          delete child->widget();
          delete child;
        }
      }
      delete item->widget();
      delete item;
    }
  };
  clear(m_batchBox);
  clear(m_optionBox);
  const QList<Entry> merged = mergedBatches();
  const auto selected = selectedBatch();
  // With nothing selected, -1 matches no position and no chip is marked.
  const int current = selected ? getCurrentBatchIndex() : -1;
  if (!merged.isEmpty()) {
    auto* heading = new QLabel(QStringLiteral("Stock Batches Available:"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_batchBox->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (int i = 0; i < merged.size(); ++i) {
      const ProductBatchModel& e = merged.at(i).batch;
      QStringList numbers = merged.at(i).batchNumbers;
      numbers.removeAll(QString());
      QString batchText = numbers.isEmpty() ? QString() : numbers.first();
      // Only the first number is spelled out: three numbers starting with B1 give "B1 (+2
      // batches)". The tooltip set below lists them all.
      if (numbers.size() > 1) batchText += QStringLiteral(" (+%1 batches)").arg(numbers.size() - 1);
      bool warranty = false;
      for (const QJsonObject& o : posBatchPriceDialogActiveOptions(e)) warranty = warranty || hasWarranty(o);
      // The "[n]" mark is the digit key that picks the chip. From the tenth entry on there is no
      // such key and so no mark.
      QString first = (i < 9 ? QStringLiteral("[%1]  ").arg(i + 1) : QString()) +
                      CurrencyUtils::format(e.sellingPrice, m_currency) +
                      (i == current ? QStringLiteral("  ✓") : QString()) +
                      (i == 0 ? QStringLiteral("   FIFO NEXT") : QString());
      QString second = batchText + QStringLiteral(" • ") + stockText(e.stockLevel) + QStringLiteral(" in stock") +
                       (warranty ? QStringLiteral(" 🛡") : QString());
      auto* chip = new QPushButton(first + QStringLiteral("\n") + second);
      chip->setObjectName(QStringLiteral("batchChip"));
      chip->setFocusPolicy(Qt::NoFocus);
      styleChip(chip, i == current);
      if (numbers.size() > 1) chip->setToolTip(numbers.join(QStringLiteral(", ")));
      connect(chip, &QPushButton::clicked, this, [this, i] { selectBatchByIndex(i); });
      row->addWidget(chip);
    }
    row->addStretch(1);
    m_batchBox->addLayout(row);
  }
  const QList<QJsonObject> options =
      selected ? posBatchPriceDialogActiveOptions(selected->batch) : QList<QJsonObject>{};
  if (!options.isEmpty()) {
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Selling Option / Warranty:"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    head->addWidget(heading);
    head->addStretch(1);
    // The tip appears from two options on, the same limit at which Tab and W act.
    if (options.size() >= 2) head->addWidget(new QLabel(QStringLiteral("Press Tab or W to switch")));
    m_optionBox->addLayout(head);
    auto* row = new QHBoxLayout;
    for (const QJsonObject& o : options) {
      const bool warranty = hasWarranty(o);
      QString label = o.value(QStringLiteral("label")).toString();
      // An option without a label is named by its warranty, with the number of days if it has one.
      if (label.isEmpty()) {
        label = warranty ? QStringLiteral("With Warranty (%1 Days)")
                               .arg(static_cast<qint64>(posBatchPriceDialogNumberOr(o, "warrantyDurationDays")))
                         : QStringLiteral("Without Warranty");
      }
      const QString code = o.value(QStringLiteral("code")).toString();
      const bool chosen = m_optionCode && *m_optionCode == code;
      QString text = (warranty ? QStringLiteral("🛡 ") : QStringLiteral("🏷 ")) + label +
                     (chosen ? QStringLiteral("  ✓") : QString()) + QStringLiteral("\n") +
                     CurrencyUtils::format(posBatchPriceDialogNumberOr(o, "price"), m_currency);
      const double cash = posBatchPriceDialogNumberOr(o, "cashDiscount");
      // A discount that is missing, zero or negative is not shown. With the type "percentage" 10
      // reads "10%", and with another type it is shown as money.
      if (cash > 0) {
        const bool percent = o.value(QStringLiteral("cashDiscountType")).toString() == QLatin1String("percentage");
        text += QStringLiteral("  Disc: -") + (percent ? QString::number(cash, 'f', 0) + QStringLiteral("%")
                                                       : CurrencyUtils::format(cash, m_currency));
      }
      auto* chip = new QPushButton(text);
      chip->setObjectName(QStringLiteral("optionChip"));
      chip->setFocusPolicy(Qt::NoFocus);
      styleChip(chip, chosen);
      connect(chip, &QPushButton::clicked, this, [this, o] { selectOption(o); });
      row->addWidget(chip);
    }
    row->addStretch(1);
    m_optionBox->addLayout(row);
  }
  m_hint->setText(hintText());
}

void PosBatchPriceDialog::styleChip(QPushButton* chip, bool selected) const {
  const bool dark = Tokens::of(this).isDark;
  const QString border = (selected ? ThemeColors::Palette::kBlue600 : PanelParts::neutralBorder(dark)).name();
  const QString fill =
      (selected ? (dark ? ThemeColors::Palette::kBlue900 : ThemeColors::Palette::kBlue100) : PanelParts::surface(dark))
          .name();
  chip->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border-radius: 10px;"
                                     " border: %1px solid %2; background: %3; color: %4; }")
                          .arg(selected ? 2 : 1)
                          .arg(border, fill, PanelParts::strongText(dark).name()));
}

// Paints the dialog's own rounded background, with the surface colour looked up on each paint, so
// it follows the theme.
void PosBatchPriceDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PanelParts::surface(Tokens::of(this).isDark));
  painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

// The focus is requested one turn of the event loop later, once the showing itself has been dealt
// with.
void PosBatchPriceDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The dialog as a whole takes the keys when it opens.
  QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool PosBatchPriceDialog::event(QEvent* event) {
  // Tab switches the option (with two or more) instead of moving the focus.
  if (event->type() == QEvent::KeyPress && hasFocus()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && !key->isAutoRepeat()) {
      // Tab has to be caught here, because QWidget::event() uses it to move the focus before
      // keyPressEvent() would see it. The test for the dialog's own focus leaves Tab in the price
      // field alone.
      const auto entry = selectedBatch();
      if (entry && posBatchPriceDialogActiveOptions(entry->batch).size() >= 2) {
        cycleOption();
        return true;
      }
    }
  }
  return QWidget::event(event);
}

// Handles the keys while the dialog itself has the focus. Keys it has no use for are ignored,
// which lets Qt offer them to the parent widget.
void PosBatchPriceDialog::keyPressEvent(QKeyEvent* event) {
  // Repeats from a held key are dropped, so holding an arrow moves one batch and not many.
  if (event->isAutoRepeat()) return;
  const int key = event->key();
  const qsizetype entries = mergedBatches().size();
  if (key == Qt::Key_Escape) {
    finish(false);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    runDetached(submit(), "pos.picker.submit");
  } else if (const auto digit = getDigitFromKey(key)) {
    selectBatchByIndex(*digit - 1);
  } else if (key == Qt::Key_W) {
    const auto entry = selectedBatch();
    if (entry && posBatchPriceDialogActiveOptions(entry->batch).size() >= 2) {
      cycleOption();
    } else {
      event->ignore();
    }
  } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && entries > 0) {
    const int n = static_cast<int>(entries);
    const int step = key == Qt::Key_Left ? -1 : 1;
    // Wraps round at both ends. The extra + n is needed because % keeps the sign in C++: from 0 to
    // the left with three entries, (-1 % 3 + 3) % 3 = 2, the last one.
    selectBatchByIndex(((getCurrentBatchIndex() + step) % n + n) % n);
  } else if (key == Qt::Key_Down) {
    m_price->setFocus(Qt::OtherFocusReason);
    // With the old price selected, the first digit typed replaces it.
    m_price->selectAll();
  } else {
    event->ignore();
  }
}

bool PosBatchPriceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_price && event->type() == QEvent::FocusIn) {
    // Selecting is put off until the event loop runs again, because a mouse press that gave the
    // field its focus would place the cursor afterwards and undo the selection.
    QTimer::singleShot(0, m_price, [this] { m_price->selectAll(); });
  }
  if (watched == m_price && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Repeats go to the field as usual, so a held Backspace still deletes.
    if (key->isAutoRepeat()) return false;
    // Plain digits are needed for typing the price, so here a batch is picked only together with
    // Alt, Ctrl or Meta: Alt+2 picks the second entry.
    const bool chord = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (const auto digit = getDigitFromKey(key->key()); digit && chord) {
      selectBatchByIndex(*digit - 1);
      return true;
    }
    if (key->key() == Qt::Key_Up) {
      // Gives the focus back to the dialog, where the single-key commands work again. It is the
      // way back from Down.
      setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      finish(false);
      return true;
    }
    // The keypad's Enter is dealt with here and stopped, so the field does not report it as
    // returnPressed as well. The main Return key is not caught and does come through that signal.
    if (key->key() == Qt::Key_Enter) {
      runDetached(submit(), "pos.picker.submit");
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Settles price and option, then hands over to runSubmit() with values copied from the dialog.
QCoro::Task<> PosBatchPriceDialog::submit() {
  if (m_submitted) co_return;
  // Set before anything is awaited, so a second Enter or click while the callback is running does
  // not add the product twice.
  m_submitted = true;
  // An empty or unreadable price field falls back to the product's own price.
  const double price = readPrice(m_price->text()).value_or(m_product.sellingPrice);
  std::optional<QString> code = m_optionCode;
  // No code is set after typing a price that fits no option. One within 0.01 of the price is
  // looked for again, and failing that the first active option is sent along with the typed price.
  // The code stays unset only if there are no active options.
  if (!code) {
    if (const auto entry = selectedBatch()) {
      const QList<QJsonObject> options = posBatchPriceDialogActiveOptions(entry->batch);
      for (const QJsonObject& o : options) {
        const auto p = numberOf(o.value(QStringLiteral("price")));
        if (p && std::abs(*p - price) <= 0.01) {
          code = o.value(QStringLiteral("code")).toString();
          break;
        }
      }
      if (!code && !options.isEmpty()) code = options.first().value(QStringLiteral("code")).toString();
    }
  }
  // The dialog is passed as a QPointer and the rest by value, because the dialog may be destroyed
  // while the callback is still running.
  QCoro::Task<> run = runSubmit(QPointer<PosBatchPriceDialog>(this), m_callback, price, m_batchId, m_batchNumber, code);
  co_await std::move(run);
}

QCoro::Task<> PosBatchPriceDialog::runSubmit(QPointer<PosBatchPriceDialog> self, Callback callback, double price,
                                             std::optional<QString> batchId, std::optional<QString> batchNumber,
                                             std::optional<QString> optionCode) {
  // Stays true when there is no callback, so the dialog then simply closes with a positive answer.
  bool added = true;
  if (callback) {
    try {
      QCoro::Task<> add = callback(price, batchId, batchNumber, optionCode, 1.0);
      // The dialog stays open until the add has finished, since its answer depends on whether this
      // throws.
      co_await std::move(add);
    } catch (...) {
      // A failed add is no added line: say so and answer false.
      const QString message = ErrorText::of(std::current_exception());
      qCWarning(lcPicker) << "Error adding to cart:" << message;
      AppToast::showError(QStringLiteral("Error adding to cart: ") + message);
      added = false;
    }
  }
  // If the dialog has gone in the meantime there is nothing left to close, and the outcome is
  // dropped.
  if (self) self->finish(added);
}

// The common way out for cancel, Escape and submit: the value popped here is the one show() is
// waiting for.
void PosBatchPriceDialog::finish(bool result) { OverlayHost::pop(this, result); }
