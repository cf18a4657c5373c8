/*
 * Runs the business repository's calls against a scripted back end and checks both sides of each
 * exchange: what the returned task yields or throws, and what request was sent. The fixture
 * registers default replies before each test, and a test can register its own for the same path
 * before calling. Each call goes through awaitTask, so its request is already recorded when the
 * test reads the log. Bodies are often compared as raw text, which makes key order part of the
 * contract. Uploads use a separate raw server and their own container.
 */
#include "features/business/domain/business_repository.h"

#include "features/business/business_test_support.h"

#include "core/errors/app_exception.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using business_test::awaitTask;
using business_test::BackendContainer;
using business_test::compact;

QJsonObject businessRepositoryProfile(const char* id, const char* name = "Acme") {
  return QJsonObject{{"_id", id}, {"businessName", name}, {"currency", "LKR"}};
}

class BusinessRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.backend.on("*", "/api/v1/business/profile/me",
                   [](const RecordedRequest&) { return ScriptedResponse::data(businessRepositoryProfile("me1")); });
    // The "*" method lets this one route serve both getBusiness and updateBusiness. Echoing the id
    // from the path means a returned "b7" shows that the id reached the URL.
    env.backend.on("*", "/api/v1/business/:id", [](const RecordedRequest& r) {
      return ScriptedResponse::data(businessRepositoryProfile(r.pathParams.at("id").c_str()));
    });
    env.backend.on("POST", "/api/v1/business",
                   [](const RecordedRequest&) { return ScriptedResponse::data(businessRepositoryProfile("new1")); });
    // The page size is fixed here whatever was sent, so a test that sees "A5" knows the model was
    // built from the reply.
    env.backend.on("PUT", "/api/v1/business/:id/pdf-settings", [](const RecordedRequest& r) {
      QJsonObject p = businessRepositoryProfile(r.pathParams.at("id").c_str());
      p.insert("pdfSettings", QJsonObject{{"pageSize", "A5"}});
      return ScriptedResponse::data(p);
    });
    // Sends the request body back as the stored config, so a test can compare the model it sent
    // with the one it gets back.
    env.backend.on("PUT", "/api/v1/business/:id/repair-config", [](const RecordedRequest& r) {
      QJsonObject p = businessRepositoryProfile(r.pathParams.at("id").c_str());
      p.insert("repairConfig", r.json());
      return ScriptedResponse::data(p);
    });
  }

  BusinessRepository& repo() { return env.container->read(businessRepositoryProvider); }
  // Googletest builds a new fixture object for each test, so every test has its own env and the
  // exact request counts below cover that test's calls alone.
  BackendContainer env;
};

TEST_F(BusinessRepositoryTest, ProfileReadsAndWritesUseTheirPathsAndBodies) {
  EXPECT_EQ(awaitTask(repo().getMyBusiness()).id, "me1");
  EXPECT_EQ(awaitTask(repo().getBusiness("b7")).id, "b7");

  BusinessModel draft;
  draft.businessName = "Fresh";
  EXPECT_EQ(awaitTask(repo().createBusiness(draft)).id, "new1");

  // OrderedJson keeps insertion order, whereas QJsonObject sorts its keys and would put
  // currencyRates before logo. The exact body check below depends on this, and also shows that
  // only the given keys are sent and that an empty array is kept.
  OrderedJson changes = OrderedJson::object();
  changes.insert("logo", "/uploads/l.png");
  changes.insert("currencyRates", OrderedJson::array());
  EXPECT_EQ(awaitTask(repo().updateBusiness("b7", changes)).id, "b7");

  const auto all = env.backend.requests();
  // A fatal assertion, because the lines after it index the log and would read past its end if a
  // request were missing.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].method + " " + all[0].path, "GET /api/v1/business/profile/me");
  EXPECT_EQ(all[1].method + " " + all[1].path, "GET /api/v1/business/b7");
  EXPECT_EQ(all[2].method + " " + all[2].path, "POST /api/v1/business");
  // The first toJson() gives the model's JSON document and the second its bytes, so order and
  // formatting are compared as well as values.
  EXPECT_EQ(QByteArray::fromStdString(all[2].body), draft.toJson().toJson());  // all fifty keys, in order
  EXPECT_EQ(all[3].method + " " + all[3].path, "PUT /api/v1/business/b7");
  EXPECT_EQ(all[3].body, R"({"logo":"/uploads/l.png","currencyRates":[]})");
}

