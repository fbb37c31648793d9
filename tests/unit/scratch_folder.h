// A fresh folder under the temporary directory for one test, removed with
// everything in it.
#pragma once

#include "tests/common/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace unit {

class ScratchFolder : public nf_test::TempFolder {
public:
    ScratchFolder() : TempFolder("nf-unit") {}

    // A new file holding its own name.
    std::wstring File(const std::string& name) const
    {
        const std::filesystem::path file = path / name;
        std::ofstream(file) << name;
        return file.wstring();
    }
};

} // namespace unit
