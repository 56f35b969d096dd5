/*
 * Implements the Url setters on a per-thread scratch record. Each setter loads the Url into the
 * record, then either edits it directly or runs the basic parser on it with a state override, and
 * stores the record back as the new href. Every setter loads the whole record first, so nothing
 * from an earlier call on the same thread carries over. Username, password and port edits are
 * refused where the record cannot hold them.
 */
#include "percent_encode.h"
#include "platform/url.h"
#include "url_parser.h"
#include "url_record.h"

namespace platform {

using url_detail::ParseOutcome;
using url_detail::ParseState;
using url_detail::UrlAccess;
using url_detail::UrlRecord;

namespace {

// Reused on each thread, so repeated setter calls keep its string capacity instead of building
// fresh records.
UrlRecord& scratch_record() {
  thread_local UrlRecord record;
  return record;
}

bool cannot_have_credentials_or_port(const UrlRecord& r) {
  // True when there is no host, the host is empty, or the scheme is file; such URLs take no
  // username, password or port.
  return !r.has_host || r.host.empty() || r.kind == url_detail::SchemeKind::kFile;
}

// Runs the basic URL parser over `url` with a state override and stores the result.
bool reparse(Url& url, UrlRecord& record, std::string_view input, ParseState state) {
  // `store` runs whatever the outcome, so a record left partly changed by a failed override parse
  // becomes the Url's content. The result is true only for kDone; kUnchanged counts as false.
  const auto result = url_detail::basic_parse(input, nullptr, record, state);
  UrlAccess::store(url, record);
  return result && *result == ParseOutcome::kDone;
}

}  // namespace

bool Url::set_href(std::string_view value) {
  // On a parse failure, *this is left untouched.
  auto parsed = parse(value);
  if (!parsed) return false;
  *this = std::move(*parsed);
  return true;
}

bool Url::set_protocol(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  std::string input(value);
  // The trailing ':' ends the scheme, so the scheme state can finish on it.
  input.push_back(':');
  return reparse(*this, record, input, ParseState::kSchemeStart);
}

bool Url::set_username(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  if (cannot_have_credentials_or_port(record)) return false;
  record.username.clear();
  url_detail::append_encoded(record.username, value, url_detail::EncodeSet::kUserinfo);
  UrlAccess::store(*this, record);
  return true;
}

bool Url::set_password(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  if (cannot_have_credentials_or_port(record)) return false;
  record.password.clear();
  url_detail::append_encoded(record.password, value, url_detail::EncodeSet::kUserinfo);
  UrlAccess::store(*this, record);
  return true;
}

bool Url::set_host(std::string_view value) {
  if (opaque_path_) return false;
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  return reparse(*this, record, value, ParseState::kHost);
}

bool Url::set_hostname(std::string_view value) {
  if (opaque_path_) return false;
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  return reparse(*this, record, value, ParseState::kHostname);
}

bool Url::set_port(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  if (cannot_have_credentials_or_port(record)) return false;
  // Empty input removes the port instead of parsing.
  if (value.empty()) {
    record.port.reset();
    UrlAccess::store(*this, record);
    return true;
  }
  return reparse(*this, record, value, ParseState::kPort);
}

bool Url::set_pathname(std::string_view value) {
  if (opaque_path_) return false;
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  // Cleared so that the parse writes new segments rather than extending the old path.
  record.path.clear();
  return reparse(*this, record, value, ParseState::kPathStart);
}

void Url::set_search(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  record.query.clear();
  // Empty input removes the query. "?" alone is not empty: it becomes "" after the strip below and
  // leaves a present, empty query.
  if (value.empty()) {
    record.has_query = false;
    UrlAccess::store(*this, record);
    return;
  }
  if (value.front() == '?') value.remove_prefix(1);
  record.has_query = true;
  reparse(*this, record, value, ParseState::kQuery);
}

void Url::set_hash(std::string_view value) {
  UrlRecord& record = scratch_record();
  UrlAccess::load(record, *this);
  record.fragment.clear();
  if (value.empty()) {
    record.has_fragment = false;
    UrlAccess::store(*this, record);
    return;
  }
  // As with the query, one leading '#' is dropped, and an empty value removes the fragment
  // entirely.
  if (value.front() == '#') value.remove_prefix(1);
  record.has_fragment = true;
  reparse(*this, record, value, ParseState::kFragment);
}

}  // namespace platform
