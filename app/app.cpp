#include "app.h"

#include "core/providers/provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The root page: shows snack bars along its bottom edge, one at a time.
class RootView : public QWidget, public SnackBarHost {
 public:
  RootView(ProviderContainer& container) {
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Kavori"), this);
    title->setObjectName(QStringLiteral("rootTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(28);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    applyTheme(container.read(themeProvider).state());
    m_theme = container.listen(themeProvider, [this, &container] {
      applyTheme(container.read(themeProvider).state());
    });
    scaffoldMessengerKey.attach(this);
    appNavigatorKey.attach(this);
    // In-window dialogs and bottom sheets; toasts (on this view too) stay above it.
    appOverlayHostKey.attach(new OverlayHost(this));
  }

  ~RootView() override { scaffoldMessengerKey.detach(this); }

  void showSnackBar(const SnackBar& snackBar) override {
    delete m_bar.data();
    auto* bar = new QLabel(snackBar.text, this);
    bar->setObjectName(QStringLiteral("snackBar"));
    const QColor background = snackBar.background.isValid() ? snackBar.background : QColor(0x32, 0x32, 0x32);
    bar->setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: %2; padding: 12px 16px;"
                                      " border-radius: 8px; }")
                           .arg(background.name(), snackBar.foreground.name()));
    bar->adjustSize();
    bar->move((width() - bar->width()) / 2, height() - bar->height() - 24);
    bar->show();
    bar->raise();
    m_bar = bar;
    QTimer::singleShot(snackBar.durationMs, bar, &QObject::deleteLater);
  }

 private:
  void applyTheme(ThemeMode mode) {
    const bool systemDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    const bool dark = AppTheme::isDark(mode, systemDark);
    AppTheme::apply(this, dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this));
  }

  Subscription m_theme;
  QPointer<QLabel> m_bar;
};

}  // namespace

QWidget* createRootView(ProviderContainer& container) { return new RootView(container); }
