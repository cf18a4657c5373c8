// The demo back end's business profile, PDF template and location routes, over
// the seeded business and locations of the DemoStore. Uploaded images are kept in
// memory (up to 2 MB each) and served under /uploads/.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// Serves the demo shop's profile, PDF templates and locations to the client through handlers
// registered on a TestBackend. The profile and the locations live in DemoStore under its mutex,
// while the templates and the uploaded bytes live in this struct under its own. Handlers look a
// record up, change a copy and write it back within one lock, so a refused request leaves the data
// as it was. A profile reply needs both mutexes: the store's is taken first and this one inside
// it, an order that new handlers must keep to avoid a deadlock.
struct BusinessDemoState {
  std::mutex mutex;
  // A record without "businessId" counts as a system template, which the change and delete routes
  // refuse to touch.
  QJsonArray templates;
  std::map<std::string, std::string> uploads;  // file name -> bytes
};

// Leaves "businessId" out on purpose, since its absence is what marks the template as the
// system's.
QJsonObject systemTemplate(const char* id, const char* name, const char* primary, const char* secondary) {
  return QJsonObject{{"_id", id},
                     {"name", name},
                     {"primaryColor", primary},
                     {"secondaryColor", secondary},
                     {"textColor", "#1F2937"},
                     {"fontFamily", "Helvetica"},
                     {"headerLayout", "left"},
                     {"tableHeaderBg", "#F3F4F6"},
                     {"tableHeaderColor", "#374151"},
                     {"isActive", true}};
}

// The demo business's own template, a custom one of "Demo Shop".
QJsonObject demoEmeraldTemplate(const QJsonValue& businessId) {
  // Starts from the common record so that both kinds of template carry the same keys; each insert
  // below replaces the value already there.
  QJsonObject t = systemTemplate("64d000000000000000000003", "Demo Emerald", "#047857", "#10B981");
  t.insert("textColor", "#064E3B");
  t.insert("fontFamily", "Poppins");
  t.insert("headerLayout", "split");
  t.insert("tableHeaderBg", "#ECFDF5");
  t.insert("tableHeaderColor", "#065F46");
  // This key makes the template editable. Inserting an undefined value would remove the key
  // instead, so the business must already have its "_id" when this runs.
  t.insert("businessId", businessId);
  return t;
}

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  // The buffer writes straight into `bytes`, so the encoded image is complete there once save
  // returns and no temporary file is needed.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The demo shop's logo: a blue rounded tile with a white shopping bag.
