#pragma once
// Splits one fuzz input into the user's pasted text and the model's message content:
// "<pasted text>\0<content>" (no NUL: everything is content, the pasted text is empty).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tb::fuzz {

struct Input {
  std::string_view pastedText;
  std::string_view content;
};

inline Input splitInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  if (nul == std::string_view::npos) return {{}, all};
  return {all.substr(0, nul), all.substr(nul + 1)};
}

}  // namespace tb::fuzz
