/*
 * Turns the station tables into text files and back, and plays recorded positions over the map.
 * BackupLines makes the whole text from the tables and WriteBackupFile puts it on disk; LoadBackup
 * hands each line it reads to LoadLine, which picks a loader by the letter before the first comma.
 * The order of the lines matters: the first "l," record decides backup.ownFile, and the message
 * and heard lines after it depend on that. A replay draws through one spare record of the position
 * table, which it saves first and puts back at the end.
 */
#include "stations/backup.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/messages.h"
#include "decode/position.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "transmit/messages.h"

BackupState backup;

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool EndsWith(std::string_view text, std::string_view tail) {
  // The length is tested first because the subtraction is unsigned: with a text shorter than the
  // tail it would wrap round and substr would throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool StartsWith(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && text.substr(0, head.size()) == head;
}

void PrintText(int row, int col, std::string_view text) {
  Locate(row, col);
  Print(text);
}

void BeepUnlessOff() {
  if (!cfg.beepsOff) Beep();
}

// One record per line: a line end inside a text would split it.
std::string LineText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string RecordLine(std::string_view kind, const Record& record) {
  return std::string(kind) + LineText(record.Trimmed());
}

// A number as PRINT# writes it: its number text and a trailing blank.
std::string Printed(float value) { return NumText(value) + " "; }

// Writes lines to a file (name as given); false when it failed. A save
// made while lines are decoded goes on disk in the background, so that its
// sync does not hold up the channel.
bool WriteLines(int number, const std::string& path, const std::vector<std::string>& lines,
                bool background = false) {
  // The result is read from this field at the end, so an error left over from earlier file work
  // would otherwise make a good save count as failed.
  recover.lastError = 0;
  if (!OpenFile(number, path, FileMode::Write)) return false;
  for (const std::string& line : lines) WriteLine(number, line);
  if (background) CloseInBackground(number);
  else Close(number);
  return recover.lastError == 0;
}

// Numbers of a line: fields separated by blanks or commas, empty ones
// passed over.
std::vector<double> Numbers(std::string_view text) {
  // For "5 12 , 999" this gives 5, 12 and 999. Two separators side by side leave end equal to i,
  // and such an empty field adds no value. The rows BackupLines writes need this, because each
  // number there carries a trailing blank and the end mark starts with a comma.
  std::vector<double> values;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(" ,", i);
    if (end == std::string_view::npos) end = text.size();
    if (end > i) values.push_back(Val(text.substr(i, end - i)));
    i = end + 1;
  }
  return values;
}

// The record of a position-table index the replay draws its points in (the
// table's spare last record).
int ScratchIndex() { return static_cast<int>(tables.positTable.size()) - 1; }


}  // namespace

void ResetBackupState() {
  backup = BackupState{};
}

constexpr VarEntry kBackupVars[] = {
    {"lastLogged", &backup.lastLogged},
    {"ownFile", &backup.ownFile},
    {"replayDelay", &backup.replayDelay},
    {"saveLogsRequest", &backup.saveLogsRequest},
    {"backupPath", &backup.backupPath},
    {"backupInterval", &backup.backupInterval},
    {"lastNetDataTime", &backup.lastNetDataTime},
};

void RegisterBackupVars() {
  RegisterVars(kBackupVars);
}

// ---------------------------------------------------------------------------
// Names

std::string WithDirectory(std::string_view dir, std::string_view name) {
  if ((name.size() >= 2 && name[1] == ':') || StartsWith(name, "\\") || StartsWith(name, ".."))
    return std::string(name);
  return std::string(dir) + "\\" + std::string(name);
}

std::string BackupFilePath(std::string_view name) {
  // A backslash, slash or colon anywhere in the name makes it a path: "SUB/A.BK" stays as it is,
  // while "A.BK" becomes "BAKS\A.BK". WithDirectory alone looks only at the start of a name.
  if (name.find_first_of("\\/:") != std::string_view::npos) return std::string(name);
  return WithDirectory("BAKS", name);
}

