/*
 * Runs the business notifier against a scripted back end and a real store, both held by the
 * BackendContainer of the fixture. A test seeds the store, scripts replies by route, runs a
 * notifier call to its end with awaitTask and then compares three things: the state shown, the
 * requests sent and what was stored. The role must be seeded before loading, since it decides
 * which requests are made. Changes to a profile usually start from startWith(), which loads one
 * and forgets the requests made for it. Replies held back by a ReplyGate expose the states in
 * between.
 */
#include "features/business/business_test_support.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/app_exception.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/business_logo_storage_service.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using business_test::awaitTask;
using business_test::BackendContainer;
using business_test::compact;

// The smallest profile a reply needs. The other fields take their defaults in
// BusinessModel::fromJson, so a test adds only the keys it cares about.
QJsonObject profile(const char* id, const char* name = "Acme Stores") {
  return QJsonObject{{"_id", id}, {"businessName", name}, {"currency", "LKR"}, {"status", "approved"}};
}

ScriptedResponse failure(int status, const char* message) {
  return ScriptedResponse::message(status, QString::fromUtf8(message));
}

// GoogleTest builds a new fixture object for each test, so the container, and with it the
// notifier, is not shared between tests.
class BusinessNotifierTest : public ::testing::Test {
 protected:
  BusinessNotifier& notifier() { return env.container->read(businessProvider); }
  const BusinessState& state() { return notifier().state(); }

  // Writes straight to the store what a previous run would have left behind. An argument that is
  // not given leaves its entry unwritten, and a cached profile does not set the stored id by
  // itself, so the two can be tested apart.
  void seed(const char* role, std::optional<QJsonObject> cached = std::nullopt,
            std::optional<QString> storedId = std::nullopt) {
    awaitTask(env.storage->saveRole(QString::fromUtf8(role)));
    if (cached) awaitTask(env.storage->saveBusiness(QString::fromUtf8(compact(*cached))));
    if (storedId) awaitTask(env.storage->saveBusinessId(storedId));
  }
  // Reads the stored text back through the model, so a comparison covers the stored form too.
  // Templates return as placeholders, because only their ids are stored.
  std::optional<BusinessModel> storedProfile() {
    const std::optional<QString> text = awaitTask(env.storage->getBusiness());
    if (!text) return std::nullopt;
    return BusinessModel::fromJson(QJsonDocument::fromJson(text->toUtf8()).object());
  }
  // The print settings have an entry of their own beside the profile. Both must be checked when a
  // change is taken back.
  std::optional<QString> storedPdfSettings() { return awaitTask(env.storage->read("pdf_settings")); }

  // An owner whose profile came from the back end and is stored.
  void startWith(const QJsonObject& business) {
    env.backend.onJson("GET", "/api/v1/business/profile/me", 200, QJsonObject{{"data", business}});
    seed("business_owner");
    awaitTask(notifier().loadCachedBusiness());
    // An ASSERT inside a helper leaves only the helper, not the test that called it, and it needs
    // a function returning void.
    ASSERT_EQ(state().status, BusinessStatus::loaded);
    // Later counts and indexes such as [0] refer only to requests made by the change under test.
    env.backend.clearRequests();
  }

  QString writeImage(const QByteArray& bytes) {
    const QString path = QDir(business_test::freshDir("images")).filePath("logo.png");
    QFile f(path);
    // EXPECT is used because ASSERT cannot be placed in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file object closes on return, which flushes the bytes, so the caller gets the path of a
    // complete file.
    return path;
  }

  BackendContainer env;
};

// --- Loading, cache first -------------------------------------------------------

TEST_F(BusinessNotifierTest, AdminHasNoProfileAndNothingIsAsked) {
  seed("admin");
  // The id is passed to show that the role decides: an admin ends as loaded without a business,
  // even when an id is at hand.
  awaitTask(notifier().loadCachedBusiness(QString("b1")));
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  EXPECT_FALSE(state().business);
  EXPECT_TRUE(env.backend.requests().empty());
}

TEST_F(BusinessNotifierTest, EmployeeWithoutAnyBusinessIsAnErrorWithoutRequests) {
  seed("employee");
  // With neither a cached copy nor an id there is nothing to ask for. Unlike an owner, an employee
  // is not sent on to the own-profile route.
  awaitTask(notifier().loadCachedBusiness());
  EXPECT_EQ(state().status, BusinessStatus::error);
  EXPECT_EQ(state().errorMessage, "No business assigned to employee");
  EXPECT_FALSE(state().business);
  EXPECT_TRUE(env.backend.requests().empty());
}

