/*
 * Finds, downloads, verifies and hands over application updates. The state's phase runs from
 * checking through updateAvailable, downloading and verifying to readyToInstall and installing,
 * with manualMajor, paused and failed as side exits. checkForUpdates() waits until initialize()
 * has ended, which settles the result of the last install and then restores an installer that is
 * ready. Preferences carry an update across restarts in three groups: ready (verified), pending
 * (handed to the helper) and current (the rollback installer). After an await, the alive token
 * tells whether the service still exists.
 */
#include "core/services/update_service.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/network/plain_request.h"
#include "core/providers/detached_task.h"
#include "core/storage/preferences.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcUpdate, "kavori.core.update")

const QString UpdateService::kServerUnreachableText = QStringLiteral("Update server එකට සම්බන්ධ විය නොහැක.");
const QString UpdateService::kInvalidInfoText = QStringLiteral("Update information වලංගු නැහැ.");
const QString UpdateService::kDownloadFailedText = QStringLiteral("Update download කිරීම අසාර්ථකයි.");
const QString UpdateService::kVerifyFailedText =
    QStringLiteral("Downloaded update එක verify කළ නොහැක. නැවත download කරන්න.");
const QString UpdateService::kInstallFailedText = QStringLiteral("Windows updater component එක ආරම්භ කළ නොහැක.");

namespace {

constexpr int kConnectTimeoutMs = 20000;
constexpr auto kHandOverExitDelay = std::chrono::milliseconds(350);
// The second look at the helper's result comes 2 s after the helper has judged
// the restarted app: 10 s, or what KAVORI_RELAUNCH_JUDGE_MS says (the helper
// started from here inherits it and reads it by the same rule).
constexpr int kRelaunchJudgeMs = 10000;
constexpr int kRelaunchJudgeMaxMs = 600000;
constexpr int kSecondPassAfterJudgeMs = 2000;

// 5000 in the variable gives 7000 ms. An unset variable, a sign or other non-digit, 0, a value
// above 600000 or one that overflows int gives 10000 + 2000 = 12000 ms.
int secondPassDelayMs() {
  const QString text = qEnvironmentVariable("KAVORI_RELAUNCH_JUDGE_MS");
  bool ok = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  const int judge = ok ? text.toInt(&ok) : 0;
  return (ok && judge > 0 && judge <= kRelaunchJudgeMaxMs ? judge : kRelaunchJudgeMs) + kSecondPassAfterJudgeMs;
}
const QString kHelperCopyPrefix = QStringLiteral("kavori_updater_");
const QString kResultFileName = QStringLiteral("last-update-result.json");

// A QObject for its signal and its lifetime: whenInitialized() awaits opened(), and the timer of
// the second pass uses the gate as its context. Q_OBJECT in a .cpp file needs the
// update_service.moc include at the end.
class InitGate : public QObject {
  Q_OBJECT
 signals:
  void opened();
};

// The download's cancel token: pauseDownload() marks it and aborts the reply.
struct Cancel {
  bool cancelled = false;
  QString reason;
  QPointer<QNetworkReply> reply;
};

std::optional<UpdateService::LaunchEnvironment>& environmentOverride() {
  static std::optional<UpdateService::LaunchEnvironment> value;
  return value;
}

QString programSuffix() {
#ifdef Q_OS_WIN
  return QStringLiteral(".exe");
#else
  return QString();
#endif
}

// A whole number from a JSON number or a numeric text (28, 28.0, "28"); none
// for anything else.
std::optional<qint64> parsedInteger(const JsonReader& reader, const QString& key) {
  const std::optional<QString> text = reader.optAnyText(key);
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 n = text->trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

// SHA-256 of the whole file as lowercase hexadecimal, on a worker thread; empty
// when the file cannot be read. Awaited as a future.
QFuture<QString> sha256OfFile(const QString& path) {
  // The path is captured by value because the worker may outlive the caller's string. An empty
  // result cannot be mistaken for an empty file, which has a digest of 64 characters like any
  // other.
  return QtConcurrent::run([path]() -> QString {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QString();
    return QString::fromLatin1(hash.result().toHex());
  });
}

void deleteLaterObject(QObject* object) { DeleteLater()(object); }

int updateServiceStatusOf(QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool succeeded(QNetworkReply* reply) {
  const int status = updateServiceStatusOf(reply);
  return status >= 200 && status < 300;
}

// Form-encoded query, parameters in the given order.
QString formQuery(const std::vector<std::pair<QString, QString>>& parameters) {
  // toPercentEncoding() turns a value such as 1.4.0+28 into 1.4.0%2B28, so the plus cannot be read
  // as a space on the other side.
  QStringList parts;
  for (const auto& [key, value] : parameters) {
    parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return parts.join(QLatin1Char('&'));
}

}  // namespace

struct UpdateService::CancelToken : Cancel {};

// --- launch environment ------------------------------------------------------

UpdateService::LaunchEnvironment UpdateService::defaultLaunchEnvironment() {
  LaunchEnvironment environment;
  environment.helperPath = QCoreApplication::applicationDirPath() + QLatin1Char('/') + helperFileName();
  environment.appPath = QCoreApplication::applicationFilePath();
  environment.processId = QCoreApplication::applicationPid();
  environment.startDetached = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
  };
  environment.exitProcess = [](int code) { QCoreApplication::exit(code); };
  return environment;
}

const UpdateService::LaunchEnvironment& UpdateService::launchEnvironment() {
  // The override is looked up at each call, so it also takes effect after the fallback has been
  // built. Do not keep the returned reference across setLaunchEnvironment(), which may replace or
  // destroy the object behind it.
  if (environmentOverride()) return *environmentOverride();
  static const LaunchEnvironment fallback = defaultLaunchEnvironment();
  return fallback;
}

void UpdateService::setLaunchEnvironment(std::optional<LaunchEnvironment> environment) {
  environmentOverride() = std::move(environment);
}

// --- names and folders ---------------------------------------------------------

QString UpdateService::helperFileName() { return QStringLiteral("kavori_updater") + programSuffix(); }

QString UpdateService::updateDirectory() {
  // Partial files, installers, helper copies and the result file share this folder. It is created
  // here when missing, so callers need not do it.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/updates");
  QDir().mkpath(dir);
  return dir;
}

QString UpdateService::resultFilePath() { return updateDirectory() + QLatin1Char('/') + kResultFileName; }

// The name comes from the server and is appended to the update folder, so it must not lead out of
// it: "..", "../setup.exe" and "C:setup.exe" are refused, "setup-1.4.0.exe" passes. On false
// checkForUpdates() refuses the whole offer and downloadUpdate() starts nothing.
bool UpdateService::isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
        c.unicode() == 0x7F) {
      return false;
    }
  }
  return true;
}