std::string SaveNameFromAnswer(std::string_view answer, const std::string& def) {
  // With the default "BACKUP.BK", an empty answer gives "BAKS\BACKUP.BK", "n" gives
  // "BAKS\NONE.BK", which SaveBackup takes as no save at all, and "field" gives "BAKS\FIELD.BK".
  std::string name = Upper(Trim(answer));
  if (name.empty()) name = def;
  else if (name == "N") name = "NONE";
  name = Upper(name);
  if (InStr(name, ".", 3) == 0) name += ".BK";
  return WithDirectory("BAKS", name);
}

// A short answer of digits only stands for a frequency: "4439" becomes "BAKS\FREQ4439.BK", and on
// HF "10151" becomes "BAKS\HF10151.BK". Five digits or more (seven or more on HF) get no prefix.
// The empty answer is returned before the digit test, since all_of is true for an empty text.
std::string LoadNameFromAnswer(std::string_view answer, bool hfBand) {
  std::string name = Upper(Trim(answer));
  if (name.empty()) return {};
  if (name == "B") name = "BACKUP.BK";
  bool digits = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && !hfBand && name.size() < 5) name = "FREQ" + name;
  if (digits && hfBand && name.size() < 7) name = "HF" + name;
  if (InStr(name, ".", 2) == 0) name += ".BK";
  return WithDirectory("BAKS", name);
}

std::string TrackHistoryName() { return "TK" + stamps.timeStamp + ".HST"; }

std::string BeaconLogName() { return (cfg.dxMode ? "DX" : "BL") + stamps.timeStamp + ".LOG"; }

// ---------------------------------------------------------------------------
// Writing

std::vector<std::string> BackupLines() {
  const StationTables& t = tables;
  // Counts may have been set from outside; only records that exist are written.
  int latestLast = Clamp(t.latestCount, 0, static_cast<int>(t.latestTable.size()) - 1);
  int positLast = Clamp(t.positCount, 0, static_cast<int>(t.positTable.size()) - 1);
  int allLast = Clamp(t.allCount, 0, static_cast<int>(t.allBeaconList.size()) - 1);
  // The heard counts share their index with the latest table, so rows are written only as far as
  // both reach.
  int heardLast = std::min(latestLast, static_cast<int>(t.heardCounts[0].size()) - 1);
  int slots = Clamp(t.hourSlot, 0, kHourSlots - 1);

  std::vector<std::string> lines;
  lines.push_back("c," + NumText(view.viewLat) + " ," + NumText(view.viewLon) + " ," +
                  Printed(view.range));
  // Record 0, the own station, is written too: LoadLatest compares it with the loading station's
  // own record to tell whose file it is. The position loop further down starts at 1, so the own
  // position record is not in the file.
  for (int i = 0; i <= latestLast; ++i) lines.push_back(RecordLine("l,", t.latestTable[i]));
  // Both kinds of message must follow the "l," lines, because LoadLine takes them only once
  // backup.ownFile is known.
  for (const std::string& line : OutgoingLines()) lines.push_back("s," + LineText(line));
  int inLast = Clamp(received.inCount, 0, kMaxInMsgs);
  for (int i = 1; i <= inLast; ++i) lines.push_back("t," + LineText(received.inMsgs[i]));
  for (int i = 1; i <= positLast; ++i) lines.push_back(RecordLine("p,", t.positTable[i]));
  for (int i = 1; i <= allLast; ++i) lines.push_back(RecordLine("a,", t.allBeaconList[i]));
  // Oldest first: from the record after the newest, wrapping 23 to 1.
  int slot = Clamp(t.trafficSlot, 0, kTrafficLast);
  // With the newest record in slot 5 and 23 slots, k = 1 gives 5 % 23 + 1 = 6, k = 18 gives 23, k
  // = 19 wraps to 1 and k = 23 ends at 5. Read back in this order, the newest record is the last
  // one, which is where LoadBackup sets trafficSlot.
  for (int k = 1; k <= kTrafficLast; ++k)
    lines.push_back(RecordLine("r,", t.trafficTable[(slot + k - 1) % kTrafficLast + 1]));
  // The hours row comes first and has the same shape as the station rows, since LoadHeard tells
  // them apart by their order and not by their text. The closing 999 marks the end of the values,
  // and the count of numbers before it gives the loader its hourSlot.
  std::string hours = "h,TIME      ,";
  for (int s = 1; s <= slots; ++s) hours += Printed(t.heardCounts[s][0]);
  lines.push_back(hours + ", 999");
  for (int i = 1; i <= heardLast; ++i) {
    std::string row = "h," + LineText(latest::Key(t.latestTable[i])) + ",";
    for (int s = 1; s <= slots; ++s) row += Printed(t.heardCounts[s][i]);
    lines.push_back(row + ", 999");
  }
  return lines;
}

