/*
 * Reads and writes the server's statistics as one record of eight fields separated by "`", and
 * formats the uptime as text.
 */
#include "lobby/VexilServerStats.h"

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace {

constexpr char kItem = '`';

// Adds an "s" for any count except 1: Part(1, "day") gives "1 day" and Part(0, "sec") gives "0
// secs".
std::string Part(std::int64_t N, const char* Unit) {
  return IntToStr(N) + " " + Unit + (N == 1 ? "" : "s");
}

}  // namespace

void TVexilServerStats::LoadFromString(std::string_view Text) {
  TTokenReader S(Text);
  // Fields go into a copy that is assigned only at the end, so a field that fails to convert
  // leaves the current values untouched.
  TVexilServerStats N;
  N.FTimeActive = StrToInt(S.Next(kItem));
  N.FCurrentConnections = StrToInt(S.Next(kItem));
  N.FTotalConnections = StrToInt(S.Next(kItem));
  N.FCurrentSubjects = StrToInt(S.Next(kItem));
  N.FTotalSubjects = StrToInt(S.Next(kItem));
  N.FPeakConnections = StrToInt(S.Next(kItem));
  N.FBytesRead = StrToFloat(S.Next(kItem));
  N.FBytesWritten = StrToFloat(S.Next(kItem));
  *this = N;
}

std::string TVexilServerStats::SaveToString() const {
  return Tokenize(std::string_view(&kItem, 1), FTimeActive, FCurrentConnections, FTotalConnections, FCurrentSubjects,
                  FTotalSubjects, FPeakConnections, FBytesRead, FBytesWritten);
}

std::string TVexilServerStats::TimeActiveText() const {
  // Example: 90061 seconds give "1 day 1 hr 1 min 1 sec". Zero days, hours and minutes are left
  // out, but seconds always appear, so 3600 gives "1 hr 0 secs".
  const std::int64_t S = FTimeActive;
  const std::int64_t D = S / 86400;
  const std::int64_t H = (S - D * 86400) / 3600;
  const std::int64_t Rest = S - D * 86400 - H * 3600;
  const std::int64_t M = Rest / 60;
  const std::int64_t Sec = Rest - M * 60;
  std::string Text;
  if (D > 0) Text += Part(D, "day") + " ";
  if (H > 0) Text += Part(H, "hr") + " ";
  if (M > 0) Text += Part(M, "min") + " ";
  return Text + Part(Sec, "sec");
}
