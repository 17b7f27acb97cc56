#pragma once
// Builds error messages with the format verbs used throughout the host:
//   %w  the cause's message (argument: Error)
//   %s  a text unchanged
//   %q  a text double-quoted with backslash escapes (printable Unicode kept)
//   %d  a decimal integer
//   %v  a value in its default text form
//   %%  a literal percent sign
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/result.h"

namespace tb {

// One argument of errorf/formatMessage, captured as text or number.
class FormatArg {
 public:
  enum class Kind { text, integer, unsignedInteger, real, boolean, error };

  FormatArg(const Error& e) : kind_(Kind::error), text_(e.message), retryable_(e.retryable) {}
  FormatArg(std::string_view s) : kind_(Kind::text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::text), text_(s) {}
  FormatArg(const char* s) : kind_(Kind::text), text_(s) {}
  FormatArg(bool b) : kind_(Kind::boolean), integer_(b ? 1 : 0) {}
  FormatArg(double d) : kind_(Kind::real), real_(d) {}
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                          std::is_signed_v<I>,
                                      int> = 0>
  FormatArg(I i) : kind_(Kind::integer), integer_(static_cast<std::int64_t>(i)) {}
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                          std::is_unsigned_v<I>,
                                      int> = 0>
  FormatArg(I i) : kind_(Kind::unsignedInteger), unsigned_(static_cast<std::uint64_t>(i)) {}

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  std::int64_t integer() const { return integer_; }
  std::uint64_t unsignedInteger() const { return unsigned_; }
  double real() const { return real_; }
  bool retryable() const { return retryable_; }

 private:
  Kind kind_;
  std::string text_;
  std::int64_t integer_ = 0;
  std::uint64_t unsigned_ = 0;
  double real_ = 0;
  bool retryable_ = false;
};

// Expands the verbs of `format` with `args` in order. A verb without an argument prints
// "%!v(MISSING)"; surplus arguments are ignored.
std::string formatMessage(std::string_view format, const std::vector<FormatArg>& args);

// Retryable when any Error argument is (a wrapped passing failure stays passing).
Error errorFromFormat(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args>
Error errorf(std::string_view format, const Args&... args) {
  return errorFromFormat(format, std::vector<FormatArg>{FormatArg(args)...});
}

// Double-quoted text with backslash escapes: \a \b \f \n \r \t \v \\ \", other
// non-printable code points as \xHH, \uHHHH or \UHHHHHHHH, bytes of invalid UTF-8 as \xHH.
std::string quote(std::string_view text);

// Text of `errno`-style system error numbers, e.g. "permission denied" (lower case).
std::string systemErrorText(int errorNumber);

}  // namespace tb
