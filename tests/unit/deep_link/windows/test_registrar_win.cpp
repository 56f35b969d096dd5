// The Windows scheme registration, run under Wine: every key and value of the table, read
// back with RegGetValueW. Prints one line per check and exits non-zero on a failure.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "deep_link_registrar.h"
#include "windows/registrar_win.h"

namespace {

using platform::deep_link::SchemeHandler;
using platform::deep_link::windows::utf16;
using platform::deep_link::windows::without_extended_prefix;

// Counts failed checks across all tests; main turns any non-zero count into exit status 1.
int failures = 0;

// Converts UTF-16 to UTF-8 for printing in two passes: the first WideCharToMultiByte call, given a
// null buffer, returns the byte count, and the second fills a string of exactly that size. Empty
// text returns early, so the conversion never runs on a zero length.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// Prints one line per check, such as "FAIL x: detail"; the ": " separator appears only when detail
// is non-empty.
void check(bool ok, const std::string& what, const std::string& detail = "") {
  std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
              detail.c_str());
  if (!ok) ++failures;
}

// On a mismatch the detail quotes both strings in UTF-8; on a match it stays empty, so the line is
// just "PASS what".
void check_equal(const std::wstring& got, const std::wstring& want, const std::string& what) {
  check(got == want, what,
        got == want ? "" : "got \"" + utf8(got) + "\", want \"" + utf8(want) + "\"");
}

// Every value below HKEY_CURRENT_USER\<path>, by "subkey|value name".
using Tree = std::map<std::wstring, std::wstring>;

// Walks HKCU\path depth-first and records every value under "subkey path|value name". A value at
// the root gets an empty subkey path ("|URL Protocol"), and a default value gets an empty name
// ("\DefaultIcon|"). Any non-REG_SZ value is stored as "<not REG_SZ>", so an unexpected type also
// makes the tree differ. A key that cannot be opened adds nothing.
void read_tree(const std::wstring& path, const std::wstring& prefix, Tree& tree) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD name_size = 256;
    BYTE data[2048];
    DWORD data_size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &name_size, nullptr, &type, data, &data_size) !=
        ERROR_SUCCESS) {
      // Enumeration ends at the first non-success code, which is normally ERROR_NO_MORE_ITEMS once
      // index i passes the last value.
      break;
    }
    std::wstring text =
        type == REG_SZ ? std::wstring(reinterpret_cast<wchar_t*>(data)) : L"<not REG_SZ>";
    tree[prefix + L"|" + name] = text;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD name_size = 256;
    if (RegEnumKeyExW(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    // The child keeps the full registry path for opening and extends the relative prefix used in
    // the tree keys.
    read_tree(path + L"\\" + name, prefix + L"\\" + name, tree);
  }
  RegCloseKey(key);
}

// The tree is empty when Software\Classes\<scheme> does not exist.
Tree registry_of(const std::string& scheme) {
  Tree tree;
  read_tree(utf16("Software\\Classes\\" + scheme), L"", tree);
  return tree;
}

// A null name reads the key's default value. Any failure yields "<missing>", which differs from
// every expected value, including the empty URL Protocol string.
std::wstring value(const std::string& key, const wchar_t* name) {
  wchar_t data[2048];
  DWORD size = sizeof data;
  LONG code = RegGetValueW(HKEY_CURRENT_USER, utf16(key).c_str(), name, RRF_RT_REG_SZ, nullptr,
                           data, &size);
  return code == ERROR_SUCCESS ? std::wstring(data) : L"<missing>";
}

// The table expects "\\?\" to be dropped only from plain drive paths and from UNC paths (rewritten
// as "\\server\share"). Paths keep the prefix when they contain ".", "..", a trailing dot or
// space, a forward slash, a doubled separator, a reserved device name, a wildcard, or a volume
// name, or when the UNC form has no share or an empty server. "console" is not treated as
// reserved.
void test_prefix_removal() {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const std::wstring long_name(250, L'a');
  const std::vector<Case> cases = {
      {L"C:\\Program Files\\Korvane\\k.exe", L"C:\\Program Files\\Korvane\\k.exe"},
      {L"\\\\?\\C:\\Program Files\\Korvane\\k.exe", L"C:\\Program Files\\Korvane\\k.exe"},
      {L"\\\\?\\d:\\k.exe", L"d:\\k.exe"},
      {L"\\\\?\\UNC\\server\\share\\Korvane\\k.exe", L"\\\\server\\share\\Korvane\\k.exe"},
      {L"\\\\?\\unc\\server\\share\\k.exe", L"\\\\server\\share\\k.exe"},
      {L"\\\\?\\C:\\dir\\..\\k.exe", L"\\\\?\\C:\\dir\\..\\k.exe"},
      {L"\\\\?\\C:\\dir\\.\\k.exe", L"\\\\?\\C:\\dir\\.\\k.exe"},
      {L"\\\\?\\C:\\dir.\\k.exe", L"\\\\?\\C:\\dir.\\k.exe"},
      {L"\\\\?\\C:\\dir \\k.exe", L"\\\\?\\C:\\dir \\k.exe"},
      {L"\\\\?\\C:\\a/b\\k.exe", L"\\\\?\\C:\\a/b\\k.exe"},
      {L"\\\\?\\C:\\a\\\\k.exe", L"\\\\?\\C:\\a\\\\k.exe"},
      {L"\\\\?\\C:\\NUL\\k.exe", L"\\\\?\\C:\\NUL\\k.exe"},
      {L"\\\\?\\C:\\com1.txt\\k.exe", L"\\\\?\\C:\\com1.txt\\k.exe"},
      {L"\\\\?\\C:\\console\\k.exe", L"C:\\console\\k.exe"},
      {L"\\\\?\\C:\\what?\\k.exe", L"\\\\?\\C:\\what?\\k.exe"},
      {L"\\\\?\\Volume{0b1c}\\k.exe", L"\\\\?\\Volume{0b1c}\\k.exe"},
      {L"\\\\?\\UNC\\server", L"\\\\?\\UNC\\server"},
      {L"\\\\?\\UNC\\\\share\\k.exe", L"\\\\?\\UNC\\\\share\\k.exe"},
  };
  for (const auto& c : cases) {
    check_equal(without_extended_prefix(c.in), c.out, "prefix removal of " + utf8(c.in));
  }
  // The length is 3 ("C:\") + 250 + 6 ("\k.exe") = 259, the longest form that still loses the
  // prefix.
  std::wstring at_limit = L"C:\\" + long_name + L"\\k.exe";  // 259 characters
  check_equal(without_extended_prefix(L"\\\\?\\" + at_limit), at_limit,
              "prefix removal at 259 characters");
  // The length without the prefix is 3 + 250 + 7 ("\kk.exe") = 260, so the prefix must stay.
  std::wstring over = L"\\\\?\\C:\\" + long_name + L"\\kk.exe";  // 260 without the prefix
  check_equal(without_extended_prefix(over), over, "prefix kept at 260 characters");
}

