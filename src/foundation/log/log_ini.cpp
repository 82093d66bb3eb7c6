// The ".log.ini" language: sections name filters, level words pick levels,
// numbers raise or lower the limits of the current section.
#include <cctype>
#include <climits>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log.h"
#include "foundation/log/log_state.h"

namespace nurax {

namespace {

constexpr std::int32_t plus_star = INT_MAX;
// One above INT_MIN, so that it can be negated without overflow.
constexpr std::int32_t minus_star = -INT_MAX;  // 0x80000001

enum class TokenKind { end, section, level, number, comment, ignored_increment, other };

struct Token {
  TokenKind kind = TokenKind::other;
  std::string name;        // section
  int level_flag = 0;      // level word
  std::int32_t value = 0;  // number
};

// Cuts the stream into tokens, one for each call of next. The helpers peek before they take a
// character, so whatever ends a number or a word is left for the following token.
class Lexer {
 public:
  explicit Lexer(std::istream& in) : in_(in) {}

  // A character that begins nothing known comes back as a token of kind other, so unexpected input
  // is stepped over and does not stop the parse.
  Token next() {
    skip_white_space();
    const int c = in_.get();
    Token token;
    switch (c) {
      case EOF:
        token.kind = TokenKind::end;
        break;
      case '[':
        token.kind = TokenKind::section;
        token.name = section_name();
        break;
      case 'e':
      case 'w':
      case 'i':
        token.kind = TokenKind::level;
        // Only the first letter decides: "e", "err" and "error" all give log_error_flag, and the
        // remaining letters are dropped below.
        token.level_flag = c == 'e' ? log_error_flag : c == 'w' ? log_warning_flag : log_info_flag;
        while (std::isalpha(in_.peek())) in_.get();
        break;
      case '=':
        token.kind = TokenKind::number;
        skip_blanks();
        if (in_.peek() == '+' || in_.peek() == '-') {
          token.value = signed_value(in_.get());
        } else {
          // A "=" with no value after it means 0.
          token.value = value_or(0);
        }
        break;
      case '+':
      case '-':
        if (in_.peek() == '=') {
          // An increment: not supported. Its value goes with it.
          in_.get();
          token.kind = TokenKind::ignored_increment;
          skip_blanks();
          if (in_.peek() == '+' || in_.peek() == '-') in_.get();
          skip_blanks();
          // Read only to be dropped: a "*" left in the stream would come back as a number token
          // and change a limit.
          value_or(0);
        } else {
          token.kind = TokenKind::number;
          token.value = signed_value(c);
        }
        break;
      case '*':
        token.kind = TokenKind::number;
        token.value = plus_star;
        break;
      case ';':
        token.kind = TokenKind::comment;
        skip_line();
        break;
      case '/':
        if (in_.get() == '/') {
          token.kind = TokenKind::comment;
          skip_line();
        }
        break;
      case '#':
        skip_line();
        break;
      default:
        break;
    }
    return token;
  }

 private:
  void skip_white_space() {
    while (std::isspace(in_.peek())) in_.get();
  }
  void skip_blanks() {
    while (in_.peek() == ' ' || in_.peek() == '\t') in_.get();
  }
  void skip_line() {
    for (int c = in_.get(); c != EOF && c != '\n'; c = in_.get()) {
    }
  }

  // After the sign: blanks, then "*" or digits; nothing of either gives the
  // sign's extreme.
  std::int32_t signed_value(int sign) {
    skip_blanks();
    const std::int32_t magnitude = value_or(plus_star);
    if (sign == '+') return magnitude;
    // "-3" gives -3, while "-*" and a lone "-" both give minus_star.
    return magnitude == plus_star ? minus_star : -magnitude;
  }

  // "*" or decimal digits (kept within int32); `otherwise` when neither
  // follows, leaving that character for the next token.
  std::int32_t value_or(std::int32_t otherwise) {
    if (in_.peek() == '*') {
      in_.get();
      return plus_star;
    }
    if (!std::isdigit(in_.peek())) return otherwise;
    std::int64_t value = 0;
    while (std::isdigit(in_.peek())) {
      value = value * 10 + (in_.get() - '0');
      // Capped after each digit, so the next multiplication by ten stays within 64 bits however
      // long the number is.
      if (value > plus_star) value = plus_star;
    }
    return static_cast<std::int32_t>(value);
  }

