/*
 * Turns script text into tokens with a fixed table of states, each holding an ordered list of
 * character-set transitions, and hands them to the parsers through TTokenList. BuildMachine fills
 * the table once, and Machine hands out that single copy. TTokenScanner::Next walks the table one
 * byte at a time, collecting taken bytes into the lexeme until a transition leads to stFinal. It
 * then converts hexadecimal and character-code literals and looks up keyword and operator types
 * with TokenTypeOf. TTokenList pulls tokens from a scanner only as far as the parser looks ahead,
 * skips blank tokens in IsNext and IsNextButOne, and records the position that syntax errors
 * report.
 */
#include "script/ScriptTokenizer.h"

#include <bitset>
#include <initializer_list>
#include <vector>

#include "foundation/NumberText.h"

namespace {

using TCharSet = std::bitset<256>;

// Indexes by the byte value as unsigned, so bytes above 127 land in 128..255 instead of going
// negative.
TCharSet Chars(std::string_view Members) {
  TCharSet S;
  for (char C : Members) S.set(static_cast<unsigned char>(C));
  return S;
}

TCharSet Range(char From, char To) {
  TCharSet S;
  // Both ends are included; the counter is an int so that a range ending at 255 still stops.
  for (int C = static_cast<unsigned char>(From); C <= static_cast<unsigned char>(To); ++C) S.set(static_cast<std::size_t>(C));
  return S;
}

TCharSet Code(int C) {
  TCharSet S;
  S.set(static_cast<std::size_t>(C));
  return S;
}

// How a transition treats the character it accepts.
enum TMove : std::uint8_t {
  mvLook,  // test only: the character stays for the next state
  mvSkip,  // consume it
  mvTake,  // consume it and add it to the token's text
};

enum TStateId : std::uint8_t {
  stStart, stBlank, stBraceComment, stSlash, stLineComment, stCharHash, stCharDec,
  stCharHexDollar, stCharHex, stIdentifier, stInteger, stFraction, stExponentSign,
  stExponentAfterSign, stExponentDigits, stHexDollar, stHexNumber, stStringBody,
  stStringQuote, stColon, stGreater, stLess, stFinal, stCount
};

// A byte in Set is handled as Move says, and the scan goes on in Target. Next tries a state's
// transitions in list order and takes the first whose set holds the byte, so an earlier entry wins
// over a later one that also matches.
struct TTransition {
  TCharSet Set;
  TMove Move;
  TStateId Target;
};

struct TState {
  std::string Name;           // the error text when no transition fits
  std::uint8_t TokenType = 0; // non-zero for a state that decides the token's type
  std::vector<TTransition> Transitions;
};

struct TMachine {
  TState States[stCount];
};

// A byte that no transition of the current state accepts is a syntax error, so the ending sets
// decide what may stand right after a token. Identifiers and numbers end only at a blank or one of
// ()*+,-/;<=>[]. A literal may also end at '#', so a string and a character code such as 'a'#13
// can stand side by side.
TMachine BuildMachine() {
  const TCharSet Blanks = Code(9) | Code(10) | Code(13) | Code(32);
  const TCharSet Letters = Range('A', 'Z') | Range('a', 'z') | Chars("_");
  const TCharSet Digits = Range('0', '9');
  const TCharSet HexDigits = Digits | Range('A', 'F') | Range('a', 'f');
  const TCharSet IdentChars = Letters | Digits;
  const TCharSet Delimiters = Blanks | Chars("()*+,-/;<=>[]");
  const TCharSet LiteralEnd = Delimiters | Chars("#");
  const TCharSet CharEnd = LiteralEnd | Chars("'");
  // The bytes that may follow a lone '<' or '>'; any other byte raises that state's error.
  const TCharSet RelFollow = Blanks | Chars("#$'()*+,-/:;<=>[]_") | Digits | Range('A', 'Z') | Range('a', 'z');
  const TCharSet Singles = Chars("(),;[]");
  const TCharSet Ops = Chars("*+-=");
  // Script files here end their lines with a line feed alone, so a line feed ends a "//"
  // comment as a carriage return does, and neither may stand inside a string.
  const TCharSet LineEnd = Code(10) | Code(13);

  TMachine M;
  auto Def = [&M](TStateId Id, std::string Name, std::uint8_t Type, std::initializer_list<TTransition> T) {
    M.States[Id].Name = std::move(Name);
    M.States[Id].TokenType = Type;
    M.States[Id].Transitions.assign(T.begin(), T.end());
  };
  // Singles and Ops end at once and get their type from the lexeme. '#', '$', the opening quote
  // and '{' are skipped, so they never appear in a token's text.
  Def(stStart, ScriptMessageText(smInvalidCharacter), 0,
      {{Chars("#"), mvSkip, stCharHash},      {Letters, mvTake, stIdentifier},
       {Digits, mvTake, stInteger},           {Chars("'"), mvSkip, stStringBody},
       {Ops, mvTake, stFinal},                {Chars("/"), mvTake, stSlash},
       {Chars("<"), mvTake, stLess},          {Chars(">"), mvTake, stGreater},
       {Chars(":"), mvTake, stColon},         {Singles, mvTake, stFinal},
       {Blanks, mvSkip, stBlank},             {Chars("{"), mvSkip, stBraceComment},
       {Chars("$"), mvSkip, stHexDollar}});
  // The first non-blank byte is only looked at, so it starts the next token. This state, like
  // stBraceComment, stSlash, stLineComment and stColon, accepts every byte, so its Name is never
  // shown as an error.
  Def(stBlank, "", ttBlank, {{Blanks, mvSkip, stBlank}, {~Blanks, mvLook, stFinal}});
  // On '}' the scan goes back to stStart, so a brace comment yields no token of its own and the
  // token after it is returned instead.
  Def(stBraceComment, "Comment", 0, {{~Chars("}"), mvSkip, stBraceComment}, {Chars("}"), mvSkip, stStart}});
  Def(stSlash, "SlashComment", 0, {{Chars("/"), mvSkip, stLineComment}, {~Chars("/"), mvLook, stFinal}});
  // The first '/', taken in stStart, becomes the text of this blank token; the line end itself is
  // skipped.
  Def(stLineComment, "SlashComment", ttBlank, {{LineEnd, mvSkip, stFinal}, {~LineEnd, mvSkip, stLineComment}});
  Def(stCharHash, ScriptMessageText(smNumberExpected), 0,
      {{Digits, mvTake, stCharDec}, {Chars("$"), mvSkip, stCharHexDollar}});
  Def(stCharDec, "CharF", ttStringLit, {{Digits, mvTake, stCharDec}, {CharEnd, mvLook, stFinal}});
  Def(stCharHexDollar, ScriptMessageText(smHexNumberExpected), 0, {{HexDigits, mvTake, stCharHex}});
  Def(stCharHex, ScriptMessageText(smHexNumberExpected), ttStringLit,
      {{HexDigits, mvTake, stCharHex}, {CharEnd, mvLook, stFinal}});
  Def(stIdentifier, ScriptMessageText(smCharacterOrNumberExpected), ttIdentifier,
      {{IdentChars, mvTake, stIdentifier}, {Delimiters, mvLook, stFinal}});
  // Type is overwritten only by states with a non-zero TokenType. For example, 12e5 passes
  // stInteger (integer), stExponentSign (0, keeps integer) and stExponentDigits (float), and ends
  // as a float literal.
  Def(stInteger, ScriptMessageText(smNumberPointOrExponentExpected), ttIntegerLit,
      {{Digits, mvTake, stInteger},
       {Chars("."), mvTake, stFraction},
       {Chars("Ee"), mvTake, stExponentSign},
       {Delimiters, mvLook, stFinal}});
  Def(stFraction, ScriptMessageText(smNumberOrExponentExpected), ttFloatLit,
      {{Digits, mvTake, stFraction}, {Chars("Ee"), mvTake, stExponentSign}, {Delimiters, mvLook, stFinal}});
  Def(stExponentSign, ScriptMessageText(smNumberOrMinusExpected), 0,
      {{Chars("+-"), mvTake, stExponentAfterSign}, {Digits, mvTake, stExponentDigits}});
  Def(stExponentAfterSign, ScriptMessageText(smNumberExpected), 0, {{Digits, mvTake, stExponentDigits}});
  Def(stExponentDigits, ScriptMessageText(smNumberExpected), ttFloatLit,
      {{Digits, mvTake, stExponentDigits}, {Delimiters, mvLook, stFinal}});
  Def(stHexDollar, ScriptMessageText(smHexNumberExpected), 0, {{HexDigits, mvTake, stHexNumber}});
  Def(stHexNumber, ScriptMessageText(smHexNumberExpected), ttIntegerLit,
      {{HexDigits, mvTake, stHexNumber}, {Delimiters, mvLook, stFinal}});
  // A quote is skipped into stStringQuote; a line feed or carriage return inside the string raises
  // smEndOfStringNotFound.
  Def(stStringBody, ScriptMessageText(smEndOfStringNotFound), 0,
      {{Chars("'"), mvSkip, stStringQuote}, {~(LineEnd | Chars("'")), mvTake, stStringBody}});
  // A second quote right after a quote is taken, so '' inside a string stands for one quote:
  // 'it''s' gives the text it's.
  Def(stStringQuote, ScriptMessageText(smStringExpected), ttStringLit,
      {{Chars("'"), mvTake, stStringBody}, {LiteralEnd, mvLook, stFinal}});
  // A ':' not followed by '=' ends as ":" without taking the next byte; with '=' both bytes are
  // taken, and TokenTypeOf later maps ":=" to ttAssign.
  Def(stColon, ScriptMessageText(smEqualExpected), 0, {{~Chars("="), mvLook, stFinal}, {Chars("="), mvTake, stFinal}});
  Def(stGreater, ScriptMessageText(smEqualExpected), 0, {{Chars("="), mvTake, stFinal}, {RelFollow, mvLook, stFinal}});
  // '<' may also take '>' to form "<>", which TokenTypeOf maps to ttUnequal.
  Def(stLess, ScriptMessageText(smGreaterOrEqualExpected), 0,
      {{Chars("="), mvTake, stFinal}, {Chars(">"), mvTake, stFinal}, {RelFollow, mvLook, stFinal}});
  Def(stFinal, "Final", 0, {});
  return M;
}

// The machine never changes, so it is built once.
const TMachine& Machine() {
  // A function-local static is initialized once, even when first reached from several threads.
  static const TMachine M = BuildMachine();
  return M;
}

// The spellings of token types 6..55, in type order.
constexpr const char* Spellings[] = {
    "SCRIPT", "CONST", "BEGIN", "END", "IF", "THEN", "ELSE", "WHILE", "REPEAT", "UNTIL",
    "FOR", "TO", "DOWNTO", "DO", "AND", "OR", "XOR", "DIV", "MOD", "NOT",
    "+", "-", "*", "/", "=", "<>", ">", ">=", "<", "<=",
    ";", ",", ":", ":=", "(", ")", "[", "]", "VAR", "FUNC",
    "OPEN", "INTEGER", "FLOAT", "STRING", "BOOLEAN", "ADD", "MULT", "ARRAY", "VOID", "ALL"};
// Keeps the table at exactly the 50 types ttScript..ttAllWord, which TokenTypeOf relies on when it
// adds an index to ttScript.
static_assert(sizeof(Spellings) / sizeof(Spellings[0]) == 50);

// Only ASCII letters change; every other byte, including those above 127, stays as it is.
char UpCase(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

}  // namespace

std::uint8_t TokenTypeOf(std::string_view Lexeme) {
  for (std::size_t I = 0; I < 50; ++I) {
    const std::string_view S = Spellings[I];
    if (S.size() != Lexeme.size()) continue;
    bool Same = true;
    for (std::size_t K = 0; K < S.size() && Same; ++K) Same = UpCase(Lexeme[K]) == S[K];
    if (Same) return static_cast<std::uint8_t>(ttScript + I);
  }
  return ttIdentifier;
}

// Reads from the last digit back, with Place growing by 16 per step: "1F" gives 15*1 + 1*16 = 31.
// A byte that is not a hex digit counts as 0 but still takes a place. Sum and Place are unsigned,
// so both wrap modulo 2^32.
std::uint32_t HexToInt(std::string_view Text) {
  std::uint32_t Sum = 0;
  std::uint32_t Place = 1;
  for (std::size_t I = Text.size(); I-- > 0;) {
    const char C = Text[I];
    std::uint32_t Digit = 0;
    if (C >= '0' && C <= '9') Digit = static_cast<std::uint32_t>(C - '0');
    else if (C >= 'A' && C <= 'F') Digit = static_cast<std::uint32_t>(C - 'A' + 10);
    else if (C >= 'a' && C <= 'f') Digit = static_cast<std::uint32_t>(C - 'a' + 10);
    Sum += Digit * Place;
    Place *= 16;
  }
  return Sum;
}

// Reads bytes from FPos until a transition reaches stFinal, then fills Token. A transition that
// ends a token on a byte of the next token only looks at it, so FPos is left on that byte for the
// next call.
bool TTokenScanner::Next(TToken& Token) {
  const TMachine& M = Machine();
  // The text is read as if one blank followed it, so that its last token ends.
  const std::size_t Length = FText.size() + 1;
  TStateId State = stStart;
  std::string Lexeme;
  std::int32_t Start = -1;
  std::uint8_t Type = 0;

  // Once the virtual blank has been consumed, FPos passes Length. FPos is never reset, so every
  // later call returns false at once.
  while (FPos <= Length) {
    // FPos is 1-based, hence FPos - 1; at FPos = FText.size() + 1 the byte is the virtual blank.
    const unsigned char Ch = FPos <= FText.size() ? static_cast<unsigned char>(FText[FPos - 1]) : ' ';
    const TState& Current = M.States[State];
    const TTransition* Taken = nullptr;
    for (const TTransition& T : Current.Transitions)
      if (T.Set.test(Ch)) {
        Taken = &T;
        break;
      }
    if (!Taken) {
      // A NUL byte is shown by its code alone, so the message stays one readable text.
      const std::string Shown = Ch == 0 ? std::string() : std::string(1, static_cast<char>(Ch));
      // Reports the state's Name, the byte and its code at the byte's 1-based position. For
      // example, an '@' at the start gives the smInvalidCharacter text followed by ("@", 64).
      throw ESyntaxError(FormatText("%s (\"%s\", %d)", Current.Name, Shown, static_cast<int>(Ch)),
                         static_cast<std::int32_t>(FPos));
    }
    if (Taken->Move == mvTake) {
      // Position is that of the first taken byte, so skipped openers such as a quote are not
      // counted: 'abc' starting at position 1 gets position 2.
      if (Start == -1) Start = static_cast<std::int32_t>(FPos);
      Lexeme += static_cast<char>(Ch);
    }
    // A byte that is only looked at stays for the next state or the next call.
    if (Taken->Move != mvLook) ++FPos;

    if (Taken->Target != stFinal) {
      const std::uint8_t TargetType = M.States[Taken->Target].TokenType;
      // States with TokenType 0 keep the type set by an earlier state.
      if (TargetType != 0) Type = TargetType;
      State = Taken->Target;
      continue;
    }

    // The token ends here.
    if (State == stHexNumber || State == stCharHex) {
      // Capping the literal at eight hex digits keeps it within 32 bits; for example, $FF becomes
      // the text 255.
      if (Lexeme.size() > 8)
        throw ESyntaxError(ScriptMessage(smInvalidHexConstant, Lexeme), static_cast<std::int32_t>(FPos));
      Lexeme = IntToStr(static_cast<std::int32_t>(HexToInt(Lexeme)));
    }
    // #65 becomes the one-byte text A. #$41 first passes the hex step and becomes "65", then the
    // same. Codes above 255 raise smInvalidCharConstant.
    if (State == stCharDec || State == stCharHex) {
      const auto Code = TryStrToInt(Lexeme);
      if (!Code || *Code < 0 || *Code > 255)
        throw ESyntaxError(ScriptMessage(smInvalidCharConstant, Lexeme), static_cast<std::int32_t>(FPos));
      Lexeme = std::string(1, static_cast<char>(static_cast<unsigned char>(*Code)));
    }
    // Only untyped or identifier tokens are looked up, so a string literal whose text is BEGIN
    // stays a string. Keywords keep their spelling as written; only identifiers are upper-cased.
    Token.Type = (Type == 0 || Type == ttIdentifier) ? TokenTypeOf(Lexeme) : Type;
    if (Token.Type == ttIdentifier)
      for (char& C : Lexeme) C = UpCase(C);
    Token.Text = std::move(Lexeme);
    Token.Position = Start;
    return true;
  }
  // A token still open here (an unterminated string or comment) is dropped.
  return false;
}

// Blank tokens are stored too; IsNext drops them as the parser reads.
void TokenizeScript(std::string_view Source, TTokenList& Tokens) {
  Tokens.SetLastTokenPosition(-1);
  TTokenScanner Scanner(Source);
  TToken Token;
  while (Scanner.Next(Token)) Tokens.Add(std::move(Token));
}

// Drives a scanner over the whole text and discards each token, so only the exceptions it raises
// matter.
void CheckTokens(std::string_view Text) {
  TTokenScanner Scanner(Text);
  TToken Token;
  while (Scanner.Next(Token)) {
  }
}

// Being const, it changes only the mutable queue and scanner. When the scanner runs dry it is
// discarded, so later calls stop without reading. A list filled by Add has no scanner and only
// compares its size.
bool TTokenList::Fill(std::size_t Count) const {
  while (FTokens.size() < Count) {
    if (!FScanner) return false;
    TToken Token;
    if (!FScanner->Next(Token)) {
      FScanner.reset();
      return false;
    }
    FTokens.push_back(std::move(Token));
  }
  return true;
}

bool TTokenList::IsNext(std::uint8_t Type) {
  while (Fill(1) && FTokens.front().Type == ttBlank) FTokens.pop_front();
  if (FTokens.empty()) return false;
  // The position is recorded even when the type does not match, so an error raised next points at
  // the unexpected token. An empty string literal records -1 here.
  FLastTokenPosition = FTokens.front().Position;
  return FTokens.front().Type == Type;
}

bool TTokenList::Accept(std::uint8_t Type) {
  if (!IsNext(Type)) return false;
  FTokens.pop_front();
  return true;
}

bool TTokenList::IsNextButOne(std::uint8_t Type) const {
  // Starts at index 1 without checking index 0 for a blank, since IsNext has already removed the
  // leading blanks. Each step reads at most one more token.
  for (std::size_t I = 1; Fill(I + 1); ++I)
    if (FTokens[I].Type != ttBlank) return FTokens[I].Type == Type;
  return false;
}

void TTokenList::RaiseSyntaxError(const std::string& Message) const { throw ESyntaxError(Message, FLastTokenPosition); }