QString UpdateService::platformName() {
#ifdef Q_OS_WIN
  return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#else
  return QStringLiteral("linux");
#endif
}

QString UpdateService::architectureName() {
  // This is the CPU the application was built for, not the machine's: an x64 build on an arm64
  // machine asks for x64.
  const QString cpu = QSysInfo::buildCpuArchitecture();
  if (cpu == QStringLiteral("x86_64")) return QStringLiteral("x64");
  if (cpu == QStringLiteral("i386")) return QStringLiteral("x86");
  return cpu;
}

// "1.4.0+28" splits at the first plus into 1.4.0 and 28, and "1.4.0" gets build 0. The compiled-in
// values serve only when applicationVersion() is empty.
std::pair<QString, QString> UpdateService::runningVersion() {
  const QString text = QCoreApplication::applicationVersion();
  if (text.isEmpty()) return {QStringLiteral(KAVORI_VERSION), QStringLiteral(KAVORI_BUILD_NUMBER)};
  const qsizetype plus = text.indexOf(QLatin1Char('+'));
  if (plus < 0) return {text, QStringLiteral("0")};
  return {text.left(plus), text.mid(plus + 1)};
}

// --- construction and initialisation ------------------------------------------

UpdateService::UpdateService(std::shared_ptr<Preferences> preferences)
    : m_preferences(std::move(preferences)),
      m_network(new QNetworkAccessManager, deleteLaterObject),
      m_gate(std::make_unique<InitGate>()) {
  runDetached(initialize(), "UpdateService");  // whenInitialized() awaits its end
}

UpdateService::~UpdateService() {
  // Without its connections the reply can no longer run download code that uses this object,
  // whatever it still reports while it is torn down.
  if (m_cancelToken && m_cancelToken->reply) m_cancelToken->reply->disconnect();
}

QCoro::Task<> UpdateService::whenInitialized() {
  if (m_initialized) co_return;
  const auto alive = aliveToken();
  co_await qCoro(static_cast<InitGate*>(m_gate.get()), &InitGate::opened);
  (void)alive;
}

// The order matters. A recovery installer becomes the rollback choice only if none is stored; then
// the last install's result is settled, which on success clears the ready values; only then may
// restoreReadyUpdate() offer what is left. The other way round, an update just installed would be
// offered again.
QCoro::Task<> UpdateService::initialize() {
  const auto alive = aliveToken();
  try {
    const auto [version, build] = runningVersion();
    m_installationId = m_preferences->windowsUpdateInstallationId();
    // Created once and stored, so that checks and reports of later runs carry the same id; an
    // empty stored value counts as missing.
    if (!m_installationId || m_installationId->isEmpty()) {
      m_installationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
      m_preferences->setWindowsUpdateInstallationId(*m_installationId);
    }
    update({.appVersion = version,
            .buildNumber = build,
            .autoDownloadEnabled = m_preferences->windowsUpdateAutoDownload().value_or(true)});
    co_await seedRecoveryInstaller(version, build, *m_preferences);
    if (alive.expired()) co_return;
    co_await reportPreviousInstallResult();
    if (alive.expired()) co_return;
    restoreReadyUpdate();
    cleanupUpdaterCopies();
    co_await reportHeartbeat();
    if (alive.expired()) co_return;
  } catch (const std::exception& e) {
    qCWarning(lcUpdate).noquote() << "[UpdateService] initialisation failed:" << e.what();
  }
  // The gate is the timer's context object: it is destroyed with the service, which cancels the
  // call before the lambda could use a dead this.
  QTimer::singleShot(secondPassDelayMs(), m_gate.get(), [this] { runDetached(secondPass(), "UpdateService"); });
  // Reached after a caught failure too, as otherwise checkForUpdates() would wait for ever. The
  // flag comes before the signal, so a caller resumed by it, or one that comes later, finds it
  // set.
  m_initialized = true;
  emit static_cast<InitGate*>(m_gate.get())->opened();
}

