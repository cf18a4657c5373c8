#pragma once

// The tab bar of pages with tabs (the documents hub, the finance hub): the
// tabs spread over the bar's width, the selected one a filled rounded pill in
// the brand colour with white text, the others muted text. It is a QTabBar:
// Left and Right move between the tabs once it has the focus.

#include <QString>
#include <QStringList>

#include <functional>

class QTabBar;
class QWidget;

namespace AppTabBar {

// `rightSide`, when given, makes the widget at the right of each tab (a count
// badge): set as the tabs are made, before the bar's look, each placing of one
// lays all the tabs out again.
[[nodiscard]] QTabBar* create(const QStringList& names, const QString& accessibleName, bool isDark,
                              QWidget* parent = nullptr, const std::function<QWidget*(int)>& rightSide = {});

}  // namespace AppTabBar
