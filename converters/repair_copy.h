// The repaired copy of a damaged source: a fresh temporary ".pdf" file,
// deleted when the retry is over, however it ends.
#pragma once

#include "engines/npal/npal.h"

#include <string>

namespace NorvaFramework::Converters {

class RepairCopy {
public:
    RepairCopy() : m_path(norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr)) {}
    ~RepairCopy()
    {
        if (!m_path.empty() && npal_File_Exists(m_path.c_str()) != 0) {
            npal_File_Delete(m_path.c_str());
        }
    }
    RepairCopy(const RepairCopy&) = delete;
    RepairCopy& operator=(const RepairCopy&) = delete;

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

} // namespace NorvaFramework::Converters