bool WriteBackupFile(const std::string& path) {
  return WriteLines(kBackupFile, path, BackupLines());
}

bool SaveBackup(const std::string& name) {
  std::string path = BackupFilePath(name);
  // The name that stands for "save nothing" counts as a success, so the caller sees no failure.
  if (Upper(path) == "BAKS\\NONE.BK") return true;
  recover.fileName = name;
  ShowPrompt(" SAVING " + path, 14);
  bool saved = WriteBackupFile(path);
  // The reason is fetched at once, because the history and log saves below do file work of their
  // own before it is shown.
  std::string why = saved ? std::string() : LastFileFailure();
  // With a path that was not found the history and log are left alone; after any other failure
  // they are still written. The test uses lastError before those saves run, as WriteLines resets
  // it each time.
  if (saved || recover.lastError != kFaultPathNotFound) {
    std::string upper = Upper(path);
    if (!EndsWith(upper, "BACKUP.BK") && !EndsWith(upper, "DAT")) {
      SaveTrackHistory(true);
      SaveBeaconLog(true);
    }
    // A save also ends a running NMEA log, whatever the backup's name is.
    if (cfg.nmeaLogOn) {
      Close(kNmeaLogFile);
      cfg.nmeaLogOn = false;
    }
  }
  if (!saved) {
    // The recovery handler's short word ("I/O-glitch-") does not say what
    // was lost: name the file and the reason where the operator looks,
    // after the other files' prompts.
    ShowPrompt(" SAVE FAILED: " + path + (why.empty() ? "" : ": " + why) + " ", 12);
    BeepUnlessOff();
  }
  return saved;
}

void WriteStationData(const std::string& name) {
  recover.fileName = name;
  ShowPrompt(" SAVING " + name, 14);
  WriteBackupFile(name);
}

void SaveTrackHistory() { SaveTrackHistory(false); }

void SaveTrackHistory(bool force) {
  std::string name = TrackHistoryName();
  StationTables& t = tables;
  // An empty history is neither written nor restarted, so the current positions are not copied
  // into it either.
  if (t.trackCount < 1) return;
  // This condition guards the writing only. With logging off and no force, the code below still
  // restarts the history, which makes room for new points.
  if (cfg.logOn || force) {
    ShowPrompt(" Saving " + name, 14);
    int last = std::min(t.trackCount, static_cast<int>(t.trackHistory.size()) - 1);
    std::vector<std::string> lines;
    for (int i = 1; i <= last; ++i) lines.push_back(LineText(t.trackHistory[i].Trimmed()));
    recover.fileName = name;
    // A forced save, as from SaveBackup, is closed in the foreground; one made while logging goes
    // to the background. When the path is not found the history stays as it is, because the return
    // comes before the restart.
    if (!WriteLines(kLogFile, WithDirectory("HSTS", name), lines, !force) &&
        recover.lastError == kFaultPathNotFound)
      return;
  }
  // The history restarts from the current positions. A large table would
  // fill it at once and every further point would save it again: there it
  // restarts from the newest stations that fill half of it.
  int count = std::min({Clamp(t.positCount, 0, t.positCapacity),
                        static_cast<int>(t.trackHistory.size()) - 1,
                        static_cast<int>(t.positTable.size()) - 1});
  int from = 1;
  if (t.positCapacity > kPositCapacity && count > kTrackRecords / 2) {
    // If positCount is 400 and half the history is 50 records, from becomes 351, and positions 351
    // to 400 land in history records 1 to 50.
    from = t.positCount - kTrackRecords / 2 + 1;
    count = kTrackRecords / 2;
  }
  for (int i = 1; i <= count; ++i) t.trackHistory[i] = t.positTable[from + i - 1];
  t.trackCount = count;
  BeepUnlessOff();
}

