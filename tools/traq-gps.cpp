// traq-gps: a GPS receiver for TRAQ to read, without a receiver.
//
// It serves a pseudo-terminal (printing its path as the first line of its
// output) or a TCP port (printing "tcp:HOST:PORT"), and sends NMEA 0183
// sentences with correct checksums: a route driven at a given speed (RMC,
// GGA, VTG and GLL once a second), or the replay of an NMEA log. With
// --gpsd it answers as a GPS daemon does on TCP: a version line first, the
// sentences only after a watch command asking for NMEA. See docs/gps.md.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tool_args.h"

namespace {

struct Point {
  double lat = 0, lon = 0;  // degrees, north and east positive
};

struct Options {
  int tcpPort = -1;
  std::string bind = "127.0.0.1";
  bool gpsd = false;
  std::vector<Point> route;
  double knots = 30;
  double interval = 1;     // seconds between fixes
  double altitude = 100;   // metres
  std::string sentences = "RMC,GGA,VTG,GLL";
  std::string replay;      // an NMEA log to send instead of a route
  double duration = 0;     // 0: until the route (or the log) ends
  bool loop = false;       // start again at the end
  std::string start;       // hhmmss UTC of the first fix (default: now)
};

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: traq-gps [--tcp PORT] [--bind ADDR] [--gpsd]\n"
               "                [--route LAT,LON[;LAT,LON...]] [--speed KNOTS] [--interval S]\n"
               "                [--altitude METRES] [--sentences RMC,GGA,VTG,GLL]\n"
               "                [--replay FILE] [--duration S] [--loop] [--start HHMMSS]\n");
}

std::string Checksum(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X", sum & 0xFF);
  return body + buf + "\r\n";
}