  // After "[": a quoted or plain name with backslash escapes.
  std::string section_name() {
    skip_blanks();
    const int quote = in_.peek() == '"' || in_.peek() == '\'' ? in_.get() : 0;
    std::string name;
    for (int c = in_.get(); c != EOF; c = in_.get()) {
      // Ends a quoted name too, even before its closing quote; a "]" inside a name has to be
      // written "\]".
      if (c == ']') return name;
      if (quote != 0 && c == quote) {
        skip_blanks();
        in_.get();  // the closing "]"
        return name;
      }
      if (c == '\\') {
        c = in_.get();
        // A backslash at the very end of the input is dropped, and the name read so far is
        // returned.
        if (c == EOF) break;
        c = escaped(c);
      }
      name += static_cast<char>(c);
    }
    return name;
  }

  static int escaped(int c) {
    switch (c) {
      case 'a':
        return '\a';
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'v':
        return '\v';
      default:
        // Other characters stand for themselves, which is how "\]", "\\" and an escaped quote get
        // into a name.
        return c;
    }
  }

  std::istream& in_;
};

// A positive value raises the limits to at least that value, and a negative one lowers them: -3
// calls lower with 3, leaving at most 2. Zero does both, in this order: lower brings the limit to
// -1 or less, then raise lifts it to exactly 0. minus_star lowers with 0, leaving at most -1.
void apply_number(LogFilter& filter, int level_flags, std::int32_t value) {
  if (value <= 0) filter.lower(level_flags, value == minus_star ? 0 : -value);
  if (value >= 0) filter.raise(level_flags, value);
}

}  // namespace

// Applies the settings to the table as they are read, so their order matters, and returns how many
// "+=" and "-=" it passed over. Numbers before the first section go to the filter with the empty
// name.
int parse_log_ini(std::istream& in, LogFilterTable& table) {
  Lexer lexer(in);
  std::string section;
  Token previous;
  int ignored = 0;
  for (Token token = lexer.next(); token.kind != TokenKind::end; token = lexer.next()) {
    switch (token.kind) {
      case TokenKind::section:
        section = token.name;
        // Makes the entry even if no number follows in the section.
        table.filter_for(section);
        break;
      case TokenKind::number: {
        // A level word counts only for the number right after it: in "error=3 =5" the 3 is for
        // errors alone, while the 5 follows a number and so applies to all three levels.
        const int levels =
            previous.kind == TokenKind::level ? previous.level_flag : log_error_flag | log_warning_flag | log_info_flag;
        apply_number(table.filter_for(section), levels, token.value);
        // "*" settings override every named setting given before them.
        if (section == "*") table.reset_named_to_default();
        break;
      }
      case TokenKind::ignored_increment:
        ++ignored;
        break;
      default:
        break;
    }
    // Comments are passed over here, so a level word still applies to a number that stands after
    // one.
    if (token.kind != TokenKind::comment) previous = token;
  }
  return ignored;
}

int parse_log_ini(std::istream& in) {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  return parse_log_ini(in, state.filters);
}

void read_log_ini() {
  LogState& state = log_state();
  if (state.ini_read) return;
  std::string name;
  int ignored = 0;
  {
    const std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Tested again under the lock, since another thread may have read the file while this one
    // waited.
    if (state.ini_read) return;
    // Set before the file is opened: the lock is recursive, so a message logged by this thread
    // during the reading would otherwise start the reading again.
    state.ini_read = true;
    name = state.ini_name.empty() ? exe_path_with_extension(".log.ini") : state.ini_name;
    std::string text;
    {
      const LogSuspend quiet;
      File file;
      // A file that cannot be opened leaves the text empty, and the filters stay as they are.
      if (open_report_file(file, name.c_str(), file_mode::in)) {
        char chunk[4096];
        for (std::size_t n; (n = file.read(chunk, sizeof chunk)) > 0;) text.append(chunk, n);
      }
    }
    std::istringstream in(text);
    ignored = parse_log_ini(in, state.filters);
  }
  // Logged only after the log lock is released, because the message locks its sink's buffer. It
  // comes back through open_message to this function, which then returns at once as ini_read is
  // set.
  if (ignored > 0) {
    io::log_warning.message() << '\'' << name << "': \"+=\" and \"-=\" are not supported; ignored" << '\n';
  }
}

}  // namespace nurax