TEST_F(BusinessNotifierTest, OwnerWithoutIdsAsksForOwnProfileOnceAndStoresIt) {
  QJsonObject me = profile("b9");
  // A value that differs from the default shows that the settings of the reply reach the separate
  // settings entry.
  me.insert("pdfSettings", QJsonObject{{"pageSize", "A5"}});
  env.backend.onJson("GET", "/api/v1/business/profile/me", 200, QJsonObject{{"data", me}});
  seed("business_owner");
  awaitTask(notifier().loadCachedBusiness());

  // The total is checked next to the count for the route, so an extra request to any other address
  // would be noticed.
  EXPECT_EQ(env.backend.requests().size(), 1u);
  EXPECT_EQ(env.backend.count("GET", "/api/v1/business/profile/me"), 1);
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  ASSERT_TRUE(state().business);
  EXPECT_EQ(state().business->businessName, "Acme Stores");
  EXPECT_FALSE(state().errorMessage);

  const std::optional<BusinessModel> stored = storedProfile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, *state().business);
  EXPECT_EQ(awaitTask(env.storage->getBusinessId()), "b9");
  // The stored text is the complete settings record as the model writes it, not the single key
  // that the reply contained.
  EXPECT_EQ(storedPdfSettings(), QString::fromUtf8(state().business->pdfSettings.toJson().toJson()));
}

TEST_F(BusinessNotifierTest, CachedCopyIsShownAtOnceAndKeptWhenTheBackEndIsDown) {
  seed("business_owner", profile("b1", "Cached Shop"));
  // Stopped before loading, so whatever is shown can only come from the store.
  env.backend.stop();
  std::vector<BusinessState> seen;
  // Every notification is recorded, because the final state alone could not show what appeared
  // first.
  Subscription sub = env.container->listen(businessProvider, [&] { seen.push_back(state()); });

  awaitTask(notifier().loadCachedBusiness(QString("b1")));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().status, BusinessStatus::loaded);  // the copy, before any answer
  ASSERT_TRUE(seen.front().business);
  EXPECT_EQ(seen.front().business->businessName, "Cached Shop");
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  EXPECT_EQ(state().business->businessName, "Cached Shop");
  // With a copy on screen a failed refresh stays silent. The same failure without a copy ends in
  // the error status.
  EXPECT_FALSE(state().errorMessage);
}

TEST_F(BusinessNotifierTest, CopyOfAnotherBusinessIsNotShownAndASecondLoadWaitsForNothing) {
  // The stored copy belongs to "old" while "b2" is asked for. Showing it would put another
  // business on the screen until the reply came.
  seed("business_owner", profile("old", "Old Shop"));
  auto loading = ReplyGate::make();
  env.backend.on("GET", "/api/v1/business/:id", [loading](const RecordedRequest& r) {
    ScriptedResponse reply = ScriptedResponse::data(profile(r.pathParams.at("id").c_str(), "New Shop"));
    reply.gate = loading;
    return reply;
  });
  // Not awaited yet: the reply is held at the gate, so the load stays in progress while the checks
  // below run.
  auto running = notifier().loadCachedBusiness(QString("b2"));
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == BusinessStatus::loading; }));
  EXPECT_FALSE(state().business);
  // The gate is still closed here, so a second load that waited for the first one's reply could
  // not finish.
  awaitTask(notifier().loadCachedBusiness(QString("b2")));  // returns at once while loading
  EXPECT_EQ(state().status, BusinessStatus::loading);

  loading->open();
  awaitTask(std::move(running));
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  EXPECT_EQ(state().business->id, "b2");
  // One request for two calls: the second load started nothing of its own.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/business/b2"), 1);
  EXPECT_EQ(storedProfile()->businessName, "New Shop");
}

TEST_F(BusinessNotifierTest, StoredIdIsTriedWhenTheUsersIdFails) {
  seed("business_owner", std::nullopt, QString("s1"));
  // One handler answers for both ids and refuses only "u1", so the outcome depends on which id is
  // tried next.
  env.backend.on("GET", "/api/v1/business/:id", [](const RecordedRequest& r) {
    if (r.pathParams.at("id") == "u1") return failure(404, "Business not found");
    return ScriptedResponse::data(profile(r.pathParams.at("id").c_str()));
  });
  awaitTask(notifier().loadCachedBusiness(QString("u1")));
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  EXPECT_EQ(state().business->id, "s1");
  EXPECT_EQ(storedProfile()->id, "s1");
  // The ids form a chain: the given one, then the stored one, then the own profile. The chain ends
  // at the first success, so the last step is not reached.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/business/profile/me"), 0);
}

