#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

constexpr int kMaxFiles = 15;
// A fault the handler asks to retry is tried again at most this often, so
// that a fault that never clears cannot hang the program.
constexpr int kMaxTries = 3;
constexpr size_t kAppendChunk = 64 * 1024;

std::string gStationDir = ".";

struct FileSlot {
  bool open = false;
  FileMode mode = FileMode::Read;
  std::string path;  // host path
  // Reading: the current line, how far fields have used it, and whether
  // it still has something for the next read.
  std::FILE* in = nullptr;
  std::string line;
  size_t pos = 0;
  bool pending = false;
  // Writing: everything written so far, put on disk at Close.
  std::string out;
};

int FlushSlot(const FileSlot& slot);

// Runs an attempt that gives a fault number (0 = done) until it succeeds,
// the handler says Skip, or the tries are used up.
template <class Attempt>
bool WithRetry(Attempt attempt) {
  for (int tries = 1;; ++tries) {
    int fault = attempt();
    if (fault == 0) return true;
    if (ReportFault(fault) != FaultAction::Retry || tries >= kMaxTries) return false;
  }
}

// The saves the line loop makes (the track history, the beacon log) are put
// on disk by a writer thread, so that syncing them never holds up decoding.
// They stay atomic as every save: the writer does what Close does (temporary,
// sync, rename). A whole-file save still waiting when a newer one of the
// same file comes is replaced by it, as the file would be: nothing a reader
// could have seen is lost. Whoever reads, lists or writes a file in the
// foreground first waits for the saves of it; a save the writer could not
// make is made again in the foreground at the next settling, which reports
// its fault as Close does.
struct SaveWriter {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<FileSlot> queue;
  std::string writing;  // path of the save being written, empty when none
  std::vector<FileSlot> failed;
  std::atomic<bool> anyFailed{false};
  std::atomic<int> pending{0};  // queued + being written
  bool stop = false;
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !queue.empty(); });
      if (queue.empty()) return;  // stopping with nothing left
      FileSlot job = std::move(queue.front());
      queue.pop_front();
      writing = job.path;
      lock.unlock();
      int fault = FlushSlot(job);
      lock.lock();
      writing.clear();
      if (fault != 0) {
        failed.push_back(std::move(job));
        anyFailed = true;
      }
      --pending;
      if (queue.empty()) idle.notify_all();
    }
  }
  // Waits until no save of the path (of any path when empty) is queued or
  // being written.
  void WaitFor(const std::string& path) {
    if (pending == 0) return;
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [&] {
      if (path.empty()) return queue.empty() && writing.empty();
      if (writing == path) return false;
      for (const FileSlot& q : queue)
        if (q.path == path) return false;
      return true;
    });
  }
  void Add(FileSlot slot) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!thread.joinable()) thread = std::thread([this] { Run(); });
    // A whole-file save replaces one of the same file still waiting; an
    // addition joins one still waiting at the end of the queue.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
      if (it->path != slot.path) continue;
      if (slot.mode == FileMode::Write) {
        *it = std::move(slot);
        return;
      }
      if (it == queue.rbegin() && it->mode == slot.mode) {
        it->out += slot.out;
        return;
      }
      break;
    }
    queue.push_back(std::move(slot));
    ++pending;
    wake.notify_one();
  }
  std::vector<FileSlot> TakeFailed() {
    std::lock_guard<std::mutex> lock(mutex);
    anyFailed = false;
    return std::move(failed);
  }
  ~SaveWriter() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};
SaveWriter gWriter;

// Saves the writer could not make, made again in the foreground.
void RetryFailedSaves() {
  if (!gWriter.anyFailed) return;
  for (FileSlot& job : gWriter.TakeFailed()) WithRetry([&] { return FlushSlot(job); });
}

void WaitForSaves(const std::string& path) {
  gWriter.WaitFor(path);
  RetryFailedSaves();
}

