// Start-up time: from process start to the first frame on screen, for the
// installed tessaro_app beside an empty Qt Widgets window program started the
// same way, in turns, in the same run. The host maps its window only once the app
// module has drawn its first frame, so the X server's map notice of a top-level
// window is the first frame for both. Prints every run, the medians and their
// ratio.
//
//   startup_bench <tessaro_app> <empty_widgets_window> [runs]   (needs an X display)
// bench/startup_bench.sh installs the build and runs it under Xvfb.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until a top-level window is mapped; negative after 30 s.
double timeToFirstFrame(xcb_connection_t* connection, const std::string& program) {
  while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) std::free(stale);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  // The programs' own output would drown the figures.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  double ms = -1;
  const int fd = xcb_get_file_descriptor(connection);
  while (ms < 0 && Clock::now() - start < std::chrono::seconds(30)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY && ms < 0) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      std::free(event);
    }
    pollfd waitFor{fd, POLLIN, 0};
    if (ms < 0) poll(&waitFor, 1, 2);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <tessaro_app> <empty_widgets_window> [runs]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  // One unmeasured start of each warms the file cache.
  timeToFirstFrame(connection, argv[1]);
  timeToFirstFrame(connection, argv[2]);
  std::vector<double> app, empty;
  for (int i = 0; i < runs; ++i) {
    app.push_back(timeToFirstFrame(connection, argv[1]));
    empty.push_back(timeToFirstFrame(connection, argv[2]));
    std::printf("run %d: tessaro_app %.1f ms, empty window %.1f ms\n", i + 1, app.back(), empty.back());
  }
  xcb_disconnect(connection);
  if (std::any_of(app.begin(), app.end(), [](double v) { return v < 0; }) ||
      std::any_of(empty.begin(), empty.end(), [](double v) { return v < 0; })) {
    std::fprintf(stderr, "a program showed no window within 30 s\n");
    return 1;
  }
  const double a = median(app);
  const double e = median(empty);
  std::printf("median over %d runs: tessaro_app %.1f ms, empty window %.1f ms, ratio %.2f\n", runs, a, e, a / e);
  return 0;
}