// Picks up what the first pass came too early for: a result file the helper had not written yet,
// or a helper copy that was still running and could not be deleted.
QCoro::Task<> UpdateService::secondPass() {
  const auto alive = aliveToken();
  co_await reportPreviousInstallResult();
  if (alive.expired()) co_return;
  cleanupUpdaterCopies();
}

void UpdateService::restoreReadyUpdate() {
  const auto installer = m_preferences->windowsUpdateReadyInstaller();
  const auto hash = m_preferences->windowsUpdateReadyInstallerHash();
  // Path, hash and the file itself must all be there. The hash goes into the state because
  // installUpdate() does nothing without it.
  if (!installer || !hash || !QFileInfo::exists(*installer)) return;
  update({.phase = UpdatePhase::readyToInstall,
          .releaseId = m_preferences->windowsUpdateReadyReleaseId(),
          .latestVersion = m_preferences->windowsUpdateReadyVersion(),
          .latestBuildNumber = m_preferences->windowsUpdateReadyBuild(),
          .downloadedPath = *installer,
          .sha256 = *hash,
          .downloadedBytes = QFileInfo(*installer).size(),
          .downloadProgress = 1.0});
}

// --- reports to the update server --------------------------------------------

QString UpdateService::absoluteUrl(const QString& url) const {
  // A link with a scheme is kept. Others are resolved against the base address plus a slash:
  // "files/setup.exe" is added below the base path, while "/files/setup.exe" replaces that path.
  const QUrl parsed(url);
  if (!parsed.scheme().isEmpty()) return parsed.toString();
  return QUrl(ApiConfig::baseUrl() + QLatin1Char('/')).resolved(parsed).toString();
}

QCoro::Task<> UpdateService::reportEvent(QString eventType, std::optional<QString> errorCode,
                                         std::optional<QString> releaseId, std::optional<QString> targetVersion) {
  if (!m_installationId) co_return;
  // Arguments win over the state, which matters after a restart: reportPreviousInstallResult()
  // names the pending release, while the state may know none or another one. Missing values are
  // sent as null and their keys stay. The body is complete before the await, so later state
  // changes do not alter it.
  const AppUpdateInfo& s = state();
  const auto textOrNull = [](const std::optional<QString>& text) {
    return text ? OrderedJson(*text) : OrderedJson(nullptr);
  };
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("installationId"), *m_installationId);
  body.insert(QStringLiteral("releaseId"), textOrNull(releaseId ? releaseId : s.releaseId));
  body.insert(QStringLiteral("eventType"), eventType);
  body.insert(QStringLiteral("fromVersion"), s.appVersion);
  body.insert(QStringLiteral("targetVersion"), textOrNull(targetVersion ? targetVersion : s.latestVersion));
  body.insert(QStringLiteral("errorCode"), textOrNull(errorCode));
  co_await postReport(QStringLiteral("/api/v1/app-updates/events"), body.toJson());
}

QCoro::Task<> UpdateService::reportHeartbeat() {
  if (!m_installationId) co_return;
  const auto [version, build] = runningVersion();
  bool ok = false;
  const qint64 buildNumber = build.toLongLong(&ok);
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("installationId"), *m_installationId);
  body.insert(QStringLiteral("version"), version);
  body.insert(QStringLiteral("buildNumber"), ok ? buildNumber : qint64(0));
  body.insert(QStringLiteral("channel"), QStringLiteral("stable"));
  co_await postReport(QStringLiteral("/api/v1/app-updates/heartbeat"), body.toJson());
}

// The parameters are taken by value since the path is still needed after the await. No member is
// touched after it, and a std::exception ends here, so callers need no error handling but must
// test their alive token.
QCoro::Task<> UpdateService::postReport(QString path, QByteArray body) {
  // Reports are best effort: whatever the reply, the update goes on.
  try {
    PlainRequest request(QUrl(ApiConfig::baseUrl() + path), std::chrono::milliseconds(kConnectTimeoutMs));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.request().setRawHeader("Accept", "application/json");
    co_await request.post(body);
    if (request.status() < 200 || request.status() >= 300) {
      qCDebug(lcUpdate).noquote() << "[UpdateService] report not taken:" << path << request.status();
    }
  } catch (const std::exception& e) {
    qCDebug(lcUpdate).noquote() << "[UpdateService] report not sent:" << path << e.what();
  }
}

// --- check ---------------------------------------------------------------------

