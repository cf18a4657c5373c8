/*
 * Turns a typed name and phone into a customer selected in the cart. The save asks the back end to
 * create the customer and then takes one of three ways: a reply is cached and selected, a refusal
 * ends with its text, and a lost connection leads to a customer with a local id, kept on the
 * device. Since the screen may close during a wait, the flow asks whether it is still shown before
 * it touches the cart.
 */
#include "features/pos/presentation/providers/quick_add_customer_flow.h"

#include "features/customers/domain/customer_repository.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/storage/local_store.h"

#include <QDateTime>
#include <QRegularExpression>

namespace quick_add {

namespace {

// Keeps ASCII digits only; digits of other scripts, which QChar::isDigit would accept, are
// dropped.
QString phoneDigitsOf(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') out.append(c);
  }
  return out;
}

}  // namespace

// The length tests run from the specific to the general: "077 123 4567" has ten digits with a
// leading 0 and "771234567" has nine, and both become "+94771234567". If the last test came first,
// the nine digits would get a bare "+". "94771234567" has eleven and only gains the "+", while
// "12345" is too short and comes back as typed.
QString normalisePhone(const QString& phone) {
  if (phone.isEmpty() || phone.startsWith(u'+')) return phone;
  const QString digits = phoneDigitsOf(phone);
  if (digits.size() == 10 && digits.startsWith(u'0')) return QStringLiteral("+94") + digits.mid(1);
  if (digits.size() == 9) return QStringLiteral("+94") + digits;
  if (digits.size() >= 7) return QStringLiteral("+") + digits;
  return phone;
}

Prefill Prefill::of(const QString& initialQuery) {
  const QString text = initialQuery.trimmed();
  if (text.isEmpty()) return {};
  static const QRegularExpression phoneLike(QStringLiteral("^[0-9\\s+\\-()]+$"));
  // The pattern also admits spaces, brackets and signs, so the digits are counted apart:
  // "077-1234" has seven and fills the phone, while "12345" has five and becomes the name.
  if (phoneLike.match(text).hasMatch() && phoneDigitsOf(text).size() > 5) return {.name = {}, .phone = text};
  return {.name = text, .phone = {}};
}

}  // namespace quick_add

namespace {

PosCustomer newCustomer(QString id, QString name, const QString& phone) {
  PosCustomer c;
  c.serverId = std::move(id);
  c.name = std::move(name);
  if (!phone.isEmpty()) c.phone = phone;
  c.cachedAt = QDateTime::currentDateTimeUtc();
  return c;
}

}  // namespace

QuickAddCustomerFlow::QuickAddCustomerFlow(ProviderContainer& container, std::function<bool()> stillShown)
    : m_container(container), m_stillShown(std::move(stillShown)) {}

QCoro::Task<QuickAddOutcome> QuickAddCustomerFlow::save(QString nameInput, QString phoneInput) {
  const QString typedName = nameInput.trimmed();
  const QString typedPhone = phoneInput.trimmed();
  if (typedName.isEmpty() && typedPhone.isEmpty()) {
    co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::missingInput,
                              .message = QStringLiteral("Please enter at least Customer Name or Phone Number.")};
  }
  // With a phone alone, the name is the phone as typed, not its normalised form.
  const QString name = typedName.isEmpty() ? typedPhone : typedName;
  const QString phone = quick_add::normalisePhone(typedPhone);
  // Everything needed later is taken out of the members before the first wait, so the code after
  // it touches no member even if this flow has been destroyed meanwhile. The container is held by
  // reference and must outlive the save.
  const std::function<bool()> stillShown = m_stillShown;
  std::shared_ptr<CustomerRepository> repository = m_container.readShared(customerRepositoryProvider);
  std::shared_ptr<PosHiveService> hive = m_container.readShared(posHiveProvider);
  ProviderContainer& container = m_container;

  CustomerModel draft;
  draft.customerName = name;
  draft.phone = phone;
  draft.nationality = QString();
  draft.idType = QStringLiteral("passport");

  bool unreachable = false;
  std::optional<CustomerModel> created;
  QString refusal;
  try {
    QCoro::Task<CustomerModel> request = repository->createCustomer(draft);
    created = co_await std::move(request);
  } catch (const NetworkException&) {
    // Caught ahead of the general handler: this is the one failure that goes on to a local
    // customer, while those caught below end as a refusal and store nothing.
    unreachable = true;
  } catch (const std::exception& e) {
    refusal = ErrorText::userMessage(e);
  }

  if (created) {
    const QString replyName = created->customerName.trimmed();
    const QString replyPhone = created->phone.trimmed();
    // The reply wins over the typed input: its name, else its phone, else the typed name. A reply
    // without an id gets a local one, so the customer still has a key to be stored under.
    PosCustomer customer = newCustomer(created->id.isEmpty() ? PosCustomer::makeLocalId() : created->id,
                                       !replyName.isEmpty()    ? replyName
                                       : !replyPhone.isEmpty() ? replyPhone
                                                               : name,
                                       replyPhone);
    QString storeFailure;
    try {
      QCoro::Task<> write = hive->customersBox().put(customer.serverId, customer.toJson().toQJson());
      co_await std::move(write);
    } catch (const std::exception& e) {
      // The back end has the customer: it stays selected under the back end's
      // id, and only the missing local copy is reported.
      storeFailure = ErrorText::userMessage(e);
    }
    // Asked after the write, so closing the screen during the request still leaves the local copy;
    // only the notice and the cart are skipped.
    if (!stillShown()) co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::abandoned};
    // The customer list (and whoever else shows customers) reads them again.
    container.read(dataChangedNoticeProvider).announce(DataTopic::customers);
    container.read(cartNotifierProvider).setCustomer(customer);
    QuickAddOutcome outcome{.kind = QuickAddOutcome::Kind::savedOnline, .customer = customer};
    outcome.message = QStringLiteral("Customer \"") + name + QStringLiteral("\" saved & selected!");
    if (!storeFailure.isEmpty()) {
      outcome.localCopyFailed = true;
      outcome.message += QStringLiteral(" It could not be kept on this device: ") + storeFailure;
    }
    co_return outcome;
  }
  if (!unreachable) {
    co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::refused,
                              .message = refusal.isEmpty() ? QStringLiteral("Something went wrong") : refusal};
  }

  // No connection: the customer is kept on this device alone.
  PosCustomer local = newCustomer(PosCustomer::makeLocalId(), name, phone);
  // Here the question comes before the write as well: if the screen closed while the request was
  // failing, nothing is stored.
  if (!stillShown()) co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::abandoned};
  try {
    QCoro::Task<> write = hive->customersBox().put(local.serverId, local.toJson().toQJson());
    co_await std::move(write);
  } catch (const std::exception& e) {
    // This write would have made the only copy, so its failure ends the save with nothing
    // selected, unlike after a back end reply.
    co_return QuickAddOutcome{
        .kind = QuickAddOutcome::Kind::failed,
        .message = QStringLiteral("Customer could not be saved on this device: ") + ErrorText::userMessage(e)};
  }
  // The write was another wait, so the screen may have closed since; the customer then stays
  // stored but is not selected.
  if (!stillShown()) co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::abandoned};
  container.read(cartNotifierProvider).setCustomer(local);
  co_return QuickAddOutcome{.kind = QuickAddOutcome::Kind::savedLocally,
                            .customer = local,
                            .message = QStringLiteral("Customer saved locally to business list!")};
}