TEST_F(BusinessNotifierTest, StaleStoredIdIsDroppedBeforeAskingForOwnProfile) {
  seed("business_owner", std::nullopt, QString("stale"));
  // Both remaining steps fail in this test, the stored id with 404 and the own profile with 500,
  // to show the order and what is left at the end.
  env.backend.on("GET", "/api/v1/business/:id", [](const RecordedRequest&) { return failure(404, "Gone"); });
  env.backend.on("GET", "/api/v1/business/profile/me",
                 [](const RecordedRequest&) { return failure(500, "  Server down "); });
  awaitTask(notifier().loadCachedBusiness());

  const auto all = env.backend.requests();
  // The size is asserted before indexing, as reading all[1] from a shorter list would be undefined
  // behaviour.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].path, "/api/v1/business/stale");
  EXPECT_EQ(all[1].path, "/api/v1/business/profile/me");
  // The failed id is removed from the store, so the next start does not try it again.
  EXPECT_FALSE(awaitTask(env.storage->getBusinessId()));
  EXPECT_EQ(state().status, BusinessStatus::error);
  // The message reported is that of the last failure, with the blanks around it cut off. The 404
  // of the first step is not shown.
  EXPECT_EQ(state().errorMessage, "Server down");
  EXPECT_FALSE(state().business);
}

// --- Changes ---------------------------------------------------------------------

TEST_F(BusinessNotifierTest, RegisterSendsTheNewPendingProfile) {
  // The reply echoes the body and adds only an id, so the state afterwards shows what was sent.
  env.backend.on("POST", "/api/v1/business", [](const RecordedRequest& r) {
    QJsonObject created = r.json().toObject();
    created.insert("_id", "b5");
    return ScriptedResponse::data(created);
  });
  BusinessProfileInput input;
  input.businessName = "Fresh Mart";
  input.currency = "USD";
  input.defaultTaxRate = 8;
  input.termsAndConditions = "No refunds";
  input.whatsapp = "+94770000000";
  awaitTask(notifier().registerBusiness(input));

  const auto sent = env.backend.requestsTo("POST", "/api/v1/business");
  ASSERT_EQ(sent.size(), 1u);
  const QJsonObject body = sent[0].json().toObject();
  // Registration sends the whole record with all fifty keys, including those the input form does
  // not know, filled with defaults.
  EXPECT_EQ(body.size(), 50);
  // The id is left empty for the back end to assign. The reply brings "b5", and that one is kept
  // and stored.
  EXPECT_EQ(body.value("_id").toString(), "");
  EXPECT_EQ(body.value("status").toString(), "pending");
  EXPECT_EQ(body.value("businessName").toString(), "Fresh Mart");
  EXPECT_EQ(body.value("currency").toString(), "USD");
  EXPECT_TRUE(body.value("pdfTemplateId").isNull());
  // The form holds the number as a flat field, and it is moved into the nested social media
  // record.
  EXPECT_EQ(body.value("socialMedia").toObject().value("whatsapp").toString(), "+94770000000");
  EXPECT_EQ(body.value("invoicePrefix").toString(), "INV");
  EXPECT_EQ(state().status, BusinessStatus::success);
  EXPECT_EQ(state().business->id, "b5");
  EXPECT_EQ(storedProfile()->id, "b5");
}

TEST_F(BusinessNotifierTest, ProfileUpdateBodyAndItsFailure) {
  startWith(profile("b1"));
  // The test flips this between calls while the handler reads it. Being atomic, it allows the
  // handler to run on another thread.
  std::atomic<bool> refuse{false};
  env.backend.on("PUT", "/api/v1/business/:id", [&refuse](const RecordedRequest& r) {
    if (refuse) return failure(400, "Email taken");
    QJsonObject p = profile("b1", "Renamed");
    return ScriptedResponse::data(p);
  });
  BusinessProfileInput input;
  input.businessName = "Renamed";
  input.pdfTemplateId = QString("t3");
  awaitTask(notifier().updateBusinessProfile(input));

  const auto sent = env.backend.requestsTo("PUT", "/api/v1/business/b1");
  ASSERT_EQ(sent.size(), 1u);
  // An update sends a chosen set of fields, without id or status. Compared as text, the key order
  // counts too. Texts left empty are sent as "", but terms and payment details that were not set
  // go out as null.
  EXPECT_EQ(sent[0].body,
            R"({"businessName":"Renamed","businessCategory":"","email":"","phone":"","phone2":"","address":"",)"
            R"("city":"","country":"","registrationNumber":"","currency":"LKR","defaultTaxRate":0,"province":"",)"
            R"("termsAndConditions":null,"paymentDetails":null,"pdfTemplateId":"t3","socialMedia":)"
            R"({"facebook":"","instagram":"","tiktok":"","youtube":"","whatsapp":""}})");
  EXPECT_EQ(state().status, BusinessStatus::success);
  EXPECT_EQ(state().business->businessName, "Renamed");

  refuse = true;
  awaitTask(notifier().updateBusinessProfile(input));  // not thrown
  EXPECT_EQ(state().status, BusinessStatus::error);
  EXPECT_EQ(state().errorMessage, " Email taken");  // "ApiException:" removed
  // A refused update changes only the status and the message. The last accepted profile stays on
  // screen.
  EXPECT_EQ(state().business->businessName, "Renamed");
}