// Unlike the track history, the list stays as it is after the log is written; only the marker in
// backup.lastLogged moves.
void SaveBeaconLog(bool force) {
  StationTables& t = tables;
  if (t.allCount < 1) return;
  std::string name = BeaconLogName();
  if (!(cfg.logOn || force)) return;
  ShowPrompt(" Saving " + name, 14);
  int last = std::min(t.allCount, static_cast<int>(t.allBeaconList.size()) - 1);
  std::vector<std::string> lines;
  for (int i = 1; i <= last; ++i) lines.push_back(LineText(t.allBeaconList[i].Trimmed()));
  recover.fileName = name;
  if (!WriteLines(kLogFile, WithDirectory("LOGS", name), lines, !force) &&
      recover.lastError == kFaultPathNotFound)
    return;
  // The marker stands one below the last record written. After a log of 50 records it is 49, each
  // shift takes one off, and the 49th shift finds 1 and asks for a new log. Record 50 is then
  // still in the list, so the two logs overlap instead of leaving a gap.
  backup.lastLogged = std::max(0, last - 1);
  BeepUnlessOff();
}

void WriteLogFiles() { SaveBeaconLog(false); }

void BeaconListShifting() {
  // The log is only requested here and written later by another step, so that no file work happens
  // in the middle of a shift. A marker of 0, when nothing was logged yet, asks at once.
  if (backup.lastLogged <= 1) backup.saveLogsRequest = true;
  backup.lastLogged = std::max(0, backup.lastLogged - 1);
}

// ---------------------------------------------------------------------------
// Questions

std::string AskSaveName(const std::string& def) {
  ShowPrompt(" Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.", 14);
  std::string answer = AskLine("Enter (N)ONE or filename if other than (" + def + ")");
  return SaveNameFromAnswer(answer, def);
}

