#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/files.h"

namespace tb {
namespace {

// Bytes read as a file: every byte, from the start and again after seeking; nothing for none.
TEST(BytesFileTest, ReadsTheBytesLikeAFile) {
  const std::string cases[] = {std::string("\xFF\xD8\0\x01 end", 8), std::string("x"), std::string()};
  for (const std::string& bytes : cases) {
    auto file = openBytesForReading(bytes);
    ASSERT_TRUE(file.ok()) << file.error().message;
    for (int pass = 0; pass < 2; ++pass) {
      std::string read(bytes.size() + 4, '?');
      read.resize(std::fread(read.data(), 1, read.size(), file->get()));
      EXPECT_EQ(read, bytes) << pass;
      EXPECT_TRUE(std::feof(file->get()));
      std::rewind(file->get());
    }
    if (bytes.size() > 2) {
      ASSERT_EQ(std::fseek(file->get(), -2, SEEK_END), 0);
      EXPECT_EQ(std::fgetc(file->get()), static_cast<unsigned char>(bytes[bytes.size() - 2]));
    }
  }
}

}  // namespace
}  // namespace tb