struct FileTable {
  FileSlot slots[kMaxFiles + 1];
  // At program end, whatever was left open still reaches the disk (no fault
  // handler runs this late).
  ~FileTable() {
    gWriter.WaitFor("");
    for (FileSlot& job : gWriter.TakeFailed()) FlushSlot(job);
    for (FileSlot& s : slots) {
      if (!s.open) continue;
      if (s.in) std::fclose(s.in);
      if (s.mode != FileMode::Read) FlushSlot(s);
      s = FileSlot{};
    }
  }
};
FileTable gFiles;


char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The components of a station file name: "\" and "/" separate, a drive
// letter and a leading separator both mean the station root, "." is
// dropped and ".." goes up but never above the root. As on DOS, trailing
// blanks and dots of a component are not part of the name ("CFIG73.GP "
// and "CFIG73.GP" are one file).
std::vector<std::string> SplitName(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = name.size();
    std::string part(name.substr(i, j - i));
    i = j + 1;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// The entry of dir whose name equals part without regard to case: the
// exact name when it exists, else the first match in name order, else the
// part as written.
std::string MatchEntry(const std::string& dir, const std::string& part) {
  if (Exists(dir + "/" + part)) return part;
  DIR* d = opendir(dir.c_str());
  if (!d) return part;
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (SameIgnoringCase(n, part) && (best.empty() || n < best)) best = std::string(n);
  }
  closedir(d);
  return best.empty() ? part : best;
}

