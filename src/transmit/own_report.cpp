// The own position report: when it is due, how its text is taken from the
// own record, the AMTOR and grid-square forms, and the decaying interval.
#include "transmit/own_report.h"

#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/paths.h"
#include "link/ports.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"

ReportState report;

namespace {

bool HaveOwnRecord() { return !tables.positTable.empty(); }

// Speed of the own station from its comment: course/speed in 45-51, but a
// PHG comment (column 45 "P") is a fixed station.
double OwnSpeed(const Record& own) {
  double speed = 0;
  std::string digits = own.Mid(posit::kSpeed);
  if (own.At(posit::kCourseSlash) == '/' && digits.find('%') == std::string::npos) speed = Val(digits);
  if (own.At(posit::kRest) == 'P') speed = 0;
  return speed;
}

// A fixed station, or an automatic weather station, reports the time now;
// a moving station without GPS keeps the time of its last fix, so that
// others dead-reckon it from there, and is re-plotted so here too.
void RefreshOwnTime() {
  const Record& own = tables.positTable[0];
  bool automatic = own.Trimmed().ends_with("(auto)");
  char symbol = posit::Symbol(own);
  if (automatic || (OwnSpeed(own) == 0 && symbol != 'W' && symbol != '_')) {
    StampOwnRecord();
  } else if (keys.screenMode == screens::kMap) {
    // The plot keeps the own station's mark state as it was.
    float before = tables.plotState[0];
    if (seams.drwUnit) seams.drwUnit(0, 0);
    else DrwUnit(0, 0);
    tables.plotState[0] = before;
  }
}

}  // namespace

void ResetReportState() { report = ReportState{}; }

std::string OwnReportText() {
  if (!HaveOwnRecord()) return {};
  const Record& own = tables.positTable[0];
  if (cfg.gridSquareMode) return own.Mid(posit::kHeader) + RTrim(posit::Rest(own));
  return RTrim(own.Mid(posit::kHeader.col));
}

bool ReportChanged(std::string_view text, std::string_view last) {
  return Mid(text, 8, 34) != Mid(last, 8, 34) || Mid(text, 53) != Mid(last, 53);
}

std::string AmtorPositText() {
  if (!HaveOwnRecord()) return {};
  const Record& own = tables.positTable[0];
  std::string text = "TRAQ DE " + own.Mid(1, 6) + own.Mid(8, 1) + "/" + own.Mid(19, 6) + "/" +
                     own.Mid(26, 7) + (own.At(33) == 'N' ? "'" : ",") + own.Mid(35, 8) +
                     (own.At(43) == 'W' ? "(" : ")") + RTrim(own.Mid(44));
  return text;
}

void AmtorBeacon() {
  if (tables.latestTable.empty()) return;
  const Record& own = tables.latestTable[0];
  std::string text = "TRAQ DE " + own.Mid(1, 6) + own.Mid(8, 1) + "/" + own.Mid(19, 6) + " " +
                     RTrim(own.Mid(26));
  SendInfo(text, InfoForm::AmtorLine);
}

void OwnPosit() {
  bool forced = keys.commandKey == "X";
  // Slave mode never sends its own report.
  if (cfg.masterSlave == -1) return;
  if (!(report.nextPositTime < Seconds() || forced)) return;
  if (!HaveOwnRecord()) return;

  xmt.wantedVia = cfg.unprotoVia;
  PathSwitch();

  if (!cfg.gpsOn && !cfg.spmMode && !cfg.gridSquareMode) RefreshOwnTime();

  std::string text = OwnReportText();
  AnnounceSend();

  const Record& own = tables.positTable[0];
  if (own.Mid(posit::kLatNumber) != "0000.00") {
    if (cfg.amtorMode) {
      SendInfo(AmtorPositText(), InfoForm::Amtor);
    } else {
      SendInfo(text);
    }
  }

  if (ReportChanged(text, report.lastPositText)) {
    report.positInterval = 8;
    // A device refreshes the report itself; repeats come at its period.
    if (cfg.gpsOn || cfg.spmMode || cfg.port2Dev600 || cfg.dfOn != 0 || cfg.wxOn)
      report.positInterval = cfg.devXmt;
    // The TNC's own beacon text follows the report ("@" becomes "/").
    report.beaconTextCmd = RTrim("BT /" + Mid(text, 2));
  } else {
    if (!forced) report.positInterval = 2 * report.positInterval + 2;
    if (report.positInterval > cfg.maxPeriod) report.positInterval = cfg.maxPeriod;
  }
  report.lastPositText = text;
  report.nextPositTime = Seconds() + report.positInterval;
}

constexpr VarEntry kOwnReportVars[] = {
    {"nextPositTime", &report.nextPositTime},
    {"positInterval", &report.positInterval},
    {"lastPositText", &report.lastPositText},
    {"beaconTextCmd", &report.beaconTextCmd},
    {"lastXmtTime", &report.lastXmtTime},
};

void RegisterOwnReportVars() {
  RegisterVars(kOwnReportVars);
}
