// Start-up time: from process start to the first frame on screen, for the
// installed tessaro_app beside an empty Qt Widgets window program of the same
// window size started the same way, in turns, in the same run. A mapped window
// is not yet a drawn one (the host paints its first frame off screen before it
// maps; the empty window maps before it draws), so the first frame is the first
// damage the X server reports on the first top-level window after its map,
// the same point for both. The time of the map is printed beside it. Each process's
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
#include <unordered_map>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// When each process's resident memory is read, in seconds after its start.
int residentAfterSeconds() { return std::getenv("KAVORI_BENCH_SMOKE") ? 1 : 5; }

// One start: milliseconds until a top-level window is mapped and until it is
// first drawn after that (negative after 30 s), that window's size, and the
// process's resident memory 5 s after its start.
struct Start {
  double mappedMs = -1;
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

Start start(xcb_connection_t* connection, uint8_t damageEvent, const std::vector<std::string>& command) {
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
  // Every top-level window gets a damage record as it is created, before it can
  // be mapped or drawn; the first one mapped is the window, and its first damage
  // notice after the map is its first frame.
  std::unordered_map<xcb_window_t, xcb_damage_damage_t> damages;
  xcb_window_t mapped = 0;
  const int fd = xcb_get_file_descriptor(connection);
  const auto elapsedMs = [begun] { return std::chrono::duration<double, std::milli>(Clock::now() - begun).count(); };
  while (out.ms < 0 && Clock::now() - begun < std::chrono::seconds(30)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const uint8_t type = event->response_type & ~0x80;
      if (type == XCB_CREATE_NOTIFY) {
        const xcb_window_t window = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
        const xcb_damage_damage_t damage = xcb_generate_id(connection);
        xcb_damage_create(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        damages[window] = damage;
        xcb_flush(connection);
      } else if (type == XCB_MAP_NOTIFY && !mapped) {
        out.mappedMs = elapsedMs();
        mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        // Anything drawn before the map is not on screen: start the record afresh.
        if (const auto found = damages.find(mapped); found != damages.end()) {
          xcb_damage_subtract(connection, found->second, XCB_NONE, XCB_NONE);
          xcb_flush(connection);
        }
      } else if (type == damageEvent && mapped && out.ms < 0 &&
                 reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == mapped) {
        out.ms = elapsedMs();
      }
      std::free(event);
    }
    pollfd waitFor{fd, POLLIN, 0};
    if (out.ms < 0) poll(&waitFor, 1, 2);
  }
  for (const auto& [window, damage] : damages) xcb_damage_destroy(connection, damage);
  xcb_flush(connection);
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
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "the X server has no damage extension\n");
    return 2;
  }
  std::free(xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  const auto damageEvent = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  // One unmeasured start of each warms the file cache; the client's tells the
  // size of its window, which the empty window then takes.
  const Start warm = start(connection, damageEvent, {argv[1]});
  const std::vector<std::string> empty{argv[2], std::to_string(warm.width > 0 ? warm.width : 1280),
                                       std::to_string(warm.height > 0 ? warm.height : 720)};
  start(connection, damageEvent, empty);
  std::vector<double> appMs, emptyMs, appMapped, emptyMapped, appRss, emptyRss;
  for (int i = 0; i < runs; ++i) {
    const Start a = start(connection, damageEvent, {argv[1]});
    const Start e = start(connection, damageEvent, empty);
    appMs.push_back(a.ms);
    emptyMs.push_back(e.ms);
    appMapped.push_back(a.mappedMs);
    emptyMapped.push_back(e.mappedMs);
    appRss.push_back(a.rssMb);
    emptyRss.push_back(e.rssMb);
    std::printf(
        "run %d: tessaro_app drawn %.1f ms (mapped %.1f, %dx%d, %.1f MB at %d s), "
        "empty window drawn %.1f ms (mapped %.1f, %dx%d, %.1f MB at %d s)\n",
        i + 1, a.ms, a.mappedMs, a.width, a.height, a.rssMb, residentAfterSeconds(), e.ms, e.mappedMs, e.width,
        e.height, e.rssMb, residentAfterSeconds());
  }
  xcb_disconnect(connection);
  const auto failed = [](const std::vector<double>& v) {
    return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; });
  };
  if (failed(appMs) || failed(emptyMs) || failed(appRss) || failed(emptyRss)) {
    std::fprintf(stderr, "a program drew no window within 30 s, or ended before %d s\n", residentAfterSeconds());
    return 1;
  }
  const double a = median(appMs);
  const double e = median(emptyMs);
  const double ra = median(appRss);
  const double re = median(emptyRss);
  std::printf("median over %d runs: mapped tessaro_app %.1f ms, empty window %.1f ms\n", runs, median(appMapped),
              median(emptyMapped));
  std::printf(
      "median over %d runs: first frame (first damage after the map) tessaro_app %.1f ms, empty window %.1f ms, "
      "ratio %.2fx (target within 1.5x)\n",
      runs, a, e, a / e);
  std::printf(
      "median over %d runs: resident at %d s tessaro_app %.1f MB, empty window %.1f MB, ratio %.2fx "
      "(target within 1.5x)\n",
      runs, residentAfterSeconds(), ra, re, ra / re);
  return 0;
}
