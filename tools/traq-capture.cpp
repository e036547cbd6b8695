// traq-capture: writes the channel capture the demo station replays.
//
// A regional channel around Washington, DC (38.9 N, 77.0 W) over a few
// hours: fixed stations and digipeaters, mobiles driving the Beltway, I-95,
// I-66, I-270 and US-50, weather stations, objects, status texts, messages
// and acknowledgements between other stations, bulletins, digipeated
// paths, some compressed position reports, some raw NMEA sentences, a
// DX-cluster node with its spots and a transmitter hunt with DF bearings
// and signal reports.
// The output is the same for the same seed, so the committed capture can
// be made again:  traq-capture > data/demo/CAPTURE.TXT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// A small generator with a fixed sequence on every platform.
struct Random {
  // Every draw advances this one value, so the sequence of draws decides the whole output. A draw
  // added, removed or moved in Run changes whatever is drawn after it.
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 2862933555777941757ULL + 3037000493ULL) {}
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 31 of the 64 bits, because the low bits of such a multiply-and-add generator
    // repeat after short periods. Unit relies on the result staying below 2^31.
    return static_cast<uint32_t>(state >> 33);
  }
  double Unit() { return Next() / 2147483648.0; }  // [0, 1)
  // Both ends can come up. Int(0, 3) scales Unit by 4, so 0.99 gives 3.96 and is cut to 3; 4 is
  // out of reach because Unit stays below 1.
  int Int(int lo, int hi) { return lo + static_cast<int>(Unit() * (hi - lo + 1)); }
  double Range(double lo, double hi) { return lo + Unit() * (hi - lo); }
  // The list must not be empty, since the index is taken without a check. The result refers into
  // the list itself.
  template <typename T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Unit() * v.size())]; }
};

struct Event {
  double at;
  std::string line;
};

struct Point {
  double lat, lon;  // degrees, longitude west positive
};

