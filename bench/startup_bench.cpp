// Start-up time: from process start to the first frame on screen, for the
// installed tessaro_app beside an empty Qt Widgets window program of the same
// window size started the same way, in turns, in the same run. The host maps its
// window only once the app module has drawn its first frame, so the X server's
// map notice of a top-level window is the first frame for both. Each process's
// resident memory is read 5 s after its start (1 s in the suite's tiny run, with
// KAVORI_BENCH_SMOKE set: every step is gone through, no figure is quoted).
// Prints every run, the medians and their ratios.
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
#include <thread>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// When each process's resident memory is read, in seconds after its start.
int residentAfterSeconds() { return std::getenv("KAVORI_BENCH_SMOKE") ? 1 : 5; }

// One start: milliseconds until a top-level window is mapped (negative after
// 30 s), that window's size, and the process's resident memory 5 s after its start.
struct Start {
  double ms = -1;
  double rssMb = -1;
  int width = 0;
  int height = 0;
};

double residentMbOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* status = std::fopen(path.c_str(), "r");
  if (!status) return -1;
  char line[256];
  double mb = -1;
  while (std::fgets(line, sizeof line, status)) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) mb = kb / 1024.0;
  }
  std::fclose(status);
  return mb;
}

Start start(xcb_connection_t* connection, const std::vector<std::string>& command) {
  while (xcb_generic_event_t* stale = xcb_poll_for_event(connection)) std::free(stale);
  Start out;
  const Clock::time_point begun = Clock::now();
  pid_t pid = 0;
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The programs' own output would drown the figures.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return out;
  xcb_window_t mapped = 0;
  const int fd = xcb_get_file_descriptor(connection);
  while (out.ms < 0 && Clock::now() - begun < std::chrono::seconds(30)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY && out.ms < 0) {
        out.ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
        mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      }
      std::free(event);
    }
    pollfd waitFor{fd, POLLIN, 0};
    if (out.ms < 0) poll(&waitFor, 1, 2);
  }
  if (mapped) {
    if (xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, mapped), nullptr)) {
      out.width = geometry->width;
      out.height = geometry->height;
      std::free(geometry);
    }
  }
  if (out.ms >= 0) {
    std::this_thread::sleep_until(begun + std::chrono::seconds(residentAfterSeconds()));
    out.rssMb = residentMbOf(pid);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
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

  // One unmeasured start of each warms the file cache; the client's tells the
  // size of its window, which the empty window then takes.
  const Start warm = start(connection, {argv[1]});
  const std::vector<std::string> empty{argv[2], std::to_string(warm.width > 0 ? warm.width : 1280),
                                       std::to_string(warm.height > 0 ? warm.height : 720)};
  start(connection, empty);
  std::vector<double> appMs, emptyMs, appRss, emptyRss;
  for (int i = 0; i < runs; ++i) {
    const Start a = start(connection, {argv[1]});
    const Start e = start(connection, empty);
    appMs.push_back(a.ms);
    emptyMs.push_back(e.ms);
    appRss.push_back(a.rssMb);
    emptyRss.push_back(e.rssMb);
    std::printf("run %d: tessaro_app %.1f ms (%dx%d, %.1f MB at %d s), empty window %.1f ms (%dx%d, %.1f MB at %d s)\n",
                i + 1, a.ms, a.width, a.height, a.rssMb, residentAfterSeconds(), e.ms, e.width, e.height, e.rssMb,
                residentAfterSeconds());
  }
  xcb_disconnect(connection);
  const auto failed = [](const std::vector<double>& v) {
    return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; });
  };
  if (failed(appMs) || failed(emptyMs) || failed(appRss) || failed(emptyRss)) {
    std::fprintf(stderr, "a program showed no window within 30 s, or ended before %d s\n", residentAfterSeconds());
    return 1;
  }
  const double a = median(appMs);
  const double e = median(emptyMs);
  const double ra = median(appRss);
  const double re = median(emptyRss);
  std::printf("median over %d runs: first frame tessaro_app %.1f ms, empty window %.1f ms, ratio %.2f\n", runs, a, e,
              a / e);
  std::printf("median over %d runs: resident at %d s tessaro_app %.1f MB, empty window %.1f MB, ratio %.2f\n", runs,
              residentAfterSeconds(), ra, re, ra / re);
  return 0;
}
