// traq: the station program. Reads the command line, prepares the station
// directory, chooses the window or the headless backend and runs TRAQ.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "core/loop.h"
#include "core/options.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "core/vars.h"
#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "platform/screen.h"
#include "platform/sdl_backend.h"
#include "platform/serial.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoMarker = ".traq-demo";

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The station-directory template: the source tree's data/ when TRAQ runs
// from its build tree, else the installed copy next to the program.
std::string TemplateDir() {
#ifdef TRAQ_DATA_DIR
  if (IsDir(TRAQ_DATA_DIR)) return TRAQ_DATA_DIR;
#endif
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / "../share/traq/data", dir / "data"})
      if (IsDir(candidate)) return fs::weakly_canonical(candidate, ec).string();
  }
  return {};
}

std::string CacheHome() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache";
  return {};
}

// A fresh demo station each run: the demo overlay first, then the template
// for the rest (nothing is overwritten, so the overlay's files win). An old
// demo directory is removed only when it carries the demo marker.
bool PrepareDemoDir(const std::string& templateDir, std::string& dir, std::string& error) {
  std::string cache = CacheHome();
  if (cache.empty()) {
    error = "no cache directory for the demo station (set HOME or XDG_CACHE_HOME)";
    return false;
  }
  dir = cache + "/traq-demo";
  std::error_code ec;
  if (fs::exists(dir, ec)) {
    bool empty = IsDir(dir) && fs::is_empty(dir, ec);
    if (!fs::exists(fs::path(dir) / kDemoMarker, ec) && !empty) {
      error = dir + " exists and is not a TRAQ demo directory; not touching it";
      return false;
    }
    fs::remove_all(dir, ec);
    if (ec) {
      error = "cannot remove the old demo directory " + dir + ": " + ec.message();
      return false;
    }
  }
  std::string overlay = templateDir + "/demo";
  if (IsDir(overlay) && !PrepareStationDir(dir, overlay, error)) return false;
  if (!PrepareStationDir(dir, templateDir, error)) return false;
  std::ofstream(fs::path(dir) / kDemoMarker) << "TRAQ demo station; removed by the next traq --demo\n";
  return true;
}

// Half a minute of the demo channel (the simulated TNC replays the capture):
// the map with the stations heard is printed and pictured, then the VIEW
// screen with the last packets in their decoding colours is printed.
std::string DemoScript(const std::string& png) {
  return "wait 30\n"
         "screen\n"
         "png " + png + "\n"
         "keys V\n"
         "wait 1\n"
         "screen\n"
         "quit\n";
}

void ApplyDisplay(const std::string& display) {
  screen.refuseMain = display == "EGA" || display == "CGA";
  screen.refuseReduced = display == "CGA";
}

int RunTraq() {
  try {
    StartUp();
    MainLoop();
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options parsed;
  std::string error;
  if (!ParseOptions(argc, argv, parsed, error)) {
    if (error == "help") {
      std::fputs(UsageText(), stdout);
      return 0;
    }
    std::fprintf(stderr, "traq: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  options = parsed;

  std::unique_ptr<HeadlessBackend> headless;
  std::unique_ptr<SdlBackend> window;
  std::ifstream scriptFile;
  std::istringstream demoScript;
  std::string demoPng;
  int code = 1;
  try {
    // A script that cannot be read stops TRAQ before anything is made.
    if (options.headless && !options.script.empty()) {
      scriptFile.open(options.script);
      if (!scriptFile) {
        std::fprintf(stderr, "traq: cannot read the script %s\n", options.script.c_str());
        return 1;
      }
    }
    ApplyDisplay(options.display);
    for (int com = 1; com <= 4; ++com)
      if (!options.com[com].empty()) SetComDevice(com, options.com[com]);

    std::string templateDir = TemplateDir();
    if (templateDir.empty()) {
      std::fprintf(stderr, "traq: the station template directory (data/) is missing\n");
      return 1;
    }
    std::string home;
    if (options.demo) {
      if (!PrepareDemoDir(templateDir, home, error)) {
        std::fprintf(stderr, "traq: %s\n", error.c_str());
        return 1;
      }
    } else {
      home = options.home.empty() ? DefaultStationDir() : options.home;
      std::error_code ec;
      // Refuse an existing directory TRAQ could not write to before
      // anything is copied into it.
      if (IsDir(home) && ::access(home.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "traq: the station directory %s is not writable\n", home.c_str());
        return 1;
      }
      if (!PrepareStationDir(home, templateDir, error)) {
        std::fprintf(stderr, "traq: cannot prepare the station directory %s: %s\n", home.c_str(),
                     error.c_str());
        return 1;
      }
      home = fs::absolute(home, ec).string();
    }
    SetStationDir(home);
    options.home = home;
    // A save cut short (TRAQ killed while writing) leaves its temporary
    // beside the file; the file itself is whole, so the leftover goes.
    RemoveStaleTemporaries(home);

    RegisterAllVars();
    SetScriptNamedValues({GetVar, SetVar, DumpTable, RunScriptCommand});
    InstallRecoveryHandler();

    bool useHeadless = options.headless;
    if (!useHeadless) {
      window = std::make_unique<SdlBackend>();
      std::string why;
      if (!window->Open(why)) {
        window.reset();
        if (!options.demo) {
          std::fprintf(stderr,
                       "traq: cannot open the window (%s).\n"
                       "Is a display available? Without one run traq --headless (docs/headless.md).\n",
                       why.c_str());
          return 1;
        }
        std::printf("No window could be opened (%s)\nRunning the demo headless instead.\n", why.c_str());
        std::fflush(stdout);
        useHeadless = true;
        options.headless = true;
        demoPng = home + "/demo-screen.png";
        demoScript.str(DemoScript(demoPng));
      } else if (options.exitAfter >= 0) {
        window->ExitAfter(options.exitAfter, options.screenshot);
      }
    }
    if (useHeadless) {
      std::istream* in = &std::cin;
      if (!demoPng.empty()) {
        in = &demoScript;
      } else if (scriptFile.is_open()) {
        in = &scriptFile;
      }
      double start = options.haveStart ? options.startTime : CurrentBackend().Now();
      UseMemoryPorts(!options.realtime);
      headless = std::make_unique<HeadlessBackend>(*in, std::cout, start, options.realtime);
      SetBackend(headless.get());
    } else {
      SetBackend(window.get());
    }
    code = RunTraq();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "traq: %s\n", e.what());
    code = 1;
  }
  SetBackend(nullptr);
  std::cout.flush();
  if (!demoPng.empty() && code == 0) std::printf("Demo screenshot: %s\n", demoPng.c_str());
  return code;
}
