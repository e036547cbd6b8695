/*
 * Turns the byte stream of a KISS port into AX.25 frames and those into monitor lines, and builds
 * the same layers in reverse for sending. Inbound, KissDecoder::Feed strips the framing and
 * UiFrameToMonitorLine reads each frame it hands over. Outbound, MonitorLineToUiFrame parses the
 * header and has EncodeUiFrame build the frame, which KissFrame can then wrap. Only the decoder
 * keeps state between calls, so each stream needs its own decoder and must be fed in order. The
 * other functions depend on their arguments alone, and the parsers' results count only when they
 * return true.
 */
#include "link/kiss.h"

namespace {

// Frames longer than this are no AX.25 frames TRAQ takes (256 bytes of
// information, up to ten addresses and the control bytes fit easily).
constexpr size_t kMaxFrame = 1024;

bool CallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Writes seven bytes: the call padded with blanks to six, each shifted left to leave bit 0 free
// for the end mark, then the SSID byte. SSID 9 gives 0x60 | 0x12 = 0x72, 0x73 as the last address,
// and 0xF2 with hBit set.
void PutAddress(std::string& out, const Ax25Address& a, bool hBit, bool last) {
  for (size_t i = 0; i < 6; ++i) {
    char c = i < a.call.size() ? a.call[i] : ' ';
    out += static_cast<char>(static_cast<unsigned char>(c) << 1);
  }
  unsigned char ssid = static_cast<unsigned char>(0x60 | ((a.ssid & 0x0F) << 1));
  if (hBit) ssid |= 0x80;
  if (last) ssid |= 0x01;
  out += static_cast<char>(ssid);
}

// Reads the seven bytes PutAddress writes. The length check comes first, so a caller can step on
// by 7 without testing the frame's size. On false, a may be half filled.
bool GetAddress(std::string_view frame, size_t at, Ax25Address& a, bool& last) {
  if (at + 7 > frame.size()) return false;
  a = Ax25Address{};
  for (size_t i = 0; i < 6; ++i) {
    unsigned char b = static_cast<unsigned char>(frame[at + i]);
    if (b & 1) return false;  // the end bit belongs to the SSID byte only
    char c = static_cast<char>(b >> 1);
    if (c == ' ') continue;
    // The call's length equals i only while no blank was skipped: in "W1 AW" the A comes at i = 3
    // with two characters held, so it is refused, while trailing blanks pass.
    if (!CallChar(c) || a.call.size() != i) return false;  // no blank inside a call
    a.call += c;
  }
  if (a.call.empty()) return false;
  unsigned char s = static_cast<unsigned char>(frame[at + 6]);
  a.ssid = (s >> 1) & 0x0F;
  a.repeated = (s & 0x80) != 0;
  last = (s & 1) != 0;
  return true;
}

}  // namespace

// Lower case is folded to upper, so "w1aw-9*" gives W1AW, SSID 9, repeated. The "*" must come off
// first, or it would be read as part of the SSID. An empty text is false, which also rejects an
// empty path element.
bool ParseAx25Address(std::string_view text, Ax25Address& address) {
  address = Ax25Address{};
  if (!text.empty() && text.back() == '*') {
    address.repeated = true;
    text.remove_suffix(1);
  }
  size_t dash = text.find('-');
  std::string_view call = text.substr(0, dash);
  if (call.empty() || call.size() > 6) return false;
  for (char c : call) {
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (!CallChar(u)) return false;
    address.call += u;
  }
  if (dash != std::string_view::npos) {
    std::string_view s = text.substr(dash + 1);
    if (s.empty() || s.size() > 2) return false;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v > 15) return false;
    address.ssid = v;
  }
  return true;
}

std::string Ax25AddressText(const Ax25Address& a) {
  return a.call + (a.ssid != 0 ? "-" + std::to_string(a.ssid) : "");
}

std::string EncodeUiFrame(const Ax25Address& source, const Ax25Address& destination,
                          const std::vector<Ax25Address>& path, std::string_view info) {
  std::string out;
  // A command frame: the destination's C bit set, the source's clear.
  PutAddress(out, destination, true, false);
  // The end bit goes on exactly one address, since a receiver finds the control byte by it: on the
  // source without a path, else on the last digipeater written. Digipeaters beyond the eighth are
  // left out, so the eighth then carries it.
  PutAddress(out, source, false, path.empty());
  for (size_t i = 0; i < path.size() && i < kMaxDigipeaters; ++i)
    PutAddress(out, path[i], path[i].repeated, i + 1 == path.size() || i + 1 == kMaxDigipeaters);
  out += '\x03';  // UI
  out += '\xF0';  // no layer 3
  out += info;
  return out;
}