// DDMM.mmN and DDDMM.mmW.
std::string LatText(double lat) {
  char hemi = lat >= 0 ? 'N' : 'S';
  lat = std::fabs(lat);
  int deg = static_cast<int>(lat);
  // Rounds to hundredths of a minute before splitting, so a carry can appear: 38.99999 gives
  // 5999.94, rounded to 6000, or 60.00 minutes. The test below turns that into 39 degrees 00.00;
  // without it the text would show 60 minutes.
  double min = std::round((lat - deg) * 6000) / 100;
  if (min >= 60) {
    deg += 1;
    min -= 60;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%05.2f%c", deg, min, hemi);
  return buf;
}
std::string LonText(double lon) {
  char hemi = lon >= 0 ? 'W' : 'E';
  lon = std::fabs(lon);
  int deg = static_cast<int>(lon);
  double min = std::round((lon - deg) * 6000) / 100;
  if (min >= 60) {
    deg += 1;
    min -= 60;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03d%05.2f%c", deg, min, hemi);
  return buf;
}
std::string Pos(const Point& p, char symbol) { return LatText(p.lat) + "/" + LonText(p.lon) + symbol; }

std::string Three(int n) {
  char buf[8];
  // The clamp keeps the text at exactly three characters, which the fixed-width fields of the
  // reports depend on.
  std::snprintf(buf, sizeof buf, "%03d", std::clamp(n, 0, 999));
  return buf;
}

// The capture starts 10 March, 14:00 UTC.
constexpr int kDay = 10, kStartHour = 14;
std::string Stamp(double t) {
  // Counts minutes from midnight of the first day, so later days follow by division. Ten hours in,
  // 840 + 600 = 1440 minutes gives day 11 and 00:00, written "110000".
  int minutes = kStartHour * 60 + static_cast<int>(t / 60);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", kDay + minutes / 1440, (minutes / 60) % 24,
                minutes % 60);
  return buf;
}

std::string Pad9(const std::string& call) {
  // Cuts a longer name to nine characters and fills a shorter one with blanks, because the reader
  // finds the next field of a message or object by its column.
  std::string out = call.substr(0, 9);
  out.resize(9, ' ');
  return out;
}

// Compressed report: six destination characters and six payload characters.
char DestChar(int v) { return static_cast<char>(v <= 8 ? '0' + v : 'A' + (v - 9)); }
// Values 0 to 62 become '@' to '~'. A 63 would be the unprintable DEL character, so the clamp
// stops it, and Compressed shifts its values beforehand so that the clamp does not have to alter
// them.
char PayloadChar(int w) { return static_cast<char>(64 + std::clamp(w, 0, 62)); }

// The position is split in two: degrees and minutes go into dest, which is overwritten, while
// hundredths, course and speed go into the returned text. Both must be sent in the same line, or
// the report cannot be put together again.
std::string Compressed(const Point& p, int course, int speed, bool goodFix, std::string& dest) {
  double lat = std::fabs(p.lat), lon = std::fabs(p.lon);
  int latDeg = static_cast<int>(lat), lonDeg = static_cast<int>(lon);
  int latHund = static_cast<int>(std::round((lat - latDeg) * 6000));
  int lonHund = static_cast<int>(std::round((lon - lonDeg) * 6000));
  // A hundredth of 63 would fill all six low bits. Moving it to 64 sets the extra bit in w1 and
  // leaves 0 as the low part, at a cost of 0.01 minute.
  if (latHund % 100 == 63) latHund += 1;  // keep every payload character printable
  if (lonHund % 100 == 63) lonHund += 1;
  int latMin = latHund / 100, latH = latHund % 100;
  int lonMin = lonHund / 100, lonH = lonHund % 100;
  int ns = p.lat >= 0 ? 1 : 0, ew = p.lon >= 0 ? 1 : 0;
  int lonHundreds = lonDeg / 100;
  // Joins the tens digits of both angles into one number up to 99, then splits it by 32 because a
  // destination character holds five bits. For 38 N, 77 W it is 37: r is 1 and v2 is 5, and v1
  // becomes 16 + 8 + 0 + 1 = 25, written 'Q'.
  int v2full = (latDeg / 10) * 10 + (lonDeg / 10) % 10;
  int r = v2full / 32;
  int v1 = ns * 16 + ew * 8 + lonHundreds * 4 + r;
  int v2 = v2full - 32 * r;
  // Minutes need six bits, so the top one rides with the units digit of the degrees. For 38
  // degrees 54 minutes, v3 is 8 + 16 = 24 and v4 is 54 - 32 = 22.
  int v3 = latDeg % 10 + 16 * (latMin / 32), v4 = latMin % 32;
  int v5 = lonDeg % 10 + 16 * (lonMin / 32), v6 = lonMin % 32;
  dest = {DestChar(v1), DestChar(v2), DestChar(v3), DestChar(v4), DestChar(v5), DestChar(v6)};

  // Same shift as for the hundredths: course 163 becomes 164, whose rest of 64 is sent as
  // courseBit 1 and w5 0.
  if (course % 100 == 63) course += 1;
  int hundreds = course / 100, rest = course % 100, courseBit = rest >= 64 ? 1 : 0;
  int w5 = rest - 64 * courseBit;
  // Speeds above 127 do not fit in seven bits and are sent in tens with a flag, so 135 goes out as
  // 13 and loses its last digit.
  int tenfold = speed > 127 ? 1 : 0;
  int s = tenfold ? speed / 10 : speed;
  // Goes down here, not up as the course does: 127 raised to 128 would need an eighth bit, while
  // 126 still splits into speedBit 1 and w6 62.
  if (s % 64 == 63) s -= 1;
  int speedBit = s >= 64 ? 1 : 0;
  int w6 = s - 64 * speedBit;
  // Collects the seventh bits of the two hundredths, whose low six bits follow as the second and
  // third payload characters, together with the flag for a good fix.
  int w1 = (goodFix ? 32 : 0) + 2 * (latH >= 64 ? 1 : 0) + (lonH >= 64 ? 1 : 0);
  int w4 = 8 * hundreds + 4 * courseBit + 2 * tenfold + speedBit;
  std::string payload = {PayloadChar(w1), PayloadChar(latH % 64), PayloadChar(lonH % 64),
                         PayloadChar(w4), PayloadChar(w5), PayloadChar(w6)};
  return std::string(1, static_cast<char>(28)) + payload;
}

std::string Nmea(const std::string& body) {
  int sum = 0;
  // The checksum is the exclusive or of the characters between "$" and "*", both left out, so body
  // must be passed without them.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "*%02X", sum);
  return "$" + body + buf;
}

std::string Rmc(double t, const Point& p, int course, int speedMph) {
  int secs = kStartHour * 3600 + static_cast<int>(t);
  char time[16];
  std::snprintf(time, sizeof time, "%02d%02d%02d", (secs / 3600) % 24, (secs / 60) % 60, secs % 60);
  double lat = std::fabs(p.lat), lon = std::fabs(p.lon);
  char body[128];
  // Longitudes here are west positive, hence 'W' for values from zero up. The sentence wants
  // knots, so 60 mph is divided by 1.15078 and printed as "052.1".
  std::snprintf(body, sizeof body, "GPRMC,%s,A,%02d%07.4f,%c,%03d%07.4f,%c,%05.1f,%05.1f,%02d0326,,",
                time, static_cast<int>(lat), (lat - static_cast<int>(lat)) * 60,
                p.lat >= 0 ? 'N' : 'S', static_cast<int>(lon), (lon - static_cast<int>(lon)) * 60,
                p.lon >= 0 ? 'W' : 'E', speedMph / 1.15078, static_cast<double>(course), kDay);
  return Nmea(body);
}

// A route driven to its end and back again.
struct Route {
  // Not just a label: Run tests its first letter, and a name starting with 'd' gets slow traffic
  // and a fixed symbol. Renaming a route can therefore change how its cars behave.
  const char* name;
  std::vector<Point> points;
  // When true, Along joins the last point to the first and keeps going round, so the first point
  // must not be repeated at the end of the list.
  bool loop;
};

double Miles(const Point& a, const Point& b) {
  double dlat = (b.lat - a.lat) * 69.0;
  // A degree of longitude shrinks with the cosine of the latitude, to about 53.7 miles at 38.9
  // degrees. Treating the ground as flat is good enough over these short segments.
  double dlon = (b.lon - a.lon) * 69.0 * std::cos(a.lat * M_PI / 180);
  return std::sqrt(dlat * dlat + dlon * dlon);
}

// Where a car is after driving `miles` along a route, and its course.
Point Along(const Route& r, double miles, int& course) {
  // Works on a copy, so that the closing point added for a loop does not end up in the shared
  // route.
  std::vector<Point> pts = r.points;
  if (r.loop) pts.push_back(pts.front());
  double total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += Miles(pts[i - 1], pts[i]);
  bool back = false;
  if (r.loop) {
    miles = std::fmod(miles, total);
  } else {
    // Folds any distance into one trip out and back. On a 20 mile route, 25 miles stays 25, passes
    // the end, and becomes 40 - 25 = 15 miles from the start, heading back.
    miles = std::fmod(miles, 2 * total);
    if (miles > total) {
      miles = 2 * total - miles;
      back = true;
    }
  }
  for (size_t i = 1; i < pts.size(); ++i) {
    double seg = Miles(pts[i - 1], pts[i]);
    // The last segment is taken even if rounding leaves miles slightly longer than it, and the
    // limit of 1.0 below then keeps the car on its end point.
    if (miles <= seg || i + 1 == pts.size()) {
      double f = seg > 0 ? std::min(miles / seg, 1.0) : 0;
      Point a = pts[i - 1], b = pts[i];
      // Swapping the ends turns the course round, and using 1 - f at the same time keeps the car
      // in the same place.
      if (back) std::swap(a, b), f = 1 - f;
      Point p{a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f};
      double north = b.lat - a.lat;
      // Longitude grows westward, so the sign is turned to get east. With east as the first
      // argument, atan2 gives the angle clockwise from north, as a compass course needs.
      double east = -(b.lon - a.lon) * std::cos(a.lat * M_PI / 180);  // west positive
      double deg = std::atan2(east, north) * 180 / M_PI;
      if (deg < 0) deg += 360;
      course = static_cast<int>(std::round(deg)) % 360;
      // North is reported as 360, so a course of 0 is not returned.
      if (course == 0) course = 360;
      return p;
    }
    miles -= seg;
  }
  // Reached only for a list of a single point, which has no segment to stand on.
  course = 360;
  return pts.back();
}

std::vector<Route> Routes() {
  std::vector<Point> beltway;
  for (int i = 0; i < 24; ++i) {
    double a = i * 2 * M_PI / 24;
    // Longitude is west positive, so the ring starts at its western point and runs clockwise
    // through north. The two radii differ in degrees but are both about 11.5 miles on the ground.
    beltway.push_back({38.90 + 0.165 * std::sin(a), 77.06 + 0.215 * std::cos(a)});
  }
  return {
      {"Beltway", beltway, true},
      {"I-95",
       {{38.52, 77.37}, {38.66, 77.25}, {38.78, 77.17}, {38.80, 77.07}, {38.98, 76.93},
        {39.10, 76.83}, {39.25, 76.70}},
       false},
      {"I-66", {{38.89, 77.04}, {38.88, 77.10}, {38.88, 77.20}, {38.86, 77.35}, {38.83, 77.50},
                {38.80, 77.62}}, false},
      {"I-270", {{39.02, 77.15}, {39.08, 77.18}, {39.14, 77.22}, {39.20, 77.27}, {39.30, 77.33}},
       false},
      {"US-50", {{38.90, 76.98}, {38.93, 76.90}, {38.95, 76.80}, {38.98, 76.65}, {38.99, 76.52}},
       false},
      {"downtown", {{38.889, 77.009}, {38.897, 77.036}, {38.905, 77.043}, {38.907, 77.022},
                    {38.900, 77.012}}, true},
  };
}

struct Calls {
  // A reference, not a copy: the calls must draw from the same sequence as the rest of Run, or the
  // two would repeat each other's numbers.
  Random& rnd;
  std::set<std::string> used{"DEMO"};
  std::string Make() {
    static const std::vector<std::string> prefixes = {"W3", "K3", "N3", "KB3", "KC3", "WA3",
                                                      "AA3", "K4", "W4", "N4", "KD4", "KI4"};
    for (;;) {
      std::string call = rnd.Pick(prefixes);
      // Keeps a call within six characters: a two-character prefix gets two or three letters, a
      // longer one three where that still fits.
      int letters = call.size() == 2 ? rnd.Int(2, 3) : 3;
      for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + rnd.Int(0, 25));
      // The insert fails for a call handed out before, and the loop then draws another, so two
      // stations do not share a base call.
      if (used.insert(call).second) return call;
    }
  }
};

