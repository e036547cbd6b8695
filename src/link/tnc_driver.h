// What TRAQ asks of a TNC. Each kind lives in its own file (tnc_text.cpp:
// the TNC-2 type in monitor and converse mode) and hands received packets
// on as monitor lines, so the decoder never sees which kind is attached.
// Nothing else writes to the TNC port: every byte goes through the driver
// of the attached kind, by TncPortWrite.
//
// TRAQ speaks to every kind in the TNC-2 command words it always used
// ("MYCALL ...", "UN TRAQ VIA RELAY", "B E 120"). A kind without a command
// mode (a KISS TNC, a network feed: the path goes into each frame) takes
// the few it needs from sendCommand (the own call, the destination and the
// path of an UN command), ignores the rest, and answers heldPath in the
// TNC-2 form ("UNPROTO TRAQ VIA RELAY") from what it was given.
//
// A new kind is one file defining a TncDriver and one entry in the table of
// tnc_driver.cpp.
#pragma once
#include <string>
#include <string_view>

struct TncDriver {
  const char* name;  // "text"
  // Sets the TNC up for TRAQ (the operator's command file, the destination
  // and path, the own call, the band, the alias) and leaves it ready to
  // send: at start, after each mode or band change and after the port came
  // back from a loss.
  void (*setUp)();
  // One line from the TNC, waiting at most 1 s (then whatever part came,
  // as for a prompt without a line end).
  std::string (*readLine)();
  // The main loop's monitor lines, without waiting: whether one can be
  // taken, and taking it (false when none is whole yet).
  bool (*lineWaiting)();
  bool (*takeLine)(std::string& line);
  // Forgets what the TNC has printed and not yet been read.
  void (*drain)();
  // One information text (printable, without its line end) sent over a
  // path (" VIA RELAY,WIDE" or empty): one packet, or one per radio port.
  void (*sendInfo)(std::string_view via, std::string_view text);
  // The same as an AMTOR (FEC) broadcast; endLine ends the text with a
  // carriage return first. Null for a kind without AMTOR: sendInfo is used.
  void (*sendAmtor)(std::string_view text, bool endLine);
  // Command mode: entering it, the prompt read after entering (false, with
  // " TNC not responding ", when it did not come), one command line, and
  // back to sending packets.
  void (*enterCommands)();
  bool (*awaitPrompt)();
  void (*sendCommand)(std::string_view command);
  // Reads and drops the TNC's echo of a command, so that it does not reach
  // the monitor decoder (nothing for a kind that echoes nothing).
  void (*dropReply)();
  void (*leaveCommands)();
  // Brings the TNC's outgoing path to via, from wherever it is.
  void (*setPath)(std::string_view via);
  // The TNC's answer when asked for the path it holds ("UNPROTO TRAQ VIA
  // RELAY"), or empty when no answer came.
  std::string (*heldPath)();
  // The quit sequence: the TNC's own beacon and the operator's settings of
  // SYSTEM\RESTORE.TNC (open as file kRestoreTncFile) put back.
  void (*restore)();
};

// The kind attached (the text-mode TNC unless another was selected).
const TncDriver& Tnc();
// Selects a kind by name; false (and no change) when there is none.
bool SelectTncDriver(std::string_view name);
// Puts a kind of the caller's in place (tests); null goes back to the text mode.
void UseTncDriver(const TncDriver* driver);
// The one write to the TNC port, for the drivers' own use.
void TncPortWrite(std::string_view bytes);
// True while a driver writes to the TNC port (the test that nothing else
// does looks at it from the port's responder).
bool TncDriverWriting();
// A lost TNC link came back: the TNC may have restarted and forgotten its
// set-up, so it is set up again (InitTnc) before anything else is sent.
void TncLinkBack(int port);

// The kinds, each in its own file.
extern const TncDriver kTextTnc;
// A KISS TNC (tnc_kiss.cpp) and the network feed (tnc_feed.cpp).
extern const TncDriver kKissTnc;
extern const TncDriver kFeedTnc;
