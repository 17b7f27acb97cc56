/*
 * These tests show how a media type is chosen: by file extension first, and by the leading bytes
 * when the extension is unknown or absent. sniffMediaType is given byte strings directly, while
 * detectMediaType runs on files in a temporary folder, some with contents that contradict their
 * names so that it is clear which of the two decides. Headers with NUL bytes carry the s suffix,
 * since a plain literal would end at the first NUL.
 */
#include "products/media_type.h"

#include <gtest/gtest.h>

#include "test_folders.h"
#include "test_images.h"

namespace tb {
namespace {

using namespace std::string_literals;

// A header that matches no signature is text unless it holds a binary control byte: \x1B is
// accepted in text, while \x01, \x0B and \x1F are not. Empty input counts as text.
TEST(MediaTypeTest, EverySniffingSignature) {
  struct Case {
    std::string header;
    std::string type;
  };
  // Fills the four size bytes between the container tag and the format name, which starts at
  // offset 8.
  const std::string riffSize = "\x24\x00\x00\x00"s;
  // The MP4 headers are split after \x18 because the f of ftyp is a hex digit and would become
  // part of the escape. 0x18 is 24, the length of the whole box: 4 bytes each for size, ftyp,
  // major brand and version, and 8 for two further brands.
  const Case cases[] = {
      // Scriptable patterns: case-insensitive tags after leading white space, ending in a
      // space or ">".
      {"<!DOCTYPE html>", "text/html"},
      {" \t\r\n\f<!doctype HTML ", "text/html"},
      {"<html>", "text/html"},
      {"<HEAD>", "text/html"},
      {"<script>", "text/html"},
      {"<iframe ", "text/html"},
      {"<h1>", "text/html"},
      {"<div>", "text/html"},
      {"<font>", "text/html"},
      {"<table>", "text/html"},
      {"<a href>", "text/html"},
      {"<style>", "text/html"},
      {"<title>", "text/html"},
      {"<b>", "text/html"},
      {"<body>", "text/html"},
      {"<br>", "text/html"},
      {"<p>", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<htmlx", "text/plain"},  // no tag-terminating byte
      {"<html", "text/plain"},
      {"  <?xml version", "text/xml"},
      {"%PDF-1.7", "application/pdf"},
      {" %PDF-1.7", "text/plain"},  // no white space skipping for PDF
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"\xFE\xFF\x00h"s, "text/plain"},
      {"\xFF\xFEh\x00"s, "text/plain"},
      {"\xEF\xBB\xBFhi"s, "text/plain"},
      // Images.
      {"\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"\x00\x00\x02\x00\x01\x00"s, "image/x-icon"},
      {"BM\x3A\x00"s, "image/bmp"},
      {"GIF87a\x01\x00"s, "image/gif"},
      {"GIF89a\x01\x00"s, "image/gif"},
      {"RIFF" + riffSize + "WEBPVP8 ", "image/webp"},
      {"\x89PNG\r\n\x1A\n\x00"s, "image/png"},
      {"\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      // Audio and video.
      {".snd\x00\x00"s, "audio/basic"},
      {"FORM" + riffSize + "AIFF", "audio/aiff"},
      {"ID3\x04\x00"s, "audio/mpeg"},
      {"OggS\x00\x02"s, "application/ogg"},
      {"MThd\x00\x00\x00\x06\x00"s, "audio/midi"},
      {"RIFF" + riffSize + "AVI LIST", "video/avi"},
      {"RIFF" + riffSize + "WAVEfmt ", "audio/wave"},
      {"\x00\x00\x00\x18"
       "ftypmp42\x00\x00\x00\x00isommp41"s,
       "video/mp4"},
      {"\x00\x00\x00\x18"
       "ftypisom\x00\x00\x00\x00isommp41"s,
       "video/mp4"},  // "mp4" among the brands
      {"\x00\x00\x00\x18"
       "ftypqt  \x00\x00\x00\x00qt  qt  "s,
       "application/octet-stream"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm\x42\x87"s, "video/webm"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x88matroska"s, "application/octet-stream"},
      // Archives.
      {"\x1F\x8B\x08\x00"s, "application/x-gzip"},
      {"PK\x03\x04\x14\x00"s, "application/zip"},
      {"Rar!\x1A\x07\x00\x01"s, "application/x-rar-compressed"},
      // Neither: text without binary data bytes, or binary.
      {"just words, \x1B[0m escape\r\n"s, "text/plain"},
      {"", "text/plain"},
      {"abc\x01"s, "application/octet-stream"},
      {"abc\x0B"s, "application/octet-stream"},
      {"abc\x1F"s, "application/octet-stream"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sniffMediaType(c.header), c.type) << ::testing::PrintToString(c.header);
}

TEST(MediaTypeTest, OnlyTheFirst512BytesCount) {
  // The \x01 stands at index 512, just past the limit, so it is not seen; in the next line it
  // stands at index 511, the last byte that counts.
  EXPECT_EQ(sniffMediaType(std::string(512, 'a') + "\x01"), "text/plain");
  EXPECT_EQ(sniffMediaType(std::string(511, 'a') + "\x01"), "application/octet-stream");
}

TEST(MediaTypeTest, ExtensionTableComesFirst) {
  tb::testing::TempFolder temp;
  struct Case {
    std::string name, bytes, type;
  };
  // photo.jpg holds GIF bytes and still gives image/jpeg, while unknown.qqq with similar bytes is
  // sniffed as image/gif.
  const Case cases[] = {
      {"clip.mp4", "not really a video", "video/mp4"},
      {"clip.mov", "", "video/quicktime"},
      {"photo.jpg", "GIF89a", "image/jpeg"},
      {"photo.webp", "", "image/webp"},
      {"sheet.xlsx", "PK\x03\x04",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"unknown.qqq", "GIF89a\x01", "image/gif"},
      {"noextension", "%PDF-1.4", "application/pdf"},
      {"archive.tar.gz", "\x1F\x8B\x08", "application/x-gzip"},
  };
  for (const auto& c : cases) {
    tb::testing::writeText(temp.path() / c.name, c.bytes);
    EXPECT_EQ(detectMediaType(temp.path() / c.name), c.type) << c.name;
  }
  EXPECT_EQ(mediaTypeForExtension(".png"), "image/png");
  EXPECT_EQ(mediaTypeForExtension(".PNG"), "") << "the table is keyed by lower-cased extensions";
  // A missing file gives the generic binary type, not the text/plain that empty content would be
  // sniffed as.
  EXPECT_EQ(detectMediaType(temp.path() / "missing.bin"), "application/octet-stream");
  // On Linux this file exists, but reading it from offset 0 fails, so the fallback must also cover
  // a failed read.
  EXPECT_EQ(detectMediaType("/proc/self/mem"), "application/octet-stream") << "unreadable";
}

}  // namespace
}  // namespace tb
