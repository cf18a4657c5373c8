/*
 * Holds the calculations behind the repair detail screen, without state of its own. Amounts go out
 * through displayOf and shownCopy, which divide by the job's rate, and an inline part change comes
 * back through partInJobCurrency, which multiplies by it, before withChangedPart can merge it into
 * the job's parts. The device functions build complete item and part lists from the job without
 * changing it. Typed amounts pass through readAmount and then a limit check before they go into a
 * payment request.
 */
#include "features/repairs/presentation/utils/repair_detail_rules.h"

#include <cmath>

namespace RepairDetail {

ShownCurrency displayOf(const RepairModel& job, const std::optional<QString>& businessCurrency) {
  ShownCurrency d;
  // The rate must be above 0 because shownCopy divides by it. A foreign code without a usable rate
  // falls through to the business currency at rate 1.
  if (job.foreignCurrency && !job.foreignCurrency->isEmpty() && job.exchangeRate && *job.exchangeRate > 0) {
    d.code = *job.foreignCurrency;
    d.rate = *job.exchangeRate;
    d.foreign = true;
  } else if (businessCurrency && !businessCurrency->isEmpty()) {
    d.code = *businessCurrency;
  }
  return d;
}

RepairModel shownCopy(const RepairModel& job, const ShownCurrency& display) {
  if (!display.foreign) return job;
  const double r = display.rate;
  RepairModel::Changes c;
  QList<RepairItemModel> items;
  for (const RepairItemModel& item : job.items) {
    RepairItemModel::Changes ic;
    // At a rate of 300, a cost of 3000 is shown as 10. Only the item costs, part prices and
    // outsourcing cost are set in the changes, so the job's balance and paid amounts are not
    // converted here.
    ic.cost = item.cost / r;
    items.append(item.copyWith(ic));
  }
  QList<RepairUsedItemModel> parts;
  for (const RepairUsedItemModel& part : job.usedItems) {
    RepairUsedItemModel::Changes pc;
    pc.unitPrice = part.unitPrice / r;
    parts.append(part.copyWith(pc));
  }
  c.items = items;
  c.usedItems = parts;
  c.outsourceCost = job.outsourceCost / r;
  return job.copyWith(c);
}

Controls controlsOf(const RepairModel& job, bool canEdit, bool canQuote, bool canInvoice) {
  Controls c;
  // Edit permission alone is not enough: there must also be something left to collect.
  c.recordBalance = canEdit && job.balanceAmount > 0;
  c.updateDownpayment = canEdit;
  c.convertToQuotation = canQuote;
  c.convertToInvoice = canInvoice;
  c.outsource = canEdit;
  c.outsourceLabel =
      job.isOutsourced ? QStringLiteral("Configure Outsource Settings") : QStringLiteral("Outsource this Repair");
  // Needs a charge that was made and is not yet refunded, so the row goes away once the refund is
  // marked.
  c.refundInspection = canEdit && job.inspectionCharge > 0 && !job.inspectionChargeRefunded;
  c.refundPayment = canEdit && job.paidAmount > 0;
  return c;
}

namespace {

// An empty id counts as no id, so a part carrying one is matched by product and device instead.
bool repairDetailHasId(const std::optional<QString>& id) { return id && !id->isEmpty(); }

}  // namespace

QList<RepairUsedItemModel> withChangedPart(const QList<RepairUsedItemModel>& parts,
                                           const RepairUsedItemModel& changed) {
  QList<RepairUsedItemModel> out = parts;
  if (repairDetailHasId(changed.id)) {
    for (RepairUsedItemModel& p : out) {
      if (p.id == changed.id) {
        p = changed;
        return out;
      }
    }
    // A part with an id that is not in the list stops here. It does not fall back to the product
    // match, which could overwrite a different part.
    return out;
  }
  // A missing device link and an empty one are treated as the same on both sides of the
  // comparison.
  const QString device = changed.repairItemId.value_or(QString());
  for (RepairUsedItemModel& p : out) {
    // Listed parts that have an id are skipped, so a change without an id cannot replace one of
    // them. Only the first match is replaced when the same product is listed twice.
    if (!repairDetailHasId(p.id) && p.productId == changed.productId && p.repairItemId.value_or(QString()) == device) {
      p = changed;
      return out;
    }
  }
  return out;
}

RepairUsedItemModel partInJobCurrency(const RepairUsedItemModel& shown, double rate) {
  // A rate of 0 or less cannot be a conversion, and 1 changes nothing, so the price stays.
  // Otherwise this reverses shownCopy: 10 at a rate of 300 becomes 3000 again.
  if (rate <= 0 || rate == 1) return shown;
  RepairUsedItemModel::Changes c;
  c.unitPrice = shown.unitPrice * rate;
  return shown.copyWith(c);
}

namespace {

// The id check matters because two empty optionals compare equal: without it, a device with no id
// would claim the parts that have no device link.
bool repairDetailBelongsTo(const RepairUsedItemModel& part, const std::optional<QString>& deviceId) {
  return repairDetailHasId(deviceId) && part.repairItemId == deviceId;
}

}  // namespace

QList<RepairUsedItemModel> partsForDialog(const RepairModel& job, int index) {
  if (index < 0 || index >= job.items.size()) return {};
  // With one device the dialog also gets parts without a link. withDeviceEdited relies on this: it
  // drops all former parts in that case and keeps only what the dialog returns.
  if (job.items.size() == 1) return job.usedItems;
  QList<RepairUsedItemModel> own;
  for (const RepairUsedItemModel& p : job.usedItems) {
    if (repairDetailBelongsTo(p, job.items.at(index).id)) own.append(p);
  }
  return own;
}

DeviceLists withDeviceAdded(const RepairModel& job, const RepairItemModel& device,
                            const QList<RepairUsedItemModel>& parts) {
  DeviceLists l{job.items, job.usedItems};
  l.items.append(device);
  l.usedItems.append(parts);
  return l;
}

DeviceLists withDeviceEdited(const RepairModel& job, int index, const RepairItemModel& device,
                             const QList<RepairUsedItemModel>& parts) {
  DeviceLists l{job.items, {}};
  // The list built above has no parts yet, so a bad index must return the job's own lists;
  // returning l would drop every part.
  if (index < 0 || index >= l.items.size()) return DeviceLists{job.items, job.usedItems};
  l.items[index] = device;
  if (job.items.size() != 1) {
    for (const RepairUsedItemModel& p : job.usedItems) {
      // Former parts are found by the id of the edited device, so it must keep the id of the
      // device it replaces; otherwise the old parts stay beside the new ones.
      if (!repairDetailBelongsTo(p, device.id)) l.usedItems.append(p);
    }
  }
  l.usedItems.append(parts);
  return l;
}

DeviceLists withDeviceRemoved(const RepairModel& job, int index) {
  DeviceLists l{job.items, {}};
  if (index < 0 || index >= l.items.size()) return DeviceLists{job.items, job.usedItems};
  const RepairItemModel removed = l.items.takeAt(index);
  for (const RepairUsedItemModel& p : job.usedItems) {
    // Unlike an edit, there is no special case for a single device: parts without a link stay even
    // when the last device goes.
    if (!repairDetailBelongsTo(p, removed.id)) l.usedItems.append(p);
  }
  return l;
}

QList<RepairItemModel> withDeviceNotes(const RepairModel& job, const QString& deviceId, const QString& diagnosticNotes,
                                       const QString& resolutionNotes) {
  QList<RepairItemModel> items = job.items;
  // Stops an empty id from matching a device whose stored id is the empty text.
  if (deviceId.isEmpty()) return items;
  for (RepairItemModel& item : items) {
    if (item.id == deviceId) {
      RepairItemModel::Changes c;
      c.diagnosticNotes = diagnosticNotes;
      c.resolutionNotes = resolutionNotes;
      item = item.copyWith(c);
      break;
    }
  }
  return items;
}

OrderedJson itemsJson(const QList<RepairItemModel>& items) {
  OrderedJson a = OrderedJson::array();
  for (const RepairItemModel& i : items) a.append(i.toJson());
  return a;
}

OrderedJson usedItemsJson(const QList<RepairUsedItemModel>& parts) {
  OrderedJson a = OrderedJson::array();
  for (const RepairUsedItemModel& p : parts) a.append(p.toJson());
  return a;
}

std::optional<double> readAmount(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString amountText(double amount) { return QString::number(amount, 'f', 2); }

std::optional<double> acceptedAmount(const QString& text, double limit) {
  // Text that does not read becomes 0 and is refused with the other non-positive amounts. With a
  // limit of 1499.9999999, "1500.00" passes because both round to 150000 cents, while "1500.01"
  // gives 150001 and is refused.
  const double v = readAmount(text).value_or(0);
  // Compared in cents, so a balance kept with float noise still takes its own figure.
  if (v <= 0 || std::llround(v * 100) > std::llround(limit * 100)) return std::nullopt;
  return v;
}

std::optional<double> acceptedDownpayment(const QString& text) {
  const std::optional<double> v = readAmount(text);
  // Zero is accepted, unlike in acceptedAmount; downpaymentBody then sends a null method with it.
  if (!v || *v < 0) return std::nullopt;
  return v;
}

const QStringList& paymentMethods() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // takesBankAccount and initialMethod compare these spellings exactly, so a changed name must be
  // changed there too.
  static const QStringList methods{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Bank Transfer"),
                                   QStringLiteral("Cheque")};
  return methods;
}

QString initialMethod(const std::optional<QString>& stored) {
  if (stored && paymentMethods().contains(*stored)) return *stored;
  return QStringLiteral("Cash");
}

bool takesBankAccount(const QString& method) {
  return method == QLatin1String("Card") || method == QLatin1String("Bank Transfer");
}

RepairPayment collection(double amount, const QString& method, const QDateTime& at, const QString& cashSource,
                         const std::optional<QString>& bankAccountId) {
  RepairPayment p;
  p.amount = amount;
  p.paymentMethod = method;
  p.paymentDate = at;
  p.cashSource = cashSource;
  // A bank account passed along with "Cash" or "Cheque" is dropped here, so the caller need not
  // clear it when the method changes.
  if (takesBankAccount(method) && bankAccountId && !bankAccountId->isEmpty()) p.bankAccountId = bankAccountId;
  return p;
}

OrderedJson downpaymentBody(double amount, const QString& method) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("paidAmount"), amount);
  // A default OrderedJson is null, so the key is present in the body even at 0.
  body.insert(QStringLiteral("paymentMethod"), amount > 0 ? OrderedJson(method) : OrderedJson());
  return body;
}

// The value must carry its correct zone, since the shift to UTC depends on it: 10:00 at UTC+5:30
// becomes 04:30 with "Z".
QString paymentDateText(const QDateTime& local) { return local.toUTC().toString(Qt::ISODateWithMs); }

QString shareMessage(const RepairModel& job, const QString& businessName, const QString& link) {
  QString name = job.customer ? job.customer->customerName : QString();
  // Covers both a job without a customer and a customer with an empty name.
  if (name.isEmpty()) name = QStringLiteral("Valued Customer");
  QString status = job.status.wire();
  // Replaces every underscore, so the message reads as words: "under_repair" becomes "under
  // repair".
  status.replace(QLatin1Char('_'), QLatin1Char(' '));
  return QStringLiteral("Hi ") + name + QStringLiteral(",\n\nYour repair job ") + job.repairNumber +
         QStringLiteral(" is currently ") + status + QStringLiteral(" at ") + businessName +
         QStringLiteral(".\n\nView live status & repair details: ") + link;
}

}  // namespace RepairDetail
