// The asset scheme's scope: only regular files inside "<local data>/tallyvane".
#include "lib/window_rules/asset_scope.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/temp_folder.h"

namespace tv {
namespace {

// The path part of an asset address, as the page's convertFileSrc makes it (the whole file
// path percent-encoded as one component, as encodeURIComponent does).
std::string address_path(const std::string& file_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "/";
  for (unsigned char c : file_path) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

class AssetScope : public ::testing::Test {
 protected:
  void SetUp() override {
    icon = data.write("share/tallyvane/branding/consultant-icon.png", "png");
    data.write("share/tallyvane/tallyvane_data.json", "{}");
    data.write("share/tallyvane-evil/x.png", "evil");
    outside = data.write("elsewhere/secret.txt", "secret");
    std::filesystem::create_symlink(outside, data / "share/tallyvane/branding/link.png");
    std::filesystem::create_symlink(data / "share", data / "share/tallyvane/branding/up");
  }

  std::string share() const { return data / "share"; }

  testing::TempFolder data;
  std::string icon;
  std::string outside;
};

TEST_F(AssetScope, ServesFilesInsideTheDataFolderByTheirCanonicalPath) {
  struct Case {
    std::string uri_path;
    std::string served;
  };
  const Case cases[] = {
      {address_path(icon), icon},
      {address_path(data / "share/tallyvane/tallyvane_data.json"), data / "share/tallyvane/tallyvane_data.json"},
      // ".." that stays inside is resolved before the check.
      {address_path(data / "share/tallyvane/branding/../branding/consultant-icon.png"), icon},
      // A symbolic link that leads back inside is fine.
      {address_path(data / "share/tallyvane/branding/up/tallyvane/branding/consultant-icon.png"), icon},
      // Unencoded slashes are the same path.
      {"/" + icon, icon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri_path);
    auto resolved = resolve_asset_path(c.uri_path, share());
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    EXPECT_EQ(*resolved, std::filesystem::canonical(c.served).string());
  }
}

TEST_F(AssetScope, RefusesEverythingElse) {
  struct Case {
    std::string uri_path;
    const char* why;
  };
  const Case cases[] = {
      {address_path(data / "share/tallyvane/../elsewhere/secret.txt"), "dot-dot out of the folder"},
      {address_path(data / "share/tallyvane/%2e%2e/elsewhere/secret.txt"), "encoded dot-dot is literal"},
      {"/" + data.path().string() + "/share/tallyvane/%2e%2e/elsewhere/secret.txt", "dot-dot decoded once"},
      {"/" + data.path().string() + "/share/tallyvane/%252e%252e%252felsewhere%252fsecret.txt", "decoded only once"},
      {address_path(data / "share/tallyvane-evil/x.png"), "a sibling with the same prefix"},
      {address_path(data / "share/tallyvane/branding/link.png"), "a symbolic link out of the folder"},
      {address_path(outside), "a file outside"},
      {address_path("/etc/hostname"), "a system file"},
      {address_path("share/tallyvane/branding/consultant-icon.png"), "a relative path"},
      {address_path(data / "share/tallyvane"), "the folder itself"},
      {address_path(data / "share/tallyvane/branding"), "a folder inside"},
      {address_path(data / "share/tallyvane/branding/missing.png"), "nothing there"},
      {address_path(icon) + "%00.txt", "a NUL byte"},
      {address_path(icon) + "%zz", "a broken escape"},
      {address_path(icon) + "%4", "a cut escape"},
      {"", "no path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(resolve_asset_path(c.uri_path, share()).ok()) << c.uri_path;
  }
}

TEST_F(AssetScope, NoDataFolderServesNothing) {
  EXPECT_FALSE(resolve_asset_path(address_path(icon), "").ok());
  EXPECT_FALSE(resolve_asset_path(address_path(icon), (data / "nowhere").string()).ok());
}

}  // namespace
}  // namespace tv
