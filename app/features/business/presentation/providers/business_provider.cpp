/*
 * Keeps the user's business profile in one BusinessState and runs its changes against the back
 * end. Most changes share a path: beginChange shows submitting, a request task runs, and
 * completeChange stores the reply and shows success or the error. The PDF change sends two
 * requests, shows its result early and takes back what was refused. loadCachedBusiness shows the
 * stored copy first and then refreshes it. These operations take a guard before they wait and test
 * it afterwards, so one whose guard is lost ends without touching the state.
 */
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/business_logo_storage_service.h"
#include "core/storage/secure_storage_service.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcBusiness, "kavori.business")

namespace {

BusinessModel decodeProfile(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  // An array is valid JSON too, but object() on it would give an empty object and so an empty
  // profile. Throwing lets loadCachedBusiness log the bad copy and go on as if nothing were
  // cached.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    throw std::runtime_error("the stored profile is not a JSON object");
  }
  return BusinessModel::fromJson(doc.object());
}

// All five keys are written even when a text is empty, so a link the user cleared is sent as
// cleared.
OrderedJson socialMediaJson(const BusinessProfileInput& in) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("facebook"), in.facebook);
  o.insert(QStringLiteral("instagram"), in.instagram);
  o.insert(QStringLiteral("tiktok"), in.tiktok);
  o.insert(QStringLiteral("youtube"), in.youtube);
  o.insert(QStringLiteral("whatsapp"), in.whatsapp);
  return o;
}

// The document kinds whose settings, numbering and template the profile holds.
enum class PdfKind { invoice, quotation, repair, booking, pos, general };

// An unset kind and an unknown text both become general. numberingBody still looks at the original
// optional, because only an unset kind may replace the templates.
PdfKind kindOf(const std::optional<QString>& kind) {
  if (!kind) return PdfKind::general;
  if (*kind == QLatin1String("invoice")) return PdfKind::invoice;
  if (*kind == QLatin1String("quotation")) return PdfKind::quotation;
  if (*kind == QLatin1String("repair")) return PdfKind::repair;
  if (*kind == QLatin1String("booking")) return PdfKind::booking;
  if (*kind == QLatin1String("pos")) return PdfKind::pos;
  return PdfKind::general;
}

// The settings fields of `from` over `into`; a per-kind field that `from` lacks
// keeps the value of `into`.
BusinessModel withSettingsOf(BusinessModel into, const BusinessModel& from) {
  // Copied without a test because these settings are not optional. If `from` holds just invoice
  // settings, the result takes these and the invoice ones and keeps the other kinds from `into`.
  into.pdfSettings = from.pdfSettings;
  if (from.invoicePdfSettings) into.invoicePdfSettings = from.invoicePdfSettings;
  if (from.quotationPdfSettings) into.quotationPdfSettings = from.quotationPdfSettings;
  if (from.repairPdfSettings) into.repairPdfSettings = from.repairPdfSettings;
  if (from.bookingPdfSettings) into.bookingPdfSettings = from.bookingPdfSettings;
  if (from.posPdfSettings) into.posPdfSettings = from.posPdfSettings;
  return into;
}

// The profile fields of one document kind (not the business-wide default).
struct KindFields {
  const char* stem;  // of the kind's profile keys: "invoice" for "invoicePrefix"
  std::optional<PdfSettingsModel> BusinessModel::*settings;  // null for the receipt
  QString BusinessModel::*prefix;
  int BusinessModel::*startNumber;
};

// Keeps the link between a kind and its profile members in one place, so withPdfChange and
// numberingBody need no switch of their own.
KindFields fieldsOf(PdfKind which) {
  switch (which) {
    case PdfKind::invoice:
      return {"invoice", &BusinessModel::invoicePdfSettings, &BusinessModel::invoicePrefix,
              &BusinessModel::invoiceStartNumber};
    case PdfKind::quotation:
      return {"quotation", &BusinessModel::quotationPdfSettings, &BusinessModel::quotationPrefix,
              &BusinessModel::quotationStartNumber};
    case PdfKind::repair:
      return {"repair", &BusinessModel::repairPdfSettings, &BusinessModel::repairPrefix,
              &BusinessModel::repairStartNumber};
    case PdfKind::booking:
      return {"booking", &BusinessModel::bookingPdfSettings, &BusinessModel::bookingPrefix,
              &BusinessModel::bookingStartNumber};
    case PdfKind::pos:
      return {"pos", nullptr, &BusinessModel::posPrefix, &BusinessModel::posStartNumber};
    case PdfKind::general:
      break;
  }
  // Both callers handle general before they ask, so reaching this is a programming error and not a
  // matter of input.
  throw std::logic_error("the business-wide settings have no numbering");
}

