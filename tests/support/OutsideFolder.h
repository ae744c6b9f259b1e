// OutsideFolder: a new folder in the system's temporary folder, outside any game folder, where a
// test keeps what a player's links lead to; the destructor removes it with everything in it.
// path is "" when it could not be made. writeFile puts bytes in a file, making its folders.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

struct OutsideFolder {
  std::string path;
  OutsideFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-outside-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~OutsideFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  OutsideFolder(const OutsideFolder&) = delete;
  OutsideFolder& operator=(const OutsideFolder&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string name() const { return std::filesystem::path(path).filename().string(); }
};

inline void writeFile(const std::string& realPath, const std::string& bytes = "bytes") {
  std::filesystem::create_directories(std::filesystem::path(realPath).parent_path());
  std::ofstream(realPath, std::ios::binary) << bytes;
}
