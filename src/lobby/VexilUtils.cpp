/*
 * Implements the lobby line helpers: field cutting, the escape framing of scrambled lines and its
 * reverse, control-byte tests, log rendering and the dotted-address test.
 */
#include "lobby/VexilUtils.h"

#include <algorithm>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

std::string Split(std::string& S) { return NextToken(S, std::string_view(&kVexilDelimiter, 1)); }

// Example: "a", ESC, "b", line feed becomes "a", ESC, ESC, "b", ESC, "n"; the reserve allows for
// about one escape per 64 bytes.
std::string EscapeLine(std::string_view Line) {
  std::string Wire;
  Wire.reserve(Line.size() + Line.size() / 64 + 1);
  for (const char C : Line) {
    if (C == kVexilEscape) {
      Wire += kVexilEscape;
      Wire += kVexilEscape;
    } else if (C == kVexilLineEnd) {
      Wire += kVexilEscape;
      Wire += 'n';
    } else {
      Wire += C;
    }
  }
  return Wire;
}

std::optional<std::string> UnescapeLine(std::string_view Wire) {
  std::string Line;
  Line.reserve(Wire.size());
  for (std::size_t I = 0; I < Wire.size(); ++I) {
    const char C = Wire[I];
    if (C != kVexilEscape) {
      Line += C;
      continue;
    }
    // A lone ESC at the end, or an ESC followed by anything other than ESC or "n", rejects the
    // whole line.
    if (++I == Wire.size()) return std::nullopt;
    if (Wire[I] == kVexilEscape)
      Line += kVexilEscape;
    else if (Wire[I] == 'n')
      Line += kVexilLineEnd;
    else
      return std::nullopt;
  }
  return Line;
}

namespace {
// The cast keeps bytes from 0x80 up, which are negative as a signed char, out of the control set.
bool IsControlByte(char C) { return static_cast<unsigned char>(C) < 0x20 || C == '\x7f'; }
}  // namespace

bool HasControlByte(std::string_view Text) { return std::any_of(Text.begin(), Text.end(), IsControlByte); }

std::string PrintableText(std::string_view Text) {
  std::string S(Text);
  std::replace_if(S.begin(), S.end(), IsControlByte, ' ');
  return S;
}

std::string LogSafe(std::string_view Text, std::size_t Max) {
  static const char* Hex = "0123456789abcdef";
  std::string S;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    // Max counts input bytes, not escaped output.
    if (I == Max) {
      S += "...";
      break;
    }
    const auto C = static_cast<unsigned char>(Text[I]);
    // The backslash is doubled so that a literal "\x1b" in the text cannot be taken for an escaped
    // byte.
    if (C == '\\') {
      S += "\\\\";
    } else if (C < 0x20 || C >= 0x7f) {
      S += "\\x";
      S += Hex[C >> 4];
      S += Hex[C & 15];
    } else {
      S += static_cast<char>(C);
    }
  }
  return S;
}

bool IsDottedAddress(std::string_view Host) {
  int Parts = 0;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Dot = Host.find('.', Start);
    const std::string_view Part = Host.substr(Start, Dot == std::string_view::npos ? Dot : Dot - Start);
    if (++Parts > 4 || !TryStrToInt(Part)) return false;
    if (Dot == std::string_view::npos) break;
    Start = Dot + 1;
  }
  return Parts == 4;
}
