// Nothing lost while the operator types.
//
// A prompt or menu holds the main loop, and with it the decoding of the
// TNC's lines. Meanwhile every wait for a key takes what has arrived on the
// TNC port (and the feed port beside it) into the line buffer the TNC line
// loop reads, bounded to room for well over 10,000 lines; when the prompt
// closes the loop decodes them in order. Bytes that do not fit are dropped
// and the lines among them counted, and the loop says so once it runs.
#pragma once
#include <cstddef>
#include <string>

// Room for at least 10,000 lines of today's longest (a header and 256
// characters of information).
constexpr std::size_t kBacklogBytes = 10000 * 400;

struct Backlog {
  long droppedLines = 0;   // lines lost because the backlog was full
  long reportedLines = 0;  // of those, already told to the operator
  long heldLines = 0;      // lines taken in while a prompt held the loop
};
extern Backlog backlog;

void ResetBacklog();
// Takes what waits on the TNC port into its line buffer (called while the
// program waits for a key).
void PumpBacklog();
// Appends bytes to a line buffer, at most kBacklogBytes in all; the lines
// that did not fit are counted as dropped.
void AppendBounded(std::string& buffer, const std::string& bytes);
// The loop runs again: lines lost meanwhile are told on the bottom row.
void ReportBacklogLoss();
void RegisterBacklogVars();