TEST_F(BusinessRepositoryTest, PdfSettingsPathCarriesTheKindOnlyWhenGiven) {
  const PdfSettingsModel settings{.showTax = false};
  const BusinessModel reply = awaitTask(repo().updatePdfSettings("b1", settings, std::nullopt));
  EXPECT_EQ(reply.pdfSettings.pageSize, "A5");
  awaitTask(repo().updatePdfSettings("b1", PosPdfSettingsModel{.showLogo = false}, QString("pos")));
  awaitTask(repo().updatePdfSettings("b1", settings, QString("invoice")));

  const auto sent = env.backend.requestsTo("PUT", "/api/v1/business/b1/pdf-settings");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].query, "");
  EXPECT_EQ(QByteArray::fromStdString(sent[0].body), settings.toJson().toJson());
  EXPECT_EQ(sent[1].query, "type=pos");
  const QJsonObject pos = sent[1].json().toObject();
  // One field was set, yet the whole settings object is sent. A key added to or removed from the
  // POS model changes this count.
  EXPECT_EQ(pos.size(), 17);
  EXPECT_FALSE(pos.value("showLogo").toBool());
  EXPECT_EQ(QByteArray::fromStdString(sent[1].body), PosPdfSettingsModel{.showLogo = false}.toJson().toJson());
  EXPECT_EQ(sent[2].query, "type=invoice");
}

TEST_F(BusinessRepositoryTest, RepairPresetsBody) {
  const RepairConfigModel presets{.brands = {"Acme"}, .accessories = {"Case"}};
  const BusinessModel reply = awaitTask(repo().updateRepairConfig("b1", presets));
  // The fixture echoes the body, so equality here needs both writing and parsing of the presets to
  // keep every list.
  EXPECT_EQ(reply.repairConfig, presets);
  const auto sent = env.backend.requestsTo("PUT", "/api/v1/business/b1/repair-config");
  ASSERT_EQ(sent.size(), 1u);
  // Lists left unset go out as [] and are not dropped, and the keys are not in alphabetical order.
  EXPECT_EQ(sent[0].body, R"({"brands":["Acme"],"issues":[],"conditions":[],"accessories":["Case"]})");
}

TEST_F(BusinessRepositoryTest, WrongReplyShapesAndBackEndFailures) {
  // Takes the place of the fixture's reply for this path. Here data is an array where a profile
  // object is needed.
  env.backend.onJson("GET", "/api/v1/business/profile/me", 200, QJsonObject{{"data", QJsonArray{}}});
  EXPECT_THROW(awaitTask(repo().getMyBusiness()), std::runtime_error);
  // The shape is right this time, but 2.5 is no whole number: the call has to fail, not round or
  // cut it to 2.
  env.backend.onJson("GET", "/api/v1/business/profile/me", 200,
                     QJsonObject{{"data", QJsonObject{{"invoiceStartNumber", 2.5}}}});
  EXPECT_THROW(awaitTask(repo().getMyBusiness()), std::runtime_error);
  env.backend.on("GET", "/api/v1/business/profile/me",
                 [](const RecordedRequest&) { return ScriptedResponse::message(404, "Business not found"); });
  // A try block is used because the message is checked as well as the type. FAIL() ends the test
  // if the call returns normally.
  try {
    awaitTask(repo().getMyBusiness());
    FAIL() << "expected a failure";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "Business not found");
  }
}

TEST_F(BusinessRepositoryTest, TemplatesListCreateUpdateDelete) {
  // Null data counts as an empty list, while an object in place of the list, further down, is an
  // error.
  env.backend.onJson("GET", "/api/v1/pdf-templates", 200, QJsonObject{{"data", QJsonValue::Null}});
  EXPECT_TRUE(awaitTask(repo().getActivePdfTemplates()).isEmpty());
  // An empty template object is accepted: name and colour fall back to the model's defaults and
  // the id stays empty.
  env.backend.onJson("GET", "/api/v1/pdf-templates", 200, QJsonObject{{"data", QJsonArray{QJsonObject{}}}});
  const QList<PdfTemplateModel> one = awaitTask(repo().getActivePdfTemplates());
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].name, "Classic");
  EXPECT_EQ(one[0].primaryColor, "#1E3A8A");
  EXPECT_TRUE(one[0].id.isEmpty());
  env.backend.onJson("GET", "/api/v1/pdf-templates", 200, QJsonObject{{"data", QJsonObject{}}});
  EXPECT_THROW(awaitTask(repo().getActivePdfTemplates()), std::runtime_error);

  env.backend.on("POST", "/api/v1/pdf-templates", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "srv1"}, {"name", "Mine"}});
  });
  env.backend.on("PUT", "/api/v1/pdf-templates/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(QJsonObject{{"_id", r.pathParams.at("id").c_str()}, {"name", "Changed"}});
  });
  env.backend.on("DELETE", "/api/v1/pdf-templates/:id", [](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = "deleted";  // not JSON: the reply is not read
    r.contentType = "text/plain";
    return r;
  });
  // The id is set on purpose, to prove below that it stays out of the body. The update takes its
  // id from the "t5" argument, not from this field.
  PdfTemplateModel mine{.id = "abc", .name = "Mine", .businessId = QString("b1")};
  EXPECT_EQ(awaitTask(repo().createCustomPdfTemplate(mine)).id, "srv1");
  EXPECT_EQ(awaitTask(repo().updateCustomPdfTemplate("t5", mine)).name, "Changed");
  EXPECT_NO_THROW(awaitTask(repo().deleteCustomPdfTemplate("t5")));

  const auto created = env.backend.requestsTo("POST", "/api/v1/pdf-templates");
  ASSERT_EQ(created.size(), 1u);
  const QJsonObject body = created[0].json().toObject();
  EXPECT_FALSE(body.contains("_id") || body.contains("id"));
  EXPECT_EQ(body.value("businessId").toString(), "b1");
  // The test never sets isActive, so true comes from the model's default.
  EXPECT_TRUE(body.value("isActive").toBool());
  // The prefix {"name":"Mine", is exactly 15 characters, so this pins name as the first key;
  // sorted keys would start with businessId.
  EXPECT_EQ(created[0].body.substr(0, 15), R"({"name":"Mine",)");
  const auto updated = env.backend.requestsTo("PUT", "/api/v1/pdf-templates/t5");
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_EQ(updated[0].body, created[0].body);
  EXPECT_EQ(env.backend.count("DELETE", "/api/v1/pdf-templates/t5"), 1);
}

