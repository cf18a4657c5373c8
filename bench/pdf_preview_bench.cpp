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
  std::vector<double> steps;
  steps.reserve(static_cast<size_t>(kSteps));
  QElapsedTimer clock;
  int position = slider->value();
  int direction = 1;
  for (int i = 0; i < kSteps; ++i) {
    if (position + direction > slider->maximum() || position + direction < slider->minimum()) direction = -direction;
    position += direction;
    clock.start();
    slider->setValue(position);
    card->repaint();
    QApplication::processEvents();
    steps.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  clock.start();
  card->repaint();
  const double plain = double(clock.nsecsElapsed()) / 1e6;

  const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
  const double worst = *std::max_element(steps.begin(), steps.end());
  std::printf("Document PDF settings, window %dx%d, %d slider steps to the repainted preview:\n", kWindow.width(),
              kWindow.height(), kSteps);
  std::printf("  mean %6.2f ms, worst %6.2f ms (a plain repaint of the preview: %6.2f ms)\n", mean, worst, plain);
  std::printf("  target every step under 16 ms: %s\n", worst < 16 ? "met" : "MISSED");
  std::printf("  the logo and signature fetched once each: %d and %d requests\n",
              backend.count("GET", "/uploads/demo-shop-logo.png"),
              backend.count("GET", "/uploads/demo-shop-signature.png"));
  return 0;
}
