/*
 * Turns the command line into an Options value and supplies the usage text. ParseOptions walks the
 * arguments once, storing each value as it is recognised and stopping at the first error with a
 * message. Rules that involve several options are checked after the walk, so the order of the
 * arguments does not matter to them. Small helpers check numbers, dates and paths strictly,
 * refusing text with anything left over. The parser writes only to the object its caller passes
 * in, so the global options changes only if it is that object or is assigned afterwards.
 */
#include "core/options.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/clock.h"

Options options;

void ResetOptions() { options = Options{}; }

namespace {

// Reads exactly count digits and accepts no sign or blank. On failure value may hold a partial
// number, so callers must test the result first. The widths used here, at most 4, cannot overflow
// an int.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// True for anything stat can reach, directories included. A failed lookup, for instance for lack
// of permission, also counts as not existing.
bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A non-negative number of seconds, the whole text.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2.5s" fails the end test. It also
  // accepts "inf" and "nan", which the finite test refuses. out is written only on success.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

bool ParseStartTime(std::string_view t, double& localEpoch) {
  int year, month, day, hour, minute, second;
  // The length test comes first and makes the fixed indexes after it valid.
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') ||
      t[13] != ':' || t[16] != ':')
    return false;
  if (!Digits(t, 0, 4, year) || !Digits(t, 5, 2, month) || !Digits(t, 8, 2, day) ||
      !Digits(t, 11, 2, hour) || !Digits(t, 14, 2, minute) || !Digits(t, 17, 2, second))
    return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is checked before it indexes kDays, and the || order guarantees that. February gains
  // a day in leap years: 2000 is one, 2100 is not. Second 60 is refused.
  if (year < 1980 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] + (month == 2 && leap) || hour > 23 || minute > 59 || second > 59)
    return false;
  long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // No time zone is applied. 1980-01-01T01:02:03 is 3652 days, or 315532800 s, plus 3723 s, giving
  // 315536523.
  localEpoch = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
  return true;
}

bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  // Starts from the defaults, so nothing survives from an earlier parse. When the function returns
  // false, out may be partly filled.
  out = Options{};
  bool haveSwitch = false;
  bool headlessOnly = false;
  std::string headlessOnlyName;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Only arguments beginning with "--" are split, and at the first "=", so a value may itself
      // contain "=".
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        inlineValue = true;
      }
    }
    // The value of an option that takes one: "--home DIR" or "--home=DIR".
    auto takeValue = [&](std::string& into) {
      if (inlineValue) {
        into = value;
      } else if (i + 1 < argc) {
        // Moves the loop's own index through the reference capture, so the value is not parsed
        // again as an option. The next argument is taken whatever it begins with.
        into = argv[++i];
      } else {
        error = "option " + arg + " needs a value";
        return false;
      }
      // Catches "--home=" as well as an empty separate argument. For several options an empty
      // string means "not given", so it cannot be a value.
      if (into.empty()) {
        error = "option " + arg + " needs a non-empty value";
        return false;
      }
      return true;
    };
    auto flag = [&](bool& into) {
      // Refuses forms such as "--demo=1" instead of ignoring the value.
      if (inlineValue) {
        error = "option " + arg + " takes no value";
        return false;
      }
      into = true;
      return true;
    };

    if (arg == "--headless") {
      if (!flag(out.headless)) return false;
    } else if (arg == "--realtime") {
      if (!flag(out.realtime)) return false;
      // Only noted here, because --headless may still follow. If several such options are given,
      // the message names the last one.
      headlessOnly = true;
      headlessOnlyName = arg;
    } else if (arg == "--tnc-sim") {
      if (!flag(out.tncSim)) return false;
    } else if (arg == "--demo") {
      if (!flag(out.demo)) return false;
    } else if (arg == "--home") {
      if (!takeValue(out.home)) return false;
    } else if (arg == "--script") {
      if (!takeValue(out.script)) return false;
      headlessOnly = true;
      headlessOnlyName = arg;
    } else if (arg == "--start") {
      std::string text;
      if (!takeValue(text)) return false;
      if (!ParseStartTime(text, out.startTime)) {
        error = "bad --start value \"" + text + "\": expected YYYY-MM-DDTHH:MM:SS";
        return false;
      }
      out.haveStart = true;
      headlessOnly = true;
      headlessOnlyName = arg;
    } else if (arg == "--display") {
      std::string given;
      if (!takeValue(given)) return false;
      std::string text = given;
      // toupper needs the unsigned char value, as a negative char is undefined there. The typed
      // spelling stays in given for the error message.
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (text != "VGA" && text != "EGA" && text != "CGA") {
        error = "bad --display value \"" + given + "\": expected VGA, EGA or CGA";
        return false;
      }
      out.display = text;
    } else if (arg.size() == 6 && arg.rfind("--com", 0) == 0 && arg[5] >= '1' && arg[5] <= '4') {
      // The digit is the index: "--com3" fills com[3], and com[0] stays unused.
      if (!takeValue(out.com[arg[5] - '0'])) return false;
    } else if (arg == "--exit-after") {
      std::string text;
      if (!takeValue(text)) return false;
      if (!ParseSeconds(text, out.exitAfter)) {
        error = "bad --exit-after value \"" + text + "\": expected seconds";
        return false;
      }
    } else if (arg == "--tables") {
      std::string text;
      if (!takeValue(text)) return false;
      // At most six digits reach stol, so it can neither throw nor overflow. Anything else becomes
      // 0 and fails the range test; "000079" passes as 79.
      bool digits = !text.empty() && text.size() <= 6;
      for (char c : text) digits = digits && c >= '0' && c <= '9';
      long n = digits ? std::stol(text) : 0;
      if (n < 79 || n > 100000) {
        error = "bad --tables value \"" + text + "\": expected 79 to 100000 stations";
        return false;
      }
      out.tables = static_cast<int>(n);
    } else if (arg == "--feed") {
      if (!takeValue(out.feed)) return false;
    } else if (arg == "--screenshot") {
      if (!takeValue(out.screenshot)) return false;
    } else if (arg == "--help" || arg == "-h") {
      // "help" is a marker and not a message: the caller has to recognise it to tell a request for
      // help from an error.
      error = "help";
      return false;
    } else if (arg.size() > 1 && arg[0] == '/' && !PathExists(arg)) {
      // DOS-style start-up switch: only one, as the configuration reader
      // takes the first three characters after the first "/".
      if (haveSwitch) {
        error = "only one start-up switch may be given (" + out.startSwitch + " and " + arg + ")";
        return false;
      }
      haveSwitch = true;
      // Stored without the slash: "/GPS" gives "GPS".
      out.startSwitch = arg.substr(1);
    } else if (arg.rfind("-", 0) == 0) {
      error = "unknown option " + arg;
      return false;
    } else {
      error = "unexpected argument \"" + arg + "\"";
      return false;
    }
  }
  // Checked after the loop, so "--script FILE --headless" is as good as the reverse order.
  if (headlessOnly && !out.headless) {
    error = "option " + headlessOnlyName + " needs --headless";
    return false;
  }
  if (out.demo && !out.home.empty()) {
    error = "--demo uses a station directory of its own; leave out --home";
    return false;
  }
  // exitAfter starts at -1 and ParseSeconds refuses negative numbers, so any value from 0 up means
  // the option was given.
  if (out.headless && (out.exitAfter >= 0 || !out.screenshot.empty())) {
    error = "--exit-after and --screenshot are for the window; headless scripts use png and quit";
    return false;
  }
  return true;
}

// The adjacent literals join into one constant string that lives as long as the program, so the
// caller frees nothing. Limits such as 79 to 100000 are written here and in ParseOptions, and have
// to be changed together.
const char* UsageText() {
  return "usage: traq [--headless] [--home DIR] [--start YYYY-MM-DDTHH:MM:SS] [--script FILE]\n"
         "            [--display VGA|EGA|CGA] [--com1 PATH .. --com4 PATH] [--tnc-sim]\n"
         "            [--realtime] [--demo] [--tables N] [--feed HOST:PORT] [/B | /EXT]\n"
         "  --headless        no window: run the script (--script FILE, else standard input)\n"
         "  --home DIR        station directory (default $XDG_DATA_HOME/traq)\n"
         "  --start TIME      headless: virtual clock start (default: now)\n"
         "  --realtime        headless: the machine's clock and the real serial ports\n"
         "  --display KIND    VGA (default); EGA or CGA make the display refuse modes\n"
         "  --comN PATH       device for COMn: (defaults /dev/ttyS0 .. /dev/ttyS3)\n"
         "  --tnc-sim         answer the TNC port with the built-in TNC simulator\n"
         "  --demo            run on a demo station directory of its own\n"
         "  --tables N        room for N stations (79 to 100000; default the setting, 79)\n"
         "  --feed HOST:PORT  a network feed beside the TNC (its lines decoded too)\n"
         "  /B                reload the backup BACKUP.BK at start\n"
         "  /EXT              use the configuration file CFIG73.EXT (for example /GPS)\n"
         "  See docs/usage.md.\n";
}
