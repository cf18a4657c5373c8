#pragma once

// The business logo, kept in memory and on disk ("business_branding" in the
// documents folder: "current_business_logo.png" with the bytes as downloaded and
// "business_logo_url.txt" with their address), so receipts and documents show it
// without a network. A new logo is downloaded only when the address changes or
// nothing is cached; a failed download falls back to the cached copy. All state
// is process-wide; no operation throws.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

struct BusinessLogoStorageService {
  static constexpr const char* kFolderName = "business_branding";
  static constexpr const char* kLogoFileName = "current_business_logo.png";
  static constexpr const char* kUrlFileName = "business_logo_url.txt";
  static constexpr int kTimeoutMs = 4000;

  // Loads the disk copy into memory.
  static QCoro::Task<> init();
  // The logo for the address (or the cached one without an address).
  static QCoro::Task<std::optional<QByteArray>> getLogoBytes(std::optional<QString> address);
  // Starts getLogoBytes for a non-blank address without waiting.
  static void ensureLogoCached(const std::optional<QString>& address);
  // Remembers the bytes at once, then writes both files.
  static QCoro::Task<> saveLogo(QByteArray bytes, QString address);
  // The memory bytes, else the disk copy, else none.
  static QCoro::Task<std::optional<QByteArray>> loadLocalCachedLogo();
  // An absolute address for an image address (relative ones join the base address).
  static QString resolveImageUrl(const QString& address);
  // Whether the image address is the cached business logo's address.
  static bool isBusinessLogoUrl(const std::optional<QString>& address);

  // Drops the memory copy (the sign-out wipe, so the next user never sees it).
  static void clearMemory();
  // "<documents>/business_branding".
  static QString folderPath();
  // The memory copy (tests and the image view).
  static std::optional<QByteArray> memoryBytes();
  static std::optional<QString> memoryAddress();
};