std::string ResolveUnder(const std::string& base, const std::vector<std::string>& parts) {
  std::string path = base;
  for (const std::string& part : parts) path += "/" + MatchEntry(path, part);
  return path;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Control characters can't be in a DOS name, and wildcards only belong in
// a search pattern.
bool BadName(std::string_view name) {
  if (name.empty()) return true;
  for (unsigned char c : name)
    if (c < 32 || c == 127 || c == '*' || c == '?') return true;
  return false;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Why the last file operation failed, for the message that names the file.
// Per thread: the writer's failures are made again in the foreground,
// which then says why.
thread_local std::string gFailure;
int Failed(int fault, std::string why) {
  gFailure = std::move(why);
  return fault;
}
int FailedErrno(int fault) { return Failed(fault, std::strerror(errno)); }

// The hidden temporary beside a file that an atomic save writes first. The
// marker lets a later start tell TRAQ's own leftovers (of a save cut short
// by a kill or a power cut) from other hidden files.
constexpr const char* kTempMarker = ".traq-";
std::string TempBeside(const std::string& dir, const std::string& base) {
  return dir + "/." + base + kTempMarker + "XXXXXX";
}

// The mask is read once (reading it means setting it for a moment, which
// must not happen while the writer thread creates a file).
mode_t NewFileMode() {
  static const mode_t mask = [] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

// A file opened for writing replaces the old one only once it is complete
// on disk (written to a hidden temporary beside it, synced, renamed), so a
// failure leaves the old file as it was. Appending adds at the end and cuts
// a failed addition off again. The fault for every write failure is 57.
int FlushSlot(const FileSlot& slot) {
  std::string dir = ParentOf(slot.path);
  if (slot.mode == FileMode::Write) {
    std::string base = slot.path.substr(dir.size() + 1);
    std::string tmp = TempBeside(dir, base);
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return FailedErrno(kFaultDeviceIo);
    struct stat st;
    mode_t mode = ::stat(slot.path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, slot.out) && ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      why = errno;
    }
    if (ok && ::rename(tmp.c_str(), slot.path.c_str()) != 0) {
      ok = false;
      why = errno;
    }
    if (!ok) {
      ::unlink(tmp.c_str());
      return Failed(kFaultDeviceIo, std::strerror(why));
    }
    SyncDir(dir);
    return 0;
  }
  bool existed = Exists(slot.path);
  int fd = ::open(slot.path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd < 0) return FailedErrno(kFaultDeviceIo);
  struct stat st;
  off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  bool ok = WriteAll(fd, slot.out) && ::fsync(fd) == 0;
  int why = errno;
  if (!ok) {
    if (::ftruncate(fd, size) != 0) { /* nothing more to do */ }
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    if (!existed) ::unlink(slot.path.c_str());
    return Failed(kFaultDeviceIo, std::strerror(why));
  }
  if (!existed) SyncDir(dir);
  return 0;
}

// The slot of an open file in the wanted direction, nullptr (fault 52)
// otherwise.
FileSlot* SlotFor(int number, bool reading) {
  if (number < 1 || number > kMaxFiles) return nullptr;
  FileSlot& s = gFiles.slots[number];
  if (!s.open || (s.mode == FileMode::Read) != reading) return nullptr;
  return &s;
}

// Loads the next line (CR LF or LF ends it; a last line may lack both).
int FetchLine(FileSlot& f) {
  f.line.clear();
  f.pos = 0;
  f.pending = false;
  int c;
  bool any = false;
  while ((c = getc_unlocked(f.in)) != EOF) {
    any = true;
    if (c == '\n') break;
    f.line += static_cast<char>(c);
  }
  if (std::ferror(f.in)) return kFaultDeviceIo;
  if (!any) return kFaultPastEnd;
  if (!f.line.empty() && f.line.back() == '\r') f.line.pop_back();
  f.pending = true;
  return 0;
}

// Moves to the first character of the next field; an exhausted line hands
// over to the next one, as INPUT# does.
int NextField(FileSlot& f) {
  for (;;) {
    if (!f.pending) {
      if (int fault = FetchLine(f)) return fault;
    }
    while (f.pos < f.line.size() && f.line[f.pos] == ' ') ++f.pos;
    if (f.pos < f.line.size()) return 0;
    f.pending = false;
  }
}

void FieldDone(FileSlot& f) {
  if (f.pos >= f.line.size()) f.pending = false;
}

// Texts in fields are written in double quotes; a quote or a line end
// inside one would break the field and the line, so they are replaced.
std::string FieldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '"') c = '\'';
    else if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

bool WildMatch(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || UpperChar(p[pi]) == UpperChar(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// DOS wildcards: "*.*" also takes names without an extension, and a
// pattern ending in "." takes only those.
bool DosMatch(std::string_view p, std::string_view n) {
  bool noExt = n.find('.') == std::string_view::npos;
  if (p.size() >= 2 && p.substr(p.size() - 2) == ".*" && noExt &&
      WildMatch(p.substr(0, p.size() - 2), n))
    return true;
  if (!p.empty() && p.back() == '.') return noExt && WildMatch(p.substr(0, p.size() - 1), n);
  return WildMatch(p, n);
}

}  // namespace

void SetStationDir(const std::string& dir) {
  gStationDir = dir.empty() ? "." : dir;
  while (gStationDir.size() > 1 && gStationDir.back() == '/') gStationDir.pop_back();
}

const std::string& StationDir() { return gStationDir; }

std::string ResolvePath(std::string_view name) { return ResolveUnder(gStationDir, SplitName(name)); }

bool FileExists(std::string_view name) {
  if (BadName(name)) return false;
  std::string path = ResolvePath(name);
  WaitForSaves(path);
  return IsRegular(path);
}

bool DirExists(std::string_view name) { return IsDir(ResolvePath(name)); }

bool OpenFile(int number, std::string_view name, FileMode mode) {
  return WithRetry([&]() -> int {
    if (number < 1 || number > kMaxFiles || gFiles.slots[number].open) return kFaultBadFileNumber;
    if (BadName(name) || SplitName(name).empty()) return kFaultBadFileName;
    std::string path = ResolvePath(name);
    if (mode == FileMode::Read) WaitForSaves(path);
    if (!IsDir(ParentOf(path))) return Failed(kFaultPathNotFound, "no such directory");
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return Failed(kFaultBadFileName, "not a plain file");
    FileSlot slot;
    slot.mode = mode;
    slot.path = path;
    if (mode == FileMode::Read) {
      if (!exists) return kFaultFileNotFound;
      slot.in = std::fopen(path.c_str(), "rb");
      if (!slot.in) return kFaultDeviceIo;
    } else if (::access(ParentOf(path).c_str(), W_OK) != 0 ||
               (exists && ::access(path.c_str(), W_OK) != 0)) {
      return FailedErrno(kFaultDeviceIo);
    }
    slot.open = true;
    gFiles.slots[number] = std::move(slot);
    return 0;
  });
}

bool FileOpen(int number) { return number >= 1 && number <= kMaxFiles && gFiles.slots[number].open; }

std::string ReadLine(int number) {
  std::string text;
  WithRetry([&]() -> int {
    FileSlot* f = SlotFor(number, true);
    if (!f) return kFaultBadFileNumber;
    if (!f->pending) {
      if (int fault = FetchLine(*f)) return fault;
    }
    text = f->line.substr(std::min(f->pos, f->line.size()));
    f->pending = false;
    return 0;
  });
  return text;
}

// A text field ends at a comma or the line end; one that begins with a
// double quote runs to the next quote (or, unbalanced, the line end), and
// whatever follows up to the next comma is passed over.
std::string ReadTextField(int number) {
  std::string text;
  WithRetry([&]() -> int {
    FileSlot* f = SlotFor(number, true);
    if (!f) return kFaultBadFileNumber;
    if (int fault = NextField(*f)) return fault;
    const std::string& line = f->line;
    if (line[f->pos] == '"') {
      size_t close = line.find('"', f->pos + 1);
      if (close == std::string::npos) {
        text = line.substr(f->pos + 1);
        f->pos = line.size();
      } else {
        text = line.substr(f->pos + 1, close - f->pos - 1);
        size_t comma = line.find(',', close + 1);
        f->pos = comma == std::string::npos ? line.size() : comma + 1;
      }
    } else {
      size_t comma = line.find(',', f->pos);
      size_t end = comma == std::string::npos ? line.size() : comma;
      text = line.substr(f->pos, end - f->pos);
      f->pos = comma == std::string::npos ? line.size() : comma + 1;
    }
    FieldDone(*f);
    return 0;
  });
  return text;
}

// A number field ends at a comma, a blank or the line end; blanks after it
// and one comma are passed over. Text that is no number reads as 0.
double ReadNumberField(int number) {
  double value = 0;
  WithRetry([&]() -> int {
    FileSlot* f = SlotFor(number, true);
    if (!f) return kFaultBadFileNumber;
    if (int fault = NextField(*f)) return fault;
    const std::string& line = f->line;
    size_t end = line.find_first_of(", ", f->pos);
    if (end == std::string::npos) end = line.size();
    value = Val(std::string_view(line).substr(f->pos, end - f->pos));
    f->pos = end;
    while (f->pos < line.size() && line[f->pos] == ' ') ++f->pos;
    if (f->pos < line.size() && line[f->pos] == ',') ++f->pos;
    FieldDone(*f);
    return 0;
  });
  return value;
}

bool AtEnd(int number) {
  FileSlot* f = SlotFor(number, true);
  if (!f) return true;
  if (f->pending) return false;
  return FetchLine(*f) != 0;
}

void WriteLine(int number, std::string_view text) {
  bool added = WithRetry([&]() -> int {
    FileSlot* f = SlotFor(number, false);
    if (!f) return kFaultBadFileNumber;
    f->out.append(text);
    f->out += "\r\n";
    return 0;
  });
  // A log kept open for appending goes to disk in pieces, so it neither
  // grows in memory without end nor loses hours of lines in a crash.
  FileSlot* f = added ? SlotFor(number, false) : nullptr;
  if (f && f->mode == FileMode::Append && f->out.size() >= kAppendChunk) {
    FileSlot piece;
    piece.mode = FileMode::Append;
    piece.path = f->path;
    piece.out = std::move(f->out);
    f->out.clear();
    WithRetry([&] { return FlushSlot(piece); });
  }
}

void WriteFields(int number, const std::vector<FieldValue>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) line += ',';
    const FieldValue& v = values[i];
    if (v.isText)
      line += "\"" + FieldText(v.text) + "\"";
    else
      line += NumField(ToSingle(v.number));
  }
  WriteLine(number, line);
}

