#pragma once

// Back requests that do not come from a button: Alt+Left (the platform's back
// key), the mouse's back button and, on a pushed page, Escape. They do what the
// back control of the page on screen does:
//   1. the page's app-bar back button, when one is shown, is pressed (so a page
//      with its own back action keeps it);
//   2. otherwise a page that can go back on its stack goes back, through its
//      close guard (AppRouter::maybePop);
//   3. otherwise, inside the navigation shell, the shell answers (the page's
//      parent location, or the dashboard branch);
//   4. otherwise a full-window page goes to its parent location from the app
//      bar's table (AppBarLeading::getParentPath), by replacing the location.
// Nothing happens while an in-window dialog or sheet is open over the page, or
// while the page is closed to input (the app lock).

#include <QObject>
#include <QPointer>

class AppRouter;
class QAbstractButton;
class QWidget;

namespace BackNavigation {

// Runs one back request for the page on screen; false when there was nothing
// to go back to.
bool goBack(AppRouter& router);

// The app-bar back button shown for the page on screen, or null.
[[nodiscard]] QAbstractButton* shownBackButton(const AppRouter& router);

}  // namespace BackNavigation

// The application event filter that turns the keys and the mouse button above
// into back requests for one router's view. The router's view makes one.
class BackRequestFilter final : public QObject {
 public:
  BackRequestFilter(AppRouter& router, QWidget* view);
  ~BackRequestFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the event's receiver is on the view (a key: or the view's window
  // while nothing has the focus) with no dialog open over it.
  [[nodiscard]] bool meantForView(QObject* watched, bool key) const;

  AppRouter& m_router;
  QPointer<QWidget> m_view;
};
