#include "features/business/presentation/providers/business_provider.h"

#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <stdexcept>

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/business_logo_storage_service.h"
#include "core/storage/secure_storage_service.h"

Q_LOGGING_CATEGORY(lcBusiness, "kavori.business")

namespace {

BusinessModel decodeProfile(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    throw std::runtime_error("the stored profile is not a JSON object");
  }
  return BusinessModel::fromJson(doc.object());
}

QByteArray readImageFile(const QString& filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QStringLiteral("Could not read the image file %1: %2")
                                 .arg(filePath, file.errorString())
                                 .toStdString());
  }
  return file.readAll();
}

OrderedJson optionalText(const std::optional<QString>& value) {
  return value ? OrderedJson(*value) : OrderedJson();
}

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
  into.pdfSettings = from.pdfSettings;
  if (from.invoicePdfSettings) into.invoicePdfSettings = from.invoicePdfSettings;
  if (from.quotationPdfSettings) into.quotationPdfSettings = from.quotationPdfSettings;
  if (from.repairPdfSettings) into.repairPdfSettings = from.repairPdfSettings;
  if (from.bookingPdfSettings) into.bookingPdfSettings = from.bookingPdfSettings;
  if (from.posPdfSettings) into.posPdfSettings = from.posPdfSettings;
  return into;
}

}  // namespace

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

void BusinessNotifier::finishProfileChange(const std::exception_ptr& failure, const BusinessModel& updated) {
  if (failure) {
    setErrorState(ErrorText::of(failure));
    return;
  }
  setState(BusinessState{.business = updated, .status = BusinessStatus::success});
}

void BusinessNotifier::setErrorState(const QString& failureText) {
  setState(state().copyWith({.status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(failureText)}));
}

QCoro::Task<> BusinessNotifier::persist(std::shared_ptr<SecureStorageService> storage, BusinessModel business) {
  try {
    co_await storage->saveBusiness(QString::fromUtf8(business.toJson().toJson()));
    co_await storage->saveBusinessId(business.id);
    co_await storage->savePdfSettings(QString::fromUtf8(business.pdfSettings.toJson().toJson()));
    BusinessLogoStorageService::ensureLogoCached(business.logoUrl);
  } catch (const std::exception& e) {
    qCWarning(lcBusiness).noquote() << QStringLiteral("⚠️ [BusinessNotifier] Error persisting business profile: ") +
                                           QString::fromUtf8(e.what());
  }
}

