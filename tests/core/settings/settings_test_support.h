/*
 * TempFolder wraps a folder made by mkdtemp. File joins a name onto it, Touch also makes parent
 * folders and writes the file, and Folder ends with a slash for joining by string.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tesselo::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tesselo-settings-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the template in place, so tmpl must be a writable buffer.
    FPath = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string& aName) const { return (FPath / aName).string(); }
  std::string Touch(const std::string& aName, const std::string& aContent = "x") const {
    std::filesystem::create_directories((FPath / aName).parent_path());
    std::ofstream(FPath / aName, std::ios::binary) << aContent;
    return File(aName);
  }
  std::string Folder() const { return FPath.string() + "/"; }

 private:
  std::filesystem::path FPath;
};

}  // namespace tesselo::testing