QCoro::Task<> UpdateService::checkForUpdates(bool allowAutoDownload) {
  if (state().phase == UpdatePhase::checking || state().phase == UpdatePhase::downloading) co_return;
  const auto alive = aliveToken();
  co_await whenInitialized();
  if (alive.expired()) co_return;
  // Tested again after the wait: while this call waited for initialisation, another one may have
  // started a check or download, and two at once would overwrite each other's phase.
  if (state().phase == UpdatePhase::checking || state().phase == UpdatePhase::downloading) co_return;

  const auto [version, build] = runningVersion();
  update({.phase = UpdatePhase::checking, .clearError = true});

  const QString query = formQuery({{QStringLiteral("app"), QStringLiteral("kavori")},
                                   {QStringLiteral("platform"), platformName()},
                                   {QStringLiteral("arch"), architectureName()},
                                   {QStringLiteral("channel"), QStringLiteral("stable")},
                                   {QStringLiteral("version"), version},
                                   {QStringLiteral("build"), build},
                                   {QStringLiteral("installationId"), m_installationId.value_or(QString())}});
  // The query is already percent-encoded; StrictMode makes QUrl take it as it stands instead of
  // trying to correct it.
  const QUrl url(ApiConfig::baseUrl() + QStringLiteral("/api/v1/app-updates/check?") + query, QUrl::StrictMode);
  PlainRequest request(url, std::chrono::milliseconds(kConnectTimeoutMs));
  request.request().setRawHeader("Accept", "application/json");
  QNetworkReply* reply = co_await request.get();
  if (alive.expired()) co_return;

  if (const auto failure = request.transportFailure()) {
    qCWarning(lcUpdate).noquote() << "[UpdateService] check failed:" << *failure;
    update({.phase = UpdatePhase::failed, .errorMessage = kServerUnreachableText});
    co_return;
  }
  const QByteArray bytes = reply->readAll();
  // For an HTTP error the server's own message is shown if it is a non-empty string, passed
  // through ErrorText::bounded(); a body that is not a JSON object falls back to the general text.
  if (request.status() < 200 || request.status() >= 300) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonValue message = doc.isObject() ? doc.object().value(QStringLiteral("message")) : QJsonValue();
    update({.phase = UpdatePhase::failed,
            .errorMessage = message.isString() && !message.toString().isEmpty() ? ErrorText::bounded(message.toString())
                                                                                : kServerUnreachableText});
    co_return;
  }

  // The whole reply is read into these two before the state takes any of it, so a reply that
  // proves invalid halfway sets only the failed phase and its text and cannot leave a mixed offer.
  std::optional<QString> decision;
  AppUpdateInfo::Changes offer;
  try {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject()) throw std::runtime_error("the reply is not a JSON object");
    const std::optional<QJsonObject> dataObject = JsonReader::strict(doc.object()).optObject(QStringLiteral("data"));
    if (!dataObject) throw std::runtime_error("the reply has no \"data\" object");
    const JsonReader data = JsonReader::strict(*dataObject);
    decision = data.text(QStringLiteral("decision"), QStringLiteral("none"));
    // "none" needs no release or artifact. Of the others, manual_major gives the phase that
    // downloadUpdate() refuses, automatic may start the download below, and any further value
    // stays in updateAvailable until downloadUpdate() is called.
    if (*decision != QStringLiteral("none")) {
      const std::optional<QJsonObject> releaseObject = data.optObject(QStringLiteral("release"));
      const std::optional<QJsonObject> artifactObject = data.optObject(QStringLiteral("artifact"));
      if (!releaseObject) throw std::runtime_error("the reply has no \"release\" object");
      if (!artifactObject) throw std::runtime_error("the reply has no \"artifact\" object");
      const JsonReader release = JsonReader::lenient(*releaseObject);
      const JsonReader artifact = JsonReader::lenient(*artifactObject);
      const auto assetName = artifact.optAnyText(QStringLiteral("name"));
      if (assetName && !isPlainFileName(*assetName)) {
        throw std::runtime_error("the installer's name is not a plain file name");
      }
      const auto artifactUrl = artifact.optAnyText(QStringLiteral("url"));
      // Only the JSON value true makes the update mandatory; "true" as text, 1 or a missing key
      // does not. A size or hash may be missing here: without a size downloadUpdate() skips the
      // size check, without a hash its verification fails.
      offer = {.appVersion = version,
               .buildNumber = build,
               .phase = *decision == QStringLiteral("manual_major") ? UpdatePhase::manualMajor
                                                                    : UpdatePhase::updateAvailable,
               .releaseId = release.optAnyText(QStringLiteral("id")),
               .latestVersion = release.optAnyText(QStringLiteral("version")),
               .latestBuildNumber = parsedInteger(release, QStringLiteral("buildNumber")),
               .releaseType = release.optAnyText(QStringLiteral("releaseType")),
               .releaseNotes = release.optAnyText(QStringLiteral("releaseNotes")),
               .downloadUrl = artifactUrl ? std::optional<QString>(absoluteUrl(*artifactUrl)) : std::nullopt,
               .assetName = assetName,
               .sha256 = artifact.optAnyText(QStringLiteral("sha256")),
               .packageSize = parsedInteger(artifact, QStringLiteral("sizeBytes")),
               .mandatory = data.value(QStringLiteral("mandatory")) == QJsonValue(true),
               .lastCheckedAt = QDateTime::currentDateTime(),
               .clearError = true,
               .clearDownload = true};
    }
  } catch (const std::exception& e) {
    qCWarning(lcUpdate).noquote() << "[UpdateService] check failed: " << e.what();
    update({.phase = UpdatePhase::failed, .errorMessage = kInvalidInfoText});
    co_return;
  }

  if (*decision == QStringLiteral("none")) {
    update({.phase = UpdatePhase::noUpdate, .lastCheckedAt = QDateTime::currentDateTime(), .clearError = true});
    co_return;
  }
  // A field the new offer leaves out must not keep the old offer's value.
  AppUpdateInfo next = state();
  next.releaseId.reset();
  next.latestVersion.reset();
  next.latestBuildNumber.reset();
  next.releaseType.reset();
  next.releaseNotes.reset();
  next.downloadUrl.reset();
  next.assetName.reset();
  next.sha256.reset();
  next.packageSize.reset();
  setState(next.copyWith(offer));
  // Sent after setState(), because reportEvent() takes the release id and target version from the
  // state.
  co_await reportEvent(QStringLiteral("available"));
  if (alive.expired()) co_return;
  // The setting is read after the await, so switching it off during the report still prevents the
  // download.
  if (*decision == QStringLiteral("automatic") && allowAutoDownload && state().autoDownloadEnabled) {
    co_await downloadUpdate();
  }
}