// The logo cache takes a new logo only once the profile points at it.
TEST_F(BusinessNotifierTest, NewLogoIsCachedOnlyAfterTheProfileUpdateSucceeds) {
  startWith(profile("b1"));
  // The logo cache is reached through static functions and so outlives a single test. A random
  // address cannot match one left there by an earlier test.
  const QString address = QStringLiteral("/uploads/logo-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128));
  env.backend.onJson("POST", "/api/v1/business/upload-logo", 200,
                     QJsonObject{{"data", QJsonObject{{"logoUrl", address}}}});
  std::atomic<bool> refuse{true};
  env.backend.on("PUT", "/api/v1/business/:id", [&refuse, address](const RecordedRequest&) {
    if (refuse) return failure(500, "Profile locked");
    QJsonObject p = profile("b1");
    p.insert("logoUrl", address);
    return ScriptedResponse::data(p);
  });
  // The escape ends after 89 because P is not a hexadecimal digit.
  const QByteArray bytes("\x89PNG new logo");
  const QString file = writeImage(bytes);

  // The upload itself succeeds here and only the profile update after it is refused. Caching
  // straight after the upload would show a logo that the profile does not have.
  awaitTask(notifier().uploadLogo(file));
  EXPECT_EQ(state().status, BusinessStatus::error);
  EXPECT_NE(BusinessLogoStorageService::memoryAddress(), address);
  EXPECT_FALSE(state().business->logoUrl);

  refuse = false;
  awaitTask(notifier().uploadLogo(file));
  EXPECT_EQ(state().status, BusinessStatus::success);
  EXPECT_EQ(state().business->logoUrl, address);
  EXPECT_EQ(BusinessLogoStorageService::memoryAddress(), address);
  EXPECT_EQ(BusinessLogoStorageService::memoryBytes(), bytes);
  EXPECT_EQ(storedProfile()->logoUrl, address);
  // Both attempts sent an update, the refused one first, so the successful one is at index 1.
  const auto puts = env.backend.requestsTo("PUT", "/api/v1/business/b1");
  ASSERT_EQ(puts.size(), 2u);
  // The logo is sent under "logo" but comes back as "logoUrl". The model reads either key, so the
  // reply needs no special handling.
  EXPECT_EQ(QString::fromStdString(puts[1].body), QStringLiteral(R"({"logo":"%1"})").arg(address));
}

TEST_F(BusinessNotifierTest, SignatureUploadSetsTheProfileSignature) {
  startWith(profile("b1"));
  env.backend.onJson("POST", "/api/v1/business/upload-signature", 200,
                     QJsonObject{{"data", QJsonObject{{"signatureUrl", "/uploads/sig.png"}}}});
  env.backend.on("PUT", "/api/v1/business/:id", [](const RecordedRequest& r) {
    QJsonObject p = profile("b1");
    // The signature is taken from the request, so the state can hold the right address only if the
    // upload reply was passed on.
    p.insert("signature", r.json().toObject().value("signature"));
    return ScriptedResponse::data(p);
  });
  awaitTask(notifier().uploadSignature(writeImage("sig")));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/business/b1")[0].body, R"({"signature":"/uploads/sig.png"})");
  EXPECT_EQ(state().status, BusinessStatus::success);
  EXPECT_EQ(state().business->signature, "/uploads/sig.png");
}

// The watermark is kept and reported saved only after the settings request.
TEST_F(BusinessNotifierTest, WatermarkIsStoredOnlyAfterTheSettingsAreSaved) {
  startWith(profile("b1"));
  const std::optional<QString> settingsBefore = storedPdfSettings();
  env.backend.onJson("POST", "/api/v1/business/upload-watermark", 200,
                     QJsonObject{{"data", QJsonObject{{"watermarkLogoUrl", "/uploads/wm.png"}}}});
  std::atomic<bool> refuse{true};
  env.backend.on("PUT", "/api/v1/business/:id/pdf-settings", [&refuse](const RecordedRequest&) {
    if (refuse) return failure(500, "Settings not saved");
    return ScriptedResponse::data(profile("b1"));
  });
  const QString file = writeImage("wm");

  // Recording each status shows the exact path. A success reported between the upload and the
  // refused settings request would appear as an extra entry.
  std::vector<BusinessStatus> statuses;
  Subscription sub = env.container->listen(businessProvider, [&] { statuses.push_back(state().status); });
  // The failure is reported as an empty result and an error status, not thrown, unlike in
  // updatePdfSettingsAndTemplate.
  EXPECT_EQ(awaitTask(notifier().uploadWatermarkLogo(file)), std::nullopt);
  EXPECT_EQ(statuses, (std::vector<BusinessStatus>{BusinessStatus::submitting, BusinessStatus::error}));
  EXPECT_FALSE(state().business->pdfSettings.watermarkLogo);
  EXPECT_FALSE(storedProfile()->pdfSettings.watermarkLogo);
  EXPECT_EQ(storedPdfSettings(), settingsBefore);

  refuse = false;
  EXPECT_EQ(awaitTask(notifier().uploadWatermarkLogo(file)), "/uploads/wm.png");
  EXPECT_EQ(state().status, BusinessStatus::success);
  // The scripted reply is a profile without print settings, so the watermark held here comes from
  // what was uploaded and sent, not from that reply.
  EXPECT_EQ(state().business->pdfSettings.watermarkLogo, "/uploads/wm.png");
  EXPECT_EQ(storedProfile()->pdfSettings.watermarkLogo, "/uploads/wm.png");
  const auto sent = env.backend.requestsTo("PUT", "/api/v1/business/b1/pdf-settings");
  ASSERT_EQ(sent.size(), 2u);
  // An empty query addresses the business-wide settings. Settings for one document kind add a
  // type, such as "type=pos".
  EXPECT_EQ(sent[1].query, "");
  EXPECT_EQ(sent[1].json().toObject().value("watermarkLogo").toString(), "/uploads/wm.png");
}

TEST_F(BusinessNotifierTest, ChangesWithoutABusinessDoNothing) {
  seed("admin");
  awaitTask(notifier().loadCachedBusiness());
  // Without a business the file is not even uploaded, which the empty request list below confirms.
  EXPECT_EQ(awaitTask(notifier().uploadWatermarkLogo(writeImage("wm"))), std::nullopt);
  awaitTask(notifier().updatePdfSettingsAndTemplate(std::nullopt, PdfSettingsModel{}, "INV", 1, std::nullopt));
  awaitTask(notifier().updateCurrencyRates({}));
  EXPECT_TRUE(env.backend.requests().empty());
  // The status stays as the load left it. These calls return early, with no error and no
  // exception.
  EXPECT_EQ(state().status, BusinessStatus::loaded);
}

TEST_F(BusinessNotifierTest, BusinessWideSettingsReplaceEveryPerKindTemplate) {
  startWith(profile("b1"));
  env.backend.on("PUT", "/api/v1/business/:id/pdf-settings", [](const RecordedRequest& r) {
    QJsonObject p = profile("b1");
    p.insert("pdfSettings", r.json());
    return ScriptedResponse::data(p);
  });
  // The second reply carries a different page size on purpose, to tell from which of the two
  // replies the settings are taken.
  env.backend.on("PUT", "/api/v1/business/:id", [](const RecordedRequest&) {
    QJsonObject p = profile("b1");
    p.insert("pdfTemplateId", "t1");
    p.insert("pdfSettings", QJsonObject{{"pageSize", "stale"}});
    return ScriptedResponse::data(p);
  });
  const PdfSettingsModel settings{.showTax = false, .pageSize = "A5"};
  // No kind is given, so the change applies to the whole business. The prefix "X" and the number 9
  // have nowhere to go then, and the body below contains neither.
  awaitTask(notifier().updatePdfSettingsAndTemplate(std::nullopt, settings, "X", 9, QString("t1")));

  const auto settingsSent = env.backend.requestsTo("PUT", "/api/v1/business/b1/pdf-settings");
  ASSERT_EQ(settingsSent.size(), 1u);
  EXPECT_EQ(settingsSent[0].query, "");
  const auto profileSent = env.backend.requestsTo("PUT", "/api/v1/business/b1");
  ASSERT_EQ(profileSent.size(), 1u);
  // Sending null for each document kind clears its own template, so that "t1" applies to all of
  // them.
  EXPECT_EQ(profileSent[0].body, R"({"pdfTemplateId":"t1","invoicePdfTemplateId":null,"quotationPdfTemplateId":null,)"
                                 R"("repairPdfTemplateId":null,"bookingPdfTemplateId":null})");
  EXPECT_EQ(state().status, BusinessStatus::success);
  // The profile reply arrives last but must not overwrite the settings with its "stale" page size.
  EXPECT_EQ(state().business->pdfSettings, settings);  // from the settings reply
  EXPECT_EQ(state().business->pdfTemplate->id, "t1");
  EXPECT_EQ(storedPdfSettings(), QString::fromUtf8(settings.toJson().toJson()));
}

TEST_F(BusinessNotifierTest, ReceiptSettingsWithTermsSendNumberingButNoTemplate) {
  startWith(profile("b1"));
  env.backend.on("PUT", "/api/v1/business/:id/pdf-settings", [](const RecordedRequest& r) {
    QJsonObject p = profile("b1");
    p.insert("posPdfSettings", r.json());
    return ScriptedResponse::data(p);
  });
  env.backend.on("PUT", "/api/v1/business/:id", [](const RecordedRequest& r) {
    QJsonObject p = profile("b1");
    // Each key of the request is copied into the reply, so the state afterwards shows which values
    // were sent.
    for (const QString& key : r.json().toObject().keys()) p.insert(key, r.json().toObject().value(key));
    return ScriptedResponse::data(p);
  });
  // The kind "pos" needs the receipt type of settings. The template id is passed to show that it
  // is dropped for receipts.
  awaitTask(notifier().updatePdfSettingsAndTemplate(QString("pos"), PosPdfSettingsModel{.showBarcode = false}, "R", 5,
                                                    QString("ignored"), QString("Keep the receipt")));
  const auto settingsSent = env.backend.requestsTo("PUT", "/api/v1/business/b1/pdf-settings");
  ASSERT_EQ(settingsSent.size(), 1u);
  EXPECT_EQ(settingsSent[0].query, "type=pos");
  // All 17 receipt fields are sent, although only one differs from its default.
  EXPECT_EQ(settingsSent[0].json().toObject().size(), 17);
  // The kind picks the key names: for "pos" the prefix and number become posPrefix and
  // posStartNumber. The terms belong to the business as a whole and keep their plain name.
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/business/b1")[0].body,
            R"({"termsAndConditions":"Keep the receipt","posPrefix":"R","posStartNumber":5})");
  EXPECT_EQ(state().status, BusinessStatus::success);
  EXPECT_FALSE(state().business->posPdfSettings->showBarcode);
  EXPECT_EQ(state().business->posPrefix, "R");
  EXPECT_EQ(state().business->termsAndConditions, "Keep the receipt");
}

