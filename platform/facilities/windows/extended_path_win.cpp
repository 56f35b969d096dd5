/*
 * Strips the extended-length prefix from a Windows path only when the rest reads as an ordinary
 * path, and otherwise returns the input unchanged. Each part is checked against the rules that
 * ordinary paths reject or rewrite: dot parts, trailing dots and spaces, device names and
 * forbidden characters. The helpers build up from a single part to a drive path and a UNC
 * server\share path. without_extended_prefix chooses between the two, and it also requires the
 * result to stay under 260 characters.
 */
#include <array>
#include <cwctype>

#include "registrar_win.h"

namespace platform::deep_link::windows {
namespace {

constexpr std::wstring_view kPrefix = L"\\\\?\\";
constexpr std::wstring_view kUnc = L"UNC\\";
constexpr size_t kMaxPath = 260;

bool ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Compares character by character with towupper, so the lengths must match exactly.
bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, also with an extension or trailing spaces.
bool is_device_name(std::wstring_view part) {
  // Only the text before the first dot counts: "COM1 .log" cuts to "COM1 ", the spaces go, and
  // "COM1" matches.
  std::wstring_view base = part.substr(0, part.find(L'.'));
  while (base.ends_with(L' ')) base.remove_suffix(1);
  for (std::wstring_view name : {L"CON", L"PRN", L"AUX", L"NUL"}) {
    if (equal_ignoring_case(base, name)) return true;
  }
  // Only digits 1 to 9 match, so "COM0" and "COM10" are ordinary names.
  return base.size() == 4 && base[3] >= L'1' && base[3] <= L'9' &&
         (equal_ignoring_case(base.substr(0, 3), L"COM") ||
          equal_ignoring_case(base.substr(0, 3), L"LPT"));
}

bool is_plain_part(std::wstring_view part) {
  if (part.empty() || part == L"." || part == L".." || part.ends_with(L'.') ||
      part.ends_with(L' ') || is_device_name(part)) {
    return false;
  }
  for (wchar_t c : part) {
    if (c < 32 || std::wstring_view(L"<>:\"/|?*").find(c) != std::wstring_view::npos) return false;
  }
  return true;
}

// Every "\"-separated part is plain; an empty `parts` (a root) is too.
bool are_plain_parts(std::wstring_view parts) {
  while (!parts.empty()) {
    size_t end = parts.find(L'\\');
    // A doubled backslash gives an empty part and fails; a single trailing backslash leaves
    // nothing to check and passes.
    if (!is_plain_part(parts.substr(0, end))) return false;
    if (end == std::wstring_view::npos) break;
    parts.remove_prefix(end + 1);
  }
  return true;
}

bool is_plain_drive_path(std::wstring_view path) {
  return path.size() >= 3 && ascii_letter(path[0]) && path[1] == L':' && path[2] == L'\\' &&
         are_plain_parts(path.substr(3));
}

// "server\share..." after the leading "\\".
bool is_plain_unc_rest(std::wstring_view rest) {
  size_t server_end = rest.find(L'\\');
  // Rejects an empty server name, or a server with no share after it, such as "server" alone.
  if (server_end == 0 || server_end == std::wstring_view::npos) return false;
  size_t share_end = rest.find(L'\\', server_end + 1);
  // An empty share ("server\\x") fails; the server and the share are then checked as parts
  // themselves.
  if (share_end == server_end + 1) return false;
  return are_plain_parts(rest);
}

}  // namespace

std::wstring without_extended_prefix(std::wstring_view path) {
  if (!path.starts_with(kPrefix)) return std::wstring(path);
  std::wstring_view rest = path.substr(kPrefix.size());
  std::wstring plain;
  if (rest.size() >= kUnc.size() && equal_ignoring_case(rest.substr(0, kUnc.size()), kUnc)) {
    rest.remove_prefix(kUnc.size());
    if (!is_plain_unc_rest(rest)) return std::wstring(path);
    plain = L"\\\\" + std::wstring(rest);
  } else {
    if (!is_plain_drive_path(rest)) return std::wstring(path);
    plain = rest;
  }
  // Example: "\\?\C:\dir\file.txt" becomes "C:\dir\file.txt"; a result of 260 or more characters
  // keeps its prefix.
  return plain.size() < kMaxPath ? plain : std::wstring(path);
}

}  // namespace platform::deep_link::windows