// --- download ------------------------------------------------------------------

QCoro::Task<> UpdateService::downloadUpdate() {
  const AppUpdateInfo& s = state();
  if (!s.downloadUrl || !s.assetName || s.phase == UpdatePhase::manualMajor) co_return;
  if (!isPlainFileName(*s.assetName)) co_return;
  const auto alive = aliveToken();

  const QString dir = updateDirectory();
  const QString installerPath = dir + QLatin1Char('/') + *s.assetName;
  const QString partialPath = installerPath + QStringLiteral(".partial");
  // The size of the partial file is the only record of earlier progress: with 3,000,000 bytes on
  // disk the request asks for byte 3,000,000 onwards, the first byte being number 0.
  qint64 offset = QFileInfo(partialPath).isFile() ? QFileInfo(partialPath).size() : 0;

  // The token is in place before the first await, so a pause during the download_started report is
  // seen: the mark alone then skips the transfer, as there is no reply to abort yet. This frame
  // keeps its own reference, since a later download replaces the member.
  auto token = std::make_shared<CancelToken>();
  m_cancelToken = token;
  update({.phase = UpdatePhase::downloading, .downloadedBytes = offset, .clearError = true});

  co_await reportEvent(QStringLiteral("download_started"));
  if (alive.expired()) co_return;

  // The transfer. Whatever ends it, the partial file stays for the next attempt.
  bool transferred = false;
  {
    QFile partial(partialPath);
    const bool opened = partial.open(offset > 0 ? (QIODevice::WriteOnly | QIODevice::Append)
                                                : (QIODevice::WriteOnly | QIODevice::Truncate));
    if (opened && !token->cancelled) {
      QNetworkRequest request(QUrl(*state().downloadUrl));
      // Aborts when no bytes are transferred for 20 s; it does not limit the length of the whole
      // download.
      request.setTransferTimeout(kConnectTimeoutMs);
      if (offset > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-");
      std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network->get(request));
      token->reply = reply.get();
      bool writeFailed = false;
      bool rangeChecked = false;
      QObject context;  // the connections below end with this frame
      // May be called for each metadata change and each chunk, but decides once: 206 keeps the
      // offset, 200 empties the file and sets the offset to 0. It must run before the first write,
      // which is why writeReceived() calls it too.
      const auto checkRange = [&] {
        if (rangeChecked || offset == 0 || !succeeded(reply.get())) return;  // not yet the final answer
        rangeChecked = true;
        // A server that ignores the range sends the whole file: start the file
        // afresh instead of appending the whole file to the part on disk.
        if (updateServiceStatusOf(reply.get()) == 200) {
          partial.resize(0);
          offset = 0;
        }
      };
      const auto writeReceived = [&] {
        checkRange();
        // The body of a redirect or an error page must not get into the installer.
        if (!succeeded(reply.get())) return;
        const QByteArray chunk = reply->readAll();
        // A short write, for example on a full disk, ends the transfer; writeFailed also keeps the
        // final read after the await from writing on.
        if (!chunk.isEmpty() && partial.write(chunk) != chunk.size()) {
          writeFailed = true;
          reply->abort();
        }
      };
      QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &context, checkRange);
      QObject::connect(reply.get(), &QNetworkReply::readyRead, &context, writeReceived);
      // The reply counts only the bytes of this request, so the offset is added. With 3,000,000
      // bytes on disk and 1,000,000 received of a 10,000,000 byte package, progress is 0.4.
      // Without a package size, this request's total of 7,000,000 plus the offset gives the same
      // 10,000,000; with neither known, progress stays 0.0. The offset is captured by reference
      // because checkRange may set it back to 0.
      QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &context,
                       [this, &offset, alive](qint64 received, qint64 total) {
                         if (alive.expired()) return;
                         const std::optional<qint64> size = state().packageSize;
                         const qint64 expected = size ? *size : (total >= 1 ? total + offset : 0);
                         const double progress =
                             expected >= 1 ? std::clamp(double(received + offset) / double(expected), 0.0, 1.0) : 0.0;
                         update({.phase = UpdatePhase::downloading,
                                 .downloadedBytes = received + offset,
                                 .downloadProgress = progress});
                       });
      co_await reply.get();
      if (alive.expired()) co_return;
      if (succeeded(reply.get()) && !writeFailed) writeReceived();  // what is left after the last report
      token->reply = nullptr;
      partial.close();
      // A part on disk that already holds the whole file gets "range not
      // satisfiable": the verification below decides what it is worth, so a
      // complete part is not refused at every attempt.
      const bool nothingLeft = offset > 0 && updateServiceStatusOf(reply.get()) == 416 && !token->cancelled;
      // A 2xx status alone is not enough: the connection may break after the headers or a write
      // may fail, so the reply's and the file's errors count as well.
      transferred = nothingLeft || (reply->error() == QNetworkReply::NoError && succeeded(reply.get()) &&
                                    !writeFailed && partial.error() == QFileDevice::NoError);
      if (!transferred && !token->cancelled) {
        qCWarning(lcUpdate).noquote() << "[UpdateService] download failed:" << reply->errorString() << "status"
                                      << updateServiceStatusOf(reply.get());
      }
    }
  }
  // A newer download may have put its own token here; that one must stay.
  if (m_cancelToken == token) m_cancelToken.reset();

  // The pause is tested before the failure, because an aborted reply also counts as not
  // transferred.
  if (token->cancelled) {
    update({.phase = UpdatePhase::paused, .downloadedBytes = QFileInfo(partialPath).size()});
    co_return;
  }
  if (!transferred) {
    update({.phase = UpdatePhase::failed, .errorMessage = kDownloadFailedText});
    co_return;
  }

  update({.phase = UpdatePhase::verifying});
  QString failure;
  const std::optional<qint64> expectedSize = state().packageSize;
  const std::optional<QString> expectedHash = state().sha256;
  // The size is compared first, as it is cheap and spares hashing a file that cannot match.
  // Without a package size the hash alone decides.
  if (expectedSize && QFileInfo(partialPath).size() != *expectedSize) {
    failure = QStringLiteral("Downloaded file size mismatch.");
  } else {
    const QString digest = co_await sha256OfFile(partialPath);
    if (alive.expired()) co_return;
    // The computed digest is lowercase, hence toLower() on the expected one. A file that cannot be
    // read and an offer without a hash both fail.
    if (digest.isEmpty() || !expectedHash || digest != expectedHash->toLower()) {
      failure = QStringLiteral("Downloaded installer checksum mismatch.");
    } else {
      // QFile::rename() does not overwrite, so an older file of that name has to go first. The
      // download gets its final name only now, after verification; until then it keeps the
      // .partial ending.
      if (QFileInfo::exists(installerPath)) QFile::remove(installerPath);
      if (!QFile::rename(partialPath, installerPath)) {
        failure = QStringLiteral("The verified installer could not be stored.");
      }
    }
  }
  if (!failure.isEmpty()) {
    qCWarning(lcUpdate).noquote() << "[UpdateService] verification failed:" << failure;
    // Unlike after a broken transfer, the part is deleted: resuming from bad bytes would fail
    // again at the next attempt.
    QFile::remove(partialPath);
    co_await reportEvent(QStringLiteral("verification_failed"), QStringLiteral("CHECKSUM_OR_SIZE_MISMATCH"));
    if (alive.expired()) co_return;
    update({.phase = UpdatePhase::failed, .errorMessage = kVerifyFailedText});
    co_return;
  }

