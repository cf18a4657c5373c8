/*
 * Holds the queue of stickers waiting to be printed and publishes each change as a whole new
 * state. Queue edits work on a copy of the list and pass it to setQueue, so the published list is
 * never altered in place. The spreadsheet import is the one operation that waits for a reply: it
 * raises a flag, uploads, and then applies its rows or its error in a single state change. A guard
 * taken at its start tells it afterwards whether a reset has dropped it.
 */
#include "features/products/presentation/providers/barcode_print_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/network/picked_file.h"
#include "core/providers/sign_out_notice.h"
#include "core/storage/preferences.h"

#include <QJsonArray>
#include <QTimer>

#include <algorithm>

// Counts of 2, 3 and 1 give 6 stickers; an empty queue gives 0.
int BarcodePrintState::totalStickers() const {
  int total = 0;
  for (const BarcodePrintItem& item : queue) total += item.printCount;
  return total;
}

BarcodePrintState BarcodePrintState::copyWith(const Changes& changes) const {
  BarcodePrintState next;
  next.shopHeader = changes.shopHeader.value_or(shopHeader);
  next.queue = changes.queue.value_or(queue);
  next.rollMode = changes.rollMode.value_or(rollMode);
  next.isImporting = changes.isImporting.value_or(isImporting);
  // Unlike the fields above, this one has no fallback to the present value, so a caller that wants
  // to keep the message has to pass it along.
  next.errorMessage = changes.errorMessage;
  return next;
}

std::optional<BarcodeRollMode> BarcodeRollModePreference::read(const Preferences& preferences) {
  const std::optional<QString> stored = preferences.getString(QString::fromLatin1(kKey));
  return stored ? rollModeFromName(*stored) : std::nullopt;
}

bool BarcodeRollModePreference::write(Preferences& preferences, BarcodeRollMode mode) {
  return preferences.setString(QString::fromLatin1(kKey), rollModeName(mode));
}

// The default stands in only for a missing name; a name that is present but empty gives an empty
// header.
QString barcodeHeaderFor(const std::optional<QString>& businessName) {
  return businessName ? businessName->toUpper() : QString::fromLatin1(BarcodePrintNotifier::kDefaultHeader);
}

namespace {

BarcodePrintState firstBarcodeState(const std::optional<QString>& businessName) {
  BarcodePrintState state;
  state.shopHeader = barcodeHeaderFor(businessName);
  return state;
}

}  // namespace

BarcodePrintNotifier::BarcodePrintNotifier(std::shared_ptr<ApiClient> api, std::shared_ptr<Preferences> preferences,
                                           std::optional<QString> businessName)
    : StateNotifier<BarcodePrintState>(firstBarcodeState(businessName)),
      m_api(std::move(api)),
      m_preferences(std::move(preferences)) {
  // Read after the holder is handed out, as a stored value arriving later would.
  QTimer::singleShot(0, [guard = guard(), this] {
    // The timer isn't bound to the notifier's lifetime, so the guard is asked before anything is
    // reached through `this`.
    if (!guard.lost()) loadSavedRollMode();
  });
}

void BarcodePrintNotifier::loadSavedRollMode() {
  if (!m_preferences) return;
  const std::optional<BarcodeRollMode> stored = BarcodeRollModePreference::read(*m_preferences);
  // A stored layout equal to the present one causes no state change, so listeners aren't woken for
  // nothing.
  if (stored && *stored != state().rollMode) {
    BarcodePrintState::Changes changes;
    changes.rollMode = *stored;
    // Passed along because copyWith would otherwise clear it, and applying a stored layout is no
    // reason to hide an import failure.
    changes.errorMessage = state().errorMessage;
    setState(state().copyWith(changes));
  }
}

// The shared last step of the queue edits. It leaves header, layout and import flag alone and
// clears the error text, since none is given.
void BarcodePrintNotifier::setQueue(QList<BarcodePrintItem> queue) {
  BarcodePrintState::Changes changes;
  changes.queue = std::move(queue);
  setState(state().copyWith(changes));
}

void BarcodePrintNotifier::addItem(const BarcodePrintItem& item) {
  QList<BarcodePrintItem> queue = state().queue;
  // The search runs on the local copy, so the entry found can be overwritten in place before the
  // copy is published. An entry with count 2 that gets the same code with count 3 ends at 5.
  const auto found =
      std::find_if(queue.begin(), queue.end(), [&item](const BarcodePrintItem& q) { return q.hasCode(item.code); });
  if (found == queue.end()) {
    queue.append(item);
  } else {
    *found = found->copyWith(found->printCount + item.printCount);
  }
  setQueue(std::move(queue));
}

void BarcodePrintNotifier::updatePrintCount(const QString& code, int count) {
  QList<BarcodePrintItem> queue = state().queue;
  const int next = std::max(count, 1);
  // The loop goes on after a match because imported rows aren't merged, so one code can stand in
  // the queue several times. A count of 0 or -4 becomes 1 for each of them.
  for (BarcodePrintItem& item : queue) {
    if (item.hasCode(code)) item = item.copyWith(next);
  }
  setQueue(std::move(queue));
}