// The profile with a kind's settings, numbering and terms changed, as it is shown
// while the requests run.
BusinessModel withPdfChange(BusinessModel profile, PdfKind which, const DocumentPdfSettings& settings,
                            const QString& prefix, int startNumber, const std::optional<QString>& terms) {
  // Comes before the branch on the kind, so the terms change for the business-wide settings too.
  // Unset terms keep the held ones.
  if (terms) profile.termsAndConditions = terms;
  if (which == PdfKind::general) {
    profile.pdfSettings = std::get<PdfSettingsModel>(settings);
    return profile;
  }
  const KindFields fields = fieldsOf(which);
  if (fields.settings) {
    // std::get throws when the variant holds the other model. updatePdfSettingsAndTemplate
    // therefore compares kind and model before it calls this.
    profile.*fields.settings = std::get<PdfSettingsModel>(settings);
  } else {
    profile.posPdfSettings = std::get<PosPdfSettingsModel>(settings);
  }
  profile.*fields.prefix = prefix;
  profile.*fields.startNumber = startNumber;
  return profile;
}

// The body of the second step: numbering, template and terms of the kind.
OrderedJson numberingBody(PdfKind which, const std::optional<QString>& kind, const QString& prefix, int startNumber,
                          const std::optional<QString>& templateId, const std::optional<QString>& terms) {
  OrderedJson body = OrderedJson::object();
  if (terms) body.insert(QStringLiteral("termsAndConditions"), *terms);
  if (which == PdfKind::general) {
    // Only a truly unset kind gets here. An unknown kind text also counts as general but leaves
    // the templates out of the body.
    if (!kind) {
      // A new business-wide template replaces every per-kind template.
      body.insert(QStringLiteral("pdfTemplateId"), OrderedJson::textOrNull(templateId));
      body.insert(QStringLiteral("invoicePdfTemplateId"), OrderedJson());
      body.insert(QStringLiteral("quotationPdfTemplateId"), OrderedJson());
      body.insert(QStringLiteral("repairPdfTemplateId"), OrderedJson());
      body.insert(QStringLiteral("bookingPdfTemplateId"), OrderedJson());
    }
    return body;
  }
  // The stem gives the keys: "invoice" leads to "invoicePdfTemplateId", "invoicePrefix" and
  // "invoiceStartNumber", while "pos" gives just "posPrefix" and "posStartNumber".
  const QString stem = QLatin1String(fieldsOf(which).stem);
  // The receipt has no template of its own.
  if (which != PdfKind::pos) {
    body.insert(stem + QStringLiteral("PdfTemplateId"), OrderedJson::textOrNull(templateId));
  }
  body.insert(stem + QStringLiteral("Prefix"), prefix);
  body.insert(stem + QStringLiteral("StartNumber"), startNumber);
  return body;
}

// A request's failure; none when it succeeded. (A task cannot carry a bare
// std::exception_ptr.)
struct Attempt {
  std::exception_ptr failure{};
};

// Awaits the request: its failure, or none with its result in `out` (owned by
// the awaiting caller).
QCoro::Task<Attempt> attempt(QCoro::Task<BusinessModel> request, BusinessModel& out) {
  // A QCoro task starts when it is called, so the request is already under way here. Its exception
  // is kept in the task and comes out at this co_await, inside the try. On failure `out` is left
  // as it was.
  try {
    out = co_await std::move(request);
  } catch (...) {
    co_return Attempt{std::current_exception()};
  }
  co_return Attempt{};
}

OrderedJson oneField(const QString& key, const QString& value) {
  OrderedJson body = OrderedJson::object();
  body.insert(key, value);
  return body;
}