QCoro::Task<> BusinessNotifier::loadCachedBusiness(std::optional<QString> userBusinessId) {
  if (state().status == BusinessStatus::loading) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString wantedId = userBusinessId.value_or(QString());

  // A failure to read the role is the one failure that reaches the caller.
  const std::optional<QString> role = co_await storage->getRole();
  if (alive.lost()) co_return;
  if (role == QLatin1String("admin")) {
    setState(BusinessState{.status = BusinessStatus::loaded});
    co_return;
  }

  std::optional<BusinessModel> cached;
  try {
    const std::optional<QString> text = co_await storage->getBusiness();
    if (text && !text->isEmpty()) {
      BusinessModel copy = decodeProfile(*text);
      if (wantedId.isEmpty() || copy.id == wantedId) cached = std::move(copy);
    }
  } catch (const std::exception& e) {
    qCWarning(lcBusiness).noquote() << QStringLiteral("⚠️ [BusinessNotifier] Error reading local business cache: ") +
                                           QString::fromUtf8(e.what());
  }
  if (alive.lost()) co_return;
  if (cached) {
    setState(BusinessState{.business = cached, .status = BusinessStatus::loaded});
    BusinessLogoStorageService::ensureLogoCached(cached->logoUrl);
    qCInfo(lcBusiness).noquote() << QStringLiteral("⚡ [BusinessNotifier] Hydrated business profile instantly from local cache: ") +
                                        cached->businessName;
  } else {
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
    if (!fresh) {
      const std::optional<QString> storedId = co_await storage->getBusinessId();
      if (storedId && !storedId->isEmpty()) {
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
    if (alive.lost()) co_return;
    co_await persist(storage, *fresh);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;

  if (failure) {
    const QString text = ErrorText::of(failure);
    if (cached) {
      qCInfo(lcBusiness).noquote()
          << QStringLiteral("🌐 [BusinessNotifier] Offline mode: continuing with cached business profile (") + text +
                 QStringLiteral(")");
      setState(BusinessState{.business = cached, .status = BusinessStatus::loaded});
    } else {
      setState(BusinessState{.status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(text).trimmed()});
    }
    co_return;
  }
  setState(BusinessState{.business = fresh, .status = BusinessStatus::loaded});
  qCInfo(lcBusiness).noquote() << QStringLiteral("✅ [BusinessNotifier] Fresh business profile synced and cached: ") +
                                      fresh->businessName;
}

QCoro::Task<> BusinessNotifier::registerBusiness(BusinessProfileInput input) {
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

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
  draft.socialMedia = SocialMediaModel{input.facebook, input.instagram, input.tiktok, input.youtube, input.whatsapp};

  std::exception_ptr failure;
  BusinessModel created;
  try {
    created = co_await repository->createBusiness(draft);
    if (alive.lost()) co_return;
    co_await persist(storage, created);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  if (failure) {
    setErrorState(ErrorText::of(failure));
    co_return;
  }
  setState(BusinessState{.business = created, .status = BusinessStatus::success});
}

QCoro::Task<> BusinessNotifier::updateBusinessProfile(BusinessProfileInput input) {
  if (!state().business) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString businessId = state().business->id;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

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
  body.insert(QStringLiteral("termsAndConditions"), optionalText(input.termsAndConditions));
  body.insert(QStringLiteral("paymentDetails"), optionalText(input.paymentDetails));
  body.insert(QStringLiteral("pdfTemplateId"), optionalText(input.pdfTemplateId));
  body.insert(QStringLiteral("socialMedia"), socialMediaJson(input));

  std::exception_ptr failure;
  BusinessModel updated;
  try {
    updated = co_await repository->updateBusiness(businessId, body);
    if (alive.lost()) co_return;
    co_await persist(storage, updated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  finishProfileChange(failure, updated);
}

QCoro::Task<> BusinessNotifier::uploadLogo(QString filePath) {
  if (!state().business) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString businessId = state().business->id;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

  std::exception_ptr failure;
  BusinessModel updated;
  try {
    const QByteArray bytes = readImageFile(filePath);
    const QString address = co_await repository->uploadLogo(filePath);
    OrderedJson body = OrderedJson::object();
    body.insert(QStringLiteral("logo"), address);
    updated = co_await repository->updateBusiness(businessId, body);
    // Only a logo the profile now points at goes into the logo cache.
    co_await BusinessLogoStorageService::saveLogo(bytes, address);
    if (alive.lost()) co_return;
    co_await persist(storage, updated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  finishProfileChange(failure, updated);
}

QCoro::Task<> BusinessNotifier::uploadSignature(QString filePath) {
  if (!state().business) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString businessId = state().business->id;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

  std::exception_ptr failure;
  BusinessModel updated;
  try {
    const QString address = co_await repository->uploadSignature(filePath);
    OrderedJson body = OrderedJson::object();
    body.insert(QStringLiteral("signature"), address);
    updated = co_await repository->updateBusiness(businessId, body);
    if (alive.lost()) co_return;
    co_await persist(storage, updated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  finishProfileChange(failure, updated);
}

QCoro::Task<std::optional<QString>> BusinessNotifier::uploadWatermarkLogo(QString filePath) {
  if (!state().business) co_return std::nullopt;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const BusinessModel held = *state().business;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

  std::exception_ptr failure;
  QString address;
  BusinessModel updated;
  try {
    address = co_await repository->uploadWatermarkLogo(filePath);
    const PdfSettingsModel settings = held.pdfSettings.copyWith({.watermarkLogo = address});
    // The new watermark is kept and shown only once the back end stored it.
    co_await repository->updatePdfSettings(held.id, settings, std::nullopt);
    updated = held.copyWith({.pdfSettings = settings});
    if (alive.lost()) co_return std::nullopt;
    co_await persist(storage, updated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return std::nullopt;
  if (failure) {
    setErrorState(ErrorText::of(failure));
    co_return std::nullopt;
  }
  setState(BusinessState{.business = updated, .status = BusinessStatus::success});
  co_return address;
}

QCoro::Task<> BusinessNotifier::updateCurrencyRates(QList<CurrencyRate> rates) {
  if (!state().business) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const QString businessId = state().business->id;
  setState(state().copyWith({.status = BusinessStatus::submitting}));

  OrderedJson list = OrderedJson::array();
  for (const CurrencyRate& rate : rates) list.append(rate.toJson());
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("currencyRates"), list);

  std::exception_ptr failure;
  BusinessModel updated;
  try {
    updated = co_await repository->updateBusiness(businessId, body);
    if (alive.lost()) co_return;
    co_await persist(storage, updated);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  if (failure) {
    setErrorState(ErrorText::of(failure));
    std::rethrow_exception(failure);
  }
  setState(BusinessState{.business = updated, .status = BusinessStatus::success});
}

QCoro::Task<> BusinessNotifier::updatePdfSettingsAndTemplate(std::optional<QString> kind,
                                                            DocumentPdfSettings settings, QString prefix,
                                                            int startNumber, std::optional<QString> templateId,
                                                            std::optional<QString> terms) {
  if (!state().business) co_return;
  const Guard alive = guard();
  const auto repository = m_repository;
  const auto storage = m_storage;
  const BusinessModel original = *state().business;
  const PdfKind which = kindOf(kind);
  setState(state().copyWith({.status = BusinessStatus::submitting}));

  const bool posSettings = std::holds_alternative<PosPdfSettingsModel>(settings);
  if (posSettings != (which == PdfKind::pos)) {
    setErrorState(QStringLiteral("PDF settings of the wrong type for this document kind"));
    throw std::invalid_argument("PDF settings of the wrong type for this document kind");
  }

  // Shown at once while the requests run; taken back if the back end refuses it.
  BusinessModel optimistic = original;
  if (terms) optimistic.termsAndConditions = terms;
  switch (which) {
    case PdfKind::invoice:
      optimistic.invoicePdfSettings = std::get<PdfSettingsModel>(settings);
      optimistic.invoicePrefix = prefix;
      optimistic.invoiceStartNumber = startNumber;
      break;
    case PdfKind::quotation:
      optimistic.quotationPdfSettings = std::get<PdfSettingsModel>(settings);
      optimistic.quotationPrefix = prefix;
      optimistic.quotationStartNumber = startNumber;
      break;
    case PdfKind::repair:
      optimistic.repairPdfSettings = std::get<PdfSettingsModel>(settings);
      optimistic.repairPrefix = prefix;
      optimistic.repairStartNumber = startNumber;
      break;
    case PdfKind::booking:
      optimistic.bookingPdfSettings = std::get<PdfSettingsModel>(settings);
      optimistic.bookingPrefix = prefix;
      optimistic.bookingStartNumber = startNumber;
      break;
    case PdfKind::pos:
      optimistic.posPdfSettings = std::get<PosPdfSettingsModel>(settings);
      optimistic.posPrefix = prefix;
      optimistic.posStartNumber = startNumber;
      break;
    case PdfKind::general:
      optimistic.pdfSettings = std::get<PdfSettingsModel>(settings);
      break;
  }
  setState(state().copyWith({.business = optimistic}));

  // Step one: the settings. Refused, nothing of the change stays.
  std::exception_ptr failure;
  BusinessModel settingsReply;
  try {
    settingsReply = co_await repository->updatePdfSettings(original.id, settings, kind);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  if (failure) {
    setState(state().copyWith({.business = original,
                               .status = BusinessStatus::error,
                               .errorMessage = ErrorText::withoutApiPrefix(ErrorText::of(failure))}));
    std::rethrow_exception(failure);
  }

  // Step two: numbering, template and terms.
  const QString prefixKey = which == PdfKind::invoice     ? QStringLiteral("invoice")
                            : which == PdfKind::quotation ? QStringLiteral("quotation")
                            : which == PdfKind::repair    ? QStringLiteral("repair")
                            : which == PdfKind::booking   ? QStringLiteral("booking")
                                                          : QStringLiteral("pos");
  OrderedJson body = OrderedJson::object();
  if (terms) body.insert(QStringLiteral("termsAndConditions"), *terms);
  switch (which) {
    case PdfKind::invoice:
    case PdfKind::quotation:
    case PdfKind::repair:
    case PdfKind::booking:
      body.insert(prefixKey + QStringLiteral("PdfTemplateId"), optionalText(templateId));
      body.insert(prefixKey + QStringLiteral("Prefix"), prefix);
      body.insert(prefixKey + QStringLiteral("StartNumber"), startNumber);
      break;
    case PdfKind::pos:
      body.insert(QStringLiteral("posPrefix"), prefix);
      body.insert(QStringLiteral("posStartNumber"), startNumber);
      break;
    case PdfKind::general:
      if (!kind) {
        // A new business-wide template replaces every per-kind template.
        body.insert(QStringLiteral("pdfTemplateId"), optionalText(templateId));
        body.insert(QStringLiteral("invoicePdfTemplateId"), OrderedJson());
        body.insert(QStringLiteral("quotationPdfTemplateId"), OrderedJson());
        body.insert(QStringLiteral("repairPdfTemplateId"), OrderedJson());
        body.insert(QStringLiteral("bookingPdfTemplateId"), OrderedJson());
      }
      break;
  }

  BusinessModel profileReply;
  try {
    profileReply = co_await repository->updateBusiness(original.id, body);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  if (failure) {
    // The settings are stored on the back end: keep them (held and persisted),
    // take back only the refused numbering, template and terms.
    const BusinessModel accepted = withSettingsOf(original, settingsReply);
    const QString text = ErrorText::of(failure);
    if (alive.lost()) co_return;
    co_await persist(storage, accepted);
    if (alive.lost()) co_return;
    setState(state().copyWith(
        {.business = accepted, .status = BusinessStatus::error, .errorMessage = ErrorText::withoutApiPrefix(text)}));
    throw PdfSettingsPartlySavedError(text, failure);
  }

  const BusinessModel finalProfile = withSettingsOf(profileReply, settingsReply);
  if (alive.lost()) co_return;
  co_await persist(storage, finalProfile);
  if (alive.lost()) co_return;
  setState(BusinessState{.business = finalProfile, .status = BusinessStatus::success});
}

void BusinessNotifier::updateBusinessState(BusinessModel business) {
  setState(BusinessState{.business = business, .status = BusinessStatus::loaded});
  runDetached(persist(m_storage, std::move(business)), "BusinessNotifier.persist");
}

void BusinessNotifier::reset() {
  ++m_generation;
  setState(BusinessState{});
}

const Provider<BusinessNotifier> businessProvider(
    "businessProvider", [](Ref& ref) -> std::shared_ptr<BusinessNotifier> {
      ref.watch(businessRepositoryProvider);
      ref.watch(secureStorageProvider);
      return std::make_shared<BusinessNotifier>(ref.readShared(businessRepositoryProvider),
                                                ref.readShared(secureStorageProvider));
    });

namespace {

QCoro::Task<QList<PdfTemplateModel>> loadActiveTemplates(Ref ref) {
  ref.watch(businessRepositoryProvider);
  const std::shared_ptr<BusinessRepository> repository = ref.readShared(businessRepositoryProvider);
  co_return co_await repository->getActivePdfTemplates();
}

}  // namespace

const FutureProvider<QList<PdfTemplateModel>> activeTemplatesProvider("activeTemplatesProvider",
                                                                      loadActiveTemplates);
