/*
 * Moves waiting TNC bytes into the shared buffer tncLink.tncBuffer and keeps running line totals.
 * The pump fills it through the bounded append, which adds losses to the totals; the report shows
 * only losses since its last message.
 */
#include "link/backlog.h"

#include <algorithm>

#include "core/keys.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/channel_ports.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "link/tnc_driver.h"
#include "platform/serial.h"
#include "platform/text.h"

Backlog backlog;

void ResetBacklog() { backlog = Backlog{}; }

void AppendBounded(std::string& buffer, const std::string& bytes) {
  // The size test keeps the unsigned subtraction from wrapping when the buffer is already over the
  // limit.
  size_t room = buffer.size() < kBacklogBytes ? kBacklogBytes - buffer.size() : 0;
  if (bytes.size() <= room) {
    buffer += bytes;
    return;
  }
  // Whole lines only: what fits up to its last line end, the rest dropped.
  std::string_view fits(bytes.data(), room);
  size_t end = fits.rfind('\r');
  // With room for 10 bytes and CR-ended lines of 5 and 7, the last CR that fits is at index 4, so
  // 5 bytes stay.
  size_t keep = end == std::string_view::npos ? 0 : end + 1;
  buffer.append(bytes, 0, keep);
  std::string_view lost(bytes.data() + keep, bytes.size() - keep);
  // A lost piece without a CR still counts as one line.
  backlog.droppedLines += std::max<long>(1, static_cast<long>(std::count(lost.begin(), lost.end(), '\r')));
}

void PumpBacklog() {
  // The feed beside the TNC keeps arriving too.
  PumpFeedPort();
  if (!cfg.tncOn || !PortOpen(kPortTnc)) return;
  if (std::string_view(Tnc().name) == "kiss") {
    KissPump();  // frames become lines in the same buffer
    return;
  }
  int waiting = BytesWaiting(kPortTnc);
  if (waiting <= 0) return;
  std::string bytes = ReadBytes(kPortTnc, waiting);
  // Counted before the append, so heldLines includes lines dropped there.
  backlog.heldLines += static_cast<long>(std::count(bytes.begin(), bytes.end(), '\r'));
  AppendBounded(tncLink.tncBuffer, bytes);
}

void ReportBacklogLoss() {
  if (backlog.droppedLines == backlog.reportedLines) return;
  long lost = backlog.droppedLines - backlog.reportedLines;
  backlog.reportedLines = backlog.droppedLines;
  ShowPrompt(" " + std::to_string(lost) + " lines dropped while the prompt held the loop (queue full) ", 12);
}

constexpr VarEntry kBacklogVars[] = {
    {"backlogDropped", [] { return std::to_string(backlog.droppedLines); }},
    {"backlogHeld", [] { return std::to_string(backlog.heldLines); }},
};

void RegisterBacklogVars() { RegisterVars(kBacklogVars); }