// The logo's change: upload, point the profile at the stored address, then put
// the bytes into the logo cache (only a logo the profile now points at goes there).
QCoro::Task<BusinessModel> logoChange(std::shared_ptr<BusinessRepository> repository, QString businessId,
                                      PickedFile file) {
  // Read once: the upload sends these bytes and the logo cache keeps them.
  const QByteArray bytes = file.bytes();
  const QString address = co_await repository->uploadLogo(file);
  // The profile key is "logo", although the upload's reply names the address "logoUrl".
  BusinessModel updated = co_await repository->updateBusiness(businessId, oneField(QStringLiteral("logo"), address));
  // Runs last: if the upload or the profile update throws, the cache is not touched.
  co_await BusinessLogoStorageService::saveLogo(bytes, address);
  co_return updated;
}

// The shared pointer is taken by value, so the repository stays alive across both requests even if
// the notifier goes away.
QCoro::Task<BusinessModel> signatureChange(std::shared_ptr<BusinessRepository> repository, QString businessId,
                                           QString filePath) {
  const QString address = co_await repository->uploadSignature(filePath);
  co_return co_await repository->updateBusiness(businessId, oneField(QStringLiteral("signature"), address));
}

// The watermark's change: the new watermark is kept and shown only once the back
// end stored the settings that name it. `address` (owned by the awaiting caller)
// receives the stored address.
QCoro::Task<BusinessModel> watermarkChange(std::shared_ptr<BusinessRepository> repository, BusinessModel held,
                                           QString filePath, QString& address) {
  // Filled before the settings request runs, so it may hold an address although the change then
  // fails. The caller has to look at how the change ended before it uses it.
  address = co_await repository->uploadWatermarkLogo(filePath);
  const PdfSettingsModel settings = held.pdfSettings.copyWith({.watermarkLogo = address});
  // No kind is given, so the watermark goes into the business-wide settings. The reply is not
  // used; the result is built from the held profile instead.
  co_await repository->updatePdfSettings(held.id, settings, std::nullopt);
  co_return held.copyWith({.pdfSettings = settings});
}

}  // namespace

QString BusinessState::currencyCode() const {
  // Covers both no profile and a profile with an empty currency.
  return business && !business->currency.isEmpty() ? business->currency : QStringLiteral("LKR");
}

// An unset option keeps the old value, so neither the profile nor the error can be cleared this
// way. Code that must drop them builds a new BusinessState, as completeChange does on success.
BusinessState BusinessState::copyWith(const Changes& c) const {
  BusinessState next = *this;
  if (c.business) next.business = c.business;
  if (c.status) next.status = *c.status;
  if (c.errorMessage) next.errorMessage = c.errorMessage;
  return next;
}

BusinessNotifier::BusinessNotifier(std::shared_ptr<BusinessRepository> repository,
                                   std::shared_ptr<SecureStorageService> storage)
    : m_repository(std::move(repository)), m_storage(std::move(storage)) {}

BusinessNotifier::~BusinessNotifier() = default;

// Has to run before the request task is created, since that task starts at once. The profile stays
// in the state while the status is submitting.
OperationGuard BusinessNotifier::beginChange() {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = BusinessStatus::submitting}));
  return alive;
}

// Ends in one of three ways: an empty ChangeEnd for success, lost, or the failure. A failure is
// put into the state and also returned, not thrown, so each caller decides whether its own caller
// hears of it.
QCoro::Task<BusinessNotifier::ChangeEnd> BusinessNotifier::completeChange(OperationGuard alive,
                                                                          QCoro::Task<BusinessModel> change) {
  BusinessModel updated;
  const std::exception_ptr failure = (co_await attempt(std::move(change), updated)).failure;
  // Tested before the failure, so a dropped operation reports no error.
  if (alive.lost()) co_return ChangeEnd{.lost = true};
  if (failure) {
    setErrorState(ErrorText::of(failure));
    co_return ChangeEnd{.failure = failure};
  }
  // Stored before success is shown. persist logs a std::exception instead of passing it on, so
  // trouble with the local store does not turn an accepted change into a failed one.
  co_await persist(m_storage, updated);
  // Tested again because persist waited, and the guard may have been lost meanwhile.
  if (alive.lost()) co_return ChangeEnd{.lost = true};
  // A new state rather than copyWith, so the message of an earlier error goes away.
  setState(BusinessState{.business = updated, .status = BusinessStatus::success});
  co_return ChangeEnd{};
}