#ifndef Q_OS_WIN
  // The helper starts the installer as a program.
  QFile(installerPath).setPermissions(QFile(installerPath).permissions() | QFile::ExeOwner);
#endif
  update({.phase = UpdatePhase::readyToInstall,
          .downloadedPath = installerPath,
          .downloadedBytes = QFileInfo(installerPath).size(),
          .downloadProgress = 1.0});
  // Stored before the reports are sent, so that closing the application during them does not lose
  // the finished download.
  persistReadyUpdate(installerPath);
  co_await reportEvent(QStringLiteral("download_completed"));
  if (alive.expired()) co_return;
  co_await reportEvent(QStringLiteral("verification_success"));
}

void UpdateService::persistReadyUpdate(const QString& installerPath) {
  Preferences& p = *m_preferences;
  const auto previous = p.windowsUpdateReadyInstaller();
  // When the path is the same, the file is the new installer itself and must stay.
  if (previous && *previous != installerPath) QFile::remove(*previous);
  const AppUpdateInfo& s = state();
  if (s.releaseId) p.setWindowsUpdateReadyReleaseId(*s.releaseId);
  if (s.latestVersion) p.setWindowsUpdateReadyVersion(*s.latestVersion);
  if (s.latestBuildNumber) p.setWindowsUpdateReadyBuild(*s.latestBuildNumber);
  p.setWindowsUpdateReadyInstaller(installerPath);
  p.setWindowsUpdateReadyInstallerHash(s.sha256.value_or(QString()));
  // Lets installPendingUpdateBeforeLaunch() take up the update at a later start if installUpdate()
  // has not been called by then.
  p.setWindowsUpdateInstallOnNextLaunch(true);
}

void UpdateService::pauseDownload() {
  if (!m_cancelToken) return;
  // Marked before the abort: abort() ends the reply, and the download code that then goes on reads
  // the mark to choose paused instead of failed.
  m_cancelToken->cancelled = true;
  m_cancelToken->reason = QStringLiteral("Paused by user");
  if (m_cancelToken->reply) m_cancelToken->reply->abort();
}

// Resuming needs no step of its own: downloadUpdate() finds the part on disk and asks for the
// rest.
QCoro::Task<> UpdateService::resumeDownload() { return downloadUpdate(); }

void UpdateService::setAutoDownloadEnabled(bool enabled) {
  m_preferences->setWindowsUpdateAutoDownload(enabled);
  update({.autoDownloadEnabled = enabled});
}

void UpdateService::openMajorDownload() {
  if (state().downloadUrl) QDesktopServices::openUrl(QUrl(*state().downloadUrl));
}

// --- hand-over -------------------------------------------------------------------

