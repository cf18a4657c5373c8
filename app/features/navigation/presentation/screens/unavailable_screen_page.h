#pragma once

// The page of a route whose screen is not part of this version: it names the
// screen and says so, and offers nothing else.

#include <QWidget>

class UnavailableScreenPage : public QWidget {
 public:
  explicit UnavailableScreenPage(QString screenName, QWidget* parent = nullptr);
  [[nodiscard]] const QString& screenName() const { return m_name; }

 private:
  QString m_name;
};
