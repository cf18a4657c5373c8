#pragma once

// The tab bar of pages with tabs (the documents hub, the finance hub): the
// tabs spread over the bar's width, the selected one a filled rounded pill in
// the brand colour with white text, the others muted text. It is a QTabBar:
// Left and Right move between the tabs once it has the focus.

#include <QString>
#include <QStringList>

class QTabBar;
class QWidget;

namespace AppTabBar {

[[nodiscard]] QTabBar* create(const QStringList& names, const QString& accessibleName, bool isDark,
                              QWidget* parent = nullptr);

}  // namespace AppTabBar