QStringList UpdateService::updaterArguments(const QString& installerPath, const QString& sha256,
                                            Preferences& preferences) {
  const LaunchEnvironment& environment = launchEnvironment();
  QStringList arguments{QStringLiteral("--parent-pid"), QString::number(environment.processId),
                        QStringLiteral("--installer"),  installerPath,
                        QStringLiteral("--sha256"),     sha256,
                        QStringLiteral("--app"),        environment.appPath,
                        QStringLiteral("--result"),     resultFilePath()};
  const auto rollback = preferences.windowsUpdateCurrentInstaller();
  const auto rollbackHash = preferences.windowsUpdateCurrentInstallerHash();
  // The rollback options go in together or not at all: path, hash and file must be present.
  // Otherwise the helper gets only the five pairs above and no installer to go back to.
  if (rollback && rollbackHash && QFileInfo(*rollback).isFile()) {
    arguments << QStringLiteral("--rollback-installer") << *rollback << QStringLiteral("--rollback-sha256")
              << *rollbackHash;
  }
  return arguments;
}

void UpdateService::launchUpdater(const QString& sha256, const QString& installerPath, Preferences& preferences,
                                  const std::optional<QString>& releaseId, const std::optional<QString>& version) {
  static const char* const kNotFound = "Windows updater component was not found.";
  const LaunchEnvironment& environment = launchEnvironment();
  // Tested before the preferences are written, so a missing helper leaves no new pending values
  // behind.
  if (!QFileInfo(environment.helperPath).isFile()) throw std::runtime_error(kNotFound);

  // Written before the helper starts, as this process ends soon afterwards. The next run reads
  // them to name the release in its report and, on success, to make this installer the new
  // rollback choice.
  if (releaseId) preferences.setWindowsUpdatePendingReleaseId(*releaseId);
  if (version) preferences.setWindowsUpdatePendingVersion(*version);
  preferences.setWindowsUpdatePendingInstaller(installerPath);
  preferences.setWindowsUpdatePendingInstallerHash(sha256);

  const QString dir = updateDirectory();
  qint64 stamp = QDateTime::currentMSecsSinceEpoch();
  QString copy;
  // The helper runs from a copy under a fresh name, so the original in the application folder is
  // not the file in use. If the name with stamp 1000 exists, 1001 is tried next.
  do {
    copy = dir + QLatin1Char('/') + kHelperCopyPrefix + QString::number(stamp++) + programSuffix();
  } while (QFileInfo::exists(copy));
  if (!QFile::copy(environment.helperPath, copy)) throw std::runtime_error(kNotFound);
  QFile(copy).setPermissions(QFile(environment.helperPath).permissions() | QFile::ExeOwner | QFile::ReadOwner);

  const QStringList arguments = updaterArguments(installerPath, sha256, preferences);
  if (!environment.startDetached || !environment.startDetached(copy, arguments)) {
    throw std::runtime_error(kNotFound);
  }
  qCInfo(lcUpdate).noquote() << "[UpdateService] update helper started:" << copy;
}

QCoro::Task<> UpdateService::exitAfterHandOver() {
  QTimer delay;
  delay.setSingleShot(true);
  delay.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
  delay.start(kHandOverExitDelay);
  co_await delay;
  // Fetched after the wait, since the override may have been replaced meanwhile.
  const LaunchEnvironment& environment = launchEnvironment();
  if (environment.exitProcess) environment.exitProcess(0);
}

QCoro::Task<> UpdateService::installUpdate() {
  // A copy, not a reference: the state can change during the await below, while installer, hash
  // and release must stay together.
  const AppUpdateInfo s = state();
  if (!s.downloadedPath || !s.sha256) co_return;
  const auto alive = aliveToken();
  update({.phase = UpdatePhase::installing, .clearError = true});
  co_await reportEvent(QStringLiteral("install_started"));
  if (alive.expired()) co_return;
  // Taken away before the launch, so that the next start does not hand the same installer over a
  // second time; put back when the helper could not be started.
  m_preferences->removeWindowsUpdateInstallOnNextLaunch();
  try {
    launchUpdater(*s.sha256, *s.downloadedPath, *m_preferences, s.releaseId, s.latestVersion);
  } catch (const std::exception& e) {
    qCWarning(lcUpdate).noquote() << "[UpdateService] install failed:" << e.what();
    m_preferences->setWindowsUpdateInstallOnNextLaunch(true);
    update({.phase = UpdatePhase::readyToInstall, .errorMessage = kInstallFailedText});
    co_return;
  }
  co_await exitAfterHandOver();
}

void UpdateService::installLater() {
  // Sets the flag again where it is gone although the installer is still ready, for example after
  // a failed install and a restart.
  if (state().phase == UpdatePhase::readyToInstall) m_preferences->setWindowsUpdateInstallOnNextLaunch(true);
}

QCoro::Task<bool> UpdateService::installPendingUpdateBeforeLaunch() {
  Preferences preferences;
  // Awaited here instead of returning the inner task: the other overload works on a reference, and
  // this frame keeps the object alive until it has ended.
  co_return co_await installPendingUpdateBeforeLaunch(preferences);
}

