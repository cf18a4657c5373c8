// A document kind's PDF settings at desktop width with the demo shop's profile
// (logo and signature loaded once, then served from the run's cache): 1,000
// steps of the "Logo Display Width" slider, each from the slider's new value to
// the repainted preview (the working copy replaced, the screen redrawn, the
// page laid out again and painted), in the same run as one plain repaint of the
// preview with nothing changed (offscreen, release build).
//
// Prints the mean and the worst step; target: every step under 16 ms.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/pdf_preview_bench

#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "bench_timing.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_slider.h"
#include "paint_probe.h"
#include "shared/widgets/app_network_image.h"
#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

const int kSteps = benchSize(1000, 20);
const QSize kWindow(1440, 900);

bool imagesShown(PdfTemplatePreviewCard* card) {
  for (const char* key : {"logo", "signature"}) {
    AppNetworkImage* view = card->imageView(QString::fromLatin1(key));
    if (!view || view->phase() != AppNetworkImage::Phase::image) return false;
  }
  return true;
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

  bench::ColumnWindow window(kWindow);
  auto* screen = new FeaturePdfSettingsScreen(container, router, QStringLiteral("invoice"), QStringLiteral("Invoices"));
  window.add(screen);
  bench::waitFor([&] { return screen->shownState() == QLatin1String("form"); }, "the form");
  PdfTemplatePreviewCard* card = screen->preview();
  bench::waitFor([&] { return imagesShown(card); }, "the logo and the signature");
  bench::settle(100);

  AppSlider* slider = screen->sliderTile(QStringLiteral("Logo Display Width"))->slider();
  std::vector<double> steps, cpu;
  steps.reserve(static_cast<size_t>(kSteps));
  cpu.reserve(static_cast<size_t>(kSteps));
  QElapsedTimer clock;
  int position = slider->value();
  int direction = 1;
  for (int i = 0; i < kSteps; ++i) {
    if (position + direction > slider->maximum() || position + direction < slider->minimum()) direction = -direction;
    position += direction;
    const double cpuStart = benchCpuMs();
    clock.start();
    slider->setValue(position);
    card->repaint();
    QApplication::processEvents();
    steps.push_back(double(clock.nsecsElapsed()) / 1e6);
    cpu.push_back(benchCpuMs() - cpuStart);
  }
  clock.start();
  card->repaint();
  const double plain = double(clock.nsecsElapsed()) / 1e6;
  // The layout pass alone, for the same inputs at the card's width.
  const int passes = benchSize(200, 2);
  clock.start();
  for (int i = 0; i < passes; ++i) (void)PdfTemplatePreviewCard::layOut(card->inputs(), card->width());
  const double layout = double(clock.nsecsElapsed()) / 1e6 / passes;

  const auto meanOf = [](const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  };
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  const double worst = sorted.back();
  const double p99 = sorted[static_cast<size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
  const int over = static_cast<int>(std::count_if(steps.begin(), steps.end(), [](double ms) { return ms >= 16; }));
  std::printf("Document PDF settings, window %dx%d, %d slider steps to the repainted preview:\n", kWindow.width(),
              kWindow.height(), kSteps);
  std::printf(
      "  wall: mean %6.2f ms, median %6.2f ms, 99th %6.2f ms, worst %6.2f ms; %d of %d steps at 16 ms or more\n",
      meanOf(steps), sorted[sorted.size() / 2], p99, worst, over, kSteps);
  std::printf("  processor time (all threads): mean %6.2f ms, worst %6.2f ms\n", meanOf(cpu),
              *std::max_element(cpu.begin(), cpu.end()));
  std::printf("  a plain repaint of the preview: %6.2f ms, a layout pass: %6.2f ms\n", plain, layout);
  std::printf("  target every step under 16 ms: %s\n", worst < 16 ? "met" : "MISSED");
  std::printf("  the logo and signature fetched once each: %d and %d requests\n",
              backend.count("GET", "/uploads/demo-shop-logo.png"),
              backend.count("GET", "/uploads/demo-shop-signature.png"));
  return 0;
}