void BusinessNotifier::setErrorState(const QString& failureText) {
  setState(
      state().copyWith({.status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(failureText)}));
}

// Works on its own storage pointer and profile and reads no member, so it can also run detached
// from the notifier.
QCoro::Task<> BusinessNotifier::persist(std::shared_ptr<SecureStorageService> storage, BusinessModel business) {
  try {
    // The inner toJson() builds the ordered object and the outer one renders it as UTF-8 bytes. If
    // one save throws, the steps after it are skipped and those before it stay stored.
    co_await storage->saveBusiness(QString::fromUtf8(business.toJson().toJson()));
    co_await storage->saveBusinessId(business.id);
    co_await storage->savePdfSettings(QString::fromUtf8(business.pdfSettings.toJson().toJson()));
    BusinessLogoStorageService::ensureLogoCached(business.logoUrl);
  } catch (const std::exception& e) {
    qCWarning(lcBusiness).noquote() << QStringLiteral("⚠️ [BusinessNotifier] Error persisting business profile: ") +
                                           QString::fromUtf8(e.what());
  }
}

// Looks for a profile in a fixed order: the cached copy for showing at once, then the back end by
// the wanted id, by the stored id and last by "me". The role can cut this short.
QCoro::Task<> BusinessNotifier::loadCachedBusiness(std::optional<QString> userBusinessId) {
  if (state().status == BusinessStatus::loading) co_return;
  const OperationGuard alive = guard();
  // Local copies, because the fetch steps below wait several times between two guard tests and
  // must not read members there.
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString wantedId = userBusinessId.value_or(QString());

  // A failure to read the role is the one failure that reaches the caller.
  const std::optional<QString> role = co_await storage->getRole();
  if (alive.lost()) co_return;
  // For an admin the load ends here: the state is loaded without a profile, and neither the cache
  // nor the back end is asked. A missing role matches neither this nor "employee" and goes through
  // the full order.
  if (role == QLatin1String("admin")) {
    setState(BusinessState{.status = BusinessStatus::loaded});
    co_return;
  }

  std::optional<BusinessModel> cached;
  try {
    const std::optional<QString> text = co_await storage->getBusiness();
    if (text && !text->isEmpty()) {
      BusinessModel copy = decodeProfile(*text);
      // Without a wanted id whatever is cached will do. With one, the cached copy must carry the
      // same id, or the profile of another business would be shown.
      if (wantedId.isEmpty() || copy.id == wantedId) cached = std::move(copy);
    }
  } catch (const std::exception& e) {
    qCWarning(lcBusiness).noquote() << QStringLiteral(
                                           "⚠️ [BusinessNotifier] Error reading local business cache: ") +
                                           QString::fromUtf8(e.what());
  }
  if (alive.lost()) co_return;
  if (cached) {
    setState(BusinessState{.business = cached, .status = BusinessStatus::loaded});
    BusinessLogoStorageService::ensureLogoCached(cached->logoUrl);
    qCInfo(lcBusiness).noquote() << QStringLiteral(
                                        "⚡ [BusinessNotifier] Hydrated business profile instantly from local cache: ") +
                                        cached->businessName;
  } else {
    // copyWith keeps a profile the state already holds while the new one is fetched.
    setState(state().copyWith({.status = BusinessStatus::loading}));
  }

  std::optional<BusinessModel> fresh;
  if (!wantedId.isEmpty()) {
    try {
      fresh = co_await repository->getBusiness(wantedId);
    } catch (...) {
      // The stored id is tried next.
    }
    if (alive.lost()) co_return;
  }

  std::exception_ptr failure;
  try {
    // Skipped when the wanted id gave a profile. Otherwise a stored id is tried, and an empty one
    // counts as none.
    if (!fresh) {
      const std::optional<QString> storedId = co_await storage->getBusinessId();
      if (storedId && !storedId->isEmpty()) {
        // C++ does not allow co_await inside a catch handler, so the handler sets this flag and
        // the stored id is cleared after it.
        bool fetchFailed = false;
        try {
          fresh = co_await repository->getBusiness(*storedId);
        } catch (...) {
          fetchFailed = true;
        }
        // An id the back end no longer serves is dropped, so the next load asks for "me".
        if (fetchFailed) co_await storage->saveBusinessId(std::nullopt);
      }
    }
    if (!fresh) {
      // An employee never falls through to getMyBusiness(). With a cached copy the state set
      // earlier stays; without one the missing assignment is shown as an error.
      if (role == QLatin1String("employee")) {
        if (alive.lost()) co_return;
        if (!cached) {
          setState(BusinessState{.status = BusinessStatus::error,
                                 .errorMessage = QStringLiteral("No business assigned to employee")});
        }
        co_return;
      }
      fresh = co_await repository->getMyBusiness();
    }
    // Tested before storing, so a dropped load does not write its profile into the local store.
    if (alive.lost()) co_return;
    co_await persist(storage, *fresh);
  } catch (...) {
    // Collects what failed in the steps above, such as getMyBusiness() or reading the stored id.
    // The failure ends up in the log or the state and is not thrown on.
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;

  if (failure) {
    const QString text = ErrorText::of(failure);
    if (cached) {
      qCInfo(lcBusiness).noquote()
          << QStringLiteral("🌐 [BusinessNotifier] Offline mode: continuing with cached business profile (") + text +
                 QStringLiteral(")");
      // With a cached copy a failed refresh is no error to the user: the state is loaded and has
      // no message.
      setState(BusinessState{.business = cached, .status = BusinessStatus::loaded});
    } else {
      setState(
          BusinessState{.status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(text).trimmed()});
    }
    co_return;
  }
  // `fresh` is set here: without a failure, the paths that found no profile have already returned.
  setState(BusinessState{.business = fresh, .status = BusinessStatus::loaded});
  qCInfo(lcBusiness).noquote() << QStringLiteral("✅ [BusinessNotifier] Fresh business profile synced and cached: ") +
                                      fresh->businessName;
}

// Needs no held profile, unlike the other changes. The draft is sent as a whole record, and the
// back end's reply becomes the held profile.
QCoro::Task<> BusinessNotifier::registerBusiness(BusinessProfileInput input) {
  const auto repository = m_repository;
  const OperationGuard alive = beginChange();

  BusinessModel draft;
  draft.status = QStringLiteral("pending");
  draft.businessName = input.businessName;
  draft.businessCategory = input.businessCategory;
  draft.email = input.email;
  draft.phone = input.phone;
  draft.phone2 = input.phone2;
  draft.address = input.address;
  draft.city = input.city;
  draft.province = input.province;
  draft.country = input.country;
  draft.registrationNumber = input.registrationNumber;
  draft.currency = input.currency;
  draft.defaultTaxRate = input.defaultTaxRate;
  draft.termsAndConditions = input.termsAndConditions;
  draft.paymentDetails = input.paymentDetails;
  // Passed by position, so the order has to match that of SocialMediaModel.
  draft.socialMedia = SocialMediaModel{input.facebook, input.instagram, input.tiktok, input.youtube, input.whatsapp};

  co_await completeChange(alive, repository->createBusiness(draft));
}

QCoro::Task<> BusinessNotifier::updateBusinessProfile(BusinessProfileInput input) {
  // Without a held profile there is no id to address, so the call ends quietly and the status does
  // not change.
  if (!state().business) co_return;
  const auto repository = m_repository;
  // Copied before the first wait, since the held profile can be replaced while the request runs.
  const QString businessId = state().business->id;
  const OperationGuard alive = beginChange();

  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("businessName"), input.businessName);
  body.insert(QStringLiteral("businessCategory"), input.businessCategory);
  body.insert(QStringLiteral("email"), input.email);
  body.insert(QStringLiteral("phone"), input.phone);
  body.insert(QStringLiteral("phone2"), input.phone2);
  body.insert(QStringLiteral("address"), input.address);
  body.insert(QStringLiteral("city"), input.city);
  body.insert(QStringLiteral("country"), input.country);
  body.insert(QStringLiteral("registrationNumber"), input.registrationNumber);
  body.insert(QStringLiteral("currency"), input.currency);
  body.insert(QStringLiteral("defaultTaxRate"), input.defaultTaxRate);
  body.insert(QStringLiteral("province"), input.province);
  // The optional texts go through textOrNull instead of being left out, so their keys are in the
  // body even when the user gave no value.
  body.insert(QStringLiteral("termsAndConditions"), OrderedJson::textOrNull(input.termsAndConditions));
  body.insert(QStringLiteral("paymentDetails"), OrderedJson::textOrNull(input.paymentDetails));
  body.insert(QStringLiteral("pdfTemplateId"), OrderedJson::textOrNull(input.pdfTemplateId));
  body.insert(QStringLiteral("socialMedia"), socialMediaJson(input));

  co_await completeChange(alive, repository->updateBusiness(businessId, body));
}