std::string AskLoadName() {
  std::string answer = AskLine("Enter file for reload (B for BACKUP or CR for none):");
  std::string name = LoadNameFromAnswer(answer, cfg.hfBand);
  if (name.empty()) {
    ClearInputArea();
    Print("load aborted... ");
  }
  return name;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// What one pass over a backup file must remember from line to line. It starts fresh for each load,
// so nothing carries over from the file before.
struct LoadRun {
  bool append = false;
  bool firstLatest = true;
  int trafficRead = 0;
  // Counts the "h," lines seen, including those that are then skipped, because the position of a
  // line is what ties it to a station.
  int heardRow = 0;
  // Collected here and handed over in one piece after the last line is read.
  std::vector<std::string> outLines;
};

// Works from index 1 in the header table and sets the counts to 0 without touching record 0 of the
// latest and position tables. The own station therefore survives a load, and LoadLatest can
// compare the file with it.
void EmptyForLoad() {
  StationTables& t = tables;
  for (size_t i = 1; i < t.headerTable.size(); ++i) t.headerTable[i].Clear();
  for (auto& slot : t.heardCounts) std::fill(slot.begin(), slot.end(), int16_t{0});
  for (int i = 1; i <= kTrafficLast; ++i) t.trafficTable[i].Clear();
  t.latestCount = t.positCount = t.allCount = t.hourSlot = t.trafficSlot = 0;
  t.allHook = 0;
  lists.dxMailCount = 0;
  // Indexes into the old position table name nothing any more.
  t.hookedIndex = t.trackedIndex = t.alarmIndex = t.pendingStation = t.currentStation = -1;
  received.inCount = 0;
  received.dupeCounts.fill(0);
  RestoreOutgoingLines({});
}

// Puts the record after the last one and clears what belongs to the same index, the header and the
// heard counts, so that nothing of an earlier station shows under the new call. Records that would
// reach the table's capacity are dropped.
void LoadLatest(LoadRun& run, const std::string& rest) {
  StationTables& t = tables;
  bool first = run.firstLatest;
  run.firstLatest = false;
  int next = Clamp(t.latestCount, 0, t.latestCapacity) + 1;
  if (next > t.latestCapacity - 1) return;
  t.latestTable[next].Assign(rest);
  t.headerTable[next].Clear();
  for (auto& slot : t.heardCounts) slot[next] = 0;
  t.latestCount = next;
  // The saving station's own record comes first; when it is ours, the file
  // is our own and the next station takes its place.
  if (first && next == 1 && latest::Call(t.latestTable[1]) == latest::Call(t.latestTable[0])) {
    backup.ownFile = true;
    // With the count back at 0, the next "l," line is written over record 1, and the station does
    // not appear a second time beside its record 0.
    t.latestCount = 0;
  }
}

void LoadPosit(const std::string& rest) {
  StationTables& t = tables;
  int next = Clamp(t.positCount, 0, t.positCapacity) + 1;
  if (next > t.positCapacity - 1) return;
  Record& r = t.positTable[next];
  r.Assign(rest);
  // A loaded object is no longer uplinked.
  if (posit::Type(r) == '+') r.PutChar(posit::kType, '*');
  // A reused index still holds the plot and timer values of the station that stood there before,
  // so they are set afresh with the record.
  t.plotState[next] = 0;
  t.nextXmtTime[next] = 0;
  t.xmtInterval[next] = 8;
  t.positCount = next;
}

void LoadAll(const std::string& rest) {
  StationTables& t = tables;
  int next = Clamp(t.allCount, 0, t.latestCapacity) + 1;
  // The limit is on the whole list, not on the lines of this file: when an append starts with 40
  // records, 8 more are taken and the rest are passed over.
  if (next > kLoadAllMax) return;
  t.allBeaconList[next].Assign(rest);
  t.allCount = next;
}

// Reads three numbers separated by commas, with any blanks left to Val, and changes the view only
// if all three pass. The range tests below are written as negated comparisons so that a NaN, for
// which every comparison is false, is refused as well.
void LoadView(const std::string& rest) {
  std::vector<double> v;
  size_t i = 0;
  while (i <= rest.size() && v.size() < 3) {
    size_t end = rest.find(',', i);
    if (end == std::string::npos) end = rest.size();
    v.push_back(Val(std::string_view(rest).substr(i, end - i)));
    i = end + 1;
  }
  // A view the map could not project is no view: keep the current one.
  if (v.size() < 3 || !(std::fabs(v[0]) <= 90) || !(std::fabs(v[1]) <= 180) || !(v[2] > 0) ||
      !(v[2] < 1e7))
    return;
  view.viewLat = ToSingle(v[0]);
  view.viewLon = ToSingle(v[1]);
  view.range = ToSingle(v[2]);
}

void LoadHeard(LoadRun& run, const std::string& rest) {
  StationTables& t = tables;
  // In a file of this station, row 3 belongs to latest record 3. In another station's file, that
  // station's own record took place 1 and pushed the others down, so row 3 belongs to record 4.
  int row = run.heardRow++;
  // Row 0 is the hours; station rows follow the file's latest records 1..,
  // which sit one further down when the file's own record was kept as a
  // station (a file of another station).
  int index = row == 0 ? 0 : row + (backup.ownFile ? 0 : 1);
  if (index > t.latestCount || index >= static_cast<int>(t.heardCounts[0].size())) return;
  size_t comma = rest.find(',');
  if (comma == std::string::npos) return;
  std::vector<double> values = Numbers(std::string_view(rest).substr(comma + 1));
  int count = 0;
  for (double value : values) {
    // The end mark. The values counted before it are the number of hour slots in the file; a row
    // without the mark leaves hourSlot unchanged.
    if (value >= 990) {
      t.hourSlot = std::min(count, kHourSlotLast);
      break;
    }
    if (count >= 25) break;
    ++count;
    int top = index == 0 ? 23 : kHeardMax;
    // The value is brought between -1 and 1000 before the cast, because converting a double
    // outside the range of int is undefined. fmax also turns a NaN into -1, which Clamp then makes
    // 0. Row 0 holds hours, hence its top of 23.
    t.heardCounts[count][index] =
        static_cast<int16_t>(Clamp(static_cast<int>(std::fmin(std::fmax(value, -1.0), 1000.0)), 0, top));
  }
}

// A line without a comma or with an unknown kind is passed over. On an append only the view,
// latest, position and all-beacon lines count; traffic, messages and heard counts stay those
// already in memory.
void LoadLine(LoadRun& run, const std::string& line) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) return;
  std::string kind = line.substr(0, comma);
  std::string rest = line.substr(comma + 1);
  StationTables& t = tables;
  if (kind == "c") {
    LoadView(rest);
  } else if (kind == "l") {
    LoadLatest(run, rest);
  } else if (kind == "p") {
    LoadPosit(rest);
  } else if (kind == "a") {
    LoadAll(rest);
  } else if (kind == "r") {
    if (!run.append && run.trafficRead < kTrafficLast)
      t.trafficTable[++run.trafficRead].Assign(rest);
  } else if (kind == "s") {
    // Only the station's own file may bring back outgoing messages; those of another station would
    // otherwise be sent from here.
    if (!run.append && backup.ownFile && static_cast<int>(run.outLines.size()) < kLoadOutMax)
      run.outLines.push_back(rest);
  } else if (kind == "t") {
    if (!run.append && backup.ownFile && received.inCount < kLoadInMax) {
      ++received.inCount;
      received.inMsgs[received.inCount] = Left(rest, kInMsgLength);
      received.dupeCounts[received.inCount] = 0;
    }
  } else if (kind == "h") {
    if (!run.append) LoadHeard(run, rest);
  }
}

}  // namespace

