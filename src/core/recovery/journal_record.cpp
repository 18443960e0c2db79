#include "core/recovery/journal_record.h"

#include <nlohmann/json.hpp>

namespace tesselo {
namespace {

constexpr std::string_view kMagicLine = "TESSELO-JOURNAL 1\n";

// FNV-1a: a damaged text must not pass for the user's work.
std::uint64_t Checksum(std::string_view aBytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : aBytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::string EncodeJournalRecord(const TJournalRecord& aRecord) {
  const nlohmann::json header = {
      {"file", aRecord.FileName},
      {"url", aRecord.RemoteUrl},
      {"taken", aRecord.TakenAtMs},
      {"bytes", aRecord.Text.size()},
      {"checksum", std::to_string(Checksum(aRecord.Text))},
  };
  // Names are written as JSON escapes them, so the header stays one line whatever they hold.
  std::string out(kMagicLine);
  out += header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out += '\n';
  out += aRecord.Text;
  return out;
}

std::optional<TJournalRecord> DecodeJournalRecord(std::string_view aBytes) {
  if (aBytes.substr(0, kMagicLine.size()) != kMagicLine) {
    return std::nullopt;
  }
  aBytes.remove_prefix(kMagicLine.size());
  const auto eol = aBytes.find('\n');
  if (eol == std::string_view::npos) {
    return std::nullopt;
  }
  const nlohmann::json header = nlohmann::json::parse(aBytes.substr(0, eol), nullptr, false);
  aBytes.remove_prefix(eol + 1);
  if (!header.is_object() || !header.contains("file") || !header["file"].is_string() ||
      !header.contains("bytes") || !header["bytes"].is_number_unsigned() ||
      !header.contains("checksum") || !header["checksum"].is_string()) {
    return std::nullopt;
  }
  if (header["bytes"].get<std::uint64_t>() != aBytes.size() ||
      header["checksum"].get<std::string>() != std::to_string(Checksum(aBytes))) {
    return std::nullopt;
  }
  TJournalRecord record;
  try {
    record.FileName = header["file"].get<std::string>();
    record.RemoteUrl = header.value("url", std::string());
    // Only a whole number: a float converted to an integer is undefined beyond its range.
    if (const auto taken = header.find("taken");
        taken != header.end() && taken->is_number_integer()) {
      record.TakenAtMs = taken->get<std::int64_t>();
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // a member of the wrong kind
  }
  record.Text = std::string(aBytes);
  return record;
}

}  // namespace tesselo
