// traq-df: a Doppler DF unit for TRAQ to read, without a unit.
//
// It serves a pseudo-terminal (printing its path as the first line of its
// output), or writes to standard output with --stdout, and sends a stream
// of bearing measurements relative to the vehicle's heading, as either of
// the two units TRAQ reads:
//   letters   one character per measurement: "@" to "H" for 0 to 180
//             degrees clockwise from dead ahead in steps of 22.5, "a" to
//             "h" for the steps counter-clockwise ("`" is dead ahead too)
//   numbers   one bearing per line in degrees with one decimal, ended by
//             a carriage return and a line feed ("123.5\r\n")
// The measured bearing may sweep round, scatter about its value, and come
// with noise bytes between the measurements, as a unit does on a poor
// signal. See docs/df.md.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace {

struct Options {
  bool numbers = false;    // the number unit, else the letter unit
  double bearing = 0;      // relative degrees, clockwise from dead ahead
  double sweep = 0;        // degrees per second the bearing turns
  double spread = 0;       // each measurement within +- this of the bearing
  double rate = 4;         // measurements per second
  double noise = 0;        // share (0 to 1) of measurements followed by a junk byte
  double duration = 0;     // seconds; 0: until stopped
  unsigned seed = 1;
  bool toStdout = false;
};

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: traq-df [--unit letters|numbers] [--bearing DEG] [--sweep DEG_PER_S]\n"
               "               [--spread DEG] [--rate PER_S] [--noise SHARE] [--duration S]\n"
               "               [--seed N] [--stdout]\n");
}

// Writes all of text, or drops what the reader has no room for: a unit
// does not wait for anybody.
bool Write(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;  // the buffer is full: this measurement is lost
    } else {
      return false;
    }
  }
  return true;
}

double Turn(double degrees) {
  double d = std::fmod(degrees, 360);
  return d < 0 ? d + 360 : d;
}

std::string Measurement(const Options& o, double relative) {
  relative = Turn(relative);
  if (o.numbers) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f\r\n", relative);
    return buf;
  }
  if (relative <= 180) return std::string(1, static_cast<char>('@' + std::lround(relative / 22.5)));
  long steps = std::lround((360 - relative) / 22.5);  // counter-clockwise from ahead
  return std::string(1, static_cast<char>('`' + steps));
}

void Run(const Options& o, int fd) {
  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<double> scatter(-o.spread, o.spread);
  std::uniform_real_distribution<double> chance(0, 1);
  const std::string junk = "#*?!x\x7f\xff";
  double interval = 1 / o.rate;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; !stopRequested; ++i) {
    double t = i * interval;
    if (o.duration > 0 && t >= o.duration) break;
    double value = o.bearing + o.sweep * t + (o.spread > 0 ? scatter(rng) : 0);
    std::string text = Measurement(o, value);
    if (o.noise > 0 && chance(rng) < o.noise) text += junk[rng() % junk.size()];
    if (!Write(fd, text)) return;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(t + interval));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--unit") {
      std::string u = next();
      if (u != "letters" && u != "numbers") {
        Usage();
        return 2;
      }
      o.numbers = u == "numbers";
    } else if (a == "--bearing") o.bearing = std::atof(next());
    else if (a == "--sweep") o.sweep = std::atof(next());
    else if (a == "--spread") o.spread = std::fabs(std::atof(next()));
    else if (a == "--rate") o.rate = std::atof(next());
    else if (a == "--noise") o.noise = std::atof(next());
    else if (a == "--duration") o.duration = std::atof(next());
    else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(next(), nullptr, 10));
    else if (a == "--stdout") o.toStdout = true;
    else {
      Usage();
      return 2;
    }
  }
  if (!(o.rate > 0 && o.rate <= 1000) || !std::isfinite(o.bearing) || !std::isfinite(o.sweep) ||
      !(o.noise >= 0 && o.noise <= 1) || !std::isfinite(o.spread)) {
    Usage();
    return 2;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);

  if (o.toStdout) {
    Run(o, STDOUT_FILENO);
    return 0;
  }
  int master = -1, slave = -1;
  char name[256];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("traq-df: openpty");
    return 1;
  }
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::printf("%s\n", name);
  std::fflush(stdout);
  Run(o, master);
  // Let the reader take the last bytes before the terminal goes away.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  close(slave);
  close(master);
  return 0;
}
