// traq-wx: a home weather station for TRAQ to read, without a station.
//
// It serves a pseudo-terminal (printing its path as the first line of its
// output), or writes to standard output with --stdout, and sends the
// station's 15-character data lines, each ended by a carriage return and a
// line feed: character 1 "!", 2 "#" when the wind is given in kilometres
// per hour (--kph), 3 the wind direction in sixteenths of a circle, 4-5 the
// wind speed byte, 6-7 the temperature byte (degrees F + 56), 8-11 unused
// ("0000"), 12-15 the rain gauge count. The wind veers, the temperature
// drifts and the gauge counts up by --rain-step every line.
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Options {
  bool toStdout = false;
  bool kph = false;
  double interval = 2;   // seconds between lines
  int count = 0;         // lines to send; 0: until stopped
  int direction = 4;     // sixteenths of a circle (4 = east)
  int speed = 10;        // the speed byte
  int temperature = 70;  // degrees F
  int rain = 0;          // gauge count of the first line
  int rainStep = 1;      // counts added per line
};

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: traq-wx [--stdout] [--kph] [--interval S] [--count N]\n"
               "               [--direction 0-15] [--speed 0-255] [--temp F]\n"
               "               [--rain COUNT] [--rain-step N]\n");
}

bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == 0 && std::isfinite(out);
}

// One data line: every field kept within its digits.
std::string DataLine(const Options& o, int direction, int speed, int temperature, long rain) {
  char line[32];
  int tempByte = std::max(0, std::min(255, temperature + 56));
  std::snprintf(line, sizeof line, "!%c%X%02X%02X0000%04lX", o.kph ? '#' : '0', direction & 15,
                std::max(0, std::min(255, speed)), tempByte, rain & 0xFFFF);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    double v = 0;
    auto value = [&](double& out) {
      if (i + 1 >= argc || !Number(argv[i + 1], out)) {
        Usage();
        std::exit(2);
      }
      ++i;
    };
    if (a == "--stdout") o.toStdout = true;
    else if (a == "--kph") o.kph = true;
    else if (a == "--interval") { value(v); o.interval = std::max(0.0, v); }
    else if (a == "--count") { value(v); o.count = static_cast<int>(v); }
    else if (a == "--direction") { value(v); o.direction = static_cast<int>(v) & 15; }
    else if (a == "--speed") { value(v); o.speed = static_cast<int>(v); }
    else if (a == "--temp") { value(v); o.temperature = static_cast<int>(v); }
    else if (a == "--rain") { value(v); o.rain = static_cast<int>(v); }
    else if (a == "--rain-step") { value(v); o.rainStep = static_cast<int>(v); }
    else { Usage(); return 2; }
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  int out = 1;
  int master = -1, slave = -1;
  if (!o.toStdout) {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      std::perror("traq-wx: openpty");
      return 1;
    }
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B2400);
    tcsetattr(slave, TCSANOW, &t);
    std::printf("%s\n", name);
    std::fflush(stdout);
    out = master;
  }
  long rain = o.rain;
  for (int n = 0; !stopRequested && (o.count == 0 || n < o.count); ++n) {
    int direction = (o.direction + n / 4) & 15;
    int temperature = o.temperature + (n / 8) % 3;
    std::string line = DataLine(o, direction, o.speed + n % 3, temperature, rain) + "\r\n";
    if (write(out, line.data(), line.size()) < 0 && !o.toStdout) {
      // Nobody has the terminal open yet: the line is lost, as on a cable.
    }
    rain += o.rainStep;
    if (o.interval > 0 && (o.count == 0 || n + 1 < o.count))
      std::this_thread::sleep_for(std::chrono::duration<double>(o.interval));
  }
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  return 0;
}