struct Generator {
  Random rnd{1997};
  std::vector<Event> events;
  double hours = 3;
  double span() const { return hours * 3600; }

  std::vector<std::string> digis;  // digipeater calls

  std::string Path(bool allowDirect = true) {
    int kind = rnd.Int(allowDirect ? 0 : 1, 7);
    // Drawn before the switch even if the chosen kind does not use it, so the number of draws does
    // not depend on kind. Before the first digipeater exists, "RELAY" stands in and nothing is
    // drawn.
    std::string d = digis.empty() ? "RELAY" : rnd.Pick(digis);
    switch (kind) {
      case 0: return "";
      case 1: return ",RELAY*";
      case 2: return ",RELAY*,WIDE";
      case 3: return "," + d + "*,WIDE";
      case 4: return "," + d + "*,WIDE*";
      case 5: return ",RELAY,WIDE*";
      case 6: return "," + d + "*";
      default: return ",WIDE*";
    }
  }
  void Add(double t, const std::string& src, const std::string& dest, const std::string& path,
           const std::string& info) {
    // Callers may add offsets to a time without checking it against the end, since events outside
    // the capture are dropped here. Their random draws have been made by then all the same.
    if (t < 0 || t >= span()) return;
    events.push_back({t, src + ">" + dest + path + ":" + info});
  }

