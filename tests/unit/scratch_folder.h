// A fresh folder under the temporary directory for one test, removed with
// everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace unit {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nf-unit-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // A new file holding its own name.
    std::wstring File(const std::string& name) const
    {
        const std::filesystem::path file = path / name;
        std::ofstream(file) << name;
        return file.wstring();
    }

    std::filesystem::path path;
};

} // namespace unit