QCoro::Task<> BusinessNotifier::uploadLogo(QString filePath) {
  if (!state().business) co_return;
  const auto repository = m_repository;
  const QString businessId = state().business->id;
  const OperationGuard alive = beginChange();
  // logoChange takes a PickedFile, which is made from the path here. Its upload, profile update
  // and caching count as one change, so any exception among them ends in the error state.
  co_await completeChange(alive, logoChange(repository, businessId, filePath));
}

QCoro::Task<> BusinessNotifier::uploadSignature(QString filePath) {
  if (!state().business) co_return;
  const auto repository = m_repository;
  const QString businessId = state().business->id;
  const OperationGuard alive = beginChange();
  co_await completeChange(alive, signatureChange(repository, businessId, filePath));
}

QCoro::Task<std::optional<QString>> BusinessNotifier::uploadWatermarkLogo(QString filePath) {
  if (!state().business) co_return std::nullopt;
  const auto repository = m_repository;
  // A full copy and not just the id, because the new settings and the resulting profile are both
  // built from it.
  const BusinessModel held = *state().business;
  const OperationGuard alive = beginChange();
  QString address;
  const ChangeEnd end = co_await completeChange(alive, watermarkChange(repository, held, filePath, address));
  // The address counts only if the whole change went through. None is returned as well when the
  // guard was lost.
  if (end.lost || end.failure) co_return std::nullopt;
  co_return address;
}

