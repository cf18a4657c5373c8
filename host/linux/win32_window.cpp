/*
 * Runs a top-level Qt window through the portable window-message table. HostWindowWidget turns Qt
 * events into calls of the owner's virtual HandleMessage, which passes them to
 * DispatchWindowMessage; that acts back on the window through Target. Widget and owner point at
 * each other, so closing and destroying both cut the widget's owner pointer before the widget
 * goes. Create leaves the window hidden and ends in the OnCreate hook, where a derived class adds
 * its content.
 */
#include "win32_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace host {

namespace {
// The theme flag lives where the Windows build reads it from the registry, as a
// settings value under the same path.
std::optional<std::uint32_t> readAppsUseLightTheme() {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Microsoft"),
                     QStringLiteral("Windows"));
  settings.beginGroup(QStringLiteral("CurrentVersion/Themes/Personalize"));
  const QVariant value = settings.value(QStringLiteral("AppsUseLightTheme"));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  // Going through text accepts a value held as a string or as a number; text that is no unsigned
  // decimal, such as "dark" or "-1", counts as unreadable.
  const uint number = value.toString().toUInt(&ok);  // a DWORD or nothing
  if (!ok) return std::nullopt;
  return number;
}
}  // namespace

// The top-level Qt window; it turns Qt's events into window messages.
class HostWindowWidget : public QWidget {
 public:
  explicit HostWindowWidget(Win32Window* owner) : m_owner(owner) {}
  void detach() { m_owner = nullptr; }

 protected:
  // Resize and WindowActivate go to QWidget first, so the owner reacts after Qt's own handling,
  // and return at once so that QWidget does not get the event twice. The other cases tell the
  // owner first and then reach the common call at the end. With no owner, this is a plain QWidget.
  bool event(QEvent* event) override {
    if (m_owner) {
      switch (event->type()) {
        case QEvent::Resize:
          QWidget::event(event);
          m_owner->HandleMessage(WindowMessage::Size, nullptr);
          return true;
        case QEvent::WindowActivate:
          QWidget::event(event);
          m_owner->HandleMessage(WindowMessage::Activate, nullptr);
          return true;
        case QEvent::ThemeChange:
        case QEvent::ApplicationPaletteChange:
          m_owner->HandleMessage(WindowMessage::ColorizationChanged, nullptr);
          break;
        case QEvent::ApplicationFontChange:
          m_owner->HandleMessage(WindowMessage::FontChange, nullptr);
          break;
        case QEvent::ScreenChangeInternal: {
          // The window moved to a monitor with another scale: keep its logical size.
          const QRect g = geometry();
          const Rect suggested{g.x(), g.y(), g.width(), g.height()};
          m_owner->HandleMessage(WindowMessage::DpiChanged, &suggested);
          break;
        }
        default:
          break;
      }
    }
    return QWidget::event(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (m_owner) {
      // The member is cleared before the call, so events raised during the teardown, such as those
      // from hide(), no longer reach the owner; the local copy carries the one Destroy message.
      Win32Window* owner = m_owner;
      m_owner = nullptr;
      owner->HandleMessage(WindowMessage::Destroy, nullptr);
    }
  }

 private:
  Win32Window* m_owner;
};

class Win32Window::Target : public WindowMessageTarget {
 public:
  explicit Target(Win32Window* w) : m_w(w) {}
  void clearWindowHandle() override {
    if (m_w->m_window) {
      m_w->m_window->detach();
      m_w->m_window->hide();
      // Destroy comes from inside this widget's own closeEvent, so deleting it at once would
      // remove the object under a running call; deleteLater waits for the event loop.
      m_w->m_window->deleteLater();
    }
    m_w->m_window = nullptr;
  }
  void onDestroy() override { m_w->OnDestroy(); }
  bool quitWhenClosed() const override { return m_w->m_quitWhenClosed; }
  void postQuit(int exitCode) override { QCoreApplication::exit(exitCode); }
  void moveToRect(const Rect& r) override {
    if (m_w->m_window) m_w->m_window->setGeometry(r.x, r.y, r.width, r.height);
  }
  void fitChildToClient() override {
    if (m_w->m_window && m_w->m_childContent) {
      m_w->m_childContent->setGeometry(m_w->m_window->rect());
      m_w->m_childContent->update();
    }
  }
  void focusChild() override {
    if (m_w->m_childContent) m_w->m_childContent->setFocus(Qt::ActiveWindowFocusReason);
  }
  void applySystemTheme() override { ApplySystemTheme(m_w->m_window); }

 private:
  Win32Window* m_w;
};

Win32Window::Win32Window() : m_target(std::make_unique<Target>(this)) {}

Win32Window::~Win32Window() { Destroy(); }

bool Win32Window::Create(const std::string& title, Point origin, Size size) {
  Destroy();

  const QPoint originPoint(origin.x, origin.y);
  QScreen* screen = QGuiApplication::screenAt(originPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  // Adding 0.5 rounds to the nearest DPI: a ratio of 1.1 gives 105.6, so 106. At ratio 1.25 the
  // DPI is 120, and origin 10 with width 1280 becomes 12 and 1600; dividing by 1.25 below gives 9
  // and 1280, as both steps truncate.
  const auto dpi = static_cast<unsigned>(96.0 * ratio + 0.5);
  const Rect physical = ScaledWindowRect(origin, size, dpi);

  m_window = new HostWindowWidget(this);
  m_window->setAttribute(Qt::WA_DontShowOnScreen, false);
  m_window->setWindowTitle(QString::fromStdString(title));
  // Qt places windows in device-independent pixels: hand it the physical
  // rectangle divided by the same ratio.
  m_window->setGeometry(static_cast<int>(physical.x / ratio), static_cast<int>(physical.y / ratio),
                        static_cast<int>(physical.width / ratio), static_cast<int>(physical.height / ratio));
  ApplySystemTheme(m_window);
  return OnCreate();
}

bool Win32Window::Show() {
  if (!m_window) return false;
  m_window->showMaximized();
  return true;
}

// Works without a window too, as Create calls it first to drop an earlier one. OnDestroy comes
// before the delete, so a derived class can release its content while the window still exists.
// From the destructor the virtual call reaches only this class's empty OnDestroy, so a derived
// class must free its own content in its own destructor.
void Win32Window::Destroy() {
  OnDestroy();
  if (m_window) {
    m_window->detach();
    delete m_window;
    m_window = nullptr;
  }
  // Qt deletes child widgets with their parent, so this pointer must not outlive the window.
  m_childContent = nullptr;
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }

void Win32Window::AttachChildContent(QWidget* content) {
  m_childContent = content;
  if (!m_window || !content) return;
  content->setParent(m_window);
  content->setGeometry(m_window->rect());
  content->show();
  content->setFocus();
}

QWidget* Win32Window::GetHandle() const { return m_window; }

Rect Win32Window::GetClientArea() const {
  if (!m_window) return {};
  const QRect r = m_window->rect();
  return Rect{r.x(), r.y(), r.width(), r.height()};
}

MessageResult Win32Window::HandleMessage(WindowMessage message, const Rect* suggested) {
  return DispatchWindowMessage(message, suggested, *m_target);
}

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

void ApplySystemTheme(QWidget* window) {
  if (!window) return;
  const auto attribute = DarkModeAttributeFor(readAppsUseLightTheme());
  if (!attribute) return;
  window->setProperty("darkTitleBar", *attribute == 1);
}

}  // namespace host
