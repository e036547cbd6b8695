// The headless backend: no window, a virtual clock and a script of commands
// (docs/headless.md) that types keys, feeds the serial ports, lets time pass
// and prints the screen, the sent bytes, tables and values.
//
// A command is taken at the start of each main-loop pass and whenever TRAQ
// waits for the operator, but not while a `wait` runs or keys given earlier
// are still waiting in the keyboard buffer. The end of the script (or
// `quit`) ends TRAQ at once by throwing ProgramExit{0}.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

// Where the script's get, set and dump find the named values, and the
// commands subsystems add: the program hands in its registry at start (the
// platform knows no module's names). Without them those commands are errors.
struct ScriptNamedValues {
  bool (*get)(std::string_view name, std::string& value) = nullptr;
  bool (*set)(std::string_view name, std::string_view value) = nullptr;
  bool (*dump)(std::string_view name, std::vector<std::string>& lines) = nullptr;
  // A command a subsystem adds ("export ..."); known tells whether one did.
  bool (*command)(std::string_view verb, std::string_view arg, std::string& output,
                  bool& known) = nullptr;
};
void SetScriptNamedValues(const ScriptNamedValues& values);

class HeadlessBackend : public Backend {
 public:
  // startLocalEpoch: the virtual clock's start (local-epoch seconds, see
  // backend.h). With realtime the machine's clock and real sleeping are
  // used instead, and `wait` waits for real.
  HeadlessBackend(std::istream& script, std::ostream& out, double startLocalEpoch,
                  bool realtime = false);

  void LoopTick() override;
  void Idle(double maxSeconds) override;
  void WaitForKey(double maxSeconds) override;
  double Now() override;
  void Sleep(double seconds) override;
  void Present() override {}
  void PlayTone(double frequencyHz, double ticks) override;
  bool Headless() const override { return true; }

  // Runs one script line as if read from the script (blank and comment
  // lines do nothing).
  void RunLine(const std::string& line);
  bool WaitRunning();
  // Tones played since the last `tones` command, the latest kMaxTones of them.
  static constexpr size_t kMaxTones = 4096;
  const std::vector<std::pair<double, double>>& Tones() const { return tones_; }

 private:
  // Reads and runs the next command line; the end of the script ends TRAQ.
  void TakeCommand();
  void Error(const std::string& line);
  void AdvanceTo(double t);
  // Real-time idling: sleeps (watching the real ports) for at most seconds.
  void RealWait(double seconds);

  std::istream& script_;
  std::ostream& out_;
  bool realtime_;
  double virtualNow_;
  double waitEnd_ = -1;    // Now() at which the running wait ends; < 0: none
  // An `until` wait also ends once get NAME gives VALUE.
  std::string untilName_, untilValue_;
  // Passes in a row that found keys still buffered; after many of them the
  // next command is taken anyway, so a script can never stall on keys that
  // TRAQ does not read.
  int keyStall_ = 0;
  std::vector<std::pair<double, double>> tones_;
  size_t tonesDropped_ = 0;  // tones given way since the last `tones`
};