// Closing a file that is not open is no fault, as with CLOSE in BASIC. A
// failed write reports fault 57; when the handler gives up, the file on
// disk keeps its old content (or, appended, loses only the new lines).
void Close(int number) {
  if (number < 1 || number > kMaxFiles || !gFiles.slots[number].open) return;
  // Free the number first: the fault handler may close files itself.
  FileSlot slot = std::move(gFiles.slots[number]);
  gFiles.slots[number] = FileSlot{};
  if (slot.in) std::fclose(slot.in);
  if (slot.mode == FileMode::Read) return;
  WaitForSaves(slot.path);
  WithRetry([&] { return FlushSlot(slot); });
}

void CloseInBackground(int number) {
  if (number < 1 || number > kMaxFiles || !gFiles.slots[number].open) return;
  FileSlot slot = std::move(gFiles.slots[number]);
  gFiles.slots[number] = FileSlot{};
  if (slot.in) std::fclose(slot.in);
  if (slot.mode == FileMode::Read) return;
  NewFileMode();  // read in the foreground, before the writer needs it
  gWriter.Add(std::move(slot));
}

void SettleSaves() { RetryFailedSaves(); }

void FinishSaves() { WaitForSaves(""); }

void CloseAll() {
  for (int i = 1; i <= kMaxFiles; ++i) Close(i);
  FinishSaves();
}

