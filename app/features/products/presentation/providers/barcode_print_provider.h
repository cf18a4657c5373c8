#pragma once

// The barcode print queue: the codes staged for the next roll of stickers, the
// roll layout and the header printed on every sticker, held once for the run
// (leaving and reopening the print centre keeps them). Only the layout outlives
// the run, in the preferences under "barcode_print_roll_mode"; a sign-out empties
// the queue. It also runs the spreadsheet import, whose reply brings ready
// queue entries.

#include "features/products/data/models/barcode_print_item.h"

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;
class Preferences;

struct BarcodePrintState {
  QString shopHeader{};
  QList<BarcodePrintItem> queue{};
  BarcodeRollMode rollMode = BarcodeRollMode::single1Up;
  bool isImporting = false;
  std::optional<QString> errorMessage{};

  // The sum of the counts.
  [[nodiscard]] int totalStickers() const;

  // A set field replaces its value; the error text is the given one, none when
  // not given, so every change after a failed import clears it.
  struct Changes {
    std::optional<QString> shopHeader{};
    std::optional<QList<BarcodePrintItem>> queue{};
    std::optional<BarcodeRollMode> rollMode{};
    std::optional<bool> isImporting{};
    std::optional<QString> errorMessage{};
  };
  [[nodiscard]] BarcodePrintState copyWith(const Changes& changes) const;
};

// The typed preference of the roll layout.
struct BarcodeRollModePreference {
  static constexpr const char* kKey = "barcode_print_roll_mode";
  // The stored layout; none when missing, unknown or unreadable.
  [[nodiscard]] static std::optional<BarcodeRollMode> read(const Preferences& preferences);
  static bool write(Preferences& preferences, BarcodeRollMode mode);
};

class BarcodePrintNotifier final : public StateNotifier<BarcodePrintState> {
 public:
  // The header starts as the business name in upper case ("ZENTAVO" without a
  // profile); the stored layout is applied once read, a turn of the event loop
  // after creation.
  BarcodePrintNotifier(std::shared_ptr<ApiClient> api, std::shared_ptr<Preferences> preferences,
                       std::optional<QString> businessName);

  static constexpr const char* kDefaultHeader = "ZENTAVO";
  static constexpr const char* kImportPath = "/barcodes/bulk-onboard";

  // Stages the item; a queued entry of the same code (any case) keeps its place
  // and its fields and takes the item's count on top of its own.
  void addItem(const BarcodePrintItem& item);
  // Every entry of the code gets the count, 1 when below 1.
  void updatePrintCount(const QString& code, int count);
  void removeItem(const QString& code);
  void clearQueue();
  void resetAllTo1();
  // Every entry's count becomes its stock, 1 when the stock is below 1.
  void matchStockQuantities();
  // Switches now and stores the layout without waiting; a failed write is ignored.
  void setRollMode(BarcodeRollMode mode);
  // Stored trimmed and in upper case; an empty result too.
  void setShopHeader(const QString& text);

  // Uploads the spreadsheet as the form field "file" and appends the reply's
  // "printQueue" entries to the queue as it stands when the reply comes (no
  // merging; a count below 1 taken as 1). The reply's "data", or none after a
  // failure, whose text ("Import failed: ...") stays in the state.
  QCoro::Task<std::optional<QJsonObject>> importExcelSheet(QByteArray bytes, QString fileName);

  // Back to a fresh state (sign-out): an empty queue, the given header, the
  // first layout; an import running now is dropped.
  void reset(std::optional<QString> businessName);

 private:
  void loadSavedRollMode();
  void setQueue(QList<BarcodePrintItem> queue);

  std::shared_ptr<ApiClient> m_api;
  std::shared_ptr<Preferences> m_preferences;
};

// The header a fresh queue starts with.
[[nodiscard]] QString barcodeHeaderFor(const std::optional<QString>& businessName);

extern const Provider<BarcodePrintNotifier> barcodePrintProvider;
