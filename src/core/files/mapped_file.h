#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tesselo {

// A file that the caller asked for is missing or cannot be read; the message is a sentence that
// can be shown to the user as it stands.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the path names something that exists and is not a folder.
bool IsExistingFile(const std::string& aPath);

// A read-only view of one whole file. The descriptor is closed as soon as the mapping exists, so
// holding a TMappedFile never keeps the file open for writing by others. An empty file (or one
// that could not be opened) has no mapping: Content() is null and Size() is 0.
class TMappedFile {
 public:
  // Throws EFileError with the message: File "<name>" does not exists.
  explicit TMappedFile(const std::string& aFileName);
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  const char* Content() const { return FContent; }
  std::int64_t Size() const { return FSize; }

 private:
  const char* FContent = nullptr;
  std::int64_t FSize = 0;
};

// The whole file's bytes; the mapping is released before returning.
std::string ReadFileBytes(const std::string& aFileName);

}  // namespace tesselo
