// The receipt settings and the template designer at desktop width with the demo
// shop's profile: 1,000 keystrokes in the receipt's policy field, each from the
// key to the repainted live receipt, then 1,000 keystrokes in a colour code of
// the designer, each to the repainted document preview (offscreen). The keys
// alternate between typing and erasing so the texts stay short, and every colour
// keystroke leaves a valid code that differs from the one before.
//
// Prints the mean and the worst keystroke of each; target: every one under 16 ms.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/receipt_designer_bench

#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/screens/pos_pdf_settings_screen.h"
#include "features/settings/presentation/screens/template_designer_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/pdf_preview/pos_receipt_preview_card.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "bench_timing.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/custom_text_field.h"
#include "paint_probe.h"
#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

const int kKeys = benchSize(1000, 20);
const QSize kWindow(1440, 900);

void pressKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Times each keystroke to the repainted view.
std::vector<double> timeKeys(const std::function<void(int)>& key, QWidget* view) {
  std::vector<double> steps;
  steps.reserve(static_cast<size_t>(kKeys));
  QElapsedTimer clock;
  for (int i = 0; i < kKeys; ++i) {
    clock.start();
    key(i);
    view->repaint();
    QApplication::processEvents();
    steps.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  return steps;
}

void report(const char* what, std::vector<double> steps) {
  const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
  std::sort(steps.begin(), steps.end());
  const int over = static_cast<int>(std::count_if(steps.begin(), steps.end(), [](double ms) { return ms >= 16; }));
  std::printf("%s, window %dx%d, %d keystrokes to the repainted preview:\n", what, kWindow.width(), kWindow.height(),
              kKeys);
  std::printf("  mean %6.2f ms, median %6.2f ms, worst %6.2f ms; %d at 16 ms or more; target: %s\n", mean,
              steps[steps.size() / 2], steps.back(), over, steps.back() < 16 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TestBackend backend;
  DemoStore demo;
  seedDemoStore(demo);
  installBusinessRoutes(backend, demo);
  ApiConfig::setBaseUrl(backend.baseUrl());

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  QCoro::waitFor(container.read(businessProvider).loadCachedBusiness(demo.business.value("_id").toString()));
  AppRouter router(RouterConfig{});

  {
    bench::ColumnWindow window(kWindow);
    auto* screen = new PosPdfSettingsScreen(container, router);
    window.add(screen);
    bench::waitFor([&] { return screen->policyField() != nullptr; }, "the receipt form");
    bench::settle(100);
    QWidget* policy = screen->policyField()->input();
    policy->setFocus();
    report("Receipt policy field", timeKeys(
                                       [&](int i) {
                                         if (i % 2 == 0) {
                                           pressKey(policy, Qt::Key_A, QStringLiteral("a"));
                                         } else {
                                           pressKey(policy, Qt::Key_Backspace, QString());
                                         }
                                       },
                                       screen->preview()));
  }
  {
    bench::ColumnWindow window(kWindow);
    auto* screen = new TemplateDesignerScreen(container, router, std::nullopt);
    window.add(screen);
    bench::settle(100);
    QLineEdit* code = screen->colourField(0)->lineEdit();
    code->setFocus();
    code->end(false);
    // "#4F46E5" → "#4F46E" → "#4F46ED" → "#4F46E" → "#4F46E5" …: every other key a new colour.
    report("Designer colour field", timeKeys(
                                        [&](int i) {
                                          if (i % 2 == 0) {
                                            pressKey(code, Qt::Key_Backspace, QString());
                                          } else {
                                            const bool d = (i / 2) % 2 == 0;
                                            pressKey(code, d ? Qt::Key_D : Qt::Key_5,
                                                     d ? QStringLiteral("D") : QStringLiteral("5"));
                                          }
                                        },
                                        screen->preview()));
  }
  return 0;
}
