/*
 * Checks the texts that make a brand visible to a Linux desktop: its ids, its menu and autostart
 * entries, its metainfo XML and its SVG icon. The tests take the default brand or the tenant from
 * acme(), call one generator and look for single lines or fragments, so unrelated lines may change
 * freely. The application id links the outputs: it returns as the icon name, the window class and
 * the file name in the metainfo's launchable, so these have to change together.
 */
#include "app/desktop_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// Returns a new value on each call, so a test can overwrite one field without affecting the
// others.
BrandConfig acme() {
  return {"acme", "阿克米盒子", "ACME BOX", "AC", "/brand-assets/acme-logo.png", "bright-blue", false, "stable"};
}

// The value of `key` in a desktop entry's text; "<missing>" when there is no such line.
std::string entryValue(const std::string& text, const std::string& key) {
  // The line break ties the key to the start of a line and the "=" to its end, so "Name" does not
  // match the line "Name[en]=". The value is returned as written, with its escapes.
  const std::string prefix = "\n" + key + "=";
  auto at = text.find(prefix);
  if (at == std::string::npos) return "<missing>";
  at += prefix.size();
  return text.substr(at, text.find('\n', at) - at);
}

TEST(DesktopIdentity, EachTenantHasItsOwnIds) {
  const DesktopIdentity platform = desktopIdentity(defaultBrand());
  EXPECT_EQ(platform.appId, "tarnwick-box");
  EXPECT_EQ(platform.componentId, "com.tarnwickbox.TarnwickBox");
  EXPECT_EQ(platform.nameEn, "Tarnwick Box");
  // The tenant's id is appended with "-" to the application id and with "." to the component id;
  // the default brand gets no suffix.
  const DesktopIdentity tenant = desktopIdentity(acme());
  EXPECT_EQ(tenant.appId, "tarnwick-box-acme");
  EXPECT_EQ(tenant.componentId, "com.tarnwickbox.TarnwickBox.acme");
  EXPECT_EQ(tenant.nameEn, "Acme Box");
}

TEST(DesktopIdentity, MenuNameOnlyRewritesNamesInCapitals) {
  // One small Latin letter is enough to leave a name alone: "Acme BOX" stays as it is. Otherwise
  // each run of letters keeps only its first capital, also after a hyphen, and Chinese characters
  // do not count as small letters.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TARNWICK BOX", "Tarnwick Box"}, {"ACME-PRO BOX 2", "Acme-Pro Box 2"},
      {"iTrade Desk", "iTrade Desk"},   {"Acme BOX", "Acme BOX"},
      {"盒子 BOX", "盒子 Box"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(menuNameEn(name), shown) << name;
}

TEST(DesktopEntry, MenuEntryOfTheDefaultBrand) {
  const std::string text = desktopEntryText(defaultBrand(), {"tarnwick-box"}, DesktopEntryKind::menu);
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n"));
  EXPECT_EQ(entryValue(text, "Name"), "塔文盒子");
  EXPECT_EQ(entryValue(text, "Name[en]"), "Tarnwick Box");
  EXPECT_EQ(entryValue(text, "Exec"), "tarnwick-box");
  EXPECT_EQ(entryValue(text, "Icon"), "tarnwick-box");
  EXPECT_EQ(entryValue(text, "Categories"), "Office;");
  EXPECT_EQ(entryValue(text, "StartupWMClass"), "tarnwick-box");
  EXPECT_EQ(entryValue(text, "X-GNOME-Autostart-enabled"), "<missing>");
}

TEST(DesktopEntry, AutostartEntryOfATenantStartsTheGivenProgram) {
  const std::string text =
      desktopEntryText(acme(), {"/opt/acme/tarnwick-box-acme"}, DesktopEntryKind::autostart);
  EXPECT_EQ(entryValue(text, "Name"), "阿克米盒子");
  EXPECT_EQ(entryValue(text, "Exec"), "/opt/acme/tarnwick-box-acme");
  EXPECT_EQ(entryValue(text, "Icon"), "tarnwick-box-acme");
  EXPECT_EQ(entryValue(text, "StartupWMClass"), "tarnwick-box-acme");
  EXPECT_EQ(entryValue(text, "X-GNOME-Autostart-enabled"), "true");
}

TEST(DesktopEntry, NamesAreEscapedAsEntryValues) {
  BrandConfig brand = acme();
  // Written raw, the line break would end the Name line and start a new group. It has to become a
  // backslash and an "n" within the same line.
  brand.nameZh = "阿克米\n[Desktop Action x]";
  const std::string text = desktopEntryText(brand, {"x"}, DesktopEntryKind::menu);
  EXPECT_EQ(entryValue(text, "Name"), "阿克米\\n[Desktop Action x]");
  EXPECT_EQ(text.find("\n[Desktop Action"), std::string::npos);
}

TEST(DesktopEntry, ExecQuotesWhatTheSpecificationReserves) {
  // A percent sign is doubled because a single one starts a field code. In the "a\b" row one
  // backslash becomes two by quoting and four by the entry's escaping. An empty argument needs its
  // pair of quotes, or it would vanish.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"/usr/bin/tarnwick-box"}, "/usr/bin/tarnwick-box"},
      {{"/home/li/My Apps/box"}, R"("/home/li/My Apps/box")"},
      {{"/home/li/100%/box"}, "/home/li/100%%/box"},
      // Inside quotes " ` $ \ take a backslash, which the entry's own escaping doubles.
      {{"/tmp/a\"b$c"}, R"("/tmp/a\\"b\\$c")"},
      {{"/tmp/a\\b"}, R"("/tmp/a\\\\b")"},
      {{"/tmp/box", "--serve"}, "/tmp/box --serve"},
      {{"/tmp/box", ""}, R"(/tmp/box "")"},
  };
  for (const auto& [command, exec] : cases) EXPECT_EQ(desktopExecValue(command), exec) << command[0];
}

TEST(Metainfo, NamesTheBrandAndItsLaunchableWithXmlEscaped) {
  BrandConfig brand = acme();
  // In capitals on purpose: the name is recased to "A&B <Box>" first and escaped after that. The
  // other way round, the small letters of "&amp;" would keep BOX in capitals.
  brand.nameEn = "A&B <BOX>";
  const std::string xml = metainfoText(brand, "1.2.3");
  EXPECT_NE(xml.find("<id>com.tarnwickbox.TarnwickBox.acme</id>"), std::string::npos);
  EXPECT_NE(xml.find("<name>A&amp;B &lt;Box&gt;</name>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<name xml:lang=\"zh-CN\">阿克米盒子</name>"), std::string::npos);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">tarnwick-box-acme.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(xml.find("<release version=\"1.2.3\"/>"), std::string::npos);
  EXPECT_EQ(xml.find("A&B"), std::string::npos);
}

TEST(BrandIcon, ShortMarkOnTheThemeColourWithReadableInk) {
  BrandConfig brand = acme();
  brand.shortMark = "<&>";
  const std::string light = brandIconSvg(brand);
  EXPECT_NE(light.find("fill=\"#f3f7fb\""), std::string::npos);
  // Colour, mark and closing tag are searched as one piece, which proves that the ink belongs to
  // the mark and not to another shape.
  EXPECT_NE(light.find("fill=\"#1f2d3a\">&lt;&amp;&gt;</text>"), std::string::npos) << light;
  const std::string dark = brandIconSvg(defaultBrand());
  EXPECT_NE(dark.find("fill=\"#090e10\""), std::string::npos);
  EXPECT_NE(dark.find("fill=\"#eef3f1\">TB</text>"), std::string::npos) << dark;
}

}  // namespace
}  // namespace tb
