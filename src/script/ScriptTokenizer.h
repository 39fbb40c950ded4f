#pragma once
// The tokenizer of the script language: a table-driven state machine that turns the text of a
// script, or of a host-function declaration, into tokens; and the token-list operations the
// parsers read them with. Positions are 1-based byte positions in the text.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "script/ScriptExceptions.h"

// Token types. The keyword and operator types 6..55 follow the order of their spellings.
enum TTokenType : std::uint8_t {
  ttBlank = 1,  // a run of blanks or a "//" comment; the parsers skip it
  ttStringLit = 2,
  ttIntegerLit = 3,
  ttFloatLit = 4,
  ttIdentifier = 5,
  ttScript = 6, ttConst, ttBegin, ttEnd, ttIf, ttThen, ttElse, ttWhile, ttRepeat, ttUntil,
  ttFor, ttTo, ttDownto, ttDo, ttAnd, ttOr, ttXor, ttDiv, ttMod, ttNot,
  ttPlus = 26, ttMinus, ttTimes, ttSlash, ttEqual, ttUnequal, ttGreater, ttGreaterEqual,
  ttLess, ttLessEqual, ttSemicolon, ttComma, ttColon, ttAssign, ttOpenParen, ttCloseParen,
  ttOpenBracket, ttCloseBracket,
  ttVar = 44, ttFunc, ttOpen, ttIntegerWord, ttFloatWord, ttStringWord, ttBooleanWord,
  ttAddWord, ttMultWord, ttArrayWord, ttVoidWord, ttAllWord = 55,
};

struct TToken {
  std::uint8_t Type = 0;
  // An identifier upper-cased; a literal's value (quotes removed, a character code made the
  // character, a hexadecimal integer in decimal); anything else as written.
  std::string Text;
  // Of the first character taken into Text; -1 when none was (blanks, an empty string '').
  std::int32_t Position = -1;
};

// Reads the tokens of one text one at a time, with the state machine of TokenizeScript; it
// keeps only the token in progress, so reading a text takes no memory that grows with it.
class TTokenScanner {
public:
  // Text must outlive the scanner.
  explicit TTokenScanner(std::string_view Text) : FText(Text) {}
  // The next token; false when the text is used up (a token still open then, an unterminated
  // string or comment, is dropped). Raises ESyntaxError at a character that cannot be read.
  bool Next(TToken& Token);

private:
  std::string_view FText;
  std::size_t FPos = 1;  // 1-based; the place after the text reads as one blank
};

// The tokens of one text, read from the front by the parsers. It also keeps the last token
// position: where the parser last looked, which every syntax error it raises reports. Each
// compile has its own list, so two compiles never share that position.
//
// The tokens are either all there (TokenizeScript) or read from a scanner as the parser comes
// to them (ReadFrom), so that a compile holds a few tokens at a time, not the whole script's.
class TTokenList {
public:
  // Reads the rest of the tokens from Text (which must outlive the list) when they are needed.
  void ReadFrom(std::string_view Text) { FScanner.emplace(Text); }

  bool Empty() const { return !Fill(1); }
  // The tokens there are (a list read from a scanner reads all of them first).
  std::int32_t Count() const {
    while (Fill(FTokens.size() + 1)) {
    }
    return static_cast<std::int32_t>(FTokens.size());
  }
  const TToken& Token(std::int32_t I) const {
    Fill(static_cast<std::size_t>(I) + 1);
    return FTokens[static_cast<std::size_t>(I)];
  }
  void Add(TToken T) { FTokens.push_back(std::move(T)); }
  void InsertFirst(TToken T) { FTokens.push_front(std::move(T)); }
  // Removes the first token (nothing when the list is empty).
  void RemoveFirst() {
    if (!Empty()) FTokens.pop_front();
  }
  void Clear() {
    FTokens.clear();
    FScanner.reset();
  }

  std::int32_t LastTokenPosition() const { return FLastTokenPosition; }
  void SetLastTokenPosition(std::int32_t P) { FLastTokenPosition = P; }

  // Removes every leading blank token; false when nothing is left, else records the first
  // token's position as the last token position and answers whether it has type Type.
  bool IsNext(std::uint8_t Type);
  // IsNext, and when true removes that token.
  bool Accept(std::uint8_t Type);
  // Whether the first non-blank token after the first token has type Type (nothing is
  // removed); false when there is none. Used right after IsNext.
  bool IsNextButOne(std::uint8_t Type) const;
  // The first token; the list must not be empty.
  const TToken& FirstToken() const { return Token(0); }
  // Raises ESyntaxError with Message at the last token position.
  [[noreturn]] void RaiseSyntaxError(const std::string& Message) const;

private:
  // Reads from the scanner until Count tokens are there; false when there are fewer.
  bool Fill(std::size_t Count) const;

  mutable std::deque<TToken> FTokens;
  mutable std::optional<TTokenScanner> FScanner;
  std::int32_t FLastTokenPosition = -1;
};

// Appends the tokens of Text to Tokens and resets their last token position to -1. Raises
// ESyntaxError at the first character that cannot be read; the tokens before it stay.
void TokenizeScript(std::string_view Text, TTokenList& Tokens);
// Reads the whole of Text as TokenizeScript does, keeping no token: raises the error that
// TokenizeScript would raise, if any.
void CheckTokens(std::string_view Text);
// The keyword or operator type of a lexeme (any case), or ttIdentifier.
std::uint8_t TokenTypeOf(std::string_view Lexeme);
// The value of hexadecimal digits (either case), most significant first, wrapping at 32 bits;
// 0 for an empty text.
std::uint32_t HexToInt(std::string_view Text);