// What the back end refused is taken back, in the state and in the store.
TEST_F(BusinessNotifierTest, RefusedSettingsAreRolledBack) {
  startWith(profile("b1"));
  // A copy of the profile taken before the calls, so that the later comparison is against the old
  // values and not against the state itself.
  const BusinessModel before = *state().business;
  const std::optional<QString> settingsBefore = storedPdfSettings();
  env.backend.on("PUT", "/api/v1/business/:id/pdf-settings",
                 [](const RecordedRequest&) { return failure(400, "Invalid page size"); });

  // This call both sets the error state and throws, so a form that awaits it can stay open while
  // the rest of the app sees the message.
  EXPECT_THROW(awaitTask(notifier().updatePdfSettingsAndTemplate(std::nullopt, PdfSettingsModel{.pageSize = "B9"}, "X",
                                                                 2, std::nullopt)),
               ApiException);
  EXPECT_EQ(state().status, BusinessStatus::error);
  EXPECT_EQ(state().errorMessage, " Invalid page size");
  // The whole profile is compared, so any value set in advance and not taken back would be found.
  EXPECT_EQ(*state().business, before);
  EXPECT_EQ(storedPdfSettings(), settingsBefore);

  // The second attempt changes more at once: settings, template, numbering and terms of one kind.
  // All of it has to be undone together.
  EXPECT_THROW(awaitTask(notifier().updatePdfSettingsAndTemplate(QString("invoice"), PdfSettingsModel{}, "NEW", 50,
                                                                 QString("t2"), QString("New terms"))),
               ApiException);
  EXPECT_EQ(*state().business, before);
  EXPECT_EQ(*storedProfile(), before);
  // The settings request goes first, and its refusal ends the call. No numbering or template is
  // sent for settings that were not saved.
  EXPECT_EQ(env.backend.count("PUT", "/api/v1/business/b1"), 0);
}