// exe_utf8 is what gets registered; exe is the UTF-16 path expected in the registry, which is
// already stripped of any extended prefix.
void test_table(const std::string& scheme, const std::string& exe_utf8, const std::wstring& exe) {
  SchemeHandler handler{"example.korvane.desktop", "Korvane Desktop", exe_utf8};
  auto registered = platform::deep_link::register_scheme(scheme, handler);
  check(registered.has_value(), "register " + scheme, registered ? "" : registered.error().message);
  const std::string key = "Software\\Classes\\" + scheme;
  // The expected entries are the default value built from the handler's identifier, an empty "URL
  // Protocol" marker, icon index 0 of the exe, and a command that quotes both the exe and "%1".
  const Tree want = {
      {L"|", L"URL:example.korvane.desktop protocol"},
      {L"|URL Protocol", L""},
      {L"\\DefaultIcon|", exe + L",0"},
      {L"\\shell\\open\\command|", L"\"" + exe + L"\" \"%1\""},
  };
  check_equal(value(key, nullptr), want.at(L"|"), scheme + ": default value");
  check_equal(value(key, L"URL Protocol"), L"", scheme + ": URL Protocol");
  check_equal(value(key + "\\DefaultIcon", nullptr), want.at(L"\\DefaultIcon|"),
              scheme + ": DefaultIcon");
  check_equal(value(key + "\\shell\\open\\command", nullptr), want.at(L"\\shell\\open\\command|"),
              scheme + ": shell\\open\\command");
  // Comparing the whole tree catches any extra value or subkey that the four single reads above
  // would miss.
  check(registry_of(scheme) == want, scheme + ": nothing else under the key");
  auto is = platform::deep_link::is_registered(scheme, handler);
  check(is && *is, scheme + ": is_registered");
}

// "korvane" is already registered by main's first test_table call, so the first register_scheme
// here rewrites an existing key.
void test_every_start_writes_again() {
  SchemeHandler handler{"example.korvane.desktop", "Korvane Desktop",
                        "C:\\Program Files\\Korvane Desktop\\korvane-desktop.exe"};
  (void)platform::deep_link::register_scheme("korvane", handler);
  Tree first = registry_of("korvane");
  (void)platform::deep_link::register_scheme("korvane", handler);
  check(registry_of("korvane") == first, "second start writes the same");

  // This overwrites the command the way another program could. sizeof other counts the terminating
  // null, which REG_SZ data includes.
  HKEY command = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\korvane\\shell\\open\\command", 0,
                  nullptr, 0, KEY_SET_VALUE, nullptr, &command, nullptr);
  const wchar_t other[] = L"\"C:\\other.exe\" \"%1\"";
  RegSetValueExW(command, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);
  RegCloseKey(command);
  auto is = platform::deep_link::is_registered("korvane", handler);
  check(is && !*is, "another program's command is noticed");
  (void)platform::deep_link::register_scheme("korvane", handler);
  check(registry_of("korvane") == first, "the next start takes the scheme back");

  // A scheme that was never written gives a value of false, not an error.
  auto missing = platform::deep_link::is_registered("korvane-never", handler);
  check(missing && !*missing, "an unregistered scheme is not registered");
}

}  // namespace

int main() {
  test_prefix_removal();
  test_table("korvane", "C:\\Program Files\\Korvane Desktop\\korvane-desktop.exe",
             L"C:\\Program Files\\Korvane Desktop\\korvane-desktop.exe");
  // Both the extended-prefix and the UNC forms must reach the registry without "\\?\".
  test_table("korvane-prefixed", "\\\\?\\C:\\Program Files\\Korvane\\korvane-desktop.exe",
             L"C:\\Program Files\\Korvane\\korvane-desktop.exe");
  test_table("korvane-unc", "\\\\?\\UNC\\fileserver\\apps\\Korvane\\korvane-desktop.exe",
             L"\\\\fileserver\\apps\\Korvane\\korvane-desktop.exe");
  // The byte string and the wide string name the same path, so this case checks the UTF-8 to
  // UTF-16 conversion of non-ASCII characters.
  test_table("korvane-utf8", "C:\\Users\\Zo\xc3\xab\\\xd0\x9f\xd1\x80\\korvane.exe",
             L"C:\\Users\\Zo\u00eb\\\u041f\u0440\\korvane.exe");
  test_every_start_writes_again();
  std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "PASSED", failures);
  return failures ? 1 : 0;
}