QCoro::Task<> BusinessNotifier::updateCurrencyRates(QList<CurrencyRate> rates) {
  if (!state().business) co_return;
  const auto repository = m_repository;
  const QString businessId = state().business->id;
  const OperationGuard alive = beginChange();

  // The whole list is sent, so the body holds exactly the given rates and an empty list goes out
  // as an empty array.
  OrderedJson list = OrderedJson::array();
  for (const CurrencyRate& rate : rates) list.append(rate.toJson());
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("currencyRates"), list);

  const ChangeEnd end = co_await completeChange(alive, repository->updateBusiness(businessId, body));
  // The state already shows the error; the exception goes on so that the caller can react too. A
  // lost guard sets no failure, and the call then returns quietly.
  if (end.failure) std::rethrow_exception(end.failure);
}

// Runs two requests that can fail separately, so it does not use completeChange. Success stores
// both replies as one profile; a failure goes through takeBackPdfChange and reaches the caller as
// an exception.
QCoro::Task<> BusinessNotifier::updatePdfSettingsAndTemplate(std::optional<QString> kind, DocumentPdfSettings settings,
                                                             QString prefix, int startNumber,
                                                             std::optional<QString> templateId,
                                                             std::optional<QString> terms) {
  if (!state().business) co_return;
  const auto repository = m_repository;
  // Kept untouched as what to go back to, since the state shows the changed profile before the
  // back end has answered.
  const BusinessModel original = *state().business;
  const PdfKind which = kindOf(kind);
  const OperationGuard alive = beginChange();

  const bool posSettings = std::holds_alternative<PosPdfSettingsModel>(settings);
  // Receipt settings belong to "pos" and to no other kind. Receipt settings for "invoice" give
  // true != false and are refused, and so are general settings for "pos" (false != true). This
  // runs before any std::get and before any request.
  if (posSettings != (which == PdfKind::pos)) {
    setErrorState(QStringLiteral("PDF settings of the wrong type for this document kind"));
    throw std::invalid_argument("PDF settings of the wrong type for this document kind");
  }

  // Shown at once while the requests run; taken back if the back end refuses it.
  setState(state().copyWith({.business = withPdfChange(original, which, settings, prefix, startNumber, terms)}));

  // Step one: the settings. Refused, nothing of the change stays.
  BusinessModel settingsReply;
  std::exception_ptr failure =
      (co_await attempt(repository->updatePdfSettings(original.id, settings, kind), settingsReply)).failure;
  if (alive.lost()) co_return;
  if (failure) {
    // Always ends in an exception unless the guard is lost while it waits, so the co_return below
    // is reached just in that case.
    co_await takeBackPdfChange(alive, original, false, failure);
    co_return;
  }

  // Step two: numbering, template and terms. Refused, the stored settings stay.
  const OrderedJson body = numberingBody(which, kind, prefix, startNumber, templateId, terms);
  BusinessModel profileReply;
  // Sent only after the settings were accepted. That order lets a failure here mean that the
  // settings are stored and the numbering is not.
  failure = (co_await attempt(repository->updateBusiness(original.id, body), profileReply)).failure;
  if (alive.lost()) co_return;
  if (failure) {
    // The profile from before the change with the settings of the first reply laid over it; the
    // prefix, start number and terms go back to their old values.
    co_await takeBackPdfChange(alive, withSettingsOf(original, settingsReply), true, failure);
    co_return;
  }

  // The second reply is the base because it holds the new numbering, template and terms. The
  // settings come from the first reply, whose request stored them.
  const BusinessModel finalProfile = withSettingsOf(profileReply, settingsReply);
  co_await persist(m_storage, finalProfile);
  if (alive.lost()) co_return;
  setState(BusinessState{.business = finalProfile, .status = BusinessStatus::success});
}