bool LoadBackup(const std::string& name) { return LoadBackup(name, false); }

bool LoadBackup(const std::string& name, bool append) {
  std::string path = BackupFilePath(name);
  recover.fileName = name;
  if (!backup.backupPath.empty()) ShowPrompt(" Getting " + path, 10);
  // The file is opened before anything is emptied, so a name that cannot be opened leaves the
  // tables as they were.
  if (!OpenFile(kBackupFile, path, FileMode::Read)) return false;
  if (Upper(path) != "BAKS\\BACKUP.BK") {
    plot.fadeOn = false;
    plot.fadeOffTime = Seconds();
  }
  LoadRun run;
  // An append needs at least one position and one latest record besides the own station. With less
  // than that it is done as a full load, which also restores traffic, messages and heard counts.
  run.append = append && tables.positCount >= 1 && tables.latestCount >= 1;
  // Must be cleared before the first line is read, as LoadLatest only ever sets it to true.
  backup.ownFile = false;
  if (!run.append) EmptyForLoad();
  while (!AtEnd(kBackupFile)) LoadLine(run, ReadLine(kBackupFile));
  // Records were written in place: the call indexes of large tables follow.
  ReindexTables();
  if (!run.append) {
    // The file lists the traffic oldest first, so the last record read is the newest one.
    tables.trafficSlot = run.trafficRead;
    if (!run.outLines.empty()) RestoreOutgoingLines(run.outLines);
  }
  Close(kBackupFile);
  if (!backup.backupPath.empty()) RedrawMap();
  else LatestList();
  return true;
}