// The settings request succeeded and only the numbering was refused: the settings
// stay (held and stored) and the caller learns that only they were saved.
TEST_F(BusinessNotifierTest, SettingsSavedButNumberingRefusedKeepsTheSettings) {
  startWith(profile("b1"));
  // The first step is accepted and returns the settings it was given, the second step below is
  // refused with 409.
  env.backend.on("PUT", "/api/v1/business/:id/pdf-settings", [](const RecordedRequest& r) {
    QJsonObject p = profile("b1");
    p.insert("invoicePdfSettings", r.json());
    return ScriptedResponse::data(p);
  });
  env.backend.on("PUT", "/api/v1/business/:id",
                 [](const RecordedRequest&) { return failure(409, "Invoice numbers already used"); });
  const PdfSettingsModel settings{.showNotes = false};
  // A plain try block is used instead of EXPECT_THROW because the text of the exception is checked
  // as well.
  try {
    awaitTask(notifier().updatePdfSettingsAndTemplate(QString("invoice"), settings, "NEW", 50, QString("t2")));
    FAIL() << "expected a failure";
  } catch (const PdfSettingsPartlySavedError& e) {
    // The separate type tells the caller that half of the change was saved. Its text keeps the
    // "ApiException:" prefix that the state message goes without.
    EXPECT_EQ(QString::fromUtf8(e.what()), "ApiException: Invoice numbers already used");
  }
  EXPECT_EQ(state().status, BusinessStatus::error);
  ASSERT_TRUE(state().business->invoicePdfSettings);
  EXPECT_EQ(*state().business->invoicePdfSettings, settings);
  // Prefix, number and template fall back to their old values: "NEW", 50 and "t2" were part of the
  // refused step.
  EXPECT_EQ(state().business->invoicePrefix, "INV");
  EXPECT_EQ(state().business->invoiceStartNumber, 1);
  EXPECT_FALSE(state().business->invoicePdfTemplate);
  // The store follows the same split as the state, so a restart shows the new settings with the
  // old numbering.
  EXPECT_EQ(storedProfile()->invoicePdfSettings, settings);
  EXPECT_EQ(storedProfile()->invoicePrefix, "INV");
}