QCoro::Task<bool> UpdateService::installPendingUpdateBeforeLaunch(Preferences& preferences) {
  // An absent flag and a false one both mean no. True is returned only when the helper has been
  // started.
  if (preferences.windowsUpdateInstallOnNextLaunch() != true) co_return false;
  const auto installer = preferences.windowsUpdateReadyInstaller();
  const auto hash = preferences.windowsUpdateReadyInstallerHash();
  if (installer && hash && QFileInfo(*installer).isFile()) {
    const QString digest = co_await sha256OfFile(*installer);
    // The file is hashed again, since it may have changed on disk between the two runs.
    if (!digest.isEmpty() && digest == hash->toLower()) {
      const auto releaseId = preferences.windowsUpdateReadyReleaseId();
      const auto version = preferences.windowsUpdateReadyVersion();
      preferences.removeWindowsUpdateInstallOnNextLaunch();
      try {
        launchUpdater(*hash, *installer, preferences, releaseId, version);
        co_return true;
      } catch (const std::exception& e) {
        qCWarning(lcUpdate).noquote() << "[UpdateService] launch-time install failed: " << e.what();
        preferences.setWindowsUpdateInstallOnNextLaunch(true);
        co_return false;
      }
    }
    // Reached when the digest does not match or cannot be computed. The file goes together with
    // its ready values, so that restoreReadyUpdate() does not offer it. When the helper fails to
    // start, the function has returned above and both stay for another try.
    QFile::remove(*installer);
  }
  clearReadyPreferences(preferences);
  co_return false;
}

void UpdateService::clearReadyPreferences(Preferences& preferences) {
  preferences.removeWindowsUpdateReadyReleaseId();
  preferences.removeWindowsUpdateReadyVersion();
  preferences.removeWindowsUpdateReadyBuild();
  preferences.removeWindowsUpdateReadyInstaller();
  preferences.removeWindowsUpdateReadyInstallerHash();
  preferences.removeWindowsUpdateInstallOnNextLaunch();
}

QCoro::Task<> UpdateService::reportPreviousInstallResult() {
  const auto alive = aliveToken();
  try {
    const QString path = resultFilePath();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) co_return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    file.close();
    // Content that is not a JSON object ends the pass without deleting anything, so the second
    // pass can still read a file that was only half written.
    if (!doc.isObject()) co_return;
    const QJsonObject result = doc.object();
    const bool success = result.value(QStringLiteral("success")).toBool(false);
    const bool rolledBack = result.value(QStringLiteral("rolledBack")).toBool(false);
    const QString eventType = success      ? QStringLiteral("install_success")
                              : rolledBack ? QStringLiteral("rollback_success")
                                           : QStringLiteral("install_failed");
    const std::optional<QString> errorCode =
        success ? std::nullopt : JsonReader::lenient(result).optAnyText(QStringLiteral("reason"));
    Preferences& p = *m_preferences;
    co_await reportEvent(eventType, errorCode, p.windowsUpdatePendingReleaseId(), p.windowsUpdatePendingVersion());
    if (alive.expired()) co_return;
    // The installer just applied becomes the rollback choice for the next update, and the ready
    // values go, as they describe what is now installed. After a failure or rollback they stay, so
    // restoreReadyUpdate() can offer the update again.
    if (success) {
      const auto installer = p.windowsUpdatePendingInstaller();
      const auto hash = p.windowsUpdatePendingInstallerHash();
      if (installer && hash) {
        p.setWindowsUpdateCurrentInstaller(*installer);
        p.setWindowsUpdateCurrentInstallerHash(*hash);
      }
      clearReadyPreferences(p);
    }
    p.removeWindowsUpdatePendingInstaller();
    p.removeWindowsUpdatePendingInstallerHash();
    p.removeWindowsUpdatePendingReleaseId();
    p.removeWindowsUpdatePendingVersion();
    // Deleted last: if the service ends during the report, the file and the pending values are
    // still there and the next start reports again.
    QFile::remove(path);
  } catch (const std::exception& e) {
    qCDebug(lcUpdate).noquote() << "[UpdateService] install result not reported:" << e.what();
  }
}

QCoro::Task<> UpdateService::seedRecoveryInstaller(QString version, QString build, Preferences& preferences) {
  // A stored rollback installer is never replaced here; a successful update does that in
  // reportPreviousInstallResult().
  if (preferences.windowsUpdateCurrentInstaller()) co_return;
  const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
  if (localAppData.isEmpty()) co_return;
  // For version 1.4.0 and build 28 the name is kavori_recovery_1.4.0+28.exe. It must match the
  // running version, because a rollback has to bring back what runs now.
  const QString path = QDir(localAppData)
                           .filePath(QStringLiteral("KavoriUpdaterCache/kavori_recovery_") + version +
                                     QLatin1Char('+') + build + QStringLiteral(".exe"));
  if (!QFileInfo(path).isFile()) co_return;
  const QString digest = co_await sha256OfFile(path);
  if (digest.isEmpty()) co_return;
  preferences.setWindowsUpdateCurrentInstaller(path);
  preferences.setWindowsUpdateCurrentInstallerHash(digest);
}

void UpdateService::cleanupUpdaterCopies() {
  const QDir dir(updateDirectory());
  const QStringList names = dir.entryList({kHelperCopyPrefix + QLatin1Char('*')}, QDir::Files);
  for (const QString& name : names) {
    if (!QFile::remove(dir.filePath(name))) return;  // still running: the next pass tries again
  }
}

const Provider<UpdateService> updateServiceProvider("updateServiceProvider", [](Ref& ref) {
  return std::make_shared<UpdateService>(ref.readShared(preferencesProvider));
});

#include "update_service.moc"