// ---------------------------------------------------------------------------
// Track replay

namespace {

// Column 51 starts at pixel 400 with characters 8 pixels wide. For the 27 characters of the replay
// title, the frame runs from 399 to 616.
void ReplayBanner(std::string_view text) {
  PrintText(1, 51, std::string(text));
  double x = 50 * 8.0;
  Box(x - 1, 0, x + 8.0 * static_cast<double>(text.size()), display.rowHeight - 1, 11);
}

// The next record of the replay, false at the end.
bool NextReplayRecord(char kind, int& memoryIndex, bool& inPosits, Record& record) {
  if (kind == 'M') {
    int last = std::min(tables.trackCount, static_cast<int>(tables.trackHistory.size()) - 1);
    // The index is raised before use: the caller starts it at 0, and the first record replayed is
    // 1.
    if (++memoryIndex > last) return false;
    record = tables.trackHistory[memoryIndex];
    return true;
  }
  while (!AtEnd(kReplayFile)) {
    std::string line = ReadLine(kReplayFile);
    if (kind == 'B') {
      // Only the position section of a backup: lines before it are passed
      // over, the first line after it ends the replay.
      if (StartsWith(line, "p,")) {
        inPosits = true;
        record = Record(80, line.substr(2));
        return true;
      }
      if (inPosits) return false;
      continue;
    }
    if (kind == 'D') {
      // Sentences without a position (a VTG, other types) are no point.
      if (!NmeaReplayLine(line)) continue;
      record = Record(80, line);
      return true;
    }
    record = Record(80, line);
    return true;
  }
  return false;
}

// One key of the replay; false ends it.
bool ReplayKey() {
  std::string key = ReadKey();
  if (key.empty()) return true;
  // Extended keys arrive as character 0 and a code. They are offered to the paging keys, and the
  // map is redrawn only when one of those took effect.
  if (key.size() == 2 && key[0] == '\0') {
    if (PageKeys(static_cast<char>(Upper(std::string(1, key[1]))[0]))) RedrawMap();
    return true;
  }
  std::string k = Upper(key);
  if (k == "F") backup.replayDelay = 0.1;
  else if (k == "M") backup.replayDelay = 0.4;
  else if (k == "S") backup.replayDelay = 1.6;
  else if (k == "C") backup.replayCalls = !backup.replayCalls;
  else if (k == "D") backup.replayDots = !backup.replayDots;
  else if (k == "G") ShowGridSquares();
  else if (k == " ") RedrawMap();
  else if (k == "Q") return false;
  else if (k == "P") {
    ReplayBanner(" PAUSE!  Hit (P) to continue ");
    // Only P and Q leave the pause; other keys are swallowed, so the speed and label keys do
    // nothing until the replay goes on.
    for (;;) {
      std::string again = Upper(WaitKey());
      if (again == "P") break;
      if (again == "Q") return false;
    }
    ReplayBanner(" **** REPLAYING TRACKS *** ");
  }
  return true;
}

}  // namespace

