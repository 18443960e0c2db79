/*
 * Maps a whole file read-only into memory and keeps the view alive for as long as the object
 * lives; ReadFileBytes copies that view into a std::string. A missing path or a folder throws
 * EFileError. An empty, unreadable or unmappable file gives a null Content, which ReadFileBytes
 * turns into an empty string.
 */
#include "core/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesselo {

bool IsExistingFile(const std::string& aPath) {
  struct stat st {};
  return !aPath.empty() && ::stat(aPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

TMappedFile::TMappedFile(const std::string& aFileName) {
  if (!IsExistingFile(aFileName)) {
    throw EFileError("File \"" + aFileName + "\" does not exists.");
  }
  const int fd = ::open(aFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return;  // Unreadable: no content, as for an empty file.
  }
  struct stat st {};
  // A zero-length mapping cannot be made, so an empty file gets no mapping. The descriptor is
  // closed right after mapping because the mapping stays valid on its own.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    void* view =
        ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view != MAP_FAILED) {
      FContent = static_cast<const char*>(view);
      FSize = static_cast<std::int64_t>(st.st_size);
    }
  }
  ::close(fd);
}

// The mapping is released with the size recorded when it was made.
TMappedFile::~TMappedFile() {
  if (FContent != nullptr) {
    ::munmap(const_cast<char*>(FContent), static_cast<std::size_t>(FSize));
  }
}

std::string ReadFileBytes(const std::string& aFileName) {
  const TMappedFile file(aFileName);
  return file.Content() == nullptr
             ? std::string()
             : std::string(file.Content(), static_cast<std::size_t>(file.Size()));
}

}  // namespace tesselo