void BarcodePrintNotifier::removeItem(const QString& code) {
  QList<BarcodePrintItem> queue = state().queue;
  queue.removeIf([&code](const BarcodePrintItem& item) { return item.hasCode(code); });
  setQueue(std::move(queue));
}

void BarcodePrintNotifier::clearQueue() { setQueue({}); }

void BarcodePrintNotifier::resetAllTo1() {
  QList<BarcodePrintItem> queue = state().queue;
  for (BarcodePrintItem& item : queue) item = item.copyWith(1);
  setQueue(std::move(queue));
}

void BarcodePrintNotifier::matchStockQuantities() {
  QList<BarcodePrintItem> queue = state().queue;
  // A stock of 12 gives 12 stickers; a stock of 0 or -3 gives 1.
  for (BarcodePrintItem& item : queue) item = item.copyWith(std::max(item.stockQuantity, 1));
  setQueue(std::move(queue));
}

void BarcodePrintNotifier::setRollMode(BarcodeRollMode mode) {
  BarcodePrintState::Changes changes;
  changes.rollMode = mode;
  // The state changes before the write, so the new layout applies even when there is no preference
  // store or the write fails.
  setState(state().copyWith(changes));
  if (m_preferences) (void)BarcodeRollModePreference::write(*m_preferences, mode);
}

void BarcodePrintNotifier::setShopHeader(const QString& text) {
  BarcodePrintState::Changes changes;
  changes.shopHeader = text.trimmed().toUpper();
  setState(state().copyWith(changes));
}

// The arguments are taken by value because the coroutine still uses them after the caller's own
// copies may be gone.
QCoro::Task<std::optional<QJsonObject>> BarcodePrintNotifier::importExcelSheet(QByteArray bytes, QString fileName) {
  const OperationGuard hold = guard();
  BarcodePrintState::Changes starting;
  starting.isImporting = true;
  setState(state().copyWith(starting));

  QJsonObject data;
  // Rows gather here first, so a row that throws halfway leaves the queue without a partial
  // import.
  QList<BarcodePrintItem> imported;
  std::optional<QString> failure;
  try {
    // Thrown inside the try, so a missing file or client ends in the same error state as a failed
    // upload. Only a null array is refused here; an empty one that isn't null goes on to the
    // upload.
    if (bytes.isNull()) throw std::runtime_error("The file's contents could not be read");
    if (!m_api) throw std::runtime_error("No connection to the server");
    const PickedFile file = PickedFile::fromBytes(fileName, bytes);
    const ApiResponse response = co_await m_api->uploadFile(QString::fromLatin1(kImportPath), file);
    data = ApiReply(response).dataObject();
    for (const QJsonObject& row : ApiReply::listOf(data.value(QStringLiteral("printQueue")), "a print queue entry")) {
      BarcodePrintItem item = BarcodePrintItem::fromJson(row);
      // Every sticker counted is printed, and every one printed is counted.
      if (item.printCount < 1) item.printCount = 1;
      imported.append(std::move(item));
    }
  } catch (const std::exception& error) {
    failure = QStringLiteral("Import failed: ") + ErrorText::userMessage(error);
  }
  // Checked before the state is touched. After a reset the fresh state already has the import flag
  // down, and rows from before it must not enter the new queue; the caller gets none even if the
  // upload went through.
  if (hold.lost()) co_return std::nullopt;

  BarcodePrintState::Changes done;
  done.isImporting = false;
  if (failure) {
    done.errorMessage = failure;
    setState(state().copyWith(done));
    co_return std::nullopt;
  }
  // The queue is read only now, after the wait, so edits made during the upload are kept and the
  // imported rows follow them.
  done.queue = state().queue + imported;
  setState(state().copyWith(done));
  co_return data;
}

void BarcodePrintNotifier::reset(std::optional<QString> businessName) {
  // Dropped before the fresh state is set, so that an import still waiting finds its guard lost.
  // The stored layout preference is neither changed nor read again here.
  dropOperations();
  setState(firstBarcodeState(businessName));
}

namespace {

// Reads the profile without watching it, so a change of profile doesn't rebuild the notifier and
// lose its queue.
std::optional<QString> loadedBusinessName(const Ref& ref) {
  const std::optional<BusinessModel>& business = ref.read(businessProvider).state().business;
  if (!business) return std::nullopt;
  return business->businessName;
}

}  // namespace

const Provider<BarcodePrintNotifier> barcodePrintProvider("barcodePrintProvider", [](Ref& ref) {
  ref.watch(apiClientProvider);
  auto notifier = std::make_shared<BarcodePrintNotifier>(ref.readShared(apiClientProvider),
                                                         ref.readShared(preferencesProvider), loadedBusinessName(ref));
  BarcodePrintNotifier* held = notifier.get();
  // The listener holds a plain pointer, so it doesn't keep the notifier alive, and it looks up the
  // business name when the notice comes, not when it is registered.
  ref.listen(signOutNoticeProvider, [held, ref] { held->reset(loadedBusinessName(ref)); });
  return notifier;
});