bool UiFrameToMonitorLine(std::string_view frame, std::string& line) {
  Ax25Address dest, source;
  bool last = false;
  // A destination with the end bit set leaves no room for a source, so the frame is refused.
  if (!GetAddress(frame, 0, dest, last) || last) return false;
  if (!GetAddress(frame, 7, source, last)) return false;
  std::vector<Ax25Address> path;
  size_t at = 14;
  while (!last) {
    // Tested before the read, so eight digipeaters pass and an end bit still missing after the
    // eighth refuses the frame.
    if (path.size() == kMaxDigipeaters) return false;
    Ax25Address digi;
    if (!GetAddress(frame, at, digi, last)) return false;
    path.push_back(digi);
    at += 7;
  }
  // A UI frame (the poll/final bit may be set) carrying no layer 3.
  if (at + 2 > frame.size()) return false;
  unsigned char control = static_cast<unsigned char>(frame[at]);
  // The mask 0xEF clears bit 4, the poll/final bit, so 0x03 and 0x13 both count as UI.
  if ((control & 0xEF) != 0x03 || static_cast<unsigned char>(frame[at + 1]) != 0xF0) return false;
  std::string_view info = frame.substr(at + 2);
  // A text-mode TNC ends the line at its carriage return: so does this.
  size_t cr = info.find_first_of("\r\n");
  if (cr != std::string_view::npos) info = info.substr(0, cr);
  // Every used digipeater has its H bit set in the frame, but the text form stars only the last of
  // them.
  int lastUsed = -1;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i].repeated) lastUsed = static_cast<int>(i);
  line = Ax25AddressText(source) + ">" + Ax25AddressText(dest);
  for (size_t i = 0; i < path.size(); ++i)
    line += "," + Ax25AddressText(path[i]) + (static_cast<int>(i) == lastUsed ? "*" : "");
  line += ":";
  line += info;
  return true;
}

// Splits at the first ">" and the first ":", so the information may hold either character. frame
// is written only on success.
bool MonitorLineToUiFrame(std::string_view line, std::string& frame) {
  size_t gt = line.find('>'), colon = line.find(':');
  if (gt == std::string_view::npos || colon == std::string_view::npos || colon < gt) return false;
  Ax25Address source, dest;
  if (!ParseAx25Address(line.substr(0, gt), source) || source.repeated) return false;
  std::string_view rest = line.substr(gt + 1, colon - gt - 1);
  std::vector<Ax25Address> path;
  bool first = true;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    Ax25Address a;
    if (!ParseAx25Address(part, a)) return false;
    if (first) {
      // The "*" belongs to digipeaters only; the first element is the destination.
      if (a.repeated) return false;
      dest = a;
      first = false;
    } else {
      path.push_back(a);
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (path.size() > kMaxDigipeaters) return false;
  // The "*" marks the last digipeater used: every one before it was used too.
  int lastUsed = -1;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i].repeated) lastUsed = static_cast<int>(i);
  // With "A,B*,C" lastUsed is 1, so A and B get the H bit and C does not. Without a "*" it stays
  // -1 and none does.
  for (int i = 0; i < static_cast<int>(path.size()); ++i) path[static_cast<size_t>(i)].repeated = i <= lastUsed;
  frame = EncodeUiFrame(source, dest, path, line.substr(colon + 1));
  return true;
}

// FEND may occur only as a delimiter, so a data byte 0xC0 goes out as DB DC and 0xDB as DB DD;
// Feed undoes this.
std::string KissFrame(int command, std::string_view data, int port) {
  std::string out(1, static_cast<char>(kFend));
  out += static_cast<char>(((port & 0x0F) << 4) | (command & 0x0F));
  for (char c : data) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b == kFend) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfend);
    } else if (b == kFesc) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfesc);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(kFend);
  return out;
}

std::string KissParameters(int txDelay, int persist, int slotTime) {
  auto one = [](int command, int value) {
    return KissFrame(command, std::string(1, static_cast<char>(value & 0xFF)));
  };
  return one(1, txDelay) + one(2, persist) + one(3, slotTime);
}

// A frame may be split over several calls, even between FESC and the byte after it, because
// buffer, inFrame and escape persist. Frames are appended; those already in the vector stay.
void KissDecoder::Feed(std::string_view bytes, std::vector<std::string>& frames) {
  for (char ch : bytes) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b == kFend) {
      // A frame ends (or a run of FENDs separates nothing).
      if (inFrame && !buffer.empty()) {
        unsigned char type = static_cast<unsigned char>(buffer[0]);
        // Other commands are discarded without being counted; a data frame with nothing after its
        // type byte counts as dropped.
        if ((type & 0x0F) == 0 && buffer.size() > 1)
          frames.push_back(buffer.substr(1));
        else if ((type & 0x0F) == 0)
          ++droppedFrames;
      }
      buffer.clear();
      // One FEND both closes a frame and opens the next, so frames sharing a single delimiter are
      // both received.
      inFrame = true;
      escape = false;
      continue;
    }
    if (!inFrame) continue;  // bytes before the first FEND belong to no frame
    if (escape) {
      escape = false;
      if (b == kTfend) b = kFend;
      else if (b == kTfesc) b = kFesc;
      else {
        // A broken escape: the frame is damaged, skip to the next FEND.
        ++droppedFrames;
        buffer.clear();
        inFrame = false;
        continue;
      }
    } else if (b == kFesc) {
      escape = true;
      continue;
    }
    // The type byte is in the buffer too, so at most 1023 bytes of frame fit; one more drops it
    // and skips to the next FEND.
    if (buffer.size() >= kMaxFrame) {
      ++droppedFrames;
      buffer.clear();
      inFrame = false;
      continue;
    }
    buffer += static_cast<char>(b);
  }
}
