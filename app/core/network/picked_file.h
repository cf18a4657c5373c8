#pragma once

// A file the user picked for an upload: its path and its bytes, read from disk at
// most once. Copies share that one read, so a caller that keeps the bytes too (the
// logo cache) holds exactly what the upload sent.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class PickedFile {
 public:
  // Implicit: wherever a picked file is asked for, its path will do.
  PickedFile(QString path);                                              // NOLINT(google-explicit-constructor)
  PickedFile(const char* path) : PickedFile(QString::fromUtf8(path)) {}  // NOLINT(google-explicit-constructor)

  // A file whose bytes are at hand already (read by a dialog); its path is the name.
  [[nodiscard]] static PickedFile fromBytes(const QString& fileName, const QByteArray& bytes);

  [[nodiscard]] const QString& path() const { return m_path; }
  // The last part of the path: the name the upload sends.
  [[nodiscard]] QString fileName() const;
  // Read at the first call; throws std::runtime_error when the file cannot be read.
  [[nodiscard]] QByteArray bytes() const;

 private:
  QString m_path;
  std::shared_ptr<std::optional<QByteArray>> m_bytes;
};