// Each record passes through the spare table entry, because the drawing routine takes an index and
// not a record. The call must be in capitals, since it is compared with the record's text in
// capitals. All settings changed for the replay are kept in locals and restored after the loop,
// which is why Quit leaves by break and not by return.
void ReplayRecords(char kind, const std::string& call) {
  StationTables& t = tables;
  int scratch = ScratchIndex();
  Record savedScratch = t.positTable[scratch];
  float savedPlot = t.plotState[scratch];
  bool savedDr = cfg.deadReckoning;
  bool savedCalls = backup.replayCalls, savedDots = backup.replayDots;
  bool savedShowCalls = mapDraw.showCalls, savedDotsOnly = plot.dotsOnly;
  cfg.deadReckoning = false;
  backup.replayDelay = 0.4;
  ReplayBanner(" **** REPLAYING TRACKS *** ");
  ShowPrompt(" REPLAY CMDS: PgUp/Dn, HOME, Dots, Calls, Grid, Fast, Med, Slow, Pause, Quit ", 14);
  int memoryIndex = 0;
  bool inPosits = false;
  Record record(80);
  while (NextReplayRecord(kind, memoryIndex, inPosits, record)) {
    // The comparison is by beginning, so "N0CA" also picks out "N0CALL".
    if (!call.empty() && !StartsWith(Upper(record.Text()), call)) continue;
    PrintText(display.bottomRow, 1, record.Mid(1, 79));
    TextToPosition(record);
    t.positTable[scratch] = record;
    t.plotState[scratch] = -1;
    if (!call.empty()) CallAutoTrack(scratch, true);
    // Each point replaces the last one's course line; the replay's keys
    // choose labels and dots.
    mapDraw.showCalls = backup.replayCalls;
    plot.dotsOnly = backup.replayDots;
    CallDrwUnit(scratch, 0, true);
    // The key is read before the wait, so a new speed holds from the point just drawn.
    if (!ReplayKey()) break;
    Sleep(backup.replayDelay);
  }
  // The file was opened by the caller but is closed here, whether the replay ran to its end or was
  // broken off.
  if (kind != 'M') Close(kReplayFile);
  t.positTable[scratch] = savedScratch;
  t.plotState[scratch] = savedPlot;
  cfg.deadReckoning = savedDr;
  backup.replayCalls = savedCalls;
  backup.replayDots = savedDots;
  mapDraw.showCalls = savedShowCalls;
  plot.dotsOnly = savedDotsOnly;
  // Paging or tracking may have moved the map during the replay, so the cursor is brought back to
  // its centre.
  view.cursorLat = view.viewLat;
  view.cursorLon = view.viewLon;
}

void ReplayTracks(bool fromFile) {
  char kind = 'M';
  if (fromFile) {
    ClearScreen();
    Locate(1, 1);
    PrintLine("Track history files are automatically saved when ever a FILES-SAVE is performed,");
    PrintLine("or periodically whenever 100 position reports have been logged.  Track history");
    PrintLine("files are named TKddhhmm.HST where ddhhmm is the day, hour and minute that the");
    PrintLine("file was saved.  If several files result from one event, they can be joined");
    PrintLine("together using any editor and renamed for easy recall.  Note also, that you");
    PrintLine("can REPLAY backup files with the .BK extension.  And now you can replay raw");
    PrintLine("NMEA DOS text files by giving the path and .DOS");
    PrintLine("The following TRACK HISTORY files are in this directory:");
    recover.fileName = "HSTS\\*.*";
    ListFiles(recover.fileName);
    std::string name = Upper(Trim(AskLine("Enter Filename desired")));
    if (name.empty()) {
      ResumedNotice();
      return;
    }
    if (InStr(name, ".", 2) == 0) name += ".HST";
    std::string path;
    // The end of the name decides both the kind and the directory: "FIELD.BK" is read from BAKS as
    // a backup, "RUN.DOS" is opened just as typed, and "TK011200" becomes "HSTS\TK011200.HST".
    if (EndsWith(name, "BK")) {
      kind = 'B';
      path = WithDirectory("BAKS", name);
    } else if (EndsWith(name, "DOS")) {
      kind = 'D';
      path = name;
    } else {
      kind = 'H';
      path = WithDirectory("HSTS", name);
    }
    recover.fileName = path;
    if (!OpenFile(kReplayFile, path, FileMode::Read)) {
      ShowPrompt("FILE ERROR!", 12);
      return;
    }
  }
  std::string call = Upper(Trim(AskLine("Enter one callsign to AUTOTRACK, or hit ENTER to see all")));
  RedrawMap();
  ReplayRecords(kind, call);
  ResumedNotice();
}