std::string Angle(double v, int degDigits, char pos, char neg) {
  double a = std::fabs(v);
  int d = static_cast<int>(a);
  double m = (a - d) * 60;
  if (m >= 59.99995) {
    ++d;
    m = 0;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%07.4f,%c", degDigits, d, m, v < 0 ? neg : pos);
  return buf;
}

std::string TimeField(double utcSeconds) {
  long t = static_cast<long>(std::floor(utcSeconds)) % 86400;
  if (t < 0) t += 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld%02ld%02ld", t / 3600, t / 60 % 60, t % 60);
  return buf;
}

// The sentences of one fix, in the order of the option.
std::string Fix(const Options& o, const Point& p, double course, double knots, double utc) {
  std::string time = TimeField(utc), lat = Angle(p.lat, 2, 'N', 'S'), lon = Angle(p.lon, 3, 'E', 'W');
  char cs[64];
  std::snprintf(cs, sizeof cs, "%05.1f,%05.1f", knots, course);  // speed, course
  std::string out;
  size_t start = 0;
  while (start <= o.sentences.size()) {
    size_t comma = o.sentences.find(',', start);
    std::string type = o.sentences.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char buf[160];
    if (type == "RMC") {
      out += Checksum("$GPRMC," + time + ",A," + lat + "," + lon + "," + cs + ",251226,,,A");
    } else if (type == "GGA") {
      std::snprintf(buf, sizeof buf, "%.1f", o.altitude);
      out += Checksum("$GPGGA," + time + "," + lat + "," + lon + ",1,08,0.9," + buf + ",M,-33.9,M,,");
    } else if (type == "VTG") {
      std::snprintf(buf, sizeof buf, "$GPVTG,%05.1f,T,,M,%05.1f,N,%05.1f,K,A", course, knots, knots * 1.852);
      out += Checksum(buf);
    } else if (type == "GLL") {
      out += Checksum("$GPGLL," + lat + "," + lon + "," + time + ",A,A");
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Great-circle step along a segment is more than a simulator needs: the
// route moves on a flat chart scaled by the cosine of the latitude.
double Course(const Point& a, const Point& b) {
  double dy = b.lat - a.lat, dx = (b.lon - a.lon) * std::cos(a.lat * M_PI / 180);
  double c = std::atan2(dx, dy) * 180 / M_PI;
  return c < 0 ? c + 360 : c;
}
double Miles(const Point& a, const Point& b) {
  double dy = b.lat - a.lat, dx = (b.lon - a.lon) * std::cos(a.lat * M_PI / 180);
  return std::sqrt(dx * dx + dy * dy) * 60;
}

bool ParseRoute(const char* text, std::vector<Point>& route) {
  std::string s = text;
  size_t start = 0;
  while (start < s.size()) {
    size_t semi = s.find(';', start);
    std::string item = s.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    Point p;
    if (std::sscanf(item.c_str(), "%lf,%lf", &p.lat, &p.lon) != 2 || std::fabs(p.lat) > 90 || std::fabs(p.lon) > 180)
      return false;
    route.push_back(p);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return !route.empty();
}

// Where the output goes: a pseudo-terminal, or a TCP client.
struct Output {
  int fd = -1;
  bool Write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (stopRequested) return false;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
};

// A gpsd client must ask for NMEA before it gets any: reads until the watch
// command arrives (or the client goes).
bool AwaitWatch(int fd) {
  std::string got;
  char buf[256];
  while (!stopRequested) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
    if (got.find("?WATCH=") != std::string::npos && got.find("\"nmea\":true") != std::string::npos) {
      std::string reply = "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/sim\"}]}\r\n"
                          "{\"class\":\"WATCH\",\"enable\":true,\"json\":false,\"nmea\":true}\r\n";
      return ::write(fd, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
    }
    if (got.size() > 4096) got.erase(0, 2048);
  }
  return false;
}

// Sleeps that many seconds unless asked to stop.
void Pause(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stopRequested && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The session on one output: the route or the replay.
void Run(const Options& o, Output& out) {
  double utc;
  if (!o.start.empty()) {
    int h = 0, m = 0, s = 0;
    std::sscanf(o.start.c_str(), "%2d%2d%2d", &h, &m, &s);
    utc = h * 3600 + m * 60 + s;
  } else {
    utc = static_cast<double>(std::time(nullptr) % 86400);
  }
  double elapsed = 0;
  bool sent = false;  // a fix has gone out since the last pause
  do {
    if (!o.replay.empty()) {
      std::ifstream in(o.replay);
      std::string line;
      while (!stopRequested && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t dollar = line.find('$');
        if (dollar == std::string::npos || dollar > 10) continue;  // a logged line has the call first
        std::string sentence = line.substr(dollar);
        // A fix starts with its RMC or GGA: the interval passes between fixes.
        std::string type = sentence.size() > 6 ? sentence.substr(3, 3) : "";
        if (sent && (type == "RMC" || type == "GGA")) {
          Pause(o.interval);
          elapsed += o.interval;
          sent = false;
        }
        if (!out.Write(sentence + "\r\n")) return;
        if (type == "RMC" || type == "GGA") sent = true;
        if (o.duration > 0 && elapsed >= o.duration) return;
      }
      // The interval also passes between the end of the log and its start.
      Pause(o.interval);
      elapsed += o.interval;
      sent = false;
    } else {
      std::vector<Point> route = o.route;
      if (route.empty()) route.push_back(Point{38.9851, -77.0250});
      size_t leg = 0;
      Point here = route[0];
      for (;;) {
        if (stopRequested) return;
        Point next = leg + 1 < route.size() ? route[leg + 1] : here;
        double course = leg + 1 < route.size() ? Course(here, next) : 0;
        double knots = leg + 1 < route.size() ? o.knots : 0;
        if (!out.Write(Fix(o, here, course, knots, utc))) return;
        if (leg + 1 >= route.size() && o.duration <= 0 && !o.loop) return;
        Pause(o.interval);
        elapsed += o.interval;
        utc += o.interval;
        if (o.duration > 0 && elapsed >= o.duration) return;
        // Move on by the distance of one interval, turning at the points.
        double left = o.knots * o.interval / 3600;  // nautical miles
        while (left > 0 && leg + 1 < route.size()) {
          double d = Miles(here, route[leg + 1]);
          if (d <= left) {
            left -= d;
            here = route[++leg];
          } else {
            double f = left / d;
            here.lat += (route[leg + 1].lat - here.lat) * f;
            here.lon += (route[leg + 1].lon - here.lon) * f;
            left = 0;
          }
        }
        if (leg + 1 >= route.size() && o.loop) {
          leg = 0;
          here = route[0];
        }
      }
    }
  } while (o.loop && !stopRequested && (o.duration <= 0 || elapsed < o.duration));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&] { return OptionValue(argc, argv, i, Usage); };
    if (a == "--tcp") o.tcpPort = std::atoi(next());
    else if (a == "--bind") o.bind = next();
    else if (a == "--gpsd") o.gpsd = true;
    else if (a == "--route") {
      if (!ParseRoute(next(), o.route)) {
        std::fprintf(stderr, "traq-gps: a route is LAT,LON;LAT,LON... in degrees\n");
        return 2;
      }
    } else if (a == "--speed") o.knots = std::atof(next());
    else if (a == "--interval") o.interval = std::atof(next());
    else if (a == "--altitude") o.altitude = std::atof(next());
    else if (a == "--sentences") o.sentences = next();
    else if (a == "--replay") o.replay = next();
    else if (a == "--duration") o.duration = std::atof(next());
    else if (a == "--loop") o.loop = true;
    else if (a == "--start") o.start = next();
    else {
      Usage();
      return 2;
    }
  }
  if (o.interval <= 0 || o.knots < 0) {
    Usage();
    return 2;
  }
  if (!o.replay.empty() && !std::ifstream(o.replay)) {
    std::fprintf(stderr, "traq-gps: cannot read %s\n", o.replay.c_str());
    return 1;
  }
  if (o.gpsd && o.tcpPort < 0) o.tcpPort = 2947;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);

  if (o.tcpPort < 0) {
    int master = -1, slave = -1;
    std::string name;
    if (!OpenRawPty(master, slave, name)) {
      std::perror("traq-gps: openpty");
      return 1;
    }
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    Output out{master};
    Run(o, out);
    // Let the reader take the last bytes before the terminal goes away.
    Pause(0.5);
    close(slave);
    close(master);
    return 0;
  }

  int server = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(o.tcpPort));
  if (inet_pton(AF_INET, o.bind.c_str(), &addr.sin_addr) != 1 ||
      bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(server, 1) != 0) {
    std::perror("traq-gps: listen");
    return 1;
  }
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  std::printf("tcp:%s:%d\n", o.bind.c_str(), ntohs(addr.sin_port));
  std::fflush(stdout);
  while (!stopRequested) {
    pollfd p{server, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    int client = accept(server, nullptr, nullptr);
    if (client < 0) continue;
    Output out{client};
    bool ok = true;
    if (o.gpsd) {
      std::string hello = "{\"class\":\"VERSION\",\"release\":\"traq-gps\",\"proto_major\":3,\"proto_minor\":14}\r\n";
      ok = out.Write(hello) && AwaitWatch(client);
    }
    if (ok) Run(o, out);
    close(client);
    if (!o.loop) break;
  }
  close(server);
  return 0;
}