QByteArray demoLogoPng() {
  QImage image(240, 240, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, so without this fill the corners outside the tile would
  // show whatever was in memory.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x70, 0xC5));
  p.drawRoundedRect(QRectF(8, 8, 224, 224), 48, 48);
  p.setBrush(Qt::white);
  // The bag spans x from 62 to 178, which centres it on the 240 pixel tile at x = 120.
  p.drawRoundedRect(QRectF(62, 92, 116, 100), 14, 14);
  p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so this is the upper
  // half of the ellipse. Its box runs from y = 52 to 132, which puts both ends of the handle at y
  // = 92, right on the bag's top edge.
  p.drawArc(QRectF(88, 52, 64, 80), 0, 180 * 16);
  return pngOf(image);
}

// The owner's signature: a dark blue stroke on a transparent strip.
QByteArray demoSignaturePng() {
  QImage image(360, 120, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Each cubicTo below goes on from the end point of the one before, so moving one end point bends
  // two neighbouring curves.
  QPainterPath stroke(QPointF(20, 86));
  stroke.cubicTo(QPointF(50, 10), QPointF(80, 10), QPointF(90, 70));
  stroke.cubicTo(QPointF(100, 110), QPointF(130, 30), QPointF(160, 60));
  stroke.cubicTo(QPointF(190, 90), QPointF(210, 20), QPointF(240, 55));
  stroke.cubicTo(QPointF(270, 90), QPointF(300, 40), QPointF(340, 50));
  p.setPen(QPen(QColor(0x1E, 0x3A, 0x8A), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The painter's default brush is empty, so the path is drawn as a line and the area it encloses
  // stays transparent.
  p.drawPath(stroke);
  return pngOf(image);
}

// A profile as the back end answers it: each "…PdfTemplateId" that names a
// template it holds carries that template's record, a removed one its bare id.
QJsonObject withTemplateRecords(QJsonObject profile, const QJsonArray& templates) {
  for (const char* key : {"pdfTemplateId", "invoicePdfTemplateId", "quotationPdfTemplateId", "repairPdfTemplateId",
                          "bookingPdfTemplateId"}) {
    const QJsonValue stored = profile.value(QLatin1String(key));
    // The field may hold a bare id or a whole template record, for instance when a client sends
    // back a profile it was given. Both are reduced to the id, so the record in the reply is
    // looked up afresh.
    const QString id = stored.isObject() ? stored.toObject().value("_id").toString() : stored.toString();
    // A field that is missing, null or empty is left as it is, and no key is added for it.
    if (id.isEmpty()) continue;
    // The bare id stands unless the loop below finds the template, which covers one deleted after
    // the profile chose it.
    QJsonValue answer = id;
    for (const QJsonValue& t : templates) {
      if (t.toObject().value("_id").toString() == id) answer = t;
    }
    // `profile` is a copy, so the expanded record goes into the reply while the store keeps what
    // the client wrote.
    profile.insert(QLatin1String(key), answer);
  }
  return profile;
}

ScriptedResponse notFound(const char* what) { return ScriptedResponse::message(404, QString::fromUtf8(what)); }

// The largest image the upload routes take.
constexpr size_t kMaxUploadBytes = 2 * 1024 * 1024;

// The first file part of a multipart form, or none.
const RecordedPart* fileOfForm(const RecordedRequest& request) {
  // Ordinary form fields carry no file name, which is how they are passed over. The pointer refers
  // into the request and must not be kept beyond it.
  for (const RecordedPart& part : request.parts) {
    if (!part.fileName.empty()) return &part;
  }
  return nullptr;
}

// A profile change whose tax rate is out of range, or none.
std::optional<ScriptedResponse> refusedTaxRate(const QJsonObject& body) {
  // A change that leaves the tax rate out is accepted, so partial updates need not repeat it.
  if (!body.contains("defaultTaxRate")) return std::nullopt;
  const QJsonValue rate = body.value("defaultTaxRate");
  // Both ends are allowed: 0 and 100 pass, 100.5 does not. A rate sent as text, such as "15", or
  // as null is not a JSON number and is refused too.
  if (rate.isDouble() && rate.toDouble() >= 0 && rate.toDouble() <= 100) return std::nullopt;
  return ScriptedResponse::message(400, QStringLiteral("Default tax rate must be between 0 and 100"));
}

// A location as the list shows it, with a stock summary when valuation was asked.
QJsonObject withValuation(QJsonObject location) {
  // Works on a copy, so the summary appears in the reply and is not stored with the location.
  location.insert("stockSummary", QJsonObject{{"totalStockValue", 0}, {"totalUnits", 0}, {"productCount", 0}});
  return location;
}

// Returns -1 for an unknown id. The index holds only as long as the caller keeps the store locked,
// because another request could change the array.
int indexOfLocation(const QJsonArray& locations, const QString& id) {
  for (int i = 0; i < locations.size(); ++i) {
    if (locations.at(i).toObject().value("_id").toString() == id) return i;
  }
  return -1;
}

// Builds the location from defaults and then lays the body over them. A body of {"name": "North",
// "canSell": false} gives a RETAIL_BRANCH named North that cannot sell and keeps the "GRN" prefix.
QJsonObject newLocation(const QJsonObject& body, const QString& businessId) {
  QJsonObject location{{"_id", demoNewId()},    {"businessId", businessId}, {"type", "RETAIL_BRANCH"},
                       {"canSell", true},       {"isWorkshop", false},      {"canReceiveGRN", false},
                       {"isDefault", false},    {"isActive", true},         {"grnPrefix", "GRN"},
                       {"repairPrefix", "REP"}, {"posPrefix", "POS"},       {"transferPrefix", "TRF"}};
  for (auto it = body.begin(); it != body.end(); ++it) {
    // The generated id has to survive, since the other location routes find the record by it.
    if (it.key() != QLatin1String("_id") && it.key() != QLatin1String("id")) location.insert(it.key(), it.value());
  }
  return location;
}

}  // namespace

// The handlers share `state` through a shared_ptr, so it lives as long as they do. The store is
// held by plain pointer and must outlive every request the backend serves.
void installBusinessRoutes(TestBackend& backend, DemoStore& store) {
  auto state = std::make_shared<BusinessDemoState>();
  state->templates = QJsonArray{systemTemplate("64d000000000000000000001", "Classic Blue", "#1E3A8A", "#3B82F6"),
                                systemTemplate("64d000000000000000000002", "Emerald", "#065F46", "#10B981")};
  DemoStore* s = &store;
  {
    // The demo shop's logo and signature, and its own template.
    std::scoped_lock lock(store.mutex);
    // Reads the business id, hence the store's lock. `state` needs none yet, because no handler
    // that could reach it has been registered.
    state->templates.append(demoEmeraldTemplate(store.business.value("_id")));
    state->uploads["demo-shop-logo.png"] = demoLogoPng().toStdString();
    state->uploads["demo-shop-signature.png"] = demoSignaturePng().toStdString();
    // A profile that already has a logo or a signature keeps it. The paths are the upload keys
    // above with "/uploads/" in front, which the file route resolves.
    if (!store.business.contains("logoUrl")) store.business.insert("logoUrl", "/uploads/demo-shop-logo.png");
    if (!store.business.contains("signature")) store.business.insert("signature", "/uploads/demo-shop-signature.png");
  }
  // The profile as a reply (the caller holds `s->mutex`).
  const auto answer = [s, state] {
    // Taken while the store's mutex is already held. A handler must therefore not call `answer`
    // with `state->mutex` locked, as that would lock it twice.
    std::scoped_lock lock(state->mutex);
    return ScriptedResponse::data(withTemplateRecords(s->business, state->templates));
  };

  // Business profile.
  backend.on("GET", "/api/v1/business/profile/me", [s, answer](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return answer();
  });
  backend.on("POST", "/api/v1/business", [s](const RecordedRequest& request) {
    QJsonObject created = request.json().toObject();
    // Checked before the lock and before any write, so a refused profile changes nothing.
    if (auto refused = refusedTaxRate(created)) return *refused;
    std::scoped_lock lock(s->mutex);
    // The existing business id wins over one sent by the client, so templates and locations that
    // refer to it still match. A new id is used when the store has no text id.
    created.insert("_id", s->business.value("_id").toString(demoNewId()));
    created.insert("status", "pending");
    // Replaces the whole profile: a logo, signature or template choice that the body leaves out is
    // gone afterwards.
    s->business = created;
    return ScriptedResponse::data(s->business);
  });
  backend.on("GET", "/api/v1/business/:id", [s, answer](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    if (QString::fromStdString(request.pathParams.at("id")) != s->business.value("_id").toString()) {
      return notFound("Business not found");
    }
    return answer();
  });
  backend.on("PUT", "/api/v1/business/:id", [s, answer](const RecordedRequest& request) {
    const QJsonObject changes = request.json().toObject();
    if (auto refused = refusedTaxRate(changes)) return *refused;
    std::scoped_lock lock(s->mutex);
    if (QString::fromStdString(request.pathParams.at("id")) != s->business.value("_id").toString()) {
      return notFound("Business not found");
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      // Merges the changes, so fields that are not sent keep their values. The client writes the
      // logo as "logo" but reads it as "logoUrl", hence the renamed key.
      s->business.insert(it.key() == QLatin1String("logo") ? QStringLiteral("logoUrl") : it.key(), it.value());
    }
    return answer();
  });
  backend.on("PUT", "/api/v1/business/:id/pdf-settings", [s, answer](const RecordedRequest& request) {
    const QJsonObject settings = request.json().toObject();
    const QString type = request.param("type");
    std::scoped_lock lock(s->mutex);
    if (QString::fromStdString(request.pathParams.at("id")) != s->business.value("_id").toString()) {
      return notFound("Business not found");
    }
    // The query's type picks the field: "invoice" writes "invoicePdfSettings", and no type writes
    // "pdfSettings". The settings object is replaced as a whole, not merged.
    s->business.insert(type.isEmpty() ? QStringLiteral("pdfSettings") : type + QStringLiteral("PdfSettings"), settings);
    return answer();
  });
  backend.on("PUT", "/api/v1/business/:id/repair-config", [s, answer](const RecordedRequest& request) {
    const QJsonObject config = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    s->business.insert("repairConfig", config);
    return answer();
  });

  // Image uploads, served back under /uploads/.
  const auto uploadRoute = [state](const char* prefix, const char* resultKey) {
    return [state, prefix, resultKey](const RecordedRequest& request) {
      // Compares the start only, because the header goes on with the boundary parameter.
      if (!request.header("content-type").startsWith(QLatin1String("multipart/form-data"))) {
        return ScriptedResponse::message(400, QStringLiteral("No file uploaded"));
      }
      const RecordedPart* file = fileOfForm(request);
      if (!file) return ScriptedResponse::message(400, QStringLiteral("No file uploaded"));
      // A file of exactly 2097152 bytes is still accepted; one byte more is refused.
      if (file->bytes.size() > kMaxUploadBytes) {
        return ScriptedResponse::message(400, QStringLiteral("File too large. Max 2 MB"));
      }
      // A fresh id in the name, as in "logo-<id>.png", keeps an upload from replacing an earlier
      // one that a profile may still point to.
      const std::string name = std::string(prefix) + "-" + demoNewId().toStdString() + ".png";
      std::scoped_lock lock(state->mutex);
      state->uploads[name] = file->bytes;
      // The profile is not changed here. The client has to send the returned path in a profile
      // update for the image to be used.
      return ScriptedResponse::data(QJsonObject{{resultKey, QString::fromStdString("/uploads/" + name)}});
    };
  };
  backend.on("POST", "/api/v1/business/upload-logo", uploadRoute("logo", "logoUrl"));
  backend.on("POST", "/api/v1/business/upload-signature", uploadRoute("signature", "signatureUrl"));
  backend.on("POST", "/api/v1/business/upload-watermark", uploadRoute("watermark", "watermarkLogoUrl"));
  backend.on("GET", "/uploads/:name", [state](const RecordedRequest& request) {
    std::scoped_lock lock(state->mutex);
    // Names are looked up exactly as stored, without the "/uploads/" prefix.
    const auto it = state->uploads.find(request.pathParams.at("name"));
    if (it == state->uploads.end()) return notFound("File not found");
    ScriptedResponse response;
    response.body = it->second;
    response.contentType = "image/png";
    return response;
  });

  // PDF templates: the system's and the business's own.
  backend.on("GET", "/api/v1/pdf-templates", [state](const RecordedRequest&) {
    std::scoped_lock lock(state->mutex);
    return ScriptedResponse::data(state->templates);
  });
  backend.on("POST", "/api/v1/pdf-templates", [s, state](const RecordedRequest& request) {
    QJsonObject created = request.json().toObject();
    // Needs the business id from the store and the list from `state`. Taking both mutexes in one
    // scoped_lock lets the standard library avoid a deadlock with the handlers that lock them one
    // after the other.
    std::scoped_lock lock(s->mutex, state->mutex);
    // Set after the body is read, so an id or business sent by the client is overwritten.
    created.insert("_id", demoNewId());
    created.insert("businessId", s->business.value("_id"));
    state->templates.append(created);
    return ScriptedResponse::data(created);
  });
  backend.on("PUT", "/api/v1/pdf-templates/:id", [state](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject changes = request.json().toObject();
    std::scoped_lock lock(state->mutex);
    for (int i = 0; i < state->templates.size(); ++i) {
      // This is a copy; a change reaches the list through the replace below.
      QJsonObject t = state->templates.at(i).toObject();
      if (t.value("_id").toString() != id) continue;
      if (!t.contains("businessId"))
        return ScriptedResponse::message(403, QStringLiteral("System templates cannot be changed"));
      for (auto it = changes.begin(); it != changes.end(); ++it) t.insert(it.key(), it.value());
      // The changes may include an "_id", so the original is put back to keep the template
      // findable under its address.
      t.insert("_id", id);
      state->templates.replace(i, t);
      return ScriptedResponse::data(t);
    }
    return notFound("Template not found");
  });
  backend.on("DELETE", "/api/v1/pdf-templates/:id", [state](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(state->mutex);
    for (int i = 0; i < state->templates.size(); ++i) {
      const QJsonObject t = state->templates.at(i).toObject();
      if (t.value("_id").toString() != id) continue;
      if (!t.contains("businessId"))
        return ScriptedResponse::message(403, QStringLiteral("System templates cannot be deleted"));
      // Profiles that chose this template are not touched; they answer its bare id from now on.
      state->templates.removeAt(i);
      return ScriptedResponse::message(200, QStringLiteral("Template deleted"));
    }
    return notFound("Template not found");
  });

  // Locations.
  backend.on("GET", "/api/v1/locations", [s](const RecordedRequest& request) {
    // Any value other than the exact text "true" counts as no.
    const bool valuation = request.param("includeValuation") == QLatin1String("true");
    std::scoped_lock lock(s->mutex);
    QJsonArray list;
    for (const QJsonValue& l : s->locations) list.append(valuation ? withValuation(l.toObject()) : l.toObject());
    return ScriptedResponse::data(list);
  });
  backend.on("POST", "/api/v1/locations", [s](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // A name made of spaces alone is refused like a missing one.
    if (body.value("name").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Location name is required"));
    }
    std::scoped_lock lock(s->mutex);
    const QJsonObject created = newLocation(body, s->business.value("_id").toString());
    s->locations.append(created);
    return ScriptedResponse::data(created);
  });
  backend.on("GET", "/api/v1/locations/:id", [s](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    const int i = indexOfLocation(s->locations, QString::fromStdString(request.pathParams.at("id")));
    if (i < 0) return notFound("Location not found");
    return ScriptedResponse::data(s->locations.at(i));
  });
  backend.on("PUT", "/api/v1/locations/:id", [s](const RecordedRequest& request) {
    const QJsonObject changes = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    const int i = indexOfLocation(s->locations, QString::fromStdString(request.pathParams.at("id")));
    if (i < 0) return notFound("Location not found");
    QJsonObject location = s->locations.at(i).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      // Skipping both id keys keeps the record reachable under the id in its address.
      if (it.key() != QLatin1String("_id") && it.key() != QLatin1String("id")) location.insert(it.key(), it.value());
    }
    s->locations.replace(i, location);
    return ScriptedResponse::data(location);
  });
  backend.on("PATCH", "/api/v1/locations/:id/default", [s](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    // Found before the loop, so an unknown id cannot clear the present default.
    const int target = indexOfLocation(s->locations, QString::fromStdString(request.pathParams.at("id")));
    if (target < 0) return notFound("Location not found");
    for (int i = 0; i < s->locations.size(); ++i) {
      QJsonObject l = s->locations.at(i).toObject();
      // Writes the flag on every location, which leaves exactly one default. With three locations
      // and target 1 the flags become false, true, false.
      l.insert("isDefault", i == target);
      s->locations.replace(i, l);
    }
    return ScriptedResponse::data(s->locations.at(target));
  });
  backend.on("DELETE", "/api/v1/locations/:id", [s](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    const int i = indexOfLocation(s->locations, QString::fromStdString(request.pathParams.at("id")));
    if (i < 0) return notFound("Location not found");
    QJsonObject location = s->locations.at(i).toObject();
    // Refused so that the default does not end up inactive; another location has to be made the
    // default first.
    if (location.value("isDefault").toBool()) {
      return ScriptedResponse::message(400, QStringLiteral("The default location cannot be deactivated"));
    }
    // The location is kept and marked inactive, so its id can still be looked up and an update can
    // set the flag again.
    location.insert("isActive", false);
    s->locations.replace(i, location);
    return ScriptedResponse::message(200, QStringLiteral("Location deactivated"));
  });
  backend.on("GET", "/api/v1/locations/:id/stock", [s](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    // The id matters only for telling an unknown location from a known one, whose stock list is
    // empty in this demo.
    if (indexOfLocation(s->locations, QString::fromStdString(request.pathParams.at("id"))) < 0) {
      return notFound("Location not found");
    }
    return ScriptedResponse::data(QJsonObject{{"stocks", QJsonArray{}}, {"pagination", QJsonObject{{"total", 0}}}});
  });
}
