#pragma once
// The URL Standard's host parser: domains (through UTS #46), IPv4, IPv6 and opaque hosts.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform::url_detail {

using HostStatus = std::expected<void, const char*>;

// Parses `input` and stores the serialised host in `out`.
HostStatus parse_host(std::string_view input, bool is_opaque, std::string& out);

HostStatus domain_to_ascii_into(std::string_view domain, bool be_strict, std::string& out);
HostStatus parse_opaque_host(std::string_view input, std::string& out);
bool is_forbidden_host_code_point(unsigned char c);

bool ends_in_number(std::string_view domain);
std::expected<uint32_t, const char*> parse_ipv4(std::string_view input);
void append_ipv4(std::string& out, uint32_t address);

// `input` is the text between the brackets; `out` receives "[...]" in canonical form.
HostStatus parse_ipv6_into(std::string_view input, std::string& out);

}  // namespace platform::url_detail
