/*
 * Checks the rules an update URL must pass before it is used. One validator tests scheme, host and
 * port against a list of allowed hosts, a second ties a download to the folder of one brand and
 * channel, and two helpers supply the effective port and the split host list. The tables pair each
 * URL with its exact error text, so they also fix which rule reports first.
 */
#include <gtest/gtest.h>

#include "update/update_url.h"

namespace tb {
namespace {

const std::vector<std::string> kAllowed = {"updates.test", " Downloads.Test "};

TEST(UpdateUrl, HttpsOnlyToAllowedHostsOnPort443) {
  struct Case {
    const char* url;
    const char* error;  // empty: accepted
  };
  // Scheme and host match in any letter case, but the host must match as a whole:
  // updates.test.evil begins with an allowed name and is still refused. A user name makes the URL
  // invalid even on an allowed host.
  const Case cases[] = {
      {"https://updates.test/stable/latest.json", ""},
      {"HTTPS://UPDATES.test/stable/latest.json", ""},
      {"https://downloads.test:443/x", ""},
      {"http://updates.test/stable/latest.json", "更新地址必须是有效的 HTTPS 地址"},
      {"ftp://updates.test/x", "更新地址必须是有效的 HTTPS 地址"},
      {"https://user:pw@updates.test/x", "更新地址必须是有效的 HTTPS 地址"},
      {"https://user@updates.test/x", "更新地址必须是有效的 HTTPS 地址"},
      {"/stable/latest.json", "更新地址必须是有效的 HTTPS 地址"},
      {"not a url", "更新地址必须是有效的 HTTPS 地址"},
      {"https://updates.test:8443/x", "update URL port \"8443\" is not allowed"},
      {"https://Evil.test/x", "更新下载主机 \"evil.test\" 不在允许列表中"},
      {"https://updates.test.evil/x", "更新下载主机 \"updates.test.evil\" 不在允许列表中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Status status = validateHTTPSURL(c.url, kAllowed);
    // Success is folded into an empty string, so one comparison covers both outcomes and error()
    // is read only after a failure.
    EXPECT_EQ(status.ok() ? std::string() : status.error().message, c.error);
  }
}

// Only https gets an implied port. An http URL without a port yields an empty string, while a
// written port is returned as it stands for either scheme.
TEST(UpdateUrl, EffectivePort) {
  EXPECT_EQ(effectiveURLPort("https://a.test/x"), "443");
  EXPECT_EQ(effectiveURLPort("https://a.test:8443/x"), "8443");
  EXPECT_EQ(effectiveURLPort("http://a.test/x"), "");
  EXPECT_EQ(effectiveURLPort("http://a.test:80/x"), "80");
}

TEST(UpdateUrl, DownloadsStayBelowTheBrandPrefix) {
  const char* prefix = "https://updates.test/brands/acme/stable/";
  struct Case {
    const char* url;
    const char* error;
  };
  // The host ignores case and :443 equals no port, but the path is case-sensitive, so ACME fails.
  // Dot segments, doubled slashes and their escaped forms are refused, not resolved. The bare
  // prefix matches the brand path but ends in a slash, so it is reported as not canonical.
  const Case cases[] = {
      {"https://updates.test/brands/acme/stable/0.4.0/tarnwick-box", ""},
      {"https://UPDATES.TEST:443/brands/acme/stable/x", ""},
      {"https://updates.test/brands/acme/stable/../x.exe", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable/./x", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable//x", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable/x/", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable/%2e%2e/x", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable/a%5Cb", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable/", "update download URL path is not canonical"},
      {"https://updates.test/brands/acme/stable", "update download URL does not match the current brand path"},
      {"https://updates.test/brands/other/stable/x", "update download URL does not match the current brand path"},
      {"https://updates.test/brands/ACME/stable/x", "update download URL does not match the current brand path"},
      {"https://downloads.test/brands/acme/stable/x", "update download URL does not match the current brand"},
      {"https://updates.test:8443/brands/acme/stable/x", "update download URL does not match the current brand"},
      {"http://updates.test/brands/acme/stable/x", "update download URL does not match the current brand"},
      {"::", "update download URL is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Status status = validateDownloadURLPrefix(c.url, prefix);
    EXPECT_EQ(status.ok() ? std::string() : status.error().message, c.error);
  }
  // A prefix must be an https URL ending in a slash. The download URL lies outside the first
  // prefix too, yet the prefix error is the one expected, so the prefix is checked before the
  // match.
  for (const char* badPrefix : {"https://updates.test/brands/acme/stable", "http://updates.test/stable/", "::"}) {
    SCOPED_TRACE(badPrefix);
    EXPECT_EQ(validateDownloadURLPrefix("https://updates.test/stable/x", badPrefix).error().message,
              "compiled update download prefix is invalid");
  }
}

// Blank entries vanish, including the one after the final comma, and the order of the rest is
// kept.
TEST(UpdateUrl, AllowlistIsSplitTrimmedAndLowerCased) {
  EXPECT_EQ(splitAllowedHosts(" Updates.Test , ,downloads.test,"),
            (std::vector<std::string>{"updates.test", "downloads.test"}));
  EXPECT_TRUE(splitAllowedHosts(" , ").empty());
}

}  // namespace
}  // namespace tb
