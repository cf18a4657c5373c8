/*
 * Loads a picked file lazily into an optional that copies share through a pointer, so a read by
 * one copy serves the others.
 */
#include "core/network/picked_file.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

PickedFile::PickedFile(QString path)
    : m_path(std::move(path)), m_bytes(std::make_shared<std::optional<QByteArray>>()) {}

PickedFile PickedFile::fromBytes(const QString& fileName, const QByteArray& bytes) {
  PickedFile file(fileName);
  *file.m_bytes = bytes;
  return file;
}

QString PickedFile::fileName() const { return QFileInfo(m_path).fileName(); }

QByteArray PickedFile::bytes() const {
  // Tests the optional, not the size, so an empty file is also read only once.
  if (!*m_bytes) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
      throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString()).toStdString());
    }
    *m_bytes = file.readAll();
  }
  return **m_bytes;
}