TEST_F(BusinessNotifierTest, SettingsOfTheWrongKindFailBeforeAnyRequest) {
  startWith(profile("b1"));
  // Both settings types can be passed for any kind, so a mismatch is found only at run time. It is
  // caught before sending, which the empty request list confirms.
  EXPECT_THROW(
      awaitTask(notifier().updatePdfSettingsAndTemplate(QString("pos"), PdfSettingsModel{}, "P", 1, std::nullopt)),
      std::invalid_argument);
  EXPECT_EQ(state().status, BusinessStatus::error);
  EXPECT_TRUE(env.backend.requests().empty());
}

TEST_F(BusinessNotifierTest, CurrencyRatesBodyAndFailureReachingTheCaller) {
  startWith(profile("b1"));
  std::atomic<bool> refuse{false};
  env.backend.on("PUT", "/api/v1/business/:id", [&refuse](const RecordedRequest& r) {
    if (refuse) return failure(400, "Bad rate");
    QJsonObject p = profile("b1");
    // The rates come back as they were sent, so the state shows the list after a full trip through
    // JSON.
    p.insert("currencyRates", r.json().toObject().value("currencyRates"));
    return ScriptedResponse::data(p);
  });
  awaitTask(
      notifier().updateCurrencyRates({CurrencyRate{.code = "USD", .rate = 300.5, .symbol = "$", .name = "Dollar"}}));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/business/b1")[0].body,
            R"({"currencyRates":[{"code":"USD","rate":300.5,"symbol":"$","name":"Dollar"}]})");
  EXPECT_EQ(state().status, BusinessStatus::success);
  ASSERT_EQ(state().business->currencyRates.size(), 1);

  refuse = true;
  // An empty list is a real change here and is sent. Its refusal reaches the caller as an
  // exception, unlike a refused profile update.
  EXPECT_THROW(awaitTask(notifier().updateCurrencyRates({})), ApiException);
  EXPECT_EQ(state().status, BusinessStatus::error);
  // The rate saved before is still there, so the empty list did not replace it in advance.
  EXPECT_EQ(state().business->currencyRates.size(), 1);
}