// Puts the profile that still holds into the state, shows the error and then throws. The state is
// set before the throw, so it is right by the time the caller handles the exception.
QCoro::Task<> BusinessNotifier::takeBackPdfChange(OperationGuard alive, BusinessModel kept, bool settingsStored,
                                                  std::exception_ptr failure) {
  const QString text = ErrorText::of(failure);
  if (settingsStored) {
    // The settings are stored on the back end: keep them (held and persisted).
    co_await persist(m_storage, kept);
    if (alive.lost()) co_return;
  }
  setState(state().copyWith(
      {.business = kept, .status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(text)}));
  // A separate type tells the caller that half of the change is stored; it carries the original
  // failure. When nothing was stored, that failure is rethrown unchanged.
  if (settingsStored) throw PdfSettingsPartlySavedError(text, failure);
  std::rethrow_exception(failure);
}

// For a profile obtained elsewhere: it is shown at once as loaded, and no request is sent.
void BusinessNotifier::updateBusinessState(BusinessModel business) {
  setState(BusinessState{.business = business, .status = BusinessStatus::loaded});
  // Must come after setState, because the profile is moved away here. Nobody waits for the store.
  runDetached(persist(m_storage, std::move(business)), "BusinessNotifier.persist");
}

void BusinessNotifier::reset() {
  // Drops the running operations before the state is emptied, so a reply still on its way does not
  // bring the old profile back.
  dropOperations();
  setState(BusinessState{});
}

const Provider<BusinessNotifier> businessProvider("businessProvider",
                                                  [](Ref& ref) -> std::shared_ptr<BusinessNotifier> {
                                                    ref.watch(businessRepositoryProvider);
                                                    ref.watch(secureStorageProvider);
                                                    auto notifier = std::make_shared<BusinessNotifier>(
                                                        ref.readShared(businessRepositoryProvider),
                                                        ref.readShared(secureStorageProvider));
                                                    BusinessNotifier* held = notifier.get();
                                                    // The sign-out notice empties the notifier in place.
                                                    // The listener holds a plain pointer, so it does not
                                                    // keep the notifier alive by itself.
                                                    ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                    return notifier;
                                                  });

namespace {

// The Ref is taken by value, so the coroutine and the listener each have their own copy to work
// with.
QCoro::Task<QList<PdfTemplateModel>> loadActiveTemplates(Ref ref) {
  ref.watch(businessRepositoryProvider);
  // The signed-out business's templates are dropped (and loaded afresh while watched).
  ref.listen(signOutNoticeProvider, [ref] { ref.invalidateSelf(); });
  // Holds a share of the repository for as long as the request runs. A failure is not caught and
  // ends the task with it.
  const std::shared_ptr<BusinessRepository> repository = ref.readShared(businessRepositoryProvider);
  co_return co_await repository->getActivePdfTemplates();
}

}  // namespace

const FutureProvider<QList<PdfTemplateModel>> activeTemplatesProvider("activeTemplatesProvider", loadActiveTemplates);