std::vector<std::string> MatchFiles(std::string_view pattern) {
  std::vector<std::string> parts = SplitName(pattern);
  std::string last;
  size_t sep = pattern.find_last_of("\\/:");
  std::string_view tail = sep == std::string_view::npos ? pattern : pattern.substr(sep + 1);
  if (tail.empty() || tail == "." || tail == "..") {
    last = "*";
  } else {
    last = parts.empty() ? "*" : parts.back();
    if (!parts.empty()) parts.pop_back();
    // Trailing dots are part of a pattern ("*." = no extension).
    if (!tail.empty() && tail.back() == '.') last = std::string(tail);
  }
  std::string dir = ResolveUnder(gStationDir, parts);
  FinishSaves();
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.empty() || n[0] == '.') continue;  // hidden, and unfinished writes
    if (!IsRegular(dir + "/" + n)) continue;
    if (DosMatch(last, n)) names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = Upper(a), ub = Upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

// As FILES: five columns of 16 characters; no match is "file not found".
void ListFiles(std::string_view pattern) {
  std::vector<std::string> names = MatchFiles(pattern);
  if (names.empty()) {
    ReportFault(kFaultFileNotFound);
    return;
  }
  std::string row;
  for (size_t i = 0; i < names.size(); ++i) {
    row += PadTo(names[i], 15) + " ";
    if (i % 5 == 4 || i + 1 == names.size()) {
      PrintLine(RTrim(row));
      row.clear();
    }
  }
}

