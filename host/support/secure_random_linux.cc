/*
 * Fills a string from the Linux getrandom call, looping until every requested byte has been
 * written.
 */
#include "support/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tb {

std::string secureRandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    // May deliver fewer bytes than asked, so the next round continues after those already filled.
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::perror("getrandom");
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace tb
