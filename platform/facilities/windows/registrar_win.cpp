// The registry entries that make this program the current user's handler of a scheme.
#include <windows.h>

#include <utility>

#include "../deep_link_registrar.h"
#include "registrar_win.h"

namespace platform::deep_link {
namespace {

using windows::utf16;

// Builds error text that names the full key, for example "cannot create
// HKEY_CURRENT_USER\Software\Classes\x (Windows error 5)".
std::string failure(std::string_view what, std::string_view key, LONG code) {
  return std::string(what) + " HKEY_CURRENT_USER\\" + std::string(key) + " (Windows error " +
         std::to_string(code) + ")";
}

// An open registry key, created when missing; `path_` names it in errors.
class Key {
 public:
  // RegCreateKeyExW opens the key if it exists, or else creates it; access covers only setting
  // values and creating subkeys, so a Key cannot read.
  static Result<Key> create(HKEY parent, std::string_view subkey, std::string path) {
    HKEY key = nullptr;
    LONG code = RegCreateKeyExW(parent, utf16(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
    if (code != ERROR_SUCCESS) return fail(failure("cannot create", path, code));
    return Key(key, std::move(path));
  }
  // Moving nulls the source's handle, so only one destructor closes it; assignment is deleted, so
  // a handle that is held is never overwritten.
  Key(Key&& other) noexcept
      : key_(std::exchange(other.key_, nullptr)), path_(std::move(other.path_)) {}
  Key& operator=(Key&&) = delete;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }

  // The child's path_ extends the parent's, so errors name the whole chain below
  // HKEY_CURRENT_USER.
  Result<Key> subkey(std::string_view name) const {
    return create(key_, name, path_ + "\\" + std::string(name));
  }

  // Sets a REG_SZ value; a null name is the key's default value.
  Result<void> set(const wchar_t* name, const std::wstring& data) const {
    // The byte count includes the terminating null: "abc" is written as (3+1)*2 = 8 bytes.
    LONG code = RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    if (code != ERROR_SUCCESS) return fail(failure("cannot write a value of", path_, code));
    return {};
  }

 private:
  Key(HKEY key, std::string path) : key_(key), path_(std::move(path)) {}
  HKEY key_;
  std::string path_;
};

std::string scheme_key(std::string_view scheme) {
  return "Software\\Classes\\" + std::string(scheme);
}

// The quoted executable followed by a quoted "%1" argument; is_registered compares against exactly
// this text.
std::wstring open_command(const SchemeHandler& handler) {
  return L"\"" + windows::without_extended_prefix(utf16(handler.exe)) + L"\" \"%1\"";
}

}  // namespace

namespace windows {

std::wstring utf16(std::string_view utf8) {
  // Empty input returns early, since MultiByteToWideChar treats a zero input length as an error.
  if (utf8.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // The first call only measures; the second fills exactly that many UTF-16 units, with no
  // terminator, because the input length is explicit.
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

}  // namespace windows

Result<void> register_scheme(std::string_view scheme, const SchemeHandler& handler) {
  // The same stripped path is used for the icon value and, through open_command, for the command
  // line.
  std::wstring exe = windows::without_extended_prefix(utf16(handler.exe));
  std::string path = scheme_key(scheme);
  auto key = Key::create(HKEY_CURRENT_USER, path, path);
  if (!key) return std::unexpected(key.error());
  // A default value "URL:<identifier> protocol" and an empty "URL Protocol" value mark the key as
  // a URL scheme; each step stops at the first failure, and values already written stay.
  if (auto ok = key->set(nullptr, L"URL:" + utf16(handler.identifier) + L" protocol"); !ok)
    return ok;
  if (auto ok = key->set(L"URL Protocol", L""); !ok) return ok;
  auto icon = key->subkey("DefaultIcon");
  if (!icon) return std::unexpected(icon.error());
  if (auto ok = icon->set(nullptr, exe + L",0"); !ok) return ok;
  auto command = key->subkey("shell\\open\\command");
  if (!command) return std::unexpected(command.error());
  return command->set(nullptr, open_command(handler));
}

// Measures first and then reads; a missing key or value means not registered rather than an error.
Result<bool> is_registered(std::string_view scheme, const SchemeHandler& handler) {
  std::string path = scheme_key(scheme) + "\\shell\\open\\command";
  std::wstring key = utf16(path);
  DWORD size = 0;
  LONG code =
      RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size);
  // RegGetValueW counts bytes, including the terminating null.
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (code == ERROR_SUCCESS) {
    code = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                        value.data(), &size);
  }
  if (code == ERROR_FILE_NOT_FOUND) return false;
  if (code != ERROR_SUCCESS) return fail(failure("cannot read", path, code));
  // Drops the terminator: 10 bytes read are 5 units, of which 4 are text.
  value.resize(size / sizeof(wchar_t) - 1);
  // Only an exact match with the command this program would write counts, so a different
  // executable path reads as unregistered.
  return value == open_command(handler);
}

}  // namespace platform::deep_link