// Uploads go through a raw server, which keeps the multipart bytes.
TEST(BusinessRepositoryUploadTest, EachImageGoesInItsOwnFieldAndGivesTheStoredAddress) {
  business_test::RawHttpCapture raw(R"({"data":{"logoUrl":"/uploads/l.png"}})");
  // This is a static setting, not one held by the container, and it has to point at the raw server
  // before the first upload is sent.
  ApiConfig::setBaseUrl(raw.baseUrl());
  auto storage = testscope::secureStore(QStringLiteral("upload-store"));
  ProviderContainer container({secureStorageProvider.overrideWithValue(storage)});
  BusinessRepository& repo = container.read(businessRepositoryProvider);

  const QString file = QDir(business_test::freshDir("images")).filePath("brand.png");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The byte 0x89 is not valid UTF-8 on its own, so the content check below would fail if the file
  // were passed through a text conversion.
  f.write("\x89PNG-bytes");
  // Closing flushes the buffered bytes to disk before the repository opens the same path.
  f.close();

  EXPECT_EQ(awaitTask(repo.uploadLogo(file)), "/uploads/l.png");
  // The reply stays in force until it is replaced, so it must be set before the matching call.
  // Each upload method reads its own key from data.
  raw.setReply(R"({"data":{"signatureUrl":"/uploads/s.png"}})");
  EXPECT_EQ(awaitTask(repo.uploadSignature(file)), "/uploads/s.png");
  raw.setReply(R"({"data":{"watermarkLogoUrl":"/uploads/w.png"}})");
  EXPECT_EQ(awaitTask(repo.uploadWatermarkLogo(file)), "/uploads/w.png");
  // A data object without the address key is tolerated, but a reply with no data at all, as in the
  // next case, throws.
  raw.setReply(R"({"data":{}})");
  EXPECT_EQ(awaitTask(repo.uploadLogo(file)), "");
  raw.setReply(R"({"success":true})");
  EXPECT_THROW(awaitTask(repo.uploadLogo(file)), std::runtime_error);

  // Five requests include the upload that threw, since it failed on the reply after the file had
  // been sent.
  ASSERT_EQ(raw.requests.size(), 5u);
  // Rows follow the order of the first three uploads. The space ending each line closes the path,
  // so a longer path or an added query would not match.
  const struct {
    const char* line;
    const char* field;
  } expected[] = {{"POST /api/v1/business/upload-logo ", R"(name="logo"; filename="brand.png")"},
                  {"POST /api/v1/business/upload-signature ", R"(name="signature"; filename="brand.png")"},
                  {"POST /api/v1/business/upload-watermark ", R"(name="watermark"; filename="brand.png")"}};
  for (int i = 0; i < 3; ++i) {
    const QByteArray& request = raw.requests[i];
    EXPECT_TRUE(request.startsWith(expected[i].line)) << request.left(60).toStdString();
    EXPECT_TRUE(request.contains(expected[i].field));
    EXPECT_TRUE(request.contains("\x89PNG-bytes"));
    // Header names are case-insensitive, so the request is lowered first; the text searched for
    // must therefore stay in lower case.
    EXPECT_TRUE(request.toLower().contains("content-type: multipart/form-data; boundary="));
  }
}

}  // namespace