namespace {
int WaitStatus(int status) {
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

namespace {

// A start-up file for the operator's interactive shell. The DOS prompt
// ended on EXIT, and operators type it so; POSIX shells know only "exit",
// so the file defines EXIT as well, after reading what the shell itself
// would have read (bash: ~/.bashrc; sh and others: the file named by ENV).
// Empty when no file could be made: the shell then starts without it.
std::string ShellStartFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/traq-shell-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  const std::string text =
      "if [ -n \"${BASH_VERSION:-}\" ]; then\n"
      "  [ -f \"$HOME/.bashrc\" ] && . \"$HOME/.bashrc\"\n"
      "elif [ -n \"${TRAQ_USER_ENV:-}\" ] && [ -f \"$TRAQ_USER_ENV\" ]; then\n"
      "  . \"$TRAQ_USER_ENV\"\n"
      "fi\n"
      "alias EXIT=exit\n";
  bool ok = WriteAll(fd, text);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// The operator's command goes to the system's shell as typed: running it
// is the point. Without a command the operator gets an interactive shell,
// which needs the terminal TRAQ was started from; the screen says where it
// is (or that there is none), since the window cannot show it.
int Shell(std::string_view command) {
  FinishSaves();  // the command may read what TRAQ saved
  std::fflush(stdout);
  std::cout.flush();
  if (!command.empty()) return WaitStatus(std::system(std::string(command).c_str()));
  if (!::isatty(STDIN_FILENO)) {
    PrintLine("No command shell: TRAQ was not started from a terminal.");
    CurrentBackend().Present();
    return -1;
  }
  PrintLine("Command shell in the terminal TRAQ was started from. Type EXIT there to return.");
  CurrentBackend().Present();
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  const bool bash = EndsWith(shell, "/bash") || std::string_view(shell) == "bash";
  const std::string startFile = ShellStartFile();
  std::fflush(stdout);
  // The parent ignores the keyboard signals meanwhile, as system() does.
  struct sigaction ignore{}, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid = ::fork();
  if (pid == 0) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (!startFile.empty() && bash) {
      ::execl(shell, shell, "--rcfile", startFile.c_str(), "-i", static_cast<char*>(nullptr));
    } else {
      if (!startFile.empty()) {
        if (const char* env = std::getenv("ENV")) ::setenv("TRAQ_USER_ENV", env, 1);
        ::setenv("ENV", startFile.c_str(), 1);
      }
      ::execl(shell, shell, "-i", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  int status = -1;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (!startFile.empty()) ::unlink(startFile.c_str());
  return pid > 0 ? WaitStatus(status) : -1;
}

long FreeMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kb = 0;
  std::string unit;
  while (meminfo >> key >> kb >> unit) {
    if (key == "MemAvailable:") {
      if (kb > static_cast<unsigned long long>(LONG_MAX) / 1024) return LONG_MAX;
      return static_cast<long>(kb * 1024);
    }
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return pages > LONG_MAX / size ? LONG_MAX : pages * size;
}

namespace fs = std::filesystem;

enum class CopyResult { Copied, Existed, Failed };

// Copies src to a hidden temporary beside dest and moves it into place only
// if dest still does not exist, so an existing file is never overwritten
// and a failed copy leaves nothing behind.
static CopyResult CopyNew(const fs::path& src, const fs::path& dest, std::string& error) {
  std::string tmp = TempBeside(dest.parent_path().string(), dest.filename().string());
  int out = ::mkstemp(tmp.data());
  if (out < 0) {
    error = "cannot create a file in " + dest.parent_path().string() + ": " + std::strerror(errno);
    return CopyResult::Failed;
  }
  bool ok = ::fchmod(out, NewFileMode()) == 0;
  int in = ::open(src.c_str(), O_RDONLY);
  if (in < 0) ok = false;
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, std::string(buf, static_cast<size_t>(n)));
  }
  int savedErrno = errno;
  if (in >= 0) ::close(in);
  ok = ok && ::fsync(out) == 0;
  ok = (::close(out) == 0) && ok;
  if (ok) {
    int r = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL)  // file system without the no-replace rename
      r = Exists(dest.string()) ? (errno = EEXIST, -1) : ::rename(tmp.c_str(), dest.c_str());
    ok = r == 0;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    if (savedErrno == EEXIST) return CopyResult::Existed;
    error = "cannot copy " + src.string() + " to " + dest.string() + ": " + std::strerror(savedErrno);
    return CopyResult::Failed;
  }
  return CopyResult::Copied;
}

bool PrepareStationDir(const std::string& dir, const std::string& templateDir, std::string& error) {
  std::vector<fs::path> created;  // in the order made, undone in reverse
  auto fail = [&](const std::string& why) {
    std::error_code ec;
    for (auto it = created.rbegin(); it != created.rend(); ++it) fs::remove(*it, ec);
    error = why;
    return false;
  };
  try {
    if (!IsDir(templateDir)) return fail("template directory " + templateDir + " not found");
    if (dir.empty()) return fail("no station directory given");

    // The station directory and any missing directories above it.
    std::vector<fs::path> missing;
    for (fs::path p = fs::absolute(dir); !p.empty(); p = p.parent_path()) {
      if (Exists(p.string())) {
        if (!IsDir(p.string())) return fail(p.string() + " exists and is not a directory");
        break;
      }
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (::mkdir(it->c_str(), 0777) != 0)
        return fail("cannot create directory " + it->string() + ": " + std::strerror(errno));
      created.push_back(*it);
    }

    std::vector<fs::path> entries;
    for (auto it = fs::recursive_directory_iterator(templateDir); it != fs::recursive_directory_iterator(); ++it) {
      if (it->path().filename().string().rfind('.', 0) == 0) {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;  // hidden files (.keep) are the template's own
      }
      if (it.depth() == 0 && it->is_directory() && it->path().filename() == "demo") {
        it.disable_recursion_pending();
        continue;  // the demo station's overlay, not part of a new station
      }
      entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());  // parents before their contents

    for (const fs::path& src : entries) {
      std::vector<std::string> parts;
      for (const fs::path& part : src.lexically_relative(templateDir)) parts.push_back(part.string());
      if (parts.empty() || std::find(parts.begin(), parts.end(), "..") != parts.end()) continue;
      fs::path dest = ResolveUnder(dir, parts);
      std::string destText = dest.string();
      if (fs::is_directory(src)) {
        if (IsDir(destText)) continue;
        if (Exists(destText)) return fail(destText + " exists and is not a directory");
        if (::mkdir(dest.c_str(), 0777) != 0)
          return fail("cannot create directory " + destText + ": " + std::strerror(errno));
        created.push_back(dest);
      } else if (fs::is_regular_file(src)) {
        if (Exists(destText)) continue;  // the station's own copy stays
        std::string why;
        CopyResult r = CopyNew(src, dest, why);
        if (r == CopyResult::Failed) return fail(why);
        if (r == CopyResult::Copied) created.push_back(dest);
      }
    }
  } catch (const std::exception& e) {
    return fail(std::string("cannot prepare the station directory: ") + e.what());
  }
  return true;
}

std::string DefaultStationDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/traq";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (!home || !*home) return "traq";
  return std::string(home) + "/.local/share/traq";
}

std::string LastFileFailure() { return gFailure; }

int RemoveStaleTemporaries(const std::string& dir) {
  // The station directory and the directories in it: where TRAQ saves.
  FinishSaves();
  int removed = 0;
  std::error_code ec;
  std::vector<fs::path> dirs = {fs::path(dir)};
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) dirs.push_back(it->path());
  for (const fs::path& d : dirs) {
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      size_t at = name.rfind(kTempMarker);
      // ".NAME.traq-XXXXXX": a hidden name, the marker, six characters.
      if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2 ||
          at + std::strlen(kTempMarker) + 6 != name.size() || !it->is_regular_file(ec))
        continue;
      stale.push_back(it->path());
    }
    for (const fs::path& p : stale)
      if (fs::remove(p, ec)) ++removed;
  }
  return removed;
}

bool ExtensionAllowed(std::string_view text) {
  std::string ext = RTrim(text);
  if (ext.empty() || ext.size() > 3) return false;
  for (char c : ext) {
    // Letters, digits and the punctuation a DOS file name may hold; never
    // a separator, a wildcard, a dot or a blank inside.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}