  void Run() {
    Calls calls{rnd};
    std::vector<Route> routes = Routes();
    const Point centre{38.90, 77.03};

    // Digipeaters on the high spots.
    const char* sites[] = {"Tysons", "Sugarloaf", "Germantown", "Laurel", "Bowie",
                           "Manassas", "Springfield", "Clinton"};
    const Point digiAt[] = {{38.918, 77.226}, {39.262, 77.394}, {39.174, 77.272}, {39.099, 76.848},
                            {38.961, 76.733}, {38.751, 77.475}, {38.789, 77.187}, {38.765, 76.898}};
    for (int i = 0; i < 8; ++i) {
      std::string call = calls.Make() + "-" + std::to_string(rnd.Int(1, 3));
      digis.push_back(call);
      double first = rnd.Range(0, 600);
      for (double t = first; t < span(); t += 1800 + rnd.Range(-60, 60))
        Add(t, call, "BEACON", "", "!" + Pos(digiAt[i], '#') + "PHG" + std::to_string(rnd.Int(3, 7)) +
                                       "360 " + sites[i] + " digi, RELAY and WIDE");
    }

    // Fixed stations.
    static const std::vector<std::string> homeText = {
        "Monitoring 146.52",      "QRV 147.24 and 444.0", "Home station, TRAQ 7.3a",
        "Listening on 145.01",    "On the air most evenings", "ARES member",
        "Hello from the suburbs", "Net control Tue 2000",   "Packet since 1985",
        "Rig: TM-V7, 50 W",       "Running on solar",     "Back from the field day"};
    static const std::vector<std::string> statusText = {
        ">Net tonight 2000 on 147.24",  ">Looking for a 2m sked", ">Antenna work today",
        ">Mobile later this afternoon", ">QRT for dinner",       ">Testing a new TNC",
        ">Heard the ISS pass",          ">Traffic handled: 3"};
    // Later parts pick stations by fixed index, up to homes[20], so the loop must create at least
    // 21 of them.
    std::vector<std::string> homes;
    for (int i = 0; i < 50; ++i) {
      std::string call = calls.Make();
      if (rnd.Unit() < 0.3) call += "-" + std::to_string(rnd.Int(1, 15));
      homes.push_back(call);
      Point at{centre.lat + rnd.Range(-0.35, 0.35), centre.lon + rnd.Range(-0.45, 0.45)};
      char symbol = rnd.Unit() < 0.8 ? '-' : 'y';
      std::string text = rnd.Pick(homeText);
      int form = rnd.Int(0, 3);
      std::string dest = rnd.Unit() < 0.7 ? "BEACON" : (rnd.Unit() < 0.5 ? "CQ" : "TRAQ");
      double every = rnd.Range(900, 1800);
      // The random start spreads the stations over the interval so that they do not all transmit
      // together at the beginning.
      for (double t = rnd.Range(0, every); t < span(); t += every + rnd.Range(-30, 30)) {
        std::string info;
        if (form == 0) info = "@" + Stamp(t) + "z" + Pos(at, symbol) + text;
        else if (form == 1) info = "=" + Pos(at, symbol) + text;
        else info = "!" + Pos(at, symbol) + text;
        Add(t, call, dest, Path(), info);
        if (rnd.Unit() < 0.15) Add(t + rnd.Range(5, 60), call, dest, Path(), rnd.Pick(statusText));
        if (rnd.Unit() < 0.05)
          Add(t + rnd.Range(60, 120), call, "ID", "", call + "/R RELAY/D " + call + "-1/B");
      }
    }

    // Mobiles. A few send compressed reports, a few their GPS sentences.
    static const std::vector<std::string> mobileText = {
        "Commuting home", "On the road, 146.52", "Headed to the hamfest", "Mobile, monitoring",
        "Tracking test",  "Delivery run",        "QSY 147.24",           ""};
    static const std::vector<char> mobileSymbols = {'>', '>', '>', 'k', 'j', 'R', 'v', 'b'};
    for (int i = 0; i < 32; ++i) {
      std::string call = calls.Make() + "-" + std::to_string(rnd.Int(5, 14));
      // Deals the cars out over the six routes in turn, so the first two routes get six of the 32
      // and the others five.
      const Route& route = routes[static_cast<size_t>(i % routes.size())];
      double mph = route.name[0] == 'd' ? rnd.Range(12, 25) : rnd.Range(40, 66);
      double offset = rnd.Range(0, 60);
      char symbol = route.name[0] == 'd' ? 'b' : rnd.Pick(mobileSymbols);
      std::string text = rnd.Pick(mobileText);
      int form = i < 5 ? 1 : (i < 8 ? 2 : 0);  // 1: compressed, 2: NMEA
      // Each drives for a while, stops, and drives again.
      double start = rnd.Range(0, 2400);
      double stop = std::min(span(), start + rnd.Range(3600, 9000));
      double miles = offset;
      double t = start;
      double parkedUntil = -1;
      while (t < stop) {
        double step = rnd.Range(90, 240);
        // Taken before the next line may set a new stop, so the report that draws the stop still
        // shows the car moving and only the following ones show speed 0.
        bool parked = t < parkedUntil;
        if (!parked && rnd.Unit() < 0.04) parkedUntil = t + rnd.Range(600, 1500);
        int speed = parked ? 0 : static_cast<int>(std::round(mph + rnd.Range(-6, 6)));
        int course = 360;
        Point p = Along(route, miles, course);
        std::string dest = "GPS";
        if (form == 1) {
          std::string info = Compressed(p, course, speed, rnd.Unit() > 0.05, dest);
          // Seven characters alone, or an "*" before a comment.
          bool comment = !text.empty() && rnd.Unit() < 0.5;
          Add(t, call, dest, Path(false), info + (comment ? "*" + text : ""));
        } else if (form == 2) {
          Add(t, call, "GPS", Path(false), Rmc(t, p, course, speed));
        } else {
          std::string cs = Three(course) + "/" + Three(speed);
          Add(t, call, dest, Path(false), "!" + Pos(p, symbol) + cs + (text.empty() ? "" : " " + text));
        }
        // Advances by the rounded speed that was reported, so positions agree with it: 60 mph for
        // 120 seconds is 2 miles. A parked car adds nothing and stays in place.
        miles += speed * step / 3600.0;
        t += step;
      }
    }

    // Weather stations, automatic and one entered by hand.
    for (int i = 0; i < 6; ++i) {
      std::string call = calls.Make() + (i % 2 ? "-7" : "");
      Point at{centre.lat + rnd.Range(-0.3, 0.3), centre.lon + rnd.Range(-0.4, 0.4)};
      double temp = rnd.Range(44, 58), dir = rnd.Range(180, 300), wind = rnd.Range(3, 14);
      double rain = 0;
      bool manual = i == 5;
      for (double t = rnd.Range(0, 600); t < span(); t += manual ? 3600 : 600 + rnd.Range(-20, 20)) {
        temp += rnd.Range(-0.8, 0.6);
        // Adding 360 before the remainder keeps the direction from going negative: 10 - 25 + 360
        // gives 345.
        dir = std::fmod(dir + rnd.Range(-25, 25) + 360, 360);
        wind = std::clamp(wind + rnd.Range(-3, 3), 0.0, 35.0);
        // Rain starts after an hour and a half at the earliest and is a running total, so it never
        // falls from one report to the next.
        if (t > 5400 && rnd.Unit() < 0.3) rain += rnd.Range(0, 4);
        int d = static_cast<int>(dir);
        std::string w = Three(d == 0 ? 360 : d) + "/" + Three(static_cast<int>(wind)) + "/T" +
                        Three(static_cast<int>(temp));
        std::string info = "@" + Stamp(t) + "z" + Pos(at, '_') + w;
        if (manual)
          info += "/D" + Three(static_cast<int>(temp - 9)) + "/B" + Three(rnd.Int(120, 160)) +
                  "/WX rept";
        else
          info += "/R" + Three(static_cast<int>(rain)) + "/U-II(auto)";
        Add(t, call, "WX", Path(), info);
      }
    }

    // Objects: placed by two stations, one moving, one killed near the end.
    struct Obj {
      const char* name;
      Point at;
      char symbol;
      const char* text;
    } objs[] = {{"HAMFEST", {38.962, 77.342}, '/', "Hamfest Sunday 0800, talk-in 146.52"},
                {"EOC", {38.846, 77.306}, 'E', "County EOC, ARES on 147.24"},
                {"NET-147", {38.893, 77.084}, '/', "Net Tue 2000 on 147.24"},
                {"MARATHON", {38.889, 77.020}, '[', "Lead runner"},
                {"SKYWARN", {38.976, 77.487}, '/', "Spotter staging"}};
    std::string owner1 = homes[3], owner2 = homes[11];
    for (int k = 0; k < 5; ++k) {
      const std::string& owner = k % 2 ? owner2 : owner1;
      double every = k == 3 ? 300 : 900;
      for (double t = rnd.Range(0, every); t < span(); t += every) {
        Point p = objs[k].at;
        // The lead runner moves west at a steady rate, 0.18 degrees in the first hour, while the
        // latitude swings to either side in a widening wave.
        if (k == 3) p = {p.lat + 0.00004 * t * std::sin(t / 900), p.lon + 0.00005 * t};
        bool killed = k == 4 && t > span() - 1800;
        Add(t, owner, "BEACON", Path(),
            Pad9(objs[k].name) + (killed ? "_" : "*") + Stamp(t) + "z" + Pos(p, objs[k].symbol) +
                objs[k].text);
        // The object is killed once, by the "_" in place of "*" after its name, and must not be
        // reported again, or it would come back.
        if (killed) break;
      }
    }

    // Messages between other stations, with their acknowledgements, and a
    // couple for the demo station itself.
    static const std::vector<std::string> msgText = {
        "Are you going to the hamfest?", "See you on the net tonight", "QSY 147.24?",
        "Thanks for the relay",          "Your signal is full quieting", "Meet at the EOC at 1600",
        "Can you check the Tysons digi?", "73, good to work you"};
    for (int m = 0; m < 24; ++m) {
      std::string from = rnd.Pick(homes), to = rnd.Pick(homes);
      // Nobody writes to himself, so such a draw is skipped and 24 is an upper limit, not the
      // exact number of messages.
      if (from == to) continue;
      double t = rnd.Range(120, span() - 300);
      char number = static_cast<char>('1' + m % 9);
      std::string text = rnd.Pick(msgText);
      std::string path = Path();
      Add(t, from, "BEACON", path, Pad9(to) + ":" + text + "{" + number);
      // The repeat carries the same text, number and path as the first sending, so a receiver can
      // recognise it as the same message.
      if (rnd.Unit() < 0.3) Add(t + 60, from, "BEACON", path, Pad9(to) + ":" + text + "{" + number);
      Add(t + rnd.Range(8, 40), to, "BEACON", Path(), Pad9(from) + ":ack" + number);
    }
    Add(900, homes[7], "BEACON", ",RELAY*", Pad9("DEMO") + ":Welcome to the DC net{1");
    Add(4200, homes[19], "BEACON", "", Pad9("DEMO") + ":Are you going to the hamfest?{2");

    // Bulletins.
    struct Bln {
      const char* to;
      const char* text;
    } blns[] = {{"BLN1", "Hamfest Sunday 0800 at the fairgrounds, talk-in 146.52"},
                {"BLN2", "Tysons digi down for maintenance Saturday morning"},
                {"BLN3", "Skywarn net activates at 1800 if storms develop"}};
    for (int b = 0; b < 3; ++b) {
      const std::string& from = b == 2 ? homes[20] : homes[5];
      for (double t = 300 + b * 200; t < span(); t += 1200)
        Add(t, from, "BEACON", Path(), Pad9(blns[b].to) + ":" + blns[b].text);
    }

    // Now and then somebody asks who is about.
    for (double t = 2000; t < span(); t += 3000) Add(t, rnd.Pick(homes), "TRAQ", "", "?TRAQ?");

    // A DX-cluster node on the channel, heard by everyone: spots of distant
    // HF stations for its users (shown in DX mode), a propagation note and
    // an announcement. Fixed texts, so the rest of the capture stays as it
    // was made before them.
    struct DxSpot {
      // Seconds from the start. The time inside spot is 14:00 plus this, to the nearest minute:
      // 1490 seconds is 24 minutes 50, hence 1425Z. Change the two together.
      double at;
      const char* to;
      const char* spot;
    } spots[] = {
        {610, "K3ABC", "DX de K1TTT:     14025.0  JA1ABC       CW up 2                        1410Z"},
        {1490, "K3ABC", "DX de W4ABC:     21074.0  VK2XYZ       FT8 -12dB                      1425Z"},
        {2330, "N3XYZ", "DX de K3ZZZ:     28495.0  PY2ABC       GG66 ssb                       1439Z"},
        {3170, "K3ABC", "DX de W3ABC:      7003.5  EA8ABC       IOTA AF-004                    1453Z"},
        {4010, "N3XYZ", "DX de N4XX:      14195.0  ZS6ABC       5/9 in DC                      1507Z"},
        {5150, "K3ABC", "DX de K1TTT:     18100.0  VE7ABC       FT8                            1526Z"},
        {6290, "N3XYZ", "DX de W3ABC:     50313.0  KH6ABC       FT8 6m opening                 1545Z"},
        {7430, "K3ABC", "DX de K3ZZZ:     10110.0  ZL2ABC       CW                             1604Z"},
        {8570, "N3XYZ", "DX de N4XX:      24915.0  4X4ABC       FT8                            1623Z"},
        {9710, "K3ABC", "DX de W4ABC:     14030.0  K4XYZ        POTA K-1234                    1642Z"},
    };
    for (const DxSpot& d : spots) Add(d.at, "N3DXC-1", d.to, "", d.spot);
    Add(3600, "N3DXC-1", "N3XYZ", "", "WWV de W0MU <15>:   SFI=148, A=6, K=1, No Storms -> No Storms");
    Add(5400, "N3DXC-1", "K3ABC", "", "To ALL de N3DXC: Node back on the air, 73");

    // A transmitter hunt east of the city: two DF cars report their units'
    // bearings toward the stuck transmitter near Bowie, a fixed station its
    // typed bearing, and stations round about how strongly they hear it on
    // an omni antenna (0: not at all). Fixed texts, as above.
    struct Hunt {
      double at;
      const char* from;
      const char* info;
    } hunt[] = {
        {1500, "N3FOX-9", "!3854.00N/07654.00W\\045/028/062/807/Q7XZV DF"},
        {1560, "W3DF-7", "!3901.20N/07645.00W\\270/015/198/506/DSInc DF"},
        {1620, "K3ABC", "!3857.00N/07648.00W-DFS8360/S9 here"},
        {1680, "N3XYZ", "!3859.40N/07657.00W-DFS3360/weak"},
        {1740, "W3OLD", "!3851.00N/07703.00W-DFS0360/nothing heard"},
        {1800, "KB3LMN", "!3903.00N/07642.00W-DFS4360/fair"},
        {1860, "K3HUN", "!3848.00N/07646.00W\\000/000/005/905/BRG/QAL/  on 146.52"},
        {2100, "N3FOX-9", "!3855.80N/07650.50W\\060/022/071/808/Q7XZV DF"},
        {2160, "W3DF-7", "!3900.00N/07645.80W\\250/012/205/607/DSInc DF"},
    };
    for (const Hunt& h : hunt) Add(h.at, h.from, "BEACON", "", h.info);

    // Events were added station by station and must be put in time order for the replay. The
    // stable sort keeps events of equal time as they were added, where a plain sort could order
    // them differently with another library.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Generator g;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--hours" && i + 1 < argc) {
      g.hours = std::atof(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      // Takes effect only because Run has not yet drawn anything; the new generator replaces the
      // default one completely.
      g.rnd = Random(std::strtoull(argv[++i], nullptr, 10));
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: traq-capture [--hours H] [--seed N] [--out FILE]\n");
      // Also reached when an option stands last without its value, because each test above asks
      // for a following argument.
      return 2;
    }
  }
  // Catches a text that is not a number too, since atof returns 0 for it.
  if (g.hours <= 0) g.hours = 3;
  g.Run();
  FILE* f = out ? std::fopen(out, "wb") : stdout;
  if (!f) {
    std::fprintf(stderr, "traq-capture: cannot write %s\n", out);
    return 1;
  }
  std::set<std::string> sources;
  std::fprintf(f, "# TRAQ demo channel capture: Washington, DC area, %.1f hours from 10 March\n"
                  "# 14:00 UTC. Each line: seconds from the start, a blank, the monitor line.\n"
                  "# Made by tools/traq-capture.cpp; replayed by traq-tnc and sim: ports.\n",
               g.hours);
  for (const Event& e : g.events) {
    std::fprintf(f, "%.1f %s\n", e.at, e.line.c_str());
    // Counts by the full source, so the same call with and without a suffix makes two stations.
    sources.insert(e.line.substr(0, e.line.find('>')));
  }
  if (f != stdout) std::fclose(f);
  // Goes to standard error because standard output may be carrying the capture itself.
  std::fprintf(stderr, "traq-capture: %zu lines from %zu stations\n", g.events.size(),
               sources.size());
  return 0;
}