TEST_F(BusinessNotifierTest, TakenOverProfileIsStoredAndResetForgetsIt) {
  seed("business_owner");
  BusinessModel given;
  given.id = "b3";
  given.repairConfig.brands = {"Acme"};
  // The state changes within the call, but the store is written afterwards. That is why the
  // profile is checked at once and the stored copy is waited for.
  notifier().updateBusinessState(given);
  EXPECT_EQ(state().status, BusinessStatus::loaded);
  EXPECT_EQ(state().business, given);
  ASSERT_TRUE(testui::waitUntil([&] { return storedProfile().has_value(); }));
  EXPECT_EQ(storedProfile()->repairConfig.brands, QStringList{"Acme"});

  // After a reset the holder is back at its starting status, not at loaded without a business,
  // which is what an admin gets.
  notifier().reset();
  EXPECT_EQ(state().status, BusinessStatus::initial);
  EXPECT_FALSE(state().business);
  EXPECT_FALSE(state().errorMessage);
}

// Sign-out resets the holder while a load may still be waiting for its answer:
// that answer belongs to the previous user and is neither shown nor stored.
TEST_F(BusinessNotifierTest, ReplyArrivingAfterResetIsDropped) {
  auto previousUsers = ReplyGate::make();
  env.backend.on("GET", "/api/v1/business/profile/me", [previousUsers](const RecordedRequest&) {
    ScriptedResponse reply = ScriptedResponse::data(profile("prev", "Previous Owner's Shop"));
    reply.gate = previousUsers;
    return reply;
  });
  seed("business_owner");
  auto running = notifier().loadCachedBusiness();
  // The reset must come while the request is under way. Waiting for the loading status makes sure
  // that the load has begun.
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == BusinessStatus::loading; }));
  notifier().reset();
  // Opened only after the reset, so the reply is certain to arrive too late.
  previousUsers->open();
  awaitTask(std::move(running));
  // Proves that the request was really made. Without it the checks below would also pass if
  // nothing had been loaded at all.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/business/profile/me"), 1);
  EXPECT_EQ(state().status, BusinessStatus::initial);
  EXPECT_FALSE(state().business);
  // Dropping the reply from the state is not enough: a stored copy would be shown to the next user
  // at the following start.
  EXPECT_FALSE(storedProfile());
}

TEST_F(BusinessNotifierTest, ActiveTemplatesLoadAtFirstRead) {
  env.backend.onJson("GET", "/api/v1/pdf-templates", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "t1"}, {"name", "Classic Blue"}},
                                                     QJsonObject{{"_id", "t2"}, {"businessId", "b1"}}}}});
  // Reading the provider is what starts the request; no load call is needed.
  auto& templates = env.container->read(activeTemplatesProvider);
  // Waits for the end of loading and not for a value, so a failed request is reported by the next
  // line instead of by a timeout.
  ASSERT_TRUE(testui::waitUntil([&] { return !templates.state().isLoading(); }));
  ASSERT_TRUE(templates.state().hasValue());
  ASSERT_EQ(templates.state().value().size(), 2);
  EXPECT_EQ(templates.state().value()[1].businessId, "b1");
}

// Signed out: the profile and the templates of the business are gone; a screen
// still showing the templates gets them afresh.
TEST_F(BusinessNotifierTest, SignOutNoticeEmptiesTheProfileAndTheTemplates) {
  env.backend.onJson("GET", "/api/v1/pdf-templates", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "t1"}, {"name", "Classic Blue"}}}}});
  startWith(profile("b1"));
  // This read makes the first of the three template requests counted at the end. startWith() has
  // already cleared its own.
  auto& templates = env.container->read(activeTemplatesProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return templates.state().hasValue(); }));

  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_EQ(state().status, BusinessStatus::initial);
  EXPECT_FALSE(state().business);
  // Nothing listens to the templates at this point, so the sign-out removes the provider
  // completely instead of loading it again.
  EXPECT_FALSE(env.container->exists(activeTemplatesProvider));

  // A listener stands in for an open screen. It creates the provider anew, which makes the second
  // request.
  Subscription shown = env.container->listen(activeTemplatesProvider, [] {});
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(activeTemplatesProvider).state().hasValue(); }));
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(env.container->exists(activeTemplatesProvider));
  // With a listener the provider stays and loads again, which gives the third request. The count
  // is waited for because that load runs after the notice returns.
  ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/pdf-templates") == 3; }));
}

}  // namespace
