// Today's report forms, translated at the door.
//
// Stations on the air today write their reports in forms this decoder did
// not know: messages with a ":" before the addressee, "=" positions,
// compressed base-91 positions, the destination-coded form of trackers,
// overlays and position ambiguity, ";" objects and ")" items, third-party
// packets, longer message numbers with reply-acks, and the weather fields.
// TranslateCurrentForm rewrites the information field of such a line into
// the classic form the report decoder reads, so the tables, lists, plots and
// backups work on it unchanged. The line as received stays in the view
// buffer and on the bottom row; only the decoder sees the rewritten one.
#pragma once
#include <string>
#include <string_view>

// Where the current monitor line came from: a text-mode TNC prints lines
// of at most 128 characters, a KISS TNC or the network feed carries the
// whole of today's 256-character information fields.
enum class LineSource { TextTnc, Kiss, Feed };

// The clock a translation reads: today's UTC date and time of day, and the
// receiving station's own stamp field ("@" + ddhhmm + "z" or "/"), which an
// item takes as its time.
struct FormClock {
  long utcDays = 0;        // days since 1970-01-01, UTC
  double utcSeconds = 0;   // seconds since UTC midnight
  std::string stampField = "@000000/";
};

// What a translation found besides the rewritten information field.
struct FormResult {
  bool translated = false;      // the field was rewritten
  bool destinationCoded = false;
  bool itemOrObject = false;    // an object or item, possibly on the alternate table
  std::string replyAck;         // a message's "{MM}AA": AA acknowledges our line AA
  std::string weather;          // positionless weather in the classic comment layout
  std::string status;           // the destination-coded form's status text
  bool emergency = false;       // that status was "Emergency!"
};

struct CurrentForms {
  LineSource source = LineSource::TextTnc;  // the current line's source (set by its reader)
  FormResult last;                          // the current line's translation
  long translatedLines = 0;                 // lines rewritten since start
  bool emergencyShown = false;              // an emergency holds the bottom row
  std::string emergencyCall;                // the station that sent it
  int thirdPartyDepth = 0;                  // third-party packets inside each other
};
extern CurrentForms currentForms;

void ResetCurrentForms();

// Longest information field a KISS or feed line may carry.
constexpr int kLongInfo = 256;
// True when the line is too long to decode from that source: a text-mode
// TNC's lines are cut at 128 characters, KISS and feed lines carry up to
// 256 characters of information after their header.
bool LineTooLong(std::string_view line, LineSource source);

// True when the destination's first six characters carry a latitude and the
// information field starts with "`" or "'" followed by 8 characters.
bool DestinationCoded(std::string_view destination, std::string_view info);

// Rewrites one information field (dest: the destination field of the
// header) into its classic form. Returns false, leaving info alone, when it
// is in no current form (classic fields stay byte for byte).
bool TranslateInfo(std::string_view destination, std::string& info, const FormClock& clock,
                   FormResult& result);

// The clock of the running program (TRAQ's clock, its zone setting).
FormClock CurrentFormClock();

// The decoder's step: rewrites the information field of line (colonPos is
// the ":" before it, gtPos the length of the source) in place and keeps the
// result in currentForms.last. True when rewritten.
bool TranslateCurrentForm(std::string& line, int gtPos, int colonPos);

// A third-party packet ("}" + a whole monitor line): the inner line, or
// empty when the line is none.
std::string ThirdPartyLine(std::string_view line);

// After the decoder ran on a translated line: the positionless weather goes
// to the station's position record, an emergency sounds and holds the
// bottom row.
void AfterCurrentForm();
// A key was pressed: an emergency shown on the bottom row is cleared.
void EmergencyKey();

void RegisterCurrentFormVars();
