#pragma once

// The business logo tile at the top of the sidebar and the drawer: the logo when
// it loads, else a gradient tile with the business name's first letter.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class NavigationBusinessAvatar : public QWidget {
 public:
  NavigationBusinessAvatar(double size, QString businessName, std::optional<QString> logoUrl, bool isDark,
                           QWidget* parent = nullptr);

  // The letter of the fallback tile: the name's first character in upper case,
  // for an empty name the first letter of "Kavori".
  [[nodiscard]] static QString fallbackLetter(const QString& businessName);
  // Whether the tile shows the loaded logo (false: the lettered tile).
  [[nodiscard]] bool showsLogo() const { return !m_logo.isNull(); }
  [[nodiscard]] bool triedLoad() const { return m_triedLoad; }
  [[nodiscard]] bool isLoading() const { return m_loading; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void startLoad(QString address);

  double m_size;
  QString m_name;
  bool m_dark;
  bool m_triedLoad = false;
  bool m_loading = false;
  QPixmap m_logo;
};
